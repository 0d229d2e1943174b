// Headless key state: what the tests set with ui::headless::SetKeyHeld.
#include "ui/HeldKeys.h"
#include "ui/headless/HeadlessState.h"

namespace ui {

bool IsKeyHeld(int virtualKey) { return headless::S().keysUp.count(virtualKey) == 0; }

namespace headless {

void SetKeyHeld(int virtualKey, bool held) {
    if (held) {
        S().keysUp.erase(virtualKey);
    } else {
        S().keysUp.insert(virtualKey);
    }
}

}  // namespace headless

}  // namespace ui
