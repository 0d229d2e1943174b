// The settings window on the Win32 backend with Windows' conditions that Wine
// does not produce by itself.
#include "ui/win32/Win32Util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/FakeOverlayHost.h"
#include "settings/UnitConfig.h"
#include "ui/Application.h"
#include "win32/Pump.h"
#include "ui/Controls.h"

namespace {

namespace fs = std::filesystem;

using win32test::PumpUntil;
constexpr DWORD kPumpBoundMs = win32test::kPumpBoundMs;

// Stands between the dialog and its window procedure and validates every
// update region without letting WM_PAINT through, as Windows does for a
// WS_CLIPCHILDREN window whose children cover its client area.
WNDPROC g_dialogProc = nullptr;
int g_swallowedPaints = 0;

LRESULT CALLBACK SwallowPaint(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        ++g_swallowedPaints;
        ::ValidateRect(hwnd, nullptr);
        return 0;
    }
    return ::CallWindowProcW(g_dialogProc, hwnd, msg, wp, lp);
}

TEST(ConfigWindowWin32, GoesLiveAfterItsShowWhenTheDialogIsNeverPainted) {
    const fs::path dir = fs::temp_directory_path() / "taplumo-config-win32";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        testing_support::FakeOverlay host;
        host.path = (dir / "config.ini").wstring();
        host.Apply(3);
        host.strip.SetWidth(50);  // creation clamps the width bar: must stay unapplied

        auto made = std::make_unique<settings::TFrmConfig>(host);
        settings::TFrmConfig& window = *made;
        ui::Application::Instance().Adopt(std::move(made));
        int formPaints = 0;
        window.OnPaint = [&formPaints] { ++formPaints; };
        HWND hwnd = ui::win32::WindowOf(window);
        ASSERT_NE(hwnd, nullptr);
        g_swallowedPaints = 0;
        g_dialogProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SwallowPaint)));
        ASSERT_NE(g_dialogProc, nullptr);

        ASSERT_TRUE(host.configLoading);
        window.Show();
        EXPECT_TRUE(PumpUntil([&host] { return !host.configLoading; })) << "still loading without a paint";
        ::UpdateWindow(hwnd);
        EXPECT_EQ(formPaints, 0) << "a paint reached the form: the test did not reproduce the condition";
        std::cout << "[ note     ] dialog paints swallowed: " << g_swallowedPaints << "\n";
        EXPECT_TRUE(host.setLayoutCalls.empty());
        EXPECT_EQ(host.strip.Width(), 50);

        // Live: the layout list and the bars act.
        window.rg1.NotifyUserSelect(4);
        EXPECT_EQ(host.setLayoutCalls, std::vector<int>{4});
        window.TrackBarPositionV.NotifyUserPosition(12);
        EXPECT_EQ(host.overlay.Top(), 12);

        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_dialogProc));
        ui::Application::Instance().ResetForTests();
    }
    fs::remove_all(dir);
}

}  // namespace
