/*
 * Reads and writes single keys of one INI file through the ui profile functions, and parses the
 * integers stored in it. Integer reads fetch the raw text with an empty default, so a missing key
 * and an empty value both reach ParseIniInteger as empty text and give nullopt. ReadInteger and
 * ReadBool build on that and fall back to the caller's default. All writes go through WriteString,
 * which turns a refused write into a ui::Error, and the destructor flushes the file.
 */
#include "settings/IniFile.h"

#include "ui/Application.h"
#include "ui/System.h"

namespace settings {

namespace {

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Accumulates in 64 bits and stops as soon as the value passes 32 bits, so the sum never
// overflows. "$FFFFFFFF" reaches 0xFFFFFFFF and comes back as -1, while "$100000000" gives nullopt
// at its ninth digit.
std::optional<std::int32_t> ParseHex(std::wstring_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (wchar_t c : digits) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(d);
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> ParseDecimal(std::wstring_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) {
        negative = text.front() == L'-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // The negative limit is one larger because -2147483648 fits in 32 bits while +2147483648 does
    // not, so "-2147483648" passes and negates to the minimum.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + (c - L'0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(std::wstring_view text) {
    if (!text.empty() && text.front() == L'$') return ParseHex(text.substr(1));
    // The length test sends a bare "0x" to ParseDecimal, which rejects the x. A lone "$" reaches
    // ParseHex with no digits and gives nullopt.
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) return ParseHex(text.substr(2));
    return ParseDecimal(text);
}

TIniFile::TIniFile(std::wstring path) : path_(std::move(path)) {}

TIniFile::~TIniFile() { ui::ProfileFlush(path_); }

std::wstring TIniFile::ReadString(const std::wstring& section, const std::wstring& key, const std::wstring& def) const {
    return ui::ProfileRead(path_, section, key, def);
}

std::optional<std::int32_t> TIniFile::ReadIntegerValue(const std::wstring& section, const std::wstring& key) const {
    return ParseIniInteger(ui::ProfileRead(path_, section, key, L""));
}

std::int32_t TIniFile::ReadInteger(const std::wstring& section, const std::wstring& key, std::int32_t def) const {
    return ReadIntegerValue(section, key).value_or(def);
}

bool TIniFile::ReadBool(const std::wstring& section, const std::wstring& key, bool def) const {
    // Any non-zero number counts as true, so "2" or "$FF" read as true, while text that is not a
    // number gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    if (!ui::ProfileWrite(path_, section, key, value)) throw ui::Error(WriteErrorMessage(path_));
}

void TIniFile::WriteInteger(const std::wstring& section, const std::wstring& key, std::int32_t value) {
    // Written in plain decimal, which ParseIniInteger reads back unchanged.
    WriteString(section, key, std::to_wstring(value));
}

void TIniFile::WriteBool(const std::wstring& section, const std::wstring& key, bool value) {
    WriteString(section, key, value ? L"1" : L"0");
}

std::wstring WriteErrorMessage(const std::wstring& path) { return L"Unable to write to " + path; }

bool FileExists(const std::wstring& path) { return ui::FileExists(path); }

}  // namespace settings
