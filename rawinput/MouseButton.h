// The mouse buttons raw input reports, and the two wheel regions of the
// layout pictures. Stored in one byte.
#pragma once

#include <cstdint>

enum TMyMouseButton : std::uint8_t {
    mbLeft = 0,
    mbRight = 1,
    mbMiddle = 2,
    mbForward = 3,   // first extra button
    mbBackward = 4,  // second extra button
    mbWheelUp = 5,   // never reported; names the wheel's upper segment
    mbWheelDown = 6, // never reported; names the wheel's lower segment
};
