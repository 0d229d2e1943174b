// The raw input object against the real system: the functions are bound,
// the hidden window is made as intended, and the system records the
// registration of both devices for it, and its removal.
#include "rawinput/RawInputObject.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The first call, with no buffer, only stores the count and must return 0; the second call fills
// the list. A failed second call leaves the list empty, and the count it returns trims the list.
std::vector<RAWINPUTDEVICE> Registered() {
    UINT count = 0;
    EXPECT_EQ(GetRegisteredRawInputDevices(nullptr, &count, sizeof(RAWINPUTDEVICE)), 0u);
    std::vector<RAWINPUTDEVICE> list(count);
    if (count == 0) return list;
    const UINT got = GetRegisteredRawInputDevices(list.data(), &count, sizeof(RAWINPUTDEVICE));
    EXPECT_NE(got, static_cast<UINT>(-1));
    list.resize(got == static_cast<UINT>(-1) ? 0 : got);
    return list;
}

// Looks on usage page 1, the generic desktop page, where the tests use usage 6 for the keyboard
// and 2 for the mouse.
const RAWINPUTDEVICE* Find(const std::vector<RAWINPUTDEVICE>& list, USHORT usage) {
    for (const auto& d : list)
        if (d.usUsagePage == 1 && d.usUsage == usage) return &d;
    return nullptr;
}

// Drains whatever is queued without waiting for more.
void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The object's window is a zero-sized popup tool window on this thread, never shown. A new object
// starts inactive with background on.
TEST(RawInputWin32, HiddenWindowBelongsToThisThreadAndIsNeverShown) {
    TRIOKeyBoard o;  // throws if the Raw Input functions were not bound
    HWND window = reinterpret_cast<HWND>(o.Handle());
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    EXPECT_NE(GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP, 0);
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);
    EXPECT_FALSE(o.Active());
    EXPECT_TRUE(o.Background());
}

TEST(RawInputWin32, KeyboardAndMouseAreRegisteredForTheHiddenWindowAndRemoved) {
    TRIOKeyBoard o;
    HWND window = reinterpret_cast<HWND>(o.Handle());

    // With background on, both devices are registered for the object's window with RIDEV_INPUTSINK
    // and no other flag. That flag is what delivers input while the window lacks focus.
    o.SetActive(true);
    auto list = Registered();
    for (USHORT usage : {USHORT(6), USHORT(2)}) {
        SCOPED_TRACE(usage);
        const RAWINPUTDEVICE* d = Find(list, usage);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->hwndTarget, window);
        EXPECT_EQ(d->dwFlags, static_cast<DWORD>(RIDEV_INPUTSINK));
    }

    // Turning background off while active must re-register the keyboard without the sink flag.
    // Background is turned back on before the rest of the test.
    o.SetBackground(false);
    list = Registered();
    ASSERT_NE(Find(list, 6), nullptr);
    EXPECT_EQ(Find(list, 6)->dwFlags & RIDEV_INPUTSINK, 0u);
    o.SetBackground(true);

    // Deactivating removes both registrations from the system's list.
    o.SetActive(false);
    list = Registered();
    EXPECT_EQ(Find(list, 6), nullptr);
    EXPECT_EQ(Find(list, 2), nullptr);

    // And on again, as when the settings window closes.
    o.SetActive(true);
    // Reactivating registers again for the same hidden window.
    list = Registered();
    ASSERT_NE(Find(list, 2), nullptr);
    EXPECT_EQ(Find(list, 2)->hwndTarget, window);
    o.SetActive(false);
}

TEST(RawInputWin32, UnreadableInputIsDroppedWithoutEvents) {
    TRIOKeyBoard o;
    int events = 0;
    // Both handlers count into one total, so any keyboard or mouse event at all fails the check.
    o.SetOnRawKeyboardData([&](TRIOKeyBoard*, rawinput::RawKeyboard, std::uintptr_t) { ++events; });
    o.SetOnRawMouseData([&](TRIOKeyBoard*, rawinput::RawMouse, std::uintptr_t) { ++events; });
    o.SetActive(true);
    HWND window = reinterpret_cast<HWND>(o.Handle());
    // A WM_INPUT whose record handle names nothing: the read fails and the
    // message is handled (result 0) without an event.
    EXPECT_EQ(SendMessageW(window, WM_INPUT, RIM_INPUT, 0x12345), 0);
    PumpMessages();
    EXPECT_EQ(events, 0);
    o.SetActive(false);
}

