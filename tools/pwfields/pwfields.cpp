// pwfields.exe: a window with three fields for the password guard's
// end-to-end tests, typed into under Wine while taplumo runs:
//   - an ordinary edit control;
//   - an edit control with ES_PASSWORD;
//   - a custom control (class "TaplumoTestSecret") that takes the focus on a
//     click, shows a star per typed character, and answers WM_GETOBJECT with
//     an accessible object whose state has STATE_SYSTEM_PROTECTED.
// Wine raises no focus events by itself; this program raises
// EVENT_OBJECT_FOCUS for its fields when they get the focus, as Windows and
// real toolkits do, unless started with --no-focus-events.
// The window title is "Password fields", followed by ": <field>" once a
// field has the focus; it sits at 300,300.
#include <windows.h>
#include <oleacc.h>

#include "tools/pwfields/SecretAccessible.h"

#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kMainClass[] = L"TaplumoTestFields";
constexpr wchar_t kSecretClass[] = L"TaplumoTestSecret";
constexpr int kNormalId = 1, kPasswordId = 2, kSecretId = 3;
bool g_focusEvents = true;

// Raises the focus event and names the focused field in the title bar
// ("Password fields: ordinary", "...: password", "...: protected").
void RaiseFocus(HWND hwnd) {
    if (g_focusEvents) ::NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, CHILDID_SELF);
    const int id = ::GetDlgCtrlID(hwnd);
    const wchar_t* name = id == kNormalId ? L"Password fields: ordinary"
                          : id == kPasswordId ? L"Password fields: password"
                                              : L"Password fields: protected";
    ::SetWindowTextW(::GetParent(hwnd), name);
}

LRESULT CALLBACK SecretProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_GETOBJECT:
            if (static_cast<LONG>(lp) == OBJID_CLIENT) return pwfields::AnswerGetObject(hwnd, wp, lp);
            break;
        case WM_LBUTTONDOWN: ::SetFocus(hwnd); return 0;
        case WM_SETFOCUS:
            RaiseFocus(hwnd);
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_KILLFOCUS: ::InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_GETDLGCODE: return DLGC_WANTCHARS;
        case WM_CHAR: {
            const int n = ::GetWindowTextLengthW(hwnd);
            std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
            ::GetWindowTextW(hwnd, text.data(), n + 1);
            text.resize(static_cast<std::size_t>(n));
            text += wp == 8 ? L"" : L"*";
            ::SetWindowTextW(hwnd, text.c_str());
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hwnd, &ps);
            RECT r;
            ::GetClientRect(hwnd, &r);
            ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(::GetFocus() == hwnd ? LTGRAY_BRUSH : WHITE_BRUSH)));
            ::FrameRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
            wchar_t text[256] = {};
            ::GetWindowTextW(hwnd, text, 256);
            ::SetBkMode(dc, TRANSPARENT);
            ::TextOutW(dc, 4, 4, text, static_cast<int>(std::wcslen(text)));
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        default: break;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            // The edits tell their parent when they get the focus.
            if (HIWORD(wp) == EN_SETFOCUS) RaiseFocus(reinterpret_cast<HWND>(lp));
            return 0;
        case WM_DESTROY: ::PostQuitMessage(0); return 0;
        default: return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR args, int) {
    if (args && std::wcsstr(args, L"--no-focus-events")) g_focusEvents = false;
    // Accessible objects are handed out through COM.
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    WNDCLASSW main{};
    main.lpfnWndProc = MainProc;
    main.hInstance = instance;
    main.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main.lpszClassName = kMainClass;
    WNDCLASSW secret{};
    secret.lpfnWndProc = SecretProc;
    secret.hInstance = instance;
    secret.hCursor = ::LoadCursorW(nullptr, IDC_IBEAM);
    secret.lpszClassName = kSecretClass;
    if (!::RegisterClassW(&main) || !::RegisterClassW(&secret)) return 1;

    HWND hwnd = ::CreateWindowExW(0, kMainClass, L"Password fields", WS_OVERLAPPEDWINDOW, 300, 300, 360, 200,
                                  nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 1;
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    ::CreateWindowExW(0, L"Edit", L"", child | ES_AUTOHSCROLL, 20, 20, 300, 28, hwnd,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNormalId)), instance, nullptr);
    ::CreateWindowExW(0, L"Edit", L"", child | ES_AUTOHSCROLL | ES_PASSWORD, 20, 60, 300, 28, hwnd,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPasswordId)), instance, nullptr);
    ::CreateWindowExW(0, kSecretClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 100, 300, 28, hwnd,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSecretId)), instance, nullptr);
    ::ShowWindow(hwnd, SW_SHOW);
    ::UpdateWindow(hwnd);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}
