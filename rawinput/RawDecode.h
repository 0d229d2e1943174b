// Turning raw input records into the object's events: which copy of a
// doubled key a keyboard record names, whether it is a press or a release,
// and what a mouse record's button word reports. Pure functions.
#pragma once

#include <cstdint>

#include "rawinput/MouseButton.h"
#include "rawinput/RawRecord.h"
#include "rawinput/VirtualKeys.h"

namespace rawinput {

// False only for keypad Enter and the right Ctrl, Shift and Alt: the
// right-hand or keypad copy of a key that exists twice. Flags is compared
// whole, so a record carrying RI_KEY_E1 or any other bit counts as left.
constexpr bool IsLeftKey(std::uint16_t makeCode, std::uint16_t flags, std::uint16_t vkey) noexcept {
    const bool e0 = flags == (keyflag::E0 | keyflag::Make) || flags == (keyflag::E0 | keyflag::Break);
    const bool plain = flags == keyflag::Make || flags == keyflag::Break;
    if (makeCode == 0x1C && e0 && vkey == vk::Return) return false;   // keypad Enter
    if (makeCode == 0x1D && e0 && vkey == vk::Control) return false;  // right Ctrl
    if (makeCode == 0x36 && plain && vkey == vk::Shift) return false; // right Shift
    if (makeCode == 0x38 && e0 && vkey == vk::Alt) return false;     // right Alt
    return true;
}

constexpr bool IsLeftKey(const RawKeyboard& k) noexcept { return IsLeftKey(k.MakeCode, k.Flags, k.VKey); }

// Which key a keyboard record stands for, following the records around it.
// Windows sends records that name no key, which Wine never does:
//  - VKey 0xFF: the fake Shift presses (scan codes E0 2A / E0 AA, E0 36 / E0
//    B6) a keyboard wraps around Insert, Home, End, the arrows and
//    PrintScreen while NumLock is on, and the overrun record;
//  - VKey 0: no virtual key at all;
//  - Pause, which the keyboard sends as the escaped sequence E1 1D 45: the
//    record with RI_KEY_E1 and scan code 1D is Pause (its VKey says Pause or
//    no key), and the record right after it with scan code 45 (and no E0 or
//    E1) is the rest of the sequence, never NumLock (whose scan code it
//    shares).
// Pure state, no allocation: one per raw input object.
class KeyRecordDecoder {
public:
    // The virtual key the record stands for, or 0 when it names no key.
    constexpr std::uint16_t KeyOf(const RawKeyboard& k) noexcept {
        const bool afterPauseHead = afterPauseHead_;
        afterPauseHead_ = false;
        const bool e0 = (k.Flags & keyflag::E0) != 0;
        const bool e1 = (k.Flags & keyflag::E1) != 0;
        const bool pauseOrNone = k.VKey == vk::Pause || k.VKey == vk::NotAKey || k.VKey == 0;
        if (e1 && k.MakeCode == kPauseHeadScan && pauseOrNone) {
            afterPauseHead_ = true;
            return vk::Pause;
        }
        if (afterPauseHead && !e0 && !e1 && k.MakeCode == kPauseTailScan) return 0;
        if (k.VKey == 0 || k.VKey == vk::NotAKey) return 0;
        return k.VKey;
    }

private:
    static constexpr std::uint16_t kPauseHeadScan = 0x1D;
    static constexpr std::uint16_t kPauseTailScan = 0x45;
    bool afterPauseHead_ = false;
};

enum class KeyTransition : std::uint8_t { None, Down, Up };

// Key-down for WM_KEYDOWN / WM_SYSKEYDOWN, key-up for WM_KEYUP / WM_SYSKEYUP.
constexpr KeyTransition KeyTransitionOf(std::uint32_t message) noexcept {
    switch (message) {
        case message::KeyDown:
        case message::SysKeyDown:
            return KeyTransition::Down;
        case message::KeyUp:
        case message::SysKeyUp:
            return KeyTransition::Up;
        default:
            return KeyTransition::None;
    }
}

enum class ButtonEvent : std::uint8_t { None, Down, Up, WheelForward, WheelBackward };

struct ButtonAction {
    ButtonEvent event = ButtonEvent::None;
    TMyMouseButton button = mbLeft;  // meaningful for Down and Up only
    constexpr bool operator==(const ButtonAction&) const = default;
};

// One button transition, or one wheel notch of exactly 120 either way, read
// from the whole 32-bit button word. Anything else (no transition, several
// in one record, another wheel delta, the horizontal wheel) reports nothing.
constexpr ButtonAction ClassifyButtonWord(std::uint32_t ulButtons) noexcept {
    switch (ulButtons) {
        case 0x00000001: return {ButtonEvent::Down, mbLeft};
        case 0x00000002: return {ButtonEvent::Up, mbLeft};
        case 0x00000004: return {ButtonEvent::Down, mbRight};
        case 0x00000008: return {ButtonEvent::Up, mbRight};
        case 0x00000010: return {ButtonEvent::Down, mbMiddle};
        case 0x00000020: return {ButtonEvent::Up, mbMiddle};
        case 0x00000040: return {ButtonEvent::Down, mbForward};
        case 0x00000080: return {ButtonEvent::Up, mbForward};
        case 0x00000100: return {ButtonEvent::Down, mbBackward};
        case 0x00000200: return {ButtonEvent::Up, mbBackward};
        case 0x00780400: return {ButtonEvent::WheelForward, mbLeft};   // RI_MOUSE_WHEEL, +120
        case 0xFF880400: return {ButtonEvent::WheelBackward, mbLeft};  // RI_MOUSE_WHEEL, -120
        default: return {};
    }
}

// The wheel delta of one notch.
constexpr std::int32_t kWheelDelta = 120;

}  // namespace rawinput
