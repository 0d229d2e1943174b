// The settings window `TFrmConfig`: the program's one dialog. Every control
// acts on the overlay at once (through settings::ConfigHost); when the window
// is destroyed, what is then in effect is written to config.ini and the
// overlay shows input again.
//
// The overlay's settings action creates the window and hands it to the
// application, which owns it from then on:
//
//     auto window = std::make_unique<settings::TFrmConfig>(host);  // FormCreate
//     ui::Application::Instance().Adopt(std::move(window)).Show();
//
// The window releases itself (Close button, title-bar close, Alt+F4); the
// application destroys it at program end otherwise. Either way the
// destructor saves and gives the overlay back its input.
#pragma once

#include <memory>
#include <string_view>

#include "settings/ConfigHost.h"
#include "ui/Controls.h"
#include "ui/Timer.h"
#include "ui/Types.h"

namespace settings {

// The samples the text layouts show while the window is open.
inline constexpr std::wstring_view kStripSample = L"ABC123";
inline constexpr std::wstring_view kCaptionSample = L"Ctrl Alt Shift";

// Outer window width with the left column only (picture layouts) and with
// one text-layout column beside it.
constexpr int kNarrowWidth = 480;
constexpr int kWideWidth = 645;
// Designed client size and column widths.
constexpr int kDesignClientWidth = 828;
constexpr int kDesignClientHeight = 349;
constexpr int kLeftColumnWidth = 474;
constexpr int kRightColumnWidth = 163;

// Interval of the demo caption's refresh.
constexpr unsigned kDemoIntervalMs = 1000;

// The shared font dialog: its font is the start value of the next run and
// takes the chosen font on OK.
struct TFontDialog {
    ui::Font Font;
    bool Execute(ui::Form* owner);
};

// The shared colour dialog, in the same way.
struct TColorDialog {
    ui::Color Color = ui::clBlack;
    bool Execute(ui::Form* owner);
};

class TFrmConfig : public ui::Form {
public:
    // Builds the window as designed and runs FormCreate. The window is hidden
    // until the caller shows it; it is centred on the screen the first time.
    explicit TFrmConfig(ConfigHost& host);
    // FormDestroy: saves, shows and enables the overlay, clears ConfigOpen,
    // applies the selected layout and switches input on again.
    ~TFrmConfig() override;

    // Left column.
    ui::Panel pnl1;
    ui::GroupBox grp1;
    ui::Label lbl6;
    ui::TrackBar TrackBarPositionV;
    ui::Label lbl7;
    ui::TrackBar TrackBarPositionH;
    ui::Label lbl3;
    ui::TrackBar TrackBarTranparency;
    ui::RadioGroup rg1;
    ui::Button btn1;
#if !TAPLUMO_CLASSIC
    ui::Label lblLBLSelectLanguage;
    ui::ComboBox cbbUILanguage;
#endif

    // Right column of the single-line layout.
    ui::Panel pnlLayoutMin;
    ui::Label lbl5;
    ui::Label lbl1;
    ui::Button btnSetBGColor;
    ui::Label lbl2;
    ui::TrackBar TrackBarBGWidth;
    ui::Label lbl4;
    ui::TrackBar TrackBarBGHeight;
    ui::Label lbl8;
    ui::Button btnSetTextFont;

    // Right column of the multi-line layout.
    ui::Panel pnlLayoutMinMultilines;
    ui::Label lbl12;
    ui::Label lbl9;
    ui::Button btnSetBGColor2;
    ui::Label lbl10;
    ui::TrackBar TrackBarBGWidth2;
    ui::Label lbl11;
    ui::TrackBar TrackBarBGHeight2;
    ui::Label lbl13;
    ui::Button btnSetTextFont2;
    ui::Label lbl14;
    ui::ComboBox cbbDirection;

    TFontDialog dlgFont1;
    TColorDialog dlgColor1;
    ui::Timer TimerShowMultiLinesDemo;

    // The window's own events.
    void FormPaint();
    void FormClose(ui::CloseAction& Action);

    // Control handlers.
    void TrackBarPositionVChange();
    void TrackBarPositionHChange();
    void TrackBarTranparencyChange();
    void rg1Click();
    void btn1Click();
    void btnSetBGColorClick();
    void btnSetBGColor2Click();
    void btnSetTextFontClick();
    void btnSetTextFont2Click();
    void TrackBarBGWidthChange();
    void TrackBarBGHeightChange();
    void TrackBarBGWidth2Change();
    void TrackBarBGHeight2Change();
    void cbbDirectionChange();
#if !TAPLUMO_CLASSIC
    void cbbUILanguageChange();
#endif
    void TimerShowMultiLinesDemoTimer();

    // Position bars follow the overlay's place and size; an overlay standing
    // off the screen is pulled back (unless ConfigLoading).
    void SetPositionTrackBars();
    // Window width, visible right column, samples and dialog start values for
    // the selected layout entry.
    void SetLayoutPanels();
    // Shows (creating it on first use) the demo caption beside the overlay.
    void ShowMultiLinesDemo();

private:
    void LoadDesign();
    void BindHandlers();
    void FormCreate();
    void FormDestroy();
#if !TAPLUMO_CLASSIC
    void SetConfigFormUI();
#endif
    // The visible right column sits against the window's right edge.
    void PlaceRightColumns();
    // Creation is over: the controls act from now on.
    void EndLoading();

    ConfigHost& host_;
    bool centred_ = false;
    // Deferred calls hold it weakly, so they do nothing once the window is gone.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace settings
