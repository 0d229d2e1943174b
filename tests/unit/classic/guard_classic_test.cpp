// The classic build guards passwords always, with its menu as it was and no
// pause hotkey.
#include <gtest/gtest.h>

#include "common/OverlayFixture.h"

namespace {

using testing_support::OverlayTest;

// The stored PasswordGuard=0 has no effect here. The popup menu holds exactly four items in the
// order S1, N3, N1, X1, no pause hotkey is registered, and pressing that key combination is not
// handled.
TEST_F(OverlayTest, ClassicGuardsAlwaysWithItsMenuUnchanged) {
    ui::headless::SetExeFileVersion(std::array<std::uint16_t, 4>{1, 1, 0, 0});
    ui::headless::SetSystemLanguageName(L"中文(简体，中国)");
    WriteConfig("[config]\nLayout=3\nPasswordGuard=0\n");
    app::TFrmMain& frm = Start();
    frm.Show();
    const auto& items = frm.pm1.Items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], &frm.S1);
    EXPECT_EQ(items[1], &frm.N3);
    EXPECT_EQ(items[2], &frm.N1);
    EXPECT_EQ(items[3], &frm.X1);
    EXPECT_FALSE(frm.Privacy().PauseHotkey().Registered());
    EXPECT_FALSE(ui::headless::PressHotkey(ui::Hotkey{true, true, true, false, 'H'}));

    // Two Edit windows differ only in their flag. Keys typed while 0x10 has focus are not shown,
    // while keys typed into 0x20 are.
    ui::headless::DescribeWindow(0x10, {L"Edit", true}, {});
    ui::headless::DescribeWindow(0x20, {L"Edit", false}, {});
    ui::headless::SetFocusedWindow(0x10);
    frm.RawKeyDown(nullptr, 'A', true, 0);
    frm.RawKeyUp(nullptr, 'A', true, 0);
    EXPECT_EQ(frm.lblShowKeys.Caption(), L"") << "PasswordGuard=0 means nothing to the classic build";
    ui::headless::SetFocusedWindow(0x20);
    frm.RawKeyDown(nullptr, 'B', true, 0);
    // The shown text puts a space in front of each key name, so one key B reads " B".
    EXPECT_EQ(frm.lblShowKeys.Caption(), L" B");
}

}  // namespace
