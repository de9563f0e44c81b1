#pragma once
// The skin's working bitmaps (32-bit, straight alpha) and the plain fills on them.
//
// Pixels are dwords 0xAARRGGBB (blue, green, red, alpha in memory order); colour values are 0x00BBGGRR.
// Rectangles are left, top, right, bottom in pixels of the bitmap they are used with. Every operation here and
// in the other skin/render headers does nothing on a bitmap without pixels or with a rectangle that clips to
// nothing, and never reads or writes outside the bitmap.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/dc.h"
#include "platform/geometry.h"

namespace skin {

// A new zero-filled 32-bit bitmap (every pixel 0x00000000), owned by the caller. It is bottom-up like the
// platform's device-independent sections, so its row stride is negative. Sizes of 0 or less give a bitmap
// without pixels; a bitmap too large for the platform throws pf::ResourceError.
std::unique_ptr<pf::Bitmap> NewBitmap32(int width, int height);
std::unique_ptr<pf::Bitmap> NewBitmap32(const pf::Rect& rect);
std::unique_ptr<pf::Bitmap> NewBitmap32(pf::Size size);
std::unique_ptr<pf::Bitmap> NewBitmap32(const pf::Bitmap& sameSizeAs);

// Row 0 of a bitmap and the signed distance in bytes from one row to the next (0 for a single row).
struct PixelRowsView {
  std::uint8_t* row0 = nullptr;
  std::ptrdiff_t stride = 0;
  std::uint32_t* Row(int y) const { return reinterpret_cast<std::uint32_t*>(row0 + y * stride); }
};
struct ConstPixelRowsView {
  const std::uint8_t* row0 = nullptr;
  std::ptrdiff_t stride = 0;
  const std::uint32_t* Row(int y) const { return reinterpret_cast<const std::uint32_t*>(row0 + y * stride); }
};
// False, leaving `rows` alone, when the bitmap has no rows (no pixels at all).
bool PixelRows(pf::Bitmap& bitmap, PixelRowsView& rows);
bool PixelRows(const pf::Bitmap& bitmap, ConstPixelRowsView& rows);

// Colour value <-> pixel order: bytes 0 and 2 swapped, the others kept.
constexpr std::uint32_t ColorToPixel(pf::Color color) {
  return (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
}

// The rectangle limited to the bitmap (left and top at least 0, right and bottom at most the size); may be empty.
pf::Rect ClipToBitmap(const pf::Rect& rect, const pf::Bitmap& bitmap);

// Every pixel of the rect := alpha << 24 | ColorToPixel(color). The colour is used as given: callers pass
// resolved colours.
void FillPixels(pf::Bitmap& bitmap, const pf::Rect& rect, pf::Color color, std::uint8_t alpha);
// `count` pixels from `row` := pixel; a count of 0 or less writes nothing.
void FillPixelRow(std::uint32_t* row, int count, std::uint32_t pixel);

// Platform fills with a solid brush of the (resolved) colour, for bitmaps painted through a device context.
// The context's state is the same afterwards. A frame fills the four strips of the given widths inside rect.
void FillDeviceRect(pf::Dc& dc, const pf::Rect& rect, pf::Color color);
void FillDeviceFrame(pf::Dc& dc, const pf::Rect& rect, int leftWidth, int topWidth, int rightWidth, int bottomWidth,
                     pf::Color color);

}  // namespace skin
