// config.ini: its place, the start-up read with its bounds, the text-layout
// read, and the save when the settings window closes.
#include <gtest/gtest.h>

#include <string>

#include "settings/ConfigFile.h"
#include "settings/IniFile.h"
#include "settings/SaveConfig.h"
#include "tests/common/IniCases.h"
#include "ui/headless/Headless.h"

namespace {

using inicases::Bytes;
using inicases::ReadFileBytes;
using inicases::TempDir;
using inicases::Utf16Bytes;
using inicases::Visible;
using inicases::WriteFileBytes;
using settings::ReadStartupPlacement;
using settings::ReadTextLayoutSettings;
using settings::SaveConfig;
using settings::SaveConfigValues;
using settings::StartupPlacement;
using settings::TextLayoutSettings;
using settings::TIniFile;

// --- Place of the file -------------------------------------------------------

TEST(ConfigPath, BesideTheExecutable) {
    ui::headless::SetExePath(L"/opt/taplumo/bin/taplumo.exe");
    // The config path is the executable's directory with config.ini appended. DirectoryOf keeps
    // the trailing separator and returns empty when the path has no separator at all.
    EXPECT_EQ(settings::ConfigPath(), L"/opt/taplumo/bin/config.ini");
    ui::headless::SetExePath(L"/tmp/taplumo-test/taplumo.exe");
    EXPECT_EQ(settings::ConfigPath(), L"/tmp/taplumo-test/config.ini");
    EXPECT_EQ(settings::DirectoryOf(L"C:\\Program Files\\Taplumo\\taplumo.exe"), L"C:\\Program Files\\Taplumo\\");
    EXPECT_EQ(settings::DirectoryOf(L"taplumo.exe"), L"");
}

// --- Start-up ----------------------------------------------------------------

constexpr int kScreenW = 1024;
// Every start-up read uses these screen sizes. Together with the overlay start size of 710 by 260
// they fix the bounds: top at most 900 - 260 = 640 and left at most 1024 - 710 = 314.
constexpr int kScreenH = 900;

// The bytes are written to a fresh temporary folder and read back through TIniFile. The placement
// comes back by value, so nothing depends on the folder, which is gone once the function returns.
StartupPlacement StartupFrom(const std::string& fileBytes) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "config.ini", fileBytes);
    TIniFile ini(dir.File("config.ini"));
    return ReadStartupPlacement(ini, kScreenW, kScreenH, settings::kOverlayStartWidth, settings::kOverlayStartHeight);
}

struct StartupRow {
    // Each row's keys are appended after a "[config]" header line, and the other four fields are
    // the expected results.
    const char* lines;  // keys of section "config"
    int top;
    int left;
    int alpha;
    int layout;
};

