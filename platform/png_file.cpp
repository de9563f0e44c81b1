/*
 * Converts between Bitmap objects and PNG bytes through libpng's simplified png_image interface.
 * Every read and write holds a PngImage, which zeroes the control struct, sets its version and
 * frees libpng's state when it leaves scope, so each early return is covered. Loading begins a
 * read from a file or from memory and hands over to FinishRead, which checks the size and decodes
 * straight into the bitmap. Encoding measures the output first and then writes into a buffer of
 * that size, and saving wraps encoding with text meant for the user.
 */
#include "platform/png_file.h"

#include <png.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace pf {

namespace {

// Frees libpng's reading state however the read ends.
class PngImage {
 public:
  PngImage() {
    // libpng wants every field zero except version before a begin_read or write call.
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  // Runs after a failed begin or finish call too, releasing whatever libpng allocated by then.
  ~PngImage() { png_image_free(&image_); }
  png_image* operator->() { return &image_; }
  png_image* Get() { return &image_; }

 private:
  png_image image_;
};

// Finishes a read begun on `image`: our pixel layout is exactly libpng's BGRA.
std::unique_ptr<Bitmap> FinishRead(PngImage& image) {
  // Set after begin_read, so libpng converts grey, palette or RGB sources to BGRA while finishing.
  image->format = PNG_FORMAT_BGRA;
  // Zero or oversized sides are rejected before any allocation; the int casts below rely on the
  // kMaxSide bound.
  if (image->width == 0 || image->height == 0 || image->width > static_cast<png_uint_32>(Bitmap::kMaxSide) ||
      image->height > static_cast<png_uint_32>(Bitmap::kMaxSide)) {
    return nullptr;
  }
  std::unique_ptr<Bitmap> bitmap;
  try {
    bitmap = Bitmap::Create(static_cast<int>(image->width), static_cast<int>(image->height));
  } catch (const ResourceError&) {
    return nullptr;
  }
  // A row stride of 0 lets libpng use width times four bytes per row, top row first, written into
  // the bitmap's bits.
  if (!png_image_finish_read(image.Get(), nullptr, bitmap->Bits(), 0, nullptr)) return nullptr;
  return bitmap;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, bool keepAlpha) {
  if (!bitmap.HasPixels()) return {};
  PngImage image;
  image->width = static_cast<png_uint_32>(bitmap.Width());
  image->height = static_cast<png_uint_32>(bitmap.Height());
  const void* pixels = bitmap.Bits();
  png_int_32 stride = static_cast<png_int_32>(bitmap.Stride());  // bytes = components for 8-bit formats
  std::vector<std::uint8_t> opaque;
  if (keepAlpha) {
    image->format = PNG_FORMAT_BGRA;
  } else {
    // Three bytes a pixel, top row first: the file simply has no alpha channel.
    image->format = PNG_FORMAT_BGR;
    // A 4x2 bitmap needs 4 * 3 * 2 = 24 bytes.
    opaque.resize(static_cast<std::size_t>(bitmap.Width()) * 3 * static_cast<std::size_t>(bitmap.Height()));
    std::uint8_t* out = opaque.data();
    for (int y = 0; y < bitmap.Height(); ++y) {
      const std::uint32_t* row = bitmap.Row(y);
      // The low byte goes out first as blue, then green and red; the top byte is dropped.
      for (int x = 0; x < bitmap.Width(); ++x) {
        *out++ = static_cast<std::uint8_t>(row[x]);
        *out++ = static_cast<std::uint8_t>(row[x] >> 8);
        *out++ = static_cast<std::uint8_t>(row[x] >> 16);
      }
    }
    pixels = opaque.data();
    // Packed rows: a 100-pixel row takes 300 bytes.
    stride = static_cast<png_int_32>(bitmap.Width() * 3);
  }
  // The first call measures, the second writes.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(image.Get(), nullptr, &size, 0, pixels, stride, nullptr) || size == 0) return {};
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(image.Get(), bytes.data(), &size, 0, pixels, stride, nullptr)) return {};
  // The second call reports how many bytes it actually wrote, so the vector is trimmed to that.
  bytes.resize(size);
  return bytes;
}

std::string SavePngFile(const Bitmap& bitmap, const std::string& path, bool keepAlpha) {
  // Checked here as well as in EncodePng so the user gets the specific reason.
  if (!bitmap.HasPixels()) return "Cannot write " + path + ": the picture is empty";
  const std::vector<std::uint8_t> bytes = EncodePng(bitmap, keepAlpha);
  if (bytes.empty()) return "Cannot write " + path + ": the picture cannot be encoded as PNG";
  return WriteFileReplacing(path, bytes);
}

bool SavePng(const Bitmap& bitmap, const std::string& path, bool keepAlpha) {
  // An empty path fails without any attempt to write.
  return !path.empty() && SavePngFile(bitmap, path, keepAlpha).empty();
}

std::unique_ptr<Bitmap> LoadPng(const std::string& path) {
  PngImage image;
  if (!png_image_begin_read_from_file(image.Get(), path.c_str())) return nullptr;
  return FinishRead(image);
}

std::unique_ptr<Bitmap> LoadPngFromMemory(const void* data, std::size_t size) {
  // A null pointer or zero length fails before libpng is involved.
  if (!data || size == 0) return nullptr;
  PngImage image;
  if (!png_image_begin_read_from_memory(image.Get(), data, size)) return nullptr;
  return FinishRead(image);
}

}  // namespace pf
