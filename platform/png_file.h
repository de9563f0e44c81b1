#pragma once
// PNG files to and from 32-bit bitmaps, with straight (not premultiplied) alpha.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/bitmap.h"

namespace pf {

// Writes the bitmap as a PNG file. Without keepAlpha the file has no alpha channel and every pixel reads back
// opaque. The file is written beside the target and moved into place only when complete, so a failed save
// leaves an existing file as it was. False when the bitmap has no pixels or the file cannot be written.
bool SavePng(const Bitmap& bitmap, const std::string& path, bool keepAlpha);

// A top-down bitmap with the file's pixels and alpha (opaque where the file has none); null on any failure:
// missing, unreadable, corrupt or truncated file, or an image too large for a bitmap.
std::unique_ptr<Bitmap> LoadPng(const std::string& path);
// The same from PNG data in memory (an image inside a package).
std::unique_ptr<Bitmap> LoadPngFromMemory(const void* data, std::size_t size);

}  // namespace pf
