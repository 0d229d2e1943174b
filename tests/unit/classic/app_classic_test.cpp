// The classic build: file version in the title, Chinese-only texts, and the
// start-up refusal on a system whose language is not Chinese.
#include <gtest/gtest.h>

#include "common/OverlayFixture.h"

namespace {

using testing_support::OverlayTest;

class ClassicTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        ui::headless::SetExeFileVersion(std::array<std::uint16_t, 4>{1, 1, 0, 0});
    }
};

TEST_F(ClassicTest, TheTitleCarriesTheFileVersionAndTheMenuKeepsItsChineseCaptions) {
    ui::headless::SetSystemLanguageName(L"中文(简体，中国)");
    app::TFrmMain& frm = Start();
    EXPECT_FALSE(ui::Application::Instance().Terminated());
    EXPECT_EQ(ui::Application::Instance().Title(), L"键影秀(Taplumo)1.1.0.0");
    EXPECT_EQ(frm.S1.Caption(), L"设置(&S)");
    EXPECT_EQ(frm.N1.Caption(), L"关于(&A)...");
    EXPECT_EQ(frm.X1.Caption(), L"退出(&X)");
    EXPECT_EQ(frm.TrayIcon1.Hint(), L"键影秀(Taplumo)");
}

TEST_F(ClassicTest, WithoutVersionInformationTheTitleEndsInZeros) {
    // This overrides the fixture's version with none at all, so the title ends in four zeros. The
    // Traditional Chinese language name shows that the start-up check does not require the
    // simplified variant.
    ui::headless::SetExeFileVersion(std::nullopt);
    ui::headless::SetSystemLanguageName(L"中文(繁體，台灣)");  // "中文" is enough here
    Start();
    EXPECT_EQ(ui::Application::Instance().Title(), L"键影秀(Taplumo)0.0.0.0");
    EXPECT_FALSE(ui::Application::Instance().Terminated());
}

TEST_F(ClassicTest, AnEnglishSystemIsRefusedAfterOfferingTheEnglishVersion) {
    // Each pass calls SetUp and TearDown itself, so the Yes pass and the No pass each start from a
    // fresh fixture and see only their own message boxes and opened addresses.
    for (int answer : {ui::answer::Yes, ui::answer::No}) {
        SetUp();
        ui::headless::SetSystemLanguageName(L"English (United States)");
        ui::headless::QueueMessageBoxAnswer(answer);
        Start();
        // Either answer ends the application. Only Yes leads on to a second box and to exactly one
        // opened address.
        EXPECT_TRUE(ui::Application::Instance().Terminated());
        const auto& boxes = ui::headless::MessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].text, L"The OS language is not Simplified Chinese, find the English version?");
        // Masking with 0x0F keeps only the low four bits of the flags. Only those bits are
        // compared with YesNo, whatever other bits the box also carries.
        EXPECT_EQ(boxes[0].flags & 0x0Fu, ui::box::YesNo);
        if (answer == ui::answer::Yes) {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].text, L"Code:wt3p");
            EXPECT_EQ(ui::headless::OpenedAddresses().size(), 1u);
        } else {
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(ui::headless::OpenedAddresses().empty());
        }
        EXPECT_FALSE(frm_->RawKeyBoard);  // the rest of the start-up was skipped
        TearDown();
    }
}

TEST_F(ClassicTest, AboutIsChineseWithTheEnglishLinesInParentheses) {
    ui::headless::SetSystemLanguageName(L"中文(简体，中国)");
    app::TFrmMain& frm = Start();
    // Both answers are queued before the click, in the order the boxes ask. Ok dismisses the first
    // box, and Yes to the second box's question leads to a third box.
    ui::headless::QueueMessageBoxAnswer(ui::answer::Ok);
    ui::headless::QueueMessageBoxAnswer(ui::answer::Yes);
    frm.N1.Click();
    const auto& boxes = ui::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    // After the English text of its first point, the first box's text carries ten spaces before
    // the blank line. The expected string has to build them with std::wstring(10, L' ') to match
    // exactly.
    EXPECT_EQ(boxes[0].text, L"1、本软件仅用于显示鼠标与键盘按键\n(Only show the keyboard and mouse keys on screen)" +
                                 std::wstring(10, L' ') +
                                 L"\n\n2、本软件不会用任何方式保存和发送按键信息\n(Absolutely not save or send the keys to "
                                 L"anywhere)\n\n3、本程序也有相应的“英文+简体中文”双语版，可到百度盘下载\n(If you need "
                                 L"english version, download it from BaiduDisk)");
    EXPECT_EQ(boxes[1].text, L"发布网址中可能有其它功能版本");
    EXPECT_EQ(boxes[1].caption, L"访问软件发布地址？");
    EXPECT_EQ(boxes[2].text, L"提取码：wt3p");
}

}  // namespace
