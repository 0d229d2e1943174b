// The password guard and the pause: the rules as tables, what each layout
// shows while guarded, how the focus is followed (focus events, the check on
// key-down, answers that come late or never), the setting, the pause hotkey
// and tray items, and the PauseHotkey parser.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/OverlayFixture.h"
#include "guard/GuardRules.h"
#include "picture/KeyGeometry.h"
#include "picture/LayoutRouter.h"
#include "settings/PrivacySettings.h"

namespace {

using guard::Field;
using testing_support::OverlayTest;

// Shorthand for an accessibility question that got no answer. It is used in the case tables and in
// the window descriptions below.
constexpr std::optional<bool> kNone = std::nullopt;

// ------------------------------------------------------------ rules

TEST(GuardRules, WindowFactsSettleOnlyEditControls) {
    // ownWindow defaults to false, so only the first two rows set it. The program's own windows
    // count as ordinary even when they have the password style.
    struct Case {
        const wchar_t* cls;
        bool passwordStyle;
        std::optional<Field> expected;
        bool ownWindow = false;
    };
    // Per these rows, the class match ignores case (Edit and EDIT) and also covers the RichEdit
    // names and the forms EDIT name. Look-alikes such as Edit2 are not matched. Nullopt means the
    // window facts settle nothing, and the accessibility answers are needed.
    const Case cases[] = {
        {L"TaplumoForm", false, Field::Ordinary, true},  // our own windows are asked nothing
        {L"Edit", true, Field::Ordinary, true},
        {L"Edit", true, Field::Password},
        {L"Edit", false, Field::Ordinary},
        {L"EDIT", true, Field::Password},
        {L"RichEdit20W", true, Field::Password},
        {L"RICHEDIT50W", false, Field::Ordinary},
        {L"WindowsForms10.EDIT.app.0.141b42a_r9_ad1", true, Field::Password},
        {L"Edit2", true, std::nullopt},        // another class that starts like it
        {L"TaplumoEdit", true, std::nullopt},  // the style bit means nothing outside edits
        {L"Button", true, std::nullopt},
        {L"Chrome_RenderWidgetHostHWND", false, std::nullopt},
        {L"", false, std::nullopt},
    };
    for (const Case& c : cases) {
        // PrintToString wraps the class in a wstring so that a failure shows which row broke,
        // empty class included.
        EXPECT_EQ(guard::JudgeWindow({c.cls, c.passwordStyle, c.ownWindow}), c.expected)
            << "class " << testing::PrintToString(std::wstring(c.cls)) << " style " << c.passwordStyle;
    }
}

TEST(GuardRules, AccessibilityAnswersMsaaFirstThenUiAutomation) {
    struct Case {
        std::optional<bool> msaaProtected, uiaPassword;
        Field expected;
    };
    // If MSAA answers at all, its answer wins. UI Automation is used only when MSAA is silent, and
    // when neither answers the field counts as ordinary.
    const Case cases[] = {
        {true, kNone, Field::Password},   {false, kNone, Field::Ordinary},
        {false, true, Field::Ordinary},   // MSAA answered: UI Automation does not overrule it
        {true, false, Field::Password},   {kNone, true, Field::Password},
        {kNone, false, Field::Ordinary},  {kNone, kNone, Field::Ordinary},  // nothing marks it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guard::JudgeAccessibility({c.msaaProtected, c.uiaPassword}), c.expected)
            << "msaa " << testing::PrintToString(c.msaaProtected) << " uia " << testing::PrintToString(c.uiaPassword);
    }
}

TEST(GuardRules, WhatMayShow) {
    struct Case {
        bool guardOn, paused, desktopAway;
        Field focus;
        bool keysHidden, mouseHidden;
    };
    // The rows give these rules. The pause hides keys and mouse even with the setting off. The
    // secure desktop hides both only with the guard on. Password and Unknown focus hide keys only,
    // and only with the guard on; the mouse stays visible.
    const Case cases[] = {
        {true, false, false, Field::Ordinary, false, false},
        {true, false, false, Field::Password, true, false},
        {true, false, false, Field::Unknown, true, false},  // no answer yet: a password field
        {true, false, true, Field::Ordinary, true, true},   // secure desktop: nothing at all
        {true, true, false, Field::Ordinary, true, true},   // paused: nothing at all
        {true, true, true, Field::Password, true, true},
        {false, false, false, Field::Password, false, false},  // setting off: typing shows
        {false, false, false, Field::Unknown, false, false},
        {false, false, true, Field::Ordinary, false, false},
        {false, true, false, Field::Ordinary, true, true},  // the pause works with the setting off
    };
    for (const Case& c : cases) {
        // Visibility is compared as a whole pair, keys hidden and mouse hidden, so a case that
        // gets one flag right and the other wrong still fails.
        const guard::Visibility v = guard::Decide({c.guardOn, c.paused, c.desktopAway, c.focus});
        EXPECT_EQ(v, (guard::Visibility{c.keysHidden, c.mouseHidden}))
            << "guard " << c.guardOn << " paused " << c.paused << " away " << c.desktopAway << " focus "
            << int(c.focus);
    }
}

TEST(PauseHotkeyText, Parses) {
    struct Case {
        const wchar_t* text;
        std::optional<ui::Hotkey> expected;
    };
    using H = ui::Hotkey;
    // The rows show the parser's rules. Case and spaces around "+" are free, and "Control" is
    // accepted. A function key or Pause may stand alone. Shift alone, a bare letter, a repeated
    // modifier, an empty part, an unknown word, F0, F25, F05, two-letter keys and blank text are
    // rejected. The field order is Ctrl, Alt, Shift, Win, then the key.
    const Case cases[] = {
        {L"Ctrl+Alt+Shift+H", H{true, true, true, false, 'H'}},
        {L"ctrl + alt + shift + h", H{true, true, true, false, 'H'}},
        {L"Control+P", H{true, false, false, false, 'P'}},
        {L"Win+Shift+9", H{false, false, true, true, '9'}},
        {L"Alt+F12", H{false, true, false, false, 0x7B}},
        {L"F9", H{false, false, false, false, 0x78}},  // a function key may stand alone
        {L"Pause", H{false, false, false, false, 0x13}},
        {L"Ctrl+PageDown", H{true, false, false, false, 0x22}},
        {L"Shift+H", std::nullopt},  // would take capital H from every program
        {L"H", std::nullopt},
        {L"Ctrl+Ctrl+H", std::nullopt},
        {L"Ctrl+", std::nullopt},
        {L"+H", std::nullopt},
        {L"Ctrl+Alt", std::nullopt},
        {L"Ctrl+Hyper+H", std::nullopt},
        {L"Ctrl+F0", std::nullopt},
        {L"Ctrl+F25", std::nullopt},
        {L"Ctrl+F05", std::nullopt},
        {L"Ctrl+HH", std::nullopt},
        {L"", std::nullopt},
        {L"   ", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = settings::ParseHotkey(c.text);
        // Presence is compared first, so a wrongly accepted or rejected text shows clearly. The
        // values are compared only when both exist, using == inside EXPECT_TRUE.
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << testing::PrintToString(std::wstring(c.text));
        if (got && c.expected) { EXPECT_TRUE(*got == *c.expected) << testing::PrintToString(std::wstring(c.text)); }
    }
}

// ------------------------------------------------------------ the overlay

constexpr std::uintptr_t kNormalEdit = 0x100;
// The handles are arbitrary distinct numbers. Each gets its class, style and accessibility answers
// in SetUp.
constexpr std::uintptr_t kPasswordEdit = 0x200;
constexpr std::uintptr_t kProtectedControl = 0x300;  // MSAA says protected
constexpr std::uintptr_t kUiaPassword = 0x400;       // MSAA silent, UI Automation says password
constexpr std::uintptr_t kBrowserField = 0x500;      // MSAA says not protected

// Letter and digit keys use their character codes, so Press('Q') elsewhere means the same thing as
// these constants.
constexpr std::uint16_t kA = 'A', kB = 'B', kDigit5 = '5';
constexpr std::uint16_t kCtrl = 0x11, kCaps = 0x14;
// Ctrl+Alt+Shift+H, which matches the first parser row. The tip texts below name it when it cannot
// be registered.
const ui::Hotkey kDefaultHotkey{true, true, true, false, 'H'};

class GuardTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        using ui::headless::DescribeWindow;
        // The arguments are the handle, then {class, password style}, then {MSAA protected, UI
        // Automation password}. The two Edit windows are settled by class and style alone. The
        // other three need their accessibility answers.
        DescribeWindow(kNormalEdit, {L"Edit", false}, {});
        DescribeWindow(kPasswordEdit, {L"Edit", true}, {});
        DescribeWindow(kProtectedControl, {L"PasswordBox", false}, {true, kNone});
        DescribeWindow(kUiaPassword, {L"HwndWrapper[App;;1]", false}, {kNone, true});
        DescribeWindow(kBrowserField, {L"Chrome_RenderWidgetHostHWND", false}, {false, kNone});
    }

