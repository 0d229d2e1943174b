// One table of settings-file cases, run through TIniFile against both
// private-profile backends: our own reader and writer (headless unit tests)
// and the system functions (Windows tests under Wine). Each case starts from
// the given file bytes (or no file), performs its reads and writes in order
// and may check the file's bytes afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "settings/IniFile.h"
#include "ui/Application.h"
#include "ui/System.h"

namespace inicases {

// The six TIniFile calls a Step can make; RunCase switches on this to pick the call and the check.
enum class Op { ReadString, ReadInteger, ReadBool, WriteString, WriteInteger, WriteBool };

// One call on the settings file. Which fields count depends on op: text carries the string default
// or value, number the integer or 0/1 bool default or value, and the expect fields are checked
// only for reads.
struct Step {
    Op op;
    std::wstring section;
    std::wstring key;
    std::wstring text;         // ReadString: default; WriteString: value
    std::int32_t number = 0;   // ReadInteger/ReadBool: default; WriteInteger/WriteBool: value
    std::wstring expectText;   // ReadString
    std::int32_t expectNumber = 0;  // ReadInteger/ReadBool
};

// Each helper fills the aggregate in field order. The section defaults to "config", the one most
// cases use; a case passes another name to reach a different section.
inline Step ReadStr(std::wstring key, std::wstring def, std::wstring expected, std::wstring section = L"config") {
    return {Op::ReadString, std::move(section), std::move(key), std::move(def), 0, std::move(expected), 0};
}
inline Step ReadInt(std::wstring key, std::int32_t def, std::int32_t expected, std::wstring section = L"config") {
    return {Op::ReadInteger, std::move(section), std::move(key), L"", def, L"", expected};
}
// Bools travel as 1 or 0 in the integer fields; RunCase turns them back with != 0, so any nonzero
// number means true.
inline Step ReadBool(std::wstring key, bool def, bool expected, std::wstring section = L"config") {
    return {Op::ReadBool, std::move(section), std::move(key), L"", def ? 1 : 0, L"", expected ? 1 : 0};
}
inline Step WriteStr(std::wstring key, std::wstring value, std::wstring section = L"config") {
    return {Op::WriteString, std::move(section), std::move(key), std::move(value), 0, L"", 0};
}
inline Step WriteInt(std::wstring key, std::int32_t value, std::wstring section = L"config") {
    return {Op::WriteInteger, std::move(section), std::move(key), L"", value, L"", 0};
}
inline Step WriteBool(std::wstring key, bool value, std::wstring section = L"config") {
    return {Op::WriteBool, std::move(section), std::move(key), L"", value ? 1 : 0, L"", 0};
}

// A missing `before` means RunCase leaves no file at the path. A missing `after` means only the
// reads are checked, not the bytes left on disk.
struct Case {
    std::string name;
    std::optional<std::string> before;  // file bytes; nullopt: no file
    std::vector<Step> steps;
    std::optional<std::string> after;   // expected file bytes; nullopt: not checked
    // The result depends on the ANSI code page being Windows-1252.
    bool needsCp1252 = false;
};

// Googletest finds this by argument lookup and prints a parameter this way, so a failing case is
// shown by its name rather than its file bytes.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A UTF-16LE file: the byte-order mark, then the text.
inline std::string Utf16Bytes(std::u16string_view text) {
    // The FF FE byte-order mark comes first, then each UTF-16 unit low byte first. For example,
    // u"k=" gives FF FE 6B 00 3D 00.
    std::string out("\xFF\xFE", 2);
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// A string of `n` characters that shows where it was cut: "0123456789012...".
inline std::wstring Digits(std::size_t n) {
    // Character i is '0' + i % 10, so Digits(12) is "012345678901". The last digit of a cut copy
    // shows how many characters survived, modulo ten.
    std::wstring s(n, L'0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<wchar_t>(L'0' + i % 10);
    return s;
}
// Each wide character becomes one char, so the result matches the text only for ASCII. It is used
// for the digit strings and key names here.
inline std::string Ascii(const std::wstring& s) { return std::string(s.begin(), s.end()); }
// A byte string literal, zero bytes included.
template <std::size_t N>
std::string Bytes(const char (&s)[N]) {
    // N counts the literal's closing zero, so N - 1 keeps embedded zero bytes that a plain const
    // char* constructor would stop at. For example, Bytes("\x00\x01") is two bytes long.
    return std::string(s, N - 1);
}

// Builds the case table that both backends run. The expectations are shared, so each backend must
// give the same result for every case.
inline std::vector<Case> Cases() {
    std::vector<Case> cases;
    // 2047 is the most characters a string read returns. The 2048- and 3000-character values show
    // the cut.
    const std::wstring d2047 = Digits(2047), d2048 = Digits(2048), d3000 = Digits(3000);

    // A leading + and leading zeros are accepted, and both ends of the 32-bit range parse exactly.
    cases.push_back({"Decimal",
                     "[config]\r\na=123\r\nb=-45\r\nc=2147483647\r\nd=-2147483648\r\ne=+7\r\nf=0\r\ng=007\r\n",
                     {ReadInt(L"a", 9, 123), ReadInt(L"b", 9, -45), ReadInt(L"c", 9, 2147483647),
                      ReadInt(L"d", 9, INT32_MIN), ReadInt(L"e", 9, 7), ReadInt(L"f", 9, 0), ReadInt(L"g", 9, 7)},
                     std::nullopt});
    // Both $ and 0x/0X start a hex number. Eight hex digits are taken as the 32-bit pattern, so
    // $FFFFFFFF reads as -1 and $80000000 as INT32_MIN.
    cases.push_back({"Hexadecimal",
                     "[config]\r\na=$1F\r\nb=$ff\r\nc=$FFFFFFFF\r\nd=$80000000\r\ne=0x20\r\nf=0X20\r\n"
                     "g=0x7fffffff\r\nh=$0\r\n",
                     {ReadInt(L"a", 9, 31), ReadInt(L"b", 9, 255), ReadInt(L"c", 9, -1),
                      ReadInt(L"d", 9, INT32_MIN), ReadInt(L"e", 9, 32), ReadInt(L"f", 9, 32),
                      ReadInt(L"g", 9, 2147483647), ReadInt(L"h", 9, 0)},
                     std::nullopt});
    // A hex prefix with no digits after it does not parse, so each read gives its default of 9.
    cases.push_back({"HexPrefixAlone",
                     "[config]\r\na=0x\r\nb=$\r\nc=0X\r\n",
                     {ReadInt(L"a", 9, 9), ReadInt(L"b", 9, 9), ReadInt(L"c", 9, 9)},
                     std::nullopt});
    // Anything out of range, with trailing text, with a sign after a hex prefix, empty or with a
    // decimal point gives the default. A missing key gives its default too, here -3.
    cases.push_back({"UnparsableIntegers",
                     "[config]\r\na=2147483648\r\nb=-2147483649\r\nc=$100000000\r\nd=12abc\r\ne=abc\r\n"
                     "f=1 2\r\ng=-\r\nh=0x-1\r\ni=$-1\r\nj=\r\nk=12.5\r\nl=0xG\r\n",
                     {ReadInt(L"a", 9, 9), ReadInt(L"b", 9, 9), ReadInt(L"c", 9, 9), ReadInt(L"d", 9, 9),
                      ReadInt(L"e", 9, 9), ReadInt(L"f", 9, 9), ReadInt(L"g", 9, 9), ReadInt(L"h", 9, 9),
                      ReadInt(L"i", 9, 9), ReadInt(L"j", 9, 9), ReadInt(L"k", 9, 9), ReadInt(L"l", 9, 9),
                      ReadInt(L"missing", -3, -3)},
                     std::nullopt});
    // Blanks and tabs around the key and the value are dropped, and one pair of double or single
    // quotes is removed before the number is parsed.
    cases.push_back({"IntegerBlanksAndQuotes",
                     "[config]\r\n  f  =  12  \r\ng=\"34\"\r\nh='-5'\r\n\tt\t=\t$10\t\r\n",
                     {ReadInt(L"f", 9, 12), ReadInt(L"g", 9, 34), ReadInt(L"h", 9, -5), ReadInt(L"t", 9, 16)},
                     std::nullopt});
    // A bool is read as an integer, and any nonzero value is true. An empty or unparsable value
    // gives the default, so "empty" and "junk" are each read with both defaults and return each
    // default in turn.
    cases.push_back({"Booleans",
                     "[config]\r\nzero=0\r\none=1\r\ntwo=2\r\nminus=-1\r\nempty=\r\njunk=yes\r\nhex=$1\r\n",
                     {ReadBool(L"zero", true, false), ReadBool(L"one", false, true), ReadBool(L"two", false, true),
                      ReadBool(L"minus", false, true), ReadBool(L"empty", true, true),
                      ReadBool(L"empty", false, false), ReadBool(L"junk", false, false),
                      ReadBool(L"junk", true, true), ReadBool(L"hex", false, true),
                      ReadBool(L"missing", true, true), ReadBool(L"missing", false, false)},
                     std::nullopt});
    // WriteBool stores 1 or 0, which the after bytes check.
    cases.push_back({"BooleansWritten",
                     "[config]\r\n",
                     {WriteBool(L"down", true), WriteBool(L"up", false), ReadBool(L"down", false, true),
                      ReadBool(L"up", true, false)},
                     "[config]\r\ndown=1\r\nup=0\r\n"});
    // Values of 2048 and 3000 characters are cut to 2047 on reading.
    cases.push_back({"StringsUpTo2047Characters",
                     "[config]\r\na=" + Ascii(d2047) + "\r\nb=" + Ascii(d2048) + "\r\nc=" + Ascii(d3000) + "\r\n",
                     {ReadStr(L"a", L"", d2047), ReadStr(L"b", L"", d2047), ReadStr(L"c", L"", d2047)},
                     std::nullopt});
    // The write is not cut: the file holds all 3000 characters, while reading them back gives
    // 2047.
    cases.push_back({"LongStringWrittenWholeReadCut",
                     std::nullopt,
                     {WriteStr(L"s", d3000), ReadStr(L"s", L"", d2047)},
                     "[config]\r\ns=" + Ascii(d3000) + "\r\n"});
    // Expected results, traced line by line: an unmatched opening quote stays ("abc), matched
    // quotes keep the blanks inside them ( s ), only the outer pair goes from "a"b", "" gives an
    // empty string, and a lone ' stays. The first = splits key from value, so k reads "a = b".
    // Trailing blanks of a default are dropped, so "Tahoma  " returns "Tahoma".
    cases.push_back({"StringsQuotesAndBlanks",
                     "[config]\r\n  a  =  5  \r\nb=\"x y\"\r\nc='q'\r\nd=\"abc\r\nf= \" s \" \r\ng=\"a\"b\"\r\n"
                     "h=\"\"\r\ni='\r\nk = a = b \r\ne=\r\n",
                     {ReadStr(L"a", L"D", L"5"), ReadStr(L"b", L"D", L"x y"), ReadStr(L"c", L"D", L"q"),
                      ReadStr(L"d", L"D", L"\"abc"), ReadStr(L"f", L"D", L" s "), ReadStr(L"g", L"D", L"a\"b"),
                      ReadStr(L"h", L"D", L""), ReadStr(L"i", L"D", L"'"), ReadStr(L"k", L"D", L"a = b"),
                      ReadStr(L"e", L"D", L""), ReadStr(L"missing", L"Tahoma", L"Tahoma"),
                      ReadStr(L"missing", L"Tahoma  ", L"Tahoma"), ReadStr(L"missing", L"", L"")},
                     std::nullopt});
    // A default is treated like a stored value: its quotes go and its length is cut to 2047.
    // Leading blanks stay ("  lead"), and three blanks come back as one.
    cases.push_back({"DefaultsAsTheSystemTreatsThem",
                     "[config]\r\n",
                     {ReadStr(L"k", L"\"quoted\"", L"quoted"), ReadStr(L"k", L"  lead", L"  lead"),
                      ReadStr(L"k", L"   ", L" "), ReadStr(L"k", Digits(3000), d2047)},
                     std::nullopt});
    {
        // A quoted value loses its quotes; when the text after the opening
        // quote fills the 2048-character buffer exactly, one more character goes.
        const std::string a2045(2045, 'a'), a2046(2046, 'a'), a2047(2047, 'a'), a3000(3000, 'a');
        // Traced counts: q1 has 2045 letters plus the closing quote after the opening one and
        // reads 2045, and q2 reads 2046. q3's 2047 letters plus quote fill 2048 exactly, so it
        // reads 2046. q4 reads 2047.
        cases.push_back({"QuotedValuesAtTheBufferLimit",
                         "[config]\r\nq1=\"" + a2045 + "\"\r\nq2=\"" + a2046 + "\"\r\nq3=\"" + a2047 +
                             "\"\r\nq4=\"" + a3000 + "\"\r\n",
                         {ReadStr(L"q1", L"", std::wstring(2045, L'a')), ReadStr(L"q2", L"", std::wstring(2046, L'a')),
                          ReadStr(L"q3", L"", std::wstring(2046, L'a')), ReadStr(L"q4", L"", std::wstring(2047, L'a'))},
                         std::nullopt});
    }
    // Blanks around written section and key names are ignored, so " k " in " config " replaces
    // k=1. The value loses its leading blanks but keeps its trailing ones in the file ("sp  "),
    // and a read trims those.
    cases.push_back({"BlanksAroundWrittenNamesAndValue",
                     "[config]\r\nk=1\r\n",
                     {WriteStr(L" k ", L"2", L" config "), WriteStr(L"s", L"  sp  "), ReadStr(L"s", L"", L"sp"),
                      ReadInt(L"k", 0, 2)},
                     "[config]\r\nk=2\r\ns=sp  \r\n"});
    // Writing the value already stored leaves the line's own spacing, " k = 1 ", as it was.
    cases.push_back({"WritingTheStoredValueLeavesTheFileAlone",
                     "[config]\r\n k = 1 \r\n",
                     {WriteInt(L"k", 1)},
                     "[config]\r\n k = 1 \r\n"});
    // Section and key names match regardless of case and surrounding blanks. A write keeps the
    // file's own spelling of both, so the line becomes MAINFORMTOP=6.
    cases.push_back({"NamesIgnoreCaseAndBlanks",
                     "[CONFIG]\r\nMAINFORMTOP=5\r\n",
                     {ReadInt(L"MainFormTop", 9, 5), ReadInt(L"mainformtop", 9, 5, L"Config"),
                      ReadInt(L" MainFormTop ", 9, 5, L" config "), WriteInt(L"mainFormTop", 6),
                      ReadInt(L"MainFormTop", 9, 6)},
                     "[CONFIG]\r\nMAINFORMTOP=6\r\n"});
    // With a key repeated under other case, only the first is read and replaced; the second line
    // stays untouched.
    cases.push_back({"FirstOfRepeatedKey",
                     "[config]\r\nLayout=4\r\nlayout=2\r\n",
                     {ReadInt(L"Layout", 0, 4), WriteInt(L"LAYOUT", 1), ReadInt(L"layout", 0, 1)},
                     "[config]\r\nLayout=1\r\nlayout=2\r\n"});
    // Only the first section named config, in any case, is used. The later [Config] and its b=3
    // are ignored, and b=4 is added to the first section.
    cases.push_back({"FirstOfRepeatedSection",
                     "[config]\r\na=1\r\n[other]\r\nx=0\r\n[Config]\r\na=2\r\nb=3\r\n",
                     {ReadInt(L"a", 9, 1), ReadInt(L"b", 9, 9), WriteInt(L"b", 4), ReadInt(L"b", 9, 4)},
                     "[config]\r\na=1\r\nb=4\r\n[other]\r\nx=0\r\n[Config]\r\na=2\r\nb=3\r\n"});
    // A new key goes after the last line of its section, before the next header. So c and e land
    // under [config], and d only under [other].
    cases.push_back({"NewKeyAppendedAtEndOfItsSection",
                     "[config]\r\na=1\r\n[other]\r\nb=2\r\n",
                     {WriteInt(L"c", 3), WriteInt(L"d", 4, L"other"), WriteInt(L"e", 5),
                      ReadInt(L"c", 0, 3), ReadInt(L"d", 0, 4, L"other"), ReadInt(L"d", 0, 0)},
                     "[config]\r\na=1\r\nc=3\r\ne=5\r\n[other]\r\nb=2\r\nd=4\r\n"});
    // An existing key is replaced on its own line with order kept, even when the new value is a
    // string where a number was.
    cases.push_back({"ExistingKeyReplacedInPlace",
                     "[config]\r\na=1\r\nb=2\r\nc=3\r\n",
                     {WriteInt(L"b", 20), WriteStr(L"a", L"Tahoma"), ReadInt(L"b", 0, 20)},
                     "[config]\r\na=Tahoma\r\nb=20\r\nc=3\r\n"});
    // Comment lines, lines without =, and other sections are kept byte for byte. The new key
    // follows "note", the last line of [config].
    cases.push_back({"ForeignLinesKeysAndSectionsKept",
                     "; written by hand\r\n[other]\r\nx=1\r\n[config]\r\nk=1\r\nnote\r\n[third]\r\ny=2\r\n",
                     {WriteInt(L"k", 2), WriteInt(L"new", 3), ReadInt(L"x", 0, 1, L"other"),
                      ReadInt(L"y", 0, 2, L"third")},
                     "; written by hand\r\n[other]\r\nx=1\r\n[config]\r\nk=2\r\nnote\r\nnew=3\r\n[third]\r\ny=2\r\n"});
    // Reading a missing file gives the default. The first write creates the file with a [config]
    // header.
    cases.push_back({"MissingFileCreated",
                     std::nullopt,
                     {ReadInt(L"MainFormTop", 640, 640), WriteInt(L"MainFormTop", 640), WriteInt(L"MainFormTrans", 127),
                      ReadInt(L"MainFormTop", 0, 640)},
                     "[config]\r\nMainFormTop=640\r\nMainFormTrans=127\r\n"});
    // The file ends without a line break, so the write adds CR LF before appending the new
    // section.
    cases.push_back({"MissingSectionAppended",
                     "[other]\r\nx=1",
                     {WriteInt(L"a", 1), ReadInt(L"a", 0, 1)},
                     "[other]\r\nx=1\r\n[config]\r\na=1\r\n"});
    // An empty file gets the header and the key.
    cases.push_back({"EmptyFileGetsSection", "", {WriteInt(L"a", 1)}, "[config]\r\na=1\r\n"});
    // A file created by a write uses the ANSI code page. Each character it lacks is stored as '?',
    // while é and € are stored as one byte each; hence needsCp1252.
    cases.push_back({"NewFileIsAnsi",
                     std::nullopt,
                     {WriteStr(L"TextFontName", L"微软雅黑"), WriteStr(L"Accents", L"é€"),
                      ReadStr(L"TextFontName", L"", L"????"), ReadStr(L"Accents", L"", L"é€")},
                     "[config]\r\nTextFontName=????\r\nAccents=\xE9\x80\r\n",
                     true});
    // A file holding only the UTF-16LE byte-order mark stays UTF-16, so the Chinese font name
    // survives the round trip.
    cases.push_back({"Utf16FileStaysUtf16",
                     Utf16Bytes(u""),
                     {WriteStr(L"TextFontName", L"微软雅黑"), WriteInt(L"Layout", 3),
                      ReadStr(L"TextFontName", L"", L"微软雅黑")},
                     Utf16Bytes(u"[config]\r\nTextFontName=微软雅黑\r\nLayout=3\r\n")});
    // In UTF-16 content the comment line and [other] are kept, k is replaced, and n is appended to
    // [config].
    cases.push_back({"Utf16FileWithContent",
                     Utf16Bytes(u"; 注释\r\n[config]\r\nk=微\r\n[other]\r\nx=1\r\n"),
                     {ReadStr(L"k", L"", L"微"), WriteStr(L"k", L"软"), WriteInt(L"n", 1)},
                     Utf16Bytes(u"; 注释\r\n[config]\r\nk=软\r\nn=1\r\n[other]\r\nx=1\r\n")});
    // "[config" without its ] is not a header, so its y=2 belongs to [other]. A write to config
    // then appends a real [config] at the end.
    cases.push_back({"UnterminatedSectionHeader",
                     "[other]\r\nx=1\r\n[config\r\ny=2\r\n",
                     {ReadInt(L"y", 9, 9), ReadInt(L"y", 9, 2, L"other"), WriteInt(L"z", 1), ReadInt(L"z", 0, 1)},
                     "[other]\r\nx=1\r\n[config\r\ny=2\r\n[config]\r\nz=1\r\n"});
    // Blanks around and inside the brackets are dropped. The name runs to the last ], so the
    // second header is "con]fig" and "con" matches nothing.
    cases.push_back({"SectionHeaderVariants",
                     "  [ config ]  \r\nk=1\r\n[con]fig]\r\nk=2\r\n",
                     {ReadInt(L"k", 9, 1), ReadInt(L"k", 9, 2, L"con]fig"), ReadInt(L"k", 9, 9, L"con")},
                     std::nullopt});
    // Lines without = are not keys and do not match any name, but they stay in the file.
    cases.push_back({"LinesWithoutEquals",
                     "[config]\r\nplain words\r\nnoequals\r\nk=5\r\n",
                     {ReadInt(L"noequals", 9, 9), ReadStr(L"plain words", L"D", L"D"), ReadInt(L"k", 9, 5),
                      WriteInt(L"new", 1)},
                     "[config]\r\nplain words\r\nnoequals\r\nk=5\r\nnew=1\r\n"});
    // The file starts with zero bytes and holds bytes above 127. Every read, the string read of k
    // included, gives its default.
    cases.push_back({"JunkBytes",
                     Bytes("\x00\x01[config]\r\n\x80\x81\x9d=\xff\r\nk=\x80\x81\r\n\xfe\xff\x00=\r\n"),
                     {ReadInt(L"k", 9, 9), ReadInt(L"MainFormTop", 640, 640), ReadStr(L"k", L"D", L"D")},
                     std::nullopt});
    // A lone CR or LF ends a line, and a final line with no line end is still read.
    cases.push_back({"LoneCarriageReturnsAndLineFeeds",
                     "[config]\rk=1\rm=2\nn=3",
                     {ReadInt(L"k", 9, 1), ReadInt(L"m", 9, 2), ReadInt(L"n", 9, 3)},
                     std::nullopt});
    // A key before any header belongs to no section. So config's k is missing at first, and the
    // write adds k=1 under [config], leaving k=0 alone.
    cases.push_back({"KeysBeforeAnySection",
                     "k=0\r\n[config]\r\n",
                     {ReadInt(L"k", 9, 9), WriteInt(L"k", 1), ReadInt(L"k", 9, 1)},
                     "k=0\r\n[config]\r\nk=1\r\n"});
    return cases;
}

// A fresh folder under the system's temporary folder, removed with everything
// in it at the end of the scope.
class TempDir {
public:
    // The folder name comes from two random numbers, retried until no such path exists.
    // create_directories throws if the folder cannot be made.
    TempDir() {
        std::random_device rd;
        const auto base = std::filesystem::temp_directory_path();
        do {
            path_ = base / ("taplumo-ini-" + std::to_string(rd()) + std::to_string(rd()));
        } while (std::filesystem::exists(path_));
        std::filesystem::create_directories(path_);
    }
    // The error_code overload keeps the destructor from throwing. A folder that cannot be removed
    // is simply left behind.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Copying is deleted so that only one object removes the folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // Returns a wide path, the form TIniFile takes.
    std::wstring File(const char* name) const { return (path_ / name).wstring(); }

private:
    std::filesystem::path path_;
};

// Binary mode keeps CR LF and zero bytes as they are. A missing file reads as an empty string.
inline std::string ReadFileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// trunc replaces any earlier content, so the file holds exactly `bytes`.
inline void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Control characters and bytes above 126 as \xNN, so a difference is visible.
inline std::string Visible(const std::string& bytes) {
    // The backslash is escaped too, so a real backslash cannot pass for an escape. For example, CR
    // becomes \x0D, which makes a line-end difference readable in a failure message.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Runs one case on the file `path` (removed first).
inline void RunCase(const Case& c, const std::filesystem::path& path) {
    // remove does nothing when there is no file, so a case without `before` starts with none.
    std::filesystem::remove(path);
    if (c.before) WriteFileBytes(path, *c.before);
    {
        // The inner block ends ini's lifetime before the file's bytes are compared.
        settings::TIniFile ini(path.wstring());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // Every failure inside this step reports its index and key.
            SCOPED_TRACE(testing::Message() << "step " << i << ", key " << Ascii(s.key));
            switch (s.op) {
                case Op::ReadString:
                    EXPECT_EQ(ini.ReadString(s.section, s.key, s.text), s.expectText);
                    break;
                case Op::ReadInteger:
                    EXPECT_EQ(ini.ReadInteger(s.section, s.key, s.number), s.expectNumber);
                    break;
                case Op::ReadBool:
                    // Both sides are turned back into bool, so only truth is compared, not 1
                    // versus another nonzero value.
                    EXPECT_EQ(ini.ReadBool(s.section, s.key, s.number != 0), s.expectNumber != 0);
                    break;
                case Op::WriteString:
                    ini.WriteString(s.section, s.key, s.text);
                    break;
                case Op::WriteInteger:
                    ini.WriteInteger(s.section, s.key, s.number);
                    break;
                case Op::WriteBool:
                    ini.WriteBool(s.section, s.key, s.number != 0);
                    break;
            }
        }
    }
    // ASSERT leaves the function when the file is missing, so no bytes are compared against an
    // empty read.
    if (c.after) {
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(Visible(ReadFileBytes(path)), Visible(*c.after));
    }
}

// A write into a folder that does not exist is refused: the settings-file
// object throws the error that names the file, and nothing is created.
inline void CheckRefusedWrite(const std::filesystem::path& dir) {
    // The path's folder does not exist, so the write cannot create the file.
    const std::filesystem::path path = dir / "no such folder" / "config.ini";
    settings::TIniFile ini(path.wstring());
    // The write must throw ui::Error. If it returns, ADD_FAILURE records that and the checks below
    // still run.
    try {
        ini.WriteInteger(L"config", L"MainFormTop", 640);
        ADD_FAILURE() << "the write was not refused";
    } catch (const ui::Error& e) {
        EXPECT_EQ(e.Message(), L"Unable to write to " + path.wstring());
    }
    // The refused write leaves nothing behind: a read gives its default 7, and no folder was made.
    EXPECT_EQ(ini.ReadInteger(L"config", L"MainFormTop", 7), 7);
    EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
}

// CreateUtf16File makes a file holding only the UTF-16 byte-order mark, and
// never replaces an existing file.
inline void CheckCreateUtf16File(const std::filesystem::path& dir) {
    const std::filesystem::path path = dir / "new.ini";
    std::filesystem::remove(path);
    EXPECT_FALSE(ui::FileExists(path.wstring()));
    ASSERT_TRUE(ui::CreateUtf16File(path.wstring()));
    EXPECT_TRUE(ui::FileExists(path.wstring()));
    // The new file holds exactly the two bytes FF FE.
    EXPECT_EQ(Visible(ReadFileBytes(path)), "\\xFF\\xFE");

    WriteFileBytes(path, "[config]\r\nk=1\r\n");
    // On an existing file the call returns false and the content stays byte for byte.
    EXPECT_FALSE(ui::CreateUtf16File(path.wstring()));
    EXPECT_EQ(ReadFileBytes(path), "[config]\r\nk=1\r\n");

    // The call also returns false when the folder is missing.
    EXPECT_FALSE(ui::CreateUtf16File((dir / "no such folder" / "new.ini").wstring()));
}

}  // namespace inicases
