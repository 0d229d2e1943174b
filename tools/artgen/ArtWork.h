// Draws the six layout pictures and the program icon from the geometry
// tables. Used by the artgen program, which writes them into assets/, and by
// the tests, which check that the committed files are exactly what this
// code draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/Bitmap.h"
#include "ui/Types.h"

namespace artgen {

enum class Scene { Full, Moba, Shooter };

// The colours of one picture.
struct Palette {
    ui::Color Background;
    ui::Color Outline;      // idle key outline and mouse body
    ui::Color Label;        // idle label
    ui::Color LitFace;
    ui::Color LitOutline;
    ui::Color LitLabel;
};

const Palette& PaletteOf(Scene scene);
int WidthOf(Scene scene);
int HeightOf(Scene scene);

// A key as it is drawn: the box its outline follows, its label ("\n" puts a
// second line below the first), and the table rectangles that light it. A key
// without rectangles is drawn the same in both pictures.
struct KeyArt {
    std::string Label;
    ui::Rect Box;
    std::vector<ui::Rect> Rects;
    bool Indicator = false;  // a lock indicator rather than a key
};

// Every key and lock indicator of a picture (the mouse is not among them).
std::vector<KeyArt> KeysOf(Scene scene);

// The idle or the lit picture.
ui::Bitmap DrawScene(Scene scene, bool lit);

// The program icon, designed at 64 x 64 pixels and drawn at `size` x `size`:
// rows top-down, each pixel 0xAARRGGBB.
inline constexpr int kIconSize = 64;
std::vector<std::uint32_t> DrawIconPixels(int size = kIconSize);
// The sizes the icon file holds: what Windows asks for in the notification
// area (16, 20, 24 at 100 to 150 %), Alt+Tab and the title bars (32, 48)
// and Explorer's views (64, 256).
inline constexpr int kIconFileSizes[] = {16, 20, 24, 32, 48, 64, 256};
// The .ico file: one 32-bit image with alpha per size, 256 as PNG, the
// others as bitmaps.
std::vector<std::uint8_t> DrawIconFile();

// The files of assets/ this program makes, by file name.
struct ArtFile {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
};
std::vector<ArtFile> AllArtFiles();

}  // namespace artgen
