// The layout pictures, drawn from the geometry tables.
//
// A key is drawn inside its table rectangle: a box with a two-pixel outline
// and the label centred on its face. Where two rectangles touch or overlap,
// the boxes give way so that neighbouring keys stay one pixel apart and no
// key's box reaches into another key's rectangle: lighting one key then never
// recolours a neighbour. The lit picture is the idle one with every key,
// indicator and mouse region filled; everything outside the rectangles is the
// same in both.
#include "picture/ArtWork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string_view>

#include "picture/KeyGeometry.h"
#include "picture/PixelFont.h"
#include "ui/Dpi.h"

namespace picture::art {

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
// Answers the box the lines are centred in: as wide as the widest line, from
// the top of the first line's capitals to the baseline of the last.
Rect DrawLabel(ui::Bitmap& bmp, const Rect& area, std::string_view label, int charScale, ui::Color color) {
    if (label.empty()) return {};
    const std::vector<std::string_view> lines = Lines(label);
    const auto lineCount = static_cast<int>(lines.size());
    const bool chars = std::all_of(lines.begin(), lines.end(), [](std::string_view l) { return l.size() == 1; });
    for (int scale = chars ? charScale : 1; scale >= 1; --scale) {
        for (Face face : {Face::Bold, Face::Narrow}) {
            bool fits = true;
            int widest = 0;
            for (std::string_view line : lines) {
                fits = fits && HasGlyphs(face, line) && TextWidth(face, line, scale) <= area.Width();
                if (fits) widest = std::max(widest, TextWidth(face, line, scale));
            }
            const int height = lineCount * kCapHeight * scale + (lineCount - 1) * kLineGap;
            if (!fits || height > area.Height()) continue;
            // Round towards the top-left, as the halves of an odd remainder go.
            const int top = area.Top + (area.Height() - height) / 2;
            int y = top;
            for (std::string_view line : lines) {
                DrawText(bmp, area.Left + (area.Width() - TextWidth(face, line, scale)) / 2, y, face, line, scale, color);
                y += kCapHeight * scale + kLineGap;
            }
            const int left = area.Left + (area.Width() - widest) / 2;
            return {left, top, left + widest, top + height};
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
    (void)DrawLabel(bmp, area, key.Label, charScale, lit ? pal.LitLabel : pal.Label);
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

namespace {

// Each lock indicator has its sign at its right: 1, A and an arrow down.
char IndicatorSign(const Rect& box) {
    return box == picture::NumLockLedRect ? '1' : box == picture::CapsLockLedRect ? 'A' : kArrowDown;
}

ui::Bitmap DrawScene96(Scene scene, bool lit) {
    const Palette& pal = PaletteOf(scene);
    ui::Bitmap bmp(WidthOf(scene), HeightOf(scene), pal.Background);
    const int charScale = scene == Scene::Full ? 1 : 2;
    for (const KeyArt& key : KeysOf(scene)) {
        DrawKey(bmp, key, pal, lit && !key.Rects.empty(), charScale);
        if (!key.Indicator) continue;
        const Rect& b = key.Box;
        const char sign = IndicatorSign(b);
        DrawText(bmp, b.Right + 2, b.Top + (b.Height() - kCapHeight) / 2, Face::Bold, std::string_view(&sign, 1), 1,
                 pal.Label);
    }
    DrawMouse(bmp, MouseOf(scene), pal, lit);
    return bmp;
}

// ---------------------------------------------------------------------------
// Other display scales

// The ink of `src` inside `from` (every pixel that is not `paper`), pixel
// (from.Left + i, from.Top + j) drawn as the block from (x + i, y + j) to
// (x + i + 1, y + j + 1), each scaled to `dpi`: a shape drawn this way looks
// the same wherever it sits.
void PutInkAt(ui::Bitmap& bmp, const ui::Bitmap& src, const Rect& from, ui::Color paper, int x, int y, int dpi,
              ui::Color color) {
    for (int j = from.Top; j < from.Bottom; ++j)
        for (int i = from.Left; i < from.Right; ++i) {
            if (src.Pixel(i, j) == paper) continue;
            const int di = i - from.Left, dj = j - from.Top;
            bmp.FillRect({x + ui::ScaleToDpi(di, dpi), y + ui::ScaleToDpi(dj, dpi), x + ui::ScaleToDpi(di + 1, dpi),
                          y + ui::ScaleToDpi(dj + 1, dpi)},
                         color);
        }
}

// Rows below the baseline the pixel font may ink.
constexpr int kDescent = 2;

// A key drawn again at a scale that is not whole: its box scaled as the lit
// rectangles are, an outline of one width all round, the corners cut, and
// the label as it is at 96 DPI (same face and size), drawn with blocks and
// centred on the scaled face.
void DrawKeyAt(ui::Bitmap& bmp, const KeyArt& key, const Palette& pal, bool lit, int charScale, int dpi) {
    const Rect b = ui::ScaleToDpi(key.Box, dpi);
    const int outline = ui::ScaleToDpi(kOutline, dpi);
    bmp.FillRect(b, lit ? pal.LitOutline : pal.Outline);
    bmp.FillRect({b.Left + outline, b.Top + outline, b.Right - outline, b.Bottom - outline},
                 lit ? pal.LitFace : pal.Background);
    if (key.Indicator) return;
    const int corner = dpi / ui::kBaseDpi;
    for (const auto& [x, y] : {std::pair{b.Left, b.Top}, std::pair{b.Right - corner, b.Top},
                               std::pair{b.Left, b.Bottom - corner}, std::pair{b.Right - corner, b.Bottom - corner}})
        bmp.FillRect({x, y, x + corner, y + corner}, pal.Background);
    if (key.Label.empty()) return;
    const Rect area{key.Box.Left + kOutline + 1, key.Box.Top + kOutline + 1, key.Box.Right - kOutline - 1,
                    key.Box.Bottom - kOutline - 1};
    ui::Bitmap glyphs(area.Width(), area.Height() + kDescent * charScale, ui::clWhite);
    const Rect block = DrawLabel(glyphs, {0, 0, area.Width(), area.Height()}, key.Label, charScale, ui::clBlack);
    const int gap = dpi / ui::kBaseDpi;
    const Rect face{b.Left + outline + gap, b.Top + outline + gap, b.Right - outline - gap, b.Bottom - outline - gap};
    const int x = std::max(b.Left + outline, face.Left + (face.Width() - ui::ScaleToDpi(block.Width(), dpi)) / 2);
    const int y = std::max(b.Top + outline, face.Top + (face.Height() - ui::ScaleToDpi(block.Height(), dpi)) / 2);
    PutInkAt(bmp, glyphs, {block.Left, block.Top, block.Right, glyphs.Height()}, ui::clWhite, x, y, dpi,
             lit ? pal.LitLabel : pal.Label);
}

// A lock indicator's sign drawn again at a scale that is not whole, in
// place of its enlarged one.
void DrawSignAt(ui::Bitmap& bmp, const KeyArt& key, const Palette& pal, int dpi) {
    const Rect& b = key.Box;
    const char sign = IndicatorSign(b);
    const std::string_view text(&sign, 1);
    const int width = TextWidth(Face::Bold, text, 1);
    const int top = b.Top + (b.Height() - kCapHeight) / 2;
    bmp.FillRect(ui::ScaleToDpi(Rect{b.Right + 2, top, b.Right + 2 + width, top + kCapHeight + kDescent}, dpi),
                 pal.Background);
    ui::Bitmap glyph(width, kCapHeight + kDescent, ui::clWhite);
    DrawText(glyph, 0, 0, Face::Bold, text, 1, ui::clBlack);
    const Rect scaled = ui::ScaleToDpi(b, dpi);
    PutInkAt(bmp, glyph, {0, 0, width, kCapHeight + kDescent}, ui::clWhite, scaled.Right + ui::ScaleToDpi(2, dpi),
             scaled.Top + (scaled.Height() - ui::ScaleToDpi(kCapHeight, dpi)) / 2, dpi, pal.Label);
}

}  // namespace

ui::Bitmap DrawScene(Scene scene, bool lit, int dpi) {
    ui::Bitmap at96 = DrawScene96(scene, lit);
    if (dpi <= ui::kBaseDpi) return at96;
    ui::Bitmap bmp = at96.ScaleNearest(dpi);
    if (ui::IsWholeScale(dpi)) return bmp;
    const Palette& pal = PaletteOf(scene);
    const int charScale = scene == Scene::Full ? 1 : 2;
    for (const KeyArt& key : KeysOf(scene)) {
        DrawKeyAt(bmp, key, pal, lit && !key.Rects.empty(), charScale, dpi);
        if (key.Indicator) DrawSignAt(bmp, key, pal, dpi);
    }
    return bmp;
}

ui::Bitmap ScalableScene(Scene scene, bool lit) {
    ui::Bitmap bmp = DrawScene(scene, lit);
    bmp.SetRedraw([scene, lit](int dpi) { return DrawScene(scene, lit, dpi); });
    return bmp;
}

ui::Bitmap ScenePicture::Draw() const { return ScalableScene(scene_, lit_); }

bool ScenePicture::operator==(const ui::Bitmap& bmp) const { return Draw() == bmp; }

}  // namespace picture::art
