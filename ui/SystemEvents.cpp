/*
 * Start records this watcher as the process-wide current one and creates its peer. Stop drops
 * both. Notify hands an event to each non-empty handler, in the order added, only while the peer
 * exists.
 */
#include "ui/SystemEvents.h"

#include <utility>

namespace ui {

namespace {
SystemEventWatcher* g_current = nullptr;
}

SystemEventWatcher::SystemEventWatcher() = default;

SystemEventWatcher::~SystemEventWatcher() { Stop(); }

void SystemEventWatcher::Add(Handler handler) { handlers_.push_back(std::move(handler)); }

void SystemEventWatcher::Start() {
    if (peer_) return;
    g_current = this;
    peer_ = CreateSystemEventPeer(*this);
}

void SystemEventWatcher::Stop() {
    peer_.reset();
    // A watcher started later keeps its place as current.
    if (g_current == this) g_current = nullptr;
}

void SystemEventWatcher::Notify(const SystemEvent& event) const {
    if (!peer_) return;
    for (const Handler& handler : handlers_)
        if (handler) handler(event);
}

SystemEventWatcher* SystemEventWatcher::Current() { return g_current; }

}  // namespace ui
