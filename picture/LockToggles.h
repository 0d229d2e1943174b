// The three lock toggles (CapsLock, NumLock, ScrollLock) as the keys the
// overlay sees have set them. The system's answer (ui::IsKeyToggled) is only
// right for a thread that reads keyboard messages, and the overlay's thread
// reads none while another program has the focus; so the toggles are taken
// from the system when the shown state is made anew (a layout switch) and
// follow the raw key-downs from then on: each press of a lock key that was
// up flips it, auto-repeat does not.
#pragma once

#include <array>
#include <cstdint>

namespace picture {

class LockToggles {
public:
    // Takes every toggle from the system (keys held stay held).
    void Resync();
    void KeyDown(std::uint16_t key) noexcept;
    void KeyUp(std::uint16_t key) noexcept;
    // Whether the lock of `key` is on; false for any other key.
    bool IsOn(std::uint16_t key) const noexcept;

private:
    struct Lock {
        bool on = false;
        bool held = false;
    };
    static int IndexOf(std::uint16_t key) noexcept;
    std::array<Lock, 3> locks_{};
};

}  // namespace picture
