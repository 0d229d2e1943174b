// The overlay window `TFrmMain`: a borderless, always-on-top, semi-transparent,
// click-through window that shows input in one of five layouts, with the
// notification-area icon and its menu. It holds the overlay's shared state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/InputPrivacy.h"
#include "guard/InputGuard.h"
#include "picture/ArtWork.h"
#include "picture/HeldInput.h"
#include "picture/LayoutRouter.h"
#include "rawinput/MouseButton.h"
#include "settings/ConfigHost.h"
#include "text/MultiLineCaptions.h"
#include "ui/Bitmap.h"
#include "ui/Controls.h"
#include "ui/SystemEvents.h"
#include "ui/Timer.h"
#include "ui/Tray.h"

class TRIOKeyBoard;

namespace settings {
class TFrmConfig;
}

namespace app {

class TFrmMain final : public ui::Form, public settings::ConfigHost {
public:
    // Builds the window as designed, then runs FormCreate.
    TFrmMain();
    // FormDestroy.
    ~TFrmMain() override;

    // Components.
    ui::Picture imgLayoutToShow;
    ui::Panel pnlMinLayout;
    ui::Label lblShowKeys;
    ui::Panel pnlMinLayout2;
    ui::Label lblShowKeys2;
    ui::MenuItem S1;
    // taplumo only: the automatic password guard and the user's pause, with check marks.
    ui::MenuItem HidePasswordsItem;
    ui::MenuItem PauseItem;
    ui::MenuItem N3;
    ui::MenuItem N1;
    ui::MenuItem X1;
    ui::PopupMenu pm1;
    ui::TrayIcon TrayIcon1;
    ui::Timer TimerWheelUp;
    ui::Timer TimerWheelDown;
    ui::Timer TimerKeyBetween2_9;
    ui::Timer TimerDeleteChar;

    // The program's one watcher of system events (focus, foreground, desktop
    // switches, session lock, resume): features add their handlers while the
    // overlay is built; it listens from the overlay's first showing until the
    // overlay is destroyed.
    ui::SystemEventWatcher SystemEvents;

    // The six layout pictures (drawn when their layout is shown) and the two
    // working images of the layout shown.
    picture::art::ScenePicture imgFull, imgFullActive, imgMOBA, imgMOBAActive, imgShot, imgShotActive;
    ui::Bitmap ActiveImage;
    ui::Bitmap IdleImage;

    // Shared state.
    picture::OverlayState State;
    bool FirstRun = true;
    bool IsCHSValue = false;
    bool ConfigLoadingValue = false;
    text::TFrmText* DemoCaptionValue = nullptr;
    settings::TFrmConfig* FrmConfig = nullptr;
    std::unique_ptr<TRIOKeyBoard> RawKeyBoard;

    // Public methods used across the program.
    void SetLayout(int LayoutIndex) override;
    void CheckKeyboardLED(std::uint16_t Key);
    void SetMainFormUI() override;
    std::wstring CombineChars() const;
    void ShowMultiLinesForm(std::uint16_t Key);
    void CloseMultiLinesForm(std::uint16_t Key);

    // Tray menu and icon handlers.
    void S1Click();
    void N1Click();
    void X1Click();
    void TrayIcon1DblClick();

    // Raw input handlers.
    void RawKeyDown(TRIOKeyBoard* Sender, std::uint16_t Key, bool IsLeft, std::uintptr_t KeyBoardHandle);
    void RawKeyUp(TRIOKeyBoard* Sender, std::uint16_t Key, bool IsLeft, std::uintptr_t KeyBoardHandle);
    void RawMouseDown(TRIOKeyBoard* Sender, TMyMouseButton Button, std::int32_t X, std::int32_t Y,
                      std::uintptr_t MouseHandle);
    void RawMouseUp(TRIOKeyBoard* Sender, TMyMouseButton Button, std::int32_t X, std::int32_t Y,
                    std::uintptr_t MouseHandle);
    void RawMouseWheelUp(TRIOKeyBoard* Sender, ui::Point MousePos, std::uintptr_t MouseHandle);
    void RawMouseWheelDown(TRIOKeyBoard* Sender, ui::Point MousePos, std::uintptr_t MouseHandle);

    text::TMultiLineCaptions& Captions() { return captions_; }
    picture::TOverlayRouter& Router() { return router_; }
    picture::HeldInput& Held() { return held_; }
    InputPrivacy& Privacy() { return privacy_; }

    // settings::ConfigHost
    ui::Form& Overlay() override { return *this; }
    ui::Panel& StripPanel() override { return pnlMinLayout; }
    ui::Label& StripLabel() override { return lblShowKeys; }
    ui::Panel& CaptionPanel() override { return pnlMinLayout2; }
    ui::Label& CaptionLabel() override { return lblShowKeys2; }
    std::uint8_t CurrentLayout() const override { return State.CurrentLayout; }
    void SetInputActive(bool on) override;
    std::wstring ConfigPath() const override;
    bool& ConfigOpen() override { return State.ConfigOpen; }
    bool& ConfigLoading() override { return ConfigLoadingValue; }
    bool& IsCHS() override { return IsCHSValue; }
    bool& DirectionIsDown() override { return State.DirectionIsDown; }
    text::TFrmText*& DemoCaption() override { return DemoCaptionValue; }

private:
    void LoadDesign();
    void FormCreate();
    void FormShow();
    void CreateRawInput();
    void ReadPlacement();
    // The classic build's start-up refusal; true when the program must end.
    bool RefuseForeignSystem();

    text::TMultiLineCaptions captions_;
    picture::TOverlayRouter router_;
    picture::HeldInput held_;
    // Key events the password guard lets through go to the router, then to held_.
    struct ShownKeys final : guard::KeyReceiver {
        picture::TOverlayRouter& Router;
        picture::HeldInput& Held;
        ShownKeys(picture::TOverlayRouter& router, picture::HeldInput& held) : Router(router), Held(held) {}
        void ReceiveKeyDown(std::uint16_t key, bool isLeft) override;
        void ReceiveKeyUp(std::uint16_t key, bool isLeft) override;
    } shownKeys_;
    InputPrivacy privacy_;
};

}  // namespace app
