// Private-profile (INI) access on real files, for systems without the Windows
// profile functions. It behaves as GetPrivateProfileStringW and
// WritePrivateProfileStringW do (as measured under Wine 8):
//
// - A file that starts with FF FE is UTF-16LE and is written back as such.
//   Any other file is in the ANSI code page, taken here as Windows-1252: the
//   code page of an English Windows, so this backend writes the same bytes as
//   the system functions on the machines the tests run on, and every byte
//   0..255 maps to one character and back, so foreign bytes survive a rewrite
//   unchanged. A character outside it is written as "?". A new file is ANSI.
// - Lines end at CR, LF or CR LF. Blanks (space, tab, CR, LF, VT, FF and the
//   end-of-file mark 0x1A) around lines, names and values do not count.
//   "[name]" starts a section (the last "]" closes it; a line without "]" is
//   an ordinary line); other lines are keys, "name=value", or a name alone,
//   which shadows a later key of that name and reads as missing. Lines before
//   the first section belong to a section named "".
// - Section and key names match without regard to case; only the first
//   matching section is used, and in it the first matching key.
// - A read returns the value, or the default (trailing spaces dropped) when
//   the key is missing; a value enclosed in the same quote character at both
//   ends loses the quotes; the result is cut to 2047 characters.
// - A write replaces the line of an existing key with "name=value" (the name
//   as the file spells it), appends a new key after the last line of its
//   section, appends a missing section at the end of the file and creates a
//   missing file. Everything else in the file is kept byte for byte, and a
//   write of the value already stored leaves the file as it is.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "ui/System.h"
#include "ui/headless/Headless.h"

