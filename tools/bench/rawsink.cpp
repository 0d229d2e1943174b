// rawsink.exe: the least a raw-input program does under Wine, as the floor the
// overlay's own cost is measured against. It registers the keyboard and the
// mouse for system-wide raw input on a hidden window (as the overlay does),
// reads every WM_INPUT record with GetRawInputData and only counts it.
//
// Every second, and when it ends, it prints one line to stdout:
//   ms=<milliseconds since start> keyboard=<records> mouse=<records>
// It ends on WM_CLOSE to its window (class "TaplumoRawSink") or when killed.

#include <windows.h>

#include <cstdio>

namespace {

constexpr UINT_PTR kReportTimer = 1;
constexpr UINT kReportIntervalMs = 1000;
constexpr wchar_t kClassName[] = L"TaplumoRawSink";

struct Counts {
    unsigned long long keyboard = 0;
    unsigned long long mouse = 0;
    ULONGLONG start = 0;
};
Counts gCounts;

void Report() {
    std::printf("ms=%llu keyboard=%llu mouse=%llu\n", GetTickCount64() - gCounts.start, gCounts.keyboard,
                gCounts.mouse);
    std::fflush(stdout);
}

void OnInput(HRAWINPUT input) {
    // A record is at most a RAWINPUT; a larger one (HID) is not ours.
    alignas(8) unsigned char buffer[sizeof(RAWINPUT)];
    UINT size = sizeof buffer;
    if (GetRawInputData(input, RID_INPUT, buffer, &size, sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1)) return;
    const auto* raw = reinterpret_cast<const RAWINPUT*>(buffer);
    if (raw->header.dwType == RIM_TYPEKEYBOARD) ++gCounts.keyboard;
    else if (raw->header.dwType == RIM_TYPEMOUSE) ++gCounts.mouse;
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INPUT:
        OnInput(reinterpret_cast<HRAWINPUT>(lp));
        break;  // DefWindowProc cleans up after a foreground record
    case WM_TIMER:
        if (wp == kReportTimer) Report();
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// The hidden window, destroyed when this goes out of scope.
class Window {
public:
    explicit Window(HINSTANCE instance)
        : hwnd_(CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                instance, nullptr)) {}
    ~Window() {
        if (hwnd_ != nullptr && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    [[nodiscard]] HWND Get() const noexcept { return hwnd_; }

private:
    HWND hwnd_;
};

}  // namespace

int wmain() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0) {
        std::fprintf(stderr, "RegisterClassExW failed: %lu\n", GetLastError());
        return 1;
    }
    Window window(instance);
    if (window.Get() == nullptr) {
        std::fprintf(stderr, "CreateWindowExW failed: %lu\n", GetLastError());
        return 1;
    }
    RAWINPUTDEVICE devices[2] = {
        {0x01, 0x06, RIDEV_INPUTSINK, window.Get()},  // keyboard
        {0x01, 0x02, RIDEV_INPUTSINK, window.Get()},  // mouse
    };
    if (!RegisterRawInputDevices(devices, 2, sizeof(RAWINPUTDEVICE))) {
        std::fprintf(stderr, "RegisterRawInputDevices failed: %lu\n", GetLastError());
        return 1;
    }
    gCounts.start = GetTickCount64();
    if (SetTimer(window.Get(), kReportTimer, kReportIntervalMs, nullptr) == 0) {
        std::fprintf(stderr, "SetTimer failed: %lu\n", GetLastError());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Report();
    return 0;
}
