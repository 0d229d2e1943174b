// Writing config.ini when the settings window closes: the overlay's place and
// opacity, the look of the selected text layout, and the selected layout.
#pragma once

#include <string>

#include "ui/Types.h"

namespace settings {

// What the save needs to know. The text-layout fields are the values in
// effect on the overlay for the selected layout; they are written only when
// that layout is 3 (single line) or 4 (multiple lines).
struct SaveConfigValues {
    std::wstring Path;
    int Top = 0;
    int Left = 0;
    int Alpha = 0;  // opacity 0..255
    int Layout = 0;  // the entry chosen in the settings window's layout list

    std::wstring FontName;
    ui::Color FontColor = ui::clWhite;
    int FontSize = 14;  // points
    int FontStyle = 0;  // bold 1, italic 2, underline 4, strike-out 8
    ui::Color BGColor = ui::clBlack;
    int BGWidth = 110;
    int BGHeight = 25;
    bool DirectionIsDown = false;  // layout 4 only
};

// Writes, in this order: MainFormTop, MainFormLeft and MainFormTrans when the
// stored value differs from the current one; for layout 3 TextFontName,
// TextFontColor, TextFontSize, TextFontStyle, BGColor, BGWidth, BGHeight, for
// layout 4 the same keys with the suffix "2" and then DirectionIsDown, all of
// them every time; last Layout when it differs. A key that is missing, empty or
// not a number counts as differing, so every saved value comes back at the next
// start (a top of 0 included). A file that does not exist yet is created as
// UTF-16, so font names outside the ANSI code page survive; an existing file
// keeps its encoding.
// Returns false when the system refused a write; the writes after it are not
// attempted and the caller tells the user.
bool SaveConfig(const SaveConfigValues& values);

}  // namespace settings
