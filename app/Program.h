// The program's entry: one instance at a time, the overlay, the message loop.
#pragma once

namespace app {

// The name of the global atom that marks a running instance.
inline constexpr const wchar_t* kInstanceAtom = L"Taplumo";

// Runs the program to its end; the exit code is always 0.
int RunProgram();

}  // namespace app
