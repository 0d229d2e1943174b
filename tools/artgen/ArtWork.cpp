// The layout pictures and the program icon, drawn from the geometry tables.
//
// A key is drawn inside its table rectangle: a box with a two-pixel outline
// and the label centred on its face. Where two rectangles touch or overlap,
// the boxes give way so that neighbouring keys stay one pixel apart and no
// key's box reaches into another key's rectangle: lighting one key then never
// recolours a neighbour. The lit picture is the idle one with every key,
// indicator and mouse region filled; everything outside the rectangles is the
// same in both.
#include "tools/artgen/ArtWork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string_view>

#include "picture/KeyGeometry.h"
#include "tools/artgen/PixelFont.h"

namespace artgen {

namespace {

using ui::Rect;
using ui::Rgb;

constexpr Palette kFullPalette{Rgb(255, 255, 255), Rgb(0, 255, 0),     Rgb(0, 250, 0),
                               Rgb(255, 130, 0),   Rgb(177, 206, 255), Rgb(250, 250, 250)};
constexpr Palette kClusterPalette{Rgb(255, 255, 255), Rgb(0, 255, 0),     Rgb(0, 255, 0),
                                  Rgb(255, 130, 41),  Rgb(177, 206, 255), Rgb(250, 250, 250)};

constexpr int kOutline = 2;  // key outline thickness
constexpr int kLineGap = 3;  // rows between the two lines of a stacked label

// ---------------------------------------------------------------------------
// Keys

struct KeySpec {
    std::string_view Label;
    std::vector<std::uint16_t> Codes;
};

// The keys of the full keyboard, by the codes whose rectangles light them.
std::vector<KeySpec> FullKeySpecs() {
    std::vector<KeySpec> keys = {
        {"Esc", {27}},
        {"PS", {44}},
        {"SL", {145}},
        {"PB", {19}},
        {"~\n`", {192}},
        {"-\n_", {189}},
        {"+\n=", {187}},
        {"Backspace", {8}},
        {"Tab", {9}},
        {"{\n[", {219}},
        {"}\n]", {221}},
        {"Enter", {13}},
        {"Caps", {20}},
        {":\n;", {186}},
        {"\"\n'", {222}},
        {"|\n\\", {220}},
        {"Shift", {16, 160}},
        {"<\n,", {188}},
        {">\n.", {190}},
        {"?\n/", {191}},
        {"Shift", {161}},
        {"Ctrl", {17, 162}},
        {"Win", {91, 92}},
        {"Alt", {18, 164}},
        {"", {32}},
        {"Alt", {165}},
        {"App", {93}},
        {"Ctrl", {163}},
        {"Ins", {45}},
        {"Home", {36}},
        {"PU", {33}},
        {"Del", {46}},
        {"End", {35}},
        {"PD", {34}},
        {std::string_view(&kArrowUp, 1), {38}},
        {std::string_view(&kArrowLeft, 1), {37}},
        {std::string_view(&kArrowDown, 1), {40}},
        {std::string_view(&kArrowRight, 1), {39}},
        {"Num", {144}},
        {"/", {111}},
        {"*", {106}},
        {"-", {109}},
        {"+", {107}},
        {"5", {101, 12}},
        {"Ent", {14}},
        {".", {110}},
    };
    static constexpr std::string_view kFKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                  "F7", "F8", "F9", "F10", "F11", "F12"};
    for (std::uint16_t i = 0; i < 12; ++i) keys.push_back({kFKeys[i], {static_cast<std::uint16_t>(112 + i)}});
    static constexpr std::string_view kDigits = "0123456789";
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::uint16_t i = 0; i < 10; ++i) {
        keys.push_back({kDigits.substr(i, 1), {static_cast<std::uint16_t>('0' + i)}});
        if (i != 5) keys.push_back({kDigits.substr(i, 1), {static_cast<std::uint16_t>(96 + i)}});  // keypad
    }
    for (std::uint16_t i = 0; i < 26; ++i) keys.push_back({kLetters.substr(i, 1), {static_cast<std::uint16_t>('A' + i)}});
    return keys;
}

