#pragma once
// Tinting, alpha and blending operations on the skin's 32-bit working bitmaps. Colours that come from outside
// (skin options, controls) may be system-colour values; they are resolved to RGB before any arithmetic. Each
// formula is exact, truncation and rounding included: the skin's look depends on them.
#include <cstdint>
#include <memory>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/geometry.h"
#include "skin/protocol/cache_info.h"

namespace skin {

// Red, green and blue moved towards the colour so that keepPercent % of the pixel stays:
// new = Round(old * k / 100 + c * (1 - k / 100)) in doubles, halves rounded to even whatever rounding mode the
// floating-point unit is in. Right and bottom are inclusive here: (0, 0, 10, 10) tints an 11 x 11 block.
// Alpha is kept; keepPercent is limited to 0..100.
void TintRect(pf::Bitmap& bitmap, const pf::Rect& rect, int keepPercent, pf::Color color);

// Channels moved percent % of the way to the colour, new = old - percent * (old - c) / 100 truncated toward
// zero, and the alpha byte set. percent is limited to 0..100.
void TintRectAlpha(pf::Bitmap& bitmap, const pf::Rect& rect, pf::Color color, std::uint8_t alpha, int percent);

// The alpha byte set in the rect; pixels whose whole dword equals key keep theirs (pf::CLR_NONE: no key).
void SetRectAlpha(pf::Bitmap& bitmap, const pf::Rect& rect, std::uint8_t alpha, std::uint32_t key);

// Per channel Trunc(c1 * weight + c2 * (1 - weight)) in extended precision; the top byte is color1's.
// The weight is limited to 0..1 (anything else, NaN included, would leave the byte range).
pf::Color WeighColors(pf::Color color1, pf::Color color2, double weight);

// target := targetWeight / 256 of the target plus the rest of the source, all four bytes:
// new = ((target - source) * t + source * 256) >> 8, so 0 copies the source exactly.
// The source rect is placed at `point` in the target. Negative parts on either side are cut off from both;
// nothing is drawn when the source rect is empty or starts outside either bitmap. Right and bottom are then
// inclusive, limited to the source's last column and row and to the target's: a source's full rect blends
// exactly the whole source.
void BlendBitmap(pf::Bitmap& target, const pf::Bitmap& source, std::uint8_t targetWeight, pf::Point point,
                 const pf::Rect& sourceRect);

// The source drawn over the target by its own alpha: targetRect and sourceRect are walked together from their
// top-left corners over their common size, limited to both bitmaps. Per colour channel
// d := ((s - d) * a + d * 256) >> 8, and the target alpha grows by ((255 - dA) * a) >> 8.
// With background.Ready a source pixel that is exactly the key dword 0x00FF00FF is not composed: with
// fillKeyed it shows the parent's background pixel (opaque) where background.Bmp has one, else the target
// pixel stays.
void ComposeAlpha(const pf::Rect& targetRect, const pf::Rect& sourceRect, pf::Bitmap& target, bool fillKeyed,
                  const TCacheInfo& background, const pf::Bitmap& source);

// The target keeps `weight` of itself and takes the rest from the background: channel := Trunc(b - (b - t) * w)
// for red, green and blue, alpha kept, where the background pixel is not `key` (whole dword). `rect` lies in the
// background with inclusive right and bottom; its row r lands on target row r - rect.top + dy, column c on
// c - rect.left + dx, and whatever falls outside either bitmap is skipped. The weight is limited to 0..1.
void BlendWithBackground(pf::Bitmap& target, int dx, int dy, std::uint32_t key, double weight, const pf::Rect& rect,
                         const pf::Bitmap& background);

// Colour channels multiplied by alpha (c * a >> 8) for the platform's layered drawing; 0x00FFFFFF, the
// transparent white that blank areas carry, becomes 0.
void Premultiply(pf::Bitmap& bitmap, const pf::Rect& rect);
// Only the second half of Premultiply, over the whole bitmap: 0x00FFFFFF pixels become 0.
void ClearTransparentWhite(pf::Bitmap& bitmap);

// For an image whose lower half is a grey mask of its upper half: a new bitmap of the rect's width and half its
// height holding the upper half, with alpha := 255 - red of the mask pixel (white transparent, black opaque).
// Pixels whose colour or mask lies outside the bitmap stay 0. Null when the width or half height is 0 or less.
std::unique_ptr<pf::Bitmap> MaskHalfToAlpha(const pf::Bitmap& bitmap, const pf::Rect& rect);

}  // namespace skin
