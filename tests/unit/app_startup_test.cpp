// Start-up of the overlay: placement, opacity and layout from config.ini,
// first run, the interface language, single instance.
#include <gtest/gtest.h>

#include "app/Program.h"
#include "ui/System.h"
#include "common/OverlayFixture.h"
#include "settings/UnitConfig.h"

namespace {

using testing_support::OverlayTest;

// Without a config.ini the overlay starts as a first run with default placement, half opacity,
// click-through, stay-on-top and a white transparent colour, and it shows the full keyboard
// picture as layout 0.
TEST_F(OverlayTest, FirstRunInAnEmptyFolder) {
    app::TFrmMain& frm = Start();
    EXPECT_TRUE(frm.FirstRun);
    EXPECT_EQ(frm.Left(), 0);
    EXPECT_EQ(frm.Top(), 768 - 260);  // placed before the layout shrinks it
    // The width 710 and height 165 are the full keyboard picture's size, which the artwork tests
    // also list for imgFull.bmp.
    EXPECT_EQ(frm.Width(), 710);
    EXPECT_EQ(frm.Height(), 165);
    EXPECT_EQ(frm.AlphaBlendValue(), 127);
    EXPECT_TRUE(frm.AlphaBlend());
    EXPECT_TRUE(frm.ClickThrough());
    EXPECT_TRUE(frm.StayOnTop());
    EXPECT_TRUE(frm.TransparentColor());
    EXPECT_EQ(frm.TransparentColorValue(), ui::clWhite);
    EXPECT_EQ(frm.State.CurrentLayout, 0);
    EXPECT_TRUE(frm.imgLayoutToShow.Canvas() == frm.imgFull);
    // The tray hint keeps the title set in SetUp, without the version suffix that the language
    // tests find in the application title.
    EXPECT_EQ(frm.TrayIcon1.Hint(), L"键影秀(Taplumo)");
    EXPECT_TRUE(frm.TrayIcon1.Visible());

    frm.Show();  // the settings window opens by itself on a first run
    EXPECT_TRUE(ui::headless::TaskbarButtonHidden());
    EXPECT_TRUE(frm.State.ConfigOpen);
    EXPECT_FALSE(frm.Enabled());
    // Opening the settings window does not save by itself; the file appears only once the settings
    // are saved, as the single-instance test sees at program end.
    EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
}

struct PlacementCase {
    const char* ini;
    int top;
    int left;
    int alpha;
};

class PlacementTest : public OverlayTest, public ::testing::WithParamInterface<PlacementCase> {};

// Each case writes one key under [config] with CRLF line ends, and every key it leaves out keeps
// its default: top 508, left 0, opacity 127.
TEST_P(PlacementTest, StoredValuesAreClamped) {
    const PlacementCase& c = GetParam();
    WriteConfig(std::string("[config]\r\n") + c.ini + "\r\n");
    app::TFrmMain& frm = Start();
    EXPECT_FALSE(frm.FirstRun);
    // The table shows out-of-range values falling back to the default rather than to the nearest
    // edge: the top limit is 768 - 260 = 508, so both 509 and -5 give 508; the left limit is 1024
    // - 710 = 314, so 315 gives 0; 0x20 and $20 are both read as 32, and unreadable text gives 0.
    EXPECT_EQ(frm.Top(), c.top) << c.ini;
    EXPECT_EQ(frm.Left(), c.left) << c.ini;
    // The opacity cases agree with keeping only the low byte and raising it to at least 127: 400
    // gives 144, -1 gives 255, and 300 gives 44 and so 127.
    EXPECT_EQ(frm.AlphaBlendValue(), c.alpha) << c.ini;
}

// Screen 1024 x 768, overlay 710 x 260 when the values are read.
INSTANTIATE_TEST_SUITE_P(
    Clamps, PlacementTest,
    ::testing::Values(PlacementCase{"MainFormTop=-5", 508, 0, 127}, PlacementCase{"MainFormTop=508", 508, 0, 127},
                      PlacementCase{"MainFormTop=509", 508, 0, 127}, PlacementCase{"MainFormTop=0", 0, 0, 127},
                      PlacementCase{"MainFormLeft=0x20", 508, 32, 127}, PlacementCase{"MainFormLeft=$20", 508, 32, 127},
                      PlacementCase{"MainFormLeft=abc", 508, 0, 127}, PlacementCase{"MainFormLeft=314", 508, 314, 127},
                      PlacementCase{"MainFormLeft=315", 508, 0, 127}, PlacementCase{"MainFormTrans=300", 508, 0, 127},
                      PlacementCase{"MainFormTrans=-1", 508, 0, 255}, PlacementCase{"MainFormTrans=400", 508, 0, 144},
                      PlacementCase{"MainFormTrans=126", 508, 0, 127}, PlacementCase{"MainFormTrans=255", 508, 0, 255}));

// Layout 7 is not a known layout, so layout 0, the full keyboard, is shown at its 710-pixel width.
TEST_F(OverlayTest, AStoredLayoutOutsideTheKnownOnesStartsTheFullKeyboard) {
    WriteConfig("[config]\nLayout=7\n");
    app::TFrmMain& frm = Start();
    EXPECT_EQ(frm.State.CurrentLayout, 0);
    EXPECT_TRUE(frm.imgLayoutToShow.Visible());
    EXPECT_TRUE(frm.imgLayoutToShow.Canvas() == frm.imgFull);
    EXPECT_EQ(frm.Width(), 710);
}

TEST_F(OverlayTest, AStoredPictureLayoutSizesTheOverlayToItsPicture) {
    WriteConfig("[config]\nLayout=2\n");
    app::TFrmMain& frm = Start();
    // Layout 2 sizes the overlay to 231 x 155, the size the artwork tests list for imgShot.bmp.
    EXPECT_EQ(frm.State.CurrentLayout, 2);
    EXPECT_EQ(frm.Width(), 231);
    EXPECT_EQ(frm.Height(), 155);
    // Because config.ini exists this is not a first run, so showing the overlay does not open the
    // settings window.
    frm.Show();
    EXPECT_FALSE(frm.State.ConfigOpen);  // not a first run
}

struct LanguageCase {
    const wchar_t* name;
    bool chinese;
};

class LanguageTest : public OverlayTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageTest, TheSystemLanguageNameChoosesTheInterface) {
    ui::headless::SetSystemLanguageName(GetParam().name);
    app::TFrmMain& frm = Start();
    // In the cases only the simplified-Chinese names choose Chinese, even with leading spaces and
    // a trailing tab; the traditional name, the bare word and the English names do not.
    EXPECT_EQ(frm.IsCHSValue, GetParam().chinese);
    const std::wstring& title = ui::Application::Instance().Title();
    // The language decides both the application title, with the version appended, and the tray
    // menu captions with their accelerator marks.
    if (GetParam().chinese) {
        EXPECT_EQ(title, L"键影秀(Taplumo)1.1.1");
        EXPECT_EQ(frm.S1.Caption(), L"设置(&S)");
        EXPECT_EQ(frm.N1.Caption(), L"关于...(&A)");
        EXPECT_EQ(frm.X1.Caption(), L"退出(&X)");
    } else {
        EXPECT_EQ(title, L"Taplumo1.1.1");
        EXPECT_EQ(frm.S1.Caption(), L"&Settings");
        EXPECT_EQ(frm.N1.Caption(), L"&About...");
        EXPECT_EQ(frm.X1.Caption(), L"E&xit");
    }
    EXPECT_EQ(frm.TrayIcon1.Hint(), L"键影秀(Taplumo)");  // fixed when the icon was made
}

