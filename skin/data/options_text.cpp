/*
 * Turns the stored bytes of a skin text into UTF-8 and fills the options store from them.
 * LoadOptionsText refuses an oversized text before decoding it, decodes it by its byte-order mark
 * through DecodeSkinText, and counts sections in the decoded text. It hands the text to the store
 * only after both checks pass, so a refused text never reaches the store.
 */
#include "skin/data/options_text.h"

#include "platform/utf8.h"
#include "skin/data/skin_limits.h"

namespace skin {
namespace {

// Code points of the bytes 0x80 to 0x9F in Windows-1252; the rest of the page matches Latin-1.
constexpr char16_t kHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Reserving the byte count is only an estimate, since one UTF-16 unit can take up to three UTF-8
// bytes.
std::string DecodeUtf16(const std::uint8_t* data, std::size_t size, bool bigEndian) {
  std::string out;
  out.reserve(size);
  auto unit = [&](std::size_t i) -> char32_t {
    return bigEndian ? static_cast<char32_t>(data[i] << 8 | data[i + 1])
                     : static_cast<char32_t>(data[i + 1] << 8 | data[i]);
  };
  // A final odd byte has no partner and is dropped.
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    char32_t c = unit(i);
    // A high half joins with the unit after it only if that unit is a low half. For example, D83D
    // followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < size) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        pf::AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // This also catches a high half at the very end and a low half with no high half before it.
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // a lone half of a pair
    pf::AppendUtf8(out, c);
  }
  return out;
}

}  // namespace

std::string AnsiToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out.push_back(ch);
    } else {
      // Bytes 0x80 to 0x9F index the table from 0 to 31, and bytes from 0xA0 up are already their
      // own code points.
      pf::AppendUtf8(out, b < 0xA0 ? kHighControls[b - 0x80] : static_cast<char32_t>(b));
    }
  }
  return out;
}

std::string DecodeSkinText(const std::uint8_t* data, std::size_t size) {
  if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
    return pf::EncodeUtf8(pf::DecodeUtf8(text));  // passes valid text through, mends broken sequences
  }
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) return DecodeUtf16(data + 2, size - 2, false);
  if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) return DecodeUtf16(data + 2, size - 2, true);
  return AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
}

void LoadOptionsText(wg::TMemIniFile& store, const std::uint8_t* data, std::size_t size) {
  // The check comes before decoding, so an oversized text never costs the memory of its decoded
  // copy.
  if (static_cast<std::int64_t>(size) > kMaxOptionsTextBytes) {
    throw ESkinLimitError("The skin's options text is too large: " + std::to_string(size) + " bytes, of at most " +
                          std::to_string(kMaxOptionsTextBytes));
  }
  const std::string text = DecodeSkinText(data, size);
  // Sections are counted before the store is made, so that a text of a great many takes no memory for them.
  int sections = 0;
  // A "\r\n" ending yields an empty line between the two, which counts as nothing.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    // The count rises only for bracketed lines, because of short-circuiting, and the load fails as
    // soon as the limit is passed.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']' && ++sections > kMaxSkinSections) {
      throw ESkinLimitError("The skin's options have more than " + std::to_string(kMaxSkinSections) + " sections");
    }
  }
  store.SetText(text);
}

}  // namespace skin
