// The raw input platform of the headless backend: a scripted system that
// records what is asked of it and lets tests deliver input records.
#include <algorithm>
#include <utility>

#include "rawinput/RawInputObject.h"
#include "rawinput/RawInputPlatform.h"
#include "rawinput/RawInputTestHooks.h"
#include "ui/Application.h"
#include "ui/System.h"

namespace rawinput {
namespace {

struct FakeSystem {
    bool bound = true;
    bool registerOk = true;
    std::vector<std::vector<platform::DeviceRegistration>> calls;
    std::uintptr_t keyboardTarget = 0;
    std::uintptr_t mouseTarget = 0;
    std::vector<testhooks::FakeDevice> devices;
    bool deviceListFails = false;
    std::vector<std::pair<std::uintptr_t, TRIOKeyBoard*>> windows;
    std::uintptr_t nextWindow = 0x10010;
    std::size_t cursorReads = 0;
};

FakeSystem& System() {
    static FakeSystem s;
    return s;
}

TRIOKeyBoard* OwnerOf(std::uintptr_t window) {
    for (const auto& [w, owner] : System().windows)
        if (w == window) return owner;
    return nullptr;
}

}  // namespace

namespace platform {

bool FunctionsBound() noexcept { return System().bound; }

std::uintptr_t CreateInputWindow(TRIOKeyBoard& owner) {
    FakeSystem& s = System();
    const std::uintptr_t w = s.nextWindow;
    s.nextWindow += 0x10;
    s.windows.emplace_back(w, &owner);
    return w;
}

void DestroyInputWindow(std::uintptr_t window) noexcept {
    auto& ws = System().windows;
    std::erase_if(ws, [window](const auto& e) { return e.first == window; });
}

bool RegisterDevices(std::span<const DeviceRegistration> devices) noexcept {
    FakeSystem& s = System();
    s.calls.emplace_back(devices.begin(), devices.end());
    if (!s.registerOk) return false;
    for (const DeviceRegistration& d : devices) {
        std::uintptr_t* slot = d.Usage == usage::Keyboard ? &s.keyboardTarget
                               : d.Usage == usage::Mouse  ? &s.mouseTarget
                                                                      : nullptr;
        if (slot) *slot = (d.Flags & registration::Remove) ? 0 : d.Target;
    }
    return true;
}

ui::Point CursorPos() noexcept {
    ++System().cursorReads;
    return ui::CursorPos();
}

bool ListDevices(std::vector<DeviceListEntry>& out) {
    out.clear();
    const FakeSystem& s = System();
    if (s.deviceListFails || s.devices.empty()) return false;
    for (const auto& d : s.devices) out.push_back({d.Device, d.Type});
    return true;
}

bool DeviceName(std::uintptr_t device, std::wstring& out) {
    for (const auto& d : System().devices) {
        if (d.Device != device) continue;
        if (!d.Name) return false;
        out = *d.Name;
        return true;
    }
    return false;
}

}  // namespace platform

namespace testhooks {

void Reset() {
    FakeSystem& s = System();
    auto windows = std::move(s.windows);  // objects still alive keep their windows
    s = FakeSystem{};
    s.windows = std::move(windows);
}

void SetFunctionsBound(bool bound) { System().bound = bound; }
std::size_t CursorReads() { return System().cursorReads; }
void SetRegisterResult(bool ok) { System().registerOk = ok; }

const std::vector<std::vector<platform::DeviceRegistration>>& RegisterCalls() { return System().calls; }

std::uintptr_t RegisteredTarget(std::uint16_t usage) {
    const FakeSystem& s = System();
    if (usage == usage::Keyboard) return s.keyboardTarget;
    if (usage == usage::Mouse) return s.mouseTarget;
    return 0;
}

void SetDevices(std::vector<FakeDevice> devices) { System().devices = std::move(devices); }
void SetDeviceListFails(bool fails) { System().deviceListFails = fails; }

std::size_t LiveInputWindows() { return System().windows.size(); }

bool SendInputMessage(std::uintptr_t window, const RawRecord& record) {
    TRIOKeyBoard* owner = OwnerOf(window);
    if (!owner) return false;
    // The window procedure: a WM_INPUT is read only while the owner is
    // active; an error escaping a handler is shown like any other event's.
    if (owner->Active()) ui::Application::Instance().Guard([&] { owner->HandleRecord(record); });
    return true;
}

bool DeliverInput(const RawRecord& record) {
    const std::uintptr_t target = record.header.dwType == record::Keyboard ? RegisteredTarget(usage::Keyboard)
                                  : record.header.dwType == record::Mouse  ? RegisteredTarget(usage::Mouse)
                                                                            : 0;
    if (target == 0) return false;
    return SendInputMessage(target, record);
}

}  // namespace testhooks
}  // namespace rawinput