// Top is kept only from 0 to 640; 641, -5 and junk fall back to 640. Left is kept only from 0 to
// 314, and both 0x20 and $20 read as 32. Alpha takes the low 8 bits of the stored value, then
// raises anything under 127 to 127: 300 gives 44 and then 127, 400 gives 144, and -1 gives 255.
// Layout is taken as stored, even 7 or -1.
TEST(StartupRead, BoundsAndDefaults) {
    // Screen 1024 x 900, overlay 710 x 260: bottom edge at top 640, right edge at left 314.
    const StartupRow rows[] = {
        {"", 640, 0, 127, 0},
        {"MainFormTop=-5\r\n", 640, 0, 127, 0},
        {"MainFormTop=640\r\n", 640, 0, 127, 0},
        {"MainFormTop=641\r\n", 640, 0, 127, 0},
        {"MainFormTop=0\r\n", 0, 0, 127, 0},
        {"MainFormTop=junk\r\n", 640, 0, 127, 0},
        {"MainFormLeft=0x20\r\n", 640, 32, 127, 0},
        {"MainFormLeft=$20\r\n", 640, 32, 127, 0},
        {"MainFormLeft=junk\r\n", 640, 0, 127, 0},
        {"MainFormLeft=314\r\n", 640, 314, 127, 0},
        {"MainFormLeft=315\r\n", 640, 0, 127, 0},
        {"MainFormLeft=-1\r\n", 640, 0, 127, 0},
        {"MainFormTrans=300\r\n", 640, 0, 127, 0},  // low 8 bits 44
        {"MainFormTrans=-1\r\n", 640, 0, 255, 0},
        {"MainFormTrans=400\r\n", 640, 0, 144, 0},
        {"MainFormTrans=126\r\n", 640, 0, 127, 0},
        {"MainFormTrans=127\r\n", 640, 0, 127, 0},
        {"MainFormTrans=255\r\n", 640, 0, 255, 0},
        {"MainFormTrans=100\r\n", 640, 0, 127, 0},
        {"MainFormTrans=5\r\n", 640, 0, 127, 0},
        {"Layout=7\r\n", 640, 0, 127, 7},
        {"Layout=-1\r\n", 640, 0, 127, -1},
        {"MainFormTop=100\r\nMainFormLeft=200\r\nMainFormTrans=200\r\nLayout=4\r\n", 100, 200, 200, 4},
    };
    for (const StartupRow& r : rows) {
        // SCOPED_TRACE labels any failure with the row's key lines, so the failing row can be told
        // apart inside the loop.
        SCOPED_TRACE(r.lines);
        const StartupPlacement s = StartupFrom(std::string("[config]\r\n") + r.lines);
        EXPECT_EQ(s.Top, r.top);
        EXPECT_EQ(s.Left, r.left);
        EXPECT_EQ(s.Alpha, r.alpha);
        EXPECT_EQ(s.Layout, r.layout);
    }
}

TEST(StartupRead, NoFileMeansBottomLeftOpacity127Layout0) {
    // Without a file the overlay sits at the bottom left. Its top is 900 - 260 = 640.
    const StartupPlacement s = settings::DefaultStartupPlacement(kScreenH, settings::kOverlayStartHeight);
    EXPECT_EQ(s.Top, 640);
    EXPECT_EQ(s.Left, 0);
    EXPECT_EQ(s.Alpha, 127);
    EXPECT_EQ(s.Layout, 0);
}

// Unreadable bytes, keys without "=", a header that is never closed, an empty section and an empty
// file all give the same values as having no file.
TEST(StartupRead, BrokenFilesGiveDefaults) {
    const std::string rows[] = {
        Bytes("\x00\x01\xff\xfe[con\x80\x81\r\nMainFormTop=\x9d\r\n\x1a\x1a"),  // junk bytes
        "[config]\r\nMainFormTop\r\nMainFormLeft\r\nMainFormTrans\r\nLayout\r\n",  // no "="
        "[config\r\nMainFormTop=3\r\nLayout=2\r\n",                                 // header never closed
        "[config]\r\n",                                                             // the section alone
        "",
    };
    for (const std::string& bytes : rows) {
        SCOPED_TRACE(Visible(bytes));
        const StartupPlacement s = StartupFrom(bytes);
        EXPECT_EQ(s.Top, 640);
        EXPECT_EQ(s.Left, 0);
        EXPECT_EQ(s.Alpha, 127);
        EXPECT_EQ(s.Layout, 0);
    }
}

TEST(StartupRead, FirstOfARepeatedKeyCounts) {
    // Only the first Layout line of the first config section is used. The later LAYOUT=4 line and
    // the [Config] section do not change the result.
    const StartupPlacement s = StartupFrom("[config]\r\nLayout=2\r\nLAYOUT=4\r\n[Config]\r\nLayout=1\r\n");
    EXPECT_EQ(s.Layout, 2);
}

TEST(StartupRead, SettingsAtTheEndOfASeveralMegabyteFile) {
    std::string big;
    // 120000 filler comment lines push the file past 4 MiB (4u << 20), and the config section
    // comes after all of them. The read still finds the values there.
    for (int i = 0; i < 120000; ++i) big += "; filler line " + std::to_string(i) + " of a file grown by hand\r\n";
    ASSERT_GT(big.size(), 4u << 20);
    const StartupPlacement s = StartupFrom(big + "[config]\r\nMainFormTop=10\r\nMainFormLeft=20\r\nLayout=1\r\n");
    EXPECT_EQ(s.Top, 10);
    EXPECT_EQ(s.Left, 20);
    EXPECT_EQ(s.Layout, 1);
}

