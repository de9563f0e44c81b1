#pragma once
// A title button's change of look, faded: the button's new picture in a small window of its own over the button,
// layered, never active and transparent to the mouse, whose opacity climbs step by step on a 10 ms timer to the new
// look, or falls step by step to show the look painted in the frame underneath.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "skin/manage/interval_timer.h"

namespace skin {

class TitleButtonFade {
 public:
  // `form` is the window the button belongs to; the fade's window stays just in front of it.
  explicit TitleButtonFade(pf::Hwnd form);
  // The window goes with it.
  ~TitleButtonFade();
  TitleButtonFade(const TitleButtonFade&) = delete;
  TitleButtonFade& operator=(const TitleButtonFade&) = delete;

  // Shows `picture` at `screen` and fades it in over `steps` frames of 10 ms from the opacity shown now (one step
  // shows it at once). `done` runs when it is fully shown.
  void FadeIn(std::unique_ptr<pf::Bitmap> picture, pf::Point screen, int steps, std::function<void()> done);
  // Fades what is shown out over `steps` frames; the window is closed at the end, then `gone` runs.
  void FadeOut(int steps, std::function<void()> gone);

  bool Running() const { return timer_.Enabled(); }
  bool FadingOut() const { return fadingOut_; }
  std::uint8_t Opacity() const { return opacity_; }
  pf::Hwnd Window() const { return window_; }

 private:
  void Tick();
  void Show();
  void CloseWindow();

  pf::Hwnd form_;
  pf::Hwnd window_ = 0;
  std::unique_ptr<pf::Bitmap> picture_;
  pf::Point position_;
  int from_ = 0, to_ = 0;  // opacities at the fade's start and end
  int step_ = 0, steps_ = 1;
  std::uint8_t opacity_ = 0;
  bool fadingOut_ = false;
  std::function<void()> done_;
  IntervalTimer timer_;
};

}  // namespace skin
