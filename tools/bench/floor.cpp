// floor.exe: the least a colour-keyed picture overlay does under Wine, as the
// floor the overlay's picture layouts are measured against. It shows a
// 710 x 165 picture as a topmost, click-through layered window with an alpha
// value and a colour key (white), registers keyboard and mouse raw input like
// the overlay, and for every key press or release copies one 26 x 27 key
// rectangle from the lit or the idle picture and repaints just that rectangle
// (a DIB section in a memory DC, BitBlt of the update rectangle).
//
// The pictures: floor.exe IDLE.bmp LIT.bmp (24- or 32-bit BMP files of
// 710 x 165), or without them a drawn keyboard of the same size (rows of grey
// keys with dark borders on the white colour key). With --no-colorkey as the
// first argument the window has its alpha value only: the difference between
// the two runs is what the colour key costs.
//
// Prints "ready" once shown; ends on WM_CLOSE to its window (class
// "TaplumoFloor") or when killed.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

constexpr int kWidth = 710;
constexpr int kHeight = 165;
constexpr int kKeyWidth = 26;
constexpr int kKeyHeight = 27;
constexpr COLORREF kColorKey = RGB(255, 255, 255);
constexpr BYTE kAlpha = 200;
constexpr wchar_t kClassName[] = L"TaplumoFloor";

struct Picture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    std::uint32_t* bits = nullptr;
};

Picture gShown;
Picture gIdle;
Picture gLit;

Picture MakePicture(HDC screen) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    Picture p;
    void* bits = nullptr;
    p.bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    p.bits = static_cast<std::uint32_t*>(bits);
    p.dc = CreateCompatibleDC(screen);
    SelectObject(p.dc, p.bitmap);
    return p;
}

// A keyboard of rows of keys: border colour, key colour, white around.
void DrawKeyboard(Picture& p, std::uint32_t key, std::uint32_t border) {
    std::fill_n(p.bits, kWidth * kHeight, 0x00FFFFFFu);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 24; ++col) {
            const int x0 = 8 + col * (kKeyWidth + 3);
            const int y0 = 8 + row * (kKeyHeight + 4);
            for (int y = y0; y < y0 + kKeyHeight; ++y)
                for (int x = x0; x < x0 + kKeyWidth && x < kWidth; ++x) {
                    const bool edge = y == y0 || y == y0 + kKeyHeight - 1 || x == x0 || x == x0 + kKeyWidth - 1;
                    p.bits[y * kWidth + x] = edge ? border : key;
                }
        }
    }
}

bool LoadInto(Picture& p, const wchar_t* path) {
    HBITMAP file = static_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!file) return false;
    HDC dc = CreateCompatibleDC(p.dc);
    HGDIOBJ old = SelectObject(dc, file);
    BitBlt(p.dc, 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(file);
    GdiFlush();
    return true;
}

HWND gWindow = nullptr;

// The key's rectangle: the virtual-key code picks one of the keys.
RECT KeyRect(unsigned vkey) {
    const int index = static_cast<int>(vkey % 120);
    const int x0 = 8 + (index % 24) * (kKeyWidth + 3);
    const int y0 = 8 + (index / 24) * (kKeyHeight + 4);
    return RECT{x0, y0, x0 + kKeyWidth, y0 + kKeyHeight};
}

void OnInput(HRAWINPUT input) {
    RAWINPUT raw;
    UINT size = sizeof raw;
    if (GetRawInputData(input, RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1)) return;
    if (raw.header.dwType != RIM_TYPEKEYBOARD) return;
    const bool up = (raw.data.keyboard.Flags & RI_KEY_BREAK) != 0;
    const RECT r = KeyRect(raw.data.keyboard.VKey);
    const Picture& from = up ? gIdle : gLit;
    for (LONG y = r.top; y < r.bottom; ++y)
        std::memcpy(gShown.bits + y * kWidth + r.left, from.bits + y * kWidth + r.left,
                    sizeof(std::uint32_t) * static_cast<std::size_t>(r.right - r.left));
    InvalidateRect(gWindow, &r, FALSE);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INPUT:
        OnInput(reinterpret_cast<HRAWINPUT>(lp));
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        GdiFlush();
        const RECT& r = ps.rcPaint;
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, gShown.dc, r.left, r.top, SRCCOPY);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool colorKey = !(argc > 1 && std::wcscmp(argv[1], L"--no-colorkey") == 0);
    if (!colorKey) {
        --argc;
        ++argv;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0) return 1;
    HDC screen = GetDC(nullptr);
    gShown = MakePicture(screen);
    gIdle = MakePicture(screen);
    gLit = MakePicture(screen);
    ReleaseDC(nullptr, screen);
    if (argc < 3 || !LoadInto(gIdle, argv[1]) || !LoadInto(gLit, argv[2])) {
        DrawKeyboard(gIdle, 0x00D0D0D0u, 0x00303030u);
        DrawKeyboard(gLit, 0x00FF8000u, 0x00303030u);
    }
    std::memcpy(gShown.bits, gIdle.bits, sizeof(std::uint32_t) * kWidth * kHeight);
    gWindow = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW, kClassName,
                              L"floor", WS_POPUP, 40, 420, kWidth, kHeight, nullptr, nullptr, instance, nullptr);
    if (!gWindow) return 1;
    SetLayeredWindowAttributes(gWindow, kColorKey, kAlpha, LWA_ALPHA | (colorKey ? LWA_COLORKEY : 0));
    RAWINPUTDEVICE devices[2] = {
        {0x01, 0x06, RIDEV_INPUTSINK, gWindow},
        {0x01, 0x02, RIDEV_INPUTSINK, gWindow},
    };
    if (!RegisterRawInputDevices(devices, 2, sizeof(RAWINPUTDEVICE))) return 1;
    ShowWindow(gWindow, SW_SHOWNOACTIVATE);
    UpdateWindow(gWindow);
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
