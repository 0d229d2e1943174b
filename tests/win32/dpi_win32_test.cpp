// The settings window at 150 % and 200 %: every control's font is the one of
// 96 DPI scaled, and every text that fits its control at 96 DPI still fits.
// The test program declares no DPI awareness, so the scale comes as
// WM_DPICHANGED, as Windows sends it when the scale changes while a program
// runs (Wine never changes a session's scale by itself).
#include "ui/win32/Win32Util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/FakeOverlayHost.h"
#include "picture/ArtWork.h"
#include "picture/KeyGeometry.h"
#include "settings/UnitConfig.h"
#include "ui/Application.h"
#include "ui/Controls.h"

namespace {

namespace fs = std::filesystem;

struct TextFit {
    std::wstring text;
    long fontHeight = 0;
    int textWidth = 0;
    int room = 0;  // client width less what the control draws beside its text
};

std::wstring ClassOf(HWND h) {
    wchar_t buf[64] = {};
    ::GetClassNameW(h, buf, 64);
    return buf;
}

// What a control draws beside its text, in 96-DPI units: the check mark of a
// radio button, the frame line before a group box's caption, a button's edges.
int MarginOf(HWND h) {
    if (ClassOf(h) != L"Button") return 0;
    switch (::GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK) {
        case BS_AUTORADIOBUTTON:
        case BS_RADIOBUTTON: return 18;
        case BS_GROUPBOX: return 16;
        default: return 6;
    }
}

std::map<HWND, TextFit> Measure(HWND dialog, int dpi) {
    std::map<HWND, TextFit> out;
    std::vector<HWND> all;
    ::EnumChildWindows(
        dialog,
        [](HWND h, LPARAM lp) {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    for (HWND h : all) {
        if (!::IsWindowVisible(h) || ClassOf(h) == L"ComboBox") continue;
        wchar_t buf[256] = {};
        const int n = ::GetWindowTextW(h, buf, 256);
        auto font = reinterpret_cast<HFONT>(::SendMessageW(h, WM_GETFONT, 0, 0));
        if (n == 0 || !font) continue;
        TextFit fit;
        fit.text.assign(buf, static_cast<std::size_t>(n));
        LOGFONTW lf{};
        ::GetObjectW(font, sizeof(lf), &lf);
        fit.fontHeight = lf.lfHeight;
        ui::win32::WindowDc dc(h);
        ui::win32::ScopedSelect select(dc.Get(), font);
        RECT r{0, 0, 0, 0};
        ::DrawTextW(dc.Get(), fit.text.c_str(), n, &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        fit.textWidth = r.right - r.left;
        RECT client{};
        ::GetClientRect(h, &client);
        fit.room = client.right - ui::ScaleToDpi(MarginOf(h), dpi);
        out[h] = fit;
    }
    return out;
}

void Rescale(HWND hwnd, int dpi) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    ::SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
}

TEST(SettingsWindowAtScale, FontsScaleAndTextsThatFitAt96StillFit) {
    const fs::path dir = fs::temp_directory_path() / "taplumo-dpi-win32";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int layout : {3, 4})
        for (int language : {0, 1}) {
            testing_support::FakeOverlay host;
            host.path = (dir / "config.ini").wstring();
            host.isCHS = language == 0;
            host.Apply(layout);
            auto made = std::make_unique<settings::TFrmConfig>(host);
            settings::TFrmConfig& window = *made;
            ui::Application::Instance().Adopt(std::move(made));
            window.Show();
            HWND hwnd = ui::win32::WindowOf(window);
            ASSERT_NE(hwnd, nullptr);
            const std::map<HWND, TextFit> at96 = Measure(hwnd, 96);
            ASSERT_GT(at96.size(), 10u) << "the settings window's texts";
            for (int dpi : {144, 192}) {
                Rescale(hwnd, dpi);
                const std::map<HWND, TextFit> now = Measure(hwnd, dpi);
                for (const auto& [h, before] : at96) {
                    const auto it = now.find(h);
                    ASSERT_NE(it, now.end());
                    const TextFit& fit = it->second;
                    EXPECT_EQ(fit.fontHeight, ui::FontHeightAtDpi(before.fontHeight, dpi)) << dpi;
                    if (before.textWidth > before.room) {
                        std::cout << "[ note     ] cut at 96 DPI already (layout " << layout << "): "
                                  << before.textWidth << " > " << before.room << "\n";
                        continue;
                    }
                    EXPECT_LE(fit.textWidth, fit.room)
                        << "cut at " << dpi << " DPI, layout " << layout << ", language " << language
                        << ", text length " << fit.text.size() << " (" << before.textWidth << " <= " << before.room
                        << " at 96)";
                }
            }
            Rescale(hwnd, 96);
            EXPECT_EQ(Measure(hwnd, 96).size(), at96.size());
            ui::Application::Instance().ResetForTests();
        }
    fs::remove_all(dir);
}

// What a window shows, read back through its DC.
ui::Bitmap Shown(HWND h, int width, int height) {
    ui::Bitmap out(width, height);
    ui::win32::WindowDc dc(h);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.SetPixel(x, y, static_cast<ui::Color>(::GetPixel(dc.Get(), x, y)));
    return out;
}

// The overlay's picture after a change of scale: the picture drawn for the
// new scale, a key held through the change still lit, and lit and unlit
// again at the new scale exactly within its scaled rectangle.
TEST(PictureAtScale, IsDrawnAgainForTheNewScaleWithWhatIsLit) {
    using picture::art::Scene;
    // The shooter cluster: at 200 % still within the test screen.
    ui::Form form(ui::FormStyle::Borderless);
    form.SetBounds(0, 0, 231, 155);
    ui::Picture picture(form);
    picture.SetBounds(0, 0, 231, 155);
    const ui::Bitmap idle = picture::art::ScalableScene(Scene::Shooter, false);
    const ui::Bitmap lit = picture::art::ScalableScene(Scene::Shooter, true);
    picture.SetPicture(idle);
    const ui::Rect a = picture::ShooterKeys[0].Rect;
    picture.CopyRect(a, lit);  // a key held
    form.Show();
    HWND h = ui::win32::WindowOf(picture);
    for (int dpi : {144, 192}) {
        Rescale(ui::win32::WindowOf(form), dpi);
        ::UpdateWindow(h);
        const int w = ui::ScaleToDpi(231, dpi), ht = ui::ScaleToDpi(155, dpi);
        ui::Bitmap want = picture::art::DrawScene(Scene::Shooter, false, dpi);
        // The key held through the change shows lit: each of its pixels that
        // differs from the idle picture taken as a block.
        for (int y = a.Top; y < a.Bottom; ++y)
            for (int x = a.Left; x < a.Right; ++x)
                if (lit.Pixel(x, y) != idle.Pixel(x, y))
                    want.FillRect(ui::ScaleToDpi(ui::Rect{x, y, x + 1, y + 1}, dpi), lit.Pixel(x, y));
        EXPECT_TRUE(Shown(h, w, ht) == want) << "picture after the change to " << dpi;
        picture.CopyRect(a, idle);  // released
        picture.CopyRect(a, lit);   // pressed again: drawn for the scale
        ::UpdateWindow(h);
        want.CopyRect(ui::ScaleToDpi(a, dpi), picture::art::DrawScene(Scene::Shooter, true, dpi));
        EXPECT_TRUE(Shown(h, w, ht) == want) << "the key lit again at " << dpi;
    }
    ui::Application::Instance().ResetForTests();
}

}  // namespace
