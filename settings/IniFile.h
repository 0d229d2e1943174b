// The settings-file object: one INI file, read and written key by key through
// the system's private-profile functions (ui/System.h). It binds to a path and
// never creates the file by itself; every write goes through to the file at
// once. Readers never fail: a missing key or an unparsable value gives the
// caller's default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// The longest value a read returns: the reading buffer holds 2048 characters
// including the terminating zero.
constexpr std::size_t kMaxValueLength = 2047;

// An integer as the settings file stores it: a signed 32-bit decimal with an
// optional sign, or hexadecimal after "$", or after "0x"/"0X" when the text is
// longer than those two characters. Hexadecimal takes up to 32 bits, which are
// read as a signed value ("$FFFFFFFF" is -1). Anything else, the empty text
// included, gives nullopt.
std::optional<std::int32_t> ParseIniInteger(std::wstring_view text);

class TIniFile {
public:
    explicit TIniFile(std::wstring path);
    // Flushes whatever the system still holds for the file.
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::wstring& FileName() const { return path_; }

    // The value under `key`, at most kMaxValueLength characters; `def` when
    // the key is missing.
    std::wstring ReadString(const std::wstring& section, const std::wstring& key, const std::wstring& def) const;
    // The value read by the integer rule; `def` when missing, empty or unparsable.
    std::int32_t ReadInteger(const std::wstring& section, const std::wstring& key, std::int32_t def) const;
    // The same without a default: nullopt when missing, empty or unparsable.
    std::optional<std::int32_t> ReadIntegerValue(const std::wstring& section, const std::wstring& key) const;
    // Read as an integer with default 1 (true) or 0 (false); non-zero is true.
    bool ReadBool(const std::wstring& section, const std::wstring& key, bool def) const;

    // Each write goes to the file at once. When the system refuses it, a
    // ui::Error is thrown whose message is WriteErrorMessage(FileName()).
    void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    void WriteInteger(const std::wstring& section, const std::wstring& key, std::int32_t value);
    // "1" for true, "0" for false.
    void WriteBool(const std::wstring& section, const std::wstring& key, bool value);

private:
    std::wstring path_;
};

// The message of the error a refused write throws: "Unable to write to "
// followed by the file's path. Callers show their own text to the user.
std::wstring WriteErrorMessage(const std::wstring& path);

// Whether a file exists at `path`.
bool FileExists(const std::wstring& path);

}  // namespace settings
