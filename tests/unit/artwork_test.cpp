// The committed layout pictures and icon, the drawing code that makes them,
// and the picture class they are read into.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "picture/KeyGeometry.h"
#include "tools/artgen/ArtWork.h"
#include "ui/Bitmap.h"

using picture::art::Scene;
using ui::Bitmap;
using ui::Color;
using ui::Rect;
using ui::Rgb;

namespace {

// Reads a file from the source tree's assets folder; a missing file gives an empty vector, which
// the tests then treat as a failed read or compare.
std::vector<std::uint8_t> ReadAsset(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(TAPLUMO_SOURCE_DIR) / "assets" / name;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct PictureFiles {
    Scene Which;
    std::string Idle, Lit;
    int Width, Height;
};

// The idle and lit files of each picture layout with their expected size; the full and shooter
// sizes match the overlay sizes that the start-up tests expect.
const PictureFiles kPictures[] = {
    {Scene::Full, "imgFull.bmp", "imgFullActive.bmp", 710, 165},
    {Scene::Moba, "imgMOBA.bmp", "imgMOBAActive.bmp", 311, 155},
    {Scene::Shooter, "imgShot.bmp", "imgShotActive.bmp", 231, 155},
};

// Every rectangle a picture layout lights: its keys, its indicators, its mouse.
std::vector<Rect> RectsOf(Scene scene) {
    std::vector<Rect> rects;
    switch (scene) {
        case Scene::Full:
            // Empty entries in the full key table light nothing, so they are skipped.
            for (const Rect& r : picture::FullKeyRects)
                if (!r.IsEmpty()) rects.push_back(r);
            // Only the full keyboard adds the Num Lock and Caps Lock indicator rectangles.
            rects.push_back(picture::NumLockLedRect);
            rects.push_back(picture::CapsLockLedRect);
            for (const auto& rec : picture::FullMouseRects) rects.push_back(rec.Rect);
            break;
        case Scene::Moba:
            for (const auto& rec : picture::MobaKeys) rects.push_back(rec.Rect);
            for (const auto& rec : picture::MobaMouseRects) rects.push_back(rec.Rect);
            break;
        case Scene::Shooter:
            for (const auto& rec : picture::ShooterKeys) rects.push_back(rec.Rect);
            for (const auto& rec : picture::ShooterMouseRects) rects.push_back(rec.Rect);
            break;
    }
    return rects;
}

// Any scene other than Full and Moba gets the shooter mouse; each table holds seven entries.
const std::array<picture::TMouseRectRec, 7>& MouseOf(Scene scene) {
    return scene == Scene::Full   ? picture::FullMouseRects
           : scene == Scene::Moba ? picture::MobaMouseRects
                                  : picture::ShooterMouseRects;
}

// Half-open test: the right and bottom edges lie outside, so a rectangle from 0 to 710 covers x
// from 0 to 709.
bool Contains(const Rect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// Counts the pixels of r that equal c; because pixels read outside the bitmap come back white, any
// part of r beyond the picture counts as white.
int Count(const Bitmap& bmp, const Rect& r, Color c) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += bmp.Pixel(x, y) == c ? 1 : 0;
    return n;
}

// Strict comparisons, so two rectangles that only share an edge do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

class CommittedPictures : public ::testing::TestWithParam<PictureFiles> {
protected:
    // The raw bytes are kept for the header checks; an empty bitmap, from an unreadable or missing
    // file, stops the test in SetUp.
    void SetUp() override {
        idleBytes_ = ReadAsset(GetParam().Idle);
        litBytes_ = ReadAsset(GetParam().Lit);
        idle_ = Bitmap::FromBmp(idleBytes_);
        lit_ = Bitmap::FromBmp(litBytes_);
        ASSERT_FALSE(idle_.IsEmpty()) << GetParam().Idle;
        ASSERT_FALSE(lit_.IsEmpty()) << GetParam().Lit;
    }
    const picture::art::Palette& Pal() const { return picture::art::PaletteOf(GetParam().Which); }

    std::vector<std::uint8_t> idleBytes_, litBytes_;
    Bitmap idle_, lit_;
};

}  // namespace

// Names each instance after its idle file without the extension, so imgFull.bmp gives imgFull.
INSTANTIATE_TEST_SUITE_P(Layouts, CommittedPictures, ::testing::ValuesIn(kPictures),
                         [](const auto& param) { return param.param.Idle.substr(0, param.param.Idle.find('.')); });

TEST_P(CommittedPictures, Are24BitPicturesOfTheLayoutSize) {
    for (const auto* bytes : {&idleBytes_, &litBytes_}) {
        // 54 bytes are the 14-byte file header plus the 40-byte info header; offset 28 holds the
        // bit count and offset 30 the low byte of the compression field.
        ASSERT_GE(bytes->size(), 54u);
        EXPECT_EQ((*bytes)[28], 24);  // bits per pixel
        EXPECT_EQ((*bytes)[30], 0);   // uncompressed
    }
    for (const Bitmap* bmp : {&idle_, &lit_}) {
        EXPECT_EQ(bmp->Width(), GetParam().Width);
        EXPECT_EQ(bmp->Height(), GetParam().Height);
    }
}

// Walks every pixel: each one that differs between idle and lit must fall inside some lit
// rectangle, and at least one must differ, so an identical pair of files fails.
TEST_P(CommittedPictures, LitDiffersFromIdleOnlyInsideTheRectangles) {
    const std::vector<Rect> rects = RectsOf(GetParam().Which);
    int differing = 0;
    for (int y = 0; y < idle_.Height(); ++y)
        for (int x = 0; x < idle_.Width(); ++x) {
            if (idle_.Pixel(x, y) == lit_.Pixel(x, y)) continue;
            ++differing;
            const bool inside = std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return Contains(r, x, y); });
            ASSERT_TRUE(inside) << "pixel " << x << "," << y << " differs outside every rectangle";
        }
    EXPECT_GT(differing, 0);
}

