// The settings-file object on our own INI reader and writer: the shared table
// of cases (also run against the system functions under Wine), then what
// only this backend promises or lets a test arrange.
#include <gtest/gtest.h>

#include <string>

#include "settings/IniFile.h"
#include "tests/common/IniCases.h"
#include "ui/Application.h"
#include "ui/System.h"
#include "ui/headless/Headless.h"

namespace {

using inicases::Bytes;
using inicases::ReadFileBytes;
using inicases::TempDir;
using inicases::Utf16Bytes;
using inicases::Visible;
using inicases::WriteFileBytes;

class IniCaseTest : public testing::TestWithParam<inicases::Case> {};

// Each case gets a fresh temporary directory and its own config.ini path, so no case sees a file
// left behind by another; what a case checks is decided by the shared table through
// inicases::RunCase.
TEST_P(IniCaseTest, BehavesAsTheSystemFunctions) {
    TempDir dir;
    inicases::RunCase(GetParam(), dir.Path() / "config.ini");
}

// The name generator turns each case's name into the test name, so names in the shared table must
// be unique and valid as gtest test names.
INSTANTIATE_TEST_SUITE_P(Table, IniCaseTest, testing::ValuesIn(inicases::Cases()),
                         [](const testing::TestParamInfo<inicases::Case>& p) { return p.param.name; });

TEST(IniFile, RefusedWriteThrowsTheErrorNamingTheFile) {
    TempDir dir;
    inicases::CheckRefusedWrite(dir.Path());
}

TEST(IniFile, CreateUtf16FileMakesOnlyTheMark) {
    TempDir dir;
    inicases::CheckCreateUtf16File(dir.Path());
}

// A nullopt row means the text is not an integer. Blanks on either side, a lone sign or prefix, or
// an unprefixed value beyond 32 bits all fail. Hexadecimal with $ or 0x wraps into int32, so
// 0xffffffff reads as -1, and leading zeros only fail when the value itself is too big.
TEST(IniFile, IntegerTexts) {
    struct Row {
        const wchar_t* text;
        std::optional<std::int32_t> value;
    };
    const Row rows[] = {
        {L"0", 0},           {L"-0", 0},
        {L"$7fffffff", 2147483647},  {L"$000000000001", 1},  // leading zeros do not overflow
        {L"0x1", 1},         {L"0xffffffff", -1},
        {L"", std::nullopt}, {L" 5", std::nullopt},
        {L"5 ", std::nullopt}, {L"+", std::nullopt},
        {L"x10", std::nullopt}, {L"0x", std::nullopt},
        {L"$", std::nullopt}, {L"99999999999", std::nullopt},
    };
    for (const Row& r : rows) {
        // Tags any failure with the row's text, since all rows share one test.
        SCOPED_TRACE(inicases::Ascii(r.text));
        EXPECT_EQ(settings::ParseIniInteger(r.text), r.value);
    }
}

// Windows edits the file where the key is; the lines around it keep their
// exact bytes, blank lines, blanks and line ends included.
TEST(HeadlessProfile, UntouchedLinesKeepTheirExactBytes) {
    TempDir dir;
    const auto path = dir.Path() / "config.ini";
    // The file mixes LF and CRLF ends, padded key and section lines, and runs of blank lines. Per
    // the expected bytes, only the Layout line is rewritten: its tab goes and its LF stays. The
    // new MainFormLeft key goes directly after it with a CRLF end, ahead of the blank lines, and
    // every other byte is kept.
    const std::string before =
        "; hand-made\n\n[config]\n  MainFormTop = 5 \r\n\tLayout=1\n\n\n[other]  \r\nx = 1\n";
    WriteFileBytes(path, before);
    {
        settings::TIniFile ini(path.wstring());
        ini.WriteInteger(L"config", L"Layout", 3);
        ini.WriteInteger(L"config", L"MainFormLeft", 0);
    }
    EXPECT_EQ(Visible(ReadFileBytes(path)),
              Visible("; hand-made\n\n[config]\n  MainFormTop = 5 \r\nLayout=3\nMainFormLeft=0\r\n\n\n[other]  \r\nx = 1\n"));
}

TEST(HeadlessProfile, RefusedWritesChangeNothing) {
    TempDir dir;
    const auto path = dir.Path() / "config.ini";
    WriteFileBytes(path, "[config]\r\nk=1\r\n");
    // While writes are refused, each write throws ui::Error, reads still see the file, and
    // CreateUtf16File returns false. The file bytes and the absence of new.ini are checked after
    // refusal is switched off again.
    ui::headless::SetProfileWritesRefused(true);
    {
        settings::TIniFile ini(path.wstring());
        EXPECT_THROW(ini.WriteInteger(L"config", L"k", 2), ui::Error);
        EXPECT_THROW(ini.WriteBool(L"config", L"b", true), ui::Error);
        EXPECT_EQ(ini.ReadInteger(L"config", L"k", 0), 1);  // reading still works
    }
    EXPECT_FALSE(ui::CreateUtf16File((dir.Path() / "new.ini").wstring()));
    ui::headless::SetProfileWritesRefused(false);
    EXPECT_EQ(ReadFileBytes(path), "[config]\r\nk=1\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "new.ini"));

    // A fresh object after refusal ends writes and reads back normally.
    settings::TIniFile ini(path.wstring());
    ini.WriteInteger(L"config", L"k", 2);
    EXPECT_EQ(ini.ReadInteger(L"config", L"k", 0), 2);
}

TEST(HeadlessProfile, FolderInPlaceOfTheFileIsRefused) {
    TempDir dir;
    // A directory where the file should be: reading falls back to the default, and writing throws.
    std::filesystem::create_directory(dir.Path() / "config.ini");
    settings::TIniFile ini((dir.Path() / "config.ini").wstring());
    EXPECT_EQ(ini.ReadInteger(L"config", L"k", 4), 4);
    EXPECT_THROW(ini.WriteInteger(L"config", L"k", 2), ui::Error);
}

TEST(HeadlessProfile, ReadingCreatesNothing) {
    TempDir dir;
    // For a missing file, each read returns its default, and no read creates the file.
    settings::TIniFile ini((dir.Path() / "absent.ini").wstring());
    EXPECT_EQ(ini.ReadString(L"config", L"k", L"Tahoma"), L"Tahoma");
    EXPECT_EQ(ini.ReadInteger(L"config", L"k", 3), 3);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "absent.ini"));
}

