/*
 * Fades a title button's new picture in or out in a small layered popup window owned by the form.
 * FadeIn and FadeOut each set a start and end opacity and a step count, then start the 10 ms
 * timer. Each Tick moves the opacity one step and either redraws the window through Show or, at
 * the end of a fade-out, closes it, and only then runs the pending callback. Show creates the
 * window the first time there is a picture to show and only updates it after that.
 */
#include "skin/frame/title_button_fade.h"

#include <algorithm>

#include "platform/window.h"

namespace skin {
namespace {

constexpr const char* kFadeClass = "TacTitleButtonFade";

pf::LResult FadeProcedure(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam) {
  // It never takes the mouse or the activation: what lies under it gets them.
  if (msg == pf::WM_NCHITTEST) return pf::HTTRANSPARENT;
  if (msg == pf::WM_MOUSEACTIVATE) return pf::MA_NOACTIVATE;
  return pf::DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

TitleButtonFade::TitleButtonFade(pf::Hwnd form) : form_(form), timer_(10, [this] { Tick(); }) {}

TitleButtonFade::~TitleButtonFade() {
  timer_.SetEnabled(false);
  CloseWindow();
}

void TitleButtonFade::CloseWindow() {
  if (window_) pf::DestroyWindow(window_);
  window_ = 0;
}

void TitleButtonFade::Show() {
  if (!picture_) return;
  if (!window_) {
    pf::RegisterClass({kFadeClass, &FadeProcedure, 0, pf::Cursor::Arrow, -1});
    std::uint32_t exStyle = pf::WS_EX_LAYERED | pf::WS_EX_TRANSPARENT | pf::WS_EX_TOOLWINDOW | pf::WS_EX_NOACTIVATE;
    // The form's topmost flag is copied so that the fade can be placed in front of a topmost form.
    if (pf::GetExStyle(form_) & pf::WS_EX_TOPMOST) exStyle |= pf::WS_EX_TOPMOST;
    window_ = pf::CreateWindowEx(exStyle, kFadeClass, "", pf::WS_POPUP, position_.x, position_.y, picture_->Width(),
                                 picture_->Height(), form_);
    if (!window_) return;
    // Placing the window just below whatever is directly in front of the form puts it just above
    // the form; with nothing in front it goes to the top.
    const pf::Hwnd inFront = pf::GetWindow(form_, pf::GW_HWNDPREV);
    pf::SetWindowPos(window_, inFront && inFront != window_ ? inFront : pf::HWND_TOP, 0, 0, 0, 0,
                     pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOACTIVATE);
    pf::UpdateLayeredWindow(window_, &position_, *picture_, {0, 0}, opacity_);
    pf::ShowWindow(window_, pf::SW_SHOWNA);
    return;
  }
  pf::UpdateLayeredWindow(window_, &position_, *picture_, {0, 0}, opacity_);
}

void TitleButtonFade::FadeIn(std::unique_ptr<pf::Bitmap> picture, pf::Point screen, int steps,
                             std::function<void()> done) {
  if (!picture || !pf::IsWindow(form_)) return;
  // A picture of another size needs a window of that size, so the old window is closed and Show
  // builds a new one.
  if (window_ && (picture->Width() != picture_->Width() || picture->Height() != picture_->Height())) CloseWindow();
  picture_ = std::move(picture);
  position_ = screen;
  fadingOut_ = false;
  done_ = std::move(done);
  // A fade-in that interrupts another fade starts from the opacity shown now, so the picture does
  // not jump; a new window starts from 0.
  from_ = window_ ? opacity_ : 0;
  to_ = 255;
  step_ = 0;
  steps_ = std::max(1, steps);
  timer_.SetEnabled(true);
  // The first frame is drawn at once; with one step the picture is fully shown and `done` runs
  // inside this call.
  Tick();
}

void TitleButtonFade::FadeOut(int steps, std::function<void()> gone) {
  fadingOut_ = true;
  done_ = std::move(gone);
  from_ = opacity_;
  to_ = 0;
  step_ = 0;
  steps_ = std::max(1, steps);
  // With no window there is nothing to fade out, so the fade ends at once and the callback runs.
  if (!window_) {
    opacity_ = 0;
    timer_.SetEnabled(false);
    if (auto done = std::move(done_)) done();
    return;
  }
  timer_.SetEnabled(true);
}

void TitleButtonFade::Tick() {
  ++step_;
  // Every fade ends exactly on its last look.
  opacity_ = static_cast<std::uint8_t>(from_ + (to_ - from_) * std::min(step_, steps_) / steps_);
  const bool finished = step_ >= steps_;
  // The timer stops before the callback runs, so a callback that starts a new fade turns it on
  // again.
  if (finished) timer_.SetEnabled(false);
  if (finished && fadingOut_) {
    CloseWindow();
  } else {
    Show();
  }
  // The callback may free this fade: nothing is touched after it.
  if (finished) {
    if (auto done = std::move(done_)) done();
  }
}

}  // namespace skin
