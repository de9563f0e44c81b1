#pragma once
// Small masks and images made in the tests: solid blocks painted into an image, masks over them, and reading
// back which colour landed where.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/bitmap.h"
#include "skin/data/mask_data.h"
#include "skin/manage/skin_manager.h"
#include "skin/protocol/cache_info.h"

namespace skin::test {

constexpr std::uint32_t kKey = 0x00FF00FF;

constexpr int R(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }

// Opaque pixel from 0xRRGGBB.
constexpr std::uint32_t Opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

inline std::unique_ptr<pf::Bitmap> Solid(int width, int height, std::uint32_t pixel) {
  std::unique_ptr<pf::Bitmap> b = pf::Bitmap::Create(width, height, false);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b->SetPixel(x, y, pixel);
  }
  return b;
}

inline void Paint(pf::Bitmap& b, const pf::Rect& r, std::uint32_t pixel) {
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) b.SetPixel(x, y, pixel);
  }
}

// Count of pixels of `pixel` in the rect.
inline int CountOf(const pf::Bitmap& b, const pf::Rect& r, std::uint32_t pixel) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += b.Pixel(x, y) == pixel;
  }
  return n;
}

// True when every pixel of the rect is `pixel`.
inline bool AllOf(const pf::Bitmap& b, const pf::Rect& r, std::uint32_t pixel) {
  return CountOf(b, r, pixel) == r.Width() * r.Height();
}

// Every pixel outside `inside` is still `pixel`.
inline bool UntouchedOutside(const pf::Bitmap& b, const pf::Rect& inside, std::uint32_t pixel) {
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (!inside.Contains({x, y}) && b.Pixel(x, y) != pixel) return false;
    }
  }
  return true;
}

inline TCacheInfo NothingKnown() { return TCacheInfo{nullptr, 0, 0, 0x00FF00FF, {}, false}; }
inline TCacheInfo FromBitmap(pf::Bitmap& bmp, int x = 0, int y = 0) {
  return TCacheInfo{&bmp, x, y, 0x00FF00FF, {}, true};
}
inline TCacheInfo FromColor(std::uint32_t color) { return TCacheInfo{nullptr, 0, 0, color, {}, false}; }

// A mask belongs to a manager; the tests' masks belong to this one.
class WithManager : public ::testing::Test {
 protected:
  TsMaskData Mask(const pf::Rect& r, int imageCount, int maskType, int drawMode = 0) {
    TsMaskData m;
    m.R = r;
    m.ImageCount = static_cast<std::int16_t>(imageCount);
    m.MaskType = static_cast<std::int16_t>(maskType);
    m.DrawMode = static_cast<std::int16_t>(drawMode);
    m.Manager = &manager_;
    return m;
  }
  TsMaskData Border(const pf::Rect& r, int imageCount, int maskType, int drawMode, int wl, int wt, int wr, int wb) {
    TsMaskData m = Mask(r, imageCount, maskType, drawMode);
    m.WL = static_cast<std::int16_t>(wl);
    m.WT = static_cast<std::int16_t>(wt);
    m.WR = static_cast<std::int16_t>(wr);
    m.WB = static_cast<std::int16_t>(wb);
    return m;
  }
  TsSkinManager manager_{nullptr};
};

}  // namespace skin::test
