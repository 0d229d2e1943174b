// Draws the program icon, and gathers the files of assets/ that the artgen
// program writes: the icon and the six layout pictures at 96 DPI (drawn by
// picture/ArtWork.h, which the program itself uses). The tests check that the
// committed files are exactly what this code draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/ArtWork.h"

namespace artgen {

// The program icon, designed at 64 x 64 pixels and drawn at `size` x `size`:
// rows top-down, each pixel 0xAARRGGBB.
inline constexpr int kIconSize = 64;
std::vector<std::uint32_t> DrawIconPixels(int size = kIconSize);
// The sizes the icon file holds: what Windows asks for in the notification
// area (16, 20, 24 at 100 to 150 %), Alt+Tab and the title bars (32, 48)
// and Explorer's views (64, 256).
inline constexpr int kIconFileSizes[] = {16, 20, 24, 32, 48, 64, 256};
// The .ico file: one 32-bit image with alpha per size, 256 as PNG, the
// others as bitmaps (tools/artgen/IconFile.cpp).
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
// The six layout pictures as the program draws them for a display of `dpi`
// (the end-to-end tests compare the screen with them).
std::vector<ArtFile> ScenePictures(int dpi);

}  // namespace artgen
