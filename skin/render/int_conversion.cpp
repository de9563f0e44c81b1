/*
 * Reads an optional sign, an optional "$" and digits into the 32-bit pattern it returns, throwing
 * for any other character, no digits, or a value past its base's limit.
 */
#include "skin/render/int_conversion.h"

#include <cstdint>
#include <string>

namespace skin {

namespace {

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  // Hex letters give 10..15, which is not below base 10, so decimal text rejects them.
  return value < base ? value : -1;
}

}  // namespace

int StrToIntStrict(std::string_view text) {
  const auto invalid = [text] {
    std::string message = "'";
    message.append(text).append("' is not a valid integer value");
    return EConvertError(message);
  };
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) throw invalid();
  // A negative decimal may reach 0x80000000, so "-2147483648" reads.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) throw invalid();
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Checking after each digit keeps value below 0xFFFFFFFF * 16 + 16, far inside 64 bits.
    if (value > limit) throw invalid();
  }
  std::uint32_t bits = static_cast<std::uint32_t>(value);
  // Unsigned negation wraps: "-$1" gives 0xFFFFFFFF, returned as -1.
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

}  // namespace skin
