// Event rules of the window layer that the program relies on, on the
// headless backend.
#include <gtest/gtest.h>

#include <memory>

#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Timer.h"
#include "ui/headless/Headless.h"

namespace {

// The headless backend is reset before and after each test, so forms, timers, the clock and
// recorded message boxes never carry over.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override { ui::headless::Reset(); }
    void TearDown() override { ui::headless::Reset(); }
};

// Tracing the calls gives 40 from code and 55 from the user. 500 is stored as 100, and the new
// maximum 30 lowers it to 30. Max -5 and Min 50 would cross the other bound and are dropped. Min
// 10 leaves 30 unchanged and raises no event. -3 is stored as 10.
TEST_F(UiTest, TrackBarRaisesChangeForEveryStoredPositionChange) {
    ui::Form form(ui::FormStyle::Dialog);
    ui::TrackBar bar(form);
    std::vector<int> seen;
    bar.OnChange = [&] { seen.push_back(bar.Position()); };

    bar.SetMax(100);
    bar.SetPosition(40);       // by code
    bar.SetPosition(40);       // no change, no event
    bar.NotifyUserPosition(55);  // by the user
    bar.SetPosition(500);      // stored as the nearest bound
    bar.SetMax(30);            // a new maximum clamps the position
    bar.SetMax(-5);            // below the minimum: ignored
    bar.SetMin(50);            // above the maximum: ignored
    bar.SetMin(10);
    bar.SetPosition(-3);

    EXPECT_EQ(seen, (std::vector<int>{40, 55, 100, 30, 10}));
    EXPECT_EQ(bar.Max(), 30);
    EXPECT_EQ(bar.Min(), 10);
}

// Unlike the combo box, the radio group raises OnClick for selections made by code too. The events
// are 1, then 2 from the user, then -1 when refilling clears the selection, then 2, then -1 for
// the out-of-range index 7.
TEST_F(UiTest, RadioGroupClicksOnEveryChangeOfSelectionAlsoByCode) {
    ui::Form form(ui::FormStyle::Dialog);
    ui::RadioGroup rg(form);
    std::vector<int> seen;
    rg.OnClick = [&] { seen.push_back(rg.ItemIndex()); };
    rg.SetItems({L"a", L"b", L"c"});  // no selection before: no event
    rg.SetItemIndex(1);
    // Selecting the same index again raises no event.
    rg.SetItemIndex(1);
    rg.NotifyUserSelect(2);
    rg.SetItems({L"x", L"y", L"z"});  // refilling leaves no selection
    rg.SetItemIndex(2);
    rg.SetItemIndex(7);  // out of range: none
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1, 2, -1}));
}

