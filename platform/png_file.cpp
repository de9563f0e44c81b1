#include "platform/png_file.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pf {

namespace {

// Frees libpng's reading state however the read ends.
class PngImage {
 public:
  PngImage() {
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  ~PngImage() { png_image_free(&image_); }
  png_image* operator->() { return &image_; }
  png_image* Get() { return &image_; }

 private:
  png_image image_;
};

// Finishes a read begun on `image`: our pixel layout is exactly libpng's BGRA.
std::unique_ptr<Bitmap> FinishRead(PngImage& image) {
  image->format = PNG_FORMAT_BGRA;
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
  if (!png_image_finish_read(image.Get(), nullptr, bitmap->Bits(), 0, nullptr)) return nullptr;
  return bitmap;
}

// Closes the file if it is still open and removes it unless released, so a failed save leaves nothing behind.
class TempFile {
 public:
  explicit TempFile(std::string path) : path_(std::move(path)) {
    const int fd = mkstemp(path_.data());
    if (fd >= 0) {
      // mkstemp makes the file private; a saved picture gets the permissions any new file would get.
      const mode_t mask = umask(0);
      umask(mask);
      fchmod(fd, 0666 & ~mask);
      file_ = fdopen(fd, "wb");
      if (!file_) close(fd);
    }
    if (!file_) path_.clear();
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (file_) std::fclose(file_);
    if (!path_.empty()) std::remove(path_.c_str());
  }
  FILE* File() { return file_; }
  // Closes the file; true when everything written reached it.
  bool Close() {
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }
  // Moves the finished file to `target`.
  bool MoveTo(const std::string& target) {
    if (std::rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  std::string path_;
  FILE* file_ = nullptr;
};

}  // namespace

bool SavePng(const Bitmap& bitmap, const std::string& path, bool keepAlpha) {
  if (!bitmap.HasPixels() || path.empty()) return false;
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
    opaque.resize(static_cast<std::size_t>(bitmap.Width()) * 3 * static_cast<std::size_t>(bitmap.Height()));
    std::uint8_t* out = opaque.data();
    for (int y = 0; y < bitmap.Height(); ++y) {
      const std::uint32_t* row = bitmap.Row(y);
      for (int x = 0; x < bitmap.Width(); ++x) {
        *out++ = static_cast<std::uint8_t>(row[x]);
        *out++ = static_cast<std::uint8_t>(row[x] >> 8);
        *out++ = static_cast<std::uint8_t>(row[x] >> 16);
      }
    }
    pixels = opaque.data();
    stride = static_cast<png_int_32>(bitmap.Width() * 3);
  }
  TempFile temp(path + ".XXXXXX");
  if (!temp.File()) return false;
  if (!png_image_write_to_stdio(image.Get(), temp.File(), 0, pixels, stride, nullptr)) return false;
  return temp.Close() && temp.MoveTo(path);
}

std::unique_ptr<Bitmap> LoadPng(const std::string& path) {
  PngImage image;
  if (!png_image_begin_read_from_file(image.Get(), path.c_str())) return nullptr;
  return FinishRead(image);
}

std::unique_ptr<Bitmap> LoadPngFromMemory(const void* data, std::size_t size) {
  if (!data || size == 0) return nullptr;
  PngImage image;
  if (!png_image_begin_read_from_memory(image.Get(), data, size)) return nullptr;
  return FinishRead(image);
}

}  // namespace pf
