// Test controls of the headless raw input platform: whether the Raw Input
// functions are there, what registration answers, the calls it received,
// the attached devices, and input arriving at the hidden windows. Only
// tests (headless backend) include this header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rawinput/RawInputPlatform.h"
#include "rawinput/RawRecord.h"

namespace rawinput::testhooks {

// Back to a fresh system: functions bound, registrations accepted, no calls
// recorded, nothing registered, no devices attached.
void Reset();

void SetFunctionsBound(bool bound);
// Whether the next RegisterRawInputDevices calls succeed.
void SetRegisterResult(bool ok);

// Every RegisterRawInputDevices call, with all its entries.
const std::vector<std::vector<platform::DeviceRegistration>>& RegisterCalls();
// The window currently registered for a generic desktop usage (0: none).
std::uintptr_t RegisteredTarget(std::uint16_t usage);

struct FakeDevice {
    std::uintptr_t Device = 0;
    std::uint32_t Type = 0;             // RIM_TYPE..._
    std::optional<std::wstring> Name;   // nullopt: the name cannot be read
};
// The devices attached, in the order the platform lists them.
void SetDevices(std::vector<FakeDevice> devices);
// The device list cannot be read.
void SetDeviceListFails(bool fails);

// How often the platform's cursor position was read since the last Reset.
std::size_t CursorReads();

// Hidden input windows that exist now.
std::size_t LiveInputWindows();

// A WM_INPUT carrying `record` arrives at the hidden window `window`, as if
// it had been queued there: it is read and dispatched only while its owner
// is active. False if no such window exists.
bool SendInputMessage(std::uintptr_t window, const RawRecord& record);
// The user produced `record`: it goes to the window registered for its kind
// of device, if any. False if nothing is registered for it.
bool DeliverInput(const RawRecord& record);

}  // namespace rawinput::testhooks
