// The seam between the portable controls and a backend. Every control keeps
// its own state (bounds, text, position...) and the event rules the program
// relies on; its peer only mirrors that state on the platform and reports the
// user's actions back through the controls' Notify... methods.
#pragma once

#include <memory>

#include "ui/Types.h"

namespace ui {

class Bitmap;
class Control;
class Timer;
class TrayIcon;

// What changed on a control; the peer reads the new value from the control.
enum class Change {
    Bounds,        // Left/Top/Width/Height
    Visible,
    Enabled,
    Text,          // caption / label text / window title
    Font,
    Background,    // colour of a form, panel or label, or a label turned transparent
    Alpha,         // form alpha blending value
    ColorKey,      // form transparent colour on/off or value
    StayOnTop,
    ClickThrough,  // form lets the mouse through (WS_EX_TRANSPARENT)
    Items,         // radio group / drop-down items
    Selection,     // radio group / drop-down selected index
    Range,         // track bar minimum / maximum
    Position,      // track bar position
    Picture,       // the whole picture of a Picture changed
    Alignment,
    BringToFront,  // a form is raised above the others
};

class Peer {
public:
    virtual ~Peer() = default;
    virtual void Apply(Change what) = 0;
    // Part of a Picture changed (picture coordinates); default: nothing.
    virtual void Invalidate(const Rect&) {}
    // A Picture copied rectangle `r` of `src` onto itself; default: Invalidate(r).
    virtual void Copied(const Rect& r, const Bitmap& src) {
        (void)src;
        Invalidate(r);
    }
    // Extra outer size of the window frame (dialog borders, title bar).
    virtual Point FrameSize() const { return {}; }
};

// Implemented once per backend. Called at the end of the constructor of each
// concrete control class (Form, Panel, Label, ...), so the control's whole
// state is valid and may be read; a form's peer exists before its children's.
std::unique_ptr<Peer> CreatePeer(Control& control);

class TimerPeer {
public:
    virtual ~TimerPeer() = default;
    virtual void Start(unsigned intervalMs) = 0;  // (re)start the period now
    virtual void Stop() = 0;
};
std::unique_ptr<TimerPeer> CreateTimerPeer(Timer& timer);

class TrayPeer {
public:
    virtual ~TrayPeer() = default;
    virtual void Apply(Change what) = 0;  // Visible, Text (hint), Picture (icon)
};
std::unique_ptr<TrayPeer> CreateTrayPeer(TrayIcon& tray);

}  // namespace ui
