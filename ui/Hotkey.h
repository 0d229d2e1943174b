// A system-wide hotkey: a key with modifiers that reaches the program
// whichever program has the focus. Pressed hotkeys are delivered on the
// interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/Event.h"

namespace ui {

struct Hotkey {
    bool Ctrl = false;
    bool Alt = false;
    bool Shift = false;
    bool Win = false;
    std::uint16_t Key = 0;  // virtual-key code
    bool operator==(const Hotkey&) const = default;
};

class HotkeyPeer {
public:
    virtual ~HotkeyPeer() = default;
    // Whether the system gave the hotkey to this program.
    virtual bool Registered() const = 0;
};

class GlobalHotkey {
public:
    GlobalHotkey() = default;
    ~GlobalHotkey();
    GlobalHotkey(const GlobalHotkey&) = delete;
    GlobalHotkey& operator=(const GlobalHotkey&) = delete;

    // Asks the system for `key`, giving up one held before; false when
    // another program holds it already (or the system refuses it).
    [[nodiscard]] bool Register(const Hotkey& key);
    void Unregister();
    bool Registered() const { return peer_ && peer_->Registered(); }
    const Hotkey& Key() const { return key_; }

    NotifyEvent OnPressed;

    // Backend (or a test): the hotkey was pressed.
    void NotifyPressed() { Raise(OnPressed); }

private:
    Hotkey key_;
    std::unique_ptr<HotkeyPeer> peer_;
};

// Implemented once per backend: registers `key` for `owner`.
std::unique_ptr<HotkeyPeer> CreateHotkeyPeer(GlobalHotkey& owner, const Hotkey& key);

}  // namespace ui
