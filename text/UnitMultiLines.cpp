#include "text/UnitMultiLines.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ui/Application.h"

namespace text {

std::int32_t AlphaStepFor(std::uint8_t A) {
    return static_cast<std::int32_t>(std::lround(static_cast<double>(A) * 6 / 255.0));
}

TFrmText::TFrmText(const bool& DirectionIsDown)
    : ui::Form(ui::FormStyle::Borderless),
      lblText(*this),
      TimerAutoDestory(1),
      FDirectionIsDown(DirectionIsDown) {
    SetName(L"FrmText");
    SetCaption(L"FrmText");
    SetClientSize(201, 48);
    SetColor(ui::clBlack);
    SetAlphaBlend(true);
    SetAlphaBlendValue(255);
    SetStayOnTop(true);
    // A caption floats over the user's program for a while after each key:
    // clicks go through it to that program, as they go through the overlay.
    SetClickThrough(true);

    lblText.SetName(L"lblText");
    lblText.SetAlign(ui::Align::Client);
    lblText.SetTransparent(true);
    ui::Font font;
    font.Name = L"Tahoma";
    font.Height = -64;
    font.Color = ui::clRed;
    font.Style = 0;
    lblText.SetFont(font);

    TimerSetAlpha.OnTimer = [this] { TimerSetAlphaTimer(); };
    TimerAutoDestory.OnTimer = [this] { TimerAutoDestoryTimer(); };
    FormCreate();
}

TFrmText::~TFrmText() {
    TimerSetAlpha.SetEnabled(false);
    TimerAutoDestory.SetEnabled(false);
    ui::Raise(OnDestroy);
}

TFrmText& TFrmText::Create(const bool& DirectionIsDown) {
    ui::Form& form = ui::Application::Instance().Adopt(std::make_unique<TFrmText>(DirectionIsDown));
    return static_cast<TFrmText&>(form);
}

void TFrmText::FormCreate() { TimerAutoDestory.SetInterval(kCaptionLifeAfterKeyUpMs); }

void TFrmText::TimerSetAlphaTimer() {
    const std::int32_t alpha = AlphaBlendValue();
    const std::int32_t next = alpha > AlphaBlendValueStep ? alpha - AlphaBlendValueStep : 0;
    SetAlphaBlendValue(static_cast<std::uint8_t>(std::min(next, 255)));
    SetTop(Top() + (FDirectionIsDown ? kCaptionDriftPerStep : -kCaptionDriftPerStep));
}

void TFrmText::TimerAutoDestoryTimer() {
    // One shot: the window is freed once this tick has been handled, never
    // inside its own timer event.
    TimerAutoDestory.SetEnabled(false);
    Release();
}

}  // namespace text
