#pragma once
// Recolouring of finished control images: colour tone, hue offset, saturation, brightness, grey, and the look
// of a disabled control. The per-pixel operations take and give whole pixel dwords (0xAARRGGBB) and keep alpha.
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/geometry.h"
#include "skin/protocol/cache_info.h"
#include "skin/render/bitmap32.h"

namespace skin {

// `op(pixel) -> pixel` applied to every pixel of the bitmap except those equal to the key colour in pixel order
// (whole dword, alpha 0). With key pf::CLR_NONE every pixel is passed. Painting code uses the fuchsia key, so
// areas marked as not drawn keep their marker through recolouring; a fuchsia pixel with alpha 255 is no marker
// and is recoloured like any other.
template <class PixelOp>
void ForEachPixel(pf::Bitmap& bitmap, PixelOp&& op, pf::Color key) {
  PixelRowsView rows;
  if (!PixelRows(bitmap, rows)) return;
  const int width = bitmap.Width();
  if (key == pf::CLR_NONE) {
    for (int y = 0; y < bitmap.Height(); ++y) {
      std::uint32_t* row = rows.Row(y);
      for (int x = 0; x < width; ++x) row[x] = op(row[x]);
    }
    return;
  }
  const std::uint32_t skip = ColorToPixel(pf::ResolveColor(key));
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint32_t* row = rows.Row(y);
    for (int x = 0; x < width; ++x) {
      if (row[x] != skip) row[x] = op(row[x]);
    }
  }
}

// Blue, green and red each + delta, limited to 0..255.
std::uint32_t ShiftBrightness(std::uint32_t pixel, int delta);
// Each channel c := c - (mean - c) * amount / 255 (truncated toward zero, then limited to 0..255), mean being
// (blue + green + red) div 3: positive amounts push channels away from the mean, negative ones pull them in,
// -255 gives grey.
std::uint32_t ShiftSaturation(int amount, std::uint32_t pixel);
// The hue turned by `degrees` in HSV space (doubles, truncated back to bytes); grey pixels are unchanged.
// Negative degrees turn the other way: -120 equals +240.
std::uint32_t ShiftHue(int degrees, std::uint32_t pixel);
// ShiftHue on a colour value (0x00BBGGRR); degrees 0 gives the colour back exactly as passed.
pf::Color ShiftColorHue(int degrees, pf::Color color);
// The pixel recoloured to the tone by its brightest channel V: each channel := V * tone channel >> 8.
// A tone of pf::CLR_NONE means no tone and leaves the pixel alone.
std::uint32_t ApplyTone(std::uint32_t pixel, pf::Color tone);
// Alpha := 255.
constexpr std::uint32_t MakeOpaque(std::uint32_t pixel) { return pixel | 0xFF000000u; }

// Every pixel's red, green and blue := (red + green + blue) div 3.
void GreyPixels(pf::Bitmap& bitmap);

// The parts of the disabled look, combined as flags.
enum DimFlags : int {
  DimFade = 1,        // faded into the parent's background, keeping 40 % of itself
  DimDesaturate = 2,  // saturation -90, fuchsia-keyed pixels left alone
};
// The look of a disabled control. Desaturation comes first, then the fade. With background.Ready the image
// is blended with background.Bmp at (X + offset.x, Y + offset.y); otherwise it is tinted towards
// background.FillColor, or towards parentColor (the colour of the control's parent) when that is fuchsia
// (unknown).
void DimDisabled(pf::Bitmap& bitmap, int flags, pf::Color parentColor, pf::Point offset, const TCacheInfo& background);

}  // namespace skin