INSTANTIATE_TEST_SUITE_P(Names, LanguageTest,
                         ::testing::Values(LanguageCase{L"中文(简体，中国)", true}, LanguageCase{L"  中文(简体) \t", true},
                                           LanguageCase{L"中文(繁體，台灣)", false}, LanguageCase{L"简体", false},
                                           LanguageCase{L"Chinese (Simplified)", false},
                                           LanguageCase{L"English (United States)", false}));

// ---------------------------------------------------------- single instance

class ProgramTest : public OverlayTest {};

TEST_F(ProgramTest, ALiveInstanceRefusesASecondStart) {
    // The marker held elsewhere stands for a live process behind the atom; with both present,
    // RunProgram shows one OK box, creates no form and leaves the atom to the running instance.
    ui::headless::SetInstanceMarkerHeldElsewhere(true);
    ui::AddGlobalAtom(app::kInstanceAtom);
    EXPECT_EQ(app::RunProgram(), 0);
    ASSERT_EQ(ui::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(ui::headless::MessageBoxes()[0].text, L"程序已经运行");
    EXPECT_EQ(ui::headless::MessageBoxes()[0].caption, L"提示");
    EXPECT_EQ(ui::headless::MessageBoxes()[0].flags, ui::box::Ok);
    EXPECT_EQ(ui::Application::Instance().FormCount(), 0u);
    EXPECT_TRUE(ui::headless::GlobalAtomExistsForTest(app::kInstanceAtom));  // the running one's atom
}

TEST_F(ProgramTest, AnAtomLeftByAKilledInstanceIsTakenOverAndFreedAtTheEnd) {
    // Without the held marker the atom counts as stale, so the program runs, takes the atom over
    // and deletes it when it ends.
    ui::AddGlobalAtom(app::kInstanceAtom);  // no live process behind it
    EXPECT_EQ(app::RunProgram(), 0);
    EXPECT_TRUE(ui::headless::MessageBoxes().empty());
    EXPECT_FALSE(ui::headless::GlobalAtomExistsForTest(app::kInstanceAtom));
    // It ran: a first run opened the settings window, which saved when the
    // program ended with it still open.
    EXPECT_TRUE(std::filesystem::exists(ConfigFile()));
    EXPECT_EQ(ui::Application::Instance().FormCount(), 0u);
}

}  // namespace
