/*
 * Implements the conversions declared in the header: strict integer parsing, float parsing and
 * formatting with a chosen decimal separator, and the cached number-format settings. TextToFloat
 * rebuilds the text in the C library's notation and hands it to strtold, and StrToFloat wraps it
 * to raise EConvertError. FloatToStr lets snprintf round to 15 significant digits and then lays
 * those digits out itself. The settings live in one function-local static that the first call
 * fills from the platform and ReloadFormatSettings overwrites, so references from
 * CurrentFormatSettings see reloads.
 */
#include "widget/sysutils.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/system.h"

namespace wg {

int StrToInt(std::string_view text) {
  auto fail = [&]() -> int { throw EConvertError("'" + std::string(text) + "' is not a valid integer value"); };
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  // Nothing left after the sign and "$" fails, so "", "-" and "$" raise.
  if (i >= text.size()) return fail();
  long long value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return fail();
    value = value * (hex ? 16 : 10) + digit;
    // Hexadecimal words name 32-bit patterns ($FFFFFFFF is -1); decimal ones must fit.
    if (value > (hex ? 0xFFFFFFFFLL : 0x80000000LL)) return fail();
  }
  if (hex) {
    // Keeps the low 32 bits, so "$FFFFFFFF" gives 4294967295, then -1; a sign negates the pattern,
    // so "-$1" gives -1.
    auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return negative ? -bits : bits;
  }
  // The loop allowed 0x80000000 so that "-2147483648" reaches INT_MIN here; unsigned, that value
  // fails on the next line.
  if (negative) return static_cast<int>(-value);
  if (value > std::numeric_limits<int>::max()) return fail();
  return static_cast<int>(value);
}

int StrToIntDef(std::string_view text, int fallback) {
  try {
    // Only EConvertError is turned into the fallback; any other exception passes through.
    return StrToInt(text);
  } catch (const EConvertError&) {
    return fallback;
  }
}

std::string IntToStr(long long value) { return std::to_string(value); }

namespace {
FormatSettings& Settings() {
  // Filled once, on the first call, from the platform's number format.
  static FormatSettings settings = [] {
    pf::NumberFormat format = pf::GetNumberFormat();
    return FormatSettings{format.decimalSeparator, format.thousandSeparator};
  }();
  return settings;
}
}  // namespace

const FormatSettings& CurrentFormatSettings() { return Settings(); }

void ReloadFormatSettings() {
  pf::NumberFormat format = pf::GetNumberFormat();
  Settings() = FormatSettings{format.decimalSeparator, format.thousandSeparator};
}

bool TextToFloat(std::string_view text, long double* value, std::string_view separator) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;  // rebuilt in the C library's own notation
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.push_back(text[i++]);
  bool any = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    number.push_back(text[i++]);
    any = true;
  }
  // The separator alone counts as a number, so "." and "-." reach the repairs below.
  if (!separator.empty() && text.substr(i, separator.size()) == separator) {
    i += separator.size();
    number.push_back('.');
    any = true;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') number.push_back(text[i++]);
  }
  if (!any) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int exponent = 0;
    // Reading stops once the exponent reaches 500: anything beyond stays unread.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && exponent < 500) {
      exponent = exponent * 10 + (text[i++] - '0');
    }
    // A bare "E" gives exponent 0, so "1E" reads as 1.
    number += "e" + std::string(negative ? "-" : "") + std::to_string(exponent);
  }
  while (i < text.size() && text[i] == ' ') ++i;
  // Leftover exponent digits land here too: "1E5000" stops at 500 with a "0" unread and fails.
  if (i != text.size()) return false;
  // strtold may not take a lone point: "." becomes "0." and then "0.0" on the next line, and "5."
  // becomes "5.0".
  if (number == "." || number == "+." || number == "-.") number.insert(number.size() - 1, "0");
  if (number.back() == '.') number.push_back('0');
  errno = 0;
  char* end = nullptr;
  long double result = std::strtold(number.c_str(), &end);
  if (end != number.c_str() + number.size()) return false;
  // Magnitudes beyond long double overflow to infinity and are rejected, so the text "does not
  // fit".
  if (std::isinf(result) || std::isnan(result)) return false;
  *value = result;
  return true;
}

long double StrToFloat(std::string_view text) {
  long double value;
  if (!TextToFloat(text, &value, CurrentFormatSettings().decimalSeparator)) {
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  }
  return value;
}

std::string FloatToStr(long double value, std::string_view separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  char buffer[64];
  // 15 significant digits, correctly rounded by the C library: d.dddddddddddddde±x
  std::snprintf(buffer, sizeof buffer, "%.14Le", value);
  std::string text = buffer;
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const std::size_t ePos = text.find('e');
  // The leading digit plus the 14 after the point, skipping the point itself.
  std::string digits = text.substr(0, 1) + text.substr(2, ePos - 2);
  const int exponent = std::atoi(text.c_str() + ePos + 1) + 1;  // value = 0.d1d2... x 10^exponent
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  // Example 1234.5: "1.23450000000000e+03" gives digits "12345" and exponent 4, so the last branch
  // writes "1234" + separator + "5". 0.0001 gives exponent -3 and "0.0001". 1E15 gives 16 and
  // turns scientific.
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      out += "0" + std::string(separator) + std::string(-exponent, '0') + digits;
    } else if (static_cast<int>(digits.size()) <= exponent) {
      // Example 100: digits "1", exponent 3, padded to "100".
      out += digits + std::string(exponent - digits.size(), '0');
    } else {
      out += digits.substr(0, exponent) + std::string(separator) + digits.substr(exponent);
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += std::string(separator) + digits.substr(1);
  out += "E" + std::to_string(exponent - 1);
  return out;
}

std::string FloatToStr(long double value) { return FloatToStr(value, CurrentFormatSettings().decimalSeparator); }

std::string InnermostMessage(const std::exception& e) {
  std::string message = e.what();
  if (const auto* ours = dynamic_cast<const Exception*>(&e)) {
    for (const Exception* inner = ours->Inner(); inner; inner = inner->Inner()) {
      // The deepest non-empty message wins. An exception that is not an Exception keeps its own
      // text.
      if (*inner->what()) message = inner->what();
    }
  }
  return message;
}

}  // namespace wg
