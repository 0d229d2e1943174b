// The password guard's decisions, as plain functions of what is known: what
// kind of field has the keyboard focus, and from that, the user's pause, the
// guard setting and the input desktop, what the overlay may show.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/FocusInspector.h"

namespace guard {

enum class Field : std::uint8_t {
    Unknown,   // asked, no answer yet: treated as a password field
    Password,
    Ordinary,
};

// Windows' edit controls (and their common superclasses), whose password
// style is the whole truth about them: "Edit", "RichEdit*" and Windows
// Forms' "WindowsForms10.EDIT.*", in any case.
bool IsEditClass(std::wstring_view className);

// What the window alone tells: a window of this program (the overlay, its
// captions, the settings window) is no password field; an edit control is a
// password field exactly when it has the password style; any other window
// needs its accessibility answers (no value).
std::optional<Field> JudgeWindow(const ui::WindowFacts& facts);

// What the accessibility answers tell: MSAA's protected state when MSAA
// answered, else UI Automation's password property when it answered, else
// an ordinary field (nothing marks it as a password).
Field JudgeAccessibility(const ui::AccessibilityAnswer& answer);

struct Situation {
    bool GuardOn = true;       // the automatic guard (the PasswordGuard setting)
    bool Paused = false;       // the user hid all input
    bool DesktopAway = false;  // input goes to a secure desktop
    Field Focus = Field::Ordinary;
};

struct Visibility {
    bool KeysHidden = false;   // key-downs show nothing (key-ups still release)
    bool MouseHidden = false;  // buttons and the wheel show nothing
    bool operator==(const Visibility&) const = default;
};

// Pause hides keys and mouse. The guard, when on, hides keys while the focus
// is in a password field or its kind is not known yet, and keys and mouse
// while a secure desktop has the input.
Visibility Decide(const Situation& s);

}  // namespace guard
