#include "app/calculation.h"

#include <cfenv>

#include "widget/sysutils.h"

namespace app {
namespace {

long double ReadField(std::string_view text, std::string_view separator) {
  long double value;
  if (!wg::TextToFloat(text, &value, separator)) {
    throw wg::EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  }
  return value;
}

// Invalid operation, division by zero and overflow count as traps: each step is checked as it ends, so the
// first failing step raises its error and nothing after it runs.
void CheckStep() {
  if (std::fetestexcept(FE_INVALID)) throw wg::EInvalidOp("Invalid floating point operation");
  if (std::fetestexcept(FE_DIVBYZERO)) throw wg::EZeroDivide("Floating point division by zero");
  if (std::fetestexcept(FE_OVERFLOW)) throw wg::EOverflow("Floating point overflow");
}

}  // namespace

std::string CalculateRoughness(std::string_view feedText, std::string_view radiusText,
                               std::string_view decimalSeparator) {
  const long double feed = ReadField(feedText, decimalSeparator);
  const long double radius = ReadField(radiusText, decimalSeparator);
  std::feclearexcept(FE_ALL_EXCEPT);
  // volatile keeps each step a separate operation in this order.
  volatile long double p = feed * feed;
  CheckStep();
  volatile long double d = radius * 8;
  CheckStep();
  volatile long double q = p / d;
  CheckStep();
  volatile long double h = q * 1000;
  CheckStep();
  return wg::FloatToStr(h, decimalSeparator) + " \u00B5m";
}

}  // namespace app
