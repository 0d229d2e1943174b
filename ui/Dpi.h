// Display scale. Every length and place the program speaks of is in units of
// a 96-DPI display; the Win32 backend turns them into the pixels of the
// window's monitor with these functions, and back. Rounding is to the
// nearest pixel, halves away from zero (as MulDiv rounds), and rectangles
// scale edge by edge, so rectangles that touch keep touching and one that
// lies inside another stays inside it.
#pragma once

#include <cstdint>

#include "ui/Types.h"

namespace ui {

// The display scale the program is laid out at (100 %).
inline constexpr int kBaseDpi = kPixelsPerInch;

constexpr int MulDivRound(int value, int numerator, int denominator) {
    const std::int64_t n = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    return static_cast<int>((n >= 0 ? n + half : n - half) / denominator);
}

// 96-DPI units -> pixels of a display of `dpi`.
constexpr int ScaleToDpi(int value, int dpi) { return MulDivRound(value, dpi, kBaseDpi); }
constexpr Point ScaleToDpi(const Point& p, int dpi) { return {ScaleToDpi(p.X, dpi), ScaleToDpi(p.Y, dpi)}; }
constexpr Rect ScaleToDpi(const Rect& r, int dpi) {
    return {ScaleToDpi(r.Left, dpi), ScaleToDpi(r.Top, dpi), ScaleToDpi(r.Right, dpi), ScaleToDpi(r.Bottom, dpi)};
}

// Pixels of a display of `dpi` -> 96-DPI units.
constexpr int ScaleFromDpi(int value, int dpi) { return dpi > 0 ? MulDivRound(value, kBaseDpi, dpi) : value; }
constexpr Point ScaleFromDpi(const Point& p, int dpi) { return {ScaleFromDpi(p.X, dpi), ScaleFromDpi(p.Y, dpi)}; }
constexpr Rect ScaleFromDpi(const Rect& r, int dpi) {
    return {ScaleFromDpi(r.Left, dpi), ScaleFromDpi(r.Top, dpi), ScaleFromDpi(r.Right, dpi),
            ScaleFromDpi(r.Bottom, dpi)};
}

// A window's place and size, each scaled on its own: the size of a window
// never depends on where it sits.
constexpr Rect ScaleBoundsToDpi(const Rect& r, int dpi) {
    const int left = ScaleToDpi(r.Left, dpi), top = ScaleToDpi(r.Top, dpi);
    return {left, top, left + ScaleToDpi(r.Width(), dpi), top + ScaleToDpi(r.Height(), dpi)};
}
constexpr Rect ScaleBoundsFromDpi(const Rect& r, int dpi) {
    const int left = ScaleFromDpi(r.Left, dpi), top = ScaleFromDpi(r.Top, dpi);
    return {left, top, left + ScaleFromDpi(r.Width(), dpi), top + ScaleFromDpi(r.Height(), dpi)};
}

// A font's character height (negative: pixels, as Windows takes it) at `dpi`.
constexpr int FontHeightAtDpi(int height, int dpi) { return ScaleToDpi(height, dpi); }

// Whether `dpi` is a whole multiple of 96 (100 %, 200 %, 300 %...).
constexpr bool IsWholeScale(int dpi) { return dpi > 0 && dpi % kBaseDpi == 0; }

}  // namespace ui
