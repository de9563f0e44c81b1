/*
 * Converts between UTF-8 bytes and code points and maps the case of single characters. DecodeUtf8
 * asks SequenceLength at each position whether a complete, well-formed sequence starts there; when
 * none does it emits U+FFFD and moves on by one byte. EncodeUtf8 runs each code point through
 * AppendUtf8, which replaces values that are not characters with U+FFFD, so its output is valid
 * UTF-8. The case functions handle ASCII themselves and hand other characters to the C library
 * under a UTF-8 locale that is created once and shared by every later call.
 */
#include "platform/utf8.h"

#include <locale.h>
#include <wctype.h>

namespace pf {
namespace {

// Length of the valid sequence starting at text[i], or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i, char32_t* cp) {
  // Bytes are read as unsigned so that the range tests below work where char is signed.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  char32_t value;
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  }
  // 0xC0 and 0xC1 are left out because they could only start two-byte forms of values below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else return 0;
  // A sequence cut short by the end of the text is invalid, so "\xE2\x82" at the end decodes to
  // two U+FFFD.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
      (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  *cp = value;
  return length;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    std::size_t length = SequenceLength(text, i, &cp);
    // The bytes that follow a bad lead are tried again on their own; a stray continuation byte
    // fails the lead test, so "\xE2\x82A" gives U+FFFD, U+FFFD, 'A'.
    if (length == 0) {
      out.push_back(0xFFFD);
      ++i;
    } else {
      out.push_back(cp);
      i += length;
    }
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // For U+00E9 this writes 0xC3 0xA9: 0xC0 | (0xE9 >> 6) and 0x80 | (0xE9 & 0x3F).
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) AppendUtf8(out, cp);
  return out;
}

std::size_t CharCount(std::string_view text) { return DecodeUtf8(text).size(); }

namespace {

// The C library's case tables for Unicode, taken from the built-in UTF-8 locale rather than the user's, which may
// be plain ASCII. Without it only ASCII letters change case.
locale_t UnicodeCaseLocale() {
  // A function-local static, so newlocale runs only once; when it fails the locale stays null for
  // good.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

char32_t LowerCaseOf(char32_t cp) {
  if (cp < 128) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
  const locale_t locale = UnicodeCaseLocale();
  // Without the locale, characters outside ASCII come back unchanged.
  return locale ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), locale)) : cp;
}

char32_t UpperCaseOf(char32_t cp) {
  if (cp < 128) return cp >= 'a' && cp <= 'z' ? cp - 32 : cp;
  const locale_t locale = UnicodeCaseLocale();
  return locale ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), locale)) : cp;
}

}  // namespace pf