std::string ClusterLabel(std::uint16_t code) {
    switch (code) {
        case 9: return "Tab";
        case 16: return "Shift";
        case 17: return "Ctrl";
        case 18: return "Alt";
        case 32: return "Space";
        case 192: return "~\n`";
        default: return std::string(1, static_cast<char>(code));  // digits and letters
    }
}

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

// Shrinks each key's box away from the other keys' rectangles, keeping a
// one-pixel gap where they touch.
void FitBoxes(std::vector<KeyArt>& keys) {
    for (std::size_t a = 0; a < keys.size(); ++a) {
        Rect box = keys[a].Box;
        for (std::size_t b = 0; b < keys.size(); ++b) {
            if (a == b) continue;
            for (const Rect& r : keys[b].Rects) {
                const bool rowsMeet = r.Top < box.Bottom && r.Bottom > box.Top;
                const bool colsMeet = r.Left < box.Right && r.Right > box.Left;
                if (rowsMeet && r.Left > box.Left && r.Left <= box.Right) box.Right = r.Left - 1;
                if (rowsMeet && r.Left < box.Left && r.Right > box.Left) box.Left = r.Right;
                if (colsMeet && r.Top > box.Top && r.Top <= box.Bottom) box.Bottom = r.Top - 1;
                if (colsMeet && r.Top < box.Top && r.Bottom > box.Top) box.Top = r.Bottom;
            }
        }
        keys[a].Box = box;
    }
}

std::vector<KeyArt> FullKeys() {
    std::vector<KeyArt> keys;
    for (const KeySpec& spec : FullKeySpecs()) {
        KeyArt key{std::string(spec.Label), {}, {}};
        for (std::uint16_t code : spec.Codes) key.Rects.push_back(picture::FullKeyRects[code]);
        key.Box = key.Rects.front();
        for (const Rect& r : key.Rects) key.Box = Intersect(key.Box, r);
        keys.push_back(std::move(key));
    }
    // The lock indicators, left to right: NumLock, CapsLock, ScrollLock.
    for (const Rect& led : {picture::NumLockLedRect, picture::CapsLockLedRect, picture::FullKeyRects[0]})
        keys.push_back({"", led, {led}, true});
    // The second Windows key, between the right Alt and App, has no rectangle:
    // the right Windows key code lights the first one. Its place takes part
    // in the fitting like a rectangle, and is then dropped.
    const Rect& altRight = picture::FullKeyRects[165];
    const Rect& app = picture::FullKeyRects[93];
    const Rect secondWin{altRight.Right + 1, altRight.Top, app.Left - 1, altRight.Bottom};
    keys.push_back({"Win", secondWin, {secondWin}});
    FitBoxes(keys);
    keys.back().Rects.clear();
    return keys;
}

std::vector<KeyArt> ClusterKeys(std::span<const picture::TKeyRectRec> table) {
    std::vector<KeyArt> keys;
    for (const picture::TKeyRectRec& rec : table) keys.push_back({ClusterLabel(rec.Key), rec.Rect, {rec.Rect}});
    FitBoxes(keys);
    return keys;
}

// ---------------------------------------------------------------------------
// Drawing

std::vector<std::string_view> Lines(std::string_view label) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t nl = label.find('\n', start);
        lines.push_back(label.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) return lines;
        start = nl + 1;
    }
}

// Draws a label centred in `area`: in the bold face, or else in the narrow
// face if it is too wide for its key. Single characters (one or two lines of
// one character) are drawn at `charScale` if they fit, words always at 1.
void DrawLabel(ui::Bitmap& bmp, const Rect& area, std::string_view label, int charScale, ui::Color color) {
    if (label.empty()) return;
    const std::vector<std::string_view> lines = Lines(label);
    const auto lineCount = static_cast<int>(lines.size());
    const bool chars = std::all_of(lines.begin(), lines.end(), [](std::string_view l) { return l.size() == 1; });
    for (int scale = chars ? charScale : 1; scale >= 1; --scale) {
        for (Face face : {Face::Bold, Face::Narrow}) {
            bool fits = true;
            for (std::string_view line : lines)
                fits = fits && HasGlyphs(face, line) && TextWidth(face, line, scale) <= area.Width();
            const int height = lineCount * kCapHeight * scale + (lineCount - 1) * kLineGap;
            if (!fits || height > area.Height()) continue;
            // Round towards the top-left, as the halves of an odd remainder go.
            int y = area.Top + (area.Height() - height) / 2;
            for (std::string_view line : lines) {
                DrawText(bmp, area.Left + (area.Width() - TextWidth(face, line, scale)) / 2, y, face, line, scale, color);
                y += kCapHeight * scale + kLineGap;
            }
            return;
        }
    }
    throw std::invalid_argument("label does not fit its key: " + std::string(label));
}

