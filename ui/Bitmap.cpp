// The in-memory picture. Pixels are kept as 0x00RRGGBB words (the byte order
// of a 32-bit Windows DIB), so a backend can hand Data() straight to a blit;
// Pixel/SetPixel speak Windows colour values 0x00BBGGRR.
#include "ui/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "ui/Dpi.h"

namespace ui {

namespace {

// 0x00BBGGRR <-> 0x00RRGGBB: the same swap both ways.
constexpr std::uint32_t SwapRB(std::uint32_t c) {
    // Example: 0x00112233 becomes 0x00332211; the top byte is dropped.
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Stored pixels keep the unused byte zero.
constexpr std::uint32_t ToStored(Color c) { return SwapRB(c & 0x00FFFFFFu); }

// Little-endian; the caller must have checked that bytes at and at+1 exist.
std::uint32_t ReadU16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8);
}

std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at) {
    return ReadU16(b, at) | (ReadU16(b, at + 2) << 16);
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Rows of a BMP are padded to a multiple of four bytes.
constexpr std::size_t BmpStride(std::size_t width, std::size_t bitsPerPixel) {
    // Example: 5 pixels of 24 bits are 15 bytes; (120 + 31) / 32 * 4 gives a stride of 16.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
// Pictures beyond this side length are not ours to read.
constexpr std::int64_t kMaxSide = 1 << 15;

// Intersection of `r` with the picture 0..w x 0..h.
Rect ClipTo(const Rect& r, int w, int h) {
    // Left or Top may end up past Right or Bottom when r lies outside; callers test the result
    // with IsEmpty before touching pixels.
    return Rect{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, static_cast<std::int32_t>(w)),
                std::min(r.Bottom, static_cast<std::int32_t>(h))};
}

}  // namespace

Bitmap::Bitmap(int width, int height, Color fill) { SetSize(width, height, fill); }

void Bitmap::SetSize(int width, int height, Color fill) {
    // A zero or negative side makes both sides zero, e.g. 10 x 0 becomes 0 x 0, so IsEmpty holds
    // and pixels_ is empty.
    if (width <= 0 || height <= 0) {
        width = 0;
        height = 0;
    }
    width_ = width;
    height_ = height;
    // The scale cache and any drawing function are dropped, because they describe the old picture.
    scales_.reset();
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ToStored(fill));
}

Color Bitmap::Pixel(int x, int y) const {
    // Reads outside the picture answer white instead of failing.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return clWhite;
    return SwapRB(pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)]);
}

void Bitmap::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Called before the write, so enlarged copies made from the old pixels are forgotten.
    Drawn();
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = ToStored(c);
}

void Bitmap::FillRect(const Rect& r, Color c) {
    const Rect clip = ClipTo(r, width_, height_);
    if (clip.IsEmpty()) return;
    Drawn();
    const std::uint32_t v = ToStored(c);
    const auto w = static_cast<std::size_t>(width_);
    for (std::int32_t y = clip.Top; y < clip.Bottom; ++y) {
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * w;
        std::fill(row + clip.Left, row + clip.Right, v);
    }
}

void Bitmap::CopyRect(const Rect& r, const Bitmap& src) {
    // Clipped against both pictures, so every row read from src and written here stays in range;
    // both sides use the same coordinates.
    const Rect clip = ClipTo(ClipTo(r, width_, height_), src.width_, src.height_);
    if (clip.IsEmpty() || this == &src) return;  // the same picture: nothing would change
    Drawn();
    // Bytes per row, not pixels.
    const auto count = static_cast<std::size_t>(clip.Right - clip.Left) * sizeof(std::uint32_t);
    const auto dstW = static_cast<std::size_t>(width_);
    const auto srcW = static_cast<std::size_t>(src.width_);
    std::uint32_t* dst = pixels_.data() + static_cast<std::size_t>(clip.Top) * dstW + static_cast<std::size_t>(clip.Left);
    const std::uint32_t* from =
        src.pixels_.data() + static_cast<std::size_t>(clip.Top) * srcW + static_cast<std::size_t>(clip.Left);
    for (std::int32_t y = clip.Top; y < clip.Bottom; ++y) {
        std::memcpy(dst, from, count);
        dst += dstW;
        from += srcW;
    }
}

