#include "skin/render/recolor.h"

#include <algorithm>
#include <cmath>

#include "skin/render/blend.h"

namespace skin {

namespace {

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

std::uint32_t ClampedByte(std::int64_t value, int shift) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 255)) << shift;
}

std::uint32_t TruncatedByte(double value, int shift) {
  return static_cast<std::uint32_t>(std::clamp(value, 0.0, 255.0)) << shift;
}

// How much a disabled control keeps of itself when it is faded into its background.
constexpr double kDisabledBlend = 0.4;

}  // namespace

std::uint32_t ShiftBrightness(std::uint32_t pixel, int delta) {
  if (delta == 0) return pixel;
  const int d = std::clamp(delta, -255, 255);  // no channel can move further, and the sums cannot overflow
  std::uint32_t result = pixel & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) result |= ClampedByte(Channel(pixel, shift) + d, shift);
  return result;
}

std::uint32_t ShiftSaturation(int amount, std::uint32_t pixel) {
  if (amount == 0) return pixel;
  const int mean = (Channel(pixel, 0) + Channel(pixel, 8) + Channel(pixel, 16)) / 3;
  std::uint32_t result = pixel & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::int64_t c = Channel(pixel, shift);
    result |= ClampedByte(c - (mean - c) * amount / 255, shift);
  }
  return result;
}

std::uint32_t ShiftHue(int degrees, std::uint32_t pixel) {
  const double r = Channel(pixel, 16);
  const double g = Channel(pixel, 8);
  const double b = Channel(pixel, 0);
  const double v = std::max({r, g, b});
  const double d = v - std::min({r, g, b});
  const double s = v == 0 ? 0 : d / v;
  if (s == 0) return pixel;

  const double k = 60 / d;
  const double rk = v - r * k;
  const double gk = v - g * k;
  const double bk = v - b * k;
  double h;
  if (v == r) {
    h = bk - gk;
  } else if (v == g) {
    h = 120 + rk - bk;
  } else {
    h = 240 + gk - rk;
  }
  if (h < 0) h += 360;

  // A sum below zero wraps round to the same place on the circle as the positive one: without this a negative
  // offset would land in no sector and come out as a wrong colour (red turned by -120 would give magenta).
  int h2 = static_cast<int>(static_cast<std::int64_t>(std::trunc(h + degrees)) % 360);
  if (h2 < 0) h2 += 360;
  const double sector = h2 / 60.0;
  const int i = static_cast<int>(sector);
  const double f = sector - i;
  const double p = std::clamp((1 - s) * v, 0.0, 255.0);
  const double q = std::clamp((1 - s * f) * v, 0.0, 255.0);
  const double t = std::clamp((1 - (1 - f) * s) * v, 0.0, 255.0);

  double nr, ng, nb;
  switch (i) {
    case 0: nr = v, ng = t, nb = p; break;
    case 1: nr = q, ng = v, nb = p; break;
    case 2: nr = p, ng = v, nb = t; break;
    case 3: nr = p, ng = q, nb = v; break;
    case 4: nr = t, ng = p, nb = v; break;
    default: nr = v, ng = p, nb = q; break;
  }
  return (pixel & 0xFF000000u) | TruncatedByte(nr, 16) | TruncatedByte(ng, 8) | TruncatedByte(nb, 0);
}

pf::Color ShiftColorHue(int degrees, pf::Color color) {
  if (degrees == 0) return color;
  return ColorToPixel(ShiftHue(degrees, ColorToPixel(pf::ResolveColor(color))));
}

std::uint32_t ApplyTone(std::uint32_t pixel, pf::Color tone) {
  if (tone == pf::CLR_NONE) return pixel;
  const pf::Color c = pf::IsSysColorValue(tone) ? pf::ResolveColor(tone) : tone;
  const std::uint32_t v = static_cast<std::uint32_t>(
      std::max({Channel(pixel, 0), Channel(pixel, 8), Channel(pixel, 16)}));
  return (pixel & 0xFF000000u) | (((v * pf::RedOf(c)) >> 8) << 16) | (((v * pf::GreenOf(c)) >> 8) << 8) |
         ((v * pf::BlueOf(c)) >> 8);
}

void GreyPixels(pf::Bitmap& bitmap) {
  ForEachPixel(
      bitmap,
      [](std::uint32_t p) {
        const std::uint32_t grey = static_cast<std::uint32_t>(Channel(p, 0) + Channel(p, 8) + Channel(p, 16)) / 3;
        return (p & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
      },
      pf::CLR_NONE);
}

void DimDisabled(pf::Bitmap& bitmap, int flags, pf::Color parentColor, pf::Point offset, const TCacheInfo& background) {
  if (flags & DimDesaturate) {
    ForEachPixel(
        bitmap, [](std::uint32_t p) { return ShiftSaturation(-90, p); }, pf::CLR_KEY);
  }
  if (!(flags & DimFade)) return;
  if (background.Ready && background.Bmp) {
    // Where the image lies in the parent's bitmap, kept inside int range for absurd offsets.
    const auto at = [](std::int64_t position) {
      return static_cast<int>(std::clamp<std::int64_t>(position, -pf::Bitmap::kMaxSide * 2, pf::Bitmap::kMaxSide * 2));
    };
    const int x = at(std::int64_t{background.X} + offset.x);
    const int y = at(std::int64_t{background.Y} + offset.y);
    BlendWithBackground(bitmap, 0, 0, pf::CLR_KEY, kDisabledBlend, bitmap.Bounds().Offset(x, y), *background.Bmp);
    return;
  }
  // A record that claims a background but carries no bitmap falls back to the plain colour like one that does not.
  const pf::Color color = background.FillColor == pf::CLR_KEY ? parentColor : background.FillColor;
  TintRect(bitmap, bitmap.Bounds(), static_cast<int>(kDisabledBlend * 100), color);
}

}  // namespace skin
