// The program icon, drawn with the pixel font, and the files of assets/.
#include "tools/artgen/ArtWork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "picture/PixelFont.h"

namespace artgen {

using picture::art::DrawText;
using picture::art::Face;
using picture::art::kCapHeight;
using picture::art::Scene;
using picture::art::TextWidth;

namespace {

// A picture with straight alpha, composed in floating point.
struct Rgba {
    double R = 0, G = 0, B = 0, A = 0;  // premultiplied
};

struct Pt {
    double X, Y;
};

// Samples per pixel side for the soft edges.
constexpr int kSamples = 4;

// The icon is designed on a 64-pixel grid; a canvas of another size draws
// the same shapes scaled, each pixel sampled in design units.
class IconCanvas {
public:
    explicit IconCanvas(int size = kIconSize)
        : size_(size), unit_(static_cast<double>(kIconSize) / size), px_(static_cast<std::size_t>(size * size)) {}

    int Size() const { return size_; }

    // Paints colour (r, g, b) with opacity alpha(x, y) where `inside` holds,
    // each pixel weighted by the share of its samples inside. Both take
    // design coordinates.
    template <class Inside, class Color>
    void Paint(const Inside& inside, const Color& color) {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        if (inside((x + (sx + 0.5) / kSamples) * unit_, (y + (sy + 0.5) / kSamples) * unit_)) ++hits;
                if (hits == 0) continue;
                const Rgba c = color((x + 0.5) * unit_, (y + 0.5) * unit_);
                Over(x, y, c, static_cast<double>(hits) / (kSamples * kSamples));
            }
    }

    std::vector<std::uint32_t> Pixels() const {
        std::vector<std::uint32_t> out;
        out.reserve(px_.size());
        auto byte = [](double v) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
        };
        for (const Rgba& p : px_) {
            const std::uint32_t a = byte(p.A);
            if (a == 0) {
                out.push_back(0);
                continue;
            }
            out.push_back((a << 24) | (byte(p.R / p.A) << 16) | (byte(p.G / p.A) << 8) | byte(p.B / p.A));
        }
        return out;
    }

private:
    // `c` holds straight colour and its own alpha; `cover` scales the alpha.
    void Over(int x, int y, const Rgba& c, double cover) {
        Rgba& d = px_[static_cast<std::size_t>(y * size_ + x)];
        const double a = c.A * cover;
        d.R = c.R * a + d.R * (1.0 - a);
        d.G = c.G * a + d.G * (1.0 - a);
        d.B = c.B * a + d.B * (1.0 - a);
        d.A = a + d.A * (1.0 - a);
    }

    int size_;
    double unit_;  // design units per pixel
    std::vector<Rgba> px_;
};

Rgba Grey(double level, double alpha = 1.0) { return {level / 255.0, level / 255.0, level / 255.0, alpha}; }

// A rounded rectangle from (l, t) to (r, b) with corner radius `rad`.
auto RoundRect(double l, double t, double r, double b, double rad) {
    return [=](double x, double y) {
        if (x < l || x > r || y < t || y > b) return false;
        const double cx = std::clamp(x, l + rad, r - rad), cy = std::clamp(y, t + rad, b - rad);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad;
    };
}

auto Polygon(std::vector<Pt> pts) {
    return [pts = std::move(pts)](double x, double y) {
        bool in = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Pt& a = pts[i];
            const Pt& b = pts[j];
            if ((a.Y > y) != (b.Y > y) && x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X) in = !in;
        }
        return in;
    };
}

constexpr double kCap = 18.0;  // keycap side

