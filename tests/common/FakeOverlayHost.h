// A stand-in for the overlay that the settings window's tests drive: a real
// headless form with a picture and the two text panels, sized to what it shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/ConfigHost.h"
#include "text/UnitMultiLines.h"
#include "ui/Controls.h"

namespace testing_support {

// A stand-in for the overlay: a borderless window that sizes itself to what it
// shows, a 710 x 165 picture in layouts 0..2 or one of the two text panels.
class FakeOverlay final : public settings::ConfigHost {
public:
    FakeOverlay()
        : overlay(ui::FormStyle::Borderless),
          picture(overlay),
          strip(overlay),
          stripLabel(strip),
          caption(overlay),
          captionLabel(caption) {
        picture.SetBounds(0, 0, 710, 165);
        for (ui::Panel* panel : {&strip, &caption}) {
            panel->SetBounds(0, 0, 110, 25);
            panel->SetColor(ui::clBlack);
        }
        ui::Font font{L"Tahoma", -19, ui::clWhite, 0};
        for (ui::Label* label : {&stripLabel, &captionLabel}) {
            label->SetAlign(ui::Align::Client);
            label->SetFont(font);
        }
        overlay.SetAlphaBlend(true);
        overlay.SetAlphaBlendValue(127);
        Apply(0);
        overlay.Show();
    }

    // Layout switching as the overlay does it, without reading a file.
    void Apply(int index) {
        if (index < 0 || index > 4) return;
        overlay.SetAutoSize(false);
        layout = static_cast<std::uint8_t>(index);
        picture.SetVisible(index <= 2);
        strip.SetVisible(index == 3);
        caption.SetVisible(index == 4);
        overlay.SetAutoSize(true);
    }

    ui::Form& Overlay() override { return overlay; }
    ui::Panel& StripPanel() override { return strip; }
    ui::Label& StripLabel() override { return stripLabel; }
    ui::Panel& CaptionPanel() override { return caption; }
    ui::Label& CaptionLabel() override { return captionLabel; }
    void SetLayout(int LayoutIndex) override {
        setLayoutCalls.push_back(LayoutIndex);
        Apply(LayoutIndex);
    }
    std::uint8_t CurrentLayout() const override { return layout; }
    void SetMainFormUI() override { ++mainFormUICalls; }
    void SetInputActive(bool on) override { inputActive = on; }
    std::wstring ConfigPath() const override { return path; }
    bool& ConfigOpen() override { return configOpen; }
    bool& ConfigLoading() override { return configLoading; }
    bool& IsCHS() override { return isCHS; }
    bool& DirectionIsDown() override { return directionIsDown; }
    text::TFrmText*& DemoCaption() override { return demo; }

    ui::Form overlay;
    ui::Picture picture;
    ui::Panel strip;
    ui::Label stripLabel;
    ui::Panel caption;
    ui::Label captionLabel;

    std::uint8_t layout = 0;
    std::vector<int> setLayoutCalls;
    int mainFormUICalls = 0;
    bool inputActive = true;
    std::wstring path;
    bool configOpen = false;
    bool configLoading = false;
    bool isCHS = false;
    bool directionIsDown = false;
    text::TFrmText* demo = nullptr;
};

}  // namespace testing_support
