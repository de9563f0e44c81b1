/*
 * Paints one skinned scroll bar into a bitmap of the bar's own size. The track halves, arrow
 * buttons and thumb sections are picked from the skin's constant data by the bar's direction, and
 * each is painted through PaintSection. The track halves are painted over the caller's background.
 * The arrows and the thumb then use the bar bitmap itself as their background, so they blend over
 * what is already there. The order is therefore fixed: track, arrows, thumb, and last the fade of
 * a disabled bar.
 */
#include "skin/controls/scroll_bar_painting.h"

#include <algorithm>

#include "skin/data/skin_common_data.h"
#include "skin/paint/mask_drawing.h"
#include "skin/paint/section_painting.h"
#include "skin/render/bitmap32.h"
#include "skin/render/recolor.h"

namespace skin {
namespace {

// A vertical bar uses the top and bottom entries and a horizontal one the left and right entries;
// `second` picks the half after the thumb.
const TacConstElementData& TrackSection(const TacSkinCommonData& skin, bool vertical, bool second) {
  if (vertical) return skin.ConstData.Scrolls[second ? asBottom : asTop];
  return skin.ConstData.Scrolls[second ? asRight : asLeft];
}

// `after` picks the button at the bar's end (bottom or right) rather than its start.
const TacConstElementData& ArrowSection(const TacSkinCommonData& skin, bool vertical, bool after) {
  if (vertical) return skin.ConstData.ScrollBtns[after ? asBottom : asTop];
  return skin.ConstData.ScrollBtns[after ? asRight : asLeft];
}

// The bitmap as the background of what is drawn over it.
TCacheInfo Itself(pf::Bitmap& bitmap) { return TCacheInfo{&bitmap, 0, 0, pf::CLR_KEY, {}, true}; }

// A section painted in rect, the background read at rect's own place in bg.
void PaintElement(const TacSkinCommonData& skin, const TacConstElementData& element, pf::Bitmap& bar,
                  const pf::Rect& rect, int state, const TCacheInfo& bg) {
  // A section the skin lacks, or an empty rect, paints nothing, and the pixels below stay as they
  // were.
  if (!skin.IsValidSkinIndex(element.SkinIndex) || rect.IsEmpty()) return;
  // The destination point is the rect's own top-left, so the bitmap and `bg` are read at the same
  // coordinates.
  PaintSection(element.SkinIndex, bg, element.BGIndex[1], element.BGIndex[0], &skin, &bar, rect.TopLeft(), rect, state);
}

// The arrow a button without a glyph picture shows: a small filled triangle pointing away from the track.
void DrawArrow(pf::Bitmap& bar, const pf::Rect& button, bool vertical, bool after, pf::Color color, pf::Point shift) {
  // Worked sizes: a 17×17 button gives 17/2-1 = 7, already odd, so the height is 4. A 10×10 button
  // gives 4|1 = 5, height 3. A 2×2 button gives max(1, 0) = 1, a single pixel.
  const int base = std::max(1, std::min(button.Width(), button.Height()) / 2 - 1) | 1;  // odd, so it has a tip
  const int height = (base + 1) / 2;
  const int cx = (button.left + button.right) / 2 + shift.x, cy = (button.top + button.bottom) / 2 + shift.y;
  for (int i = 0; i < height; ++i) {
    // Row i from the tip is 2i + 1 pixels wide.
    const int along = after ? height / 2 - i : i - height / 2;
    const pf::Rect row = vertical ? pf::Rect{cx - i, cy + along, cx + i + 1, cy + along + 1}
                                  : pf::Rect{cx + along, cy - i, cx + along + 1, cy + i + 1};
    // Rows are clipped to the button, so a large shift or a tiny button cannot paint outside it.
    FillPixels(bar, pf::Intersect(row, button), color, 255);
  }
}

void PaintArrowButton(const TacSkinCommonData& skin, pf::Bitmap& bar, const pf::Rect& rect, bool vertical, bool after,
                      int state, bool shiftContentOnClick) {
  const TacConstElementData& element = ArrowSection(skin, vertical, after);
  if (!skin.IsValidSkinIndex(element.SkinIndex) || rect.IsEmpty()) return;
  PaintElement(skin, element, bar, rect, state, Itself(bar));
  if (skin.IsValidImgIndex(element.GlyphIndex)) {
    const TsMaskData& glyph = skin.ma[static_cast<std::size_t>(element.GlyphIndex)];
    const pf::Point at{rect.left + (rect.Width() - glyph.PictureWidth()) / 2,
                       rect.top + (rect.Height() - glyph.PictureHeight()) / 2};
    DrawGlyphMask(bar, at, state, Itself(bar), glyph, 1, skin.MasterBitmap.get());
    return;
  }
  const TsGeneralData& gd = skin.gd[static_cast<std::size_t>(element.SkinIndex)];
  // The normal state takes the first property set; hot and pressed both take the second.
  const pf::Color color = pf::ResolveColor(static_cast<pf::Color>(gd.Props[state > 0 ? 1 : 0].FontColor.Color));
  // Horizontal arrows are drawn one pixel higher than the button's centre.
  pf::Point shift{0, vertical ? 0 : -1};
  if (state == 2 && shiftContentOnClick) shift = {shift.x + 1, shift.y + 1};
  // The alpha byte is cleared before drawing.
  DrawArrow(bar, rect, vertical, after, color & 0x00FFFFFF, shift);
}

void PaintThumb(const TacSkinCommonData& skin, pf::Bitmap& bar, const pf::Rect& rect, bool vertical, int state) {
  const TacConstElementData& element = skin.ConstData.Sliders[vertical ? 1 : 0];
  if (!skin.IsValidSkinIndex(element.SkinIndex) || rect.IsEmpty()) return;
  PaintElement(skin, element, bar, rect, state, Itself(bar));
  if (!skin.IsValidImgIndex(element.GlyphIndex)) return;
  const TsMaskData& glyph = skin.ma[static_cast<std::size_t>(element.GlyphIndex)];
  const pf::Point at{rect.left + (rect.Width() - glyph.PictureWidth()) / 2,
                     rect.top + (rect.Height() - glyph.PictureHeight()) / 2};
  DrawGlyphMask(bar, at, state, Itself(bar), glyph, 1, skin.MasterBitmap.get());
}

}  // namespace

bool HasScrollBarSkin(const TacSkinCommonData& skin, bool vertical) {
  return skin.IsValidSkinIndex(TrackSection(skin, vertical, false).SkinIndex);
}

void PaintScrollBar(pf::Bitmap& bar, const TacSkinCommonData& skin, const ScrollBarLook& look, const TCacheInfo& bg,
                    pf::Color parentColor) {
  const bool vertical = look.vertical;
  // `across` is the bar's thickness and `length` runs along it.
  const int across = vertical ? bar.Width() : bar.Height();
  const int length = vertical ? bar.Height() : bar.Width();
  if (across <= 1 || length <= 0 || !HasScrollBarSkin(skin, vertical)) return;
  auto span = [&](int from, int to) {
    return vertical ? pf::Rect{0, from, bar.Width(), to} : pf::Rect{from, 0, to, bar.Height()};
  };
  const TacConstElementData& first = TrackSection(skin, vertical, false);
  const TacConstElementData& second = TrackSection(skin, vertical, true);
  const int arrow = look.thumb.arrow;
  // The split layout needs room left between the two arrows; a bar exactly twice the arrow length
  // falls to the halved layout.
  if (length > 2 * arrow) {
    // Clamping keeps both track spans inside the bitmap even when the thumb's centre lies outside
    // it.
    const int split = std::clamp(look.thumb.Centre(), 0, length);
    PaintElement(skin, first, bar, span(0, split), look.pageBefore, bg);
    PaintElement(skin, second, bar, span(split, length), look.pageAfter, bg);
    // The arrows are painted after the track, so they cover its ends.
    PaintArrowButton(skin, bar, span(0, arrow), vertical, false, look.arrowBefore, look.shiftContentOnClick);
    PaintArrowButton(skin, bar, span(length - arrow, length), vertical, true, look.arrowAfter,
                     look.shiftContentOnClick);
    if (look.enabled && look.thumb.Fits()) {
      // The thumb is painted last, over the track split it centres on.
      PaintThumb(skin, bar, span(look.thumb.Start(), look.thumb.End()), vertical, look.thumbState);
    }
  } else {
    // A 20-pixel bar becomes 0–10 and 10–20, each half one track section and one arrow, with no
    // thumb at all.
    const int half = length / 2;
    PaintElement(skin, first, bar, span(0, half), look.pageBefore, bg);
    PaintArrowButton(skin, bar, span(0, half), vertical, false, look.arrowBefore, look.shiftContentOnClick);
    PaintElement(skin, second, bar, span(half, length), look.pageAfter, bg);
    PaintArrowButton(skin, bar, span(half, length), vertical, true, look.arrowAfter, look.shiftContentOnClick);
  }
  // The fade covers everything painted before it, track, arrows and thumb alike.
  if (!look.enabled) DimDisabled(bar, DimFade, parentColor, {0, 0}, bg);
}

}  // namespace skin
