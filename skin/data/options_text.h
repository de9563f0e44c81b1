#pragma once
// Skin texts as stored (8-bit Windows-1252 unless a byte-order mark says otherwise) turned into the program's
// UTF-8 strings, and the case-sensitive options store read from them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "widget/strings.h"

namespace skin {

// Windows-1252 bytes as UTF-8. The five bytes that code page leaves undefined keep their own code points.
std::string AnsiToUtf8(std::string_view bytes);

// A stored text as UTF-8: by its byte-order mark (UTF-8, UTF-16 little- or big-endian), else as Windows-1252.
// Broken sequences become U+FFFD; the mark itself is dropped.
std::string DecodeSkinText(const std::uint8_t* data, std::size_t size);

// Fills a case-sensitive options store from the stored text. Raises ESkinLimitError for a text larger than an
// options text may be, or with more sections than a skin may have (skin_limits.h).
void LoadOptionsText(wg::TMemIniFile& store, const std::uint8_t* data, std::size_t size);

}  // namespace skin
