/*
 * Keeps the overlay's two hide flags in step with the guard rules as the keyboard focus moves, and
 * passes key events on to the receiver. Judge settles a focused window from its window facts when
 * it can; otherwise it marks the focus Unknown, asks the inspector under a new ticket and starts
 * the hold timer, and OnAnswer or the timer ends that wait. All decisions go through situation_
 * and Apply, and judgedWindow_ keeps a window from being judged twice. Every path that ends a wait
 * runs Apply before ReleaseHeld, so held keys go out under the new flags.
 */
#include "guard/InputGuard.h"

#include "ui/System.h"

namespace guard {

InputGuard::InputGuard(ui::FocusInspector& inspector, KeyReceiver& receiver, Flags flags)
    : inspector_(inspector), receiver_(receiver), flags_(flags), holdTimer_(kHoldMs), settleTimer_(kSettleMs) {
    // Answers come back with the ticket Ask returned, so OnAnswer can drop stale ones.
    inspector_.OnAnswer = [this](std::uint64_t ticket, const ui::AccessibilityAnswer& answer) {
        OnAnswer(ticket, answer);
    };
    // No answer in time: the field counts as a password field; the held keys go on (downs hidden).
    holdTimer_.OnTimer = [this] {
        StopHolding();
        ReleaseHeld();
    };
    // The focus had its time to follow the click.
    settleTimer_.OnTimer = [this] {
        settleTimer_.SetEnabled(false);
        CheckFocus();
        // If CheckFocus just asked a question, the hold timer keeps Holding true and the keys wait
        // for that answer instead.
        if (!Holding()) ReleaseHeld();
    };
    Apply();
}

void InputGuard::SetEnabled(bool on) {
    if (on == situation_.GuardOn) return;
    situation_.GuardOn = on;
    // Judged again from the next key-down or focus event; nothing is asked while off.
    judgedWindow_.reset();
    // With ticket_ at 0, OnAnswer ignores any answer still on its way.
    ticket_ = 0;
    situation_.Focus = Field::Ordinary;
    StopHolding();
    Apply();
    ReleaseHeld();
}

void InputGuard::SetPaused(bool on) {
    situation_.Paused = on;
    Apply();
}

void InputGuard::OnSystemEvent(const ui::SystemEvent& event) {
    switch (event.Kind) {
        case ui::SystemEventKind::FocusChanged:
            if (situation_.GuardOn) Judge({event.Window, event.ObjectId, event.ChildId});
            break;
        case ui::SystemEventKind::ForegroundChanged:
            if (situation_.GuardOn) {
                const std::uintptr_t focused = inspector_.FocusedWindow();
                // Only the focused window itself is judged here, and only when it differs from the
                // one already judged.
                if (focused != judgedWindow_) Judge({focused, ui::kClientObject, ui::kSelfChild});
            }
            break;
        case ui::SystemEventKind::DesktopSwitched:
            situation_.DesktopAway = event.AwayFromDesktop;
            // Back from a secure desktop the focus may be anywhere: judged at the next key-down.
            if (!event.AwayFromDesktop) judgedWindow_.reset();
            Apply();
            break;
        default: break;
    }
}

void InputGuard::MouseDown() {
    // A button event that reaches the program shows input is back on the user's desktop.
    BackOnDesktop();
    if (!situation_.GuardOn) return;
    clickPending_ = true;
    clickAt_ = ui::TickCount();
}

void InputGuard::BackOnDesktop() {
    if (!situation_.DesktopAway) return;
    situation_.DesktopAway = false;
    judgedWindow_.reset();
    Apply();
}

bool InputGuard::CheckFocus() {
    if (!situation_.GuardOn) return false;
    const std::uintptr_t focused = inspector_.FocusedWindow();
    // An empty judgedWindow_ never equals a window, so the first check always judges.
    if (focused == judgedWindow_) return false;
    Judge({focused, ui::kClientObject, ui::kSelfChild});
    return true;
}

void InputGuard::KeyDown(std::uint16_t key, bool isLeft) {
    BackOnDesktop();
    const bool moved = CheckFocus();
    if (clickPending_) {
        clickPending_ = false;
        // Unsigned subtraction stays right across a tick-count wrap. For example, a click at 1000
        // and a key-down at 1040 give 40, so the settle timer fires 110 ms later, 150 ms after the
        // click.
        const std::uint32_t since = ui::TickCount() - clickAt_;
        if (!moved && situation_.GuardOn && !Holding() && since < kSettleMs) {
            settleTimer_.SetInterval(kSettleMs - since);
            settleTimer_.SetEnabled(true);
        }
    }
    if (Holding()) {
        Hold({key, isLeft, true});
        return;
    }
    receiver_.ReceiveKeyDown(key, isLeft);
}

void InputGuard::KeyUp(std::uint16_t key, bool isLeft) {
    // Key-ups never start a hold, but while any key is held they queue behind it to keep the
    // order.
    if (heldCount_ > 0) {
        Hold({key, isLeft, false});
        return;
    }
    receiver_.ReceiveKeyUp(key, isLeft);
}

void InputGuard::Judge(const ui::FocusTarget& target) {
    judgedWindow_ = target.Window;
    ticket_ = 0;
    // Window 0 (no focused window) counts as an ordinary field.
    std::optional<Field> field = target.Window == 0 ? Field::Ordinary : JudgeWindow(inspector_.ReadWindow(target.Window));
    if (field) {
        situation_.Focus = *field;
        StopHolding();
        Apply();
        ReleaseHeld();
        return;
    }
    // Unknown hides key-downs while the question is open.
    situation_.Focus = Field::Unknown;
    Apply();
    ticket_ = inspector_.Ask(target);
    // A new question gives the keys from now on their own full wait.
    holdTimer_.SetEnabled(false);
    holdTimer_.SetEnabled(true);
}

void InputGuard::OnAnswer(std::uint64_t ticket, const ui::AccessibilityAnswer& answer) {
    if (ticket == 0 || ticket != ticket_) return;  // a question asked before the focus moved again
    ticket_ = 0;
    situation_.Focus = JudgeAccessibility(answer);
    StopHolding();
    Apply();
    ReleaseHeld();
}

void InputGuard::Apply() {
    const Visibility v = Decide(situation_);
    flags_.KeysHidden = v.KeysHidden;
    flags_.MouseHidden = v.MouseHidden;
}

void InputGuard::Hold(const HeldKey& key) {
    // With all 64 places taken, the held keys go out first, then this one.
    if (heldCount_ == held_.size()) {
        // Full: the wait ends now as if it had timed out.
        StopHolding();
        ReleaseHeld();
        if (key.Down)
            receiver_.ReceiveKeyDown(key.Key, key.IsLeft);
        else
            receiver_.ReceiveKeyUp(key.Key, key.IsLeft);
        return;
    }
    held_[heldCount_++] = key;
}

void InputGuard::ReleaseHeld() {
    const std::size_t count = heldCount_;
    // The count is cleared before the keys go out, so the queue is empty once they have been
    // passed on.
    heldCount_ = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const HeldKey& k = held_[i];
        if (k.Down)
            receiver_.ReceiveKeyDown(k.Key, k.IsLeft);
        else
            receiver_.ReceiveKeyUp(k.Key, k.IsLeft);
    }
}

void InputGuard::StopHolding() {
    holdTimer_.SetEnabled(false);
    settleTimer_.SetEnabled(false);
}

}  // namespace guard