TEST_P(CommittedPictures, IdleRectanglesShowTheGreenOutlineAndLitOnesTheOrangeFace) {
    const picture::art::Palette& pal = Pal();
    for (const Rect& r : RectsOf(GetParam().Which)) {
        // For each rectangle, the idle picture has the green outline and none of the lit face
        // colour, while the lit picture has the lit face and the second lit colour.
        EXPECT_GT(Count(idle_, r, Rgb(0, 255, 0)), 0) << r.Left << "," << r.Top;
        EXPECT_EQ(Count(idle_, r, pal.LitFace), 0) << r.Left << "," << r.Top;
        EXPECT_GT(Count(lit_, r, pal.LitFace), 0) << r.Left << "," << r.Top;
        EXPECT_GT(Count(lit_, r, Rgb(177, 206, 255)), 0) << r.Left << "," << r.Top;
    }
}

TEST_P(CommittedPictures, UseOnlyTheirPalette) {
    const picture::art::Palette& pal = Pal();
    // The only colours allowed; the lit set adds the face, the second lit colour and the lit label
    // colour to the idle ones.
    const std::set<Color> idleColours = {Rgb(255, 255, 255), Rgb(0, 255, 0), pal.Label};
    const std::set<Color> litColours = {Rgb(255, 255, 255), Rgb(0, 255, 0),     pal.Label,
                                        pal.LitFace,        Rgb(177, 206, 255), Rgb(250, 250, 250)};
    for (int y = 0; y < idle_.Height(); ++y)
        for (int x = 0; x < idle_.Width(); ++x) {
            ASSERT_EQ(idleColours.count(idle_.Pixel(x, y)), 1u) << x << "," << y;
            ASSERT_EQ(litColours.count(lit_.Pixel(x, y)), 1u) << x << "," << y;
        }
}

TEST_P(CommittedPictures, TheMouseBodyOutlineStaysPureGreenWhenLit) {
    const auto& mouse = MouseOf(GetParam().Which);
    // The mouse tables are indexed by the mouse button constants, and the left and right button
    // rectangles bound the mouse body.
    const Rect& left = mouse[mbLeft].Rect;
    const Rect& right = mouse[mbRight].Rect;
    const Color green = Rgb(0, 255, 0);
    // Coming from outside the mouse, the first pixel met is the body's edge.
    for (const Bitmap* bmp : {&idle_, &lit_}) {
        for (int y = left.Top; y < left.Bottom; ++y) {
            // Each row is scanned inward from the outer edge of each button, skipping white, and
            // the first coloured pixel must be green, so lighting never paints over the outline.
            int x = left.Left;
            while (bmp->Pixel(x, y) == ui::clWhite) ++x;
            EXPECT_EQ(bmp->Pixel(x, y), green) << "row " << y << " from the left";
            x = right.Right - 1;
            while (bmp->Pixel(x, y) == ui::clWhite) --x;
            EXPECT_EQ(bmp->Pixel(x, y), green) << "row " << y << " from the right";
        }
        // Columns are scanned downward, inset 8 pixels from the outer sides of the two buttons.
        for (int x = left.Left + 8; x < right.Right - 8; ++x) {
            int y = left.Top;
            while (bmp->Pixel(x, y) == ui::clWhite) ++y;
            EXPECT_EQ(bmp->Pixel(x, y), green) << "column " << x << " from the top";
        }
    }
    // The lit picture must still hold green inside each button rectangle.
    EXPECT_GT(Count(lit_, left, green), 0);
    EXPECT_GT(Count(lit_, right, green), 0);
}

