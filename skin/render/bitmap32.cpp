/*
 * Makes bottom-up 32-bit bitmaps from sizes, rectangles or other bitmaps, gives row access to
 * their pixels, and fills rectangles either straight into pixel memory with a chosen alpha or
 * through a device context with a solid brush. Pixel fills clip to the bitmap and do nothing
 * without pixels; device fills save the context's state and restore it around their brush.
 */
#include "skin/render/bitmap32.h"

#include <algorithm>
#include <cstdint>

namespace skin {

std::unique_ptr<pf::Bitmap> NewBitmap32(int width, int height) {
  return pf::Bitmap::Create(width, height, /*topDown=*/false);
}

std::unique_ptr<pf::Bitmap> NewBitmap32(const pf::Rect& rect) {
  // Computed in 64 bits: an inverted or far-flung rectangle must not overflow into a valid size.
  const auto side = [](int from, int to) {
    const std::int64_t size = std::int64_t{to} - from;
    // Example: left 10, right 5 gives -1; a span from INT_MIN to INT_MAX, 4294967295, gives
    // kMaxSide + 1, so each out-of-range side stays just outside the range instead of wrapping.
    return static_cast<int>(std::clamp<std::int64_t>(size, -1, std::int64_t{pf::Bitmap::kMaxSide} + 1));
  };
  return NewBitmap32(side(rect.left, rect.right), side(rect.top, rect.bottom));
}

std::unique_ptr<pf::Bitmap> NewBitmap32(pf::Size size) { return NewBitmap32(size.cx, size.cy); }

std::unique_ptr<pf::Bitmap> NewBitmap32(const pf::Bitmap& sameSizeAs) {
  return NewBitmap32(sameSizeAs.Width(), sameSizeAs.Height());
}

bool PixelRows(pf::Bitmap& bitmap, PixelRowsView& rows) {
  if (!bitmap.HasPixels() || bitmap.Height() <= 0) return false;
  rows.row0 = bitmap.RowBytes(0);
  // A single row needs no step between rows, so the stride is 0 then.
  rows.stride = bitmap.Height() > 1 ? bitmap.Stride() : 0;
  return true;
}

bool PixelRows(const pf::Bitmap& bitmap, ConstPixelRowsView& rows) {
  if (!bitmap.HasPixels() || bitmap.Height() <= 0) return false;
  rows.row0 = bitmap.RowBytes(0);
  rows.stride = bitmap.Height() > 1 ? bitmap.Stride() : 0;
  return true;
}

pf::Rect ClipToBitmap(const pf::Rect& rect, const pf::Bitmap& bitmap) {
  // The result can be empty or inverted when rect lies outside the bitmap; callers check IsEmpty.
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, bitmap.Width()),
          std::min(rect.bottom, bitmap.Height())};
}

void FillPixels(pf::Bitmap& bitmap, const pf::Rect& rect, pf::Color color, std::uint8_t alpha) {
  PixelRowsView rows;
  if (!PixelRows(bitmap, rows)) return;
  const pf::Rect r = ClipToBitmap(rect, bitmap);
  if (r.IsEmpty()) return;
  // The alpha is ORed into the top byte of the value ColorToPixel gives.
  const std::uint32_t pixel = (std::uint32_t{alpha} << 24) | ColorToPixel(color);
  for (int y = r.top; y < r.bottom; ++y) FillPixelRow(rows.Row(y) + r.left, r.Width(), pixel);
}

void FillPixelRow(std::uint32_t* row, int count, std::uint32_t pixel) {
  if (count <= 0) return;
  std::fill_n(row, count, pixel);
}

namespace {

// Puts the device context back as it was, also when a fill throws.
class DcStateGuard {
 public:
  explicit DcStateGuard(pf::Dc& dc) : dc_(dc), level_(dc.Save()) {}
  DcStateGuard(const DcStateGuard&) = delete;
  DcStateGuard& operator=(const DcStateGuard&) = delete;
  // Restoring to the saved level undoes the brush selection and anything else selected after
  // construction.
  ~DcStateGuard() { dc_.Restore(level_); }

 private:
  pf::Dc& dc_;
  int level_;
};

}  // namespace

void FillDeviceRect(pf::Dc& dc, const pf::Rect& rect, pf::Color color) {
  const DcStateGuard guard(dc);
  const pf::Brush brush = pf::SolidBrush(pf::ResolveColor(color));
  dc.SelectBrush(brush);
  dc.FillRect(rect, brush);
}

void FillDeviceFrame(pf::Dc& dc, const pf::Rect& rect, int leftWidth, int topWidth, int rightWidth, int bottomWidth,
                     pf::Color color) {
  const DcStateGuard guard(dc);
  const pf::Brush brush = pf::SolidBrush(pf::ResolveColor(color));
  dc.SelectBrush(brush);
  // Strip edges saturate instead of wrapping, so absurd widths give empty or whole strips, never garbage.
  const auto at = [](int edge, std::int64_t width) {
    return static_cast<int>(std::clamp<std::int64_t>(edge + width, INT32_MIN, INT32_MAX));
  };
  const int innerTop = at(rect.top, topWidth);
  const int innerLeft = at(rect.left, leftWidth);
  const int innerRight = at(rect.right, -std::int64_t{rightWidth});
  const int innerBottom = at(rect.bottom, -std::int64_t{bottomWidth});
  // Example: rect (0,0,100,50) with widths 2,3,4,5 gives top (0,0,100,3), left (0,3,2,50), bottom
  // (2,45,100,50) and right (96,3,100,45); the four strips do not overlap.
  dc.FillRect({rect.left, rect.top, rect.right, innerTop}, brush);
  dc.FillRect({rect.left, innerTop, innerLeft, rect.bottom}, brush);
  dc.FillRect({innerLeft, innerBottom, rect.right, rect.bottom}, brush);
  dc.FillRect({innerRight, innerTop, rect.right, innerBottom}, brush);
}

}  // namespace skin
