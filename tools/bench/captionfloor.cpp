// captionfloor.exe: the least the fading captions of layout 4 cost under Wine
// as they are built (one top-level window per key), as the floor taplumo's
// layout 4 is measured against. It reads keyboard and mouse raw input like the
// overlay (RIDEV_INPUTSINK on a hidden window; mouse records are read and
// dropped). Each key press opens what taplumo opens: a topmost, click-through,
// never-activated layered popup (alpha 127, no colour key) of 110 x 25, owned
// by the hidden window, with a label child window that paints one letter. The
// caption of a key stays while the key is held; from its key-up a 1 ms timer
// (one system timer period, shared by all captions, running while one fades)
// steps it: alpha minus alpha * 6 / 255 and 3 pixels up, one
// SetLayeredWindowAttributes and one SetWindowPos while it can be seen,
// nothing once its alpha is 0; it is destroyed 2 s after its key-up.
//
//   captionfloor.exe [--no-fade] [--no-label]
//
// --no-fade opens and frees the windows at the same moments without a single
// alpha change or move: what one top-level window per key costs by itself.
//
// Prints "ready" once listening; ends on WM_CLOSE to its hidden window (class
// "TaplumoCaptionFloor") and prints "captions=N window-operations=N".

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string_view>
#include <vector>

namespace {

constexpr wchar_t kOwnerClass[] = L"TaplumoCaptionFloor";
constexpr wchar_t kFormClass[] = L"TaplumoCaptionFloorForm";
constexpr wchar_t kLabelClass[] = L"TaplumoCaptionFloorLabel";
constexpr UINT_PTR kFadeTimer = 1;
constexpr int kLeft = 100, kTop = 275, kWidth = 110, kHeight = 25, kDrift = 3, kAlpha = 127;
constexpr DWORD kLifeAfterKeyUpMs = 2000;

struct Caption {
    HWND hwnd = nullptr;
    USHORT vkey = 0;
    int alpha = kAlpha;
    int step = (kAlpha * 6 + 127) / 255;
    int top = kTop;
    bool fading = false;
    DWORD upAt = 0;
};

bool gFade = true, gLabel = true;
HWND gOwner = nullptr;
HFONT gFont = nullptr;
std::vector<Caption> gCaptions;
USHORT gLastDown = 0;
long gOpened = 0, gOperations = 0;

LRESULT CALLBACK LabelProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_ERASEBKGND: return 1;
        case WM_NCHITTEST: return HTTRANSPARENT;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT r;
            GetClientRect(h, &r);
            SetBkColor(dc, RGB(0, 0, 0));
            ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
            HGDIOBJ old = SelectObject(dc, gFont);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 0, 0));
            DrawTextW(dc, L"A", 1, &r, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
            SelectObject(dc, old);
            EndPaint(h, &ps);
            return 0;
        }
        default: return DefWindowProcW(h, m, w, l);
    }
}

LRESULT CALLBACK FormProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(h, &r);
            SetBkColor(reinterpret_cast<HDC>(w), RGB(0, 0, 0));
            ExtTextOutW(reinterpret_cast<HDC>(w), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
            return 1;
        }
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        default: return DefWindowProcW(h, m, w, l);
    }
}

void Open(USHORT vkey) {
    Caption c;
    c.vkey = vkey;
    c.hwnd = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT |
                                 WS_EX_TOPMOST,
                             kFormClass, L"FrmText", WS_POPUP | WS_CLIPCHILDREN, kLeft, kTop, kWidth, kHeight, gOwner,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!c.hwnd) return;
    if (gLabel)
        CreateWindowExW(0, kLabelClass, L"A", WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE, 0, 0, kWidth, kHeight, c.hwnd,
                        nullptr, GetModuleHandleW(nullptr), nullptr);
    SetLayeredWindowAttributes(c.hwnd, 0, static_cast<BYTE>(c.alpha), LWA_ALPHA);
    ShowWindow(c.hwnd, SW_SHOWNOACTIVATE);
    gCaptions.push_back(c);
    ++gOpened;
}

void Release(USHORT vkey) {
    for (Caption& c : gCaptions) {
        if (c.vkey != vkey || c.fading) continue;
        c.fading = true;
        c.upAt = GetTickCount();
        SetTimer(gOwner, kFadeTimer, 1, nullptr);
        return;
    }
}

void Step() {
    const DWORD now = GetTickCount();
    bool anyFading = false;
    for (auto it = gCaptions.begin(); it != gCaptions.end();) {
        Caption& c = *it;
        if (!c.fading) {
            ++it;
            continue;
        }
        if (now - c.upAt >= kLifeAfterKeyUpMs) {
            DestroyWindow(c.hwnd);
            it = gCaptions.erase(it);
            continue;
        }
        anyFading = true;
        if (gFade && c.alpha > 0) {
            c.alpha = c.alpha > c.step ? c.alpha - c.step : 0;
            c.top -= kDrift;
            SetLayeredWindowAttributes(c.hwnd, 0, static_cast<BYTE>(c.alpha), LWA_ALPHA);
            ++gOperations;
            if (c.alpha > 0) {
                SetWindowPos(c.hwnd, nullptr, kLeft, c.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
                ++gOperations;
            }
        }
        ++it;
    }
    if (!anyFading) KillTimer(gOwner, kFadeTimer);
}

void OnInput(HRAWINPUT input) {
    RAWINPUT raw;
    UINT size = sizeof raw;
    if (GetRawInputData(input, RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1)) return;
    if (raw.header.dwType != RIM_TYPEKEYBOARD) return;
    const USHORT vkey = raw.data.keyboard.VKey;
    if ((raw.data.keyboard.Flags & RI_KEY_BREAK) != 0) {
        gLastDown = 0;
        Release(vkey);
    } else if (vkey != gLastDown) {  // auto-repeat opens nothing
        gLastDown = vkey;
        Open(vkey);
    }
}

LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_INPUT: OnInput(reinterpret_cast<HRAWINPUT>(l)); break;
        case WM_TIMER:
            if (w == kFadeTimer) Step();
            return 0;
        case WM_CLOSE:
            for (const Caption& c : gCaptions) DestroyWindow(c.hwnd);
            gCaptions.clear();
            DestroyWindow(h);
            return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: break;
    }
    return DefWindowProcW(h, m, w, l);
}

bool Register(const wchar_t* name, WNDPROC proc, UINT style) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view a = argv[i];
        if (a == L"--no-fade") gFade = false;
        else if (a == L"--no-label") gLabel = false;
    }
    if (!Register(kOwnerClass, OwnerProc, 0) || !Register(kFormClass, FormProc, 0) ||
        !Register(kLabelClass, LabelProc, CS_HREDRAW | CS_VREDRAW))
        return 1;
    gOwner = CreateWindowExW(WS_EX_TOOLWINDOW, kOwnerClass, L"captionfloor", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (!gOwner) return 1;
    LOGFONTW lf{};
    lf.lfHeight = -19;
    std::wcscpy(lf.lfFaceName, L"Tahoma");
    gFont = CreateFontIndirectW(&lf);
    RAWINPUTDEVICE devices[2] = {
        {0x01, 0x06, RIDEV_INPUTSINK, gOwner},
        {0x01, 0x02, RIDEV_INPUTSINK, gOwner},
    };
    if (!RegisterRawInputDevices(devices, 2, sizeof(RAWINPUTDEVICE))) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    std::printf("captions=%ld window-operations=%ld\n", gOpened, gOperations);
    std::fflush(stdout);
    DeleteObject(gFont);
    return 0;
}