TEST_P(CommittedPictures, LightingOneRectangleRecoloursOnlyItsOwnKey) {
    for (const picture::art::KeyArt& key : picture::art::KeysOf(GetParam().Which))
        for (const Rect& r : key.Rects) {
            // Lights one rectangle the way the overlay does, by pasting the lit rectangle onto a
            // copy of the idle picture, and requires each changed pixel to lie in that key's own
            // box, so a rectangle never recolours a neighbour.
            Bitmap shown = idle_;
            shown.CopyRect(r, lit_);
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    if (shown.Pixel(x, y) != idle_.Pixel(x, y)) {
                        ASSERT_TRUE(Contains(key.Box, x, y)) << key.Label << ": pixel " << x << "," << y;
                    }
        }
}

// For every scene, each key's box must lie within the horizontal span of each of its own
// rectangles and overlap no other key's rectangle.
TEST(Artwork, KeyBoxesStayOutOfOtherKeysRectangles) {
    for (Scene scene : {Scene::Full, Scene::Moba, Scene::Shooter}) {
        const std::vector<picture::art::KeyArt> keys = picture::art::KeysOf(scene);
        for (std::size_t a = 0; a < keys.size(); ++a) {
            for (const Rect& own : keys[a].Rects) {
                EXPECT_GE(keys[a].Box.Left, own.Left);
                EXPECT_LE(keys[a].Box.Right, own.Right);
            }
            for (std::size_t b = 0; b < keys.size(); ++b)
                for (const Rect& r : keys[b].Rects)
                    if (a != b) {
                        EXPECT_FALSE(Overlap(keys[a].Box, r)) << keys[a].Label << " / " << keys[b].Label;
                    }
        }
    }
}

TEST(Artwork, FullKeyboardDrawsEveryKeyOfTheTableAndTheSecondWinKey) {
    const std::vector<picture::art::KeyArt> keys = picture::art::KeysOf(Scene::Full);
    // Holds the top-left corners of every rectangle some key draws; the loop at the end needs each
    // non-empty table entry to appear here.
    std::set<std::pair<int, int>> lit;
    int withoutRect = 0;
    for (const picture::art::KeyArt& key : keys) {
        for (const Rect& r : key.Rects) lit.insert({r.Left, r.Top});
        // Exactly one key has no rectangle, the second Win key, drawn on the row of table entry
        // 165, right of that entry and left of entry 93, so it never lights.
        if (key.Rects.empty()) {
            ++withoutRect;
            EXPECT_EQ(key.Label, "Win");
            EXPECT_EQ(key.Box.Top, picture::FullKeyRects[165].Top);
            EXPECT_GT(key.Box.Left, picture::FullKeyRects[165].Left);
            EXPECT_LT(key.Box.Right, picture::FullKeyRects[93].Left);
        }
        // An unlabelled key is either an indicator or the key whose first rectangle is table entry
        // 32, which the label test treats as the space bar.
        if (key.Label.empty()) {
            EXPECT_TRUE(key.Indicator || key.Rects.front() == picture::FullKeyRects[32]);
        }
    }
    EXPECT_EQ(withoutRect, 1);
    for (const Rect& r : picture::FullKeyRects)
        if (!r.IsEmpty()) {
            EXPECT_EQ(lit.count({r.Left, r.Top}), 1u) << r.Left << "," << r.Top;
        }
}

