// What the raw input object asks of the platform. Implemented by
// RawInputPlatform_win32.cpp (the system's Raw Input functions and a hidden
// window) and by RawInputPlatform_headless.cpp (a scripted stand-in for the
// tests). Used only by RawInputObject.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ui/Types.h"

class TRIOKeyBoard;

namespace rawinput::platform {

// Whether the Raw Input functions were found when the program started.
bool FunctionsBound() noexcept;

// Creates the hidden window whose WM_INPUT messages go to `owner` (read and
// handed to owner.HandleRecord while owner.Active()). Returns its handle, or
// 0 if the window could not be made.
std::uintptr_t CreateInputWindow(TRIOKeyBoard& owner);
void DestroyInputWindow(std::uintptr_t window) noexcept;

// RAWINPUTDEVICE.
struct DeviceRegistration {
    std::uint16_t UsagePage = 0;
    std::uint16_t Usage = 0;
    std::uint32_t Flags = 0;
    std::uintptr_t Target = 0;
};

// One call of RegisterRawInputDevices with all entries; false on failure.
bool RegisterDevices(std::span<const DeviceRegistration> devices) noexcept;

// The cursor position in screen coordinates.
ui::Point CursorPos() noexcept;

// RAWINPUTDEVICELIST.
struct DeviceListEntry {
    std::uintptr_t Device = 0;
    std::uint32_t Type = 0;
};

// The attached devices in the platform's order; false (and `out` empty) when
// the list cannot be read or is empty.
bool ListDevices(std::vector<DeviceListEntry>& out);

// The device's interface name (RIDI_DEVICENAME); false if it cannot be read.
bool DeviceName(std::uintptr_t device, std::wstring& out);

}  // namespace rawinput::platform
