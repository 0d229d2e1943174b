/*
 * Connects the password guard to the system event watcher and, outside the classic build, to the
 * config file, the two tray items and the pause hotkey. The constructor gives the guard the focus
 * inspector, the key receiver and State's hidden flags, then subscribes it to system events. Start
 * must run after the tray menu exists, because it sets the items' handlers, checks and captions.
 */
#include "app/InputPrivacy.h"

#include "settings/IniFile.h"
#include "settings/Language.h"
#include "settings/PrivacySettings.h"
#include "ui/System.h"

namespace app {

InputPrivacy::InputPrivacy(PrivacyParts parts, ui::SystemEventWatcher& events)
    : parts_(parts),
      guard_(inspector_, parts.Keys, guard::Flags{parts.State.KeysHidden, parts.State.MouseHidden}) {
    // The handler captures this, so the watcher has to stop before this object is destroyed.
    events.Add([this](const ui::SystemEvent& event) { guard_.OnSystemEvent(event); });
}

void InputPrivacy::Start(const std::wstring& configPath, bool isCHS) {
#if TAPLUMO_CLASSIC
    (void)configPath;
    (void)isCHS;
#else
    configPath_ = configPath;
    settings::PrivacySettings stored;
    // Without a file, the PrivacySettings defaults stand.
    if (ui::FileExists(configPath)) stored = settings::ReadPrivacySettings(settings::TIniFile(configPath));
    guard_.SetEnabled(stored.PasswordGuard);
    parts_.HidePasswordsItem.SetChecked(stored.PasswordGuard);
    // Pause always starts off.
    parts_.PauseItem.SetChecked(false);
    parts_.HidePasswordsItem.OnClick = [this] { TogglePasswordGuard(); };
    parts_.PauseItem.OnClick = [this] { TogglePause(); };
    ApplyLanguage(isCHS);

    hotkey_.OnPressed = [this] { TogglePause(); };
    const std::optional<ui::Hotkey> key = settings::ParseHotkey(stored.PauseHotkey);
    // This fails both when the stored text does not parse and when registration is refused; the
    // tray tip then gains a line ending with that stored text.
    if (!key || !hotkey_.Register(*key)) {
        const std::wstring note =
            settings::SelectLanguage(settings::texts::NoPauseHotkey, isCHS) + stored.PauseHotkey;
        parts_.Tray.SetHint(parts_.Tray.Hint() + L"\n" + note);
    }
#endif
}

void InputPrivacy::ApplyLanguage(bool isCHS) {
    parts_.HidePasswordsItem.SetCaption(settings::SelectLanguage(settings::texts::HidePasswordsItem, isCHS));
    parts_.PauseItem.SetCaption(settings::SelectLanguage(settings::texts::PauseItem, isCHS));
}

void InputPrivacy::TogglePasswordGuard() {
    const bool on = !guard_.Enabled();
    guard_.SetEnabled(on);
    parts_.HidePasswordsItem.SetChecked(on);
    // The new setting is saved at once to the path Start stored.
    settings::TIniFile ini(configPath_);
    settings::SavePasswordGuard(ini, on);
}

void InputPrivacy::TogglePause() {
    guard_.SetPaused(!guard_.Paused());
    ShowPaused();
}

void InputPrivacy::ShowPaused() {
    const bool paused = guard_.Paused();
    parts_.PauseItem.SetChecked(paused);
    // The tray icon switches between the paused icon and the program icon.
    parts_.Tray.SetIconName(paused ? kPausedIconName : ui::kProgramIconName);
}

}  // namespace app
