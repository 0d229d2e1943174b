// Virtual-key codes the program treats specially, as raw input reports them
// (the generic Shift, Control and Alt codes for both sides).
#pragma once

#include <cstdint>

namespace rawinput {

namespace vk {
constexpr std::uint16_t Return = 0x0D;
constexpr std::uint16_t Shift = 0x10;
constexpr std::uint16_t Control = 0x11;
constexpr std::uint16_t Alt = 0x12;
// Pause (Break is another key, Ctrl+Pause, with a code of its own).
constexpr std::uint16_t Pause = 0x13;
constexpr std::uint16_t CapsLock = 0x14;
constexpr std::uint16_t NumLock = 0x90;
constexpr std::uint16_t ScrollLock = 0x91;
// What Windows puts in a keyboard record that is only part of an escaped
// sequence (the fake Shift presses around the navigation keys, a keyboard
// overrun): no key at all.
constexpr std::uint16_t NotAKey = 0xFF;
}  // namespace vk

}  // namespace rawinput
