/*
 * Forwards focus queries to a backend peer made at construction, numbers each accessibility
 * question with a rising ticket, and passes answers to OnAnswer inside the application's guard.
 */
#include "ui/FocusInspector.h"

#include "ui/Application.h"

namespace ui {

FocusInspector::FocusInspector() : peer_(CreateFocusInspectorPeer(*this)) {}

FocusInspector::~FocusInspector() { peer_.reset(); }

std::uintptr_t FocusInspector::FocusedWindow() const { return peer_->FocusedWindow(); }

WindowFacts FocusInspector::ReadWindow(std::uintptr_t window) const { return peer_->ReadWindow(window); }

std::uint64_t FocusInspector::Ask(const FocusTarget& target) {
    // Pre-increment makes the first ticket 1, so ticket 0 never names a question.
    const std::uint64_t ticket = ++lastTicket_;
    peer_->Ask(target, ticket);
    return ticket;
}

void FocusInspector::NotifyAnswer(std::uint64_t ticket, const AccessibilityAnswer& answer) const {
    if (OnAnswer) Application::Instance().Guard([&] { OnAnswer(ticket, answer); });
}

}  // namespace ui
