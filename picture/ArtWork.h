// The layout pictures, drawn from the geometry tables with the pixel font:
// the full keyboard, the MOBA and the shooter cluster, each idle and lit.
// The program draws them at start-up for the scale of the overlay's display;
// tools/artgen writes the 96-DPI ones into assets/ as reference pictures.
#pragma once

#include <string>
#include <vector>

#include "ui/Bitmap.h"
#include "ui/Types.h"

namespace picture::art {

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
// Size of the picture at 96 DPI.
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

// The idle or the lit picture for a display of `dpi`, its size and every
// table rectangle scaled as ui::ScaleToDpi scales them. At 96 DPI it is the
// picture of assets/; at whole scales (192, 288...) each of its pixels
// becomes a block; at other scales the keys are drawn again at that size
// (box, outline and label), the rest taken pixel by pixel. Only colours of
// the palette are used, and the idle and lit pictures differ only inside
// the scaled rectangles.
ui::Bitmap DrawScene(Scene scene, bool lit, int dpi = 96);

// The picture at 96 DPI that draws itself again for other displays
// (ui::Bitmap::AtDpi), as the overlay uses it.
ui::Bitmap ScalableScene(Scene scene, bool lit);

// One of the overlay's layout pictures. It holds no pixels: the overlay shows
// one layout at a time and keeps its own copies of that layout's pictures,
// so each is drawn when its layout is switched to (a few milliseconds).
class ScenePicture {
public:
    ScenePicture(Scene scene, bool lit) : scene_(scene), lit_(lit) {}
    // ScalableScene(scene, lit).
    ui::Bitmap Draw() const;
    // Whether `bmp` is this picture (drawn to compare).
    bool operator==(const ui::Bitmap& bmp) const;

private:
    Scene scene_;
    bool lit_;
};

}  // namespace picture::art
