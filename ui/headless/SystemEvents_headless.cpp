// Headless system events: nothing comes from a system; tests raise events
// with ui::headless::RaiseSystemEvent.
#include "ui/SystemEvents.h"
#include "ui/headless/Headless.h"

namespace ui {

namespace {
class HeadlessSystemEventPeer final : public SystemEventPeer {};
}  // namespace

std::unique_ptr<SystemEventPeer> CreateSystemEventPeer(SystemEventWatcher&) {
    return std::make_unique<HeadlessSystemEventPeer>();
}

namespace headless {

bool RaiseSystemEvent(const SystemEvent& event) {
    SystemEventWatcher* watcher = SystemEventWatcher::Current();
    if (!watcher) return false;
    watcher->Notify(event);
    Flush();
    return true;
}

}  // namespace headless

}  // namespace ui
