/*
 * Classifies a window or an accessibility answer as a password or ordinary field, and turns pause,
 * guard, desktop and focus state into what to hide.
 */
#include "guard/GuardRules.h"

#include <cwctype>

namespace guard {

namespace {

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
    return true;
}

}  // namespace

bool IsEditClass(std::wstring_view className) {
    // A bare "Edit" must match in length as well (case ignored), while the other two names match
    // as prefixes, so "EditBox" is not an edit class but "RichEdit20W" is.
    return (className.size() == 4 && StartsWithNoCase(className, L"Edit")) ||
           StartsWithNoCase(className, L"RichEdit") || StartsWithNoCase(className, L"WindowsForms10.EDIT.");
}

std::optional<Field> JudgeWindow(const ui::WindowFacts& facts) {
    if (facts.OwnWindow) return Field::Ordinary;
    if (!IsEditClass(facts.ClassName)) return std::nullopt;
    return facts.PasswordStyle ? Field::Password : Field::Ordinary;
}

Field JudgeAccessibility(const ui::AccessibilityAnswer& answer) {
    // Protected wins over IsPassword when both are answered; with neither, the field counts as
    // ordinary.
    if (answer.Protected) return *answer.Protected ? Field::Password : Field::Ordinary;
    if (answer.IsPassword) return *answer.IsPassword ? Field::Password : Field::Ordinary;
    return Field::Ordinary;
}

Visibility Decide(const Situation& s) {
    Visibility v;
    v.MouseHidden = s.Paused || (s.GuardOn && s.DesktopAway);
    v.KeysHidden = v.MouseHidden || (s.GuardOn && s.Focus != Field::Ordinary);
    return v;
}

}  // namespace guard
