/*
 * Holds a hotkey as a backend peer, kept only when the system granted the key; dropping the peer
 * unregisters it.
 */
#include "ui/Hotkey.h"

namespace ui {

GlobalHotkey::~GlobalHotkey() { Unregister(); }

bool GlobalHotkey::Register(const Hotkey& key) {
    Unregister();
    key_ = key;
    peer_ = CreateHotkeyPeer(*this, key);
    if (peer_->Registered()) return true;
    peer_.reset();
    return false;
}

void GlobalHotkey::Unregister() { peer_.reset(); }

}  // namespace ui