void DrawKey(ui::Bitmap& bmp, const KeyArt& key, const Palette& pal, bool lit, int charScale) {
    const Rect& b = key.Box;
    bmp.FillRect(b, lit ? pal.LitOutline : pal.Outline);
    bmp.FillRect({b.Left + kOutline, b.Top + kOutline, b.Right - kOutline, b.Bottom - kOutline},
                 lit ? pal.LitFace : pal.Background);
    if (key.Indicator) return;
    // Cut corners soften a key.
    for (const auto& [x, y] : {std::pair{b.Left, b.Top}, std::pair{b.Right - 1, b.Top}, std::pair{b.Left, b.Bottom - 1},
                               std::pair{b.Right - 1, b.Bottom - 1}})
        bmp.SetPixel(x, y, pal.Background);
    // One pixel of paper between the outline and the label.
    const Rect area{b.Left + kOutline + 1, b.Top + kOutline + 1, b.Right - kOutline - 1, b.Bottom - kOutline - 1};
    DrawLabel(bmp, area, key.Label, charScale, lit ? pal.LitLabel : pal.Label);
}

// Draws rows of '#' (ink) and '.' separated by '|' with the top-left at (x, y).
void DrawPattern(ui::Bitmap& bmp, int x, int y, std::string_view rows, ui::Color color) {
    int col = 0;
    for (char ch : rows) {
        if (ch == '|') {
            ++y;
            col = 0;
            continue;
        }
        if (ch == '#') bmp.SetPixel(x + col, y, color);
        ++col;
    }
}

// The mouse, seen from above, in its own coordinates: 75 x 115 pixels with
// the left button's rectangle starting at (0, 0). The body is 75 wide where
// the buttons are and narrows below them, leaving room for the side buttons.
constexpr int kMouseWidth = 75;
constexpr int kMouseHeight = 115;

// Half the body's width at height `cy` (pixel centres), around column 37.
double BodyHalfWidth(double cy) {
    constexpr double kFull = 37.5, kWaist = 34.5;
    constexpr double kCorner = 18.0;                         // the rounded front corners
    constexpr double kNarrowFrom = 44.0, kNarrowTo = 58.0;   // the body narrows below the buttons
    constexpr double kBackFrom = 78.0;                       // and rounds off at the back
    if (cy < 0.0 || cy > kMouseHeight) return -1.0;
    if (cy < kCorner) {
        const double d = kCorner - cy;
        return kFull - kCorner + std::sqrt(kCorner * kCorner - d * d);
    }
    if (cy < kNarrowFrom) return kFull;
    if (cy < kNarrowTo) {
        const double t = (cy - kNarrowFrom) / (kNarrowTo - kNarrowFrom);
        return kFull - (kFull - kWaist) * t * t * (3.0 - 2.0 * t);
    }
    if (cy < kBackFrom) return kWaist;
    const double t = (cy - kBackFrom) / (kMouseHeight - kBackFrom);
    return kWaist * std::sqrt(std::max(0.0, 1.0 - t * t));
}

bool InBody(int x, int y) {
    if (x < 0 || y < 0 || x >= kMouseWidth || y >= kMouseHeight) return false;
    return std::abs(x + 0.5 - kMouseWidth / 2.0) <= BodyHalfWidth(y + 0.5);
}

// Whether (x, y) lies within two pixels of a point outside the region.
template <class Inside>
bool NearEdge(const Inside& inside, int x, int y) {
    static constexpr std::array<std::pair<int, int>, 20> kDisc = {
        {{-1, 0}, {1, 0},  {0, -1}, {0, 1},  {-2, 0}, {2, 0},  {0, -2}, {0, 2},  {-1, -1}, {1, -1},
         {-1, 1}, {1, 1},  {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, -2}, {1, -2}, {-1, 2},  {1, 2}}};
    for (const auto& [dx, dy] : kDisc)
        if (!inside(x + dx, y + dy)) return true;
    return false;
}