// Setting the index by code is silent here; only NotifyUserSelect raises OnChange.
TEST_F(UiTest, ComboBoxRaisesChangeOnlyForTheUsersChoice) {
    ui::Form form(ui::FormStyle::Dialog);
    ui::ComboBox cbb(form);
    int changes = 0;
    cbb.OnChange = [&] { ++changes; };
    cbb.SetItems({L"up", L"down"});
    cbb.SetItemIndex(1);
    EXPECT_EQ(changes, 0);
    cbb.NotifyUserSelect(0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(cbb.ItemIndex(), 0);
}

// With a period of 50 started at 0, enabling again at 30 must not reset the period, so the tick
// falls at 50 and not at 80. The handler turns the timer off, so the next 100 ms bring no tick and
// leave no running timer.
TEST_F(UiTest, EnablingARunningTimerDoesNotRestartIt) {
    ui::Timer timer(50);
    int ticks = 0;
    timer.OnTimer = [&] {
        ++ticks;
        timer.SetEnabled(false);  // one-shot
    };
    timer.SetEnabled(true);
    ui::headless::Advance(30);
    timer.SetEnabled(true);  // already running: keeps its period
    ui::headless::Advance(20);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(ui::headless::Now(), 50u);
    ui::headless::Advance(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(ui::headless::RunningTimers(), 0);
}

// A 1 ms period is raised to the resolution: 100 ms of advance gives 10 ticks, which means a 10 ms
// floor.
TEST_F(UiTest, TimerPeriodIsAtLeastTheSystemResolution) {
    ui::Timer timer(1);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetEnabled(true);
    ui::headless::Advance(100);
    EXPECT_EQ(ticks, 10);
}

// With AutoSize on, the form takes the size of its visible children only. First that is the
// 311×155 picture while the panel is hidden, then the 150×25 panel alone. Left stays at 5. Once
// AutoSize is off, a child's change no longer resizes the form.
TEST_F(UiTest, AutoSizeFitsTheFormToItsVisibleChildren) {
    ui::Form form(ui::FormStyle::Borderless);
    form.SetBounds(5, 6, 710, 260);
    ui::Picture pic(form);
    ui::Panel pnl(form);
    pic.SetBounds(0, 0, 311, 155);
    pnl.SetBounds(0, 0, 400, 25);
    pnl.SetVisible(false);
    form.SetAutoSize(true);
    EXPECT_EQ(form.Width(), 311);
    EXPECT_EQ(form.Height(), 155);
    pic.SetVisible(false);
    pnl.SetVisible(true);
    pnl.SetWidth(150);
    EXPECT_EQ(form.Width(), 150);
    EXPECT_EQ(form.Height(), 25);
    EXPECT_EQ(form.Left(), 5);
    form.SetAutoSize(false);
    pnl.SetWidth(90);
    EXPECT_EQ(form.Width(), 150);
}

// A client-aligned label takes its panel's whole client rectangle. A control uses its parent's
// font until it is given one of its own. Later parent changes then skip the label but still reach
// the panel, whose height follows to -20.
TEST_F(UiTest, ClientAlignedLabelFollowsItsPanelAndFontsFollowTheParent) {
    ui::Form form(ui::FormStyle::Borderless);
    ui::Panel pnl(form);
    ui::Label lbl(pnl);
    lbl.SetAlign(ui::Align::Client);
    pnl.SetBounds(0, 0, 120, 30);
    EXPECT_EQ(lbl.BoundsRect(), (ui::Rect{0, 0, 120, 30}));

    ui::Font f;
    f.Name = L"微软雅黑";
    f.Height = -16;
    form.SetFont(f);
    EXPECT_EQ(lbl.GetFont().Name, L"微软雅黑");
    ui::Font own = f;
    own.Name = L"Tahoma";
    lbl.SetFont(own);
    f.Height = -20;
    form.SetFont(f);
    EXPECT_EQ(lbl.GetFont().Name, L"Tahoma");
    EXPECT_EQ(pnl.GetFont().Height, -20);
}

// At 96 DPI, Size is -Height × 72 / 96 rounded: 19 × 0.75 = 14.25 gives 14. SetSize(14) gives 14 ×
// 96 / 72 = 18.67, stored as -19. Size 12 converts exactly to -16 and back.
TEST_F(UiTest, FontSizeAndHeightConvertAt96Dpi) {
    ui::Font f;
    f.Height = -19;
    EXPECT_EQ(f.Size(), 14);
    f.SetSize(14);
    EXPECT_EQ(f.Height, -19);
    f.SetSize(12);
    EXPECT_EQ(f.Height, -16);
    EXPECT_EQ(f.Size(), 12);
}

// Adopt gives the application the form. Release only schedules its destruction, so the form stays
// alive until Flush handles the pending messages, and then the application's form count drops to
// zero.
TEST_F(UiTest, ReleaseDestroysAnAdoptedFormAfterTheCurrentMessage) {
    auto& app = ui::Application::Instance();
    auto& form = app.Adopt(std::make_unique<ui::Form>(ui::FormStyle::Borderless));
    ASSERT_EQ(ui::headless::LiveForms().size(), 1u);
    form.Release();
    EXPECT_EQ(ui::headless::LiveForms().size(), 1u);
    ui::headless::Flush();
    EXPECT_EQ(ui::headless::LiveForms().size(), 0u);
    EXPECT_EQ(app.FormCount(), 0u);
}

// Setting the close action to None in OnClose keeps the dialog shown and the loop running. Closing
// the form set as main terminates the application.
TEST_F(UiTest, ClosingTheMainFormTerminatesAndADialogCanDeclineTheClose) {
    auto& app = ui::Application::Instance();
    ui::Form main(ui::FormStyle::Borderless);
    app.SetMainForm(&main);
    ui::Form dialog(ui::FormStyle::Dialog);
    dialog.Show();
    dialog.OnClose = [](ui::CloseAction& a) { a = ui::CloseAction::None; };
    dialog.NotifyCloseRequest();
    EXPECT_TRUE(dialog.Visible());
    EXPECT_FALSE(app.Terminated());
    main.Close();
    EXPECT_TRUE(app.Terminated());
}

// Show queues the first paint instead of painting, so OnPaint runs only at Flush. The ui::Error
// thrown from the handler is caught and shown in a box titled with the application title, with a
// full stop added to its text.
TEST_F(UiTest, FirstPaintFollowsTheShowAndErrorsAreShownWithAFullStop) {
    auto& app = ui::Application::Instance();
    app.SetTitle(L"Title");
    ui::Form form(ui::FormStyle::Dialog);
    int paints = 0;
    form.OnPaint = [&] {
        ++paints;
        throw ui::Error(L"注册RawInputDevices失败");
    };
    form.Show();
    EXPECT_EQ(paints, 0);
    ui::headless::Flush();
    EXPECT_EQ(paints, 1);
    ASSERT_EQ(ui::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(ui::headless::MessageBoxes()[0].text, L"注册RawInputDevices失败.");
    EXPECT_EQ(ui::headless::MessageBoxes()[0].caption, L"Title");
}

}  // namespace

namespace {

// Handlers run in the order they were added, and only between Start and Stop. RaiseSystemEvent
// reports whether the event was delivered, so the events raised before Start and after Stop return
// false and leave no trace in seen.
TEST_F(UiTest, SystemEventsReachEveryHandlerInOrderOnlyWhileTheWatcherRuns) {
    ui::SystemEventWatcher watcher;
    std::vector<std::pair<int, ui::SystemEventKind>> seen;
    watcher.Add([&](const ui::SystemEvent& e) { seen.emplace_back(1, e.Kind); });
    watcher.Add([&](const ui::SystemEvent& e) { seen.emplace_back(2, e.Kind); });

    EXPECT_FALSE(ui::headless::RaiseSystemEvent({.Kind = ui::SystemEventKind::Resumed}));
    watcher.Start();
    EXPECT_TRUE(watcher.Running());
    EXPECT_TRUE(ui::headless::RaiseSystemEvent({.Kind = ui::SystemEventKind::FocusChanged, .Window = 42}));
    watcher.Stop();
    EXPECT_FALSE(ui::headless::RaiseSystemEvent({.Kind = ui::SystemEventKind::SessionUnlocked}));

    using K = ui::SystemEventKind;
    EXPECT_EQ(seen, (std::vector<std::pair<int, K>>{{1, K::FocusChanged}, {2, K::FocusChanged}}));
}

}  // namespace
