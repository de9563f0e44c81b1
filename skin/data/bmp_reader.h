#pragma once
// Our own reader of the BMP file format for skin images: 1, 4, 8 (plain or run-length encoded), 16, 24 and
// 32 bits per pixel, bottom-up and top-down, with the short and the long info headers.
//
// Skin images come from packages and folders that anyone can make, so the reader trusts nothing: a file that is
// truncated, names sizes it does not hold, has a palette that does not fit or pixels outside its palette, or runs
// that leave the image, is no image. Images larger than kMaxSkinImageSide on a side or kMaxSkinImagePixels in all
// are refused before any pixel memory is asked for.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/bitmap.h"

namespace skin {

inline constexpr int kMaxSkinImageSide = 16384;
inline constexpr std::int64_t kMaxSkinImagePixels = std::int64_t{1} << 24;

// Whether an image of that size may be decoded at all.
constexpr bool SaneImageSize(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxSkinImageSide && height <= kMaxSkinImageSide &&
         width * height <= kMaxSkinImagePixels;
}

struct DecodedImage {
  std::unique_ptr<pf::Bitmap> bitmap;  // null when nothing could be read
  int bitCount = 0;                    // bits per pixel as stored; only 32-bit images carry their own alpha
};

// The pixels of a BMP file: colour bytes as stored, alpha as stored for 32-bit images and 0 for the others.
DecodedImage DecodeBmp(const std::uint8_t* data, std::size_t size);

}  // namespace skin