// A small capsule, the wheel: a stadium 10 wide and 17 high.
bool InWheel(int x, int y, const Rect& r) {
    if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) return false;
    const double radius = r.Width() / 2.0;
    const double cx = r.Left + radius;
    const double cy = std::clamp(y + 0.5, r.Top + radius, r.Bottom - radius);
    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    return dx * dx + dy * dy <= radius * radius + 0.5;
}

// A table rectangle in the mouse's own coordinates.
Rect Local(const Rect& r, const Rect& origin) {
    return {r.Left - origin.Left, r.Top - origin.Top, r.Right - origin.Left, r.Bottom - origin.Top};
}

// Draws the mouse whose regions are `mouse`; the drawing follows the
// rectangles, so each region lights exactly its own part.
void DrawMouse(ui::Bitmap& bmp, const std::array<picture::TMouseRectRec, 7>& mouse, const Palette& pal, bool lit) {
    const Rect& origin = mouse[mbLeft].Rect;
    const int ox = origin.Left, oy = origin.Top;
    const Rect left = Local(mouse[mbLeft].Rect, origin), right = Local(mouse[mbRight].Rect, origin);
    const Rect wheel = Local(mouse[mbMiddle].Rect, origin);
    const Rect upRegion = Local(mouse[mbWheelUp].Rect, origin), downRegion = Local(mouse[mbWheelDown].Rect, origin);
    const ui::Color face = lit ? pal.LitFace : pal.Background;
    const ui::Color edge = lit ? pal.LitOutline : pal.Outline;
    const ui::Color mark = lit ? pal.LitLabel : pal.Label;
    auto put = [&](int x, int y, ui::Color c) { bmp.SetPixel(ox + x, oy + y, c); };

    // The two main buttons: the body's upper left and upper right, each
    // outlined where it meets the wheel strip and the palm.
    const int buttonBottom = left.Bottom - 1;  // last row of the buttons
    auto inLeft = [&](int x, int y) { return InBody(x, y) && x < left.Right && y <= buttonBottom; };
    auto inRight = [&](int x, int y) { return InBody(x, y) && x >= right.Left && y <= buttonBottom; };
    for (int y = 0; y < kMouseHeight; ++y) {
        for (int x = 0; x < kMouseWidth; ++x) {
            if (!InBody(x, y)) continue;
            const bool inL = inLeft(x, y), inR = inRight(x, y);
            if (inL || inR) {
                const bool onEdge = inL ? NearEdge(inLeft, x, y) : NearEdge(inRight, x, y);
                put(x, y, onEdge ? edge : face);
            } else if (y >= buttonBottom - 1 && y <= buttonBottom) {
                put(x, y, pal.Outline);  // the strip's lower edge
            }
            if (NearEdge(InBody, x, y)) put(x, y, pal.Outline);  // the body stays green
        }
    }

    // The wheel strip: a segment above the wheel, the wheel, a segment below,
    // the segments as wide as the wheel, each with an arrow.
    const Rect up{wheel.Left, upRegion.Top, wheel.Right, upRegion.Bottom};
    const Rect down{wheel.Left, downRegion.Top, wheel.Right, downRegion.Bottom};
    for (const Rect& seg : {up, down}) {
        bmp.FillRect({ox + seg.Left, oy + seg.Top, ox + seg.Right, oy + seg.Bottom}, edge);
        bmp.FillRect({ox + seg.Left + 1, oy + seg.Top + 1, ox + seg.Right - 1, oy + seg.Bottom - 1}, face);
        for (const auto& [x, y] : {std::pair{seg.Left, seg.Top}, std::pair{seg.Right - 1, seg.Top},
                                   std::pair{seg.Left, seg.Bottom - 1}, std::pair{seg.Right - 1, seg.Bottom - 1}})
            put(x, y, pal.Background);
    }
    DrawPattern(bmp, ox + up.Left + 2, oy + up.Top + 2, "..##..|.####.|##..##", mark);
    DrawPattern(bmp, ox + down.Left + 2, oy + down.Top + 3, "##..##|.####.|..##..", mark);
    auto inWheel = [&](int x, int y) { return InWheel(x, y, wheel); };
    for (int y = wheel.Top; y < wheel.Bottom; ++y)
        for (int x = wheel.Left; x < wheel.Right; ++x)
            if (inWheel(x, y)) put(x, y, NearEdge(inWheel, x, y) ? edge : face);

    // The side buttons, small pills on the left edge of the waist.
    for (TMyMouseButton side : {mbForward, mbBackward}) {
        const Rect pill = Local(mouse[side].Rect, origin);
        for (int y = pill.Top; y < pill.Bottom; ++y)
            for (int x = pill.Left; x < pill.Right; ++x) {
                const bool inner = x > pill.Left && x < pill.Right - 1 && y > pill.Top && y < pill.Bottom - 1;
                put(x, y, inner ? face : edge);
            }
    }

    // A small diamond on the palm.
    constexpr int cx = kMouseWidth / 2, cy = 93;
    for (int y = cy - 7; y <= cy + 7; ++y)
        for (int x = cx - 7; x <= cx + 7; ++x) {
            const int d = std::abs(x - cx) + std::abs(y - cy);
            if ((d >= 5 && d <= 6) || d == 0) put(x, y, pal.Label);
        }
}

