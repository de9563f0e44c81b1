#pragma once
// Strict reading of whole numbers from skin text, as the widget layer's string-to-integer conversion does it.
#include <stdexcept>
#include <string_view>

namespace skin {

// A text that had to be a whole number was not one. The message names the text as it was given.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An optional sign, then decimal digits or "$" and hexadecimal digits, and nothing else: no blanks around it.
// Decimal values must fit a signed 32-bit integer. Hexadecimal values may use all 32 bits, so "$FF00000F" reads
// as the system-colour value that skin files write that way (it comes back as a negative int with the same bits).
// Anything else throws EConvertError("'text' is not a valid integer value").
int StrToIntStrict(std::string_view text);

}  // namespace skin
