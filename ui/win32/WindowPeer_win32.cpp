// The part every control window shares: binding a window to its peer, the
// class procedure, handing child notifications on, colours and fonts.
#include "ui/win32/WindowPeer.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ui/Application.h"

namespace ui::win32 {

namespace {

// WM_CTLCOLOR... answers need a brush that outlives the call; the few
// colours a run uses each get one, kept until the end.
constexpr std::size_t kMaxCachedBrushes = 32;

// Provides the Win32 support that control windows share: debugger error lines, colour conversion,
// cached brushes and fonts, one-time class and common-control setup, and the tie between an HWND
// and its WindowPeer. Create passes the peer as the creation parameter, so ClassProc stores it in
// GWLP_USERDATA on WM_NCCREATE. From then on FromWindow finds the peer, and each message goes to
// its OnMessage before DefWindowProcW. A container's OnContainerMessage sends child notifications
// and colour requests on to the child's own peer. Unbind clears the user data before destroying
// the window, so messages sent during destruction no longer reach the peer.
HBRUSH CachedBrush(COLORREF color) {
    // A linear search over a static list of colour and owned-brush pairs; entries live until the
    // program ends unless the list is full.
    static std::vector<std::pair<COLORREF, Unique<GdiTraits<HBRUSH>>>> brushes;
    for (const auto& [c, brush] : brushes)
        if (c == color) return brush.Get();
    // When all 32 slots are used, the oldest entry and the handle it owns are dropped to make
    // room.
    if (brushes.size() == kMaxCachedBrushes) brushes.erase(brushes.begin());
    HBRUSH brush = ::CreateSolidBrush(color);
    if (!brush) {
        ReportLastError(L"CreateSolidBrush");
        // The stock white brush needs no freeing and is not cached, so a later call for this
        // colour tries to create its brush again.
        return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    }
    brushes.emplace_back(color, Unique<GdiTraits<HBRUSH>>(brush));
    return brush;
}

}  // namespace

void ReportLastError(const wchar_t* what) {
    // The error code is read first, before the string work below can change it.
    const DWORD error = ::GetLastError();
    std::wstring line = L"Taplumo: ";
    line += what;
    line += L" failed (error ";
    line += std::to_wstring(error);
    line += L")\n";
    ::OutputDebugStringW(line.c_str());
}

COLORREF ToColorRef(Color c) {
    // clBtnFace maps to the current system button-face colour. Any other value keeps only its low
    // 24 bits, so 0x12345678 becomes 0x00345678.
    if (c == clBtnFace) return ::GetSysColor(COLOR_BTNFACE);
    return static_cast<COLORREF>(c & 0x00FFFFFF);
}

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
    // With ETO_OPAQUE and no text, ExtTextOutW just fills the rectangle with the background
    // colour; the old colour is then restored.
    const COLORREF old = ::SetBkColor(dc, color);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(dc, old);
}

HBRUSH BackgroundBrush(HDC dc, COLORREF color) {
    ::SetBkColor(dc, color);
    return CachedBrush(color);
}

LOGFONTW LogFontFrom(const Font& font, int dpi) {
    LOGFONTW lf{};
    lf.lfHeight = FontHeightAtDpi(font.Height, dpi);
    lf.lfWeight = (font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (font.Style & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (font.Style & fsUnderline) ? TRUE : FALSE;
    lf.lfStrikeOut = (font.Style & fsStrikeOut) ? TRUE : FALSE;
    lf.lfCharSet = static_cast<BYTE>(font.Charset);
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    // At most LF_FACESIZE - 1 characters are copied so the terminator still fits; longer face
    // names are cut short.
    const std::size_t n = std::min<std::size_t>(font.Name.size(), LF_FACESIZE - 1);
    std::copy_n(font.Name.data(), n, lf.lfFaceName);
    lf.lfFaceName[n] = L'\0';
    return lf;
}

UniqueFont CreateFontFrom(const Font& font, int dpi) {
    const LOGFONTW lf = LogFontFrom(font, dpi);
    HFONT h = ::CreateFontIndirectW(&lf);
    // On failure the null handle is still wrapped and returned; callers such as SharedFontFor
    // check it.
    if (!h) ReportLastError(L"CreateFontIndirectW");
    return UniqueFont(h);
}

SharedFont SharedFontFor(const Font& font, int dpi) {
    struct Entry {
        Font font;
        int dpi;
        std::weak_ptr<const UniqueFont> handle;
    };
    // Holds weak references only, so a font is freed when its last SharedFont is released; expired
    // entries are pruned on every call.
    static std::vector<Entry> cache;
    std::erase_if(cache, [](const Entry& e) { return e.handle.expired(); });
    for (const Entry& e : cache) {
        if (e.font == font && e.dpi == dpi) {
            if (SharedFont shared = e.handle.lock()) return shared;
        }
    }
    UniqueFont made = CreateFontFrom(font, dpi);
    // A failed creation is not cached, so the next request tries again.
    if (!made) return nullptr;
    SharedFont shared = std::make_shared<const UniqueFont>(std::move(made));
    cache.push_back({font, dpi, shared});
    return shared;
}

void InitCommonControlsOnce() {
    // The static initialiser runs once; a failure is logged but not retried.
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc{};
        icc.dwSize = sizeof(icc);
        icc.dwICC = ICC_BAR_CLASSES | ICC_STANDARD_CLASSES;
        if (!::InitCommonControlsEx(&icc)) ReportLastError(L"InitCommonControlsEx");
        return true;
    }();
    (void)done;
}

ATOM RegisterClassOnce(const wchar_t* name, WNDPROC proc, UINT style) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // hbrBackground stays null, so windows of these classes paint their own background.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = ::LoadIconW(instance, L"MAINICON");  // nullptr without the resource
    wc.lpszClassName = name;
    const ATOM atom = ::RegisterClassExW(&wc);
    if (!atom) ReportLastError(L"RegisterClassExW");
    return atom;
}

