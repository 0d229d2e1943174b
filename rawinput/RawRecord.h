// What one raw input record carries, without any platform header: the
// header, and the keyboard or the mouse part (the one named by the header's
// type). The Windows plumbing copies each RAWINPUT it reads into a RawRecord;
// the headless backend and the tests build them directly.
#pragma once

#include <cstdint>

namespace rawinput {

// Record types (RAWINPUTHEADER.dwType).
namespace record {
constexpr std::uint32_t Mouse = 0;
constexpr std::uint32_t Keyboard = 1;
constexpr std::uint32_t Hid = 2;
}  // namespace record

// The window message a keyboard record stands for (RAWKEYBOARD.Message).
namespace message {
constexpr std::uint32_t KeyDown = 0x0100;
constexpr std::uint32_t KeyUp = 0x0101;
constexpr std::uint32_t SysKeyDown = 0x0104;
constexpr std::uint32_t SysKeyUp = 0x0105;
// The message that announces a record to the registered window.
constexpr std::uint32_t Input = 0x00FF;
}  // namespace message

// RAWKEYBOARD.Flags bits.
namespace keyflag {
constexpr std::uint16_t Make = 0;
constexpr std::uint16_t Break = 1;
constexpr std::uint16_t E0 = 2;
constexpr std::uint16_t E1 = 4;
}  // namespace keyflag

// Registration flags (RAWINPUTDEVICE.dwFlags).
namespace registration {
constexpr std::uint32_t Remove = 0x00000001;
constexpr std::uint32_t InputSink = 0x00000100;
}  // namespace registration

// Generic desktop usages registered by the program.
namespace usage {
constexpr std::uint16_t GenericPage = 1;
constexpr std::uint16_t Mouse = 2;
constexpr std::uint16_t Keyboard = 6;
}  // namespace usage

// RAWINPUTHEADER.
struct RawHeader {
    std::uint32_t dwType = 0;
    std::uint32_t dwSize = 0;
    std::uintptr_t hDevice = 0;
    std::uintptr_t wParam = 0;
};

// RAWKEYBOARD.
struct RawKeyboard {
    std::uint16_t MakeCode = 0;
    std::uint16_t Flags = 0;
    std::uint16_t Reserved = 0;
    std::uint16_t VKey = 0;
    std::uint32_t Message = 0;
    std::uint32_t ExtraInformation = 0;
};

// RAWMOUSE. The button word ulButtons holds usButtonFlags in its low half
// and usButtonData (the signed wheel delta) in its high half.
struct RawMouse {
    std::uint16_t usFlags = 0;
    std::uint32_t ulButtons = 0;
    std::uint32_t ulRawButtons = 0;
    std::int32_t lLastX = 0;
    std::int32_t lLastY = 0;
    std::uint32_t ulExtraInformation = 0;

    constexpr std::uint16_t usButtonFlags() const noexcept { return static_cast<std::uint16_t>(ulButtons & 0xFFFF); }
    constexpr std::uint16_t usButtonData() const noexcept { return static_cast<std::uint16_t>(ulButtons >> 16); }
};

// RAWINPUT: the header and the part its dwType names; the other part is
// left zero.
struct RawRecord {
    RawHeader header;
    RawKeyboard keyboard;
    RawMouse mouse;
};

// A keyboard record from the given device.
constexpr RawRecord KeyboardRecord(std::uint16_t makeCode, std::uint16_t flags, std::uint16_t vkey,
                                   std::uint32_t message, std::uintptr_t device) noexcept {
    RawRecord r;
    r.header.dwType = record::Keyboard;
    r.header.dwSize = 40;  // as on x64
    r.header.hDevice = device;
    r.keyboard.MakeCode = makeCode;
    r.keyboard.Flags = flags;
    r.keyboard.VKey = vkey;
    r.keyboard.Message = message;
    return r;
}

// A mouse record from the given device: button word and motion.
constexpr RawRecord MouseRecord(std::uint32_t buttons, std::int32_t lastX, std::int32_t lastY,
                                std::uintptr_t device) noexcept {
    RawRecord r;
    r.header.dwType = record::Mouse;
    r.header.dwSize = 48;  // as on x64
    r.header.hDevice = device;
    r.mouse.ulButtons = buttons;
    r.mouse.lLastX = lastX;
    r.mouse.lLastY = lastY;
    return r;
}

}  // namespace rawinput
