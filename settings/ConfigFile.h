// config.ini: where it lives, its keys, and the two reading batches — the
// overlay's place, opacity and layout at start-up, and the look of a text
// layout each time layout 3 or 4 is applied. Values are read in the order the
// callers apply them; the structs below keep that order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "settings/IniFile.h"
#include "ui/Types.h"

namespace settings {

constexpr wchar_t kConfigFileName[] = L"config.ini";
constexpr wchar_t kConfigSection[] = L"config";

// The folder of the running executable (with its trailing separator) followed
// by "config.ini".
std::wstring ConfigPath();
// The folder part of `exePath`, trailing separator included ("" if it has none).
std::wstring DirectoryOf(const std::wstring& exePath);

// The overlay's size when start-up reads the file, before any layout is applied.
constexpr int kOverlayStartWidth = 710;
constexpr int kOverlayStartHeight = 260;
// The lowest opacity the overlay starts with.
constexpr int kMinStartAlpha = 127;

struct StartupPlacement {
    int Top = 0;
    int Left = 0;
    std::uint8_t Alpha = kMinStartAlpha;
    int Layout = 0;  // handed to layout switching unchanged
};

// Start-up with the file present: MainFormTop, MainFormLeft, MainFormTrans and
// Layout, read in this order, each with its default and bounds. `screen*` is
// the primary screen, `form*` the overlay's current outer size.
StartupPlacement ReadStartupPlacement(const TIniFile& ini, int screenWidth, int screenHeight, int formWidth,
                                    int formHeight);
// Start-up without the file: bottom-left corner, opacity 127, layout 0.
StartupPlacement DefaultStartupPlacement(int screenHeight, int formHeight);

// The look of a text layout as stored. Field order is reading order.
struct TextLayoutSettings {
    std::wstring FontName = L"Tahoma";
    int FontSize = 14;  // points
    ui::Color FontColor = ui::clWhite;
    int FontStyle = 0;  // bold 1, italic 2, underline 4, strike-out 8
    ui::Color BGColor = ui::clBlack;
    int BGWidth = 110;
    int BGHeight = 25;
    // Only the multi-line layout (4) stores a direction.
    std::optional<bool> DirectionIsDown;
};

// A stored font style: below 0 or above 15 means no style.
int FontStyleFromStored(std::int32_t stored);

// The keys of layout 3 ("TextFontName" ... "BGHeight") or of layout 4 ("TextFontName2"
// ... "BGHeight2", then "DirectionIsDown"), read in that order with their
// defaults. `layout` must be 3 or 4.
TextLayoutSettings ReadTextLayoutSettings(const TIniFile& ini, int layout);

// Key names of a text layout: the single-line keys, or the multi-line ones
// with their "2" suffix.
std::wstring TextLayoutKey(const wchar_t* baseName, int layout);

}  // namespace settings
