// The application's side of the backend: the hidden owner window (title,
// no taskbar button for the forms, deferred calls) and the message loop.
#include "ui/win32/WindowPeer.h"

#include "ui/Application.h"
#include "ui/Backend.h"

namespace ui::win32 {

namespace {

// Posted to the owner window when deferred calls are waiting.
constexpr UINT kRunPostedMessage = WM_APP;

bool g_wakePending = false;

void OnRunPosted() {
    g_wakePending = false;
    Application& app = Application::Instance();
    app.Guard([&app] { app.RunPosted(); });
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case kRunPostedMessage:
            OnRunPosted();
            return 0;
        case WM_CLOSE:  // the application ends by its main form, not here
            return 0;
        default:
            return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
}

UniqueWindow CreateOwnerWindow() {
    static const ATOM atom = RegisterClassOnce(kOwnerClass, &OwnerProc);
    (void)atom;
    HWND hwnd = ::CreateWindowExW(0, kOwnerClass, Application::Instance().Title().c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) {
        ReportLastError(L"CreateWindowExW");
        throw Error(L"Cannot create a window");
    }
    return UniqueWindow(hwnd);
}

void Dispatch(MSG& msg) {
    if (HandleDialogKeys(msg)) return;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}

}  // namespace

HWND OwnerWindow() {
    static UniqueWindow owner = CreateOwnerWindow();
    return owner.Get();
}

}  // namespace ui::win32

namespace ui {

void Application::Run() {
    MSG msg;
    while (!Terminated()) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) break;  // WM_QUIT
        if (got == -1) {
            win32::ReportLastError(L"GetMessageW");
            break;
        }
        win32::Dispatch(msg);
    }
}

void Application::ProcessMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));  // left for the loop that owns it
            return;
        }
        win32::Dispatch(msg);
    }
}

void Application::HideTaskbarButton() { ::ShowWindow(win32::OwnerWindow(), SW_HIDE); }

namespace backend {

void WakeForPosted() {
    if (win32::g_wakePending) return;
    if (::PostMessageW(win32::OwnerWindow(), win32::kRunPostedMessage, 0, 0))
        win32::g_wakePending = true;
    else
        win32::ReportLastError(L"PostMessageW");
}

void TitleChanged() {
    if (!::SetWindowTextW(win32::OwnerWindow(), Application::Instance().Title().c_str()))
        win32::ReportLastError(L"SetWindowTextW");
}

}  // namespace backend

}  // namespace ui
