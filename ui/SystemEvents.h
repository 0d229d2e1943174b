// One watcher of the system events that several features react to: the
// keyboard focus moving to another window (any program), the foreground
// window changing, the input desktop switching (a UAC prompt, Ctrl+Alt+Del,
// the lock screen), the session being locked or unlocked and the system
// resuming from sleep. Events are delivered on the interface thread, in the
// order the handlers were added; handlers must be cheap (no call into another
// process). Nothing polls: the backend is told by the system.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

enum class SystemEventKind : std::uint8_t {
    FocusChanged,       // the keyboard focus moved to another window or object
    ForegroundChanged,  // another window came to the foreground
    DesktopSwitched,    // the input desktop changed: see SystemEvent::AwayFromDesktop
    SessionLocked,
    SessionUnlocked,
    Resumed,            // the system woke from sleep or hibernation
};

struct SystemEvent {
    SystemEventKind Kind = SystemEventKind::FocusChanged;
    // FocusChanged, ForegroundChanged: the window and accessible object the
    // system names (the window handle as a number, the object and child ids).
    std::uintptr_t Window = 0;
    std::int32_t ObjectId = 0;
    std::int32_t ChildId = 0;
    // DesktopSwitched: input now goes to a desktop other than the user's own
    // (secure desktop), or it came back to the user's desktop.
    bool AwayFromDesktop = false;
};

class SystemEventPeer {
public:
    virtual ~SystemEventPeer() = default;
};

class SystemEventWatcher {
public:
    using Handler = std::function<void(const SystemEvent&)>;

    SystemEventWatcher();
    ~SystemEventWatcher();
    SystemEventWatcher(const SystemEventWatcher&) = delete;
    SystemEventWatcher& operator=(const SystemEventWatcher&) = delete;

    // Handlers are added while setting up, before the first event.
    void Add(Handler handler);

    // Starts listening to the system; Stop (or the destructor) ends it.
    void Start();
    void Stop();
    bool Running() const { return peer_ != nullptr; }

    // Backend (or a test): the system reported `event`. Ignored while stopped.
    void Notify(const SystemEvent& event) const;

    // The watcher that runs now, if any (backends route the system's
    // process-wide callbacks to it).
    static SystemEventWatcher* Current();

private:
    std::vector<Handler> handlers_;
    std::unique_ptr<SystemEventPeer> peer_;
};

// Implemented once per backend: starts the system's notifications for `watcher`.
std::unique_ptr<SystemEventPeer> CreateSystemEventPeer(SystemEventWatcher& watcher);

}  // namespace ui