// Input injected with SendInput comes back through WM_INPUT as typed events,
// whichever window has the focus (here: none of ours).
TEST(RawInputWin32, InjectedInputIsReportedAsTypedEvents) {
    TRIOKeyBoard o;
    std::vector<std::string> log;
    auto add = [&log](std::string s) { log.push_back(std::move(s)); };
    // Only F24 and Control are logged. Keys the system adds on its own do not upset the exact
    // comparison with want.
    o.SetOnRawKeyboardData([&](TRIOKeyBoard*, rawinput::RawKeyboard d, std::uintptr_t) {
        if (d.VKey == VK_F24 || d.VKey == VK_CONTROL) add("data " + std::to_string(d.VKey));
    });
    auto key = [&](const char* what) {
        return [&, what](TRIOKeyBoard*, std::uint16_t k, bool isLeft, std::uintptr_t) {
            if (k == VK_F24 || k == VK_CONTROL) add(std::string(what) + " " + std::to_string(k) + (isLeft ? " left" : " right"));
        };
    };
    // One factory gives both handlers, differing only in the word logged. what is captured by
    // value because the returned lambda outlives the call.
    o.SetOnRawKeyDown(key("down"));
    o.SetOnRawKeyUp(key("up"));
    o.SetOnRawMouseDown([&](TRIOKeyBoard*, TMyMouseButton b, std::int32_t, std::int32_t, std::uintptr_t) {
        add("mdown " + std::to_string(int(b)));
    });
    o.SetOnRawMouseUp([&](TRIOKeyBoard*, TMyMouseButton b, std::int32_t, std::int32_t, std::uintptr_t) {
        add("mup " + std::to_string(int(b)));
    });
    o.SetOnRawMouseWheel([&](TRIOKeyBoard*, std::int32_t delta, ui::Point, std::uintptr_t) { add("wheel " + std::to_string(delta)); });
    o.SetOnRawMouseWheelUp([&](TRIOKeyBoard*, ui::Point, std::uintptr_t) { add("wheelup"); });
    o.SetOnRawMouseWheelDown([&](TRIOKeyBoard*, ui::Point, std::uintptr_t) { add("wheeldown"); });
    o.SetActive(true);

    INPUT in[8] = {};
    auto keyInput = [](INPUT& i, WORD vk, WORD scan, DWORD flags) {
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.wScan = scan;
        i.ki.dwFlags = flags;
    };
    auto mouseInput = [](INPUT& i, DWORD flags, DWORD data) {
        i.type = INPUT_MOUSE;
        i.mi.dwFlags = flags;
        i.mi.mouseData = data;
    };
    keyInput(in[0], VK_F24, 0, 0);
    keyInput(in[1], VK_F24, 0, KEYEVENTF_KEYUP);
    // Right Control is sent as VK_RCONTROL with the extended flag. The expected log has it as 17
    // (VK_CONTROL) marked right, and F24 as 135 marked left.
    keyInput(in[2], VK_RCONTROL, 0x1D, KEYEVENTF_EXTENDEDKEY);
    keyInput(in[3], VK_RCONTROL, 0x1D, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP);
    // A positive WHEEL_DELTA is expected as wheel 120 followed by wheelup, and the negative one as
    // wheel -120 followed by wheeldown. The second extra button is expected as mouse button 4.
    mouseInput(in[4], MOUSEEVENTF_WHEEL, WHEEL_DELTA);
    mouseInput(in[5], MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA));
    mouseInput(in[6], MOUSEEVENTF_XDOWN, XBUTTON2);
    mouseInput(in[7], MOUSEEVENTF_XUP, XBUTTON2);
    ASSERT_EQ(SendInput(8, in, sizeof(INPUT)), 8u);

    // Each key gives a raw data event before its typed down or up event, so every key appears
    // twice.
    const std::vector<std::string> want = {
        "data 135", "down 135 left", "data 135", "up 135 left", "data 17", "down 17 right", "data 17", "up 17 right",
        "wheel 120", "wheelup", "wheel -120", "wheeldown", "mdown 4", "mup 4"};
    const DWORD start = GetTickCount();
    // Sleeps up to 50 ms at a time until messages arrive, then pumps. It stops once enough entries
    // are logged or 5 s have passed.
    while (log.size() < want.size() && GetTickCount() - start < 5000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        PumpMessages();
    }
    EXPECT_EQ(log, want);
    o.SetActive(false);
}

// The object must list the same keyboards as the system, in the same order and with the same
// device names. Asking for the name one past the end must throw.
TEST(RawInputWin32, KeyboardListMatchesTheSystemList) {
    TRIOKeyBoard o;
    UINT count = 0;
    ASSERT_EQ(GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)), 0u);
    std::vector<RAWINPUTDEVICELIST> devices(count);
    // With no devices the list call is skipped. A -1 result also keeps the loop from running,
    // leaving no keyboards.
    const UINT got = count ? GetRawInputDeviceList(devices.data(), &count, sizeof(RAWINPUTDEVICELIST)) : 0;
    std::vector<HANDLE> keyboards;
    for (UINT i = 0; i < got && got != static_cast<UINT>(-1); ++i)
        if (devices[i].dwType == RIM_TYPEKEYBOARD) keyboards.push_back(devices[i].hDevice);

    ASSERT_EQ(o.KeyBoardCount(), static_cast<std::int32_t>(keyboards.size()));
    for (std::int32_t i = 0; i < o.KeyBoardCount(); ++i) {
        HANDLE h = reinterpret_cast<HANDLE>(o.GetKeyBoardHandle(i));
        EXPECT_EQ(h, keyboards[static_cast<std::size_t>(i)]);
        // The name is read into a buffer of 1024 characters. A longer name fails the ASSERT rather
        // than being cut short.
        wchar_t name[1024] = {};
        UINT chars = 1024;
        ASSERT_NE(GetRawInputDeviceInfoW(h, RIDI_DEVICENAME, name, &chars), static_cast<UINT>(-1));
        EXPECT_EQ(o.GetKeyBoardName(i), std::wstring(name));
    }
    EXPECT_THROW(o.GetKeyBoardName(o.KeyBoardCount()), std::out_of_range);
}

}  // namespace