TEST(Artwork, PicturesOutsideTheKeysAreWhite) {
    const Bitmap full = Bitmap::FromBmp(ReadAsset("imgFull.bmp"));
    const Bitmap moba = Bitmap::FromBmp(ReadAsset("imgMOBA.bmp"));
    // Gaps between the blocks of the full keyboard, the empty corner of the
    // navigation block, and the strip between the MOBA keys and the mouse.
    const std::pair<const Bitmap*, Rect> white[] = {
        {&full, {0, 0, 710, 1}},       {&full, {160, 0, 182, 30}},   {&full, {421, 0, 424, 165}},
        {&full, {424, 84, 506, 111}},  {&full, {506, 0, 509, 165}},  {&full, {617, 0, 627, 165}},
        {&full, {627, 0, 710, 30}},    {&full, {596, 0, 710, 13}},   {&moba, {233, 0, 235, 118}},
        {&moba, {0, 38, 233, 40}},
    };
    // Each listed strip must be entirely white, so its white count must equal its area; {421, 0,
    // 424, 165} needs 3 x 165 = 495 white pixels.
    for (const auto& [bmp, r] : white) EXPECT_EQ(Count(*bmp, r, ui::clWhite), r.Width() * r.Height()) << r.Left << "," << r.Top;
}

TEST(Artwork, LabelsUseTheLabelColours) {
    const Bitmap idle = Bitmap::FromBmp(ReadAsset("imgFull.bmp"));
    const Bitmap lit = Bitmap::FromBmp(ReadAsset("imgFullActive.bmp"));
    for (const picture::art::KeyArt& key : picture::art::KeysOf(Scene::Full)) {
        // Keys without a label or a rectangle are skipped; every other key shows the idle label
        // colour inside its box in the idle picture and the lit label colour in the lit one.
        if (key.Label.empty() || key.Rects.empty()) continue;
        EXPECT_GT(Count(idle, key.Box, Rgb(0, 250, 0)), 0) << key.Label;
        EXPECT_GT(Count(lit, key.Box, Rgb(250, 250, 250)), 0) << key.Label;
    }
    const Rect space = picture::FullKeyRects[32];
    // The space bar, entry 32, carries no idle label colour.
    EXPECT_EQ(Count(idle, space, Rgb(0, 250, 0)), 0);
}

TEST(Artwork, RegeneratingGivesExactlyTheCommittedFiles) {
    // Rebuilds every asset in memory and compares each one byte for byte with the committed file,
    // so the drawing code and the assets cannot differ unnoticed.
    const std::vector<artgen::ArtFile> files = artgen::AllArtFiles();
    ASSERT_EQ(files.size(), 7u);
    for (const artgen::ArtFile& file : files) {
        const std::vector<std::uint8_t> committed = ReadAsset(file.Name);
        ASSERT_FALSE(committed.empty()) << file.Name;
        EXPECT_TRUE(committed == file.Bytes) << file.Name << " differs: run build/headless/artgen assets/";
    }
}

