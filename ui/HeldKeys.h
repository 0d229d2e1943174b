// What the system itself holds down right now: asked of the system directly,
// whatever input this program has or has not been told about. This is how
// the overlay finds keys and buttons whose release never reached it.
#pragma once

namespace ui {

// Whether the key or mouse button of virtual-key code `virtualKey` is down.
// The side-specific codes (0xA0 to 0xA5: left and right Shift, Ctrl, Alt)
// ask one side; 0x01, 0x02, 0x04, 0x05 and 0x06 ask the left, right, middle
// and the two extra mouse buttons. While input goes to another desktop (a
// secure desktop) the system reports every key as up.
bool IsKeyHeld(int virtualKey);

}  // namespace ui
