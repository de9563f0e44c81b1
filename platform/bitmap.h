#pragma once
// A 32-bit device-independent bitmap: every pixel is four bytes, blue, green, red, alpha in memory order (read as
// a little-endian dword 0xAARRGGBB). Rows are exactly width * 4 bytes apart, with no padding, so painting code
// can walk them with a row pointer and a signed stride. A bottom-up bitmap keeps its last image row at the
// lowest address, as the classic device-independent bitmaps do; Row(y) hides that for code that does not care.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/geometry.h"

namespace pf {

// The platform ran out of something it needed (memory for a bitmap, a handle); the message says what.
class ResourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Bitmap {
 public:
  // The largest side and the most pixel bytes one bitmap may have. Anything larger is refused with a
  // ResourceError before any memory is asked for.
  static constexpr int kMaxSide = 32768;
  static constexpr std::int64_t kMaxBytes = std::int64_t{1} << 31;

  // A zero-filled bitmap (every pixel 0x00000000). A width or height of 0 or less gives a valid bitmap without
  // pixels (negative sizes count as 0). Throws ResourceError when the bitmap is too large or memory runs out.
  static std::unique_ptr<Bitmap> Create(int width, int height, bool topDown = true);

  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  ~Bitmap();

  std::unique_ptr<Bitmap> Clone() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  Size GetSize() const { return {width_, height_}; }
  Rect Bounds() const { return {0, 0, width_, height_}; }
  bool TopDown() const { return topDown_; }
  // True when the bitmap has at least one pixel.
  bool HasPixels() const { return pixels_ != nullptr; }

  // Row y of the image (row 0 is the top row in both orientations); null when y is outside the bitmap.
  std::uint32_t* Row(int y);
  const std::uint32_t* Row(int y) const;
  std::uint8_t* RowBytes(int y) { return reinterpret_cast<std::uint8_t*>(Row(y)); }
  const std::uint8_t* RowBytes(int y) const { return reinterpret_cast<const std::uint8_t*>(Row(y)); }
  // Signed distance in bytes from row 0 to row 1: width * 4 top-down, -width * 4 bottom-up, whatever the height.
  std::ptrdiff_t Stride() const;
  // The lowest address of the pixel memory (the last image row of a bottom-up bitmap); null without pixels.
  std::uint32_t* Bits() { return pixels_.get(); }
  const std::uint32_t* Bits() const { return pixels_.get(); }
  std::size_t ByteCount() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4; }

  // The whole pixel dword at (x, y); 0 outside the bitmap.
  std::uint32_t Pixel(int x, int y) const;
  // Writes the whole dword; does nothing outside the bitmap.
  void SetPixel(int x, int y, std::uint32_t pixel);

  // How many bitmaps exist now, for checks that nothing is left behind.
  static std::int64_t LiveCount();

 private:
  Bitmap(int width, int height, bool topDown, std::unique_ptr<std::uint32_t[]> pixels);

  int width_;
  int height_;
  bool topDown_;
  std::unique_ptr<std::uint32_t[]> pixels_;
};

}  // namespace pf