// One black glossy keycap with a light grey rim, its letter in white.
void DrawKeycap(IconCanvas& canvas, double left, double top, char letter) {
    const double right = left + kCap, bottom = top + kCap;
    // A soft shadow below, so the cap stands out on light backgrounds.
    canvas.Paint(RoundRect(left + 0.5, top + 1.5, right + 0.5, bottom + 1.2, 4.0),
                 [](double, double) { return Grey(0, 0.30); });
    // The rim, lighter at the top.
    canvas.Paint(RoundRect(left, top, right, bottom, 4.0), [=](double, double y) {
        return Grey(232.0 - 62.0 * (y - top) / kCap);
    });
    // The face, deep black with a little lift at the top; the rim shows
    // thicker below, like the side of a key.
    const double fl = left + 2.0, ft = top + 1.5, fr = right - 2.0, fb = bottom - 3.0;
    canvas.Paint(RoundRect(fl, ft, fr, fb, 3.0), [=](double, double y) {
        return Grey(62.0 - 54.0 * (y - ft) / (fb - ft));
    });
    // The gloss: a sheen over the upper half of the face.
    const double gb = ft + (fb - ft) * 0.48;
    canvas.Paint(RoundRect(fl + 1.0, ft + 0.6, fr - 1.0, gb, 2.5), [=](double, double y) {
        return Grey(255, 0.42 - 0.30 * (y - ft) / (gb - ft));
    });
    // The letter, crisp: on whole design pixels. Below 32 pixels a letter
    // would be a blur of two or three pixels: the cap stays plain.
    if (canvas.Size() < 32) return;
    const char text[2] = {letter, '\0'};
    const int width = TextWidth(Face::Bold, text, 1);
    const int x0 = static_cast<int>(std::lround((fl + fr - width) / 2.0));
    const int y0 = static_cast<int>(std::lround((ft + fb - kCapHeight) / 2.0));
    ui::Bitmap glyph(width, kCapHeight, ui::clBlack);
    DrawText(glyph, 0, 0, Face::Bold, text, 1, ui::clWhite);
    canvas.Paint(
        [&glyph, x0, y0](double x, double y) {
            const int gx = static_cast<int>(std::floor(x)) - x0, gy = static_cast<int>(std::floor(y)) - y0;
            return gx >= 0 && gy >= 0 && gx < glyph.Width() && gy < kCapHeight && glyph.Pixel(gx, gy) == ui::clWhite;
        },
        [](double, double) { return Grey(250); });
}

void DrawIcon(IconCanvas& canvas) {
    constexpr double kGap = 2.0;
    constexpr double kTopRow = 23.0, kBottomRow = kTopRow + kCap + kGap;
    constexpr double kRowWidth = 3 * kCap + 2 * kGap;
    constexpr double kLeft = (kIconSize - kRowWidth) / 2.0;
    constexpr double kLowerLeft = (kIconSize - (2 * kCap + kGap)) / 2.0;

    // The white arrow above W, pointing down at it, edged in dark grey.
    constexpr double cx = kLeft + kCap + kGap + kCap / 2.0;
    const std::vector<Pt> arrow = {{cx - 2.5, 2.0}, {cx + 2.5, 2.0}, {cx + 2.5, 10.5}, {cx + 7.5, 10.5},
                                   {cx, 19.5},      {cx - 7.5, 10.5}, {cx - 2.5, 10.5}};
    const std::vector<Pt> edge = {{cx - 3.7, 0.8}, {cx + 3.7, 0.8}, {cx + 3.7, 9.3}, {cx + 10.3, 9.3},
                                  {cx, 21.2},      {cx - 10.3, 9.3}, {cx - 3.7, 9.3}};
    canvas.Paint(Polygon(edge), [](double, double) { return Grey(40, 0.85); });
    canvas.Paint(Polygon(arrow), [](double, double) { return Grey(255); });

    DrawKeycap(canvas, kLeft, kTopRow, 'Q');
    DrawKeycap(canvas, kLeft + kCap + kGap, kTopRow, 'W');
    DrawKeycap(canvas, kLeft + 2 * (kCap + kGap), kTopRow, 'E');
    DrawKeycap(canvas, kLowerLeft, kBottomRow, 'A');
    DrawKeycap(canvas, kLowerLeft + kCap + kGap, kBottomRow, 'S');
}

