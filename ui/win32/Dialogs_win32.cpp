// Message boxes, the shell, and the font and colour dialogs.
#include "ui/win32/WindowPeer.h"

#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>

#include <array>
#include <cwchar>

#include "ui/Controls.h"
#include "ui/System.h"

namespace ui {

namespace {

// Owner of a box or dialog: the given form, else this thread's active window,
// else the application's owner window.
HWND DialogOwner(Form* form) {
    if (form)
        if (HWND hwnd = win32::WindowOf(*form)) return hwnd;
    if (HWND active = ::GetActiveWindow()) return active;
    return win32::OwnerWindow();
}

void ReportDialogError(const wchar_t* what) {
    if (const DWORD error = ::CommDlgExtendedError()) {  // 0: the user cancelled
        ::SetLastError(error);
        win32::ReportLastError(what);
    }
}

}  // namespace

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) {
    const int answer = ::MessageBoxW(DialogOwner(nullptr), text.c_str(), caption.c_str(), flags | MB_TASKMODAL);
    if (answer == 0) win32::ReportLastError(L"MessageBoxW");
    return answer;
}

namespace {
bool g_shellReady = false;
}  // namespace

// COM stays initialised until the process ends (the system cleans up).
bool InitializeShell() {
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // S_FALSE: already initialised the same way on this thread. A thread of
    // the multithreaded apartment (RPC_E_CHANGED_MODE) is refused: shell
    // extensions may need a single-threaded one.
    g_shellReady = SUCCEEDED(hr);
    if (!g_shellReady) {
        wchar_t line[96];
        ::swprintf(line, 96, L"Taplumo: CoInitializeEx failed (0x%08lX)\n", static_cast<unsigned long>(hr));
        ::OutputDebugStringW(line);
    }
    return g_shellReady;
}

bool ShellReady() { return g_shellReady; }

void ShellOpen(const std::wstring& address) {
    // The result is not examined: nothing is reported when no browser opens.
    ::ShellExecuteW(win32::OwnerWindow(), nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool ExecuteFontDialog(Form* owner, Font& font) {
    // The dialog measures points at the system's DPI: it starts at the same
    // points as at 96 DPI, and its answer comes back in 96-DPI pixels.
    const int dpi = win32::SystemDpi();
    LOGFONTW lf = win32::LogFontFrom(font, dpi);
    if (font.Height < 0 && dpi != kBaseDpi) lf.lfHeight = -MulDivRound(font.Size(), dpi, 72);
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = DialogOwner(owner);
    cf.lpLogFont = &lf;
    cf.Flags = CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS;
    cf.rgbColors = win32::ToColorRef(font.Color);
    if (!::ChooseFontW(&cf)) {
        ReportDialogError(L"ChooseFontW");
        return false;
    }
    font.Name = lf.lfFaceName;
    font.Height = ScaleFromDpi(static_cast<int>(lf.lfHeight), dpi);
    font.Color = static_cast<Color>(cf.rgbColors & 0x00FFFFFF);
    font.Style = (lf.lfWeight >= FW_BOLD ? fsBold : 0) | (lf.lfItalic ? fsItalic : 0) |
                 (lf.lfUnderline ? fsUnderline : 0) | (lf.lfStrikeOut ? fsStrikeOut : 0);
    font.Charset = lf.lfCharSet;
    return true;
}

bool ExecuteColorDialog(Form* owner, Color& color) {
    // The dialog's sixteen custom colours, kept for the run.
    static std::array<COLORREF, 16> customColors = [] {
        std::array<COLORREF, 16> white;
        white.fill(0xFFFFFF);
        return white;
    }();
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = DialogOwner(owner);
    cc.rgbResult = win32::ToColorRef(color);
    cc.lpCustColors = customColors.data();
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!::ChooseColorW(&cc)) {
        ReportDialogError(L"ChooseColorW");
        return false;
    }
    color = static_cast<Color>(cc.rgbResult & 0x00FFFFFF);
    return true;
}

}  // namespace ui
