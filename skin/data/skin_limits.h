#pragma once
// What one skin may hold. Skins come from packages and folders that anyone can make and drop into the skin
// folder; past any of these limits a skin is not loaded, and the message says which limit it passed. The skins
// people make stay far below them: the stored skin has a 22 KB options text, 71 sections and 0.1 M pixels.
#include <cstdint>
#include <string>

#include "widget/sysutils.h"

namespace skin {

// A skin too large to load: the message names what is too large.
class ESkinLimitError : public wg::Exception {
  using wg::Exception::Exception;
};

// The options text, as stored (before it is decoded).
inline constexpr std::int64_t kMaxOptionsTextBytes = std::int64_t{4} << 20;
// Sections of the options text.
inline constexpr int kMaxSkinSections = 10000;
// Pixels of all the images of one skin together: the master bitmap, the external images and the images the
// application's extra sections name. One image alone has its own, lower limit (kMaxSkinImagePixels).
inline constexpr std::int64_t kMaxSkinPixels = std::int64_t{64} << 20;
// One image file of a skin folder, read whole before it is decoded.
inline constexpr std::int64_t kMaxSkinImageFileBytes = std::int64_t{128} << 20;
// Everything a skin package unpacks to, all its entries together.
inline constexpr std::int64_t kMaxPackageUnpackedBytes = std::int64_t{384} << 20;

}  // namespace skin