// --- Text layouts ------------------------------------------------------------

TextLayoutSettings TextFrom(const std::string& fileBytes, int layout) {
    // This does the same as StartupFrom, but for the text-layout read of the given layout number.
    TempDir dir;
    WriteFileBytes(dir.Path() / "config.ini", fileBytes);
    TIniFile ini(dir.File("config.ini"));
    return ReadTextLayoutSettings(ini, layout);
}

TEST(TextLayoutRead, DefaultsWhenTheKeysAreMissing) {
    // Layouts 3 and 4 share these defaults, where font colour 16777215 is 0xFFFFFF.
    // DirectionIsDown has a value only for layout 4, and that value defaults to false.
    for (int layout : {3, 4}) {
        SCOPED_TRACE(layout);
        const TextLayoutSettings s = TextFrom("[config]\r\n", layout);
        EXPECT_EQ(s.FontName, L"Tahoma");
        EXPECT_EQ(s.FontSize, 14);
        EXPECT_EQ(s.FontColor, 16777215u);
        EXPECT_EQ(s.FontStyle, 0);
        EXPECT_EQ(s.BGColor, 0u);
        EXPECT_EQ(s.BGWidth, 110);
        EXPECT_EQ(s.BGHeight, 25);
        if (layout == 3) {
            EXPECT_FALSE(s.DirectionIsDown.has_value());
        } else {
            EXPECT_EQ(s.DirectionIsDown, std::optional<bool>(false));
        }
    }
}

// Layout 3 reads the keys without a suffix, and layout 4 reads the keys ending in 2 plus
// DirectionIsDown. Each ignores the other's keys in the same file.
TEST(TextLayoutRead, EachLayoutReadsItsOwnKeys) {
    // UTF-16, so the Chinese face name is stored as such.
    const std::string file = Utf16Bytes(
        u"[config]\r\nTextFontName=Arial\r\nTextFontSize=20\r\nTextFontColor=255\r\nTextFontStyle=3\r\n"
        u"BGColor=65280\r\nBGWidth=300\r\nBGHeight=40\r\n"
        u"TextFontName2=微软雅黑\r\nTextFontSize2=9\r\nTextFontColor2=$FF0000\r\nTextFontStyle2=12\r\n"
        u"BGColor2=-1\r\nBGWidth2=500\r\nBGHeight2=60\r\nDirectionIsDown=1\r\n");
    const TextLayoutSettings one = TextFrom(file, 3);
    EXPECT_EQ(one.FontName, L"Arial");
    EXPECT_EQ(one.FontSize, 20);
    EXPECT_EQ(one.FontColor, 255u);
    EXPECT_EQ(one.FontStyle, 3);
    EXPECT_EQ(one.BGColor, 65280u);
    EXPECT_EQ(one.BGWidth, 300);
    EXPECT_EQ(one.BGHeight, 40);
    EXPECT_FALSE(one.DirectionIsDown.has_value());

    const TextLayoutSettings two = TextFrom(file, 4);
    EXPECT_EQ(two.FontName, L"微软雅黑");
    EXPECT_EQ(two.FontSize, 9);
    EXPECT_EQ(two.FontColor, 0xFF0000u);
    EXPECT_EQ(two.FontStyle, 12);
    EXPECT_EQ(two.BGColor, 0xFFFFFFFFu);  // colours are taken as stored
    EXPECT_EQ(two.BGWidth, 500);
    EXPECT_EQ(two.BGHeight, 60);
    EXPECT_EQ(two.DirectionIsDown, std::optional<bool>(true));
}

// A style is kept only when it is a whole number from 0 to 15, a combination of the four style
// bits; 5 is bold plus underline. Anything else, including 16, -1, a non-number and the largest
// int, reads as 0. Both layouts follow the same rule.
TEST(TextLayoutRead, FontStyleOutsideZeroToFifteenIsPlain) {
    const struct {
        const char* stored;
        int style;
    } rows[] = {{"16", 0}, {"-1", 0}, {"5", ui::fsBold | ui::fsUnderline},
                {"15", ui::fsBold | ui::fsItalic | ui::fsUnderline | ui::fsStrikeOut}, {"0", 0}, {"x", 0},
                {"2147483647", 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored);
        EXPECT_EQ(TextFrom(std::string("[config]\r\nTextFontStyle=") + r.stored + "\r\n", 3).FontStyle, r.style);
        EXPECT_EQ(TextFrom(std::string("[config]\r\nTextFontStyle2=") + r.stored + "\r\n", 4).FontStyle, r.style);
    }
}