void Bitmap::Assign(const Bitmap& src) {
    if (this == &src) return;
    width_ = src.width_;
    height_ = src.height_;
    pixels_.assign(src.pixels_.begin(), src.pixels_.end());
    // The shared_ptr is shared, so both pictures use one cache. A later Drawn on either one resets
    // only its own pointer and leaves the other's cache alone.
    scales_ = src.scales_;
}

// Each scaled picture sits behind a unique_ptr, so a reference handed out by AtDpi stays valid
// when made grows.
struct Bitmap::Scales {
    Redraw redraw;
    std::vector<std::pair<int, std::unique_ptr<Bitmap>>> made;  // the pictures stay where they are
};

void Bitmap::Drawn() {
    // A cache that has a drawing function stays, because that function draws the picture as made.
    // Without one, the cached copies were enlarged from the old pixels and are now wrong.
    if (scales_ && !scales_->redraw) scales_.reset();
}

void Bitmap::SetRedraw(Redraw redraw) {
    scales_ = std::make_shared<Scales>();
    scales_->redraw = std::move(redraw);
}

const Bitmap& Bitmap::AtDpi(int dpi) const {
    // The base DPI, or a zero or negative DPI, answers this picture itself.
    if (dpi == kBaseDpi || dpi <= 0) return *this;
    // scales_ is mutable, so this const method can create the cache the first time it is needed.
    if (!scales_) scales_ = std::make_shared<Scales>();
    for (const auto& [made, bmp] : scales_->made)
        if (made == dpi) return *bmp;
    // Made only when the linear search found nothing for this DPI, so each DPI is produced once.
    auto drawn = std::make_unique<Bitmap>(scales_->redraw ? scales_->redraw(dpi) : ScaleNearest(dpi));
    return *scales_->made.emplace_back(dpi, std::move(drawn)).second;
}

Bitmap Bitmap::ScaleNearest(int dpi) const {
    Bitmap out;
    out.SetSize(ScaleToDpi(width_, dpi), ScaleToDpi(height_, dpi));
    if (out.IsEmpty()) return out;
    std::vector<int> column(static_cast<std::size_t>(out.width_));
    // Source column x covers the output columns from ScaleToDpi(x) up to ScaleToDpi(x + 1). The
    // table maps each output column back to its source once, so the row loop below does no scaling
    // per pixel.
    for (int x = 0; x < width_; ++x)
        for (int X = ScaleToDpi(x, dpi); X < ScaleToDpi(x + 1, dpi); ++X) column[static_cast<std::size_t>(X)] = x;
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* from = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        // Each source row is copied into every output row it covers.
        for (int Y = ScaleToDpi(y, dpi); Y < ScaleToDpi(y + 1, dpi); ++Y) {
            std::uint32_t* to = out.pixels_.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(out.width_);
            for (int X = 0; X < out.width_; ++X) to[X] = from[column[static_cast<std::size_t>(X)]];
        }
    }
    return out;
}

