// ui::IsKeyHeld against the real system: the key state follows input as the
// system receives it, each side of a modifier on its own, keypad Enter under
// the code of Enter, and the extra mouse buttons.
#include "ui/HeldKeys.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "win32/Pump.h"

namespace {

INPUT Key(WORD vk, WORD scan, DWORD flags) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.wScan = scan;
    i.ki.dwFlags = flags;
    return i;
}

INPUT Button(DWORD flags, DWORD data) {
    INPUT i{};
    i.type = INPUT_MOUSE;
    i.mi.dwFlags = flags;
    i.mi.mouseData = data;
    return i;
}

bool PumpUntil(const std::function<bool()>& done) { return win32test::PumpUntil(done, 2000); }

struct HeldCase {
    const char* name;
    INPUT down;
    INPUT up;
    int asked;       // the code that must read as held
    int otherSide;   // a code that must not (0: none)
};

class HeldKeysWin32 : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldKeysWin32, FollowsTheSystemsInput) {
    const HeldCase& c = GetParam();
    ASSERT_FALSE(ui::IsKeyHeld(c.asked)) << "held before the test";
    INPUT down = c.down;
    ASSERT_EQ(::SendInput(1, &down, sizeof(INPUT)), 1u);
    EXPECT_TRUE(PumpUntil([&] { return ui::IsKeyHeld(c.asked); })) << "after the press";
    if (c.otherSide != 0) {
        EXPECT_FALSE(ui::IsKeyHeld(c.otherSide)) << "the other side";
    }
    INPUT up = c.up;
    ASSERT_EQ(::SendInput(1, &up, sizeof(INPUT)), 1u);
    EXPECT_TRUE(PumpUntil([&] { return !ui::IsKeyHeld(c.asked); })) << "after the release";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HeldKeysWin32,
    ::testing::Values(
        HeldCase{"F24", Key(VK_F24, 0, 0), Key(VK_F24, 0, KEYEVENTF_KEYUP), VK_F24, 0},
        HeldCase{"RightCtrl", Key(VK_RCONTROL, 0x1D, KEYEVENTF_EXTENDEDKEY),
                 Key(VK_RCONTROL, 0x1D, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP), VK_RCONTROL, VK_LCONTROL},
        HeldCase{"LeftShift", Key(VK_LSHIFT, 0x2A, 0), Key(VK_LSHIFT, 0x2A, KEYEVENTF_KEYUP), VK_LSHIFT, VK_RSHIFT},
        HeldCase{"KeypadEnter", Key(VK_RETURN, 0x1C, KEYEVENTF_EXTENDEDKEY),
                 Key(VK_RETURN, 0x1C, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP), VK_RETURN, 0},
        HeldCase{"SecondExtraButton", Button(MOUSEEVENTF_XDOWN, XBUTTON2), Button(MOUSEEVENTF_XUP, XBUTTON2),
                 VK_XBUTTON2, VK_XBUTTON1}),
    [](const ::testing::TestParamInfo<HeldCase>& param) { return param.param.name; });

}  // namespace