// Every size Windows asks for is drawn, not scaled by the system from
// another: 16, 20 and 24 in the notification area (100 to 150 %), 32 and 48
// for Alt+Tab and the title bars, 64 and 256 for Explorer's views.
TEST(Icon, HoldsOneImageWithAlphaPerSizeWindowsAsksFor) {
    const std::vector<std::uint8_t> ico = ReadAsset("taplumo.ico");
    // ICO fields are little-endian; u32be reads the big-endian PNG header fields of the largest
    // image.
    auto u16 = [&ico](std::size_t at) { return static_cast<unsigned>(ico[at] | ico[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    auto u32be = [&ico](std::size_t at) {
        return static_cast<unsigned>(ico[at] << 24 | ico[at + 1] << 16 | ico[at + 2] << 8 | ico[at + 3]);
    };
    ASSERT_GE(ico.size(), 6u);
    // The 6-byte header holds the type at offset 2 and the image count at offset 4, and the sizes
    // must appear in the listed order.
    EXPECT_EQ(u16(2), 1u);  // an icon
    const std::vector<unsigned> sizes = {16, 20, 24, 32, 48, 64, 256};
    ASSERT_EQ(u16(4), sizes.size());
    // The first image must start right after the 16-byte directory entries, at 6 + 16 x 7 = 118,
    // and each later one where the previous one ended.
    std::size_t end = 6 + 16 * sizes.size();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const unsigned side = sizes[i];
        SCOPED_TRACE(side);
        // Each directory entry has width and height bytes, the bit count at +6, the image size at
        // +8 and the image offset at +12.
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(ico[entry], side & 0xFF);  // 256 is written as 0
        EXPECT_EQ(ico[entry + 1], side & 0xFF);
        EXPECT_EQ(u16(entry + 6), 32u);  // bits per pixel
        const std::size_t bytes = u32(entry + 8), at = u32(entry + 12);
        EXPECT_EQ(at, end);  // the images follow each other in the directory's order
        end = at + bytes;
        ASSERT_LE(end, ico.size());
        if (side < 256) {
            // BITMAPINFOHEADER, colour rows plus mask rows, 32 bits.
            EXPECT_EQ(u32(at), 40u);
            EXPECT_EQ(u32(at + 4), side);
            // The header height is doubled because the colour rows are followed by the mask rows.
            EXPECT_EQ(u32(at + 8), side * 2);
            EXPECT_EQ(u16(at + 14), 32u);
            // 40 header bytes, 4 bytes per colour pixel, and mask rows padded to 32 bits: for 16
            // this is 40 + 1024 + 1 x 4 x 16 = 1128, and for 48 it is 40 + 9216 + 2 x 4 x 48 =
            // 9640.
            EXPECT_EQ(bytes, 40 + side * side * 4 + (side + 31) / 32 * 4 * side);
        } else {
            // The 256 image is a PNG: its 8-byte signature, then the IHDR chunk's length and type,
            // with the big-endian width and height at +16 and +20, bit depth at +24 and colour
            // type at +25.
            const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
            EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), ico.begin() + static_cast<long>(at)));
            EXPECT_EQ(std::string(ico.begin() + static_cast<long>(at) + 12, ico.begin() + static_cast<long>(at) + 16),
                      "IHDR");
            EXPECT_EQ(u32be(at + 16), 256u);
            EXPECT_EQ(u32be(at + 20), 256u);
            EXPECT_EQ(ico[at + 24], 8);  // bits per channel
            EXPECT_EQ(ico[at + 25], 6);  // RGBA
            EXPECT_LT(bytes, 16u * 1024u) << "compressed";
        }
    }
    // The last image must end exactly at the end of the file, leaving no trailing bytes.
    EXPECT_EQ(end, ico.size());
}

// Each size is the same design: transparent corners, the white arrow above
// the middle key, a dark opaque face on each of the five keys (regions in
// 64-pixel design units; the darkest pixel whose centre lies in them).
TEST(Icon, EverySizeIsTheSameDesign) {
    struct Region {
        double left, top, right, bottom;
    };
    // Each size is drawn directly, without reading the icon file, so the check runs on the very
    // pixels of every size.
    for (const int side : artgen::kIconFileSizes) {
        SCOPED_TRACE(side);
        const std::vector<std::uint32_t> px = artgen::DrawIconPixels(side);
        ASSERT_EQ(px.size(), static_cast<std::size_t>(side * side));
        // Design units per pixel: 64 / side, so at 16 pixels each pixel spans 4 units and pixel
        // 7's centre lies at (7 + 0.5) x 4 = 30.
        const double unit = 64.0 / side;
        // Grey levels of the pixels at least `minAlpha` opaque whose centre lies in `r`.
        auto levels = [&](Region r, std::uint32_t minAlpha) {
            std::vector<std::uint32_t> out;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const double cx = (x + 0.5) * unit, cy = (y + 0.5) * unit;
                    const std::uint32_t p = px[static_cast<std::size_t>(y * side + x)];
                    // The top byte is alpha, and the second-lowest byte is taken as the grey
                    // level.
                    if (cx >= r.left && cx <= r.right && cy >= r.top && cy <= r.bottom && (p >> 24) >= minAlpha)
                        out.push_back((p >> 8) & 0xFF);
                }
            return out;
        };
        // Row-major indices of the four corner pixels, each of which must be fully transparent.
        for (const int corner : {0, side - 1, side * (side - 1), side * side - 1})
            EXPECT_EQ(px[static_cast<std::size_t>(corner)] >> 24, 0u) << corner;
        // Among the pixels at least alpha 128 in the shaft region, one must reach level 200.
        const std::vector<std::uint32_t> arrow = levels({29, 2, 35, 12}, 128);
        ASSERT_FALSE(arrow.empty()) << "the arrow's shaft";
        EXPECT_GE(*std::max_element(arrow.begin(), arrow.end()), 200u) << "the arrow's shaft";
        for (const Region face : {Region{5, 32, 19, 38}, Region{25, 32, 39, 38}, Region{45, 32, 59, 38},
                                  Region{15, 52, 29, 58}, Region{35, 52, 49, 58}}) {
            // Only fully opaque pixels count for a face, and the darkest of them must be below 70.
            const std::vector<std::uint32_t> dark = levels(face, 255);
            ASSERT_FALSE(dark.empty()) << face.left << "," << face.top;
            EXPECT_LT(*std::min_element(dark.begin(), dark.end()), 70u) << face.left << "," << face.top;
        }
    }
}

