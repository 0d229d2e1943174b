/*
 * The settings dialog of the overlay edits the overlay's place, opacity and layout and the look of
 * the two text layouts, applying each change at once through the ConfigHost. The constructor
 * builds the controls, gives them names, bounds and Chinese captions in LoadDesign, wires the
 * events in BindHandlers and loads the host's current values in FormCreate. While the host's
 * ConfigLoading flag is set, the change and click handlers return at once, so loading values into
 * the controls does not write them back. The flag is cleared on the first paint or just after the
 * first show. For layout 4 a timer keeps showing a demo caption next to the overlay; on
 * destruction the demo fades out, the values go to SaveConfig and the overlay is shown and enabled
 * again.
 */
#include "settings/UnitConfig.h"

#include <random>
#include <string>

#include "picture/KeyGeometry.h"
#include "settings/Language.h"
#include "settings/SaveConfig.h"
#include "text/OrvFunctions.h"
#include "text/UnitMultiLines.h"
#include "ui/Application.h"
#include "ui/System.h"

namespace settings {

namespace {

// The transparency bar holds 255 minus the overlay's opacity: opacity 200 shows as position 55,
// and the bar's end at 250 gives opacity 5.
constexpr std::uint8_t kOpaque = 255;
// The transparency bar ends at 250, so the overlay never gets below opacity 5.
constexpr int kTransparencyMax = 250;
// The demo caption shows one of the letters A to E.
constexpr std::uint16_t kDemoFirstKey = 65;
constexpr std::uint16_t kDemoLastKey = 69;

// The design texts are the Chinese halves.
std::wstring Chinese(std::wstring_view bilingual) { return SelectLanguage(bilingual, true); }

std::vector<std::wstring> ChineseItems(std::span<const std::wstring_view> items) {
    std::vector<std::wstring> out;
    for (std::wstring_view item : items) out.push_back(Chinese(item));
    return out;
}

// The engine is seeded once per run from std::random_device. Each call picks uniformly among the
// five codes from kDemoFirstKey to kDemoLastKey, both included.
std::uint16_t RandomDemoKey() {
    static std::minstd_rand engine{std::random_device{}()};
    std::uniform_int_distribution<int> pick(kDemoFirstKey, kDemoLastKey);
    return static_cast<std::uint16_t>(pick(engine));
}

// Maximum, then minimum, then the current size if it lies within them, else
// the minimum.
void InitPanelSizeBar(ui::TrackBar& bar, int maximum, int minimum, int current) {
    bar.SetMax(maximum);
    bar.SetMin(minimum);
    // The check reads the bar's own range back rather than the arguments. With maximum 1000,
    // minimum 100 and a current size of 50, the bar starts at 100.
    bar.SetPosition(current >= bar.Min() && current <= bar.Max() ? current : bar.Min());
}

}  // namespace

// Hands Font to the system font dialog and returns that dialog's result. The callers read Font
// only when this returns true.
bool TFontDialog::Execute(ui::Form* owner) { return ui::ExecuteFontDialog(owner, Font); }

bool TColorDialog::Execute(ui::Form* owner) { return ui::ExecuteColorDialog(owner, Color); }

// ------------------------------------------------------------ creation

TFrmConfig::TFrmConfig(ConfigHost& host)
    : ui::Form(ui::FormStyle::Dialog),
      pnl1(*this),
      grp1(pnl1),
      lbl6(grp1),
      TrackBarPositionV(grp1),
      lbl7(grp1),
      TrackBarPositionH(grp1),
      lbl3(grp1),
      TrackBarTranparency(grp1),
      rg1(pnl1),
      btn1(pnl1),
#if !TAPLUMO_CLASSIC
      lblLBLSelectLanguage(pnl1),
      cbbUILanguage(pnl1),
#endif
      pnlLayoutMin(*this),
      lbl5(pnlLayoutMin),
      lbl1(pnlLayoutMin),
      btnSetBGColor(pnlLayoutMin),
      lbl2(pnlLayoutMin),
      TrackBarBGWidth(pnlLayoutMin),
      lbl4(pnlLayoutMin),
      TrackBarBGHeight(pnlLayoutMin),
      lbl8(pnlLayoutMin),
      btnSetTextFont(pnlLayoutMin),
      pnlLayoutMinMultilines(*this),
      lbl12(pnlLayoutMinMultilines),
      lbl9(pnlLayoutMinMultilines),
      btnSetBGColor2(pnlLayoutMinMultilines),
      lbl10(pnlLayoutMinMultilines),
      TrackBarBGWidth2(pnlLayoutMinMultilines),
      lbl11(pnlLayoutMinMultilines),
      TrackBarBGHeight2(pnlLayoutMinMultilines),
      lbl13(pnlLayoutMinMultilines),
      btnSetTextFont2(pnlLayoutMinMultilines),
      lbl14(pnlLayoutMinMultilines),
      cbbDirection(pnlLayoutMinMultilines),
      TimerShowMultiLinesDemo(kDemoIntervalMs),
      host_(host) {
    // LoadDesign runs before BindHandlers, so filling lists and placing controls raises no
    // handler. BindHandlers runs before FormCreate, whose first steps rely on the change events to
    // move the overlay.
    LoadDesign();
    BindHandlers();
    FormCreate();
    // Placed before it is first shown, so it never appears at its design
    // place first; the first show centres it again at the size it has then.
    CenterOnScreen();
}

// Every caption set here is the Chinese half. Outside the classic build, FormCreate later switches
// them to the host's language through SetConfigFormUI.
void TFrmConfig::LoadDesign() {
    namespace t = texts;
    SetName(L"FrmConfig");
    SetCaption(Chinese(t::ConfigCaption));
    SetStayOnTop(true);
    ui::Font font;
    font.Name = L"微软雅黑";
    font.Height = -16;
    font.Charset = ui::GB2312_CHARSET_ID;
    SetFont(font);
    SetClientSize(kDesignClientWidth, kDesignClientHeight);

    // Left column: what every layout shares.
    pnl1.SetName(L"pnl1");
    pnl1.SetBounds(0, 0, kLeftColumnWidth, kDesignClientHeight);
    grp1.SetName(L"grp1");
    grp1.SetBounds(8, 8, 265, 233);
    grp1.SetCaption(Chinese(t::grp1));
    struct BarRow {
        ui::Label& label;
        const wchar_t* labelName;
        std::wstring_view text;
        int labelTop;
        ui::TrackBar& bar;
        const wchar_t* barName;
        int barTop;
    };
    // Each row puts a label and, below it, its bar at the same left edge and width inside grp1.
    for (const BarRow& row : {BarRow{lbl6, L"lbl6", t::lbl6, 36, TrackBarPositionV, L"TrackBarPositionV", 60},
                              BarRow{lbl7, L"lbl7", t::lbl7, 100, TrackBarPositionH, L"TrackBarPositionH", 124},
                              BarRow{lbl3, L"lbl3", t::lbl3, 166, TrackBarTranparency, L"TrackBarTranparency", 188}}) {
        row.label.SetName(row.labelName);
        row.label.SetBounds(8, row.labelTop, 249, 21);
        row.label.SetCaption(Chinese(row.text));
        row.bar.SetName(row.barName);
        row.bar.SetBounds(8, row.barTop, 249, 21);
    }
    rg1.SetName(L"rg1");
    rg1.SetBounds(288, 8, 177, 233);
    rg1.SetCaption(Chinese(t::rg1Caption));
    rg1.SetItems(ChineseItems(t::rg1Items));
    btn1.SetName(L"btn1");
    btn1.SetBounds(336, 280, 89, 41);
    btn1.SetCaption(Chinese(t::btn1));
#if !TAPLUMO_CLASSIC
    lblLBLSelectLanguage.SetName(L"lblLBLSelectLanguage");
    lblLBLSelectLanguage.SetBounds(24, 290, 122, 21);
    lblLBLSelectLanguage.SetAlignment(ui::TextAlign::Right);
    lblLBLSelectLanguage.SetCaption(std::wstring(t::UILanguageLabel));
    cbbUILanguage.SetName(L"cbbUILanguage");
    cbbUILanguage.SetBounds(152, 287, 120, 25);
    // Item 0 is Chinese and item 1 is English; FormCreate and cbbUILanguageChange rely on this
    // order.
    cbbUILanguage.SetItems({std::wstring(t::UILanguageItems[0]), std::wstring(t::UILanguageItems[1])});
#endif

    // Right columns, one per text layout; only one is shown at a time.
    struct ColumnRow {
        ui::Label& label;
        const wchar_t* name;
        std::wstring_view text;
        int left;
        int top;
        int width;
    };
    struct ButtonRow {
        ui::Button& button;
        const wchar_t* name;
        int top;
    };
    struct SizeBar {
        ui::TrackBar& bar;
        const wchar_t* name;
        int left;
        int top;
        int width;
    };
    // Headers are aligned to the top of their column, so they span its width whatever bounds the
    // column gets later.
    auto header = [](ui::Label& label, const wchar_t* name, std::wstring_view text) {
        label.SetName(name);
        label.SetBounds(0, 0, kRightColumnWidth, 25);
        label.SetAlign(ui::Align::Top);
        label.SetAlignment(ui::TextAlign::Center);
        label.SetCaption(Chinese(text));
    };
    // Every button gets the same left edge, size and caption; only its top differs.
    auto fill = [](std::initializer_list<ColumnRow> labels, std::initializer_list<ButtonRow> buttons,
                   std::initializer_list<SizeBar> bars) {
        for (const ColumnRow& row : labels) {
            row.label.SetName(row.name);
            row.label.SetBounds(row.left, row.top, row.width, 21);
            row.label.SetCaption(Chinese(row.text));
        }
        for (const ButtonRow& row : buttons) {
            row.button.SetName(row.name);
            row.button.SetBounds(80, row.top, 73, 33);
            row.button.SetCaption(Chinese(texts::SetButton));
        }
        for (const SizeBar& row : bars) {
            row.bar.SetName(row.name);
            row.bar.SetBounds(row.left, row.top, row.width, 21);
        }
    };

    pnlLayoutMin.SetName(L"pnlLayoutMin");
    // Both layout columns start at fixed places measured from the right edge of the design width.
    // PlaceRightColumns later moves the visible one to the edge of the real client width.
    pnlLayoutMin.SetBounds(kDesignClientWidth - 2 * kRightColumnWidth, 0, kRightColumnWidth, kDesignClientHeight);
    header(lbl5, L"lbl5", t::lbl5);
    fill({{lbl1, L"lbl1", t::BackgroundColor, 8, 37, 150},
          {lbl2, L"lbl2", t::BackgroundWidth, 8, 104, 150},
          {lbl4, L"lbl4", t::BackgroundHeight, 8, 152, 150},
          {lbl8, L"lbl8", t::TextFont, 8, 224, 150}},
         {{btnSetBGColor, L"btnSetBGColor", 60}, {btnSetTextFont, L"btnSetTextFont", 248}},
         {{TrackBarBGWidth, L"TrackBarBGWidth", 24, 124, 129}, {TrackBarBGHeight, L"TrackBarBGHeight", 24, 172, 129}});

    pnlLayoutMinMultilines.SetName(L"pnlLayoutMinMultilines");
    pnlLayoutMinMultilines.SetBounds(kDesignClientWidth - kRightColumnWidth, 0, kRightColumnWidth,
                                     kDesignClientHeight);
    header(lbl12, L"lbl12", t::lbl12);
    fill({{lbl9, L"lbl9", t::BackgroundColor, 6, 37, 150},
          {lbl10, L"lbl10", t::BackgroundWidth, 8, 104, 150},
          {lbl11, L"lbl11", t::BackgroundHeight, 8, 152, 150},
          {lbl13, L"lbl13", t::TextFont, 8, 200, 150},
          {lbl14, L"lbl14", t::lbl14, 8, 288, 73}},
         {{btnSetBGColor2, L"btnSetBGColor2", 60}, {btnSetTextFont2, L"btnSetTextFont2", 224}},
         {{TrackBarBGWidth2, L"TrackBarBGWidth2", 6, 124, 152}, {TrackBarBGHeight2, L"TrackBarBGHeight2", 6, 172, 152}});
    cbbDirection.SetName(L"cbbDirection");
    cbbDirection.SetBounds(81, 285, 73, 25);
    // Item 1 means down, as FormCreate, cbbDirectionChange and FormDestroy read it.
    cbbDirection.SetItems(ChineseItems(t::DirectionItems));
}

void TFrmConfig::BindHandlers() {
    OnShow = [this] {
        // Only the first show centres the window and schedules the end of loading; later shows
        // leave its place alone.
        if (centred_) return;
        centred_ = true;
        CenterOnScreen();
        // Live once the messages of the show have been handled, painted or
        // not: on Windows a dialog whose client area lies wholly under its
        // clipped child windows may never receive a paint of its own.
        std::weak_ptr<const bool> alive = alive_;
        // The posted call holds only a weak reference to alive_. If the window is destroyed before
        // the message is handled, EndLoading is skipped instead of touching a freed window.
        ui::Application::Instance().Post([this, alive] {
            if (!alive.expired()) EndLoading();
        });
    };
    // Painting also ends loading, whichever of the two comes first.
    OnPaint = [this] { FormPaint(); };
    OnClose = [this](ui::CloseAction& Action) { FormClose(Action); };
    TrackBarPositionV.OnChange = [this] { TrackBarPositionVChange(); };
    TrackBarPositionH.OnChange = [this] { TrackBarPositionHChange(); };
    TrackBarTranparency.OnChange = [this] { TrackBarTranparencyChange(); };
    rg1.OnClick = [this] { rg1Click(); };
    btn1.OnClick = [this] { btn1Click(); };
#if !TAPLUMO_CLASSIC
    cbbUILanguage.OnChange = [this] { cbbUILanguageChange(); };
#endif
    btnSetBGColor.OnClick = [this] { btnSetBGColorClick(); };
    btnSetTextFont.OnClick = [this] { btnSetTextFontClick(); };
    TrackBarBGWidth.OnChange = [this] { TrackBarBGWidthChange(); };
    TrackBarBGHeight.OnChange = [this] { TrackBarBGHeightChange(); };
    btnSetBGColor2.OnClick = [this] { btnSetBGColor2Click(); };
    btnSetTextFont2.OnClick = [this] { btnSetTextFont2Click(); };
    TrackBarBGWidth2.OnChange = [this] { TrackBarBGWidth2Change(); };
    TrackBarBGHeight2.OnChange = [this] { TrackBarBGHeight2Change(); };
    cbbDirection.OnChange = [this] { cbbDirectionChange(); };
    TimerShowMultiLinesDemo.OnTimer = [this] { TimerShowMultiLinesDemoTimer(); };
}

// The overlay still holds its old values. The change events of the first two
// steps act (they give the overlay back its own place and opacity, pulled on
// screen where a new maximum clamped them); from step 3 on ConfigLoading makes
// the bars and the layout list ignore what the code does, until the window has
// been shown (or first painted).
void TFrmConfig::FormCreate() {
    ui::Form& overlay = host_.Overlay();
    SetPositionTrackBars();
    TrackBarTranparency.SetMax(kTransparencyMax);
    TrackBarTranparency.SetPosition(kOpaque - overlay.AlphaBlendValue());
    host_.ConfigLoading() = true;
    host_.ConfigOpen() = true;
    // Selecting the layout raises rg1Click, which returns because loading is flagged, so
    // SetLayoutPanels is called directly.
    rg1.SetItemIndex(host_.CurrentLayout());
    SetLayoutPanels();
    // Each size bar runs from the layout's default size to the screen size and starts at the
    // panel's present size.
    InitPanelSizeBar(TrackBarBGWidth, ui::ScreenWidth(), picture::SingleLineDefaultSize.Width,
                     host_.StripPanel().Width());
    InitPanelSizeBar(TrackBarBGHeight, ui::ScreenHeight(), picture::SingleLineDefaultSize.Height,
                     host_.StripPanel().Height());
    InitPanelSizeBar(TrackBarBGWidth2, ui::ScreenWidth(), picture::MultiLineDefaultSize.Width,
                     host_.CaptionPanel().Width());
    InitPanelSizeBar(TrackBarBGHeight2, ui::ScreenHeight(), picture::MultiLineDefaultSize.Height,
                     host_.CaptionPanel().Height());
    cbbDirection.SetItemIndex(host_.DirectionIsDown() ? 1 : 0);
#if !TAPLUMO_CLASSIC
    cbbUILanguage.SetItemIndex(host_.IsCHS() ? 0 : 1);
    // Its reselection of the layout raises a click that is also ignored while loading.
    SetConfigFormUI();
#endif
}

void TFrmConfig::FormPaint() { EndLoading(); }

void TFrmConfig::EndLoading() { host_.ConfigLoading() = false; }

// ------------------------------------------------------------ closing

void TFrmConfig::btn1Click() { Release(); }

// The title-bar close and Alt+F4 end the window the same way as the Close button.
void TFrmConfig::FormClose(ui::CloseAction& Action) {
    // None keeps the framework from handling the close itself, and the window is released instead.
    Action = ui::CloseAction::None;
    Release();
}

TFrmConfig::~TFrmConfig() { FormDestroy(); }

void TFrmConfig::FormDestroy() {
    ui::Application& app = ui::Application::Instance();
    // The demo caption stays for the rest of the run, invisible and idle,
    // until the next settings window refreshes it.
    TimerShowMultiLinesDemo.SetEnabled(false);
    if (text::TFrmText* demo = host_.DemoCaption()) {
        demo->TimerSetAlpha.SetEnabled(false);
        demo->SetAlphaBlendValue(0);
    }

    ui::Form& overlay = host_.Overlay();
    // The layout is read from the list once, before both guarded blocks, so the same value is
    // saved and applied to the host.
    const int selected = rg1.ItemIndex();
    app.Guard([&] {
        SaveConfigValues values;
        values.Path = host_.ConfigPath();
        values.Top = overlay.Top();
        values.Left = overlay.Left();
        values.Alpha = overlay.AlphaBlendValue();
        values.Layout = selected;
        // Font and background come from the strip label and panel for layout 3, and from the
        // caption label and panel for layout 4. For other layouts the defaults stay, and
        // SaveConfig does not write them.
        if (selected == 3 || selected == 4) {
            const ui::Label& label = selected == 3 ? host_.StripLabel() : host_.CaptionLabel();
            const ui::Panel& panel = selected == 3 ? host_.StripPanel() : host_.CaptionPanel();
            const ui::Font& font = label.GetFont();
            values.FontName = font.Name;
            values.FontColor = font.Color;
            values.FontSize = font.Size();
            values.FontStyle = font.Style;
            values.BGColor = panel.GetColor();
            values.BGWidth = panel.Width();
            values.BGHeight = panel.Height();
            values.DirectionIsDown = cbbDirection.ItemIndex() == 1;
        }
        // The classic build has no language choice, so its message is always the Chinese half.
        if (!SaveConfig(values)) {
#if TAPLUMO_CLASSIC
            const bool chs = true;
#else
            const bool chs = host_.IsCHS();
#endif
            ui::ShowMessageBox(SelectLanguage(texts::SaveError, chs), app.Title(), ui::box::Ok);
        }
    });
    // Restoring the overlay is a separate Guard call from the save and runs after it, after any
    // error message too.
    app.Guard([&] {
        overlay.Show();
        overlay.SetEnabled(true);
        host_.ConfigOpen() = false;
        host_.SetLayout(selected);
        host_.SetInputActive(true);
    });
}

// ------------------------------------------------------------ layout

void TFrmConfig::SetPositionTrackBars() {
    const ui::Form& overlay = host_.Overlay();
    // The maxima keep the overlay wholly on screen: a 1920-pixel-wide screen and a 400-pixel-wide
    // overlay give a horizontal range of 0 to 1520.
    TrackBarPositionH.SetMax(ui::ScreenWidth() - overlay.Width());
    TrackBarPositionH.SetPosition(overlay.Left());
    TrackBarPositionV.SetMax(ui::ScreenHeight() - overlay.Height());
    TrackBarPositionV.SetPosition(overlay.Top());
}

void TFrmConfig::SetLayoutPanels() {
    // The demo timer is stopped for every layout and started again only for layout 4.
    TimerShowMultiLinesDemo.SetEnabled(false);
    switch (rg1.ItemIndex()) {
        case 3:
            SetWidth(kWideWidth);
            pnlLayoutMin.SetVisible(true);
            pnlLayoutMinMultilines.SetVisible(false);
            host_.StripLabel().SetCaption(std::wstring(kStripSample));
            // dlgFont1 and dlgColor1 are shared by both columns, so they are seeded from the
            // layout being shown.
            dlgFont1.Font = host_.StripLabel().GetFont();
            dlgColor1.Color = host_.StripPanel().GetColor();
            break;
        case 4:
            SetWidth(kWideWidth);
            pnlLayoutMinMultilines.SetVisible(true);
            pnlLayoutMin.SetVisible(false);
            host_.CaptionLabel().SetCaption(std::wstring(kCaptionSample));
            dlgFont1.Font = host_.CaptionLabel().GetFont();
            dlgColor1.Color = host_.CaptionPanel().GetColor();
            TimerShowMultiLinesDemo.SetEnabled(true);
            break;
        default:
            SetWidth(kNarrowWidth);
            pnlLayoutMin.SetVisible(false);
            pnlLayoutMinMultilines.SetVisible(false);
            // Layouts other than 3 and 4, and no selection at all, give the narrow window with no
            // columns and clear the strip label's caption.
            host_.StripLabel().SetCaption(std::wstring());
            break;
    }
    // Runs after the width change, because the columns' place depends on the new client width.
    PlaceRightColumns();
}

void TFrmConfig::PlaceRightColumns() {
    // At most one column is visible after SetLayoutPanels, and it is pinned to the right edge at
    // full client height.
    const int left = ClientWidth() - kRightColumnWidth;
    for (ui::Panel* column : {&pnlLayoutMin, &pnlLayoutMinMultilines}) {
        if (column->Visible()) column->SetBounds(left, 0, kRightColumnWidth, ClientHeight());
    }
}

void TFrmConfig::rg1Click() {
    // A refilled list has no selection and reports index -1; clicks raised while loading are
    // skipped as well.
    if (rg1.ItemIndex() < 0 || host_.ConfigLoading()) return;
    SetLayoutPanels();
    host_.SetLayout(rg1.ItemIndex());
    // The ranges are recomputed from the overlay's size after the layout has been applied.
    SetPositionTrackBars();
}

// ------------------------------------------------------------ overlay place and look

void TFrmConfig::TrackBarPositionVChange() {
    if (host_.ConfigLoading()) return;
    host_.Overlay().SetTop(TrackBarPositionV.Position());
}

void TFrmConfig::TrackBarPositionHChange() {
    if (host_.ConfigLoading()) return;
    host_.Overlay().SetLeft(TrackBarPositionH.Position());
}

void TFrmConfig::TrackBarTranparencyChange() {
    if (host_.ConfigLoading()) return;
    // Positions 0 to 250 give opacity 255 to 5. In layout 4 the demo caption is shown again at the
    // new opacity.
    host_.Overlay().SetAlphaBlendValue(static_cast<std::uint8_t>(kOpaque - TrackBarTranparency.Position()));
    if (host_.CurrentLayout() == 4) ShowMultiLinesDemo();
}

void TFrmConfig::TrackBarBGWidthChange() {
    if (host_.ConfigLoading()) return;
    // The position bars are recomputed because their maxima depend on the overlay's size.
    host_.StripPanel().SetWidth(TrackBarBGWidth.Position());
    SetPositionTrackBars();
}

void TFrmConfig::TrackBarBGHeightChange() {
    if (host_.ConfigLoading()) return;
    host_.StripPanel().SetHeight(TrackBarBGHeight.Position());
    SetPositionTrackBars();
}

void TFrmConfig::TrackBarBGWidth2Change() {
    if (host_.ConfigLoading()) return;
    host_.CaptionPanel().SetWidth(TrackBarBGWidth2.Position());
    SetPositionTrackBars();
}

void TFrmConfig::TrackBarBGHeight2Change() {
    if (host_.ConfigLoading()) return;
    host_.CaptionPanel().SetHeight(TrackBarBGHeight2.Position());
    SetPositionTrackBars();
}

// The dialogs start from what SetLayoutPanels gave them; Cancel changes nothing.
void TFrmConfig::btnSetBGColorClick() {
    // The chosen colour stays in dlgColor1 and becomes the starting colour of the next colour
    // dialog.
    if (dlgColor1.Execute(this)) host_.StripPanel().SetColor(dlgColor1.Color);
}

void TFrmConfig::btnSetBGColor2Click() {
    if (dlgColor1.Execute(this)) host_.CaptionPanel().SetColor(dlgColor1.Color);
}

void TFrmConfig::btnSetTextFontClick() {
    if (dlgFont1.Execute(this)) host_.StripLabel().SetFont(dlgFont1.Font);
}

void TFrmConfig::btnSetTextFont2Click() {
    if (dlgFont1.Execute(this)) host_.CaptionLabel().SetFont(dlgFont1.Font);
}

// ------------------------------------------------------------ captions and language

void TFrmConfig::cbbDirectionChange() {
    // The host keeps the direction, and the demo is shown right away on the chosen side of the
    // overlay.
    host_.DirectionIsDown() = cbbDirection.ItemIndex() == 1;
    ShowMultiLinesDemo();
}

void TFrmConfig::TimerShowMultiLinesDemoTimer() { ShowMultiLinesDemo(); }

void TFrmConfig::ShowMultiLinesDemo() {
    text::TFrmText*& slot = host_.DemoCaption();
    // The demo caption is made once and kept in the host's slot. Its OnDestroy empties the slot,
    // so a destroyed caption is made again on the next call.
    if (slot == nullptr) {
        // The direction is given only when the caption is made; later changes reach the caption
        // through the place set below.
        text::TFrmText& made = text::TFrmText::Create(host_.DirectionIsDown());
        made.SetStayOnTop(false);
        // A faded demo caption has nothing left to show: its fade timer stops
        // until the next refresh starts it again.
        made.TimerSetAlpha.OnTimer = [&made] {
            made.TimerSetAlphaTimer();
            if (made.AlphaBlendValue() == 0) made.TimerSetAlpha.SetEnabled(false);
        };
        made.OnDestroy = [&slot] { slot = nullptr; };
        slot = &made;
        made.Show();
    }
    text::TFrmText& demo = *slot;
    const ui::Form& overlay = host_.Overlay();
    // Down puts the caption's top at the overlay's bottom edge, and up puts its bottom at the
    // overlay's top. An overlay with top 500 and height 100 gives 600 down, and with a caption 100
    // high, 400 up.
    if (host_.DirectionIsDown()) {
        demo.SetTop(overlay.Top() + overlay.Height());
    } else {
        demo.SetTop(overlay.Top() - demo.ClientHeight());
    }
    demo.SetLeft(overlay.Left());
    demo.SetClientSize(overlay.ClientWidth(), overlay.ClientHeight());
    // Each refresh restarts the fade from the overlay's own opacity, with a step from
    // AlphaStepFor. The timer handler set up above stops once the opacity reaches 0.
    demo.TimerSetAlpha.SetEnabled(true);
    demo.SetColor(host_.CaptionPanel().GetColor());
    demo.lblText.SetFont(host_.CaptionLabel().GetFont());
    demo.SetAlphaBlendValue(overlay.AlphaBlendValue());
    demo.AlphaBlendValueStep = text::AlphaStepFor(overlay.AlphaBlendValue());
    // The caption reads a space followed by the name of one of the letters A to E.
    demo.lblText.SetCaption(L" " + std::wstring(text::GetKeyName(RandomDemoKey())));
}

#if !TAPLUMO_CLASSIC
void TFrmConfig::cbbUILanguageChange() {
    // Item 0 selects Chinese and anything else English; every text of the window is then set
    // again.
    host_.IsCHS() = cbbUILanguage.ItemIndex() == 0;
    SetConfigFormUI();
}

// Refilling the layout list leaves it without a selection; selecting the
// remembered entry again raises its click, which (after creation) applies
// the layout to the overlay once more.
void TFrmConfig::SetConfigFormUI() {
    namespace t = texts;
    // Both selections are taken before the lists are refilled, because refilling leaves the lists
    // without a selection.
    const int layout = rg1.ItemIndex();
    const int direction = cbbDirection.ItemIndex();
    const bool chs = host_.IsCHS();
    auto tr = [chs](std::wstring_view text) { return SelectLanguage(text, chs); };
    auto items = [&tr](std::span<const std::wstring_view> list) {
        std::vector<std::wstring> out;
        for (std::wstring_view item : list) out.push_back(tr(item));
        return out;
    };

    grp1.SetCaption(tr(t::grp1));
    lbl6.SetCaption(tr(t::lbl6));
    lbl7.SetCaption(tr(t::lbl7));
    lbl3.SetCaption(tr(t::lbl3));
    rg1.SetCaption(tr(t::rg1Caption));
    rg1.SetItems(items(t::rg1Items));
    lbl5.SetCaption(tr(t::lbl5));
    lbl1.SetCaption(tr(t::BackgroundColor));
    btnSetBGColor.SetCaption(tr(t::SetButton));
    lbl2.SetCaption(tr(t::BackgroundWidth));
    lbl4.SetCaption(tr(t::BackgroundHeight));
    lbl8.SetCaption(tr(t::TextFont));
    btnSetTextFont.SetCaption(tr(t::SetButton));
    lbl12.SetCaption(tr(t::lbl12));
    lbl9.SetCaption(tr(t::BackgroundColor));
    btnSetBGColor2.SetCaption(tr(t::SetButton));
    lbl10.SetCaption(tr(t::BackgroundWidth));
    lbl11.SetCaption(tr(t::BackgroundHeight));
    lbl13.SetCaption(tr(t::TextFont));
    btnSetTextFont2.SetCaption(tr(t::SetButton));
    lbl14.SetCaption(tr(t::lbl14));
    cbbDirection.SetItems(items(t::DirectionItems));
    btn1.SetCaption(tr(t::btn1));
    SetCaption(tr(t::ConfigCaption));

    rg1.SetItemIndex(layout);
    cbbDirection.SetItemIndex(direction);
    host_.SetMainFormUI();
}
#endif

}  // namespace settings
