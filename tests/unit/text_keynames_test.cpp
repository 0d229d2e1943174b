// Key names and the system language name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "text/OrvFunctions.h"
#include "ui/headless/Headless.h"

namespace {

using text::GetKeyName;

// The text GetKeyName gives for every code the table marks as reserved; the tests below compare
// against this constant instead of spelling the text out each time.
constexpr std::wstring_view kReserved = L"保留";

// One expected lookup: a key code and the exact text GetKeyName must return for it, compared as a
// view.
struct NameCase {
    std::uint16_t key;
    std::wstring_view text;
};

// Spot checks across the whole code range: code 0 and codes past the table (223, 226, 255, 65535)
// give empty text, and similar keys can be spelled differently, e.g. 12 is "Num5" but 101 is
// "NUM5", and 17 is "Control" but 162 is "Ctrl".
TEST(KeyNames, NotableCodes) {
    const NameCase cases[] = {
        {0, L""},            {1, kReserved},      {8, L"Backspace"},  {12, L"Num5"},     {13, L"Enter"},
        {14, L"NumEnter"},   {15, kReserved},     {16, L"Shift"},     {17, L"Control"},  {18, L"Alt"},
        {27, L"Esc"},        {32, L"Space"},      {44, L"PrntScrn"},  {48, L"0"},        {57, L"9"},
        {65, L"A"},          {90, L"Z"},          {91, L"WindowLeft"}, {92, L"WindowRight"}, {93, L"APP"},
        {96, L"NUM0"},       {101, L"NUM5"},      {106, L"NUM*"},     {107, L"NUM+"},    {108, kReserved},
        {109, L"NUM-"},      {110, L"NUMDel"},    {111, L"NUM/"},     {112, L"F1"},      {126, L"F15"},
        {127, kReserved},    {135, kReserved},    {144, L"NumLock"},  {145, L"ScrollLock"}, {160, L"Shift"},
        {161, L"RightShift"}, {162, L"Ctrl"},     {163, L"RightCtrl"}, {164, L"Alt"},    {165, L"RightAlt"},
        {173, kReserved},    {183, kReserved},    {186, L";"},        {187, L"="},       {188, L","},
        {189, L"-"},         {190, L"."},         {191, L"/"},        {192, L"\x60"},    {219, L"["},
        {220, L"\x5C"},      {221, L"]"},         {222, L"\x22"},     {223, L""},        {226, L""},
        {255, L""},          {65535, L""},
    };
    // Streaming the code into the failure message shows which entry of the list failed.
    for (const NameCase& c : cases) {
        EXPECT_EQ(GetKeyName(c.key), c.text) << "code " << c.key;
    }
}

// Codes 192, 220 and 222 are written above as hex escapes; here they are pinned to exactly one
// character each: backtick, backslash and double quote.
TEST(KeyNames, PunctuationKeysAreOneCharacter) {
    EXPECT_EQ(GetKeyName(192).size(), 1u);
    EXPECT_EQ(GetKeyName(220).size(), 1u);
    EXPECT_EQ(GetKeyName(222).size(), 1u);
    EXPECT_EQ(GetKeyName(220)[0], L'\\');
    EXPECT_EQ(GetKeyName(222)[0], L'"');
    EXPECT_EQ(GetKeyName(192)[0], L'`');
}

// Contiguous named runs: 48..57 give the digit, 96..105 give "NUM" plus the digit, 65..90 give one
// capital letter, and 111+i for i in 1..15 gives F1..F15, so 112 is "F1" and 126 is "F15".
TEST(KeyNames, RunsOfNamedCodes) {
    for (int i = 0; i <= 9; ++i) {
        EXPECT_EQ(GetKeyName(static_cast<std::uint16_t>(48 + i)), std::to_wstring(i));
        EXPECT_EQ(GetKeyName(static_cast<std::uint16_t>(96 + i)), L"NUM" + std::to_wstring(i));
    }
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(GetKeyName(static_cast<std::uint16_t>(65 + i)), std::wstring(1, static_cast<wchar_t>(L'A' + i)));
    }
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(GetKeyName(static_cast<std::uint16_t>(111 + i)), L"F" + std::to_wstring(i));
    }
}

