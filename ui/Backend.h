// Hooks the portable part of the window layer calls into the backend.
// Besides these, each backend defines CreatePeer, CreateTimerPeer,
// CreateTrayPeer (ui/Peer.h), the functions of ui/System.h, and the
// Application members Run, ProcessMessages and HideTaskbarButton.
#pragma once

namespace ui::backend {

// Deferred calls were queued: make sure Application::RunPosted runs soon.
void WakeForPosted();
// The application title changed.
void TitleChanged();

}  // namespace ui::backend
