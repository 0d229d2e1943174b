// The password guard at work: it follows the keyboard focus (focus and
// desktop events, and on each key-down a check that the focused window is
// still the one judged), keeps the overlay's two flags (keys hidden, mouse
// hidden) as the rules decide, and passes key events on to the overlay. A
// key-down that comes while the focused field's kind is not known yet is held
// back, in order with the key events after it, until the answer comes (then
// shown or not, as the answer says) or kHoldMs have passed (then treated as
// in a password field: downs dropped, ups passed on). Right after a mouse
// button goes down the focus may be about to move (the click is still on its
// way to the program under the pointer): unless the focus is seen to have
// moved already, a key-down within kSettleMs of the button waits until then
// for the focus to settle, and is judged then. Input that reaches the
// program shows it is on the user's desktop (a secure desktop sends it
// none), even when the switch back was never reported. The key path reads
// flags and, only after the focus moved, asks once: no allocation and no call
// into another program per key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "guard/GuardRules.h"
#include "ui/FocusInspector.h"
#include "ui/SystemEvents.h"
#include "ui/Timer.h"

namespace guard {

// Where key events go once the guard lets them through; the receiver shows
// or hides them as the flags say.
class KeyReceiver {
public:
    virtual void ReceiveKeyDown(std::uint16_t key, bool isLeft) = 0;
    virtual void ReceiveKeyUp(std::uint16_t key, bool isLeft) = 0;

protected:
    ~KeyReceiver() = default;
};

// The flags the overlay's input path reads.
struct Flags {
    bool& KeysHidden;
    bool& MouseHidden;
};

class InputGuard {
public:
    static constexpr unsigned kHoldMs = 300;
    static constexpr unsigned kSettleMs = 150;
    static constexpr std::size_t kHoldCapacity = 64;

    InputGuard(ui::FocusInspector& inspector, KeyReceiver& receiver, Flags flags);
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;

    // The automatic guard; on by default.
    bool Enabled() const { return situation_.GuardOn; }
    void SetEnabled(bool on);
    // The user's pause.
    bool Paused() const { return situation_.Paused; }
    void SetPaused(bool on);

    // Focus, foreground and desktop events of the system.
    void OnSystemEvent(const ui::SystemEvent& event);

    // Input events from raw input.
    void MouseDown();
    void KeyDown(std::uint16_t key, bool isLeft);
    void KeyUp(std::uint16_t key, bool isLeft);

    Field FocusField() const { return situation_.Focus; }
    bool DesktopAway() const { return situation_.DesktopAway; }
    std::size_t HeldKeys() const { return heldCount_; }

private:
    struct HeldKey {
        std::uint16_t Key;
        bool IsLeft;
        bool Down;
    };

    void Judge(const ui::FocusTarget& target);
    void OnAnswer(std::uint64_t ticket, const ui::AccessibilityAnswer& answer);
    void Apply();
    void Hold(const HeldKey& key);
    // Passes the held keys on with the flags as they are now.
    void ReleaseHeld();
    void StopHolding();
    void BackOnDesktop();
    bool Holding() const { return holdTimer_.Enabled() || settleTimer_.Enabled(); }
    // Judges the focused window when it is not the one judged; true then.
    bool CheckFocus();

    ui::FocusInspector& inspector_;
    KeyReceiver& receiver_;
    Flags flags_;
    Situation situation_;
    std::optional<std::uintptr_t> judgedWindow_;  // none: nothing judged yet
    std::uint64_t ticket_ = 0;                     // the answer awaited (0: none)
    std::array<HeldKey, kHoldCapacity> held_{};
    std::size_t heldCount_ = 0;
    ui::Timer holdTimer_;
    ui::Timer settleTimer_;
    bool clickPending_ = false;  // a button went down since the last key-down
    std::uint32_t clickAt_ = 0;  // when (ui::TickCount)
};

}  // namespace guard
