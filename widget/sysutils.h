#pragma once
// Exceptions and number conversions of the widget layer.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wg {

// The base of every error the program raises and shows; its message is what the user reads.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  // The error this one was raised while handling, for chained errors; may be null.
  const Exception* Inner() const { return inner_.get(); }
  void SetInner(std::shared_ptr<Exception> inner) { inner_ = std::move(inner); }

 private:
  std::shared_ptr<Exception> inner_;
};

// Raised to leave a handler without any message.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  // Still shown to nobody: the text says why, for whoever catches it.
  explicit EAbort(const std::string& message) : Exception(message) {}
};
class EConvertError : public Exception {
  using Exception::Exception;
};
class EMathError : public Exception {
  using Exception::Exception;
};
class EZeroDivide : public EMathError {
  using EMathError::EMathError;
};
class EInvalidOp : public EMathError {
  using EMathError::EMathError;
};
class EOverflow : public EMathError {
  using EMathError::EMathError;
};
class EOutOfResources : public Exception {
  using Exception::Exception;
};
class EReadError : public Exception {
  using Exception::Exception;
};
class EListError : public Exception {
  using Exception::Exception;
};
class EInvalidOperation : public Exception {
  using Exception::Exception;
};

// Strict integer conversion: an optional sign and decimal digits, or "$" and hexadecimal digits; anything else
// raises EConvertError "'TEXT' is not a valid integer value".
int StrToInt(std::string_view text);
int StrToIntDef(std::string_view text, int fallback);
std::string IntToStr(long long value);

// The user's number-format settings as the program uses them; re-read when the system announces a change.
struct FormatSettings {
  std::string decimalSeparator = ".";
  std::string thousandSeparator = ",";
};
const FormatSettings& CurrentFormatSettings();
void ReloadFormatSettings();

// Text to an extended-precision number with the given decimal separator: leading and trailing blanks, an optional
// sign, digits with one separator, an optional exponent. False when the text is not such a number or does not fit.
bool TextToFloat(std::string_view text, long double* value, std::string_view decimalSeparator);
// Raises EConvertError "'TEXT' is not a valid floating point value".
long double StrToFloat(std::string_view text);
// The general format with 15 significant digits: fixed from 1E-4 up to but excluding 1E15, else scientific.
std::string FloatToStr(long double value, std::string_view decimalSeparator);
std::string FloatToStr(long double value);

// The message a chained error shows: the innermost non-empty one.
std::string InnermostMessage(const std::exception& e);

}  // namespace wg
