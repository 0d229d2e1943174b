// dialogcycle.exe: the yardstick of the settings window's memory under Wine.
// A minimal Win32 program with a notification-area icon that opens, on a
// double-click, a dialog window of the same kinds of controls as the settings
// window (labels, group boxes, five radio buttons, a track bar, two drop-down
// lists, push buttons) and destroys it again on WM_CLOSE or its Close button.
// Cycled like the settings window, it shows what Wine itself keeps per cycle.
//
// With --ini PATH it also writes twenty settings to PATH with
// WritePrivateProfileStringW each time the dialog goes, as the settings window
// saves its file.
//
// With --rawinput it registers keyboard and mouse raw input on its hidden
// window, removes that while the dialog exists and registers it again when the
// dialog goes, as the overlay does around its settings window.
//
// Prints "ready" once its icon is there; ends on WM_CLOSE to its hidden
// window (class "TaplumoCycleMain") or when killed.

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>

namespace {

constexpr wchar_t kMainClass[] = L"TaplumoCycleMain";
constexpr wchar_t kDialogClass[] = L"TaplumoCycleDialog";
constexpr UINT kTrayMessage = WM_APP + 1;
constexpr int kCloseId = 100;

HINSTANCE gInstance = nullptr;
HWND gDialog = nullptr;
HFONT gFont = nullptr;
const wchar_t* gIni = nullptr;
bool gRawInput = false;
HWND gMain = nullptr;

void RegisterRawInput(bool on) {
    if (!gRawInput) return;
    const DWORD flags = on ? static_cast<DWORD>(RIDEV_INPUTSINK) : static_cast<DWORD>(RIDEV_REMOVE);
    RAWINPUTDEVICE devices[2] = {
        {0x01, 0x06, flags, on ? gMain : nullptr},
        {0x01, 0x02, flags, on ? gMain : nullptr},
    };
    RegisterRawInputDevices(devices, 2, sizeof(RAWINPUTDEVICE));
}
unsigned gCycles = 0;

void SaveSettings() {
    if (!gIni) return;
    ++gCycles;
    wchar_t key[32];
    wchar_t value[32];
    for (int i = 0; i < 20; ++i) {
        wsprintfW(key, L"Key%d", i);
        wsprintfW(value, L"%u", gCycles * 20 + static_cast<unsigned>(i));
        WritePrivateProfileStringW(L"Config", key, value, gIni);
    }
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, gIni);
}

HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h,
           int id = 0) {
    HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), gInstance, nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(gFont), FALSE);
    return c;
}

void OpenDialog() {
    if (gDialog) return;
    RegisterRawInput(false);
    gDialog = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kDialogClass, L"Configuration",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 200, 150, 420, 360, nullptr,
                              nullptr, gInstance, nullptr);
    HWND d = gDialog;
    Child(d, L"BUTTON", L"Layout", BS_GROUPBOX, 10, 10, 190, 170);
    const wchar_t* layouts[] = {L"Full keyboard", L"MOBA", L"Shooter", L"Single line", L"Multi-line"};
    for (int i = 0; i < 5; ++i)
        Child(d, L"BUTTON", layouts[i], BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0), 20, 30 + i * 28, 170, 24);
    Child(d, L"STATIC", L"Transparency:", 0, 210, 15, 190, 20);
    HWND bar = Child(d, TRACKBAR_CLASSW, L"", TBS_HORZ, 210, 40, 190, 30);
    SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 250));
    Child(d, L"STATIC", L"Direction:", 0, 210, 80, 190, 20);
    HWND dir = Child(d, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL, 210, 100, 190, 120);
    SendMessageW(dir, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Up"));
    SendMessageW(dir, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Down"));
    SendMessageW(dir, CB_SETCURSEL, 0, 0);
    Child(d, L"STATIC", L"Language:", 0, 210, 135, 190, 20);
    HWND lang = Child(d, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL, 210, 155, 190, 120);
    SendMessageW(lang, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"English"));
    SendMessageW(lang, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"中文"));
    SendMessageW(lang, CB_SETCURSEL, 0, 0);
    Child(d, L"BUTTON", L"Text", BS_GROUPBOX, 10, 190, 390, 80);
    Child(d, L"BUTTON", L"Font...", BS_PUSHBUTTON, 20, 215, 110, 28);
    Child(d, L"BUTTON", L"Colour...", BS_PUSHBUTTON, 140, 215, 110, 28);
    Child(d, L"STATIC", L"ABC123", 0, 260, 220, 130, 20);
    Child(d, L"BUTTON", L"Close", BS_DEFPUSHBUTTON, 300, 285, 100, 30, kCloseId);
    ShowWindow(d, SW_SHOW);
    SetForegroundWindow(d);
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wp) == kCloseId) DestroyWindow(hwnd);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        gDialog = nullptr;
        SaveSettings();
        RegisterRawInput(true);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case kTrayMessage:
        if (LOWORD(lp) == WM_LBUTTONDBLCLK) OpenDialog();
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        if (lstrcmpW(argv[i], L"--ini") == 0 && i + 1 < argc) gIni = argv[++i];
        else if (lstrcmpW(argv[i], L"--rawinput") == 0) gRawInput = true;
    }
    gInstance = GetModuleHandleW(nullptr);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    gFont = CreateFontIndirectW(&metrics.lfMessageFont);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.hInstance = gInstance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = kMainClass;
    if (!RegisterClassExW(&wc)) return 1;
    wc.lpfnWndProc = DialogProc;
    wc.lpszClassName = kDialogClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    if (!RegisterClassExW(&wc)) return 1;
    HWND main = CreateWindowExW(0, kMainClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, gInstance, nullptr);
    if (!main) return 1;
    gMain = main;
    RegisterRawInput(true);
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = main;
    nid.uID = 1;
    nid.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    nid.uCallbackMessage = kTrayMessage;
    nid.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    lstrcpynW(nid.szTip, L"dialogcycle", ARRAYSIZE(nid.szTip));
    if (!Shell_NotifyIconW(NIM_ADD, &nid)) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (gDialog && IsDialogMessageW(gDialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Shell_NotifyIconW(NIM_DELETE, &nid);
    DeleteObject(gFont);
    return 0;
}