// The value is read as an integer, so any non-zero number, such as 2 or -7, means down. An empty
// value, 0, a non-number or a line with no "=" all mean up.
TEST(TextLayoutRead, DirectionIsDown) {
    const struct {
        const char* stored;
        bool down;
    } rows[] = {{"DirectionIsDown=2\r\n", true}, {"DirectionIsDown=\r\n", false}, {"DirectionIsDown=0\r\n", false},
                {"DirectionIsDown=1\r\n", true}, {"DirectionIsDown=-7\r\n", true}, {"DirectionIsDown=no\r\n", false},
                {"DirectionIsDown\r\n", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored);
        EXPECT_EQ(TextFrom(std::string("[config]\r\n") + r.stored, 4).DirectionIsDown, std::optional<bool>(r.down));
    }
}

// --- Saving ------------------------------------------------------------------

SaveConfigValues Values(const std::wstring& path, int layout) {
    SaveConfigValues v;
    v.Path = path;
    v.Top = 640;
    v.Left = 0;
    v.Alpha = 127;
    v.Layout = layout;
    v.FontName = L"Tahoma";
    v.FontColor = 16777215;
    v.FontSize = 14;
    v.FontStyle = 0;
    v.BGColor = 0;
    v.BGWidth = 110;
    v.BGHeight = 25;
    v.DirectionIsDown = false;
    return v;
}

// Each test gets its own temporary folder. TearDown turns refused writes off again even if an
// assertion stopped the test early. File() makes the raw bytes visible so that a mismatch can be
// read.
class SaveConfigTest : public testing::Test {
protected:
    void TearDown() override { ui::headless::SetProfileWritesRefused(false); }
    std::wstring Path() const { return dir_.File("config.ini"); }
    std::string File() const { return Visible(ReadFileBytes(dir_.Path() / "config.ini")); }
    void Put(const std::string& bytes) const { WriteFileBytes(dir_.Path() / "config.ini", bytes); }
    TempDir dir_;
};

// First run on a screen 900 high: the user picks the single-line layout and
// closes the window. The new file is UTF-16 and holds the keys in the order of
// their first write; MainFormLeft, missing from the file, is written even
// though it is 0, in its place after MainFormTop.
TEST_F(SaveConfigTest, FirstRunWithTheSingleLineLayout) {
    // The key order follows SaveConfig's write order, and Layout comes last.
    ASSERT_TRUE(SaveConfig(Values(Path(), 3)));
    EXPECT_EQ(File(), Visible(Utf16Bytes(u"[config]\r\n"
                                         u"MainFormTop=640\r\n"
                                         u"MainFormLeft=0\r\n"
                                         u"MainFormTrans=127\r\n"
                                         u"TextFontName=Tahoma\r\n"
                                         u"TextFontColor=16777215\r\n"
                                         u"TextFontSize=14\r\n"
                                         u"TextFontStyle=0\r\n"
                                         u"BGColor=0\r\n"
                                         u"BGWidth=110\r\n"
                                         u"BGHeight=25\r\n"
                                         u"Layout=3\r\n")));
}

// Each saved top from 0 to 640 comes back unchanged. The stored alpha of 5 is raised to 127 only
// when start-up reads it, and the raw read shows that 5 itself is what was saved.
TEST_F(SaveConfigTest, SavedValuesComeBackAtTheNextStart) {
    for (const int top : {0, 17, 640}) {
        SCOPED_TRACE(top);
        std::filesystem::remove(dir_.Path() / "config.ini");
        SaveConfigValues v = Values(Path(), 0);
        v.Top = top;
        v.Left = 0;
        v.Alpha = 5;  // lowered below the start-up minimum in the settings window
        ASSERT_TRUE(SaveConfig(v));
        TIniFile ini(Path());
        const StartupPlacement s = ReadStartupPlacement(ini, kScreenW, kScreenH, 710, 260);
        EXPECT_EQ(s.Top, top);
        EXPECT_EQ(s.Left, 0);
        EXPECT_EQ(s.Alpha, 127);
        EXPECT_EQ(s.Layout, 0);
        EXPECT_EQ(ini.ReadInteger(L"config", L"MainFormTrans", 0), 5);
    }
}

