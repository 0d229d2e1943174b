/*
 * Parses hotkey texts such as "Ctrl+Alt+Shift+H" into a ui::Hotkey, and reads and writes the
 * privacy keys of the settings file. ParseHotkey splits the text at each "+" and trims every part.
 * It treats all parts but the last as modifiers and hands the last to KeyCode. KeyCode maps single
 * letters and digits, F1 to F24 and the names in kNamedKeys to key codes, and gives 0 for anything
 * else.
 */
#include "settings/PrivacySettings.h"

#include <array>
#include <cwctype>
#include <utility>

#include "settings/ConfigFile.h"

namespace settings {

namespace {

std::wstring_view Trim(std::wstring_view s) {
    while (!s.empty() && std::iswspace(s.front())) s.remove_prefix(1);
    while (!s.empty() && std::iswspace(s.back())) s.remove_suffix(1);
    return s;
}

bool SameNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

constexpr std::uint16_t kVkF1 = 0x70;
constexpr std::uint16_t kPauseKey = 0x13;

constexpr std::array<std::pair<const wchar_t*, std::uint16_t>, 8> kNamedKeys{{
    {L"Pause", kPauseKey},
    {L"Insert", 0x2D},
    {L"Delete", 0x2E},
    {L"Home", 0x24},
    {L"End", 0x23},
    {L"PageUp", 0x21},
    {L"PageDown", 0x22},
    {L"Space", 0x20},
}};

// The virtual-key code of a key name, 0 when unknown.
std::uint16_t KeyCode(std::wstring_view name) {
    if (name.size() == 1) {
        const wchar_t c = static_cast<wchar_t>(std::towupper(name[0]));
        // A letter or digit is its own code in upper case, so "h" and "H" give the same key.
        if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return static_cast<std::uint16_t>(c);
        return 0;
    }
    // Only two- and three-character names starting with F are tried as function keys. "F12" gives
    // kVkF1+11, while "F0", "F01", "F25" and "Fx" give 0 without reaching the name table.
    if ((name[0] == L'F' || name[0] == L'f') && name.size() <= 3) {
        int n = 0;
        for (wchar_t c : name.substr(1)) {
            if (c < L'0' || c > L'9') return 0;
            n = n * 10 + (c - L'0');
        }
        if (name[1] != L'0' && n >= 1 && n <= 24) return static_cast<std::uint16_t>(kVkF1 + n - 1);
        return 0;
    }
    for (const auto& [text, code] : kNamedKeys)
        if (SameNoCase(name, text)) return code;
    return 0;
}

bool IsFunctionKey(std::uint16_t vk) { return vk >= kVkF1 && vk < kVkF1 + 24; }

}  // namespace

std::optional<ui::Hotkey> ParseHotkey(std::wstring_view text) {
    ui::Hotkey key;
    std::wstring_view rest = text;
    for (;;) {
        const std::size_t plus = rest.find(L'+');
        // substr with npos takes the remaining text, so the last part is read the same way. An
        // empty part, as in "Ctrl++H" or a trailing "+", rejects the whole text.
        const std::wstring_view part = Trim(rest.substr(0, plus));
        if (part.empty()) return std::nullopt;
        if (plus == std::wstring_view::npos) {
            key.Key = KeyCode(part);
            break;
        }
        bool* flag = SameNoCase(part, L"Ctrl") || SameNoCase(part, L"Control") ? &key.Ctrl
                     : SameNoCase(part, L"Alt")                                 ? &key.Alt
                     : SameNoCase(part, L"Shift")                               ? &key.Shift
                     : SameNoCase(part, L"Win")                                 ? &key.Win
                                                                                : nullptr;
        // An unknown word before a "+", or a repeated modifier as in "Ctrl+Control+H", rejects the
        // text.
        if (!flag || *flag) return std::nullopt;
        *flag = true;
        rest = rest.substr(plus + 1);
    }
    if (key.Key == 0) return std::nullopt;
    // Shift alone does not qualify: "Shift+A" is rejected, while "Shift+F5" and "F5" are accepted.
    if (!key.Ctrl && !key.Alt && !key.Win && !IsFunctionKey(key.Key) && key.Key != kPauseKey) return std::nullopt;
    return key;
}

PrivacySettings ReadPrivacySettings(const TIniFile& ini) {
    PrivacySettings s;
    s.PasswordGuard = ini.ReadBool(kConfigSection, kPasswordGuardKey, true);
    s.PauseHotkey = ini.ReadString(kConfigSection, kPauseHotkeyKey, kDefaultPauseHotkey);
    return s;
}

void SavePasswordGuard(TIniFile& ini, bool on) { ini.WriteBool(kConfigSection, kPasswordGuardKey, on); }

}  // namespace settings
