// What the overlay shows as held, kept true to what the system holds.
//
// Raw input misses releases whenever input goes where the program cannot see
// it (the lock screen, a UAC prompt, an elevated window, the settings window
// while input is off). Then a key or button stays lit, a modifier word stays
// on the multi-line overlay, a caption never fades, and the next press of the
// key is taken for its auto-repeat. A reconcile asks the system about
// everything shown as held and releases what the system says is up through
// the same handlers as a real release, so captions fade and the strip ages as
// they always do; what is really held stays.
//
// A reconcile runs when input is switched back on, when the input desktop
// comes back, when the session is unlocked, when the system resumes and when
// the foreground window changes; and, as a safety net, every 250 ms while
// anything is shown held (a release can go missing with no event that tells:
// a key held into an elevated window and let go there, or one swallowed by
// another program's hook). The safety net stops as soon as nothing is shown
// held, so no timer runs at rest. Nothing is reconciled while input is off or
// goes to another desktop: the system then reports every key as up.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "rawinput/MouseButton.h"
#include "ui/SystemEvents.h"
#include "ui/Timer.h"

namespace text {
class TMultiLineCaptions;
}

namespace picture {

class TOverlayRouter;
struct OverlayState;

// The virtual-key code to ask the system about for a key event: left and
// right Shift, Ctrl and Alt are asked separately; every other key (keypad
// Enter shares the code of Enter) by its own code.
int HeldKeyQueryCode(std::uint16_t Key, bool IsLeft);
// The virtual-key code of a mouse button (0 for the wheel segments).
int HeldButtonQueryCode(TMyMouseButton Button);

class HeldInput {
public:
    // Period of the safety net.
    static constexpr unsigned kSafetyNetMs = 250;

    // Adds its handler to `events` (the program's one watcher).
    HeldInput(TOverlayRouter& router, OverlayState& state, text::TMultiLineCaptions& captions,
              ui::SystemEventWatcher& events);
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    // Every key and button event the overlay's handlers receive, after them.
    void KeyDown(std::uint16_t Key, bool IsLeft);
    void KeyUp(std::uint16_t Key, bool IsLeft);
    void ButtonDown(TMyMouseButton Button);
    void ButtonUp(TMyMouseButton Button);

    // Raw input was switched off or back on (the settings window).
    void InputSwitched(bool on);

    // Releases everything shown as held that the system says is up, then
    // keeps the safety net running while anything is still shown held.
    void Reconcile();

    bool SafetyNetRunning() const { return safetyNet_.Enabled(); }

private:
    void OnSystemEvent(const ui::SystemEvent& event);
    bool AnythingShownHeld() const;
    void UpdateSafetyNet();

    TOverlayRouter& router_;
    OverlayState& state_;
    text::TMultiLineCaptions& captions_;
    ui::Timer safetyNet_;
    // Keys that went down and have not come up, by virtual-key code: the
    // left (or only) copy and the right-hand or keypad copy.
    std::array<std::bitset<256>, 2> keys_;
    // Buttons that went down and have not come up, one bit per TMyMouseButton.
    std::uint8_t buttons_ = 0;
    bool inputOn_ = true;
    // Input goes to another desktop (secure desktop, locked session).
    bool away_ = false;
};

}  // namespace picture
