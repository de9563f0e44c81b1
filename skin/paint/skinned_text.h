#pragma once
// Text in a skin's colours: the main colour of a section's state with up to four one-pixel contours (left, top,
// right, bottom), an optional soft glow around the letters, the look of disabled text, and text on 32-bit working
// bitmaps that keeps their alpha right. Layout (line breaks, alignment, ellipsis) is the platform's text drawing
// with the caller's format flags.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/geometry.h"
#include "skin/paint/section_painting.h"
#include "widget/controls.h"
#include "widget/graphics.h"

namespace skin {

class TacSkinCommonData;

// A glow wider than this is drawn as this wide: the mask grows by the glow size on every side, and a skin value
// without bound would make it as large as memory allows.
inline constexpr int kMaxGlowSize = 16;

// A text colour recoloured as the control's image is: its tone, then its hue offset, then its saturation (in
// percent; 100 pushes with the full amount 255, and no setting goes beyond +-255). The result is RGB.
pf::Color TextColorFor(pf::Color color, const ControlSkinView& data);

// Passes a control's SKC_GET_FONT_SECTION question on to its parent (the rectangle moved by the parent's position
// when the parent lies in another control) and answers the parent's answer; 0 without a parent. An answer leaves
// the section in the query.
pf::LResult PassFontSectionQuery(wg::TControl& control, FontSectionQuery& query);
// The section whose text colours a control uses, as its parent tells it; `offered` when the control has no parent
// or the parent does not answer.
int FontSectionFromParent(wg::TControl& control, int offered);

// What text drawing reads of a skinned control besides its look; filled by the control's skin data.
struct ControlTextView {
  ControlSkinView look;
  bool Skinned = false;             // the control has a manager with a skin and a valid section
  bool CustomFont = false;          // the control keeps its own font colour
  pf::Bitmap* Cache = nullptr;      // the control's painted image, which takes the glow
  wg::TControl* Control = nullptr;  // asked about its parent's text section
};

// A control's caption in state 0 or 1: the state's contours and main colour recoloured like the control, a glow
// into its cache when the section has one, a hot web button underlined. An unskinned control, or one with its
// own font colour, draws in the canvas font, embossed when disabled.
void DrawControlText(wg::TCanvas& canvas, std::string_view text, bool enabled, int state, const ControlTextView& data,
                     unsigned format, const pf::Rect& rect);

// Text in a section's colours without a control: the state's contours and main colour; disabled text in 40 % of
// the normal text colour and 60 % of the section's colour. Without a valid section the canvas draws as it is.
void DrawSectionText(wg::TCanvas& canvas, std::string_view text, bool enabled, const TacSkinCommonData* skin, int state,
                     int s, unsigned format, const pf::Rect& rect);

// Text in `color` on a 32-bit working bitmap: the letters' coverage blends the colour over the pixels and makes
// them opaque; every pixel outside the letters keeps its colour and its alpha.
void DrawTextOnBitmap(pf::Bitmap& bitmap, std::string_view text, pf::Color color, unsigned format, const pf::Rect& rect,
                      const wg::TFont& font);

// A section's text colours on a 32-bit working bitmap (the hot ones when asked and the section has them), with
// the contours when asked; without a valid section the text takes the font's colour.
void DrawSectionTextOnBitmap(pf::Bitmap& bitmap, std::string_view text, bool contours, const TacSkinCommonData* skin,
                             bool hot, int s, unsigned format, const pf::Rect& rect, const wg::TFont& font);

// The grey mask a glow is made from: white where nothing glows, darker towards the letters. The caller keeps it
// between calls; it is drawn again only when the text, its font, format, box, glow size or contours change.
class GlowMask {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint8_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  // How many neighbours (itself included) each mask pixel was averaged over, along a row and along a column.
  int Taps() const { return taps_; }

 private:
  friend void DrawGlowText(pf::Bitmap&, std::string_view, const pf::Rect&, GlowMask&, pf::Color, int, unsigned,
                           unsigned, const wg::TFont&);
  std::vector<std::uint8_t> pixels_;
  int width_ = 0, height_ = 0, taps_ = 0;
  std::string builtFor_;  // what the mask shows, to know when it must be drawn again
};

// Half the width of the blur a glow of size g uses: the average is taken over 2 * h + 1 pixels.
int GlowBlurHalfWidth(int glowSize);

// A soft glow of `color` around the text that would be drawn in `rect`, composed over the bitmap. The mask is the
// text (one pixel down and right, and once more shifted one pixel for each contour flag: 1 left, 2 up, 4 right,
// 8 down) in a box grown by glowSize + 4 on every side, blurred. A glow size of 0 or less draws nothing; sizes
// above kMaxGlowSize are drawn as kMaxGlowSize.
void DrawGlowText(pf::Bitmap& bitmap, std::string_view text, const pf::Rect& rect, GlowMask& holder, pf::Color color,
                  int glowSize, unsigned contourFlags, unsigned format, const wg::TFont& font);

}  // namespace skin
