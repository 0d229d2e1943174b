// One hidden form window made ahead of time. Forms that come and go (a
// caption for every key) each need a new top-level window, and making one
// (a window-manager round trip and a new X window under Wine) is the largest
// part of the time between a key and its caption on screen. Once a second
// form of a kind has been made, the next window of that kind is made while
// the program waits for input, and the next form takes it.
#pragma once

#include <windows.h>

namespace ui::win32 {

// The window made ahead for a form window of these styles (a hidden popup of
// the form class without text, owned by the owner window, bound to no
// peer), or nullptr when none is ready. The caller binds it and owns it.
HWND TakeSpareFormWindow(DWORD exStyle, DWORD style);

// A form window of these styles was made (taken or created). From the
// second one on, another is made ahead once the thread has had no message
// for a while, so that the work stays out of the way of the first paint.
void FormWindowMade(DWORD exStyle, DWORD style);

}  // namespace ui::win32
