// Virtual-key codes the program treats specially, as raw input reports them
// (the generic Shift, Control and Alt codes for both sides).
#pragma once

#include <cstdint>

namespace rawinput {

constexpr std::uint16_t VK_RETURN_ = 0x0D;
constexpr std::uint16_t VK_SHIFT_ = 0x10;
constexpr std::uint16_t VK_CONTROL_ = 0x11;
constexpr std::uint16_t VK_MENU_ = 0x12;
constexpr std::uint16_t VK_CAPITAL_ = 0x14;
constexpr std::uint16_t VK_NUMLOCK_ = 0x90;
constexpr std::uint16_t VK_SCROLL_ = 0x91;

// Pause (Break is another key, Ctrl+Pause, with a code of its own).
constexpr std::uint16_t kVkPause = 0x13;
// What Windows puts in a keyboard record that is only part of an escaped
// sequence (the fake Shift presses around the navigation keys, a keyboard
// overrun): no key at all.
constexpr std::uint16_t kVkNotAKey = 0xFF;

}  // namespace rawinput
