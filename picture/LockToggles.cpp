#include "picture/LockToggles.h"

#include "rawinput/VirtualKeys.h"
#include "ui/System.h"

namespace picture {

namespace {
constexpr std::array<std::uint16_t, 3> kLockKeys{rawinput::vk::CapsLock, rawinput::vk::NumLock, rawinput::vk::ScrollLock};
}  // namespace

int LockToggles::IndexOf(std::uint16_t key) noexcept {
    for (int i = 0; i < static_cast<int>(kLockKeys.size()); ++i) {
        if (kLockKeys[static_cast<std::size_t>(i)] == key) return i;
    }
    return -1;
}

void LockToggles::Resync() {
    for (std::size_t i = 0; i < kLockKeys.size(); ++i) locks_[i].on = ui::IsKeyToggled(kLockKeys[i]);
}

void LockToggles::KeyDown(std::uint16_t key) noexcept {
    const int i = IndexOf(key);
    if (i < 0) return;
    Lock& lock = locks_[static_cast<std::size_t>(i)];
    if (lock.held) return;  // auto-repeat
    lock.held = true;
    lock.on = !lock.on;
}

void LockToggles::KeyUp(std::uint16_t key) noexcept {
    const int i = IndexOf(key);
    if (i >= 0) locks_[static_cast<std::size_t>(i)].held = false;
}

bool LockToggles::IsOn(std::uint16_t key) const noexcept {
    const int i = IndexOf(key);
    return i >= 0 && locks_[static_cast<std::size_t>(i)].on;
}

}  // namespace picture
