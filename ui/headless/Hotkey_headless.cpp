// Headless hotkeys: a test says which hotkeys another program holds and
// presses the registered one with ui::headless::PressHotkey.
#include <algorithm>
#include <vector>

#include "ui/Hotkey.h"
#include "ui/headless/Headless.h"

namespace ui {

namespace {

// State shared by every peer and the test helpers: keys a test marks as held elsewhere, and the
// owners whose peers did register.
struct HotkeyState {
    std::vector<Hotkey> takenElsewhere;
    std::vector<GlobalHotkey*> registered;
};

HotkeyState& H() {
    static HotkeyState state;
    return state;
}

class HeadlessHotkeyPeer final : public HotkeyPeer {
public:
    HeadlessHotkeyPeer(GlobalHotkey& owner, const Hotkey& key) : owner_(owner) {
        const auto& taken = H().takenElsewhere;
        // The taken list is consulted only here, so marking a key later does not unregister a live
        // peer; a key of 0 never registers.
        registered_ = key.Key != 0 && std::find(taken.begin(), taken.end(), key) == taken.end();
        if (registered_) H().registered.push_back(&owner_);
    }
    // Removing the owner here keeps PressHotkey from reaching a destroyed hotkey.
    ~HeadlessHotkeyPeer() override { std::erase(H().registered, &owner_); }
    HeadlessHotkeyPeer(const HeadlessHotkeyPeer&) = delete;
    HeadlessHotkeyPeer& operator=(const HeadlessHotkeyPeer&) = delete;
    bool Registered() const override { return registered_; }

private:
    GlobalHotkey& owner_;
    bool registered_ = false;
};

}  // namespace

std::unique_ptr<HotkeyPeer> CreateHotkeyPeer(GlobalHotkey& owner, const Hotkey& key) {
    return std::make_unique<HeadlessHotkeyPeer>(owner, key);
}

namespace headless {

void SetHotkeyTakenElsewhere(const Hotkey& key) { H().takenElsewhere.push_back(key); }

// Registered hotkeys are kept; only the taken list is emptied.
void ResetHotkeys() { H().takenElsewhere.clear(); }

bool PressHotkey(const Hotkey& key) {
    // Only the first registered hotkey with an equal key is notified.
    for (GlobalHotkey* hk : H().registered) {
        if (hk->Key() == key) {
            hk->NotifyPressed();
            Flush();
            return true;
        }
    }
    return false;
}

}  // namespace headless

}  // namespace ui
