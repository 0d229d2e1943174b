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

// The program icon: 64 x 64 pixels, rows top-down, each pixel 0xAARRGGBB.
inline constexpr int kIconSize = 64;
std::vector<std::uint32_t> DrawIconPixels();
// The same as an .ico file image (one 32-bit image with alpha, no PNG).
std::vector<std::uint8_t> DrawIconFile();
// The tray icon while input is paused: the program icon with a pause badge.
std::vector<std::uint32_t> DrawPausedIconPixels();
std::vector<std::uint8_t> DrawPausedIconFile();
// An .ico file of kIconSize x kIconSize pixels.
std::vector<std::uint8_t> IconFileOf(const std::vector<std::uint32_t>& pixels);

// The files of assets/ this program makes, by file name.
struct ArtFile {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
};
std::vector<ArtFile> AllArtFiles();
// The tray's further icons (the paused icon), also written by artgen.
std::vector<ArtFile> TrayArtFiles();

}  // namespace artgen
