// A small bold pixel font for the key labels: a cap height of 7 pixels,
// vertical stems 2 pixels wide, descenders 2 pixels below the baseline.
// Characters 0x18..0x1B are the arrows up, down, right and left.
#pragma once

#include <string_view>

#include "ui/Bitmap.h"

namespace picture::art {

inline constexpr int kCapHeight = 7;
inline constexpr char kArrowUp = '\x18';
inline constexpr char kArrowDown = '\x19';
inline constexpr char kArrowRight = '\x1A';
inline constexpr char kArrowLeft = '\x1B';

enum class Face {
    Bold,    // the normal face
    Narrow,  // one-pixel stems, for the few labels too wide for their key in bold
};

// Whether every character of `text` has a glyph in `face`.
bool HasGlyphs(Face face, std::string_view text);

// Width in pixels of one line of text, letters one pixel apart (times `scale`).
int TextWidth(Face face, std::string_view text, int scale);

// Draws one line with the top of its capitals at (x, y).
void DrawText(ui::Bitmap& bmp, int x, int y, Face face, std::string_view text, int scale, ui::Color color);

}  // namespace picture::art