// The pause badge: a red disc edged in white at the lower right, with two
// white bars, big enough to read at the tray's 16 pixels.
void DrawPauseBadge(IconCanvas& canvas) {
    constexpr double cx = 44.0, cy = 44.0, r = 19.0, edge = 2.5;
    auto disc = [](double x0, double y0, double radius) {
        return [=](double x, double y) { return (x - x0) * (x - x0) + (y - y0) * (y - y0) <= radius * radius; };
    };
    canvas.Paint(disc(cx, cy, r + edge), [](double, double) { return Grey(255); });
    canvas.Paint(disc(cx, cy, r), [](double, double) { return Rgba{214 / 255.0, 40 / 255.0, 40 / 255.0, 1.0}; });
    constexpr double kBarWidth = 6.0, kBarHeight = 20.0, kBarGap = 5.0;
    for (double left : {cx - kBarGap / 2 - kBarWidth, cx + kBarGap / 2})
        canvas.Paint(RoundRect(left, cy - kBarHeight / 2, left + kBarWidth, cy + kBarHeight / 2, 1.0),
                     [](double, double) { return Grey(255); });
}

}  // namespace

std::vector<std::uint32_t> DrawIconPixels(int size) {
    IconCanvas canvas(size);
    DrawIcon(canvas);
    return canvas.Pixels();
}

std::vector<std::uint32_t> DrawPausedIconPixels() {
    IconCanvas canvas;
    DrawIcon(canvas);
    DrawPauseBadge(canvas);
    return canvas.Pixels();
}

namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

}  // namespace


std::vector<std::uint8_t> DrawPausedIconFile() { return IconFileOf(DrawPausedIconPixels()); }

std::vector<std::uint8_t> IconFileOf(const std::vector<std::uint32_t>& pixels) {
    constexpr std::uint32_t kSide = kIconSize;
    constexpr std::uint32_t kXorSize = kSide * kSide * 4;
    constexpr std::uint32_t kAndStride = (kSide + 31) / 32 * 4;
    constexpr std::uint32_t kAndSize = kAndStride * kSide;
    constexpr std::uint32_t kHeaderSize = 40;
    constexpr std::uint32_t kImageOffset = 6 + 16;

    std::vector<std::uint8_t> out;
    // ICONDIR and its one entry.
    PutU16(out, 0);
    PutU16(out, 1);  // icon
    PutU16(out, 1);  // one image
    out.push_back(static_cast<std::uint8_t>(kSide));
    out.push_back(static_cast<std::uint8_t>(kSide));
    out.push_back(0);  // no palette
    out.push_back(0);
    PutU16(out, 1);   // planes
    PutU16(out, 32);  // bits per pixel
    PutU32(out, kHeaderSize + kXorSize + kAndSize);
    PutU32(out, kImageOffset);
    // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
    PutU32(out, kHeaderSize);
    PutU32(out, kSide);
    PutU32(out, kSide * 2);
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, 0);  // BI_RGB
    PutU32(out, kXorSize + kAndSize);
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    // Colour and alpha, bottom-up, blue green red alpha.
    for (std::uint32_t row = 0; row < kSide; ++row)
        for (std::uint32_t x = 0; x < kSide; ++x) PutU32(out, pixels[(kSide - 1 - row) * kSide + x]);
    // The mask, bottom-up: a set bit where the icon is fully transparent.
    for (std::uint32_t row = 0; row < kSide; ++row) {
        std::array<std::uint8_t, kAndStride> bits{};
        for (std::uint32_t x = 0; x < kSide; ++x)
            if ((pixels[(kSide - 1 - row) * kSide + x] >> 24) == 0)
                bits[x / 8] = static_cast<std::uint8_t>(bits[x / 8] | (0x80u >> (x % 8)));
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

std::vector<ArtFile> ScenePictures(int dpi) {
    std::vector<ArtFile> files;
    const std::pair<Scene, const char*> scenes[] = {{Scene::Full, "imgFull"}, {Scene::Moba, "imgMOBA"},
                                                    {Scene::Shooter, "imgShot"}};
    for (const auto& [scene, name] : scenes) {
        files.push_back({std::string(name) + ".bmp", DrawScene(scene, false, dpi).ToBmp()});
        files.push_back({std::string(name) + "Active.bmp", DrawScene(scene, true, dpi).ToBmp()});
    }
    return files;
}

std::vector<ArtFile> AllArtFiles() {
    std::vector<ArtFile> files = ScenePictures(96);
    files.push_back({"taplumo.ico", DrawIconFile()});
    return files;
}

std::vector<ArtFile> TrayArtFiles() { return {{"taplumo-paused.ico", DrawPausedIconFile()}}; }

}  // namespace artgen