const std::array<picture::TMouseRectRec, 7>& MouseOf(Scene scene) {
    switch (scene) {
        case Scene::Moba: return picture::MobaMouseRects;
        case Scene::Shooter: return picture::ShooterMouseRects;
        case Scene::Full: break;
    }
    return picture::FullMouseRects;
}

}  // namespace

const Palette& PaletteOf(Scene scene) { return scene == Scene::Full ? kFullPalette : kClusterPalette; }

int WidthOf(Scene scene) {
    switch (scene) {
        case Scene::Full: return 710;
        case Scene::Moba: return 311;
        case Scene::Shooter: return 231;
    }
    return 0;
}

int HeightOf(Scene scene) { return scene == Scene::Full ? 165 : 155; }

std::vector<KeyArt> KeysOf(Scene scene) {
    switch (scene) {
        case Scene::Full: return FullKeys();
        case Scene::Moba: return ClusterKeys(picture::MobaKeys);
        case Scene::Shooter: return ClusterKeys(picture::ShooterKeys);
    }
    return {};
}

ui::Bitmap DrawScene(Scene scene, bool lit) {
    const Palette& pal = PaletteOf(scene);
    ui::Bitmap bmp(WidthOf(scene), HeightOf(scene), pal.Background);
    const int charScale = scene == Scene::Full ? 1 : 2;
    for (const KeyArt& key : KeysOf(scene)) {
        DrawKey(bmp, key, pal, lit && !key.Rects.empty(), charScale);
        if (!key.Indicator) continue;
        // Each lock indicator has its sign at its right: 1, A and an arrow down.
        const Rect& b = key.Box;
        const char sign = b == picture::NumLockLedRect ? '1' : b == picture::CapsLockLedRect ? 'A' : kArrowDown;
        DrawText(bmp, b.Right + 2, b.Top + (b.Height() - kCapHeight) / 2, Face::Bold, std::string_view(&sign, 1), 1,
                 pal.Label);
    }
    DrawMouse(bmp, MouseOf(scene), pal, lit);
    return bmp;
}

// ---------------------------------------------------------------------------
// The icon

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
    explicit IconCanvas(int size)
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

}  // namespace

std::vector<std::uint32_t> DrawIconPixels(int size) {
    IconCanvas canvas(size);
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
    return canvas.Pixels();
}

std::vector<ArtFile> AllArtFiles() {
    std::vector<ArtFile> files;
    const std::pair<Scene, const char*> scenes[] = {{Scene::Full, "imgFull"}, {Scene::Moba, "imgMOBA"},
                                                    {Scene::Shooter, "imgShot"}};
    for (const auto& [scene, name] : scenes) {
        files.push_back({std::string(name) + ".bmp", DrawScene(scene, false).ToBmp()});
        files.push_back({std::string(name) + "Active.bmp", DrawScene(scene, true).ToBmp()});
    }
    files.push_back({"taplumo.ico", DrawIconFile()});
    return files;
}

}  // namespace artgen
