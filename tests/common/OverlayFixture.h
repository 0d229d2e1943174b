// A headless overlay for tests: a fresh system, the program folder in a temp
// directory (so config.ini can be written beside the "exe"), and helpers to
// compare parts of the shown picture with the idle and lit pictures.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/FrmMain.h"
#include "rawinput/RawInputTestHooks.h"
#include "ui/Application.h"
#include "ui/System.h"
#include "ui/headless/Headless.h"

namespace testing_support {

inline std::filesystem::path MakeTempDir(const std::string& tag) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("taplumo-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// True when every pixel of `r` on `shown` equals the same pixel of `src`.
inline bool SameInRect(const ui::Bitmap& shown, const ui::Bitmap& src, const ui::Rect& r) {
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x) {
            if (shown.Pixel(x, y) != src.Pixel(x, y)) return false;
        }
    }
    return true;
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::headless::Reset();
        rawinput::testhooks::Reset();
        ui::headless::SetScreenSize(1024, 768);
        dir_ = MakeTempDir("overlay");
        ui::headless::SetExePath((dir_ / "taplumo.exe").wstring());
        ui::Application::Instance().SetTitle(L"键影秀(Taplumo)");
    }
    void TearDown() override {
        frm_ = nullptr;
        ui::headless::Reset();
        rawinput::testhooks::Reset();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path ConfigFile() const { return dir_ / "config.ini"; }

    void WriteConfig(const std::string& text) {
        std::ofstream out(ConfigFile(), std::ios::binary);
        out << text;
    }

    // Creates the overlay as the program does (owned by the application).
    app::TFrmMain& Start() {
        auto overlay = std::make_unique<app::TFrmMain>();
        frm_ = overlay.get();
        ui::Application::Instance().Adopt(std::move(overlay));
        ui::Application::Instance().SetMainForm(frm_);
        return *frm_;
    }

    // Key and mouse events as raw input hands them to the overlay.
    void Down(std::uint16_t key, bool isLeft = true) { frm_->RawKeyDown(nullptr, key, isLeft, 0); }
    void Up(std::uint16_t key, bool isLeft = true) { frm_->RawKeyUp(nullptr, key, isLeft, 0); }
    void Press(std::uint16_t key) {
        Down(key);
        Up(key);
    }

    bool Lit(const ui::Rect& r) const { return SameInRect(frm_->imgLayoutToShow.Canvas(), frm_->ActiveImage, r); }
    bool Idle(const ui::Rect& r) const { return SameInRect(frm_->imgLayoutToShow.Canvas(), frm_->IdleImage, r); }
    bool AllIdle() const { return frm_->imgLayoutToShow.Canvas() == frm_->IdleImage; }

    std::filesystem::path dir_;
    app::TFrmMain* frm_ = nullptr;
};

}  // namespace testing_support