namespace ui {

namespace {

bool g_writesRefused = false;

// What the reading buffer of the system function holds besides its terminating zero.
constexpr std::size_t kMaxValueLength = 2047;

using Text = std::u16string;
using TextView = std::u16string_view;

// ---------------------------------------------------------------------------
// Paths and file bytes

std::string Utf8(const std::wstring& s) {
    std::string out;
    out.reserve(s.size());
    for (wchar_t wc : s) {
        const auto c = static_cast<std::uint32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

class File {
public:
    File(const std::string& path, const char* mode) : f_(std::fopen(path.c_str(), mode)) {}
    ~File() {
        if (f_) std::fclose(f_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::FILE* Get() const { return f_; }
    // Closes now and tells whether everything reached the file.
    bool Close() {
        const bool ok = f_ && std::fclose(f_) == 0;
        f_ = nullptr;
        return ok;
    }

private:
    std::FILE* f_;
};

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadBytes(const std::string& path) {
    File f(path, "rb");
    if (!f.Get()) return std::nullopt;
    struct stat st {};
    if (::fstat(fileno(f.Get()), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f.Get());
    bytes.resize(got);
    // The file may have grown since fstat.
    char chunk[4096];
    while ((got = std::fread(chunk, 1, sizeof chunk, f.Get())) > 0) bytes.append(chunk, got);
    if (std::ferror(f.Get())) return std::nullopt;
    return bytes;
}

bool WriteBytes(const std::string& path, const std::string& bytes, const char* mode) {
    File f(path, mode);
    if (!f.Get()) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.Get()) != bytes.size()) return false;
    return f.Close();
}

// ---------------------------------------------------------------------------
// Encodings

enum class Encoding { Ansi, Utf16 };

// Windows-1252 from 0x80 to 0x9F; the five unassigned bytes map to the C1
// controls of the same number, as the system's table does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t FromAnsi(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t{b}; }

char ToAnsi(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

bool IsUtf16(const std::string& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

// The file's characters and where they start in its bytes.
struct Decoded {
    Encoding encoding = Encoding::Ansi;
    std::size_t offset = 0;  // bytes before the first character (the byte-order mark)
    Text text;

    std::size_t ByteAt(std::size_t unit) const { return offset + unit * (encoding == Encoding::Utf16 ? 2 : 1); }
};

Decoded Decode(const std::string& bytes) {
    Decoded d;
    if (IsUtf16(bytes)) {
        d.encoding = Encoding::Utf16;
        d.offset = 2;
        const std::size_t units = (bytes.size() - 2) / 2;  // an odd last byte is no character
        d.text.resize(units);
        for (std::size_t i = 0; i < units; ++i) {
            d.text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                              (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
        }
    } else {
        d.text.resize(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) d.text[i] = FromAnsi(static_cast<unsigned char>(bytes[i]));
    }
    return d;
}

std::string Encode(TextView text, Encoding encoding) {
    std::string out;
    if (encoding == Encoding::Utf16) {
        out.reserve(text.size() * 2);
        for (char16_t c : text) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        }
    } else {
        out.reserve(text.size());
        for (char16_t c : text) out += ToAnsi(c);
    }
    return out;
}

// The caller's text as UTF-16, up to its first zero (the system sees C strings).
Text ToText(const std::wstring& s) {
    Text out;
    out.reserve(s.size());
    for (wchar_t wc : s) {
        const auto c = static_cast<std::uint32_t>(wc);
        if (c == 0) break;
        if (c >= 0x10000 && c <= 0x10FFFF) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::wstring ToWide(TextView s) {
    std::wstring out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            out += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Parsing

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x1A; }

TextView Trim(TextView s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char16_t Fold(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF) return 0x178;
    return c;
}

bool SameName(TextView a, TextView b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && Fold(a[i]) != Fold(b[i])) return false;
    }
    return true;
}

struct KeyLine {
    std::size_t lineStart = 0;   // first character of the line
    std::size_t contentEnd = 0;  // where its line break starts
    TextView name;               // as the file spells it
    bool hasValue = false;       // false for a line without "="
    TextView value;
};

struct Lookup {
    bool sectionFound = false;
    // Where a new key of the section goes: after the line break of the
    // section's last line, or at its end when that line has no break.
    std::size_t insertAt = 0;
    bool insertNeedsBreak = false;
    std::optional<KeyLine> key;
};

Lookup Find(TextView text, TextView section, TextView key) {
    Lookup r;
    // Lines before the first header form a section named "".
    bool inSection = section.empty();
    if (inSection) r.sectionFound = true;
    const std::size_t n = text.size();
    std::size_t pos = 0;
    while (pos < n) {
        const std::size_t lineStart = pos;
        std::size_t end = pos;
        while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
        std::size_t next = end;
        if (next < n) next += (text[next] == u'\r' && next + 1 < n && text[next + 1] == u'\n') ? 2 : 1;
        pos = next;

        const TextView line = Trim(text.substr(lineStart, end - lineStart));
        if (line.empty()) continue;
        if (line.front() == u'[') {
            const std::size_t close = line.rfind(u']');
            if (close != TextView::npos && close > 0) {
                if (inSection) break;  // only the first matching section counts
                inSection = SameName(Trim(line.substr(1, close - 1)), section);
                if (inSection) {
                    r.sectionFound = true;
                    r.insertAt = next;
                    r.insertNeedsBreak = next == end;
                }
                continue;
            }
        }
        if (!inSection) continue;
        r.insertAt = next;
        r.insertNeedsBreak = next == end;
        const std::size_t eq = line.find(u'=');
        const TextView name = Trim(line.substr(0, eq));
        if (SameName(name, key)) {
            KeyLine k;
            k.lineStart = lineStart;
            k.contentEnd = end;
            k.name = name;
            k.hasValue = eq != TextView::npos;
            if (k.hasValue) k.value = Trim(line.substr(eq + 1));
            r.key = k;
            break;
        }
    }
    return r;
}

// What the reading buffer receives: quotes that enclose the whole value are
// dropped, the rest is cut to the buffer. When the value fills the buffer
// exactly, the system drops one more character; so does this.
std::wstring CopyEntry(TextView value) {
    const std::size_t zero = value.find(char16_t{0});
    if (zero != TextView::npos) value = value.substr(0, zero);
    bool quoted = false;
    if (value.size() > 1 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
        quoted = true;
        value.remove_prefix(1);
    }
    const std::size_t whole = value.size();
    value = value.substr(0, std::min(value.size(), kMaxValueLength));
    if (quoted && kMaxValueLength + 1 >= whole && !value.empty()) value.remove_suffix(1);
    return ToWide(value);
}

// A default loses its trailing spaces, but never its first character.
TextView TrimDefault(TextView def) {
    while (def.size() > 1 && def.back() == u' ') def.remove_suffix(1);
    return def;
}

Text Line(TextView a, TextView b) {
    Text s(a);
    s += u'=';
    s += b;
    return s;
}

}  // namespace

std::wstring ProfileRead(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                         const std::wstring& def) {
    const Text defText = ToText(def);
    const auto bytes = ReadBytes(Utf8(path));
    if (!bytes) return CopyEntry(TrimDefault(defText));
    const Decoded d = Decode(*bytes);
    const Text sectionText = ToText(section);
    const Text keyText = ToText(key);
    const Lookup found = Find(d.text, Trim(sectionText), Trim(keyText));
    if (found.key && found.key->hasValue) return CopyEntry(found.key->value);
    return CopyEntry(TrimDefault(defText));
}

bool ProfileWrite(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                  const std::wstring& value) {
    if (g_writesRefused) return false;
    const std::string file = Utf8(path);
    const Text sectionText = ToText(section);
    const Text keyText = ToText(key);
    const TextView sectionName = Trim(sectionText);
    const TextView keyName = Trim(keyText);
    const Text valueText = ToText(value);
    TextView newValue = valueText;
    while (!newValue.empty() && IsBlank(newValue.front())) newValue.remove_prefix(1);

    std::string bytes;
    if (auto existing = ReadBytes(file)) {
        bytes = std::move(*existing);
    } else if (PathExists(file)) {
        return false;  // there, but not a file this process can read
    }
    const Decoded d = Decode(bytes);
    const Lookup found = Find(d.text, sectionName, keyName);

    std::size_t from = 0;  // characters [from, to) are replaced by `insert`
    std::size_t to = 0;
    Text insert;
    if (found.key) {
        if (found.key->hasValue && found.key->value == newValue) return true;
        from = found.key->lineStart;
        to = found.key->contentEnd;
        insert = Line(found.key->name, newValue);
    } else if (found.sectionFound) {
        from = to = found.insertAt;
        if (found.insertNeedsBreak) insert = u"\r\n";
        insert += Line(keyName, newValue) + u"\r\n";
    } else {
        from = to = d.text.size();
        if (!d.text.empty() && d.text.back() != u'\r' && d.text.back() != u'\n') insert = u"\r\n";
        insert += u"[";
        insert += sectionName;
        insert += u"]\r\n";
        insert += Line(keyName, newValue) + u"\r\n";
    }
    const std::size_t byteFrom = d.ByteAt(from);
    bytes.replace(byteFrom, d.ByteAt(to) - byteFrom, Encode(insert, d.encoding));
    return WriteBytes(file, bytes, "wb");
}

void ProfileFlush(const std::wstring&) {
    // Every write has already reached the file.
}

bool CreateUtf16File(const std::wstring& path) {
    if (g_writesRefused) return false;
    return WriteBytes(Utf8(path), std::string("\xFF\xFE", 2), "wbx");
}

namespace headless {

void SetProfileWritesRefused(bool refused) { g_writesRefused = refused; }

}  // namespace headless

}  // namespace ui
