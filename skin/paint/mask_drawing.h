#pragma once
// Drawing masks into the skin's 32-bit working bitmaps: nine-slice borders around a rectangle, glyphs placed at
// a point, textures filling a rectangle, and the outer effects (shadow, outline) drawn around a control.
//
// A mask is a rectangle R of an image (its own Bmp, or the skin's master bitmap) holding one picture per control
// state side by side; a mask of MaskType 1 or more keeps a grey mask below each picture (white lets the
// background through, black shows the picture). Source rectangles passed between these routines use inclusive
// right and bottom coordinates, as the skin's masks are measured: a w x h part at (x, y) is
// (x, y, x + w - 1, y + h - 1). Nothing here ever reads or writes outside a bitmap, and nothing ever draws
// outside the rectangle it was given.
#include <cstdint>
#include <memory>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "skin/data/mask_data.h"
#include "skin/protocol/cache_info.h"

namespace skin {

class TacSkinCommonData;

// Bit values of a border mask's DrawMode.
enum BorderDrawMode : int {
  bdStretch = 1,      // sides and centre are stretched (otherwise tiled)
  bdNotInNormal = 2,  // the border is not drawn in state 0
  bdCentre = 4,       // the centre is drawn (otherwise what is underneath stays)
};

// The whole pixel dword that marks see-through pixels in skin images.
inline constexpr std::uint32_t kKeyPixel = 0x00FF00FF;

// The image a mask is drawn from: its own bitmap, or the master bitmap (which may be null or empty: nothing is
// drawn then). Null for an own bitmap smaller than the mask's rectangle: such a mask is not drawn.
const pf::Bitmap* MaskImage(const TsMaskData& mask, const pf::Bitmap* master);

// Nine-slice border of the state's picture around rect. Corners keep their size; sides and, with bdCentre, the
// centre are tiled or stretched. When rect is smaller than the border widths, both opposite widths give up
// half of the excess (the right or bottom one a pixel more when it is odd). With `fill` and a mask whose
// CornerType is above 0, the corners' key pixels show the parent's background from `bg`.
void DrawBorderMask(pf::Bitmap& bitmap, const pf::Rect& rect, const TCacheInfo& bg, bool fill, int state,
                    const TsMaskData& mask, const pf::Bitmap* master);
// The same for mask `maskIndex` of a loaded skin; an index that names no mask draws nothing.
void DrawBorderMask(pf::Bitmap& bitmap, const pf::Rect& rect, const TCacheInfo& bg, bool fill, int state,
                    const TacSkinCommonData& skin, int maskIndex);

// One picture (the state's) drawn with its top-left corner at p. Mode 1 draws it as it is; any other mode
// draws it faded, half glyph, half background. A glyph that starts left of or above the bitmap is cut there.
void DrawGlyphMask(pf::Bitmap& bitmap, pf::Point p, int state, const TCacheInfo& bg, const TsMaskData& mask, int mode,
                   const pf::Bitmap* master);
void DrawGlyphMask(pf::Bitmap& bitmap, pf::Point p, int state, const TCacheInfo& bg, const TacSkinCommonData& skin,
                   int maskIndex, int mode);

// A texture of MaskType 0 drawn into rect by its draw mode with plain copies; rect becomes the part that is
// left uncovered for the caller to paint, or (-1, -1, -1, -1) when all of it was covered:
//   0 tiled                        -> covered      1 stretched                  -> covered
//   2 a band of tiles at the top   -> below it     3 a band down the left side  -> right of it
//   4 stretched band at the top    -> below it     5 stretched band at the left -> right of it
//   6 a band of tiles at the bottom-> above it     7 a band down the right side -> left of it
//   8, 9, 13, 14 like 7, reporting the band itself
//   10 whole tiles only (a last partial row stays as it was) -> covered
//   11 stretched to the width, repeated downward    12 stretched to the height, repeated rightward -> covered
// A tile without pixels, an image without pixels or an unknown mode draws nothing and leaves rect alone.
void DrawTexture(pf::Bitmap& bitmap, pf::Rect& rect, int mode, const TsMaskData& mask, const pf::Bitmap* master);

// A texture with a mask half (MaskType 1 or more), tiled with whole tiles. Mode 0 leaves the partial strips
// at the bottom as they were; mode 10 shows the parent's background there instead (its bitmap with bg.Ready,
// else bg.FillColor). Key pixels of the picture show the parent's background (bg.Ready with a fuchsia
// FillColor), or FillColor when it is another colour. rect becomes (-1, -1, -1, -1) after modes 0 and 10;
// other modes draw nothing.
void DrawAlphaTexture(pf::Bitmap& bitmap, pf::Rect& rect, const TCacheInfo& bg, int mode, const TsMaskData& mask,
                      const pf::Bitmap* master);

// Copies the source part srect (inclusive) to (x, y), treating pixels equal to `key` as see-through:
//  - fill with a ready background bitmap: key pixels show the background at (bg.X + column, bg.Y + row); when
//    the target is that background bitmap itself, other pixels are copied opaque and key pixels stay;
//  - bg.Ready otherwise: key pixels keep what is underneath;
//  - without bg.Ready: key pixels become bg.FillColor (its top byte as alpha).
void CopyKeyed(pf::Bitmap& target, const pf::Bitmap& source, int x, bool fill, const TCacheInfo& bg, std::uint32_t key,
               const pf::Rect& srect, int y);

// Draws source part srect (inclusive) at trect's top-left through its mask half `maskOffset` rows below, over
// the common size of both: per channel t := ((t - s) * m + s * 256) >> 8 for image pixel s and mask pixel m.
// With bg.Ready the result is opaque, and with fill a key source pixel shows the parent's background pixel
// instead. Without bg.Ready, with fill a key pixel becomes bg.FillColor, without fill it leaves the target
// alone, and alpha is kept.
void BlendMaskedPart(const pf::Rect& trect, const pf::Rect& srect, pf::Bitmap& target, int maskOffset, bool fill,
                     const TCacheInfo& bg, const pf::Bitmap& source);

// Stretches the sw0 x sh0 part at (sx0, sy0) onto (x, y, w, h). With maskOffset 0 it is a plain copy;
// otherwise image and mask half (maskOffset rows below) are resized, smoothly where the part grows in one
// direction only or when it is a centre, and drawn through the mask, opaque.
void StretchMaskedPart(int x, int y, int w, bool centre, int maskOffset, const pf::Bitmap& source, pf::Bitmap& target,
                       int sh0, int sw0, int sy0, int sx0, int h);

// Smooth resize with the Mitchell-Netravali cubic (B = C = 1/3) in two passes, horizontal then vertical, with
// 16.16 fixed-point weights and mirrored edges. All four bytes are resampled. Null when the new height or
// width is 0 or less, or the source is a single pixel wide or high; an unchanged size gives a plain copy.
std::unique_ptr<pf::Bitmap> ResampleMitchell(const pf::Bitmap& source, int width, int height);

// Side thicknesses an outer effect may take at most.
struct SideLimits {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Nine-slice drawing of an outer effect (a shadow or outline around a control, drawn into its parent's image).
// MaskType 0 draws like DrawBorderMask. With a mask half, each side band is at most as thick as its limit, no
// centre is drawn, and every pixel is blended with `opacity` (0..255): w = ((255 - m) * opacity) >> 8,
// channel := (t * (255 - w) + s * w) >> 8, and the target's alpha grows to 255 - m. Key pixels make the target
// transparent, or show the parent's pixel when bg is ready with a bitmap.
void DrawOuterMask(pf::Bitmap& bitmap, const pf::Rect& rect, const TCacheInfo& bg, int opacity,
                   const SideLimits& limits, int state, const TsMaskData& mask, const pf::Bitmap* master);

}  // namespace skin