TEST(Icon, KeycapsOnATransparentBackgroundWithAWhiteArrow) {
    // Without a size argument the drawing is 64 x 64.
    const std::vector<std::uint32_t> px = artgen::DrawIconPixels();
    ASSERT_EQ(px.size(), 64u * 64u);
    auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y * 64 + x)]; };
    auto alpha = [&](int x, int y) { return at(x, y) >> 24; };
    auto level = [&](int x, int y) { return (at(x, y) >> 8) & 0xFF; };
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}, std::pair{5, 50}})
        EXPECT_EQ(alpha(x, y), 0u) << x << "," << y;
    EXPECT_EQ(at(32, 8), 0xFFFFFFFFu);  // the arrow's shaft, above W
    // The keycaps' faces are dark and opaque (below the gloss, beside the
    // letter); their rims light grey.
    for (const auto& [x, y] : {std::pair{6, 35}, std::pair{26, 35}, std::pair{46, 35}, std::pair{16, 55}, std::pair{36, 55}}) {
        EXPECT_EQ(alpha(x, y), 255u) << x << "," << y;
        EXPECT_LT(level(x, y), 70u) << x << "," << y;
    }
    EXPECT_GT(level(32, 23), 180u);
    EXPECT_EQ(alpha(32, 23), 255u);
}

TEST(Bitmap, PixelsAreWindowsColourValues) {
    Bitmap b(3, 2, Rgb(10, 20, 30));
    EXPECT_EQ(b.Pixel(2, 1), Rgb(10, 20, 30));
    b.SetPixel(1, 0, Rgb(1, 2, 3));
    EXPECT_EQ(b.Pixel(1, 0), Rgb(1, 2, 3));
    EXPECT_EQ(b.Data()[1], 0x00010203u);  // stored as a DIB pixel: red, green, blue from the top byte down
    b.SetPixel(3, 0, ui::clBlack);        // outside: ignored
    b.SetPixel(-1, 0, ui::clBlack);
    // Pixels read outside the picture come back white, and writes there change nothing.
    EXPECT_EQ(b.Pixel(3, 0), ui::clWhite);
    EXPECT_EQ(b.Pixel(0, -1), ui::clWhite);
    EXPECT_EQ(b.Pixel(0, 0), Rgb(10, 20, 30));
}

TEST(Bitmap, FillAndCopyAreClippedToBothPictures) {
    Bitmap dst(6, 4, ui::clWhite);
    // FillRect is clipped: {-3, -3, 2, 2} covers only the 2 x 2 pixels from (0, 0), so 4 turn
    // black.
    dst.FillRect({-3, -3, 2, 2}, ui::clBlack);
    EXPECT_EQ(Count(dst, {0, 0, 6, 4}, ui::clBlack), 4);

    const Bitmap src(3, 3, ui::clRed);  // smaller than dst
    // The copy is clipped to both pictures: {1, 1, 10, 10} against a 3 x 3 source leaves x and y
    // from 1 to 2, again 4 pixels.
    dst.CopyRect({1, 1, 10, 10}, src);
    EXPECT_EQ(Count(dst, {1, 1, 3, 3}, ui::clRed), 4);
    EXPECT_EQ(Count(dst, {0, 0, 6, 4}, ui::clRed), 4);

    const Bitmap before = dst;
    // An empty rectangle, a zero-width one, an inverted one, one above and left of the picture and
    // one right of it must all leave dst unchanged.
    for (const Rect& nothing : {Rect{}, Rect{4, 1, 4, 3}, Rect{3, 3, 1, 1}, Rect{-5, -5, -1, -1}, Rect{7, 0, 9, 4}}) {
        dst.CopyRect(nothing, Bitmap(6, 4, ui::clBlack));
        EXPECT_EQ(dst, before);
    }
}

