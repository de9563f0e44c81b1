/*
 * Converts between text and numbers for the numeric edit field. TextToFloatValue strips thousands
 * separators and hands the rest to wg::TextToFloat, NumericClass sorts a text into a class
 * character by character, and FormatFloatValue rounds a value through its decimal expansion. The
 * functions share no state, and each takes the separators as arguments.
 */
#include "numedit/float_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/utf8.h"
#include "widget/sysutils.h"

namespace numedit {
namespace {

// A separator is one character; an empty setting matches nothing.
char32_t SeparatorChar(std::string_view separator) {
  const std::u32string decoded = pf::DecodeUtf8(separator);
  return decoded.empty() ? char32_t(0xFFFFFFFF) : decoded.front();
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsHexLetter(char32_t c) { return (c >= U'A' && c <= U'F') || (c >= U'a' && c <= U'f'); }

// Adds one to a string of decimal digits.
void Increment(std::string& digits) {
  // Walks from the last digit, carrying to the left: "129" becomes "130"; when every digit is a 9,
  // all turn to 0 and a 1 goes in front, so "99" becomes "100".
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

long double TextToFloatValue(std::string_view text, std::string_view decimalSeparator,
                             std::string_view thousandSeparator) {
  std::string rest(text);
  // An empty separator is skipped, because find would match it at every position and erasing
  // nothing would loop forever.
  if (!thousandSeparator.empty()) {
    for (std::size_t at = rest.find(thousandSeparator); at != std::string::npos;
         at = rest.find(thousandSeparator, at)) {
      rest.erase(at, thousandSeparator.size());
    }
  }
  long double value = 0;
  if (!wg::TextToFloat(rest, &value, decimalSeparator)) return 0;
  return value;
}

int NumericClass(std::string_view text, std::string_view decimalSeparator, std::string_view thousandSeparator) {
  const std::u32string chars = pf::DecodeUtf8(text);
  if (chars.empty()) return kClassInvalid;
  const char32_t ds = SeparatorChar(decimalSeparator);
  const char32_t ts = SeparatorChar(thousandSeparator);
  bool integer = true, decimal = true, hex = true;
  int separators = 0, minuses = 0;
  // Positions start at 1, so a separator at position 1 rules out the decimal class, and so does
  // one fewer than three positions after the previous one (at 2 and 4, say).
  std::size_t previousTs = 0;  // 1-based position of the last thousands separator, 0 for none yet
  for (std::size_t i = 1; i <= chars.size(); ++i) {
    const char32_t c = chars[i - 1];
    const bool digit = IsDigit(c);
    if (c != U'-' && !digit) integer = false;
    if (c != U',' && c != U'-' && c != U'.' && !digit) decimal = false;
    if (c != U'-' && !digit && !IsHexLetter(c)) hex = false;
    if (c == ts) {
      if (i == 1 || (previousTs > 0 && i - previousTs < 3)) decimal = false;
      previousTs = i;
    }
    if (c == ds) ++separators;
    if (c == U'-') ++minuses;
  }
  // These counts are checked before the classes, so "1.2.3" is invalid although each of its
  // characters suits the decimal class.
  if (minuses > 1 || separators > 1) return kClassInvalid;
  if (integer) return kClassInteger;
  if (decimal) return kClassDecimal;
  if (hex) return kClassHex;
  return kClassInvalid;
}

std::string FormatFloatValue(long double value, int decimals, std::string_view decimalSeparator) {
  if (!std::isfinite(value)) value = 0;
  if (decimals < 0) return wg::FloatToStr(value, decimalSeparator);
  const std::size_t places = static_cast<std::size_t>(decimals);
  // The magnitude as a count of units of the last decimal place shown.
  std::string units = "0";
  const bool negative = std::signbit(value);
  if (value != 0) {
    char buffer[64];
    // 18 significant digits, d.ddddddddddddddddde±x, correctly rounded by the C library.
    std::snprintf(buffer, sizeof buffer, "%.17Le", std::fabs(value));
    const std::string text = buffer;
    const std::size_t e = text.find('e');
    // Example: 0.125 prints as 1.25000000000000000e-01, so digits is "125000000000000000" and
    // integerDigits is 0. With 2 decimals keep is 2, units becomes "12", and the next digit 5
    // rounds it to "13", which is written as 0.13.
    const std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    const long long integerDigits = std::atoll(text.c_str() + e + 1) + 1;
    const long long keep = integerDigits + static_cast<long long>(places);
    // Places past the 18 printed digits are zeros: 1e20 with 2 decimals has keep 23, so five zeros
    // are appended.
    if (keep >= static_cast<long long>(digits.size())) {
      units = digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
    } else if (keep > 0) {
      units = digits.substr(0, static_cast<std::size_t>(keep));
      if (digits[static_cast<std::size_t>(keep)] >= '5') Increment(units);
    } else if (keep == 0 && digits[0] >= '5') {
      units.assign(1, '1');
    }
  }
  const std::size_t firstNonZero = units.find_first_not_of('0');
  units = firstNonZero == std::string::npos ? "0" : units.substr(firstNonZero);
  if (units.size() < places + 1) units.insert(0, places + 1 - units.size(), '0');
  // A value that rounds to nothing is shown as a plain 0, without a sign.
  std::string out = negative && units.find_first_not_of('0') != std::string::npos ? "-" : "";
  out += units.substr(0, units.size() - places);
  if (places > 0) out += std::string(decimalSeparator) + units.substr(units.size() - places);
  return out;
}

}  // namespace numedit
