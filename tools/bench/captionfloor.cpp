// captionfloor.exe: the least the fading captions of layout 4 can cost under
// Wine as they are built (one top-level window per key), as the floor
// taplumo's layout 4 is measured against. Each caption is what taplumo opens:
// a hidden owner's topmost, click-through, never-activated layered popup
// (alpha, no colour key) of 110 x 25 with a label child window that paints
// one letter, opened at the overlay's alpha. From its start a 1 ms timer
// (one system timer period) steps every caption: alpha minus alpha * 6 / 255
// and 3 pixels up, one SetLayeredWindowAttributes and one SetWindowPos while
// it can be seen, nothing once its alpha is 0; each is destroyed 2 s after it
// opened. No input: the program opens the captions itself at a fixed pace.
//
//   captionfloor.exe [--captions N] [--spacing MS] [--alpha A] [--no-fade]
//                    [--no-label]
//
// --no-fade opens and frees the windows without a single alpha change or
// move: what one top-level window per key costs by itself.
//
// Prints "ready", then after a 1.5 s pause "start", opens the captions, and
// once the last is freed "result captions=N window-operations=N" and ends.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string_view>
#include <vector>

namespace {

constexpr wchar_t kFormClass[] = L"CaptionFloorForm";
constexpr wchar_t kLabelClass[] = L"CaptionFloorLabel";
constexpr wchar_t kOwnerClass[] = L"CaptionFloorOwner";
constexpr UINT_PTR kTimerId = 1;
constexpr int kLeft = 100, kTop = 275, kWidth = 110, kHeight = 25, kDrift = 3;
constexpr DWORD kLifeMs = 2000;

struct Caption {
    HWND hwnd = nullptr;
    int alpha = 0;
    int step = 0;
    int top = kTop;
    DWORD openedAt = 0;
    bool freed = false;
};

int gCount = 20, gSpacingMs = 50, gAlpha = 127;
bool gFade = true, gLabel = true;
HWND gOwner = nullptr;
HFONT gFont = nullptr;
std::vector<Caption> gCaptions;
int gFreed = 0;
long gOperations = 0;
DWORD gStart = 0;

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

void Open() {
    Caption c;
    c.hwnd = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT |
                                 WS_EX_TOPMOST,
                             kFormClass, L"FrmText", WS_POPUP | WS_CLIPCHILDREN, kLeft, kTop, kWidth, kHeight, gOwner,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    if (gLabel)
        CreateWindowExW(0, kLabelClass, L"A", WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE, 0, 0, kWidth, kHeight, c.hwnd,
                        nullptr, GetModuleHandleW(nullptr), nullptr);
    c.alpha = gAlpha;
    c.step = (gAlpha * 6 + 127) / 255;
    SetLayeredWindowAttributes(c.hwnd, 0, static_cast<BYTE>(c.alpha), LWA_ALPHA);
    ShowWindow(c.hwnd, SW_SHOWNOACTIVATE);
    c.openedAt = GetTickCount();
    gCaptions.push_back(c);
}

void Step() {
    const DWORD now = GetTickCount();
    for (Caption& c : gCaptions) {
        if (c.freed) continue;
        if (now - c.openedAt >= kLifeMs) {
            DestroyWindow(c.hwnd);
            c.freed = true;
            ++gFreed;
            continue;
        }
        if (!gFade || c.alpha == 0) continue;
        c.alpha = c.alpha > c.step ? c.alpha - c.step : 0;
        c.top -= kDrift;
        SetLayeredWindowAttributes(c.hwnd, 0, static_cast<BYTE>(c.alpha), LWA_ALPHA);
        ++gOperations;
        if (c.alpha == 0) continue;
        SetWindowPos(c.hwnd, nullptr, kLeft, c.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        ++gOperations;
    }
}

LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_TIMER && w == kTimerId) {
        if (static_cast<int>(gCaptions.size()) < gCount &&
            GetTickCount() - gStart >= static_cast<DWORD>(gCaptions.size()) * static_cast<DWORD>(gSpacingMs))
            Open();
        Step();
        if (gFreed == gCount) {
            KillTimer(h, kTimerId);
            PostQuitMessage(0);
        }
        return 0;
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
        const bool more = i + 1 < argc;
        if (a == L"--captions" && more) gCount = _wtoi(argv[++i]);
        else if (a == L"--spacing" && more) gSpacingMs = _wtoi(argv[++i]);
        else if (a == L"--alpha" && more) gAlpha = _wtoi(argv[++i]);
        else if (a == L"--no-fade") gFade = false;
        else if (a == L"--no-label") gLabel = false;
    }
    if (gCount <= 0) return 0;
    if (!Register(kFormClass, FormProc, 0) || !Register(kLabelClass, LabelProc, CS_HREDRAW | CS_VREDRAW) ||
        !Register(kOwnerClass, OwnerProc, 0))
        return 1;
    gOwner = CreateWindowExW(0, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
    LOGFONTW lf{};
    lf.lfHeight = -19;
    wcscpy(lf.lfFaceName, L"Tahoma");
    gFont = CreateFontIndirectW(&lf);
    std::printf("ready\n");
    std::fflush(stdout);
    Sleep(1500);
    std::printf("start\n");
    std::fflush(stdout);
    gStart = GetTickCount();
    SetTimer(gOwner, kTimerId, 1, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    std::printf("result captions=%d window-operations=%ld\n", gCount, gOperations);
    std::fflush(stdout);
    Sleep(300);  // for the reader of /proc
    DeleteObject(gFont);
    return 0;
}
