// The tray menu: the settings action, About and exit.
#include <gtest/gtest.h>

#include "common/OverlayFixture.h"
#include "rawinput/RawInputObject.h"
#include "settings/Language.h"
#include "settings/UnitConfig.h"

namespace {

using testing_support::OverlayTest;

// Every test in this fixture starts from a config whose only setting is Layout=3; the timer checks
// in the settings test depend on that layout.
class TrayTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // This runs after the base set-up, so the config is written before any test calls Start
        // and reads it.
        WriteConfig("[config]\nLayout=3\n");
    }
};

// Clicking S1 disables the main form, its raw keyboard and the TimerDeleteChar timer while
// FrmConfig is shown. The tray icon's double click reaches the same action and must reuse that
// window. btn1 of that window brings all three back.
TEST_F(TrayTest, TheSettingsActionPreparesTheOverlayAndOpensOneWindow) {
    app::TFrmMain& frm = Start();
    frm.Show();
    ASSERT_TRUE(frm.RawKeyBoard);
    EXPECT_TRUE(frm.RawKeyBoard->Active());
    EXPECT_TRUE(frm.TimerDeleteChar.Enabled());
    // The count of live forms shows that the first click created a window and that the double
    // click created none.
    const std::size_t formsBefore = ui::headless::LiveForms().size();

    frm.S1.Click();
    EXPECT_FALSE(frm.Enabled());
    EXPECT_FALSE(frm.RawKeyBoard->Active());
    EXPECT_FALSE(frm.TimerDeleteChar.Enabled());
    EXPECT_TRUE(frm.State.ConfigOpen);
    ASSERT_NE(frm.FrmConfig, nullptr);
    EXPECT_TRUE(frm.FrmConfig->Visible());
    const std::size_t formsOpen = ui::headless::LiveForms().size();
    EXPECT_GT(formsOpen, formsBefore);

    frm.TrayIcon1.NotifyDblClick();  // the same action: no second window
    EXPECT_EQ(ui::headless::LiveForms().size(), formsOpen);

    frm.FrmConfig->btn1.Click();
    // The checks after btn1 follow Flush, because the close is expected to finish only once
    // pending messages are handled.
    ui::headless::Flush();
    EXPECT_FALSE(frm.State.ConfigOpen);
    EXPECT_TRUE(frm.Enabled());
    EXPECT_TRUE(frm.RawKeyBoard->Active());
    EXPECT_TRUE(frm.TimerDeleteChar.Enabled());  // layout 3 applied again
}

// Clicking X1 is expected to end the application loop, which shows as the Terminated flag.
TEST_F(TrayTest, ExitEndsTheLoop) {
    app::TFrmMain& frm = Start();
    frm.X1.Click();
    EXPECT_TRUE(ui::Application::Instance().Terminated());
}

// The system language name is set before Start. The answer is the one given to the second message
// box.
struct AboutCase {
    const wchar_t* language;
    int answer;
};

class AboutTest : public TrayTest, public ::testing::WithParamInterface<AboutCase> {};

// Two answers are queued: Ok for the first box and the case's answer for the second. Yes must lead
// to a third box with the extraction code and exactly one opened address. Any other answer must
// stop at two boxes and open nothing.
TEST_P(AboutTest, AboutShowsTheTextsOfTheInterfaceLanguageAndOffersTheReleasePage) {
    ui::headless::SetSystemLanguageName(GetParam().language);
    app::TFrmMain& frm = Start();
    // The expected texts follow the language the form actually chose, not the parameter, so a
    // misread language name fails on the texts rather than on this line.
    const bool chs = frm.IsCHSValue;
    ui::headless::QueueMessageBoxAnswer(ui::answer::Ok);
    ui::headless::QueueMessageBoxAnswer(GetParam().answer);
    frm.N1.Click();

    const auto& boxes = ui::headless::MessageBoxes();
    const std::wstring title = chs ? L"键影秀(Taplumo)1.1.1" : L"Taplumo1.1.1";
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, title);
    EXPECT_EQ(boxes[0].flags, ui::box::Ok);
    if (chs) {
        EXPECT_EQ(boxes[0].text,
                  L"1、本软件仅用于显示鼠标与键盘按键\n\n2、本软件不会用任何方式保存和发送按键信息\n\n"
                  L"3、本程序也有相应的“英文+简体中文”双语版，可自行到百度盘下载");
        EXPECT_EQ(boxes[1].text, L"发布网址中可能有其它功能版本");
        EXPECT_EQ(boxes[1].caption, L"访问软件发布地址？");
    } else {
        // The English first line is followed by exactly 13 spaces before the blank line.
        EXPECT_EQ(boxes[0].text, L"1.Only show the keyboard and mouse keys on screen" + std::wstring(13, L' ') +
                                     L"\n\n2.Absolutely not save or send the keys to anywhere\n\n"
                                     L"3.If you need multilanguages version, download it from BaiduDisk)");
        EXPECT_EQ(boxes[1].text, L"There are another version software");
        EXPECT_EQ(boxes[1].caption, L"Goto website");
    }
    // The second box's flags are compared as a raw value rather than through ui::box.
    EXPECT_EQ(boxes[1].flags, 0x24u);
    if (GetParam().answer == ui::answer::Yes) {
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[2].text, chs ? L"提取码：wt3p" : L"Extract Code: wt3p");
        EXPECT_EQ(boxes[2].caption, title);
        ASSERT_EQ(ui::headless::OpenedAddresses().size(), 1u);
        EXPECT_EQ(ui::headless::OpenedAddresses()[0], settings::ReleasePageAddress);
    } else {
        EXPECT_EQ(boxes.size(), 2u);
        EXPECT_TRUE(ui::headless::OpenedAddresses().empty());
    }
}

