// Display scale: the rounding every length goes through, the pictures drawn
// for other scales, and the start-up clamps with the screen in 96-DPI units.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "picture/ArtWork.h"
#include "picture/KeyGeometry.h"
#include "settings/ConfigFile.h"
#include "settings/IniFile.h"
#include "tests/common/IniCases.h"
#include "ui/Bitmap.h"
#include "ui/Dpi.h"

using picture::art::DrawScene;
using picture::art::KeyArt;
using picture::art::Scene;
using ui::Bitmap;
using ui::Color;
using ui::Rect;
using ui::ScaleBoundsToDpi;
using ui::ScaleFromDpi;
using ui::ScaleToDpi;

namespace {

// The scales above 96 DPI tested here: 125, 150, 175, 200 and 300 percent.
constexpr int kScales[] = {120, 144, 168, 192, 288};

// Both functions give value * dpi / 96 with halves rounded away from zero: 165 at 144 is 247.5,
// giving 248, and -13 at 144 is -19.5, giving -20. At 96, values pass through unchanged.
TEST(DpiRounding, LengthsFontsAndDriftRoundToTheNearestPixelHalvesAwayFromZero) {
    struct Case {
        int value, dpi, pixels;
    } const cases[] = {
        {710, 144, 1065}, {165, 144, 248},  {165, 120, 206},  {165, 168, 289}, {710, 192, 1420},
        {3, 144, 5},      {3, 120, 4},      {3, 168, 5},      {1, 144, 2},     {2, 120, 3},
        {-13, 144, -20},  {-13, 120, -16},  {-13, 168, -23},  {-19, 144, -29}, {-13, 192, -26},
        {0, 144, 0},      {-3, 144, -5},    {700, 96, 700},   {-13, 96, -13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleToDpi(c.value, c.dpi), c.pixels) << c.value << " at " << c.dpi;
        EXPECT_EQ(ui::FontHeightAtDpi(c.value, c.dpi), c.pixels) << c.value << " at " << c.dpi;
    }
}

// ScaleFromDpi must invert ScaleToDpi for every unit from -2000 to 4000 at each scale of 96 or
// more, so a length kept in units survives a trip through pixels.
TEST(DpiRounding, EveryUnitComesBackFromItsPixels) {
    for (int dpi : {96, 120, 144, 168, 192, 240, 288})
        for (int v = -2000; v <= 4000; ++v) ASSERT_EQ(ScaleFromDpi(ScaleToDpi(v, dpi), dpi), v) << v << " at " << dpi;
}

TEST(DpiRounding, CaptionDriftOfThreeUnitsAddsUpWithoutCreep) {
    // A caption drifts 3 units per step; its place is scaled each time, so
    // after n steps it has moved exactly the scaled 3n, whatever the start.
    for (int dpi : kScales)
        for (int start : {0, 1, 2, 301, 599}) {
            int moved = 0;
            for (int step = 1; step <= 60; ++step) {
                // Each step's delta is the difference of two separately scaled places, so the
                // deltas telescope. At 144 DPI each is 4 or 5 pixels, the floor and ceiling of
                // 4.5.
                const int delta = ScaleToDpi(start + 3 * step, dpi) - ScaleToDpi(start + 3 * (step - 1), dpi);
                EXPECT_GE(delta, 3 * dpi / 96) << dpi;
                EXPECT_LE(delta, (3 * dpi + 95) / 96) << dpi;
                moved += delta;
            }
            // The sum of the 60 deltas must equal the scaled move of 180 units.
            EXPECT_EQ(moved, ScaleToDpi(start + 180, dpi) - ScaleToDpi(start, dpi));
        }
}

TEST(DpiRounding, RectanglesKeepTouchingAndContainingWindowsKeepTheirSize) {
    for (int dpi : kScales) {
        // Neighbouring key rectangles share an edge at every scale.
        const Rect a{51, 84, 77, 111}, b{77, 84, 103, 111};
        EXPECT_EQ(ScaleToDpi(a, dpi).Right, ScaleToDpi(b, dpi).Left);
        // A box inside a rectangle stays inside it.
        const Rect box{53, 86, 75, 109};
        const Rect sa = ScaleToDpi(a, dpi), sb = ScaleToDpi(box, dpi);
        EXPECT_TRUE(sb.Left >= sa.Left && sb.Right <= sa.Right && sb.Top >= sa.Top && sb.Bottom <= sa.Bottom);
        // A window's size does not depend on where it sits.
        for (int left = 0; left < 8; ++left) {
            // Scaling each edge on its own would not pass here: at 120 DPI a window from 2 to 712
            // would span 3 to 890, which is 887 pixels instead of ScaleToDpi(710) = 888.
            const Rect w = ScaleBoundsToDpi(Rect{left, left, left + 710, left + 165}, dpi);
            EXPECT_EQ(w.Width(), ScaleToDpi(710, dpi));
            EXPECT_EQ(w.Height(), ScaleToDpi(165, dpi));
            EXPECT_EQ(ui::ScaleBoundsFromDpi(w, dpi), (Rect{left, left, left + 710, left + 165}));
        }
    }
}

// ---------------------------------------------------------------- pictures

TEST(ScaledBitmap, NearestScalingMakesBlocksAndKeepsRectanglesExact) {
    Bitmap small(3, 2, ui::clWhite);
    small.SetPixel(1, 0, ui::clRed);
    small.SetPixel(2, 1, ui::clBlack);
    // 192 is exactly double, so each pixel becomes a 2 x 2 block.
    const Bitmap big = small.ScaleNearest(192);
    ASSERT_EQ(big.Width(), 6);
    ASSERT_EQ(big.Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(big.Pixel(x, y), small.Pixel(x / 2, y / 2)) << x << "," << y;
    // At 150 % pixel 1 becomes columns 2..2 (round 1.5 = 2, round 3 = 3): edges as ScaleToDpi.
    const Bitmap mid = small.ScaleNearest(144);
    // A width of 3 at 150 % is 4.5, rounded to 5.
    ASSERT_EQ(mid.Width(), 5);
    for (int x = 0; x < mid.Width(); ++x) {
        // Column x comes from the source pixel whose scaled span contains it. ScaleToDpi gives
        // edges 2 and 3 at 144, so columns 0 and 1 take pixel 0, column 2 takes pixel 1, and
        // columns 3 and 4 take pixel 2.
        const int source = x < ScaleToDpi(1, 144) ? 0 : x < ScaleToDpi(2, 144) ? 1 : 2;
        EXPECT_EQ(mid.Pixel(x, 0), small.Pixel(source, 0)) << x;
    }
}

TEST(ScaledBitmap, AtDpiDrawsOnceAndCopiesShareIt) {
    int draws = 0;
    Bitmap pic(4, 4, ui::clBlack);
    // The redraw function counts its calls and returns a red picture of the scaled size.
    pic.SetRedraw([&draws](int dpi) {
        ++draws;
        return Bitmap(ScaleToDpi(4, dpi), ScaleToDpi(4, dpi), ui::clRed);
    });
    // At 96, the picture serves as its own scaled copy.
    EXPECT_EQ(&pic.AtDpi(96), &pic);
    const Bitmap& at144 = pic.AtDpi(144);
    EXPECT_EQ(at144.Width(), 6);
    EXPECT_EQ(at144.Pixel(0, 0), ui::clRed);
    Bitmap copy;
    copy.Assign(pic);
    // Assign shares the cache, so the copy returns the very picture drawn for the original.
    EXPECT_EQ(&copy.AtDpi(144), &at144);
    (void)copy.AtDpi(192);
    EXPECT_EQ(&pic.AtDpi(144), &at144) << "an earlier scale stays where it is";
    // Only 144 and 192 were drawn; repeated and shared requests reuse the cached results.
    EXPECT_EQ(draws, 2);
    // Drawing on a copy leaves the drawing function's pictures alone; a plain
    // picture forgets its enlargement when drawn on.
    copy.SetPixel(0, 0, ui::clWhite);
    // The copy's 144 picture still comes from the drawing function, unaffected by the pixel set on
    // the copy.
    EXPECT_EQ(copy.AtDpi(144).Pixel(0, 0), ui::clRed);
    Bitmap plain(2, 2, ui::clBlack);
    // A picture without a redraw function is enlarged by nearest scaling: (3, 3) at 192 comes from
    // (1, 1).
    EXPECT_EQ(plain.AtDpi(192).Pixel(3, 3), ui::clBlack);
    plain.SetPixel(1, 1, ui::clWhite);
    // After drawing on (1, 1), the enlargement shows the new colour, so the earlier enlargement
    // was not reused.
    EXPECT_EQ(plain.AtDpi(192).Pixel(3, 3), ui::clWhite);
}

struct ScaledScene {
    Scene Which;
    int Dpi;
};

// Three scenes at five scales give fifteen parameter sets.
std::vector<ScaledScene> AllScaledScenes() {
    std::vector<ScaledScene> all;
    for (Scene s : {Scene::Full, Scene::Moba, Scene::Shooter})
        for (int dpi : kScales) all.push_back({s, dpi});
    return all;
}

// Key rectangles plus the scene's mouse rectangles, all in 96-DPI units.
std::vector<Rect> LitRects(Scene scene) {
    std::vector<Rect> rects;
    for (const KeyArt& key : picture::art::KeysOf(scene))
        for (const Rect& r : key.Rects) rects.push_back(r);
    const auto& mouse = scene == Scene::Full   ? picture::FullMouseRects
                        : scene == Scene::Moba ? picture::MobaMouseRects
                                               : picture::ShooterMouseRects;
    for (const auto& rec : mouse) rects.push_back(rec.Rect);
    return rects;
}

// Right and bottom edges are exclusive.
bool Inside(const Rect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

class ScenesAtDpi : public ::testing::TestWithParam<ScaledScene> {
protected:
    void SetUp() override {
        idle_ = DrawScene(GetParam().Which, false, GetParam().Dpi);
        lit_ = DrawScene(GetParam().Which, true, GetParam().Dpi);
    }
    Bitmap idle_, lit_;
};

std::string NameOf(const ::testing::TestParamInfo<ScaledScene>& param) {
    static const char* const kNames[] = {"Full", "Moba", "Shooter"};
    // The name array is indexed by the scene's integer value, so its order follows the Scene
    // enumeration; the DPI is appended to keep names unique.
    return std::string(kNames[static_cast<int>(param.param.Which)]) + "_" + std::to_string(param.param.Dpi);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScenesAtDpi, ::testing::ValuesIn(AllScaledScenes()), NameOf);

TEST_P(ScenesAtDpi, HasTheScaledSizeAndOnlyColoursOfThePalette) {
    const Scene scene = GetParam().Which;
    const int dpi = GetParam().Dpi;
    EXPECT_EQ(idle_.Width(), ScaleToDpi(picture::art::WidthOf(scene), dpi));
    EXPECT_EQ(idle_.Height(), ScaleToDpi(picture::art::HeightOf(scene), dpi));
    const auto& pal = picture::art::PaletteOf(scene);
    const std::set<Color> colours{pal.Background, pal.Outline, pal.Label, pal.LitFace, pal.LitOutline, pal.LitLabel};
    // Any colour outside the palette's six would mean pixels were blended while scaling.
    for (const Bitmap* bmp : {&idle_, &lit_})
        for (int y = 0; y < bmp->Height(); ++y)
            for (int x = 0; x < bmp->Width(); ++x)
                ASSERT_TRUE(colours.count(bmp->Pixel(x, y))) << "blended colour at " << x << "," << y;
}

TEST_P(ScenesAtDpi, LitDiffersFromIdleOnlyInsideTheScaledRectangles) {
    std::vector<Rect> rects;
    for (const Rect& r : LitRects(GetParam().Which)) rects.push_back(ScaleToDpi(r, GetParam().Dpi));
    int differing = 0;
    for (int y = 0; y < idle_.Height(); ++y)
        for (int x = 0; x < idle_.Width(); ++x) {
            if (idle_.Pixel(x, y) == lit_.Pixel(x, y)) continue;
            ++differing;
            // A pixel that changes when lit must lie inside some scaled lit rectangle.
            ASSERT_TRUE(std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return Inside(r, x, y); }))
                << "pixel " << x << "," << y << " differs outside every scaled rectangle";
        }
    // Lighting must also change something at every scale.
    EXPECT_GT(differing, 0);
}

// 192 and 288 are whole multiples of 96, so drawing at them must match nearest scaling of the
// 96-DPI picture exactly.
TEST(ScenesAtWholeScales, AreBlocksOfThe96DpiPicture) {
    for (Scene s : {Scene::Full, Scene::Moba, Scene::Shooter})
        for (int dpi : {192, 288})
            for (bool lit : {false, true})
                EXPECT_TRUE(DrawScene(s, lit, dpi) == DrawScene(s, lit).ScaleNearest(dpi))
                    << dpi << (lit ? " lit" : "");
}

TEST(ScenesAtFractionalScales, DrawEveryKeyWithAnEvenOutlineAndItsLabelOnTheFace) {
    for (Scene scene : {Scene::Full, Scene::Moba, Scene::Shooter})
        for (int dpi : {120, 144, 168}) {
            const Bitmap idle = DrawScene(scene, false, dpi);
            const auto& pal = picture::art::PaletteOf(scene);
            // The outline is 2 units thick and is scaled like any other length.
            const int outline = ScaleToDpi(2, dpi);
            for (const KeyArt& key : picture::art::KeysOf(scene)) {
                const Rect b = ScaleToDpi(key.Box, dpi);
                // Keys that are not indicators have their single corner pixels cut away, so the
                // ring check skips those pixels.
                const int corner = key.Indicator ? 0 : 1;
                // The outline ring is whole: no label pixel sits on it.
                for (int y = b.Top; y < b.Bottom; ++y)
                    for (int x = b.Left; x < b.Right; ++x) {
                        const bool ring = x < b.Left + outline || x >= b.Right - outline || y < b.Top + outline ||
                                          y >= b.Bottom - outline;
                        const bool cut = (x < b.Left + corner || x >= b.Right - corner) &&
                                         (y < b.Top + corner || y >= b.Bottom - corner);
                        // A ring pixel outside the cut corners must have the outline colour, so no
                        // label pixel overlaps the ring.
                        if (ring && !cut) {
                            ASSERT_EQ(idle.Pixel(x, y), pal.Outline)
                                << key.Label << " at " << x << "," << y << ", " << dpi;
                        }
                    }
                // Empty labels and indicators have no label ink to find.
                if (key.Label.empty() || key.Indicator) continue;
                int ink = 0;
                for (int y = b.Top + outline; y < b.Bottom - outline; ++y)
                    for (int x = b.Left + outline; x < b.Right - outline; ++x) ink += idle.Pixel(x, y) == pal.Label;
                EXPECT_GT(ink, 0) << "label of " << key.Label << " at " << dpi;
            }
        }
}

TEST(ScenesAtDpi96, AreThePicturesOfAssets) {
    for (Scene s : {Scene::Full, Scene::Moba, Scene::Shooter}) {
        // A DPI of 96 draws the same picture as the default.
        EXPECT_TRUE(DrawScene(s, false, 96) == DrawScene(s, false));
        // ScalableScene with lit set matches the lit drawing.
        EXPECT_TRUE(picture::art::ScalableScene(s, true) == DrawScene(s, true));
    }
}

// ---------------------------------------------------------------- clamps

// The start-up clamps see the screen in 96-DPI units: a 2560 x 1600 screen
// is 1707 x 1067 units at 144 DPI and 1280 x 800 at 192.
TEST(StartupClampsAtScale, PlacesFromAnotherScaleStillLandOnTheScreen) {
    struct Case {
        int dpi;
        int left, top;          // stored
        int wantLeft, wantTop;  // after the clamps, for the 710 x 165 overlay
    } const cases[] = {
        {144, 40, 300, 40, 300},      // written at this scale: back where it was
        {144, 1500, 1200, 0, 902},    // written at 100 % near the far corner: clamped on screen
        {144, 997, 902, 997, 902},    // the far corner exactly
        {192, 40, 300, 40, 300},
        {192, 1500, 700, 0, 635},     // beyond 1280 - 710 and 800 - 165
        {192, 570, 635, 570, 635},
        {192, -5, -1, 0, 635},
    };
    for (const Case& c : cases) {
        // 2560 at 144 is 1706.67 units, rounded to 1707, so the overlay's far corner there is 1707
        // - 710 = 997 and 1067 - 165 = 902.
        const int w = ScaleFromDpi(2560, c.dpi), h = ScaleFromDpi(1600, c.dpi);
        inicases::TempDir dir;
        inicases::WriteFileBytes(dir.Path() / "config.ini", "[config]\r\nMainFormLeft=" + std::to_string(c.left) +
                                                               "\r\nMainFormTop=" + std::to_string(c.top) + "\r\n");
        settings::TIniFile ini(dir.File("config.ini"));
        // Reads the stored place and clamps it for a screen of w x h units and a 710 x 165
        // overlay.
        const settings::StartupPlacement p = settings::ReadStartupPlacement(ini, w, h, 710, 165);
        EXPECT_EQ(p.Left, c.wantLeft) << c.dpi << ": " << c.left;
        EXPECT_EQ(p.Top, c.wantTop) << c.dpi << ": " << c.top;
        // On screen, in pixels.
        EXPECT_LE(ScaleToDpi(p.Left, c.dpi) + ScaleToDpi(710, c.dpi), 2560 + 1);
        EXPECT_LE(ScaleToDpi(p.Top, c.dpi) + ScaleToDpi(165, c.dpi), 1600 + 1);
    }
}

}  // namespace
