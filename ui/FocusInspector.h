// What can be learnt about the field with the keyboard focus, in any program:
// its window's class and style (read at once: no call into the other
// program), and its accessibility answers (MSAA's protected state, UI
// Automation's password property), which come from the other program and are
// asked away from the interface thread, since that program may hang. Answers
// are delivered on the interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

// The accessible object of the window's client area, and the object itself
// (not one of its children).
inline constexpr std::int32_t kClientObject = -4;
inline constexpr std::int32_t kSelfChild = 0;

// The focused object as the system names it (a window, an accessible object
// of it and a child id).
struct FocusTarget {
    std::uintptr_t Window = 0;
    std::int32_t ObjectId = kClientObject;
    std::int32_t ChildId = kSelfChild;
};

struct WindowFacts {
    std::wstring ClassName;
    bool PasswordStyle = false;  // an edit control's password style
    bool OwnWindow = false;      // a window of this program's own (its window classes, its process)
};

// No value: that source gave no answer (none there, an error, not asked).
struct AccessibilityAnswer {
    std::optional<bool> Protected;   // MSAA state "protected"
    std::optional<bool> IsPassword;  // UI Automation, asked only when MSAA gave no answer
};

class FocusInspectorPeer {
public:
    virtual ~FocusInspectorPeer() = default;
    virtual std::uintptr_t FocusedWindow() const = 0;
    virtual WindowFacts ReadWindow(std::uintptr_t window) const = 0;
    virtual void Ask(const FocusTarget& target, std::uint64_t ticket) = 0;
};

class FocusInspector {
public:
    using AnswerHandler = std::function<void(std::uint64_t ticket, const AccessibilityAnswer& answer)>;

    FocusInspector();
    ~FocusInspector();
    FocusInspector(const FocusInspector&) = delete;
    FocusInspector& operator=(const FocusInspector&) = delete;

    // The window with the keyboard focus in the foreground window's thread
    // (0 when none). Cheap: called on key-down.
    std::uintptr_t FocusedWindow() const;
    WindowFacts ReadWindow(std::uintptr_t window) const;
    // Asks the focused object's accessibility answers; returns the ticket the
    // answer will carry. A newer question makes older answers stale (they may
    // still come; the caller compares tickets).
    std::uint64_t Ask(const FocusTarget& target);

    AnswerHandler OnAnswer;

    // Backend: the answer to `ticket` came.
    void NotifyAnswer(std::uint64_t ticket, const AccessibilityAnswer& answer) const;

private:
    std::uint64_t lastTicket_ = 0;
    std::unique_ptr<FocusInspectorPeer> peer_;
};

// Implemented once per backend.
std::unique_ptr<FocusInspectorPeer> CreateFocusInspectorPeer(FocusInspector& owner);

}  // namespace ui