// The cases are both interface languages crossed with both answers to the second box.
INSTANTIATE_TEST_SUITE_P(Answers, AboutTest,
                         ::testing::Values(AboutCase{L"中文(简体，中国)", ui::answer::Yes}, AboutCase{L"中文(简体，中国)", ui::answer::No},
                                           AboutCase{L"English (United States)", ui::answer::Yes},
                                           AboutCase{L"English (United States)", ui::answer::No}));

// COM refused at start: the shell is not asked; the release page's address
// is shown in a box in the interface language, after the extraction code.
TEST_F(TrayTest, WithoutTheShellTheReleaseAddressIsShownToTheUser) {
    struct Case {
        const wchar_t* language;
        std::wstring text;
    };
    const std::wstring address(settings::ReleasePageAddress);
    const Case cases[] = {
        {L"中文(简体，中国)", L"无法打开浏览器，请在浏览器中访问：\n\n" + address},
        {L"English (United States)", L"The browser could not be opened. Please visit:\n\n" + address},
    };
    // The same checks run once per language, and each case restarts the overlay from a fresh
    // headless backend.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.language[0] == L'E' ? "English" : "Chinese"));
        // The reset discards the boxes of the previous case, so the count of four belongs to this
        // case alone. The exe path in dir_ is given again after it.
        ui::headless::Reset();
        ui::headless::SetExePath((dir_ / "taplumo.exe").wstring());
        ui::headless::SetSystemLanguageName(c.language);
        ui::headless::SetShellRefused(true);
        // The refused shell makes InitializeShell fail before Start, so the form starts without
        // the shell.
        EXPECT_FALSE(ui::InitializeShell());
        app::TFrmMain& frm = Start();
        // The answers go in order: Ok for the first box, Yes for the second, Ok for the code box,
        // and Ok for the fourth box that shows the address.
        for (int answer : {ui::answer::Ok, ui::answer::Yes, ui::answer::Ok, ui::answer::Ok}) ui::headless::QueueMessageBoxAnswer(answer);
        frm.N1.Click();
        const auto& boxes = ui::headless::MessageBoxes();
        ASSERT_EQ(boxes.size(), 4u);
        EXPECT_EQ(boxes[3].text, c.text);
        EXPECT_EQ(boxes[3].caption, ui::Application::Instance().Title());
        EXPECT_EQ(boxes[3].flags, ui::box::Ok);
        EXPECT_TRUE(ui::headless::OpenedAddresses().empty());
    }
}

// SelectLanguage splits at the first bar and gives the part before it for Chinese and the rest for
// English. "a|b|c" gives "a" and "b|c". Text without a bar is returned whole for both. "|" and ""
// give empty text for both.
TEST(LanguageTest, SelectLanguagePicksOneHalf) {
    struct Case {
        const wchar_t* text;
        const wchar_t* chinese;
        const wchar_t* english;
    };
    for (const Case& c : {Case{L"中|en", L"中", L"en"}, Case{L"a|b|c", L"a", L"b|c"}, Case{L"plain", L"plain", L"plain"},
                          Case{L"|", L"", L""}, Case{L"", L"", L""}}) {
        EXPECT_EQ(settings::SelectLanguage(c.text, true), c.chinese) << c.text;
        EXPECT_EQ(settings::SelectLanguage(c.text, false), c.english) << c.text;
    }
}

}  // namespace
