// Events are handlers bound to an object, one per event; an empty handler
// means the event is not raised. Calling a handler never allocates.
#pragma once

#include <functional>

namespace ui {

template <class Signature>
using Event = std::function<Signature>;

using NotifyEvent = Event<void()>;

// Raises `e` if it is set.
template <class E, class... Args>
inline void Raise(const E& e, Args&&... args) {
    if (e) e(static_cast<Args&&>(args)...);
}

}  // namespace ui
