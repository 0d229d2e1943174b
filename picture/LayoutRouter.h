// Layout switching and input routing of the overlay: which picture or text
// panel it shows, and what each key, button and wheel event lights, writes
// or opens in the current layout.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture/ArtWork.h"
#include "picture/LockToggles.h"
#include "rawinput/MouseButton.h"
#include "ui/Bitmap.h"
#include "ui/Controls.h"
#include "ui/Timer.h"

namespace text {
class TMultiLineCaptions;
}

namespace picture {

// The overlay's parts that layout switching and routing act on.
struct OverlayParts {
    ui::Form& Overlay;
    ui::Picture& imgLayoutToShow;
    ui::Panel& pnlMinLayout;
    ui::Label& lblShowKeys;
    ui::Panel& pnlMinLayout2;
    ui::Label& lblShowKeys2;
    ui::Timer& TimerWheelUp;
    ui::Timer& TimerWheelDown;
    ui::Timer& TimerKeyBetween2_9;
    ui::Timer& TimerDeleteChar;
    ui::Bitmap& ActiveImage;
    ui::Bitmap& IdleImage;
};

// Idle and lit picture of each picture layout (0, 1, 2), drawn when their
// layout is switched to.
struct LayoutPictures {
    std::array<const art::ScenePicture*, 3> Idle{};
    std::array<const art::ScenePicture*, 3> Lit{};
};

// The overlay state that routing and switching share with the rest of the
// program; it lives in the overlay.
struct OverlayState {
    std::uint8_t CurrentLayout = 0;
    std::uint16_t LastKeyDown = 0;
    bool KeyBetween2_9 = false;
    std::uint16_t KeyBetween2_9Code = 0;
    bool ConfigOpen = false;
    bool DirectionIsDown = false;
    std::vector<std::wstring> RecentKeys;
    // Set by the password guard and the pause: key-downs show nothing
    // (a lock indicator still follows the system), and mouse buttons and the
    // wheel show nothing. Key-ups always release what is shown.
    bool KeysHidden = false;
    bool MouseHidden = false;
    // Keys whose down was hidden: their repeats stay hidden and their up
    // only ends that (it never lights a key).
    std::bitset<256> HiddenDowns;
};

class TOverlayRouter {
public:
    TOverlayRouter(OverlayParts parts, LayoutPictures pictures, OverlayState& state,
                   text::TMultiLineCaptions& captions, std::function<std::wstring()> configPath);
    TOverlayRouter(const TOverlayRouter&) = delete;
    TOverlayRouter& operator=(const TOverlayRouter&) = delete;

    // Puts the overlay into layout 0..4; any other index only stops the strip's timer.
    void SetLayout(int LayoutIndex);

    void LightRect(const ui::Rect& r);
    void UnlightRect(const ui::Rect& r);
    // Redraws the lock indicator of Key (CapsLock, NumLock, ScrollLock) from
    // the lock state (LockToggles: the system's at the last layout switch,
    // followed by the lock keys pressed since).
    void CheckKeyboardLED(std::uint16_t Key);

    void RawKeyDown(std::uint16_t Key, bool IsLeft);
    void RawKeyUp(std::uint16_t Key, bool IsLeft);
    void RawMouseDown(TMyMouseButton Button);
    void RawMouseUp(TMyMouseButton Button);
    void RawMouseWheelUp();
    void RawMouseWheelDown();

    void TimerWheelUpTimer();
    void TimerWheelDownTimer();
    void TimerKeyBetween2_9Timer();
    void TimerDeleteCharTimer();

private:
    void ApplyTextLayout(int layout);
    void HideKeyDown(std::uint16_t Key);
    const ui::Rect* MouseRect(TMyMouseButton Button) const;

    OverlayParts p_;
    LayoutPictures pictures_;
    OverlayState& s_;
    text::TMultiLineCaptions& captions_;
    std::function<std::wstring()> configPath_;
    LockToggles locks_;
    int picturesOf_ = -1;  // the layout whose pictures ActiveImage and IdleImage hold
};

// The full-keyboard rectangle of a key event: right Ctrl, Alt and Shift and
// keypad Enter (not left) have rectangles of their own.
const ui::Rect& FullKeyboardRect(std::uint16_t Key, bool IsLeft);

}  // namespace picture
