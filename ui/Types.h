// Plain value types shared by the window layer and the program: colours,
// rectangles, points and fonts. No platform header is included here.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

// A Windows colour value 0x00BBGGRR.
using Color = std::uint32_t;

constexpr Color Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
constexpr std::uint8_t RedOf(Color c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t GreenOf(Color c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(Color c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

constexpr Color clBlack = 0x000000;
constexpr Color clWhite = 0xFFFFFF;
constexpr Color clRed = 0x0000FF;
// The face colour of dialogs; backends paint it with the system's own colour.
constexpr Color clBtnFace = 0xFF00000F;

// Left, Top, Right, Bottom; Right and Bottom exclusive. All-zero covers nothing.
struct Rect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    constexpr std::int32_t Width() const { return Right - Left; }
    constexpr std::int32_t Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool operator==(const Rect&) const = default;
};

struct Point {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    constexpr bool operator==(const Point&) const = default;
};

// Font style bits, as stored in the settings file.
enum FontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Character sets a font may ask for.
constexpr int DEFAULT_CHARSET_ID = 1;
constexpr int GB2312_CHARSET_ID = 134;

// The screen resolution fonts are measured at (points <-> pixels).
constexpr int kPixelsPerInch = 96;

// A font: face, character height in pixels (negative, as Windows takes it),
// colour and style bits. Size() is the same height in points.
struct Font {
    std::wstring Name = L"Tahoma";
    int Height = -13;
    std::uint32_t Color = clBlack;  // a Color value
    int Style = 0;
    int Charset = DEFAULT_CHARSET_ID;

    // Points from pixels and back, rounded as MulDiv does.
    int Size() const { return (-Height * 72 + kPixelsPerInch / 2) / kPixelsPerInch; }
    void SetSize(int points) { Height = -((points * kPixelsPerInch + 36) / 72); }
    bool operator==(const Font&) const = default;
};

}  // namespace ui