// A new file for a picture layout gets only the four place keys. The expected Layout digit is
// built as u'0' + layout, which gives 0, 1 or 2.
TEST_F(SaveConfigTest, PictureLayoutWritesAtMostTheFourPlaceKeys) {
    for (const int layout : {0, 1, 2}) {
        SCOPED_TRACE(layout);
        std::filesystem::remove(dir_.Path() / "config.ini");
        SaveConfigValues v = Values(Path(), layout);
        v.Top = 100;
        v.Left = 50;
        v.Alpha = 200;
        ASSERT_TRUE(SaveConfig(v));
        EXPECT_EQ(File(), Visible(Utf16Bytes(u"[config]\r\nMainFormTop=100\r\nMainFormLeft=50\r\nMainFormTrans=200\r\n"
                                             u"Layout=" +
                                             std::u16string(1, static_cast<char16_t>(u'0' + layout)) + u"\r\n")));
    }
}

// Values equal to the stored numbers are not written, so the file stays byte for byte the same.
// Since no write happens, even a refused folder reports success. Changing Left and Layout then
// rewrites just those two lines in place.
TEST_F(SaveConfigTest, OnlyChangedPlaceKeysAreWritten) {
    const std::string before =
        "[config]\r\nMainFormTop=100\r\nMainFormLeft=50\r\nMainFormTrans=200\r\nLayout=1\r\n"
        "TextFontName=Arial\r\n";
    Put(before);
    SaveConfigValues v = Values(Path(), 1);
    v.Top = 100;
    v.Left = 50;
    v.Alpha = 200;
    ASSERT_TRUE(SaveConfig(v));
    EXPECT_EQ(File(), Visible(before));  // the file keeps its encoding and every byte

    // Nothing to write: even a folder without write rights is no problem.
    ui::headless::SetProfileWritesRefused(true);
    EXPECT_TRUE(SaveConfig(v));
    ui::headless::SetProfileWritesRefused(false);

    v.Left = 51;
    v.Layout = 2;
    ASSERT_TRUE(SaveConfig(v));
    EXPECT_EQ(File(), Visible("[config]\r\nMainFormTop=100\r\nMainFormLeft=51\r\nMainFormTrans=200\r\nLayout=2\r\n"
                              "TextFontName=Arial\r\n"));
}

TEST_F(SaveConfigTest, KeysThatAreNotNumbersAreRewritten) {
    // Empty or non-numeric stored values count as different, so they are rewritten even with 0.
    // Layout is missing, so it is added at the end.
    Put("[config]\r\nMainFormTop=\r\nMainFormLeft=zero\r\nMainFormTrans=127\r\n");
    SaveConfigValues v = Values(Path(), 0);
    v.Top = 0;
    ASSERT_TRUE(SaveConfig(v));
    EXPECT_EQ(File(), Visible("[config]\r\nMainFormTop=0\r\nMainFormLeft=0\r\nMainFormTrans=127\r\nLayout=0\r\n"));
}