    // The config is written before Start so the settings are read at startup. Flush lets the first
    // paint finish before any checks run.
    app::TFrmMain& StartIn(int layout, const std::string& extra = "") {
        WriteConfig("[config]\nLayout=" + std::to_string(layout) + "\n" + extra);
        app::TFrmMain& frm = Start();
        frm.Show();
        ui::headless::Flush();
        return frm;
    }

    // The user moves the focus: the window the system reports, and the focus event it raises.
    static void FocusWithEvent(std::uintptr_t window) {
        // The system focus is set first, so the handler that reads the focused window when the
        // event arrives finds the new one.
        ui::headless::SetFocusedWindow(window);
        ui::SystemEvent e;
        e.Kind = ui::SystemEventKind::FocusChanged;
        e.Window = window;
        e.ObjectId = ui::kClientObject;
        ASSERT_TRUE(ui::headless::RaiseSystemEvent(e));
    }

    // Reads the saved config file whole, in binary, so the tests can search it for a saved
    // setting.
    std::string ConfigText() const {
        std::ifstream in(ConfigFile(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    const ui::Rect& KeyRect(std::uint16_t key) const { return picture::FullKeyboardRect(key, true); }
};

// Each layout from 0 to 4 calls SetUp and TearDown itself, so every pass starts a fresh overlay
// with its own config.
TEST_F(GuardTest, InAPasswordFieldNoLayoutShowsKeysButKeyUpsRelease) {
    for (int layout = 0; layout <= 4; ++layout) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        SetUp();
        app::TFrmMain& frm = StartIn(layout);
        // The focus is set without an event before Ctrl goes down, so Ctrl is shown. The event
        // then moves the focus while Ctrl is still held.
        ui::headless::SetFocusedWindow(kNormalEdit);
        // Ctrl held from the ordinary field shows, then the focus moves.
        Down(kCtrl);
        // An Edit with the password style needs no answer, so the keys are hidden as soon as the
        // event is handled.
        FocusWithEvent(kPasswordEdit);
        EXPECT_TRUE(frm.State.KeysHidden);
        const std::size_t forms = ui::headless::LiveForms().size();
        const std::wstring stripBefore = frm.lblShowKeys.Caption();
        const std::wstring wordsBefore = frm.lblShowKeys2.Caption();
        Press(kA);
        Down(kDigit5);
        Down(kB);  // another key down before the digit is let go: no flash of the digit
        Up(kDigit5);
        Up(kB);
        // Layout 4 would open a caption form for a shown key. An unchanged form count proves that
        // none of A, 5 or B got through.
        EXPECT_EQ(ui::headless::LiveForms().size(), forms) << "no caption opened";
        EXPECT_EQ(frm.lblShowKeys.Caption(), stripBefore) << "nothing added to the strip";
        // Layout 0 is the full-keyboard picture. There, hidden keys stay idle, the digit timer
        // stays off, and Ctrl, pressed before the move, stays lit.
        if (layout == 0) {
            for (std::uint16_t k : {kA, kB, kDigit5}) EXPECT_TRUE(Idle(KeyRect(k))) << "key " << k;
            EXPECT_FALSE(frm.TimerKeyBetween2_9.Enabled()) << "no digit flash";
            EXPECT_TRUE(Lit(KeyRect(kCtrl))) << "Ctrl from before is still down";
        }
        if (layout == 4) { EXPECT_EQ(frm.lblShowKeys2.Caption(), wordsBefore); }
        Down(kCtrl);  // its repeat while guarded changes nothing
        // Key-ups still pass while guarded, so a key shown earlier is not left stuck on screen.
        Up(kCtrl);    // released on screen
        if (layout == 0) { EXPECT_TRUE(AllIdle()); }
        if (layout == 4) { EXPECT_EQ(frm.lblShowKeys2.Caption().find(L"Ctrl"), std::wstring::npos); }
        Down(kCtrl);  // a new Ctrl in the password field: no modifier word
        if (layout == 4) { EXPECT_EQ(frm.lblShowKeys2.Caption().find(L"Ctrl"), std::wstring::npos); }
        Up(kCtrl);
        // Back in the ordinary field: shown from the next key-down.
        FocusWithEvent(kNormalEdit);
        // Only the key-down that follows the return shows again. Each layout shows a key its own
        // way: layout 0 lights it, layout 3 adds it to the strip, and layout 4 opens a form.
        EXPECT_FALSE(frm.State.KeysHidden);
        Down(kA);
        if (layout == 0) { EXPECT_TRUE(Lit(KeyRect(kA))); }
        if (layout == 3) { EXPECT_NE(frm.lblShowKeys.Caption(), stripBefore); }
        if (layout == 4) { EXPECT_GT(ui::headless::LiveForms().size(), forms); }
        Up(kA);
        TearDown();
    }
}

// With the focus in a password field, only keys are hidden. The Caps indicator follows the
// system's toggle state, while the Caps key itself stays idle.
TEST_F(GuardTest, MouseAndLockIndicatorsStillShowWhileGuarded) {
    app::TFrmMain& frm = StartIn(0);
    FocusWithEvent(kPasswordEdit);
    ui::headless::SetKeyToggled(kCaps, true);
    Down(kCaps);
    EXPECT_TRUE(Lit(picture::CapsLockLedRect)) << "the indicator follows the system";
    EXPECT_TRUE(Idle(KeyRect(kCaps))) << "the key itself does not light";
    Up(kCaps);
    ui::headless::SetKeyToggled(kCaps, false);
    Press(kCaps);
    EXPECT_TRUE(Idle(picture::CapsLockLedRect));

    // The mouse-down is sent with a null sender. Its button rectangle lights even in the password
    // field.
    frm.RawMouseDown(nullptr, mbLeft, 0, 0, 0);
    const ui::Rect* left = picture::FindMouseRect(picture::FullMouseRects, mbLeft);
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(Lit(*left));
    frm.RawMouseUp(nullptr, mbLeft, 0, 0, 0);
    EXPECT_TRUE(Idle(*left));
    frm.RawMouseWheelUp(nullptr, {}, 0);
    // The wheel timer still starts while guarded. By contrast, while paused it stays off.
    EXPECT_TRUE(frm.TimerWheelUp.Enabled());
}

TEST_F(GuardTest, EveryKindOfPasswordFieldIsFound) {
    struct Case {
        std::uintptr_t window;
        bool hidden;
        bool asked;  // the accessibility answers were needed
    };
    // A case counts as asked when the question count rose. Only the non-Edit windows need the
    // answers, and the browser field comes out ordinary because MSAA says it is not protected.
    const Case cases[] = {{kNormalEdit, false, false},
                          {kPasswordEdit, true, false},
                          {kProtectedControl, true, true},
                          {kUiaPassword, true, true},
                          {kBrowserField, false, true}};
    app::TFrmMain& frm = StartIn(3);
    for (const Case& c : cases) {
        const int askedBefore = ui::headless::FocusQuestionsAsked();
        FocusWithEvent(c.window);  // the answer comes on the flush that follows the event
        EXPECT_EQ(frm.State.KeysHidden, c.hidden) << "window " << c.window;
        EXPECT_EQ(ui::headless::FocusQuestionsAsked() > askedBefore, c.asked) << "window " << c.window;
    }
}

// Without focus events, the key-down itself finds the focus moved and judges the field before
// anything is shown. kPasswordEdit is settled by class and style alone, so B is dropped.
TEST_F(GuardTest, TheFirstKeyAfterAFocusChangeWithoutEventIsJudgedFirst) {
    // No focus event (as under Wine): the key-down finds the focus moved.
    app::TFrmMain& frm = StartIn(3);
    ui::headless::SetFocusedWindow(kNormalEdit);
    Press(kA);
    EXPECT_EQ(frm.lblShowKeys.Caption(), L" A");
    ui::headless::SetFocusedWindow(kPasswordEdit);
    Press(kB);
    EXPECT_EQ(frm.lblShowKeys.Caption(), L" A") << "the first key in the password field";

    // A field that needs an answer: the key waits for it, then shows or not.
    ui::headless::HoldFocusAnswers(true);
    // While answers are held, both the down and the up of the Press wait, so two keys are held
    // until the answer comes.
    ui::headless::SetFocusedWindow(kBrowserField);
    Press(kB);
    EXPECT_EQ(frm.Privacy().Guard().HeldKeys(), 2u);
    EXPECT_EQ(frm.lblShowKeys.Caption(), L" A");
    // The held keys are replayed in order once the field is known to be ordinary, which adds B to
    // the strip.
    ui::headless::ReleaseFocusAnswers();
    EXPECT_EQ(frm.Privacy().Guard().HeldKeys(), 0u);
    EXPECT_EQ(frm.lblShowKeys.Caption(), L" A B") << "shown once known to be ordinary";

    // Answers are still being held. The protected control's answer marks it as a password field,
    // so the held A is discarded.
    ui::headless::SetFocusedWindow(kProtectedControl);
    Press(kA);
    ui::headless::ReleaseFocusAnswers();
    EXPECT_EQ(frm.lblShowKeys.Caption(), L" A B") << "dropped once known to be a password field";
}

// A key held for an answer waits at most kHoldMs. After that the key-down is dropped, key-ups
// still release their keys, and the field is treated as a password field.
TEST_F(GuardTest, AnAnswerThatNeverComesHidesAfterTheWait) {
    app::TFrmMain& frm = StartIn(0);
    ui::headless::HoldFocusAnswers(true);
    ui::headless::SetFocusedWindow(kNormalEdit);
    Down(kCtrl);  // shown: the edit needs no answer
    ui::headless::SetFocusedWindow(kBrowserField);
    Down(kA);
    Up(kCtrl);
    // The Ctrl key-up is queued behind the held A key-down, so Ctrl stays lit until the wait ends.
    EXPECT_TRUE(Lit(KeyRect(kCtrl))) << "the key-up waits behind the held key-down";
    ui::headless::Advance(guard::InputGuard::kHoldMs + 20);
    EXPECT_EQ(frm.Privacy().Guard().HeldKeys(), 0u);
    EXPECT_TRUE(AllIdle()) << "A dropped, Ctrl released";
    Up(kA);
    Press(kB);
    EXPECT_TRUE(AllIdle()) << "still treated as a password field";
    // A stale answer (asked before the focus moved on) changes nothing.
    ui::headless::SetFocusedWindow(kProtectedControl);
    Press(kB);
    // The browser's answer belongs to a window that no longer has the focus, so it is ignored. The
    // control's answer then sets the field to Password.
    ui::headless::ReleaseFocusAnswers();  // both answers: the browser's (stale), then the control's
    EXPECT_EQ(frm.Privacy().Guard().FocusField(), Field::Password);
    EXPECT_TRUE(AllIdle());
}

// Fifty presses in the same browser field neither read the focused window again nor ask any
// further accessibility questions.
TEST_F(GuardTest, TheFocusIsAskedOnlyWhenItMoved) {
    StartIn(3);
    ui::headless::SetFocusedWindow(kBrowserField);
    Press(kA);
    const int reads = ui::headless::FocusWindowReads();
    const int asked = ui::headless::FocusQuestionsAsked();
    for (int i = 0; i < 50; ++i) Press(kB);
    EXPECT_EQ(ui::headless::FocusWindowReads(), reads);
    EXPECT_EQ(ui::headless::FocusQuestionsAsked(), asked);
}

// A secure desktop hides keys and mouse, and the switch back shows both again. The second part
// shows that input alone ends the away state.
TEST_F(GuardTest, ASecureDesktopHidesEverythingUntilTheUserIsBack) {
    app::TFrmMain& frm = StartIn(0);
    ui::headless::SetFocusedWindow(kNormalEdit);
    ui::SystemEvent away;
    away.Kind = ui::SystemEventKind::DesktopSwitched;
    away.AwayFromDesktop = true;
    ASSERT_TRUE(ui::headless::RaiseSystemEvent(away));
    EXPECT_TRUE(frm.State.KeysHidden);
    EXPECT_TRUE(frm.State.MouseHidden);
    away.AwayFromDesktop = false;
    ASSERT_TRUE(ui::headless::RaiseSystemEvent(away));
    EXPECT_FALSE(frm.State.KeysHidden);
    EXPECT_FALSE(frm.State.MouseHidden);
    Down(kA);
    EXPECT_TRUE(Lit(KeyRect(kA)));
    Up(kA);

    // A secure desktop sends the program no input: input that comes proves
    // the user's desktop has it again, also when the switch back went unreported.
    away.AwayFromDesktop = true;
    ASSERT_TRUE(ui::headless::RaiseSystemEvent(away));
    Down(kB);
    EXPECT_TRUE(Lit(KeyRect(kB)));
    EXPECT_FALSE(frm.State.MouseHidden);
}

// The first block uses the default config. SetUp runs again before the second block starts with
// PasswordGuard=0. In both blocks a click on the item flips the setting and writes it to the
// config.
TEST_F(GuardTest, TheSettingIsReadToggledFromTheTrayAndSaved) {
    {
        app::TFrmMain& frm = StartIn(3);
        EXPECT_TRUE(frm.HidePasswordsItem.Checked()) << "on by default";
        const auto& items = frm.pm1.Items();
        // The item order in the tray menu is fixed. The two privacy items come right after the
        // first item, followed by N3.
        ASSERT_EQ(items.size(), 6u);
        EXPECT_EQ(items[1], &frm.HidePasswordsItem);
        EXPECT_EQ(items[2], &frm.PauseItem);
        EXPECT_EQ(items[3], &frm.N3);
        EXPECT_EQ(frm.HidePasswordsItem.Caption(), L"Hide &password typing");
        EXPECT_EQ(frm.PauseItem.Caption(), L"&Hide input");

        frm.HidePasswordsItem.Click();
        EXPECT_FALSE(frm.HidePasswordsItem.Checked());
        EXPECT_NE(ConfigText().find("PasswordGuard=0"), std::string::npos) << ConfigText();
        ui::headless::SetFocusedWindow(kPasswordEdit);
        Press(kA);
        EXPECT_EQ(frm.lblShowKeys.Caption(), L" A") << "shown with the guard off";
        // With the guard off, the focused window is never read, not even for a key typed in a
        // password field.
        EXPECT_EQ(ui::headless::FocusWindowReads(), 0) << "nothing is inspected with the guard off";
    }
    SetUp();
    {
        app::TFrmMain& frm = StartIn(3, "PasswordGuard=0\n");
        EXPECT_FALSE(frm.HidePasswordsItem.Checked());
        frm.HidePasswordsItem.Click();
        EXPECT_NE(ConfigText().find("PasswordGuard=1"), std::string::npos) << ConfigText();
        ui::headless::SetFocusedWindow(kPasswordEdit);
        Press(kA);
        // After the second click turns the guard back on, A in the password edit is hidden and the
        // strip stays empty.
        EXPECT_EQ(frm.lblShowKeys.Caption(), L"");
    }
}

TEST_F(GuardTest, ChineseItemTexts) {
    // The system language name alone switches the item texts to their translations.
    ui::headless::SetSystemLanguageName(L"中文(简体，中国)");
    app::TFrmMain& frm = StartIn(0);
    EXPECT_EQ(frm.HidePasswordsItem.Caption(), L"隐藏密码输入(&P)");
    EXPECT_EQ(frm.PauseItem.Caption(), L"隐藏输入(&H)");
}

// Pausing switches the tray icon and hides keys, mouse buttons and the wheel. Ctrl, held before
// the pause, is still released by its key-up, which leaves everything idle.
TEST_F(GuardTest, PauseFromTheTrayOrTheHotkeyHidesKeysAndMouse) {
    app::TFrmMain& frm = StartIn(0);
    ui::headless::SetFocusedWindow(kNormalEdit);
    EXPECT_TRUE(frm.Privacy().PauseHotkey().Registered());
    EXPECT_FALSE(frm.PauseItem.Checked());
    EXPECT_EQ(frm.TrayIcon1.IconName(), L"MAINICON");
    Down(kCtrl);

    frm.PauseItem.Click();
    EXPECT_TRUE(frm.PauseItem.Checked());
    EXPECT_EQ(frm.TrayIcon1.IconName(), app::kPausedIconName);
    Press(kA);
    frm.RawMouseDown(nullptr, mbLeft, 0, 0, 0);
    frm.RawMouseWheelDown(nullptr, {}, 0);
    EXPECT_FALSE(frm.TimerWheelDown.Enabled());
    Up(kCtrl);
    frm.RawMouseUp(nullptr, mbLeft, 0, 0, 0);
    EXPECT_TRUE(AllIdle());

    ASSERT_TRUE(ui::headless::PressHotkey(kDefaultHotkey));
    EXPECT_FALSE(frm.PauseItem.Checked());
    EXPECT_EQ(frm.TrayIcon1.IconName(), L"MAINICON");
    Down(kA);
    // The mouse click made while paused starts the settle wait, so A lights only after kSettleMs
    // have passed.
    ui::headless::Advance(guard::InputGuard::kSettleMs);  // the first key after a click waits that long
    EXPECT_TRUE(Lit(KeyRect(kA)));
    Up(kA);
    ASSERT_TRUE(ui::headless::PressHotkey(kDefaultHotkey));
    EXPECT_TRUE(frm.PauseItem.Checked());
    // Pausing again works from the hotkey too. The pause itself is never written to the config.
    EXPECT_FALSE(ConfigText().find("Pause") != std::string::npos) << "the pause is not saved";
}

TEST_F(GuardTest, AHotkeyThatCannotBeHadLeavesTheProgramWithoutOneAndTheTipSaysSo) {
    struct Case {
        std::string config;
        bool taken;
        const wchar_t* tipEnd;  // nullptr: the tip is the title alone
    };
    // The hotkey counts as registered exactly when the tip is the title alone. An unusable or
    // empty hotkey text is shown as written, and the default is not substituted.
    const Case cases[] = {
        {"", false, nullptr},
        {"PauseHotkey=Ctrl+Alt+P\n", false, nullptr},
        {"", true, L"\nNo pause hotkey (not usable): Ctrl+Alt+Shift+H"},
        {"PauseHotkey=Shift+P\n", false, L"\nNo pause hotkey (not usable): Shift+P"},
        {"PauseHotkey=\n", false, L"\nNo pause hotkey (not usable): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        SetUp();
        if (c.taken) ui::headless::SetHotkeyTakenElsewhere(kDefaultHotkey);
        app::TFrmMain& frm = StartIn(0, c.config);
        EXPECT_EQ(frm.Privacy().PauseHotkey().Registered(), c.tipEnd == nullptr);
        const std::wstring title = L"键影秀(Taplumo)";
        EXPECT_EQ(frm.TrayIcon1.Hint(), c.tipEnd ? title + c.tipEnd : title);
        // Whether or not a hotkey was registered, the tray item still pauses, and that hides the
        // mouse.
        frm.PauseItem.Click();  // the tray item works all the same
        EXPECT_TRUE(frm.State.MouseHidden);
        TearDown();
    }
}

TEST_F(GuardTest, TheTipIsChineseOnAChineseSystem) {
    ui::headless::SetSystemLanguageName(L"中文(简体，中国)");
    // The default hotkey is taken elsewhere, so the tip adds a translated line that names it.
    ui::headless::SetHotkeyTakenElsewhere(kDefaultHotkey);
    app::TFrmMain& frm = StartIn(0);
    EXPECT_EQ(frm.TrayIcon1.Hint(), L"键影秀(Taplumo)\n无暂停热键（无法使用）：Ctrl+Alt+Shift+H");
}

}  // namespace

namespace {

// A separate fixture name for the click tests. All setup comes from GuardTest.
class GuardClickTest : public GuardTest {};

// A key-down right after a click is held for up to kSettleMs and judged with whatever focus is
// current then. If the focus has already moved before the key, it is judged at once.
TEST_F(GuardClickTest, AKeyRightAfterAClickWaitsForTheFocusToFollowTheClick) {
    app::TFrmMain& frm = StartIn(0);
    ui::headless::SetFocusedWindow(kNormalEdit);
    Press(kA);
    auto click = [&] {
        frm.RawMouseDown(nullptr, mbLeft, 0, 0, 0);
        frm.RawMouseUp(nullptr, mbLeft, 0, 0, 0);
    };
    // A click into the password field, and a key before the field has the focus.
    click();
    Down(kB);
    // Only the key-down is held. The focus changes during the wait, so the key is judged in the
    // password field.
    EXPECT_EQ(frm.Privacy().Guard().HeldKeys(), 1u);
    ui::headless::SetFocusedWindow(kPasswordEdit);
    ui::headless::Advance(guard::InputGuard::kSettleMs + 10);
    EXPECT_EQ(frm.Privacy().Guard().HeldKeys(), 0u);
    EXPECT_TRUE(AllIdle()) << "judged in the password field";
    Up(kB);
    // A click that moves no focus only delays the key.
    click();
    // The focus stays in the password field, so the wait only delays the key, and it is still
    // hidden afterwards.
    Down(kA);
    EXPECT_TRUE(AllIdle());
    ui::headless::Advance(guard::InputGuard::kSettleMs + 10);
    EXPECT_TRUE(AllIdle()) << "still the password field";
    Up(kA);
    ui::headless::SetFocusedWindow(kNormalEdit);
    click();
    Down(kB);
    EXPECT_TRUE(Lit(KeyRect(kB))) << "judged at once: the focus had moved already";
    Up(kB);
    Down(kA);  // the next key after that needs no wait either
    EXPECT_TRUE(Lit(KeyRect(kA)));
    Up(kA);
    // With the focus staying in the ordinary field, the key after a click shows after the wait.
    click();
    // The focus stays in the ordinary field, so B is held at first and lights once the wait has
    // passed.
    Down(kB);
    EXPECT_TRUE(AllIdle());
    ui::headless::Advance(guard::InputGuard::kSettleMs + 10);
    EXPECT_TRUE(Lit(KeyRect(kB)));
}

}  // namespace

namespace {

// Each click sets the focus only after the mouse-up, and there are no focus events. Keys are typed
// 30 ms apart.
TEST_F(GuardClickTest, ClickingFromFieldToFieldWithoutFocusEvents) {
    app::TFrmMain& frm = StartIn(3);
    auto click = [&](std::uintptr_t window) {
        frm.RawMouseDown(nullptr, mbLeft, 0, 0, 0);
        frm.RawMouseUp(nullptr, mbLeft, 0, 0, 0);
        ui::headless::SetFocusedWindow(window);
    };
    auto type = [&](std::initializer_list<std::uint16_t> keys) {
        for (std::uint16_t k : keys) {
            Press(k);
            ui::headless::Advance(30);
        }
    };
    click(kNormalEdit);
    type({kA, kB});
    EXPECT_EQ(frm.lblShowKeys.Caption(), L" A B");
    click(kPasswordEdit);
    type({'Q', 'Z'});
    click(kProtectedControl);
    type({'J', 'X'});
    ui::headless::Advance(1000);
    // None of Q, Z, J or X was ever added to the strip, and after the wait the strip is empty.
    EXPECT_EQ(frm.lblShowKeys.Caption(), L"");
    click(kNormalEdit);
    ui::headless::Advance(500);
    type({'C'});
    // Typed 500 ms after the click back into the ordinary edit, C appears at once and alone.
    EXPECT_EQ(frm.lblShowKeys.Caption(), L" C");
}

}  // namespace
