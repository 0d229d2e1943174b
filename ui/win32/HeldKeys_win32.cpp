// The system's own key state (GetAsyncKeyState).
#include <windows.h>

#include "ui/HeldKeys.h"

namespace ui {

namespace {

constexpr SHORT kDownBit = static_cast<SHORT>(0x8000);

bool AsyncDown(int virtualKey) { return (::GetAsyncKeyState(virtualKey) & kDownBit) != 0; }

}  // namespace

bool IsKeyHeld(int virtualKey) {
    // With the buttons swapped, whether the system answers for the physical
    // or the logical button has differed between versions; asking both means
    // a button that is held is never taken for released.
    if ((virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON) && ::GetSystemMetrics(SM_SWAPBUTTON) != 0)
        return AsyncDown(VK_LBUTTON) || AsyncDown(VK_RBUTTON);
    return AsyncDown(virtualKey);
}

}  // namespace ui