// The seven keys of layout 3 are appended after the existing lines, while TextFontName2 stays as
// it was. BGColor 0x00FF00 is written as 65280.
TEST_F(SaveConfigTest, SingleLineLayoutWritesItsSevenKeysInOrder) {
    Put("[config]\r\nMainFormTop=640\r\nMainFormLeft=0\r\nMainFormTrans=127\r\nLayout=3\r\n"
        "TextFontName2=Old\r\n");
    SaveConfigValues v = Values(Path(), 3);
    v.FontName = L"Consolas";
    v.FontColor = 255;
    v.FontSize = 22;
    v.FontStyle = 5;
    v.BGColor = 0x00FF00;
    v.BGWidth = 400;
    v.BGHeight = 30;
    v.DirectionIsDown = true;  // belongs to the other layout: not written
    ASSERT_TRUE(SaveConfig(v));
    EXPECT_EQ(File(), Visible("[config]\r\nMainFormTop=640\r\nMainFormLeft=0\r\nMainFormTrans=127\r\nLayout=3\r\n"
                              "TextFontName2=Old\r\nTextFontName=Consolas\r\nTextFontColor=255\r\nTextFontSize=22\r\n"
                              "TextFontStyle=5\r\nBGColor=65280\r\nBGWidth=400\r\nBGHeight=30\r\n"));
}

// Layout 4 writes all eight of its keys whether changed or not. In this single-byte file the four
// Chinese characters of the font name become four question marks, and colour 0xFFFFFFFF is written
// as -1.
TEST_F(SaveConfigTest, MultiLineLayoutWritesAllEightKeysEveryTime) {
    Put("[config]\r\nMainFormTop=640\r\nMainFormLeft=0\r\nMainFormTrans=127\r\nLayout=4\r\n");
    SaveConfigValues v = Values(Path(), 4);
    v.FontName = L"微软雅黑";
    v.FontColor = 0xFFFFFFFF;
    v.DirectionIsDown = true;
    ASSERT_TRUE(SaveConfig(v));
    const std::string expected =
        "[config]\r\nMainFormTop=640\r\nMainFormLeft=0\r\nMainFormTrans=127\r\nLayout=4\r\n"
        "TextFontName2=????\r\nTextFontColor2=-1\r\nTextFontSize2=14\r\nTextFontStyle2=0\r\nBGColor2=0\r\n"
        "BGWidth2=110\r\nBGHeight2=25\r\nDirectionIsDown=1\r\n";
    EXPECT_EQ(File(), Visible(expected));  // an existing ANSI file stays ANSI

    // Unchanged values are written again: a refused write shows the attempt.
    ui::headless::SetProfileWritesRefused(true);
    // The attempted write is refused, so SaveConfig returns false and the file keeps its earlier
    // bytes.
    EXPECT_FALSE(SaveConfig(v));
    ui::headless::SetProfileWritesRefused(false);
    EXPECT_EQ(File(), Visible(expected));
}

// A new file is UTF-16, so the Chinese font name reads back intact, unlike the question marks in a
// single-byte file. The layout 4 saved with it comes back too.
TEST_F(SaveConfigTest, ChineseFontNameSurvivesInANewFile) {
    SaveConfigValues v = Values(Path(), 4);
    v.FontName = L"微软雅黑";
    ASSERT_TRUE(SaveConfig(v));
    TIniFile ini(Path());
    EXPECT_EQ(ReadTextLayoutSettings(ini, 4).FontName, L"微软雅黑");
    EXPECT_EQ(ReadStartupPlacement(ini, kScreenW, kScreenH, 710, 260).Layout, 4);
}

TEST_F(SaveConfigTest, RefusedWriteStopsTheSave) {
    // No file yet and a folder that refuses writes: nothing is created.
    ui::headless::SetProfileWritesRefused(true);
    // The write is refused, SaveConfig returns false, and no file is created.
    EXPECT_FALSE(SaveConfig(Values(Path(), 3)));
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "config.ini"));

    // An existing file stays as it was.
    ui::headless::SetProfileWritesRefused(false);
    const std::string before = "[config]\r\nMainFormTop=1\r\n";
    Put(before);
    ui::headless::SetProfileWritesRefused(true);
    EXPECT_FALSE(SaveConfig(Values(Path(), 0)));
    ui::headless::SetProfileWritesRefused(false);
    EXPECT_EQ(File(), Visible(before));
}

// A folder that does not exist counts as a refused write: SaveConfig returns false and does not
// create the folder.
TEST_F(SaveConfigTest, MissingFolderIsARefusedWrite) {
    SaveConfigValues v = Values((dir_.Path() / "gone" / "config.ini").wstring(), 3);
    EXPECT_FALSE(SaveConfig(v));
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "gone"));
}

}  // namespace
