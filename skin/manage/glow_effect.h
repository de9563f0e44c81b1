#pragma once
// The glow around a skinned control: a window of its own, layered with per-pixel alpha, drawn from the glow mask
// of the control's section ("GLOW0") around the control's visible rectangle, whose opacity follows the control's
// state fade. It never takes the focus or the pointer: clicks pass through it to the windows below. Skins without
// glow masks (the stored Aluminium skin among them) never make one.
#include <cstdint>
#include <memory>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/messages.h"

namespace skin {

class TsCommonData;
class TsSkinManager;

class TacGlowEffect {
 public:
  TacGlowEffect(TsCommonData& data, TsSkinManager& manager, int maskIndex, int margin);
  // The window goes with it.
  ~TacGlowEffect();
  TacGlowEffect(const TacGlowEffect&) = delete;
  TacGlowEffect& operator=(const TacGlowEffect&) = delete;

  // Makes the window around `control` and shows it, without activating anything, at the constant opacity. False
  // when the control shows nothing of itself or the mask draws nothing.
  bool Show(pf::Hwnd control, std::uint8_t opacity);
  // The same image again at another constant opacity.
  void SetOpacity(std::uint8_t opacity);
  std::uint8_t Opacity() const { return opacity_; }
  pf::Hwnd Window() const { return window_; }

  TsCommonData* SkinData;
  TsSkinManager* SkinManager;
  int MaskIndex;
  int Margin;

 private:
  std::unique_ptr<pf::Bitmap> image_;  // premultiplied, as layered windows take it
  pf::Hwnd window_ = 0;
  pf::Point position_;
  std::uint8_t opacity_ = 0;
};

// The control's glow, shown at `opacity`, or with `animate` faded in from nothing by a fade of the glow alone
// (unless a state fade runs, which then carries it). Nothing is made when the manager's effects do not allow
// glowing, the section has no glow or no "GLOW0" mask: the answer is then -1. A control that already glows keeps
// its glow. Answers the control's glow id.
int ShowGlow(TsCommonData& data, pf::Hwnd control, int skinIndex, bool animate, std::uint8_t opacity);
// The glow's constant opacity; an id that names no glow is ignored.
void SetGlowOpacity(int glowId, std::uint8_t opacity);
// Closes the control's glow, with `fade` after fading it out while animation is allowed; the control's glow id
// is then -1.
void HideGlow(TsCommonData& data, bool fade);
// Closes every glow of every control.
void DestroyGlowWindows();
// The glow of an id, null for none.
TacGlowEffect* GlowEffect(int glowId);
// How many glows are shown.
int LiveGlowCount();

}  // namespace skin