Bitmap Bitmap::FromBmp(std::span<const std::uint8_t> bytes) {
    // Both headers must fit: 14 + 40 = 54 bytes at least.
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize) return {};
    if (bytes[0] != 'B' || bytes[1] != 'M') return {};
    const std::size_t dataOffset = ReadU32(bytes, 10);
    const std::uint32_t infoSize = ReadU32(bytes, 14);
    // The info header must be at least 40 bytes and must lie inside the data.
    if (infoSize < kInfoHeaderSize || kFileHeaderSize + infoSize > bytes.size()) return {};

    const auto width = static_cast<std::int32_t>(ReadU32(bytes, 18));
    const auto rawHeight = static_cast<std::int32_t>(ReadU32(bytes, 22));
    const std::uint32_t planes = ReadU16(bytes, 26);
    const std::uint32_t bits = ReadU16(bytes, 28);
    const std::uint32_t compression = ReadU32(bytes, 30);
    if (planes != 1 || (bits != 24 && bits != 32)) return {};
    // A negative height means the rows are stored top-down. The int32 minimum has no positive
    // int32 counterpart and is refused.
    if (rawHeight == std::numeric_limits<std::int32_t>::min()) return {};
    const bool topDown = rawHeight < 0;
    const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
    // Limiting each side to 32768 keeps the size arithmetic below small enough for size_t.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return {};

    // Byte positions of red, green and blue within a pixel.
    std::size_t redAt = 2, greenAt = 1, blueAt = 0;
    // With bit fields, the three masks are read from the 12 bytes after the 40-byte header. Each
    // mask must select one whole byte.
    if (compression == kBiBitfields && bits == 32) {
        // The colour masks follow a 40-byte header, or sit inside a longer one.
        if (kFileHeaderSize + kInfoHeaderSize + 12 > bytes.size()) return {};
        const std::uint32_t red = ReadU32(bytes, kFileHeaderSize + kInfoHeaderSize);
        const std::uint32_t green = ReadU32(bytes, kFileHeaderSize + kInfoHeaderSize + 4);
        const std::uint32_t blue = ReadU32(bytes, kFileHeaderSize + kInfoHeaderSize + 8);
        auto byteOf = [](std::uint32_t mask) -> int {
            for (int i = 0; i < 4; ++i)
                if (mask == (0xFFu << (8 * i))) return i;
            return -1;
        };
        const int r = byteOf(red), g = byteOf(green), b = byteOf(blue);
        if (r < 0 || g < 0 || b < 0) return {};
        redAt = static_cast<std::size_t>(r);
        greenAt = static_cast<std::size_t>(g);
        blueAt = static_cast<std::size_t>(b);
    } else if (compression != kBiRgb) {
        return {};
    }

    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    const std::size_t stride = BmpStride(w, bits);
    const std::size_t step = bits / 8;
    // The last row may come without its padding.
    const std::size_t needed = stride * (h - 1) + w * step;
    // dataOffset is checked first, so the subtraction cannot wrap around.
    if (dataOffset > bytes.size() || bytes.size() - dataOffset < needed) return {};

    Bitmap out(width, static_cast<int>(height));
    for (std::size_t row = 0; row < h; ++row) {
        // A bottom-up file stores the picture's last row first.
        const std::size_t y = topDown ? row : h - 1 - row;
        const std::uint8_t* p = bytes.data() + dataOffset + row * stride;
        std::uint32_t* dst = out.pixels_.data() + y * w;
        for (std::size_t x = 0; x < w; ++x, p += step) {
            // Packed as 0x00RRGGBB; the fourth byte of a 32-bit pixel is ignored unless a mask
            // names it.
            dst[x] = (static_cast<std::uint32_t>(p[redAt]) << 16) | (static_cast<std::uint32_t>(p[greenAt]) << 8) |
                     static_cast<std::uint32_t>(p[blueAt]);
        }
    }
    return out;
}

std::vector<std::uint8_t> Bitmap::ToBmp() const {
    const auto w = static_cast<std::size_t>(width_);
    const auto h = static_cast<std::size_t>(height_);
    const std::size_t stride = BmpStride(w, 24);
    const std::size_t imageSize = stride * h;
    // The pixel rows start right after the two headers, at byte 54.
    const std::size_t offset = kFileHeaderSize + kInfoHeaderSize;

    std::vector<std::uint8_t> out;
    out.reserve(offset + imageSize);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    PutU32(out, static_cast<std::uint32_t>(offset + imageSize));
    // The two reserved fields are zero.
    PutU32(out, 0);
    PutU32(out, static_cast<std::uint32_t>(offset));
    // BITMAPINFOHEADER, bottom-up rows
    PutU32(out, kInfoHeaderSize);
    PutU32(out, static_cast<std::uint32_t>(width_));
    // A positive height marks the rows as bottom-up.
    PutU32(out, static_cast<std::uint32_t>(height_));
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, kBiRgb);
    PutU32(out, static_cast<std::uint32_t>(imageSize));
    PutU32(out, 2835);  // 72 dots per inch
    PutU32(out, 2835);
    // Colours-used and colours-important are zero: no palette.
    PutU32(out, 0);
    PutU32(out, 0);

    for (std::size_t row = 0; row < h; ++row) {
        // The bottom row is written first, as a bottom-up file needs.
        const std::uint32_t* src = pixels_.data() + (h - 1 - row) * w;
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t v = src[x];
            // The low byte of a stored 0x00RRGGBB word is blue, so the bytes go out blue, green,
            // red.
            out.push_back(static_cast<std::uint8_t>(v & 0xFF));
            out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
            out.push_back(static_cast<std::uint8_t>((v >> 16) & 0xFF));
        }
        // Example: width 5 gives 15 bytes of pixels and one zero byte of padding up to the stride
        // of 16.
        for (std::size_t pad = w * 3; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

}  // namespace ui
