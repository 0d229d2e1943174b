// An in-memory picture of 32-bit pixels (blue, green, red, unused byte: the
// layout of a 32-bit Windows DIB), drawn by Picture controls. Shared by both
// backends, so what the tests see is what the real program blits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

    // Becomes a copy of `src` (reusing the storage when possible), its way of
    // drawing itself at other scales included.
    void Assign(const Bitmap& src);

    // Same size and pixels.
    bool operator==(const Bitmap& o) const {
        return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
    }

    // Display scale. A picture holds its pixels at 96 DPI; AtDpi answers the
    // same picture for a display of `dpi` (96: the picture itself), every
    // length scaled as ui::ScaleToDpi scales it. A picture given a drawing
    // function (SetRedraw) is drawn again by it; any other is enlarged pixel
    // by pixel (ScaleNearest). Each scale is made once and kept, shared by the
    // copies Assign makes. Drawing on the picture afterwards (SetPixel,
    // FillRect, CopyRect) leaves what a drawing function makes as it is (it
    // stands for the picture as made) and forgets what was enlarged; SetSize
    // forgets the drawing function too.
    using Redraw = std::function<Bitmap(int dpi)>;
    void SetRedraw(Redraw redraw);
    const Bitmap& AtDpi(int dpi) const;
    // Each pixel (x, y) becomes the block from ScaleToDpi(x, y) to
    // ScaleToDpi(x + 1, y + 1): no colour is mixed, and a rectangle of the
    // picture becomes exactly the scaled rectangle.
    Bitmap ScaleNearest(int dpi) const;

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
    void Drawn();
    struct Scales;
    mutable std::shared_ptr<Scales> scales_;
};

}  // namespace ui
