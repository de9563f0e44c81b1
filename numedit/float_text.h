#pragma once
// Reading, classifying and writing the decimal numbers a numeric edit field holds. Every function takes the
// separators it works with, so the field can hand in the user's current settings.
#include <string>
#include <string_view>

namespace numedit {

// What NumericClass finds in a text.
inline constexpr int kClassInteger = 0;
inline constexpr int kClassDecimal = 1;
inline constexpr int kClassInvalid = 2;
inline constexpr int kClassHex = 5;

// The number a text stands for: every thousands separator is removed and the rest is read with the decimal
// separator (blanks around it, a sign, digits, the separator, digits, an exponent). A text that does not read
// as a number, or whose number does not fit, counts as 0; nothing is ever raised.
long double TextToFloatValue(std::string_view text, std::string_view decimalSeparator,
                             std::string_view thousandSeparator);

// Integer (0), decimal (1), hexadecimal (5) or invalid (2). Only classes 0 and 1 count as numbers. Positions are
// counted in characters.
int NumericClass(std::string_view text, std::string_view decimalSeparator, std::string_view thousandSeparator);

// The value with exactly `decimals` digits after the decimal separator, no thousands separators and a leading
// "-" for a negative value. Rounding works on the value's 18-digit decimal expansion, and a value that lies
// halfway there goes away from zero (0.125 gives 0.13). A negative `decimals` gives the general notation with 15
// significant digits. A value that is no number at all (infinite, NaN) is written as 0.
std::string FormatFloatValue(long double value, int decimals, std::string_view decimalSeparator);

}  // namespace numedit