TEST(Bitmap, CopyRectCopiesExactlyTheRectangleWithoutAllocating) {
    const Bitmap lit = Bitmap::FromBmp(ReadAsset("imgFullActive.bmp"));
    Bitmap shown = Bitmap::FromBmp(ReadAsset("imgFull.bmp"));
    const Bitmap idle = shown;
    const std::uint32_t* storage = shown.Data();
    const Rect r = picture::FullKeyRects[13];
    shown.CopyRect(r, lit);
    // An unchanged buffer pointer shows CopyRect wrote in place; every pixel must then come from
    // lit inside r and from idle outside it.
    EXPECT_EQ(shown.Data(), storage);
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
            ASSERT_EQ(shown.Pixel(x, y), (Contains(r, x, y) ? lit : idle).Pixel(x, y)) << x << "," << y;
    // Copying the same rectangle back from idle restores the whole idle picture.
    shown.CopyRect(r, idle);
    EXPECT_EQ(shown, idle);
}

TEST(Bitmap, SetSizeAndAssignKeepTheStorage) {
    Bitmap a(5, 5, ui::clBlack);
    const std::uint32_t* storage = a.Data();
    // Resizing to the same size keeps the buffer and refills it with the new colour.
    a.SetSize(5, 5, ui::clRed);
    EXPECT_EQ(a.Data(), storage);
    EXPECT_EQ(a.Pixel(4, 4), ui::clRed);
    // Assigning a bitmap of the same size also reuses the buffer.
    a.Assign(Bitmap(5, 5, ui::clWhite));
    EXPECT_EQ(a.Data(), storage);
    EXPECT_EQ(a, Bitmap(5, 5, ui::clWhite));
    // A zero side makes the bitmap empty with both sides 0, not 0 x 7.
    a.SetSize(0, 7);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.Width(), 0);
    EXPECT_EQ(a.Height(), 0);
}

namespace {

// A BMP file image built by hand: `rows` as stored (with padding), top-down
// when `height` is negative.
std::vector<std::uint8_t> HandBmp(int width, int height, int bits, std::uint32_t compression,
                                  const std::vector<std::uint8_t>& extra, const std::vector<std::uint8_t>& rows) {
    // Writes the 14-byte file header (signature, total size, reserved, pixel offset) and the
    // 40-byte info header; the five trailing zero fields leave image size, resolutions and palette
    // counts at 0.
    std::vector<std::uint8_t> out;
    auto u16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // The pixel data starts after both headers and any extra bytes, such as colour masks.
    const auto offset = static_cast<std::uint32_t>(54 + extra.size());
    out.push_back('B');
    out.push_back('M');
    u32(offset + static_cast<std::uint32_t>(rows.size()));
    u32(0);
    u32(offset);
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    u32(static_cast<std::uint32_t>(height));
    u16(1);
    u16(static_cast<std::uint32_t>(bits));
    u32(compression);
    for (int i = 0; i < 5; ++i) u32(0);
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

}  // namespace

TEST(Bitmap, ReadsBottomUpAndTopDownFiles) {
    // 24-bit, 2 x 2, bottom-up: the first stored row is the bottom one, each padded to 8 bytes.
    const std::vector<std::uint8_t> rows24 = {3, 2, 1, 6, 5, 4, 0, 0,  // bottom: (1,2,3) (4,5,6) as blue green red
                                              9, 8, 7, 0, 0, 255, 0, 0};
    // The second stored row is the top one: bytes 9, 8, 7 give (7, 8, 9) and 0, 0, 255 give pure
    // red, and the last two bytes are padding.
    const Bitmap a = Bitmap::FromBmp(HandBmp(2, 2, 24, 0, {}, rows24));
    ASSERT_EQ(a.Width(), 2);
    ASSERT_EQ(a.Height(), 2);
    EXPECT_EQ(a.Pixel(0, 1), Rgb(1, 2, 3));
    EXPECT_EQ(a.Pixel(1, 1), Rgb(4, 5, 6));
    EXPECT_EQ(a.Pixel(0, 0), Rgb(7, 8, 9));
    EXPECT_EQ(a.Pixel(1, 0), Rgb(255, 0, 0));

    // 32-bit top-down: the first stored row is the top one; the fourth byte is ignored.
    const std::vector<std::uint8_t> rows32 = {3, 2, 1, 0xAA, 6, 5, 4, 0x55};
    // A negative height makes the file top-down.
    const Bitmap b = Bitmap::FromBmp(HandBmp(1, -2, 32, 0, {}, rows32));
    ASSERT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Pixel(0, 0), Rgb(1, 2, 3));
    EXPECT_EQ(b.Pixel(0, 1), Rgb(4, 5, 6));

