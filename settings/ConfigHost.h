// What the settings window may touch on the overlay. The overlay implements
// this; the settings window never sees the overlay's own class.
#pragma once

#include <cstdint>
#include <string>

#include "ui/Controls.h"

namespace text {
class TFrmText;
}

namespace settings {

class ConfigHost {
public:
    virtual ~ConfigHost() = default;

    // The overlay window: position, size, opacity, shown and enabled state.
    virtual ui::Form& Overlay() = 0;
    // The single-line strip panel and its label (`pnlMinLayout`, `lblShowKeys`).
    virtual ui::Panel& StripPanel() = 0;
    virtual ui::Label& StripLabel() = 0;
    // The multi-line caption panel and its label (`pnlMinLayout2`, `lblShowKeys2`).
    virtual ui::Panel& CaptionPanel() = 0;
    virtual ui::Label& CaptionLabel() = 0;

    // Layout switching of the overlay.
    virtual void SetLayout(int LayoutIndex) = 0;
    virtual std::uint8_t CurrentLayout() const = 0;
    // Title and tray menu in the current interface language.
    virtual void SetMainFormUI() = 0;
    // Switches raw input on or off.
    virtual void SetInputActive(bool on) = 0;
    virtual std::wstring ConfigPath() const = 0;

    // Shared state of the overlay.
    virtual bool& ConfigOpen() = 0;
    virtual bool& ConfigLoading() = 0;
    virtual bool& IsCHS() = 0;
    virtual bool& DirectionIsDown() = 0;
    // The demo caption of the multi-line preview, or nullptr before its first use.
    virtual text::TFrmText*& DemoCaption() = 0;
};

}  // namespace settings
