// The privacy keys of config.ini: PasswordGuard (the automatic guard, on
// unless "0") and PauseHotkey (the hotkey that hides all input, written as
// "Ctrl+Alt+Shift+H").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/IniFile.h"
#include "ui/Hotkey.h"

namespace settings {

constexpr wchar_t kPasswordGuardKey[] = L"PasswordGuard";
constexpr wchar_t kPauseHotkeyKey[] = L"PauseHotkey";
constexpr wchar_t kDefaultPauseHotkey[] = L"Ctrl+Alt+Shift+H";

// A hotkey as written: modifiers and one key joined by "+", any case, spaces
// around the parts allowed. Modifiers: Ctrl (or Control), Alt, Shift, Win;
// each at most once. Keys: A-Z, 0-9, F1-F24, Pause, Insert, Delete, Home,
// End, PageUp, PageDown, Space. A key without Ctrl, Alt or Win is accepted
// only for F1-F24 and Pause (any other would take a typing key from every
// program). Anything else: nullopt.
std::optional<ui::Hotkey> ParseHotkey(std::wstring_view text);

struct PrivacySettings {
    bool PasswordGuard = true;
    std::wstring PauseHotkey = kDefaultPauseHotkey;  // as written; parsed by the caller
};

// Read from the [config] section; missing keys give the defaults.
PrivacySettings ReadPrivacySettings(const TIniFile& ini);
void SavePasswordGuard(TIniFile& ini, bool on);

}  // namespace settings