    // 32-bit with colour masks in the usual places.
    const std::vector<std::uint8_t> masks = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    const Bitmap c = Bitmap::FromBmp(HandBmp(1, 1, 32, 3, masks, {3, 2, 1, 0}));
    EXPECT_EQ(c.Pixel(0, 0), Rgb(1, 2, 3));
}

TEST(Bitmap, RefusesWhatIsNotAnUncompressedColourBmp) {
    const std::vector<std::uint8_t> good = HandBmp(1, 1, 24, 0, {}, {3, 2, 1, 0});
    ASSERT_FALSE(Bitmap::FromBmp(good).IsEmpty());
    std::vector<std::uint8_t> notBm = good;
    notBm[0] = 'X';
    // Refused in turn: empty input, a wrong signature, 16- and 8-bit pixels, run-length
    // compression, fewer rows than the header claims, zero width, unusual masks, and a file cut
    // off inside the 54 header bytes.
    const std::vector<std::uint8_t> cases[] = {
        {},
        notBm,
        HandBmp(1, 1, 16, 0, {}, {1, 2, 0, 0}),
        HandBmp(1, 1, 8, 0, {}, {1, 0, 0, 0}),
        HandBmp(1, 1, 24, 1, {}, {3, 2, 1, 0}),    // run-length compressed
        HandBmp(2, 2, 24, 0, {}, {3, 2, 1, 0}),    // rows missing
        HandBmp(0, 1, 24, 0, {}, {}),
        HandBmp(1, 1, 32, 3, {0, 1, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF}, {3, 2, 1, 0}),  // odd masks
        std::vector<std::uint8_t>(good.begin(), good.begin() + 40),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_TRUE(Bitmap::FromBmp(cases[i]).IsEmpty()) << "case " << i;
}

TEST(Bitmap, WritesBottomUp24BitFilesThatReadBackTheSame) {
    Bitmap b(3, 2, ui::clWhite);  // 9 bytes a row, padded to 12
    b.SetPixel(0, 0, Rgb(1, 2, 3));
    b.SetPixel(2, 1, Rgb(200, 100, 50));
    const std::vector<std::uint8_t> file = b.ToBmp();
    // 54 header bytes plus two rows of 12 bytes gives 78.
    ASSERT_EQ(file.size(), 54u + 12u * 2u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[28], 24);
    // Offset 22 is the low byte of the height field.
    EXPECT_EQ(file[22], 2);  // positive height: bottom-up
    EXPECT_EQ(file[54 + 6], 50);  // bottom row first: (2,1) as blue green red
    EXPECT_EQ(file[54 + 8], 200);
    // Reading the written file back gives an equal bitmap.
    EXPECT_EQ(Bitmap::FromBmp(file), b);
}

TEST(PausedIcon, IsCommittedAndIsTheProgramIconWithARedPauseBadge) {
    // The tray art files must also match what the drawing code produces.
    for (const artgen::ArtFile& file : artgen::TrayArtFiles())
        EXPECT_TRUE(ReadAsset(file.Name) == file.Bytes) << file.Name << " differs: run build/headless/artgen assets/";
    const std::vector<std::uint32_t> icon = artgen::DrawIconPixels();
    const std::vector<std::uint32_t> paused = artgen::DrawPausedIconPixels();
    ASSERT_EQ(paused.size(), icon.size());
    // The 20 x 20 upper-left block must be the same in both drawings; the badge is checked at its
    // centre, at both bars and above the bars.
    auto at = [](const std::vector<std::uint32_t>& px, int x, int y) { return px[static_cast<std::size_t>(y * 64 + x)]; };
    // The upper left (the arrow's edge, the Q key) is untouched; the badge's middle is red, its bars white.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_EQ(at(paused, x, y), at(icon, x, y)) << x << "," << y;
    EXPECT_EQ(at(paused, 44, 44), 0xFFD62828u) << "between the bars";
    EXPECT_EQ(at(paused, 38, 44), 0xFFFFFFFFu) << "left bar";
    EXPECT_EQ(at(paused, 50, 44), 0xFFFFFFFFu) << "right bar";
    EXPECT_EQ(at(paused, 44, 30), 0xFFD62828u) << "above the bars";
    // The plain icon lacks the badge colour at the badge's centre, so the check at (44, 44) shows
    // the badge was really added.
    EXPECT_NE(at(icon, 44, 44), 0xFFD62828u);
}
