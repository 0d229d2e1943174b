// An in-memory picture of 32-bit pixels (blue, green, red, unused byte: the
// layout of a 32-bit Windows DIB), drawn by Picture controls. Shared by both
// backends, so what the tests see is what the real program blits.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ui/Types.h"

namespace ui {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Color fill = clWhite);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }

    // Resizes, filling with `fill`; keeps the storage when the size is unchanged.
    void SetSize(int width, int height, Color fill = clWhite);

    // A Windows colour value 0x00BBGGRR; outside the picture: clWhite / ignored.
    Color Pixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void FillRect(const Rect& r, Color c);

    // Copies the pixels of `r` from `src` to the same place here (a plain
    // 1:1 block copy). The rectangle is clipped to both pictures; an empty
    // rectangle copies nothing. Never allocates.
    void CopyRect(const Rect& r, const Bitmap& src);

    // Becomes a copy of `src` (reusing the storage when possible).
    void Assign(const Bitmap& src);

    bool operator==(const Bitmap& o) const = default;

    // Rows top-down, each Width() pixels of 0x00RRGGBB.
    const std::uint32_t* Data() const { return pixels_.data(); }
    std::uint32_t* Data() { return pixels_.data(); }

    // Reads a 24-bit (or 32-bit) uncompressed BMP file image. Returns an empty
    // bitmap when the bytes are not such a file.
    static Bitmap FromBmp(std::span<const std::uint8_t> bytes);
    // Writes a 24-bit BMP file image.
    std::vector<std::uint8_t> ToBmp() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace ui
