// What the program asks of the system besides windows: screen size, lock
// keys, the cursor, global atoms, the language, files and private-profile
// (INI) access, resources, message boxes, the shell and the common dialogs.
// Implemented once per backend.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ui/Types.h"

namespace ui {

class Form;

// Primary screen size in pixels.
int ScreenWidth();
int ScreenHeight();

// Whether the toggle bit of a lock key (VK_CAPITAL, VK_NUMLOCK, VK_SCROLL) is set.
bool IsKeyToggled(int virtualKey);

// Cursor position in screen coordinates.
Point CursorPos();

// Global atoms.
bool GlobalAtomExists(const std::wstring& name);
void AddGlobalAtom(const std::wstring& name);
// Looks the atom up and deletes what was found.
void DeleteGlobalAtom(const std::wstring& name);

// A marker that lives exactly as long as this process: true when no other
// live process holds `name` (this one now holds it).
bool TryHoldInstanceMarker(const std::wstring& name);

// The system default language's name as the system words it (VerLanguageName
// of GetSystemDefaultLangID, at most 49 characters), untrimmed.
std::wstring SystemLanguageName();

// Full path of the running executable.
std::wstring ExePath();
bool FileExists(const std::wstring& path);

// File version of the running executable (four numbers), if it has one.
std::optional<std::array<std::uint16_t, 4>> ExeFileVersion();

// Private-profile access: the system's INI functions on Windows.
// Read: the value (at most 2047 characters) or `def` when the key is missing.
std::wstring ProfileRead(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                         const std::wstring& def);
// Write: false when the system refuses the write.
bool ProfileWrite(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                  const std::wstring& value);
// Creates an empty UTF-16 file (byte-order mark only); false if that fails.
bool CreateUtf16File(const std::wstring& path);
// Flushes whatever the system still holds for the file (end of a batch).
void ProfileFlush(const std::wstring& path);

// A resource built into the program (RCDATA by name); empty if missing.
std::span<const std::uint8_t> ResourceBytes(const wchar_t* name);

// Message boxes: the buttons and the icon (combined with |), and the answers.
namespace box {
constexpr unsigned Ok = 0x00;
constexpr unsigned YesNo = 0x04;
constexpr unsigned IconError = 0x10;
constexpr unsigned IconQuestion = 0x20;
}  // namespace box
namespace answer {
constexpr int Ok = 1;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace answer
int ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags);

// Opens a web address with the default shell action (SW_SHOWNORMAL).
void ShellOpen(const std::wstring& address);

// Initialises COM on the calling (interface) thread, apartment-threaded, as
// the shell's functions ask; false when the system refused (then the shell
// must not be asked to open anything). Once, at start.
bool InitializeShell();
// Whether InitializeShell succeeded.
bool ShellReady();

// Common dialogs; true on OK, with the chosen value in the argument.
bool ExecuteFontDialog(Form* owner, Font& font);
bool ExecuteColorDialog(Form* owner, Color& color);

// Milliseconds since some fixed moment (the test clock on the headless backend).
std::uint32_t TickCount();

}  // namespace ui