TEST(HeadlessProfile, ValueEndsAtAZeroByte) {
    TempDir dir;
    const auto path = dir.Path() / "config.ini";
    // The value of k ends at the embedded zero byte, and the line after it still parses.
    WriteFileBytes(path, Bytes("[config]\r\nk=1\x00zz\r\nm=2\r\n"));
    settings::TIniFile ini(path.wstring());
    EXPECT_EQ(ini.ReadString(L"config", L"k", L""), L"1");
    EXPECT_EQ(ini.ReadInteger(L"config", L"m", 0), 2);
}

TEST(HeadlessProfile, OddLengthUtf16FileKeepsItsLastByte) {
    TempDir dir;
    const auto path = dir.Path() / "config.ini";
    // A UTF-16 file with one stray trailing byte: the read works, and the write adds m=2 before
    // that byte, which is kept.
    WriteFileBytes(path, Utf16Bytes(u"[config]\r\nk=1\r\n") + "A");
    {
        settings::TIniFile ini(path.wstring());
        EXPECT_EQ(ini.ReadInteger(L"config", L"k", 0), 1);
        ini.WriteInteger(L"config", L"m", 2);
    }
    EXPECT_EQ(Visible(ReadFileBytes(path)), Visible(Utf16Bytes(u"[config]\r\nk=1\r\nm=2\r\n") + "A"));
}

TEST(HeadlessProfile, CharactersOutsideTheBasicPlane) {
    TempDir dir;
    const auto path = dir.Path() / "config.ini";
    // An empty UTF-16 file. A character outside the basic plane round-trips, and the section is
    // created with CRLF line ends in UTF-16.
    WriteFileBytes(path, Utf16Bytes(u""));
    settings::TIniFile ini(path.wstring());
    ini.WriteString(L"config", L"face", L"\U0001F600x");
    EXPECT_EQ(ini.ReadString(L"config", L"face", L""), L"\U0001F600x");
    EXPECT_EQ(Visible(ReadFileBytes(path)), Visible(Utf16Bytes(u"[config]\r\nface=\U0001F600x\r\n")));
}

// A file of several megabytes, the settings at its very end, is read and
// written correctly (its speed is measured in the benchmarks).
TEST(HeadlessProfile, SeveralMegabyteFile) {
    TempDir dir;
    const auto path = dir.Path() / "config.ini";
    std::string big;
    // 2000 sections of 100 keys each; key k of section s holds "value " plus s*k, so
    // section1999/key99 is 1999*99 = 197901.
    for (int s = 0; s < 2000; ++s) {
        big += "[section" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 100; ++k) big += "key" + std::to_string(k) + "=value " + std::to_string(s * k) + "\r\n";
    }
    big += "[config]\r\nMainFormTop=12\r\n";
    // 3u << 20 is 3 MiB; the file must be at least that big.
    ASSERT_GT(big.size(), 3u << 20);
    WriteFileBytes(path, big);
    {
        settings::TIniFile ini(path.wstring());
        EXPECT_EQ(ini.ReadInteger(L"config", L"MainFormTop", 0), 12);
        EXPECT_EQ(ini.ReadString(L"section1999", L"key99", L""), L"value 197901");
        ini.WriteInteger(L"config", L"Layout", 3);
    }
    // Layout is appended after MainFormTop at the very end, and every earlier byte is unchanged.
    EXPECT_EQ(ReadFileBytes(path), big + "Layout=3\r\n");
}

TEST(HeadlessProfile, OneHugeLineWithoutBreaks) {
    TempDir dir;
    const auto path = dir.Path() / "config.ini";
    // A section header that is never closed, then 3 MiB of one byte and no line break. No key is
    // found there, so 0 is returned; the write still succeeds and reads back as 1.
    WriteFileBytes(path, "[config" + std::string(3u << 20, '\x8F'));
    settings::TIniFile ini(path.wstring());
    EXPECT_EQ(ini.ReadInteger(L"config", L"Layout", 0), 0);
    ini.WriteInteger(L"config", L"Layout", 1);
    EXPECT_EQ(ini.ReadInteger(L"config", L"Layout", 0), 1);
}

}  // namespace
