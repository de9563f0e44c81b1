#pragma once
// Multi-stop gradients: the GRADIENTDATA value of a skin section, and painting it into a working bitmap, alone
// or blended with a tiled texture.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/geometry.h"

namespace skin {

// One gradient step. Only the first step's Mode1 counts: 0 vertical bands (colour changes from row to row),
// 1 horizontal bands (from column to column), 2 four triangles from the corners to the centre.
struct TsGradPie {
  pf::Color Color1 = 0;      // at the start of the step, RGB
  pf::Color Color2 = 0;      // at the end of the step, RGB
  std::uint8_t Percent = 0;  // share of the painted extent, 0..100
  std::int32_t Mode1 = 0;
  std::int32_t Mode2 = 0;  // never filled, never read
  friend bool operator==(const TsGradPie&, const TsGradPie&) = default;
};
// An empty array means no gradient.
using TsGradArray = std::vector<TsGradPie>;

// The most steps a gradient keeps: more could not each take a share of the extent, and a long value read by
// thousands of inheriting sections would cost each of them its whole length.
inline constexpr std::size_t kMaxGradientSteps = 100;

// "c1;c2;percent;mode;x;" five words a step: words are separated by ";" (empty words skipped), and every
// complete group of five makes a step whose first two words are colours (system colours resolved to RGB), the
// third the percent (limited to 0..100) and the fourth the mode; the fifth is not read. Words are strict
// integers, decimal or "$" hexadecimal; a word that is read and is not one throws EConvertError. Fewer than five
// words ("N/A", "") give an empty array. Past kMaxGradientSteps steps the text is not read any further.
TsGradArray ParseGradientData(std::string_view text);

// Paints the gradient into the rect (clipped to the bitmap), every painted pixel opaque. Nothing happens for
// an empty array, an empty rect or an unknown mode. In modes 0 and 1 each step covers its percent of the rect's
// height or width, the last one reaching the far edge; adjacent steps share their boundary row (column), which
// shows the later step's first colour. A rect one pixel high (mode 0) or wide (mode 1) keeps its pixels.
void PaintGradient(pf::Bitmap& bitmap, const pf::Rect& rect, const TsGradArray& steps);

// The gradient (modes 0 and 1) blended with a texture in one pass: each colour channel :=
// ((s - g) * textureWeight + g * 256) >> 8 for texture pixel s and gradient colour g, alpha := alpha.
// The tile is textureRect of the texture bitmap (an empty one: the whole bitmap); a tile that reaches the
// texture's last column or row is one pixel narrower or shorter than the rest of the texture. Tiles are anchored
// at the bitmap's origin. Nothing is painted for a tile of no pixels, an empty array or another mode.
void PaintGradientTexture(pf::Bitmap& bitmap, const pf::Rect& rect, const TsGradArray& steps, std::uint8_t alpha,
                          std::uint8_t textureWeight, const pf::Rect& textureRect, const pf::Bitmap& texture);

}  // namespace skin
