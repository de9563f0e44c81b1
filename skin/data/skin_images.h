#pragma once
// Skin images by file name: where their bytes come from (a package's entries or a skin folder), decoding them by
// their extension (BMP by our own reader, PNG, JPEG), and the working form every mask is cut from: 32 bits per
// pixel, straight alpha.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/bitmap.h"
#include "skin/data/bmp_reader.h"

namespace skin {

class TacSkinConvertor;
struct TacImageItem;

// The bytes of one image, lent by a package or read from a file.
struct ImageBytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::vector<std::uint8_t> owned;
};

// Where a skin's images are found. A packed skin answers from its package entries, by upper-cased entry name; a
// folder skin from files, a name that contains ":" taken as it is and any other relative to the skin's folder.
class TacSkinImageSource {
 public:
  // A package skin (the package must outlive the source); skinPath is still used for files named from outside
  // the package, such as the application's extra sections.
  TacSkinImageSource(const TacSkinConvertor* package, std::string skinPath);
  // A folder skin.
  explicit TacSkinImageSource(std::string skinPath) : skinPath_(std::move(skinPath)) {}

  bool Packed() const { return package_ != nullptr; }
  const std::string& SkinPath() const { return skinPath_; }
  // A packed skin: the first entry whose upper-cased name equals `name` exactly; a folder skin: the file.
  bool Fetch(std::string_view name, ImageBytes& out) const;
  // Always a file, whatever kind the skin is. A file larger than a skin image may be (kMaxSkinImageFileBytes)
  // is not read.
  bool FetchFile(std::string_view name, ImageBytes& out) const;
  // The file path a name stands for in this skin.
  std::string FilePath(std::string_view name) const;

 private:
  const TacSkinConvertor* package_ = nullptr;
  std::string skinPath_;
  // The package's entries by upper-cased name, the first of each name.
  std::unordered_map<std::string, const TacImageItem*> entries_;
};

// A JPEG through libjpeg: opaque colours, bitCount 24. Null for anything libjpeg refuses, a truncated file, or
// an image larger than the skin image limits.
DecodedImage DecodeJpeg(const std::uint8_t* data, std::size_t size);
// A PNG with its alpha, straight, bitCount 32. Null for a damaged file or one larger than the skin image limits.
DecodedImage DecodePng(const std::uint8_t* data, std::size_t size);

enum class ImageKind { Unknown, Bmp, Jpeg, Png };
// By the extension found anywhere in the (upper-cased) name: ".BMP", then ".JPG" or ".JPEG", then ".PNG".
ImageKind ImageKindOf(std::string_view upperName);
DecodedImage DecodeImage(ImageKind kind, const std::uint8_t* data, std::size_t size);

// A decoded image in working form: images without their own alpha become opaque, except pixels of the key colour
// fuchsia, which stay fully transparent. Null stays null.
std::unique_ptr<pf::Bitmap> ToWorkingBitmap(DecodedImage image);

}  // namespace skin
