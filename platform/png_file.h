#pragma once
// PNG files to and from 32-bit bitmaps, with straight (not premultiplied) alpha.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace pf {

// The bitmap as the bytes of a PNG file. Without keepAlpha the file has no alpha channel and every pixel reads
// back opaque. Empty when the bitmap has no pixels or cannot be encoded.
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, bool keepAlpha);

// Writes the bitmap as a PNG file through WriteFileReplacing (platform/files.h): a regular file is replaced only
// once the new one is complete, a device or pipe is written as it is. Answers an empty text on success, else
// what went wrong, for the user.
std::string SavePngFile(const Bitmap& bitmap, const std::string& path, bool keepAlpha);
// The same, answering only whether it succeeded.
bool SavePng(const Bitmap& bitmap, const std::string& path, bool keepAlpha);

// A top-down bitmap with the file's pixels and alpha (opaque where the file has none); null on any failure:
// missing, unreadable, corrupt or truncated file, or an image too large for a bitmap.
std::unique_ptr<Bitmap> LoadPng(const std::string& path);
// The same from PNG data in memory (an image inside a package).
std::unique_ptr<Bitmap> LoadPngFromMemory(const void* data, std::size_t size);

}  // namespace pf
