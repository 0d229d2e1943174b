// The settings window on the headless backend: creation order, every control's
// effect on the overlay, the demo caption, the language switch and what
// closing writes to config.ini.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/FakeOverlayHost.h"
#include "settings/ConfigHost.h"
#include "settings/IniFile.h"
#include "settings/UnitConfig.h"
#include "text/UnitMultiLines.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/System.h"
#include "ui/headless/Headless.h"

namespace {

namespace fs = std::filesystem;
using settings::TFrmConfig;

using testing_support::FakeOverlay;

// Every test starts from a reset headless backend and its own empty directory named after the
// test, so a config.ini left by one test never shows up as a stored key in another. The
// application title set here is the caption the refused-write test expects on its message box.
class ConfigWindowTest : public ::testing::Test {
protected:
    ConfigWindowTest() {
        ui::headless::Reset();
        ui::Application::Instance().SetTitle(L"Taplumo1.1.1");
        dir_ = fs::temp_directory_path() /
               ("taplumo-config-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing before creating also removes whatever an earlier, interrupted run of the same
        // test left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The window saves to this path and Stored reads back from it, so both see the same file.
        host.path = (dir_ / "config.ini").wstring();
    }
    // The forms the application owns go before the overlay they refer to.
    ~ConfigWindowTest() override {
        ui::headless::Reset();
        // The refused-write test turns refusal on; switching it off here keeps it from reaching
        // the next test even if that test stopped midway.
        ui::headless::SetProfileWritesRefused(false);
        fs::remove_all(dir_);
    }

    // What the overlay's settings action does; the window is not painted yet.
    TFrmConfig& Create() {
        // Both start off so that the closing tests can show that closing the window turns the
        // overlay and its input back on.
        host.overlay.SetEnabled(false);
        host.SetInputActive(false);
        auto window = std::make_unique<TFrmConfig>(host);
        TFrmConfig& made = *window;
        // The application now owns the window. The returned reference stays valid only until the
        // application destroys its forms, which Alive checks without dereferencing.
        ui::Application::Instance().Adopt(std::move(window));
        return made;
    }
    // Created, shown and painted: live.
    TFrmConfig& Open() {
        TFrmConfig& window = Create();
        window.Show();
        // Handling the show's queued messages is what makes the window live and clears
        // configLoading.
        ui::headless::Flush();
        // Layout calls made while opening are dropped, so a test sees only the calls its own
        // actions cause.
        host.setLayoutCalls.clear();
        return window;
    }
    // Only compares the pointer with the application's forms, so it can be asked about a window
    // that has already been destroyed.
    bool Alive(const TFrmConfig* window) const { return ui::Application::Instance().Owns(window); }

    // Reads the key from section config with a sentinel default, so a key the window never wrote
    // gives nullopt rather than an empty string; a stored value equal to the sentinel would read
    // as missing too.
    std::optional<std::wstring> Stored(const wchar_t* key) const {
        const std::wstring missing = L"<missing>";
        const std::wstring value = settings::TIniFile(host.path).ReadString(L"config", key, missing);
        if (value == missing) return std::nullopt;
        return value;
    }

    // Stands in for the overlay and records what the window does to it: bounds, opacity, layout
    // calls, flags and the demo caption.
    FakeOverlay host;
    fs::path dir_;
};

// ------------------------------------------------------------ creation

TEST_F(ConfigWindowTest, CreationPullsTheOverlayOnScreenButIgnoresLaterStepsUntilTheFirstPaint) {
    // Layout 3, with the overlay placed far off the 1024 x 768 screen, at opacity 100 and with a
    // strip only 50 wide.
    host.Apply(3);
    host.overlay.SetBounds(2000, 5000, host.overlay.Width(), host.overlay.Height());
    host.overlay.SetAlphaBlendValue(100);
    host.strip.SetWidth(50);  // below the width bar's minimum

    TFrmConfig& window = Create();

    // Steps 1 and 2 acted.
    EXPECT_EQ(host.overlay.Left(), 1024 - 50);
    // Together with Left, this puts the overlay's right and bottom edges on the screen's edges; in
    // layout 3 the overlay is as wide as the strip (50) and 25 high.
    EXPECT_EQ(host.overlay.Top(), 768 - 25);
    EXPECT_EQ(host.overlay.AlphaBlendValue(), 100);
    // The transparency bar shows 255 minus the opacity: 255 - 100 = 155.
    EXPECT_EQ(window.TrackBarTranparency.Position(), 155);
    // Step 3 on: the layout list's selection and the width bar's clamping did nothing.
    EXPECT_TRUE(host.configLoading);
    EXPECT_TRUE(host.configOpen);
    EXPECT_EQ(window.rg1.ItemIndex(), 3);
    EXPECT_TRUE(host.setLayoutCalls.empty());
    // The bar is clamped up to 110 while the strip stays 50, because the change the clamp caused
    // came before the window was live.
    EXPECT_EQ(window.TrackBarBGWidth.Position(), 110);
    EXPECT_EQ(host.strip.Width(), 50);
    // One translation of the overlay's UI during creation; the language test counts one more per
    // switch.
    EXPECT_EQ(host.mainFormUICalls, 1);

    // NotifyUserPosition acts as a user dragging the bar and fires its change handler.
    window.TrackBarPositionV.NotifyUserPosition(10);  // not painted yet: ignored
    EXPECT_EQ(host.overlay.Top(), 768 - 25);

    window.Show();
    ui::headless::Flush();
    EXPECT_FALSE(host.configLoading);
    // Centred on the 1024 x 768 screen once shown.
    EXPECT_EQ(window.Left(), (1024 - window.Width()) / 2);
    EXPECT_EQ(window.Top(), (768 - window.Height()) / 2);
    EXPECT_TRUE(window.StayOnTop());
    EXPECT_EQ(window.Style(), ui::FormStyle::Dialog);
    EXPECT_EQ(window.GetFont().Name, L"微软雅黑");
    EXPECT_EQ(window.GetFont().Height, -16);

    // Live now: the bars act, and the panel keeps 50 until its bar moves.
    window.TrackBarPositionV.NotifyUserPosition(12);
    window.TrackBarPositionH.NotifyUserPosition(20);
    EXPECT_EQ(host.overlay.Top(), 12);
    EXPECT_EQ(host.overlay.Left(), 20);
    EXPECT_EQ(host.strip.Width(), 50);
    window.TrackBarBGWidth.NotifyUserPosition(120);
    EXPECT_EQ(host.strip.Width(), 120);
    // In layout 3 the overlay's width follows the strip's.
    EXPECT_EQ(host.overlay.Width(), 120);
}

// Windows may never paint a dialog whose client area lies under its clipped
// panels: the window still goes live once its show has been handled, and what
// creation did stays ignored.
TEST_F(ConfigWindowTest, WindowGoesLiveAfterItsShowWithoutAnyPaint) {
    // No paint message is ever delivered, so only the handled show can make the window live.
    ui::headless::SuppressPaints(true);
    host.Apply(3);
    host.strip.SetWidth(50);  // below the width bar's minimum: creation clamps the bar
    TFrmConfig& window = Create();
    int paints = 0;
    // Counts paints so the test can prove that none happened.
    window.OnPaint = [&paints] { ++paints; };

    window.TrackBarPositionV.NotifyUserPosition(10);  // before the show: ignored
    // The overlay keeps its starting top of 0.
    EXPECT_EQ(host.overlay.Top(), 0);
    window.Show();
    EXPECT_TRUE(host.configLoading);  // the show's own messages are not handled yet
    ui::headless::Flush();
    EXPECT_EQ(paints, 0);
    EXPECT_FALSE(host.configLoading);
    EXPECT_TRUE(host.setLayoutCalls.empty());
    // As in the painted case, the strip keeps the width creation saw.
    EXPECT_EQ(host.strip.Width(), 50);

    window.TrackBarPositionV.NotifyUserPosition(12);
    EXPECT_EQ(host.overlay.Top(), 12);
    // Once live, selecting a layout reaches the overlay.
    window.rg1.NotifyUserSelect(4);
    EXPECT_EQ(host.setLayoutCalls, std::vector<int>{4});
}

// A window destroyed before its show was handled leaves the flag alone.
TEST_F(ConfigWindowTest, WindowGoneBeforeItsShowWasHandledLeavesLoadingAsItWas) {
    ui::headless::SuppressPaints(true);
    Create().Show();
    // The window is destroyed while its show's messages are still queued.
    ui::Application::Instance().DestroyForms();
    EXPECT_TRUE(host.configLoading);
    ui::headless::Flush();
    EXPECT_TRUE(host.configLoading);
    // configOpen, unlike configLoading, is cleared by the destruction itself.
    EXPECT_FALSE(host.configOpen);
}

TEST_F(ConfigWindowTest, TheTransparencyStepOfCreationShowsTheFirstDemoCaptionInLayoutFour) {
    struct Case {
        std::uint8_t alpha;
        bool demoShown;  // position 255 - alpha differs from the bar's initial 0
    };
    // Opacity 127 puts the bar at 255 - 127 = 128, a change from 0 that runs the transparency step
    // and shows the demo. Opacity 255 puts it at 0, so nothing changes and no demo appears.
    for (const Case c : {Case{127, true}, Case{255, false}}) {
        SCOPED_TRACE(c.alpha);
        // Each case starts from a fresh backend and clears the host's demo and loading flag, so
        // the check sees only this creation.
        ui::headless::Reset();
        host.demo = nullptr;
        host.configLoading = false;
        host.Apply(4);
        host.overlay.SetAlphaBlendValue(c.alpha);
        Create();
        EXPECT_EQ(host.demo != nullptr, c.demoShown);
    }
}

TEST_F(ConfigWindowTest, TransparencyBarEndsGiveOpacityFiveAndOpaque) {
    TFrmConfig& window = Open();
    struct Case {
        int position;
        int alpha;
    };
    // Position p gives opacity 255 - p, so 100 gives 155 and 0 gives 255; 250 gives 5, and 300
    // gives the same 5.
    for (const Case c : {Case{250, 5}, Case{0, 255}, Case{300, 5}, Case{100, 155}}) {
        window.TrackBarTranparency.NotifyUserPosition(c.position);
        EXPECT_EQ(host.overlay.AlphaBlendValue(), c.alpha) << c.position;
    }
}

TEST_F(ConfigWindowTest, WindowWidthAndRightColumnFollowTheLayout) {
    struct Case {
        int layout;
        int width;
        bool single;
        bool multi;
        std::wstring stripText;
    };
    // Layouts 0 to 2 give a 480-wide window with no right column; layout 3 shows the single-line
    // column and layout 4 the multi-line one, both 645 wide.
    const Case cases[] = {
        {0, 480, false, false, L""},      {1, 480, false, false, L""},      {2, 480, false, false, L""},
        {3, 645, true, false, L"ABC123"}, {4, 645, false, true, L""},
    };
    auto check = [](const TFrmConfig& window, const Case& c) {
        EXPECT_EQ(window.Width(), c.width);
        EXPECT_EQ(window.Height(), settings::kDesignClientHeight + 29);
        EXPECT_EQ(window.pnlLayoutMin.Visible(), c.single);
        EXPECT_EQ(window.pnlLayoutMinMultilines.Visible(), c.multi);
        // A shown column ends at the client's right edge and starts at or past pnl1's right edge.
        for (const ui::Panel* column : {&window.pnlLayoutMin, &window.pnlLayoutMinMultilines}) {
            if (!column->Visible()) continue;
            EXPECT_EQ(column->BoundsRect().Right, window.ClientWidth());
            EXPECT_GE(column->Left(), window.pnl1.BoundsRect().Right);
        }
    };
    // A caption the window must replace: layout 3 sets ABC123 and layouts 0 to 2 empty it.
    host.stripLabel.SetCaption(L"old");
    for (const Case& c : cases) {  // chosen in the window
        SCOPED_TRACE(c.layout);
        TFrmConfig& window = Open();
        // Another layout is chosen first, so choosing c.layout is a real change of selection.
        window.rg1.NotifyUserSelect(c.layout == 0 ? 1 : 0);
        window.rg1.NotifyUserSelect(c.layout);
        check(window, c);
        EXPECT_EQ(host.setLayoutCalls.back(), c.layout);
        EXPECT_EQ(host.layout, c.layout);
        if (c.layout == 4) {
            // Layout 4 writes its sample onto the caption label instead of the strip.
            EXPECT_EQ(host.captionLabel.Caption(), L"Ctrl Alt Shift");
        } else {
            EXPECT_EQ(host.stripLabel.Caption(), c.stripText);
        }
        // The multi-line demo timer runs only in layout 4.
        EXPECT_EQ(window.TimerShowMultiLinesDemo.Enabled(), c.layout == 4);
        // Closing and flushing destroys this window before the next case opens a fresh one.
        window.btn1.Click();
        ui::headless::Flush();
    }
    for (const Case& c : cases) {  // at opening
        SCOPED_TRACE(c.layout);
        // Here the layout is set on the host before opening, so creation alone must size the
        // window.
        host.Apply(c.layout);
        TFrmConfig& window = Open();
        check(window, c);
        window.btn1.Click();
        ui::headless::Flush();
    }
}

TEST_F(ConfigWindowTest, AWiderPanelPullsARightAlignedOverlayBackOnScreen) {
    host.Apply(3);
    // 1024 - 110 puts the right edge on the screen's edge for the 110-wide overlay.
    host.overlay.SetLeft(1024 - 110);
    TFrmConfig& window = Open();

    // Widening to 300 moves the left edge to 724 so the right edge stays at 1024, and the
    // horizontal bar's range shrinks to match.
    window.TrackBarBGWidth.NotifyUserPosition(300);
    EXPECT_EQ(host.overlay.Width(), 300);
    EXPECT_EQ(host.overlay.BoundsRect().Right, 1024);
    EXPECT_EQ(window.TrackBarPositionH.Max(), 1024 - 300);

    host.overlay.SetTop(768 - 25);
    window.TrackBarPositionV.NotifyUserPosition(768 - 25);
    // With the overlay on the bottom edge, a strip 100 high pulls it up so its bottom stays at
    // 768.
    window.TrackBarBGHeight.NotifyUserPosition(100);
    EXPECT_EQ(host.overlay.BoundsRect().Bottom, 768);
}

TEST_F(ConfigWindowTest, ChoosingALayoutPullsTheOverlayBackOnScreen) {
    host.Apply(3);
    host.overlay.SetLeft(1024 - 110);
    TFrmConfig& window = Open();
    // Layout 0 makes the overlay 710 wide, so its left edge moves to 1024 - 710 = 314.
    window.rg1.NotifyUserSelect(0);  // 710 wide now
    EXPECT_EQ(host.overlay.Width(), 710);
    EXPECT_EQ(host.overlay.Left(), 1024 - 710);
}

// ------------------------------------------------------------ language and direction

TEST_F(ConfigWindowTest, LanguageSwitchTranslatesTheWindowAndReappliesTheLayout) {
    // Starts in Chinese (list index 0) with layout 3 and the direction set to down.
    host.isCHS = true;
    host.Apply(3);
    host.directionIsDown = true;
    TFrmConfig& window = Open();
    EXPECT_EQ(window.Caption(), L"设置");
    EXPECT_EQ(window.cbbUILanguage.ItemIndex(), 0);
    EXPECT_EQ(host.mainFormUICalls, 1);

    // Index 1 is English. Switching rewrites every caption and list, then restores the selections
    // the lists held.
    window.cbbUILanguage.NotifyUserSelect(1);
    EXPECT_FALSE(host.isCHS);
    EXPECT_EQ(window.Caption(), L"Configuration");
    EXPECT_EQ(window.grp1.Caption(), L"MainUI config");
    EXPECT_EQ(window.lbl14.Caption(), L"Hidden:");
    EXPECT_EQ(window.btn1.Caption(), L"Close");
    EXPECT_EQ(window.rg1.Items()[3], L"Minimize");
    EXPECT_EQ(window.cbbDirection.Items(), (std::vector<std::wstring>{L"Up", L"Down"}));
    EXPECT_EQ(window.rg1.ItemIndex(), 3);
    EXPECT_EQ(window.cbbDirection.ItemIndex(), 1);
    // The layout is reapplied once per switch, and the overlay's UI is translated once more.
    EXPECT_EQ(host.setLayoutCalls, std::vector<int>{3});
    EXPECT_EQ(host.mainFormUICalls, 2);
    EXPECT_EQ(window.lblLBLSelectLanguage.Caption(), L"UI Language:");

    // Switching back reapplies layout 3 a second time.
    window.cbbUILanguage.NotifyUserSelect(0);
    EXPECT_TRUE(host.isCHS);
    EXPECT_EQ(window.Caption(), L"设置");
    EXPECT_EQ(window.rg1.Items()[4], L"极简 多行");
    EXPECT_EQ(host.setLayoutCalls, (std::vector<int>{3, 3}));
}

TEST_F(ConfigWindowTest, OpeningInEnglishTranslatesAtCreation) {
    host.isCHS = false;
    TFrmConfig& window = Open();
    EXPECT_EQ(window.Caption(), L"Configuration");
    EXPECT_EQ(window.cbbUILanguage.ItemIndex(), 1);
    EXPECT_EQ(window.lbl3.Caption(), L"Transparency:");
    // No layout was applied, so the list selects 0.
    EXPECT_EQ(window.rg1.ItemIndex(), 0);
}

TEST_F(ConfigWindowTest, DirectionChangePlacesAndDrivesTheDemoCaptionOnTheOtherSide) {
    host.Apply(4);
    // The overlay sits at (300, 400) and is 25 high in layout 4.
    host.overlay.SetBounds(300, 400, host.overlay.Width(), host.overlay.Height());
    TFrmConfig& window = Open();
    ASSERT_NE(host.demo, nullptr);
    text::TFrmText& demo = *host.demo;

    // Down places the demo caption's top on the overlay's bottom edge, 400 + 25, and each 10 ms of
    // its fade moves it 3 further down.
    window.cbbDirection.NotifyUserSelect(1);
    EXPECT_TRUE(host.directionIsDown);
    EXPECT_EQ(demo.Top(), 400 + 25);
    ui::headless::Advance(10);
    EXPECT_EQ(demo.Top(), 400 + 25 + 3);

    // Up places the demo's bottom on the overlay's top, 400, and it drifts 3 upward per 10 ms.
    window.cbbDirection.NotifyUserSelect(0);
    EXPECT_FALSE(host.directionIsDown);
    EXPECT_EQ(demo.BoundsRect().Bottom, 400);
    ui::headless::Advance(10);
    EXPECT_EQ(demo.BoundsRect().Bottom, 400 - 3);
}

// ------------------------------------------------------------ demo caption

TEST_F(ConfigWindowTest, DemoCaptionTakesTheCaptionLookAndFadesAtTheOverlaysStep) {
    host.Apply(4);
    host.overlay.SetBounds(300, 400, host.overlay.Width(), host.overlay.Height());
    // The bar starts at 255 - 255 = 0, so creation changes nothing and shows no demo.
    host.overlay.SetAlphaBlendValue(255);  // no demo at creation
    host.caption.SetColor(ui::Rgb(10, 20, 30));
    host.captionLabel.SetFont(ui::Font{L"Arial", -30, ui::Rgb(200, 0, 0), ui::fsBold | ui::fsItalic});
    TFrmConfig& window = Open();
    ASSERT_EQ(host.demo, nullptr);
    // Position 55 gives opacity 255 - 55 = 200.
    window.TrackBarTranparency.NotifyUserPosition(55);  // opacity 200: shown at once
    ASSERT_NE(host.demo, nullptr);
    text::TFrmText& demo = *host.demo;
    ui::headless::Advance(1000);  // the timer's refresh, now at the caption's own height

    EXPECT_TRUE(ui::Application::Instance().Owns(&demo));
    EXPECT_FALSE(demo.StayOnTop());
    EXPECT_TRUE(demo.Visible());
    EXPECT_EQ(demo.Left(), 300);
    EXPECT_EQ(demo.BoundsRect().Bottom, 400);
    // The demo takes the overlay's left edge and client size and sits with its bottom on the
    // overlay's top.
    EXPECT_EQ(demo.ClientWidth(), host.overlay.ClientWidth());
    EXPECT_EQ(demo.ClientHeight(), host.overlay.ClientHeight());
    EXPECT_EQ(demo.GetColor(), ui::Rgb(10, 20, 30));
    EXPECT_EQ(demo.lblText.GetFont(), host.captionLabel.GetFont());
    EXPECT_EQ(demo.AlphaBlendValue(), 200);
    EXPECT_EQ(demo.AlphaBlendValueStep, 5);
    const std::wstring letter = demo.lblText.Caption();
    // The caption is a space followed by one of five letters, so any of them is accepted.
    EXPECT_TRUE(letter == L" A" || letter == L" B" || letter == L" C" || letter == L" D" || letter == L" E") << letter;
    EXPECT_TRUE(demo.TimerSetAlpha.Enabled());
    EXPECT_FALSE(demo.TimerAutoDestory.Enabled());

    // One 10 ms step lowers the opacity by the step of 5 and lifts the demo by 3.
    ui::headless::Advance(10);
    EXPECT_EQ(demo.AlphaBlendValue(), 195);
    EXPECT_EQ(demo.BoundsRect().Bottom, 400 - 3);

    // Faded out: its fade timer stops until the next refresh.
    ui::headless::Advance(500);
    // At 200 / 5 = 40 steps of 10 ms, the fade reaches 0 by 400 ms, well inside the 510 ms elapsed
    // since the refresh.
    EXPECT_EQ(demo.AlphaBlendValue(), 0);
    EXPECT_FALSE(demo.TimerSetAlpha.Enabled());
    ui::headless::Advance(490);
    // 490 ms more makes 1000 ms since the last refresh, so the next refresh restores opacity 200
    // and restarts the fade.
    EXPECT_EQ(demo.AlphaBlendValue(), 200);
    EXPECT_TRUE(demo.TimerSetAlpha.Enabled());
    EXPECT_EQ(host.demo, &demo);  // the same window every time
}

TEST_F(ConfigWindowTest, DemoTimersStopWhenTheWindowIsDestroyedAndTheCaptionIsReused) {
    host.Apply(4);
    // Timers already running before the window opens, so the later counts isolate the ones the
    // window starts.
    const int before = ui::headless::RunningTimers();
    TFrmConfig& window = Open();
    ui::headless::Advance(1000);
    ASSERT_NE(host.demo, nullptr);
    text::TFrmText* demo = host.demo;
    // Two more timers run while the window and its demo are live.
    EXPECT_EQ(ui::headless::RunningTimers(), before + 2);

    window.btn1.Click();
    ui::headless::Flush();
    // Closing stops both; the demo caption stays with the host at opacity 0 and is not destroyed.
    EXPECT_EQ(ui::headless::RunningTimers(), before);
    EXPECT_EQ(host.demo, demo);
    EXPECT_EQ(demo->AlphaBlendValue(), 0);
    // No timer restarts on its own afterwards.
    ui::headless::Advance(5000);
    EXPECT_EQ(ui::headless::RunningTimers(), before);

    // A second window reuses the same demo, which starts again from the overlay's opacity.
    Open();
    ui::headless::Advance(1000);
    EXPECT_EQ(host.demo, demo);
    EXPECT_TRUE(demo->TimerSetAlpha.Enabled());
    EXPECT_EQ(demo->AlphaBlendValue(), host.overlay.AlphaBlendValue());
}

// ------------------------------------------------------------ dialogs

TEST_F(ConfigWindowTest, FontAndColourDialogsStartFromTheSelectedLayoutAndCancelChangesNothing) {
    struct Case {
        int layout;
        ui::Panel& panel;
        ui::Label& label;
        // Members of the window chosen per case: layout 3 uses the first pair of buttons, and
        // layout 4 the pair ending in 2.
        ui::Button TFrmConfig::*colourButton;
        ui::Button TFrmConfig::*fontButton;
    };
    const Case cases[] = {
        {3, host.strip, host.stripLabel, &TFrmConfig::btnSetBGColor, &TFrmConfig::btnSetTextFont},
        {4, host.caption, host.captionLabel, &TFrmConfig::btnSetBGColor2, &TFrmConfig::btnSetTextFont2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        host.Apply(c.layout);
        const ui::Color startColour = ui::Rgb(1, 2, 3);
        const ui::Font startFont{L"Courier New", -20, ui::Rgb(4, 5, 6), ui::fsUnderline};
        c.panel.SetColor(startColour);
        c.label.SetFont(startFont);
        TFrmConfig& window = Open();

        // A queued nullopt answers the next dialog with Cancel.
        ui::headless::QueueColorDialogResult(std::nullopt);
        (window.*c.colourButton).Click();
        // The dialog opens on the panel's current colour.
        EXPECT_EQ(ui::headless::LastColorDialogStart(), startColour);
        EXPECT_EQ(c.panel.GetColor(), startColour);
        ui::headless::QueueColorDialogResult(ui::Rgb(9, 9, 9));
        (window.*c.colourButton).Click();
        EXPECT_EQ(c.panel.GetColor(), ui::Rgb(9, 9, 9));

        ui::headless::QueueFontDialogResult(std::nullopt);
        (window.*c.fontButton).Click();
        // Likewise, the font dialog starts from the label's font.
        EXPECT_EQ(ui::headless::LastFontDialogStart(), startFont);
        EXPECT_EQ(c.label.GetFont(), startFont);
        const ui::Font chosen{L"Georgia", -24, ui::Rgb(7, 8, 9), ui::fsBold | ui::fsStrikeOut};
        ui::headless::QueueFontDialogResult(chosen);
        (window.*c.fontButton).Click();
        EXPECT_EQ(c.label.GetFont(), chosen);

        window.btn1.Click();
        ui::headless::Flush();
    }
}

// ------------------------------------------------------------ closing and saving

TEST_F(ConfigWindowTest, EveryClosingSavesWhatIsInEffectAndGivesTheOverlayItsInputBack) {
    enum class Closing { CloseButton, TitleBar, ProgramEnd };
    struct Case {
        Closing closing;
        int layout;
        std::vector<const wchar_t*> written;
    };
    // Every key the window can write; each case checks that exactly its own subset is present.
    const std::vector<const wchar_t*> allKeys = {
        L"MainFormTop",   L"MainFormLeft",   L"MainFormTrans", L"Layout",         L"TextFontName",
        L"TextFontSize",  L"TextFontColor",  L"TextFontStyle", L"BGColor",        L"BGWidth",
        L"BGHeight",      L"TextFontName2",  L"TextFontSize2", L"TextFontColor2", L"TextFontStyle2",
        L"BGColor2",      L"BGWidth2",       L"BGHeight2",     L"DirectionIsDown",
    };
    // The four placement and layout keys are always written. Layout 3 adds the unsuffixed font,
    // colour and size keys, and layout 4 adds the suffixed ones plus DirectionIsDown.
    const Case cases[] = {
        {Closing::CloseButton, 1, {L"MainFormTop", L"MainFormLeft", L"MainFormTrans", L"Layout"}},
        {Closing::TitleBar,
         3,
         {L"MainFormTop", L"MainFormLeft", L"MainFormTrans", L"Layout", L"TextFontName", L"TextFontSize",
          L"TextFontColor", L"TextFontStyle", L"BGColor", L"BGWidth", L"BGHeight"}},
        {Closing::ProgramEnd,
         4,
         {L"MainFormTop", L"MainFormLeft", L"MainFormTrans", L"Layout", L"TextFontName2", L"TextFontSize2",
          L"TextFontColor2", L"TextFontStyle2", L"BGColor2", L"BGWidth2", L"BGHeight2", L"DirectionIsDown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // Removing the file first makes any key found afterwards one that this closing wrote.
        fs::remove(host.path);
        host.overlay.SetBounds(40, 50, host.overlay.Width(), host.overlay.Height());
        TFrmConfig& window = Open();
        window.rg1.NotifyUserSelect(c.layout);
        // Position 30 gives opacity 255 - 30 = 225, the stored MainFormTrans.
        window.TrackBarTranparency.NotifyUserPosition(30);
        if (c.layout == 3) {
            window.TrackBarBGWidth.NotifyUserPosition(222);
            ui::headless::QueueFontDialogResult(ui::Font{L"Georgia", -24, ui::Rgb(7, 8, 9), ui::fsBold});
            window.btnSetTextFont.Click();
        }
        if (c.layout == 4) {
            window.TrackBarBGHeight2.NotifyUserPosition(44);
            ui::headless::QueueColorDialogResult(ui::Rgb(1, 2, 3));
            window.btnSetBGColor2.Click();
            window.cbbDirection.NotifyUserSelect(1);
            host.directionIsDown = false;  // as a reload of layout 4 from the file would; the list counts
        }
        // The place is read just before closing, after the layout and strip changes may have moved
        // the overlay.
        const ui::Rect placed = host.overlay.BoundsRect();
        switch (c.closing) {
            case Closing::CloseButton: window.btn1.Click(); break;
            case Closing::TitleBar: window.Close(); break;
            case Closing::ProgramEnd: ui::Application::Instance().DestroyForms(); break;
        }
        // The close button and title bar defer the destruction, so the flag still shows an open
        // window until Flush; the program's end destroys at once.
        EXPECT_TRUE(host.configOpen || c.closing == Closing::ProgramEnd);  // a deferred destruction
        ui::headless::Flush();
        EXPECT_FALSE(Alive(&window));

        for (const wchar_t* key : allKeys) {
            // Comparing through wstring_view matches the key text, not pointer identity.
            const bool expected = std::find(c.written.begin(), c.written.end(), std::wstring_view(key)) !=
                                  c.written.end();
            // The path converts the wide key to a narrow string for the failure message.
            EXPECT_EQ(Stored(key).has_value(), expected) << fs::path(key).string();
        }
        EXPECT_EQ(Stored(L"MainFormTop"), std::to_wstring(placed.Top));
        EXPECT_EQ(Stored(L"MainFormLeft"), std::to_wstring(placed.Left));
        EXPECT_EQ(Stored(L"MainFormTrans"), L"225");
        EXPECT_EQ(Stored(L"Layout"), std::to_wstring(c.layout));
        if (c.layout == 3) {
            EXPECT_EQ(Stored(L"TextFontName"), L"Georgia");
            // The chosen height of -24 pixels is stored as size 18, that is 24 * 72 / 96 points;
            // style 1 is fsBold alone.
            EXPECT_EQ(Stored(L"TextFontSize"), L"18");
            EXPECT_EQ(Stored(L"TextFontColor"), std::to_wstring(ui::Rgb(7, 8, 9)));
            EXPECT_EQ(Stored(L"TextFontStyle"), L"1");
            EXPECT_EQ(Stored(L"BGWidth"), L"222");
            // The height was not touched, so the layout's 25 is saved.
            EXPECT_EQ(Stored(L"BGHeight"), L"25");
        }
        if (c.layout == 4) {
            EXPECT_EQ(Stored(L"BGColor2"), std::to_wstring(ui::Rgb(1, 2, 3)));
            EXPECT_EQ(Stored(L"BGHeight2"), L"44");
            // Stored as 1 although the host flag was reset to false, because the value comes from
            // the direction list.
            EXPECT_EQ(Stored(L"DirectionIsDown"), L"1");
        }

        EXPECT_TRUE(host.overlay.Visible());
        EXPECT_TRUE(host.overlay.Enabled());
        EXPECT_FALSE(host.configOpen);
        // Closing reapplies the final layout.
        EXPECT_EQ(host.setLayoutCalls.back(), c.layout);
        EXPECT_TRUE(host.inputActive);
        // A successful write shows no message box.
        EXPECT_TRUE(ui::headless::MessageBoxes().empty());
    }
}

TEST_F(ConfigWindowTest, ARefusedWriteIsReportedAndTheWindowStillCloses) {
    host.isCHS = false;
    // Every profile write fails until the destructor turns this off.
    ui::headless::SetProfileWritesRefused(true);
    TFrmConfig& window = Open();
    // Layout 2 is chosen so the layout reapplied on closing can be recognised.
    window.rg1.NotifyUserSelect(2);
    window.btn1.Click();
    ui::headless::Flush();

    ASSERT_EQ(ui::headless::MessageBoxes().size(), 1u);
    const auto& box = ui::headless::MessageBoxes()[0];
    // The text is English because isCHS is false, and the caption is the application title set in
    // the fixture.
    EXPECT_EQ(box.text, L"Write config.ini error, maybe no rights in current folder");
    EXPECT_EQ(box.caption, L"Taplumo1.1.1");
    EXPECT_EQ(box.flags, ui::box::Ok);
    // Despite the failed write, the window is gone and the overlay is restored as after a normal
    // close.
    EXPECT_FALSE(Alive(&window));
    EXPECT_TRUE(host.overlay.Enabled());
    EXPECT_TRUE(host.overlay.Visible());
    EXPECT_FALSE(host.configOpen);
    EXPECT_EQ(host.setLayoutCalls.back(), 2);
    EXPECT_TRUE(host.inputActive);
}

}  // namespace
