#include "text/MultiLineCaptions.h"

#include <algorithm>
#include <string_view>

#include "text/OrvFunctions.h"
#include "ui/Controls.h"
#include "rawinput/VirtualKeys.h"
#include "ui/System.h"

namespace text {

namespace {

constexpr std::uint16_t kShift = rawinput::vk::Shift;
constexpr std::uint16_t kControl = rawinput::vk::Control;
constexpr std::uint16_t kAlt = rawinput::vk::Alt;

// Random numbers of a "|" name run from 0 to 99998, of a closing name from 0 to 9999998.
constexpr std::uint32_t kHeldSuffixRange = 99999;
constexpr std::uint32_t kClosingSuffixRange = 9999999;

std::wstring_view ModifierWord(std::uint16_t Key) {
    switch (Key) {
        case kControl: return L"Ctrl";
        case kAlt: return L"Alt";
        case kShift: return L"Shift";
        default: return {};
    }
}

std::wstring HeldName(std::uint16_t Key) { return L"Frm" + std::to_wstring(Key); }

// Every "  " becomes " " in one left-to-right pass, so three spaces become two.
std::wstring CollapseDoubleSpaces(std::wstring_view s) {
    std::wstring out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == L' ' && i + 1 < s.size() && s[i + 1] == L' ') ++i;
    }
    return out;
}

wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Removes every occurrence of `word` (ASCII letters) ignoring case, in one
// left-to-right pass; what surrounds an occurrence stays.
std::wstring RemoveIgnoringCase(std::wstring_view s, std::wstring_view word) {
    std::wstring out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        bool match = i + word.size() <= s.size();
        for (std::size_t k = 0; match && k < word.size(); ++k) match = AsciiLower(s[i + k]) == AsciiLower(word[k]);
        if (match) {
            i += word.size();
        } else {
            out += s[i];
            ++i;
        }
    }
    return out;
}

// The part of a caption's name before its first "|".
std::wstring_view NameBeforeBar(const std::wstring& Name) {
    const std::wstring_view v(Name);
    return v.substr(0, v.find(L'|'));
}

}  // namespace

TMultiLineCaptions::TMultiLineCaptions(ui::Form& FrmMain, ui::Panel& pnlMinLayout2, ui::Label& lblShowKeys2,
                                       const bool& DirectionIsDown)
    : FFrmMain(FrmMain), FPnlMinLayout2(pnlMinLayout2), FLblShowKeys2(lblShowKeys2), FDirectionIsDown(DirectionIsDown) {}

TMultiLineCaptions::~TMultiLineCaptions() { Clear(); }

void TMultiLineCaptions::KeyDown(std::uint16_t Key) {
    std::wstring s = FLblShowKeys2.Caption();
    if (const std::wstring_view word = ModifierWord(Key); !word.empty()) {
        if (s.find(word) == std::wstring::npos) {
            s += L' ';
            s += word;
        }
    } else {
        ShowMultiLinesForm(Key);
    }
    s = CollapseDoubleSpaces(s);
    if (s != FLblShowKeys2.Caption()) FLblShowKeys2.SetCaption(std::move(s));
}

void TMultiLineCaptions::KeyUp(std::uint16_t Key) {
    if (const std::wstring_view word = ModifierWord(Key); !word.empty()) {
        std::wstring s = RemoveIgnoringCase(FLblShowKeys2.Caption(), word);
        if (s != FLblShowKeys2.Caption()) FLblShowKeys2.SetCaption(std::move(s));
    } else {
        CloseMultiLinesForm(Key);
    }
}

bool TMultiLineCaptions::ShowsModifierWord(std::uint16_t Key) const {
    const std::wstring_view word = ModifierWord(Key);
    return !word.empty() && FLblShowKeys2.Caption().find(word) != std::wstring::npos;
}

void TMultiLineCaptions::ShowMultiLinesForm(std::uint16_t Key) {
    TFrmText& caption = TFrmText::Create(FDirectionIsDown);
    FLive.push_back(&caption);
    caption.OnDestroy = [this, p = &caption] { Forget(p); };

    // Whether another caption of this key is still held, before this one joins the list.
    std::wstring name = HeldName(Key);
    const bool nameHeld = std::any_of(FCaptionList.begin(), FCaptionList.end(),
                                      [&name](const TFrmText* f) { return f->Name() == name; });
    FCaptionList.push_back(&caption);

    caption.SetStayOnTop(true);
    // Place and client size in one change: one window operation, not three.
    const int width = FFrmMain.ClientWidth();
    const int height = FFrmMain.ClientHeight();
    const int top = FDirectionIsDown ? FFrmMain.Top() + FFrmMain.ClientHeight() : FFrmMain.Top() - height;
    caption.SetBounds(FFrmMain.Left(), top, width + caption.Width() - caption.ClientWidth(),
                      height + caption.Height() - caption.ClientHeight());
    caption.SetColor(FPnlMinLayout2.GetColor());
    const std::uint8_t alpha = FFrmMain.AlphaBlendValue();
    caption.SetAlphaBlendValue(alpha);
    caption.AlphaBlendValueStep = AlphaStepFor(alpha);
    caption.lblText.SetFont(FLblShowKeys2.GetFont());
    caption.lblText.SetCaption(std::wstring(GetKeyName(Key)));
    if (nameHeld) {
        // A key-up of this key was missed: the held name stays with the older caption.
        Randomize();
        name += L'|';
        name += std::to_wstring(Random(kHeldSuffixRange));
    }
    caption.SetName(std::move(name));
    caption.KeyInputed = Key;
    caption.Show();
}

void TMultiLineCaptions::CloseMultiLinesForm(std::uint16_t Key) {
    const std::wstring held = HeldName(Key);
    const auto it = std::find_if(FCaptionList.begin(), FCaptionList.end(),
                                 [&held](const TFrmText* f) { return NameBeforeBar(f->Name()) == held; });
    if (it == FCaptionList.end()) return;
    TFrmText* caption = *it;

    // The closing name frees "Frm" plus the code for the next press of the key.
    Randomize();
    std::wstring closing;
    do {
        closing = L"FrmToClose" + std::to_wstring(Random(kClosingSuffixRange));
    } while (NameTaken(closing));
    caption->SetName(std::move(closing));

    caption->TimerSetAlpha.SetEnabled(true);
    caption->TimerAutoDestory.SetEnabled(true);
    FCaptionList.erase(it);
}

void TMultiLineCaptions::Clear() {
    for (TFrmText* caption : FLive) caption->OnDestroy = nullptr;
    FLive.clear();
    FCaptionList.clear();
}

void TMultiLineCaptions::Randomize() { FRandSeed = ui::TickCount(); }

std::uint32_t TMultiLineCaptions::Random(std::uint32_t Range) {
    // Linear congruential generator; the high bits pick the number in 0..Range-1.
    FRandSeed = FRandSeed * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(FRandSeed) * Range) >> 32);
}

bool TMultiLineCaptions::NameTaken(const std::wstring& Name) const {
    return std::any_of(FLive.begin(), FLive.end(), [&Name](const TFrmText* f) { return f->Name() == Name; });
}

void TMultiLineCaptions::Forget(TFrmText* Caption) {
    std::erase(FCaptionList, Caption);
    std::erase(FLive, Caption);
}

}  // namespace text
