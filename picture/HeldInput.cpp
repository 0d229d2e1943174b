/*
 * Keeps the keys and mouse buttons the overlay shows as down and replays through TOverlayRouter
 * every release the system says was missed. The event methods record downs and ups in two key
 * bitsets and a button byte. Reconcile walks those, then the multi-line captions and their
 * modifier words, asking ui::IsKeyHeld about each. Every path ends in UpdateSafetyNet, which
 * decides whether the 250 ms timer runs.
 */
#include "picture/HeldInput.h"

#include <algorithm>

#include "picture/LayoutRouter.h"
#include "rawinput/VirtualKeys.h"
#include "text/MultiLineCaptions.h"
#include "ui/HeldKeys.h"

namespace picture {

namespace {

namespace vk = rawinput::vk;

constexpr int kLeftShift = 0xA0, kRightShift = 0xA1;
constexpr int kLeftControl = 0xA2, kRightControl = 0xA3;
constexpr int kLeftAlt = 0xA4, kRightAlt = 0xA5;
constexpr int kLeftButton = 0x01, kRightButton = 0x02, kMiddleButton = 0x04;
constexpr int kFirstExtraButton = 0x05, kSecondExtraButton = 0x06;

constexpr TMyMouseButton kButtons[] = {mbLeft, mbRight, mbMiddle, mbForward, mbBackward};
constexpr std::uint16_t kModifiers[] = {vk::Control, vk::Alt, vk::Shift};

// Codes the system keeps a state for: 0 and 0xFF name no key.
bool Trackable(std::uint16_t Key) { return Key != 0 && Key < 0xFF; }

// Index into keys_: 0 for the left or only copy of a key, 1 for the right-hand or keypad copy.
std::size_t Side(bool IsLeft) { return IsLeft ? 0 : 1; }

// One bit per button value: a button with value 2 maps to 0b100, so the byte can hold buttons with
// values 0 to 7.
std::uint8_t ButtonBit(TMyMouseButton Button) { return static_cast<std::uint8_t>(1u << Button); }

bool EitherSideHeld(std::uint16_t Key) {
    return ui::IsKeyHeld(HeldKeyQueryCode(Key, true)) || ui::IsKeyHeld(HeldKeyQueryCode(Key, false));
}

}  // namespace

// Example: Shift released on the right is asked as kRightShift (0xA1), while a right-hand Enter
// has no sided code and is asked as Enter itself.
int HeldKeyQueryCode(std::uint16_t Key, bool IsLeft) {
    switch (Key) {
        case vk::Shift: return IsLeft ? kLeftShift : kRightShift;
        case vk::Control: return IsLeft ? kLeftControl : kRightControl;
        case vk::Alt: return IsLeft ? kLeftAlt : kRightAlt;
        default: return Key;
    }
}

int HeldButtonQueryCode(TMyMouseButton Button) {
    switch (Button) {
        case mbLeft: return kLeftButton;
        case mbRight: return kRightButton;
        case mbMiddle: return kMiddleButton;
        case mbForward: return kFirstExtraButton;
        case mbBackward: return kSecondExtraButton;
        default: return 0;
    }
}

HeldInput::HeldInput(TOverlayRouter& router, OverlayState& state, text::TMultiLineCaptions& captions,
                     ui::SystemEventWatcher& events)
    : router_(router), state_(state), captions_(captions), safetyNet_(kSafetyNetMs) {
    safetyNet_.OnTimer = [this] { Reconcile(); };
    events.Add([this](const ui::SystemEvent& event) { OnSystemEvent(event); });
}

// ------------------------------------------------------------- events

void HeldInput::KeyDown(std::uint16_t Key, bool IsLeft) {
    away_ = false;  // input reaches the program: it is on the user's desktop
    // Codes 0 and 0xFF are never recorded, so they can neither be reconciled nor keep the timer
    // alive.
    if (Trackable(Key)) keys_[Side(IsLeft)].set(Key);
    // Starts the timer on the first recorded down and stops it once the last recorded up leaves
    // nothing shown held.
    UpdateSafetyNet();
}

void HeldInput::KeyUp(std::uint16_t Key, bool IsLeft) {
    away_ = false;
    if (Trackable(Key)) keys_[Side(IsLeft)].reset(Key);
    UpdateSafetyNet();
}

void HeldInput::ButtonDown(TMyMouseButton Button) {
    away_ = false;
    // Wheel segments have query code 0, so they never get a bit.
    if (HeldButtonQueryCode(Button) != 0) buttons_ |= ButtonBit(Button);
    UpdateSafetyNet();
}

void HeldInput::ButtonUp(TMyMouseButton Button) {
    away_ = false;
    if (HeldButtonQueryCode(Button) != 0) buttons_ &= static_cast<std::uint8_t>(~ButtonBit(Button));
    UpdateSafetyNet();
}

void HeldInput::InputSwitched(bool on) {
    inputOn_ = on;
    // Switching on reconciles at once, since releases made while input was off were never seen;
    // switching off only stops the timer, because inputOn_ is now false.
    if (on) {
        Reconcile();
    } else {
        UpdateSafetyNet();
    }
}

void HeldInput::OnSystemEvent(const ui::SystemEvent& event) {
    using Kind = ui::SystemEventKind;
    switch (event.Kind) {
        case Kind::DesktopSwitched: away_ = event.AwayFromDesktop; break;
        case Kind::SessionLocked: away_ = true; break;
        case Kind::SessionUnlocked: away_ = false; break;
        // Resume and foreground changes keep away_ as it is and only lead to the reconcile below;
        // focus changes do nothing at all.
        case Kind::Resumed:
        case Kind::ForegroundChanged: break;
        case Kind::FocusChanged: return;
    }
    // While away the system reports every key as up, so only the timer is updated, which switches
    // it off.
    if (away_) {
        UpdateSafetyNet();
    } else {
        Reconcile();
    }
}

// ---------------------------------------------------------- reconcile

void HeldInput::Reconcile() {
    if (inputOn_ && !away_) {
        // Keys and buttons, each released through the overlay's own handler.
        for (std::size_t side = 0; side < keys_.size(); ++side) {
            const bool isLeft = side == Side(true);
            for (std::size_t code = 0; code < keys_[side].size(); ++code) {
                if (!keys_[side].test(code)) continue;
                const auto key = static_cast<std::uint16_t>(code);
                if (ui::IsKeyHeld(HeldKeyQueryCode(key, isLeft))) continue;
                // The bit is cleared before the router's handler runs, so the bitset already
                // matches the release being shown.
                keys_[side].reset(code);
                router_.RawKeyUp(key, isLeft);
            }
        }
        for (TMyMouseButton button : kButtons) {
            if (!(buttons_ & ButtonBit(button)) || ui::IsKeyHeld(HeldButtonQueryCode(button))) continue;
            buttons_ &= static_cast<std::uint8_t>(~ButtonBit(button));
            router_.RawMouseUp(button);
        }
        // Captions of the multi-line layout still held, also those opened
        // before a layout switch or left by an earlier missed release.
        for (;;) {
            // The list is fetched again on every pass because closing a caption changes it; the
            // loop ends only when no caption with a trackable code is reported up.
            const auto& held = captions_.CaptionList();
            const auto stale = std::find_if(held.begin(), held.end(), [](const text::TFrmText* caption) {
                return Trackable(caption->KeyInputed) && !ui::IsKeyHeld(caption->KeyInputed);
            });
            if (stale == held.end()) break;
            captions_.CloseMultiLinesForm((*stale)->KeyInputed);
        }
        // Modifier words are reconciled only on layout 4 with the settings window closed;
        // captions_.KeyUp gets the generic code, e.g. vk::Shift when neither 0xA0 nor 0xA1 is
        // down.
        if (state_.CurrentLayout == 4 && !state_.ConfigOpen) {
            for (std::uint16_t modifier : kModifiers) {
                if (captions_.ShowsModifierWord(modifier) && !EitherSideHeld(modifier)) captions_.KeyUp(modifier);
            }
        }
    }
    UpdateSafetyNet();
}

bool HeldInput::AnythingShownHeld() const {
    if (keys_[0].any() || keys_[1].any() || buttons_ != 0) return true;
    const auto& held = captions_.CaptionList();
    if (std::any_of(held.begin(), held.end(),
                    [](const text::TFrmText* caption) { return Trackable(caption->KeyInputed); }))
        return true;
    return state_.CurrentLayout == 4 &&
           std::any_of(std::begin(kModifiers), std::end(kModifiers),
                       [this](std::uint16_t modifier) { return captions_.ShowsModifierWord(modifier); });
}

void HeldInput::UpdateSafetyNet() {
    // Example: one recorded key, with input on and not away, enables the timer; going away or
    // switching input off disables it even while keys stay recorded.
    safetyNet_.SetEnabled(inputOn_ && !away_ && AnythingShownHeld());
}

}  // namespace picture
