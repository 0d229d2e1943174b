// The settings-file object on the system's private-profile functions
// (GetPrivateProfileStringW / WritePrivateProfileStringW), run under Wine:
// the same table of cases as the headless reader and writer.
#include <gtest/gtest.h>

#include <string>

#include "settings/ConfigFile.h"
#include "settings/IniFile.h"
#include "settings/SaveConfig.h"
#include "tests/common/IniCases.h"

#include <windows.h>

namespace {

using inicases::ReadFileBytes;
using inicases::TempDir;
using inicases::Utf16Bytes;
using inicases::Visible;

class IniCaseTest : public testing::TestWithParam<inicases::Case> {};

TEST_P(IniCaseTest, SystemFunctionsBehaveAsTheTableSays) {
    if (GetParam().needsCp1252 && GetACP() != 1252) GTEST_SKIP() << "ANSI code page is " << GetACP();
    TempDir dir;
    // A fresh name per case: the system may keep a parsed copy of a file it has seen.
    inicases::RunCase(GetParam(), dir.Path() / (GetParam().name + ".ini"));
}

INSTANTIATE_TEST_SUITE_P(Table, IniCaseTest, testing::ValuesIn(inicases::Cases()),
                         [](const testing::TestParamInfo<inicases::Case>& p) { return p.param.name; });

TEST(SystemProfile, RefusedWriteThrowsTheErrorNamingTheFile) {
    TempDir dir;
    inicases::CheckRefusedWrite(dir.Path());
}

TEST(SystemProfile, CreateUtf16FileMakesOnlyTheMark) {
    TempDir dir;
    inicases::CheckCreateUtf16File(dir.Path());
}

// The save makes a new file UTF-16 before its first write, so the system
// functions keep a Chinese face name that the ANSI code page cannot hold.
TEST(SystemProfile, SaveKeepsAChineseFontNameInANewFile) {
    TempDir dir;
    settings::SaveConfigValues v;
    v.Path = dir.File("config.ini");
    v.Top = 640;
    v.Left = 0;
    v.Alpha = 127;
    v.Layout = 3;
    v.FontName = L"微软雅黑";
    v.FontColor = 16777215;
    v.FontSize = 14;
    ASSERT_TRUE(settings::SaveConfig(v));
    EXPECT_EQ(Visible(ReadFileBytes(dir.Path() / "config.ini")),
              Visible(Utf16Bytes(u"[config]\r\nMainFormTop=640\r\nMainFormLeft=0\r\nMainFormTrans=127\r\n"
                                 u"TextFontName=微软雅黑\r\nTextFontColor=16777215\r\nTextFontSize=14\r\n"
                                 u"TextFontStyle=0\r\nBGColor=0\r\nBGWidth=110\r\nBGHeight=25\r\nLayout=3\r\n")));
    settings::TIniFile ini(v.Path);
    EXPECT_EQ(settings::ReadTextLayoutSettings(ini, 3).FontName, L"微软雅黑");
}

TEST(SystemProfile, SaveIntoAMissingFolderIsRefused) {
    TempDir dir;
    settings::SaveConfigValues v;
    v.Path = (dir.Path() / "gone" / "config.ini").wstring();
    v.Layout = 4;
    EXPECT_FALSE(settings::SaveConfig(v));
}

TEST(SystemProfile, SeveralMegabyteFile) {
    TempDir dir;
    std::string big;
    for (int i = 0; i < 100000; ++i) big += "; filler line " + std::to_string(i) + " of a file grown by hand\r\n";
    big += "[config]\r\nMainFormTop=10\r\nLayout=1\r\n";
    inicases::WriteFileBytes(dir.Path() / "big.ini", big);
    settings::TIniFile ini(dir.File("big.ini"));
    const auto s = settings::ReadStartupPlacement(ini, 1024, 768, 710, 260);
    EXPECT_EQ(s.Top, 10);
    EXPECT_EQ(s.Layout, 1);
}

}  // namespace
