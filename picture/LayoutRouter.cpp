/*
 * Routes raw key and mouse events to the layout OverlayState names. Layouts 0 to 2 light a key by
 * copying its rectangle from the lit working image onto the shown image and unlight it by copying
 * from the idle image; layout 3 feeds the single-line strip and layout 4 the multi-line captions.
 * SetLayout draws both working images and sets CurrentLayout, which every handler switches on. The
 * lock tracker, the repeat check on LastKeyDown and the hidden-down bits are shared by all
 * layouts.
 */
#include "picture/LayoutRouter.h"

#include "picture/KeyGeometry.h"
#include "rawinput/VirtualKeys.h"
#include "settings/ConfigFile.h"
#include "settings/IniFile.h"
#include "text/MultiLineCaptions.h"
#include "text/SingleLineStrip.h"
#include "ui/System.h"

namespace picture {

namespace {

using namespace rawinput;  // virtual-key codes
// Table entries for the right-hand copies; a right-hand Enter is shown as the keypad Enter.
constexpr std::uint16_t KeypadEnterEntry = 14;
constexpr std::uint16_t RightShiftEntry = 161;
constexpr std::uint16_t RightControlEntry = 163;
constexpr std::uint16_t RightAltEntry = 165;

// Digit keys 2 to 9 are codes 50 to 57; their release can flash the key instead of unlighting it.
bool IsFlashKey(std::uint16_t Key) { return Key >= 50 && Key <= 59; }

bool HiddenDown(const OverlayState& s, std::uint16_t Key) { return Key < s.HiddenDowns.size() && s.HiddenDowns.test(Key); }

}  // namespace

// Example: vk::Control with IsLeft false maps to entry 163 and vk::Return to entry 14; left keys
// and every other code use their own entry.
const ui::Rect& FullKeyboardRect(std::uint16_t Key, bool IsLeft) {
    if (!IsLeft) {
        switch (Key) {
            case vk::Control: return FullKeyRect(RightControlEntry);
            case vk::Alt: return FullKeyRect(RightAltEntry);
            case vk::Shift: return FullKeyRect(RightShiftEntry);
            case vk::Return: return FullKeyRect(KeypadEnterEntry);
            default: break;
        }
    }
    return FullKeyRect(Key);
}

TOverlayRouter::TOverlayRouter(OverlayParts parts, LayoutPictures pictures, OverlayState& state,
                               text::TMultiLineCaptions& captions, std::function<std::wstring()> configPath)
    : p_(parts), pictures_(pictures), s_(state), captions_(captions), configPath_(std::move(configPath)) {}

// ------------------------------------------------------------ drawing

void TOverlayRouter::LightRect(const ui::Rect& r) { p_.imgLayoutToShow.CopyRect(r, p_.ActiveImage); }

void TOverlayRouter::UnlightRect(const ui::Rect& r) { p_.imgLayoutToShow.CopyRect(r, p_.IdleImage); }

// Only the three lock keys have indicators, and their rectangles belong to layout 0, so every
// caller uses this only there.
void TOverlayRouter::CheckKeyboardLED(std::uint16_t Key) {
    const ui::Rect* led = nullptr;
    switch (Key) {
        case vk::CapsLock: led = &CapsLockLedRect; break;
        case vk::NumLock: led = &NumLockLedRect; break;
        case vk::ScrollLock: led = &FullKeyRects[0]; break;
        default: return;
    }
    if (locks_.IsOn(Key)) {
        LightRect(*led);
    } else {
        UnlightRect(*led);
    }
}

const ui::Rect* TOverlayRouter::MouseRect(TMyMouseButton Button) const {
    switch (s_.CurrentLayout) {
        case 0: return FindMouseRect(FullMouseRects, Button);
        case 1: return FindMouseRect(MobaMouseRects, Button);
        case 2: return FindMouseRect(ShooterMouseRects, Button);
        default: return nullptr;
    }
}

// ------------------------------------------------------- layout switch

void TOverlayRouter::SetLayout(int LayoutIndex) {
    // Lock states are read again first, since the indicators of layout 0 are drawn from them
    // below.
    locks_.Resync();
    // Auto-size is off while bounds and panels change and back on at the end, so the overlay
    // resizes once to the final content.
    p_.Overlay.SetAutoSize(false);
    // The strip's ageing timer stops on every switch; only ApplyTextLayout for layout 3 starts it
    // again.
    p_.TimerDeleteChar.SetEnabled(false);
    if (LayoutIndex >= 0 && LayoutIndex <= 2) {
        // The two working images are all the overlay keeps of the pictures:
        // drawn when the layout changes.
        if (picturesOf_ != LayoutIndex) {
            p_.IdleImage = pictures_.Idle[LayoutIndex]->Draw();
            p_.ActiveImage = pictures_.Lit[LayoutIndex]->Draw();
            picturesOf_ = LayoutIndex;
        }
        const ui::Bitmap& idle = p_.IdleImage;
        s_.CurrentLayout = static_cast<std::uint8_t>(LayoutIndex);
        p_.imgLayoutToShow.SetVisible(true);
        p_.imgLayoutToShow.SetBounds(p_.imgLayoutToShow.Left(), p_.imgLayoutToShow.Top(), idle.Width(),
                                     idle.Height());
        p_.imgLayoutToShow.SetPicture(idle);
        p_.pnlMinLayout.SetVisible(false);
        p_.pnlMinLayout2.SetVisible(false);
        p_.Overlay.SetTransparentColor(true);
        // Setting the idle picture drops any lit indicator, so all three are redrawn from the lock
        // states.
        if (LayoutIndex == 0) {
            CheckKeyboardLED(vk::CapsLock);
            CheckKeyboardLED(vk::NumLock);
            CheckKeyboardLED(vk::ScrollLock);
        }
    } else if (LayoutIndex == 3 || LayoutIndex == 4) {
        ApplyTextLayout(LayoutIndex);
    }
    p_.Overlay.SetAutoSize(true);
}

void TOverlayRouter::ApplyTextLayout(int layout) {
    const bool single = layout == 3;
    ui::Panel& panel = single ? p_.pnlMinLayout : p_.pnlMinLayout2;
    ui::Label& label = single ? p_.lblShowKeys : p_.lblShowKeys2;
    s_.CurrentLayout = static_cast<std::uint8_t>(layout);
    p_.Overlay.SetTransparentColor(false);
    // The picture is hidden and shrunk to zero so that auto-size fits the overlay to the panel
    // alone.
    p_.imgLayoutToShow.SetBounds(p_.imgLayoutToShow.Left(), p_.imgLayoutToShow.Top(), 0, 0);
    p_.imgLayoutToShow.SetVisible(false);
    p_.pnlMinLayout.SetVisible(single);
    p_.pnlMinLayout2.SetVisible(!single);
    if (!single && !s_.ConfigOpen) label.SetCaption(L"");

    const std::wstring path = configPath_();
    if (ui::FileExists(path)) {
        const settings::TextLayoutSettings read = settings::ReadTextLayoutSettings(settings::TIniFile(path), layout);
        ui::Font font = label.GetFont();
        font.Name = read.FontName;
        font.SetSize(read.FontSize);
        font.Color = read.FontColor;
        font.Style = read.FontStyle;
        label.SetFont(font);
        panel.SetColor(read.BGColor);
        panel.SetWidth(read.BGWidth);
        panel.SetHeight(read.BGHeight);
        // The direction changes only when the file sets one; otherwise the current value stays.
        if (read.DirectionIsDown) s_.DirectionIsDown = *read.DirectionIsDown;
    } else {
        // Without a config file the panel takes its default 110 by 25 size and keeps its current
        // font and colour.
        const auto& size = single ? SingleLineDefaultSize : MultiLineDefaultSize;
        panel.SetWidth(size.Width);
        panel.SetHeight(size.Height);
    }
    if (single && !s_.ConfigOpen) p_.TimerDeleteChar.SetEnabled(true);
}

// ------------------------------------------------------------- events

void TOverlayRouter::HideKeyDown(std::uint16_t Key) {
    // The hidden down is recorded so its up is recognised; on layout 0 the indicator still follows
    // the lock state.
    if (Key < s_.HiddenDowns.size()) s_.HiddenDowns.set(Key);
    if (s_.CurrentLayout == 0) CheckKeyboardLED(Key);
}

void TOverlayRouter::RawKeyDown(std::uint16_t Key, bool IsLeft) {
    // The lock tracker sees every down, auto-repeats and hidden keys included, before anything is
    // filtered.
    locks_.KeyDown(Key);
    // LastKeyDown is cleared by every up, so pressing the same key again after a release is not a
    // repeat; hidden downs never set it.
    if (Key == s_.LastKeyDown) return;  // auto-repeat of the held key
    if (s_.KeysHidden || HiddenDown(s_, Key)) {
        HideKeyDown(Key);
        return;
    }
    // True only while the last shown down was a digit 2 to 9; that digit's up uses it to choose
    // between unlighting and flashing.
    s_.KeyBetween2_9 = IsFlashKey(Key);
    switch (s_.CurrentLayout) {
        case 0:
            LightRect(FullKeyboardRect(Key, IsLeft));
            CheckKeyboardLED(Key);
            break;
        case 1:
            if (const ui::Rect* r = FindKeyRect(MobaKeys, Key)) LightRect(*r);
            break;
        case 2:
            if (const ui::Rect* r = FindKeyRect(ShooterKeys, Key)) LightRect(*r);
            break;
        // Layout 3 has no up handling: the strip is aged only by TimerDeleteChar.
        case 3: text::AddKeyToStrip(Key, s_.RecentKeys, p_.lblShowKeys); break;
        case 4: captions_.KeyDown(Key); break;
        default: break;
    }
    s_.LastKeyDown = Key;
}

void TOverlayRouter::RawKeyUp(std::uint16_t Key, bool IsLeft) {
    locks_.KeyUp(Key);
    s_.LastKeyDown = 0;
    // The up of a hidden down still releases whatever the key shows from
    // before (its earlier down), but never flashes it.
    const bool hiddenDown = HiddenDown(s_, Key);
    if (hiddenDown) s_.HiddenDowns.reset(Key);
    switch (s_.CurrentLayout) {
        case 0:
            if (IsFlashKey(Key) && !hiddenDown) {
                // Example: press 3, press A, release 3; A set this false, so 3 stays lit until
                // TimerKeyBetween2_9 unlights it. Pressing and releasing 3 alone unlights it at
                // once.
                if (s_.KeyBetween2_9) {
                    UnlightRect(FullKeyRect(Key));
                } else {
                    // Another key went down since this one: flash it once. A
                    // flash still pending for another digit ends now, so
                    // that key does not stay lit.
                    if (p_.TimerKeyBetween2_9.Enabled() && s_.KeyBetween2_9Code != Key) {
                        UnlightRect(FullKeyRect(s_.KeyBetween2_9Code));
                    }
                    LightRect(FullKeyRect(Key));
                    s_.KeyBetween2_9Code = Key;
                    p_.TimerKeyBetween2_9.SetEnabled(true);
                }
            } else {
                // Every other key, and a digit whose down was hidden, unlights at once; right-hand
                // copies use their own entries.
                UnlightRect(FullKeyboardRect(Key, IsLeft));
            }
            CheckKeyboardLED(Key);
            break;
        case 1:
            if (const ui::Rect* r = FindKeyRect(MobaKeys, Key)) UnlightRect(*r);
            break;
        case 2:
            if (const ui::Rect* r = FindKeyRect(ShooterKeys, Key)) UnlightRect(*r);
            break;
        case 4: captions_.KeyUp(Key); break;
        default: break;
    }
}

void TOverlayRouter::RawMouseDown(TMyMouseButton Button) {
    if (s_.MouseHidden) return;
    if (const ui::Rect* r = MouseRect(Button)) LightRect(*r);
}

void TOverlayRouter::RawMouseUp(TMyMouseButton Button) {
    // Unlike the downs, the up ignores MouseHidden, so a button lit before the mouse was hidden is
    // still released.
    if (const ui::Rect* r = MouseRect(Button)) UnlightRect(*r);
}

void TOverlayRouter::RawMouseWheelUp() {
    if (s_.MouseHidden) return;
    if (const ui::Rect* r = MouseRect(mbWheelUp)) LightRect(*r);
    // The wheel has no up event, so the timer unlights the segment; the rectangle is looked up
    // again when it fires.
    p_.TimerWheelUp.SetEnabled(true);
}

void TOverlayRouter::RawMouseWheelDown() {
    if (s_.MouseHidden) return;
    if (const ui::Rect* r = MouseRect(mbWheelDown)) LightRect(*r);
    p_.TimerWheelDown.SetEnabled(true);
}

void TOverlayRouter::TimerWheelUpTimer() {
    if (const ui::Rect* r = MouseRect(mbWheelUp)) UnlightRect(*r);
    p_.TimerWheelUp.SetEnabled(false);
}

void TOverlayRouter::TimerWheelDownTimer() {
    if (const ui::Rect* r = MouseRect(mbWheelDown)) UnlightRect(*r);
    p_.TimerWheelDown.SetEnabled(false);
}

void TOverlayRouter::TimerKeyBetween2_9Timer() {
    UnlightRect(FullKeyRect(s_.KeyBetween2_9Code));
    p_.TimerKeyBetween2_9.SetEnabled(false);
}

void TOverlayRouter::TimerDeleteCharTimer() { text::AgeStrip(s_.RecentKeys, s_.LastKeyDown, p_.lblShowKeys); }

}  // namespace picture
