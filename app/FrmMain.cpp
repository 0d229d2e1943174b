/*
 * Builds the overlay window and wires its parts together. The constructor lays out the controls,
 * timers and tray menu, then FormCreate picks the interface language, starts raw input, restores
 * the placement from the config file and starts the privacy controls. Raw key events go first to
 * privacy_, whose guard hands what it lets through to shownKeys_, which forwards them to router_
 * and then held_. Mouse buttons reach router_ and held_ directly, and a press is also reported to
 * privacy_; wheel turns reach only router_. router_, held_, captions_ and privacy_ all work on the
 * shared State.
 */
#include "app/FrmMain.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include "app/ReleasePage.h"
#include "picture/ArtWork.h"
#include "rawinput/RawInputObject.h"
#include "settings/ConfigFile.h"
#include "settings/IniFile.h"
#include "settings/Language.h"
#include "settings/UnitConfig.h"
#include "text/OrvFunctions.h"
#include "text/SingleLineStrip.h"
#include "ui/Application.h"
#include "ui/System.h"

namespace app {

namespace {

// The window's design size, applied in LoadDesign. ReadPlacement passes the current Width and
// Height on, and on a first run it puts the window at the bottom of the screen: on a 1080-pixel
// screen, Top is 1080 - 260 = 820.
constexpr int kDesignWidth = 710;
constexpr int kDesignHeight = 260;
constexpr std::uint8_t kDesignAlpha = 150;
// The opacity a first run starts with, when no config file exists.
constexpr std::uint8_t kLowestStartAlpha = 127;
// Period of the wheel and key-flash timers; the delete-char timer uses kDeleteCharIntervalMs
// instead.
constexpr unsigned kFlashIntervalMs = 50;
constexpr unsigned kDeleteCharIntervalMs = 300;

using picture::art::Scene;

}  // namespace

// The header declares the private helpers after the controls, timers, images, State and
// SystemEvents. Every reference handed to captions_, router_, held_, shownKeys_ and privacy_
// therefore points at a member that is already built, and reordering those declarations would
// break this. router_ gets a callback rather than a path, so it reads the config path each time it
// needs it.
TFrmMain::TFrmMain()
    : ui::Form(ui::FormStyle::Borderless),
      imgLayoutToShow(*this),
      pnlMinLayout(*this),
      lblShowKeys(pnlMinLayout),
      pnlMinLayout2(*this),
      lblShowKeys2(pnlMinLayout2),
      S1(L"设置(&S)"),
      N3(L"-"),
      N1(L"关于(&A)..."),
      X1(L"退出(&X)"),
      TrayIcon1(*this),
      TimerWheelUp(kFlashIntervalMs),
      TimerWheelDown(kFlashIntervalMs),
      TimerKeyBetween2_9(kFlashIntervalMs),
      TimerDeleteChar(kDeleteCharIntervalMs),
      imgFull(Scene::Full, false),
      imgFullActive(Scene::Full, true),
      imgMOBA(Scene::Moba, false),
      imgMOBAActive(Scene::Moba, true),
      imgShot(Scene::Shooter, false),
      imgShotActive(Scene::Shooter, true),
      captions_(*this, pnlMinLayout2, lblShowKeys2, State.DirectionIsDown),
      router_(picture::OverlayParts{*this, imgLayoutToShow, pnlMinLayout, lblShowKeys, pnlMinLayout2, lblShowKeys2,
                                    TimerWheelUp, TimerWheelDown, TimerKeyBetween2_9, TimerDeleteChar, ActiveImage,
                                    IdleImage},
              picture::LayoutPictures{{&imgFull, &imgMOBA, &imgShot}, {&imgFullActive, &imgMOBAActive, &imgShotActive}},
              State, captions_, [this] { return ConfigPath(); }),
      held_(router_, State, captions_, SystemEvents),
      shownKeys_(router_, held_),
      privacy_(PrivacyParts{shownKeys_, State, TrayIcon1, HidePasswordsItem, PauseItem}, SystemEvents) {
    // LoadDesign must come first, because privacy_.Start in FormCreate sets handlers on the menu
    // items and extends the tray tip that LoadDesign prepares.
    LoadDesign();
    FormCreate();
}

TFrmMain::~TFrmMain() {
    // Stopped before anything else, because the handler privacy_ added captures a member that is
    // destroyed before SystemEvents itself.
    SystemEvents.Stop();
    // The caption windows belong to the application; only the list goes here.
    captions_.Clear();
}

void TFrmMain::LoadDesign() {
    SetName(L"FrmMain");
    // The position is provisional: ReadPlacement sets Top and Left during FormCreate.
    SetBounds(301, 132, kDesignWidth, kDesignHeight);
    SetColor(ui::clBlack);
    SetStayOnTop(true);
    SetAlphaBlend(true);
    // Both branches of ReadPlacement replace this value.
    SetAlphaBlendValue(kDesignAlpha);
    ui::Font font;
    font.Name = L"Tahoma";
    font.Height = -13;
    font.Charset = ui::GB2312_CHARSET_ID;
    SetFont(font);

    imgLayoutToShow.SetName(L"imgLayoutToShow");
    imgLayoutToShow.SetBounds(0, 0, 710, 165);

    ui::Font labelFont = font;
    labelFont.Height = -19;
    labelFont.Color = ui::clWhite;
    // Both panel and label pairs get the same setup. The panels start hidden, and each label fills
    // its panel with a transparent background.
    for (auto [panel, label, panelName, labelName] :
         {std::tuple{&pnlMinLayout, &lblShowKeys, L"pnlMinLayout", L"lblShowKeys"},
          std::tuple{&pnlMinLayout2, &lblShowKeys2, L"pnlMinLayout2", L"lblShowKeys2"}}) {
        panel->SetName(panelName);
        panel->SetBounds(0, 0, 400, 25);
        panel->SetColor(ui::clBlack);
        panel->SetVisible(false);
        label->SetName(labelName);
        label->SetAlign(ui::Align::Client);
        label->SetFont(labelFont);
        label->SetColor(ui::clBlack);
        label->SetTransparent(true);
    }

#if TAPLUMO_CLASSIC
    // The classic build's menu has no privacy items; the order of each list is the menu's order.
    for (ui::MenuItem* item : {&S1, &N3, &N1, &X1}) pm1.Add(*item);
#else
    for (ui::MenuItem* item : {&S1, &HidePasswordsItem, &PauseItem, &N3, &N1, &X1}) pm1.Add(*item);
#endif
    // The two privacy items get their handlers in privacy_.Start, not here.
    S1.OnClick = [this] { S1Click(); };
    N1.OnClick = [this] { N1Click(); };
    X1.OnClick = [this] { X1Click(); };
    TrayIcon1.SetPopupMenu(&pm1);
    // The tip is the title as it stands when the icon is made.
    TrayIcon1.SetHint(ui::Application::Instance().Title());
    TrayIcon1.OnDblClick = [this] { TrayIcon1DblClick(); };
    TrayIcon1.SetVisible(true);

    // Each timer forwards its tick to the matching router_ handler.
    TimerWheelUp.OnTimer = [this] { router_.TimerWheelUpTimer(); };
    TimerWheelDown.OnTimer = [this] { router_.TimerWheelDownTimer(); };
    TimerKeyBetween2_9.OnTimer = [this] { router_.TimerKeyBetween2_9Timer(); };
    TimerDeleteChar.OnTimer = [this] { router_.TimerDeleteCharTimer(); };
    // FormShow runs on showing, and that is where SystemEvents starts listening.
    OnShow = [this] { FormShow(); };
}

void TFrmMain::FormCreate() {
#if TAPLUMO_CLASSIC
    ui::Application& app = ui::Application::Instance();
    app.SetTitle(app.Title() + text::GetFileVersionString());
    // On refusal the application is already terminating. Returning skips raw input and placement,
    // and RunProgram then sees Terminated and never shows the window.
    if (RefuseForeignSystem()) return;
    IsCHSValue = true;
#else
    // The language check receives a callback for the system language name rather than the name
    // itself.
    IsCHSValue = settings::DetectIsCHS([] { return text::GetSystemLanguageName(); });
#endif
    // Assumed to be a first run until ReadPlacement finds a config file.
    FirstRun = true;
    State.ConfigOpen = false;
    State.RecentKeys.clear();
    CreateRawInput();
    ReadPlacement();
    SetTransparentColorValue(ui::clWhite);
#if !TAPLUMO_CLASSIC
    // Only the non-classic build rewrites the title and menu captions in the detected language;
    // the classic build keeps its design captions.
    SetMainFormUI();
#endif
    // Mouse input passes through the overlay to the windows below it.
    SetClickThrough(true);
    // Runs last, so the menu items and tray icon it configures already exist. The classic build's
    // Start ignores its arguments.
    privacy_.Start(ConfigPath(), IsCHSValue);
}

bool TFrmMain::RefuseForeignSystem() {
    // Returns at once when the system language is accepted. Otherwise the program ends whatever
    // the answer; a Yes first shows a second box and opens the release page with Chinese text.
    if (settings::ClassicLanguageAccepted(text::GetSystemLanguageName())) return false;
    ui::Application& app = ui::Application::Instance();
    const int answer = ui::ShowMessageBox(std::wstring(settings::texts::ClassicNotChinese), app.Title(),
                                          ui::box::IconQuestion | ui::box::YesNo);
    if (answer == ui::answer::Yes) {
        ui::ShowMessageBox(std::wstring(settings::texts::ClassicCode), app.Title(), ui::box::Ok);
        OpenReleasePage(true);
    }
    app.Terminate();
    return true;
}

void TFrmMain::CreateRawInput() {
    // Without raw input the overlay still runs (settings, tray, exit) and
    // shows no input; the failure is reported once.
    ui::Application& app = ui::Application::Instance();
    try {
        // If construction throws, RawKeyBoard stays null, no handler is bound, and SetInputActive
        // skips it.
        RawKeyBoard = std::make_unique<TRIOKeyBoard>();
    } catch (const std::exception& e) {
        app.ShowException(e);
        return;
    }
    try {
        // A failed activation is reported, but the handlers below are still bound.
        RawKeyBoard->SetActive(true);
    } catch (const std::exception& e) {
        app.ShowException(e);
    }
    using namespace std::placeholders;
    // Each placeholder count matches the handler's parameters after the sender pointer: four for
    // keys, five for buttons, three for wheels.
    RawKeyBoard->SetOnRawKeyDown(std::bind(&TFrmMain::RawKeyDown, this, _1, _2, _3, _4));
    RawKeyBoard->SetOnRawKeyUp(std::bind(&TFrmMain::RawKeyUp, this, _1, _2, _3, _4));
    RawKeyBoard->SetOnRawMouseDown(std::bind(&TFrmMain::RawMouseDown, this, _1, _2, _3, _4, _5));
    RawKeyBoard->SetOnRawMouseUp(std::bind(&TFrmMain::RawMouseUp, this, _1, _2, _3, _4, _5));
    RawKeyBoard->SetOnRawMouseWheelDown(std::bind(&TFrmMain::RawMouseWheelDown, this, _1, _2, _3));
    RawKeyBoard->SetOnRawMouseWheelUp(std::bind(&TFrmMain::RawMouseWheelUp, this, _1, _2, _3));
}

void TFrmMain::ReadPlacement() {
    const std::wstring path = ConfigPath();
    const int H = ui::ScreenHeight();
    const int W = ui::ScreenWidth();
    // An existing config file means this is not a first run. The placement is read with the screen
    // and window sizes passed in.
    if (ui::FileExists(path)) {
        FirstRun = false;
        settings::TIniFile ini(path);
        const settings::StartupPlacement place = settings::ReadStartupPlacement(ini, W, H, Width(), Height());
        SetTop(place.Top);
        SetLeft(place.Left);
        SetAlphaBlendValue(place.Alpha);
        // A stored layout the overlay does not know starts the full keyboard.
        SetLayout(place.Layout >= 0 && place.Layout <= 4 ? place.Layout : 0);
    } else {
        // With no file, the window sits in the bottom-left corner at the lowest start opacity, on
        // the full keyboard layout.
        SetTop(H - Height());
        SetLeft(0);
        SetAlphaBlendValue(kLowestStartAlpha);
        State.CurrentLayout = 0;
        SetLayout(0);
    }
}

void TFrmMain::FormShow() {
    // Keeps the overlay off the taskbar; on a first run the settings window opens at once.
    ui::Application::Instance().HideTaskbarButton();
    SystemEvents.Start();
    if (FirstRun) S1Click();
}

std::wstring TFrmMain::ConfigPath() const { return settings::ConfigPath(); }

// These forwarders keep TFrmMain's public methods for other callers while router_ and captions_ do
// the work.
void TFrmMain::SetLayout(int LayoutIndex) { router_.SetLayout(LayoutIndex); }

void TFrmMain::CheckKeyboardLED(std::uint16_t Key) { router_.CheckKeyboardLED(Key); }

std::wstring TFrmMain::CombineChars() const { return text::CombineChars(State.RecentKeys); }

void TFrmMain::ShowMultiLinesForm(std::uint16_t Key) { captions_.ShowMultiLinesForm(Key); }

void TFrmMain::CloseMultiLinesForm(std::uint16_t Key) { captions_.CloseMultiLinesForm(Key); }

void TFrmMain::SetMainFormUI() {
    using settings::SelectLanguage;
    namespace t = settings::texts;
    ui::Application::Instance().SetTitle(SelectLanguage(t::AppTitle, IsCHSValue) + std::wstring(t::VersionLabel));
    N1.SetCaption(SelectLanguage(t::N1, IsCHSValue));
    X1.SetCaption(SelectLanguage(t::X1, IsCHSValue));
    S1.SetCaption(SelectLanguage(t::S1, IsCHSValue));
    // privacy_ relabels its own two menu items.
    privacy_.ApplyLanguage(IsCHSValue);
}

void TFrmMain::SetInputActive(bool on) {
    // RawKeyBoard is null when its creation failed; held_ is told of the switch either way.
    if (RawKeyBoard) RawKeyBoard->SetActive(on);
    held_.InputSwitched(on);
}

// ------------------------------------------------------------ tray menu

void TFrmMain::S1Click() {
    // The overlay is disabled, and input and the delete-char timer are stopped, before the
    // settings window shows.
    SetEnabled(false);
    SetInputActive(false);
    TimerDeleteChar.SetEnabled(false);
    // A new settings window is made only when none is open. The application owns it and FrmConfig
    // only points at it, so an open window is shown again through that pointer.
    if (!State.ConfigOpen) {
        auto window = std::make_unique<settings::TFrmConfig>(*this);
        FrmConfig = window.get();
        ui::Application::Instance().Adopt(std::move(window));
    }
    FrmConfig->Show();
}

void TFrmMain::TrayIcon1DblClick() { S1Click(); }

// The about box comes first; the code box and the release page follow only a Yes to the question.
// The classic build always uses the Chinese texts.
void TFrmMain::N1Click() {
    const std::wstring& title = ui::Application::Instance().Title();
    namespace t = settings::texts;
#if TAPLUMO_CLASSIC
    const std::wstring about(t::ClassicAbout);
    const std::wstring question = settings::SelectLanguage(t::AboutQuestionText, true);
    const std::wstring caption = settings::SelectLanguage(t::AboutQuestionCaption, true);
    const std::wstring code = settings::SelectLanguage(t::ExtractCode, true);
#else
    const std::wstring about = settings::SelectLanguage(t::About, IsCHSValue);
    const std::wstring question = settings::SelectLanguage(t::AboutQuestionText, IsCHSValue);
    const std::wstring caption = settings::SelectLanguage(t::AboutQuestionCaption, IsCHSValue);
    const std::wstring code = settings::SelectLanguage(t::ExtractCode, IsCHSValue);
#endif
    ui::ShowMessageBox(about, title, ui::box::Ok);
    if (ui::ShowMessageBox(question, caption, ui::box::IconQuestion | ui::box::YesNo) != ui::answer::Yes) return;
    ui::ShowMessageBox(code, title, ui::box::Ok);
#if TAPLUMO_CLASSIC
    OpenReleasePage(true);
#else
    OpenReleasePage(IsCHSValue);
#endif
}

void TFrmMain::X1Click() { Close(); }

// ------------------------------------------------------------ raw input

void TFrmMain::RawKeyDown(TRIOKeyBoard*, std::uint16_t Key, bool IsLeft, std::uintptr_t) {
    // Keys reach privacy_ first; only what its guard passes reaches shownKeys_ and from there the
    // router.
    privacy_.KeyDown(Key, IsLeft);
}

void TFrmMain::RawKeyUp(TRIOKeyBoard*, std::uint16_t Key, bool IsLeft, std::uintptr_t) {
    privacy_.KeyUp(Key, IsLeft);
}

// The router is told before held_, and the same order holds for a release.
void TFrmMain::ShownKeys::ReceiveKeyDown(std::uint16_t key, bool isLeft) {
    Router.RawKeyDown(key, isLeft);
    Held.KeyDown(key, isLeft);
}

void TFrmMain::ShownKeys::ReceiveKeyUp(std::uint16_t key, bool isLeft) {
    Router.RawKeyUp(key, isLeft);
    Held.KeyUp(key, isLeft);
}

void TFrmMain::RawMouseDown(TRIOKeyBoard*, TMyMouseButton Button, std::int32_t, std::int32_t, std::uintptr_t) {
    // A button press is also reported to the guard; releases and wheel turns are not.
    privacy_.MouseDown();
    router_.RawMouseDown(Button);
    held_.ButtonDown(Button);
}

void TFrmMain::RawMouseUp(TRIOKeyBoard*, TMyMouseButton Button, std::int32_t, std::int32_t, std::uintptr_t) {
    router_.RawMouseUp(Button);
    held_.ButtonUp(Button);
}

void TFrmMain::RawMouseWheelUp(TRIOKeyBoard*, ui::Point, std::uintptr_t) { router_.RawMouseWheelUp(); }

void TFrmMain::RawMouseWheelDown(TRIOKeyBoard*, ui::Point, std::uintptr_t) { router_.RawMouseWheelDown(); }

}  // namespace app
