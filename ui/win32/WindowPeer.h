// Internal to the Win32 backend: the peer every control's window shares, and
// the factories of the form and child-control peers.
#pragma once

#include "ui/win32/Win32Util.h"

#include <memory>

#include "ui/Controls.h"
#include "ui/Peer.h"

namespace ui::win32 {

// Writes "Taplumo: <what> failed (error N)" to the debugger output, N being GetLastError().
void ReportLastError(const wchar_t* what);

// A control's window. The window's GWLP_USERDATA points at its peer, so a
// parent can hand the notifications of a child window on to the child's peer.
class WindowPeer : public Peer {
public:
    explicit WindowPeer(Control& control) : control_(control) {}
    ~WindowPeer() override;
    WindowPeer(const WindowPeer&) = delete;
    WindowPeer& operator=(const WindowPeer&) = delete;

    HWND Hwnd() const { return hwnd_; }
    Control& Owner() const { return control_; }

    // The DPI the control is drawn at: its form's (ui/Dpi.h). Everything the
    // control holds is in 96-DPI units; its peer scales it to this.
    virtual int Dpi() const;
    // The form's DPI changed: the control takes its place, size and font again.
    virtual void Rescale() {
        Apply(Change::Bounds);
        Apply(Change::Font);
    }

    // The peer bound to a window of ours, or nullptr.
    static WindowPeer* FromWindow(HWND hwnd);

    // Window procedure of the backend's own classes: binds the peer on
    // WM_NCCREATE (its lpCreateParams), then dispatches to OnMessage.
    static LRESULT CALLBACK ClassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    // Notifications the parent window passes on: WM_COMMAND and WM_HSCROLL
    // sent by `from` (this peer's window or one of its parts).
    virtual void OnCommand(HWND from, WORD code) {
        (void)from;
        (void)code;
    }
    virtual void OnScroll(HWND from) { (void)from; }

protected:
    // Messages of the backend's own classes; return true when handled.
    virtual bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
        (void)msg;
        (void)wp;
        (void)lp;
        (void)result;
        return false;
    }

    // Creates the window; for the backend's own classes the peer is bound
    // during creation, for system classes right after it. Throws ui::Error on failure.
    void Create(DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style, const RECT& r,
                HWND parent, UINT_PTR id = 0);
    // Binds a part window (e.g. a radio button of a group) to this peer.
    void BindPart(HWND part);
    // Unbinds and destroys the window (with its child windows). Peers whose
    // members outlive nothing of the window call it first in their destructor,
    // so no message reaches a half-destroyed peer.
    void Unbind();

    // What a window that contains controls does: passes WM_COMMAND and
    // WM_HSCROLL on to the sending child and colours child controls.
    bool OnContainerMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    Control& control_;
    HWND hwnd_ = nullptr;
};

std::unique_ptr<Peer> CreateFormPeer(Control& control);
std::unique_ptr<Peer> CreateChildPeer(Control& control);

}  // namespace ui::win32
