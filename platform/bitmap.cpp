/*
 * Allocates zero-filled 32-bit pixel buffers within fixed size limits and turns refusals and
 * allocation failures into ResourceError. Row maps image rows to memory so that a bottom-up bitmap
 * still reads its top row first. Clone goes through Create, so copies obey the same limits. An
 * atomic counter tracks how many bitmaps are alive.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

namespace pf {

namespace {

[[noreturn]] void ThrowOutOfResources(int width, int height) {
  throw ResourceError("Out of system resources: bitmap " + std::to_string(width) + " x " + std::to_string(height));
}

}  // namespace

std::unique_ptr<Bitmap> Bitmap::Create(int width, int height, bool topDown) {
  // Sides are checked before negatives are clamped, so -5 passes here and becomes 0.
  if (width > kMaxSide || height > kMaxSide) ThrowOutOfResources(width, height);
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::int64_t count = static_cast<std::int64_t>(width) * height;
  // The product is 64-bit, so 32768 x 32768 gives 4294967296 bytes without overflow and is refused
  // as more than kMaxBytes.
  if (count * 4 > kMaxBytes) ThrowOutOfResources(width, height);
  std::unique_ptr<std::uint32_t[]> pixels;
  // An empty bitmap keeps a null pixel array, which HasPixels and Row rely on.
  if (count > 0) {
    try {
      pixels = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(count));  // value-initialised: zero
    } catch (const std::bad_alloc&) {
      ThrowOutOfResources(width, height);
    }
  }
  return std::unique_ptr<Bitmap>(new Bitmap(width, height, topDown, std::move(pixels)));
}

namespace {
std::atomic<std::int64_t> liveBitmaps{0};
}  // namespace

Bitmap::Bitmap(int width, int height, bool topDown, std::unique_ptr<std::uint32_t[]> pixels)
    : width_(width), height_(height), topDown_(topDown), pixels_(std::move(pixels)) {
  ++liveBitmaps;
}

Bitmap::~Bitmap() { --liveBitmaps; }

std::int64_t Bitmap::LiveCount() { return liveBitmaps.load(); }

std::unique_ptr<Bitmap> Bitmap::Clone() const {
  std::unique_ptr<Bitmap> copy = Create(width_, height_, topDown_);
  // Skipped for an empty source, whose copy also has no pixels.
  if (pixels_) std::memcpy(copy->pixels_.get(), pixels_.get(), ByteCount());
  return copy;
}

std::uint32_t* Bitmap::Row(int y) { return const_cast<std::uint32_t*>(static_cast<const Bitmap*>(this)->Row(y)); }

const std::uint32_t* Bitmap::Row(int y) const {
  if (!pixels_ || y < 0 || y >= height_) return nullptr;
  // With height 3 bottom-up, y = 0 maps to memory row 2.
  const int memoryRow = topDown_ ? y : height_ - 1 - y;
  return pixels_.get() + static_cast<std::ptrdiff_t>(memoryRow) * width_;
}

std::ptrdiff_t Bitmap::Stride() const {
  const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(width_) * 4;
  return topDown_ ? bytes : -bytes;
}

std::uint32_t Bitmap::Pixel(int x, int y) const {
  // Row checks only y, so x is checked here.
  if (x < 0 || x >= width_) return 0;
  const std::uint32_t* row = Row(y);
  return row ? row[x] : 0;
}

void Bitmap::SetPixel(int x, int y, std::uint32_t pixel) {
  if (x < 0 || x >= width_) return;
  if (std::uint32_t* row = Row(y)) row[x] = pixel;
}

}  // namespace pf
