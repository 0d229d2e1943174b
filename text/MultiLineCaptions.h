// Layout 4: the held modifier words on the overlay's caption panel, and for
// every other key a caption window that opens against the overlay while the
// key is held and fades away after its key-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/UnitMultiLines.h"

namespace ui {
class Form;
class Label;
class Panel;
}  // namespace ui

namespace text {

class TMultiLineCaptions {
public:
    // The overlay window, its caption panel and label (their look is copied
    // into every caption), and the shared direction flag.
    TMultiLineCaptions(ui::Form& FrmMain, ui::Panel& pnlMinLayout2, ui::Label& lblShowKeys2,
                       const bool& DirectionIsDown);
    ~TMultiLineCaptions();
    TMultiLineCaptions(const TMultiLineCaptions&) = delete;
    TMultiLineCaptions& operator=(const TMultiLineCaptions&) = delete;

    // An accepted key-down / any key-up while the layout is 4.
    void KeyDown(std::uint16_t Key);
    void KeyUp(std::uint16_t Key);

    // Whether the overlay shows the modifier word of `Key` (Ctrl, Alt, Shift);
    // false for any other key.
    bool ShowsModifierWord(std::uint16_t Key) const;

    // Opens one caption for `Key` against the overlay.
    void ShowMultiLinesForm(std::uint16_t Key);
    // Starts the fade of the oldest open caption of `Key`; nothing if none.
    void CloseMultiLinesForm(std::uint16_t Key);

    // The captions whose key-up has not been seen yet, oldest first. The
    // application owns them; a caption leaves the list before it can be freed.
    const std::vector<TFrmText*>& CaptionList() const { return FCaptionList; }

    // Program end: forgets every caption (the application destroys them).
    void Clear();

private:
    void Randomize();
    std::uint32_t Random(std::uint32_t Range);
    bool NameTaken(const std::wstring& Name) const;
    void Forget(TFrmText* Caption);

    ui::Form& FFrmMain;
    ui::Panel& FPnlMinLayout2;
    ui::Label& FLblShowKeys2;
    const bool& FDirectionIsDown;
    std::vector<TFrmText*> FCaptionList;
    // Every caption opened here that still exists, held or fading.
    std::vector<TFrmText*> FLive;
    std::uint32_t FRandSeed = 0;
};

}  // namespace text
