#pragma once
// A skinned scroll bar drawn from the skin's scroll-bar sections: the two track halves, the arrow buttons with
// their glyphs, and the thumb, each in its own state, into a bitmap of the bar's size.
#include "platform/bitmap.h"
#include "platform/color.h"
#include "skin/controls/scroll_geometry.h"
#include "skin/protocol/cache_info.h"

namespace skin {

class TacSkinCommonData;

struct ScrollBarLook {
  bool vertical = true;
  bool enabled = true;
  ThumbPlace thumb;
  // Control states of the parts: 0 normal, 1 hot, 2 pressed.
  int arrowBefore = 0, arrowAfter = 0;
  int pageBefore = 0, pageAfter = 0;
  int thumbState = 0;
  // A pressed arrow drawn without a glyph mask moves its arrow by a pixel right and down.
  bool shiftContentOnClick = true;
};

// Whether the skin has the bar's first track section; without it a bar is not drawn at all.
bool HasScrollBarSkin(const TacSkinCommonData& skin, bool vertical);

// Paints the bar over the whole bitmap. `bg` is what lies under the bar: its (X, Y) is where the bar's top-left
// corner lies in bg.Bmp when bg.Ready, else bg.FillColor is the colour there. A bar longer than its two arrows
// splits its track at the thumb's centre, the part before it "SCROLLBAR1" and the rest "SCROLLBAR2", and shows
// its thumb when it is enabled and the track can hold it; a shorter bar is two halves, each under its arrow,
// without a thumb. A bar that is not enabled is faded into the background. A bitmap of a pixel or less across
// draws nothing.
void PaintScrollBar(pf::Bitmap& bar, const TacSkinCommonData& skin, const ScrollBarLook& look, const TCacheInfo& bg,
                    pf::Color parentColor);

}  // namespace skin
