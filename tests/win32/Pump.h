// Win32 tests: handle the test thread's messages until something holds.
#pragma once

#include <windows.h>

#include "ui/Application.h"

namespace win32test {

constexpr DWORD kPumpBoundMs = 5000;

// Handles messages until `done` holds; false if the bound passed first.
template <class Pred>
bool PumpUntil(Pred done, DWORD boundMs = kPumpBoundMs) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > boundMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        ui::Application::Instance().ProcessMessages();
    }
    return true;
}

}  // namespace win32test
