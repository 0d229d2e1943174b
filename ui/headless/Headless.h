// Test controls of the headless backend: a test clock that drives the timers
// and deferred calls, settable system state, and scripted answers for the
// message boxes and dialogs. Only tests include this header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/Controls.h"
#include "ui/FocusInspector.h"
#include "ui/Hotkey.h"
#include "ui/SystemEvents.h"
#include "ui/Types.h"

namespace ui::headless {

// Back to a fresh system: clock 0, screen 1024 x 768, no lock key on, every
// key and button held (see SetKeyHeld), no atoms, language "English (United
// States)", exe at /tmp/taplumo-test/taplumo.exe, no scripted answers, no
// recorded calls. Destroys every form the
// application owns and clears its title and deferred calls.
void Reset();

// The clock. Advance() fires the due timer ticks in time order and runs the
// deferred calls and pending paints after each tick.
std::uint64_t Now();
void Advance(std::uint32_t ms);
// Runs deferred calls and pending paints without moving the clock.
void Flush();
// While on, no form is painted (as a window whose whole client area lies
// under clipped children gets no paint on Windows); pending paints are dropped.
void SuppressPaints(bool on);
// Number of timers enabled right now.
int RunningTimers();

void SetScreenSize(int width, int height);
void SetKeyToggled(int virtualKey, bool on);
// What ui::IsKeyHeld answers for a key or button. Until a test sets it, every
// key and button reads as held, so input a test hands straight to the overlay
// is never taken for a release the overlay missed.
void SetKeyHeld(int virtualKey, bool held);
void SetCursorPos(Point p);
void SetSystemLanguageName(std::wstring name);
void SetExePath(std::wstring path);
void SetExeFileVersion(std::optional<std::array<std::uint16_t, 4>> v);
// Another live process holds the instance marker.
void SetInstanceMarkerHeldElsewhere(bool held);
bool GlobalAtomExistsForTest(const std::wstring& name);

// Every profile write fails while on (a folder without write rights).
void SetProfileWritesRefused(bool refused);

struct MessageBoxCall {
    std::wstring text;
    std::wstring caption;
    unsigned flags;
};
const std::vector<MessageBoxCall>& MessageBoxes();
// Answers of the next message boxes, in order; IDOK / IDNO by default.
void QueueMessageBoxAnswer(int answer);

const std::vector<std::wstring>& OpenedAddresses();
// COM is refused: InitializeShell fails and ShellReady answers false (by
// default both succeed, as at a normal start).
void SetShellRefused(bool refused);

// Next dialog results: a value means OK with it, nullopt means Cancel.
void QueueFontDialogResult(std::optional<Font> font);
void QueueColorDialogResult(std::optional<Color> color);
// What the last dialog was started with.
std::optional<Font> LastFontDialogStart();
std::optional<Color> LastColorDialogStart();

// Forms that exist right now, in creation order.
std::vector<Form*> LiveForms();

}  // namespace ui::headless

namespace ui::headless {
// Whether the application's taskbar button was hidden.
bool TaskbarButtonHidden();
// The system reports `event` to the running watcher (then deferred calls and
// paints run); false when no watcher runs.
bool RaiseSystemEvent(const SystemEvent& event);


// System-wide hotkeys: `key` is held by another program (until Reset); the
// registered hotkey `key` is pressed (false when none is registered).
void SetHotkeyTakenElsewhere(const Hotkey& key);
bool PressHotkey(const Hotkey& key);
void ResetHotkeys();

// Focus inspection: what a window's class, style and accessibility answers
// are; which window has the focus. Answers come on the next Flush, or wait
// while held until ReleaseFocusAnswers. Counters: accessibility questions
// asked and window facts read since Reset.
void DescribeWindow(std::uintptr_t window, const WindowFacts& facts, const AccessibilityAnswer& answer);
void SetFocusedWindow(std::uintptr_t window);
void HoldFocusAnswers(bool hold);
void ReleaseFocusAnswers();
int FocusQuestionsAsked();
int FocusWindowReads();
void ResetFocusInspection();

}  // namespace ui::headless
