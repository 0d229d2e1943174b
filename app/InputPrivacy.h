// The overlay's privacy controls, composed: the automatic password guard
// (fed by the system event watcher and the focus inspector), and in taplumo
// its tray item with the PasswordGuard setting, and the user's pause (the
// PauseHotkey hotkey and its tray item, with the paused tray icon). Key
// events pass through here on their way to the overlay's router.
#pragma once

#include <cstdint>
#include <string>

#include "guard/InputGuard.h"
#include "picture/LayoutRouter.h"  // OverlayState
#include "ui/FocusInspector.h"
#include "ui/Hotkey.h"
#include "ui/SystemEvents.h"
#include "ui/Tray.h"

namespace app {

// The tray icon resource shown while input is paused.
inline constexpr wchar_t kPausedIconName[] = L"PAUSEDICON";

struct PrivacyParts {
    guard::KeyReceiver& Keys;  // where the key events the guard lets through go
    picture::OverlayState& State;
    ui::TrayIcon& Tray;
    ui::MenuItem& HidePasswordsItem;
    ui::MenuItem& PauseItem;
};

class InputPrivacy final {
public:
    InputPrivacy(PrivacyParts parts, ui::SystemEventWatcher& events);
    InputPrivacy(const InputPrivacy&) = delete;
    InputPrivacy& operator=(const InputPrivacy&) = delete;

    // taplumo: reads PasswordGuard and PauseHotkey from `configPath` (when the
    // file exists), registers the hotkey, sets the items' texts and checks;
    // without the hotkey the tray tip says so. The classic build only guards.
    void Start(const std::wstring& configPath, bool isCHS);
    // The items' texts in the interface language.
    void ApplyLanguage(bool isCHS);

    void KeyDown(std::uint16_t key, bool isLeft) { guard_.KeyDown(key, isLeft); }
    void KeyUp(std::uint16_t key, bool isLeft) { guard_.KeyUp(key, isLeft); }
    void MouseDown() { guard_.MouseDown(); }

    void TogglePasswordGuard();
    void TogglePause();

    const guard::InputGuard& Guard() const { return guard_; }
    const ui::GlobalHotkey& PauseHotkey() const { return hotkey_; }

private:
    void ShowPaused();

    PrivacyParts parts_;
    ui::FocusInspector inspector_;
    guard::InputGuard guard_;
    ui::GlobalHotkey hotkey_;
    std::wstring configPath_;
};

}  // namespace app
