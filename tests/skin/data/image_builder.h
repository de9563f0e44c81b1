/*
 * Makes image files as bytes for the skin tests. BMP files are written by hand through
 * little-endian helpers; BmpSpec lets a test set each header field, including values that do not
 * agree with each other, while MakeBmp24 and SolidBmp24 build ordinary 24-bit files on top of it.
 * PNG files go through the platform's SavePng into a TempFolder and are read back, and JPEG files
 * come from libjpeg writing into memory.
 */
#pragma once
// Small BMP, PNG and JPEG files made in the tests.
#include <jpeglib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/files.h"
#include "platform/png_file.h"

namespace skin::testing {

// Little-endian: the low byte first; any bits above 16 are dropped.
inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The low half then the high half, giving the four bytes low to high.
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A BMP file with a 40-byte info header. `pixels` are the stored rows exactly as given (padding included);
// `palette` entries are 0x00RRGGBB. Height is written as given: negative for top-down.
struct BmpSpec {
  std::int32_t width = 1;
  std::int32_t height = 1;
  int bits = 24;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> palette;
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint8_t> pixels;
};

// The pixel offset is 14 for the file header, plus 40 for the info header, plus 4 per palette
// entry. For example, two entries give 62, and the file size field is 62 plus the pixel bytes.
// colorsUsed is written as given, not counted from the palette.
inline std::vector<std::uint8_t> MakeBmp(const BmpSpec& s) {
  std::vector<std::uint8_t> out = {'B', 'M'};
  const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(s.palette.size()) * 4;
  Put32(out, offset + static_cast<std::uint32_t>(s.pixels.size()));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(s.width));
  // The cast to unsigned keeps the two's-complement bits, so a negative height is stored as given.
  Put32(out, static_cast<std::uint32_t>(s.height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(s.bits));
  Put32(out, s.compression);
  Put32(out, static_cast<std::uint32_t>(s.pixels.size()));
  // The two resolution fields, then colours used and colours important.
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, s.colorsUsed);
  Put32(out, 0);
  // Written little-endian, so 0x00RRGGBB lands as blue, green, red, 0.
  for (std::uint32_t c : s.palette) Put32(out, c);
  out.insert(out.end(), s.pixels.begin(), s.pixels.end());
  return out;
}

// A 24-bit bottom-up BMP of the bitmap's colours (alpha dropped).
inline std::vector<std::uint8_t> MakeBmp24(const pf::Bitmap& bmp) {
  BmpSpec s;
  s.width = bmp.Width();
  s.height = bmp.Height();
  // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes and 1 pad byte; width 4 gives
  // 12 and the outer %4 turns 4 into 0.
  const int pad = (4 - (bmp.Width() * 3) % 4) % 4;
  // BMP rows are stored bottom-up, so the last bitmap row is written first, each pixel as blue,
  // green, red.
  for (int y = bmp.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < bmp.Width(); ++x) {
      const std::uint32_t p = bmp.Pixel(x, y);
      s.pixels.push_back(static_cast<std::uint8_t>(p));
      s.pixels.push_back(static_cast<std::uint8_t>(p >> 8));
      s.pixels.push_back(static_cast<std::uint8_t>(p >> 16));
    }
    s.pixels.insert(s.pixels.end(), pad, 0);
  }
  return MakeBmp(s);
}

// A solid 24-bit BMP with some pixels of another colour (pixel colours 0x00RRGGBB).
inline std::vector<std::uint8_t> SolidBmp24(int width, int height, std::uint32_t colour,
                                            const std::vector<std::pair<int, int>>& spots = {},
                                            std::uint32_t spotColour = 0xFF00FF) {
  auto bmp = pf::Bitmap::Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bmp->SetPixel(x, y, colour);
  }
  // The spots are set after the fill, so they win over the solid colour.
  for (auto [x, y] : spots) bmp->SetPixel(x, y, spotColour);
  return MakeBmp24(*bmp);
}

// A temporary folder removed with everything in it when the test ends.
class TempFolder {
 public:
  // mkdtemp replaces the XXXXXX with a unique name. The trailing "/" lets file names be appended
  // directly.
  TempFolder() {
    char pattern[] = "/tmp/tornavel-skin-XXXXXX";
    path_ = mkdtemp(pattern);
    path_ += "/";
  }
  // Removes the folder and everything written into it.
  ~TempFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& Path() const { return path_; }
  void Write(const std::string& name, const std::vector<std::uint8_t>& data) const {
    pf::WriteWholeFile(path_ + name, data);
  }
  void Write(const std::string& name, const std::string& text) const {
    Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

 private:
  std::string path_;
};

// PNG bytes of the bitmap with its alpha.
inline std::vector<std::uint8_t> MakePng(const pf::Bitmap& bmp) {
  // The folder lives only for this call; the bytes are read back before it is removed. A failed
  // read yields an empty vector.
  TempFolder folder;
  const std::string path = folder.Path() + "image.png";
  pf::SavePng(bmp, path, true);
  return pf::ReadWholeFile(path).value_or(std::vector<std::uint8_t>{});
}

inline std::unique_ptr<pf::Bitmap> SolidBitmap(int width, int height, std::uint32_t pixel) {
  auto bmp = pf::Bitmap::Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bmp->SetPixel(x, y, pixel);
  }
  return bmp;
}

// A baseline JPEG of one colour (0x00RRGGBB) at the best quality.
inline std::vector<std::uint8_t> MakeJpeg(int width, int height, std::uint32_t colour) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and sets size as it writes; the buffer is freed after the
  // bytes are copied out.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  // The colour space is set before jpeg_set_defaults, which libjpeg requires because the defaults
  // depend on it.
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Quality 100, with the baseline flag set so the tables stay baseline-compatible.
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row;
  // One row of red, green, blue bytes taken from the 0x00RRGGBB colour; the image is a single
  // colour, so the same row is written for every scanline.
  for (int x = 0; x < width; ++x) {
    row.push_back(static_cast<std::uint8_t>(colour >> 16));
    row.push_back(static_cast<std::uint8_t>(colour >> 8));
    row.push_back(static_cast<std::uint8_t>(colour));
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

}  // namespace skin::testing