HWND WindowOf(const Control& control) {
    const auto* peer = dynamic_cast<const WindowPeer*>(control.GetPeer());
    return peer ? peer->Hwnd() : nullptr;
}

// --- WindowPeer ---------------------------------------------------------------

WindowPeer::~WindowPeer() { Unbind(); }

int WindowPeer::Dpi() const {
    const Form* form = control_.OwnerForm();
    // A control that is its own form, or whose form has no WindowPeer, gets kBaseDpi here.
    if (form && form != &control_)
        if (const auto* peer = dynamic_cast<const WindowPeer*>(form->GetPeer())) return peer->Dpi();
    return kBaseDpi;
}

void WindowPeer::Unbind() {
    if (!hwnd_) return;
    // hwnd_ is cleared first, so a nested call stops at the check above.
    HWND hwnd = std::exchange(hwnd_, nullptr);
    // Only a live window still bound to this peer is destroyed; one that is already gone or bound
    // elsewhere is left alone.
    if (::IsWindow(hwnd) && FromWindow(hwnd) == this) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        if (!::DestroyWindow(hwnd)) ReportLastError(L"DestroyWindow");
    }
}

WindowPeer* WindowPeer::FromWindow(HWND hwnd) {
    return hwnd ? reinterpret_cast<WindowPeer*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
}

LRESULT CALLBACK WindowPeer::ClassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
        // Windows created without a peer parameter get no user data and go straight to
        // DefWindowProcW.
        if (auto* peer = static_cast<WindowPeer*>(cs->lpCreateParams)) {
            peer->hwnd_ = hwnd;
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
        }
    }
    if (WindowPeer* peer = FromWindow(hwnd)) {
        LRESULT result = 0;
        // When OnMessage returns true, its result is returned as it is and default processing is
        // skipped.
        if (peer->OnMessage(msg, wp, lp, result)) return result;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

void WindowPeer::Create(DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style,
                        const RECT& r, HWND parent, UINT_PTR id) {
    // The system's control classes need the common controls; windows of our
    // own classes do not (so an overlay alone never loads them).
    if (!std::wstring_view(className).starts_with(kOwnClassPrefix)) InitCommonControlsOnce();
    // Inverted rectangles clamp to zero size; left 10 and right 4 give a width of 0.
    HWND hwnd = ::CreateWindowExW(exStyle, className, text.c_str(), style, r.left, r.top,
                                  std::max(0L, r.right - r.left), std::max(0L, r.bottom - r.top), parent,
                                  reinterpret_cast<HMENU>(id), ::GetModuleHandleW(nullptr), this);
    if (!hwnd) {
        ReportLastError(L"CreateWindowExW");
        throw Error(L"Cannot create a window");
    }
    hwnd_ = hwnd;
    // System control classes do not use ClassProc, so WM_NCCREATE never bound them; binding here
    // lets FromWindow find this peer from their notifications.
    if (FromWindow(hwnd) != this) BindPart(hwnd);
}

void WindowPeer::BindPart(HWND part) { ::SetWindowLongPtrW(part, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this)); }

// Runs in the parent window. Only notifications whose lParam is a child bound to a peer are
// handled; the rest fall through to the caller.
bool WindowPeer::OnContainerMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
        case WM_COMMAND:
        case WM_HSCROLL: {
            // Menus, accelerators and window scroll bars send no child window.
            HWND from = reinterpret_cast<HWND>(lp);
            WindowPeer* child = FromWindow(from);
            if (!child) return false;
            if (msg == WM_COMMAND)
                child->OnCommand(from, HIWORD(wp));
            else
                child->OnScroll(from);
            result = 0;
            return true;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            const WindowPeer* child = FromWindow(reinterpret_cast<HWND>(lp));
            // If the child has no peer, the container's own font and colour are used instead.
            const Control& c = child ? child->Owner() : control_;
            HDC dc = reinterpret_cast<HDC>(wp);
            ::SetTextColor(dc, ToColorRef(c.GetFont().Color));
            // The brush comes from the cache and must not be freed by the receiver.
            result = reinterpret_cast<LRESULT>(BackgroundBrush(dc, ToColorRef(c.GetColor())));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace ui::win32

namespace ui {

std::unique_ptr<Peer> CreatePeer(Control& control) {
    // Forms get a form peer; every other kind gets a child peer.
    if (control.Kind() == ControlKind::Form) return win32::CreateFormPeer(control);
    return win32::CreateChildPeer(control);
}

}  // namespace ui
