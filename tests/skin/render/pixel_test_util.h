/*
 * Builds packed 32-bit pixels and bitmaps of known contents, so the pixel tests can compare
 * results as plain integers. Px places alpha in the top byte and blue in the lowest; A, R, G and B
 * take them apart again.
 */
#pragma once
// Small helpers shared by the pixel tests: pixels by channel, bitmaps filled or patterned.
#include <cstdint>
#include <memory>

#include "platform/bitmap.h"

namespace skin::test {

// Each argument is masked to its low byte, so -1 becomes 255 instead of spilling into the next
// channel.
constexpr std::uint32_t Px(int a, int r, int g, int b) {
  return (static_cast<std::uint32_t>(a & 0xFF) << 24) | (static_cast<std::uint32_t>(r & 0xFF) << 16) |
         (static_cast<std::uint32_t>(g & 0xFF) << 8) | static_cast<std::uint32_t>(b & 0xFF);
}
// The shift alone isolates alpha, so no mask is needed.
constexpr int A(std::uint32_t p) { return static_cast<int>(p >> 24); }
constexpr int R(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
constexpr int G(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
constexpr int B(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

inline std::unique_ptr<pf::Bitmap> Filled(int width, int height, std::uint32_t pixel, bool topDown = false) {
  // topDown only chooses storage order; SetPixel addresses the same (x, y) either way, so contents
  // do not depend on it.
  std::unique_ptr<pf::Bitmap> b = pf::Bitmap::Create(width, height, topDown);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b->SetPixel(x, y, pixel);
  }
  return b;
}

// Every pixel different, all four bytes varying.
inline std::unique_ptr<pf::Bitmap> Pattern(int width, int height, bool topDown = false) {
  std::unique_ptr<pf::Bitmap> b = pf::Bitmap::Create(width, height, topDown);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      b->SetPixel(x, y, Px(17 * x + 3 * y + 1, 31 * y + x, 7 * x * y + 5, 200 - 3 * x - 11 * y));
  }
  return b;
}

// True when both bitmaps hold the same pixels.
inline bool SamePixels(const pf::Bitmap& a, const pf::Bitmap& b) {
  // Size is compared first, so Pixel is never read outside the smaller bitmap; two empty bitmaps
  // are equal.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    }
  }
  return true;
}

}  // namespace skin::test