// Each pair is an inclusive first..last range of codes that must all give kReserved.
TEST(KeyNames, ReservedRanges) {
    const std::pair<int, int> ranges[] = {{1, 7},     {10, 11},   {15, 15},   {21, 26},   {28, 31},
                                          {41, 43},   {47, 47},   {58, 64},   {94, 95},   {108, 108},
                                          {127, 143}, {146, 159}, {166, 185}, {193, 218}};
    int listed = 0;
    for (const auto& [first, last] : ranges) {
        for (int code = first; code <= last; ++code) {
            EXPECT_EQ(GetKeyName(static_cast<std::uint16_t>(code)), kReserved) << "code " << code;
            ++listed;
        }
    }
    // The total guards the list itself: 7+2+1+6+4+3+1+7+2+1+17+14+20+26 = 111, so changing a range
    // without changing this count fails.
    EXPECT_EQ(listed, 111);
}

// With ReservedRanges this pins the table exactly: 222 codes split into 111 reserved and 111
// named, and since those ranges already hold 111 reserved codes, no other code in 1..222 may give
// kReserved.
TEST(KeyNames, EveryCodeOneToTwoHundredTwentyTwoHasAText) {
    int reserved = 0;
    int named = 0;
    for (int code = 1; code <= 222; ++code) {
        const std::wstring_view name = GetKeyName(static_cast<std::uint16_t>(code));
        EXPECT_FALSE(name.empty()) << "code " << code;
        (name == kReserved ? reserved : named) += 1;
    }
    EXPECT_EQ(reserved, 111);
    EXPECT_EQ(named, 111);
}

TEST(KeyNames, TableHoldsCodesInOrderAndLookupsPointIntoIt) {
    // ASSERT rather than EXPECT, so a table of the wrong size stops the test before the loop
    // indexes it.
    ASSERT_EQ(text::KeyNames.size(), 222u);
    for (std::size_t i = 0; i < text::KeyNames.size(); ++i) {
        const text::tOrvKeyName& entry = text::KeyNames[i];
        EXPECT_EQ(static_cast<std::size_t>(entry.Key), i + 1);
        // The lookup hands out the table's own text, not a copy.
        const std::wstring_view found = GetKeyName(entry.Key);
        // Comparing data() and size(), not the text, checks that the returned view points at the
        // entry's own characters.
        EXPECT_EQ(found.data(), entry.Text.data());
        EXPECT_EQ(found.size(), entry.Text.size());
    }
}

// Resetting the headless backend before and after each test keeps a language name set here from
// reaching any other test.
class SystemLanguage : public ::testing::Test {
protected:
    void SetUp() override { ui::headless::Reset(); }
    void TearDown() override { ui::headless::Reset(); }
};

// Leading and trailing whitespace and control characters (tab, CR, LF, 0x01, 0x7F) are dropped
// while inner double spaces stay; text after an embedded NUL is dropped too, which is why that
// input is built with an explicit length of 13; blank or empty input gives empty text.
TEST_F(SystemLanguage, SurroundingSpacesAndControlCharactersGo) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"English (United States)", L"English (United States)"},
        {L"  English (United States)  ", L"English (United States)"},
        {L"\t\r\n中文(简体，中国)\x01\x7F ", L"中文(简体，中国)"},
        {L"Chinese  (Simplified)", L"Chinese  (Simplified)"},
        {std::wstring(L"Deutsch\0 tail", 13), L"Deutsch"},
        {L" \t\n ", L""},
        {L"", L""},
    };
    for (const auto& [raw, expected] : cases) {
        // The headless backend supplies the raw name the system would report.
        ui::headless::SetSystemLanguageName(raw);
        EXPECT_EQ(text::GetSystemLanguageName(), expected);
    }
}

}  // namespace
