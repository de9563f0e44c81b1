#include "app/calculation.h"

#include <cfenv>
#include <cmath>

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
constexpr int kTrapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Clearing the flags rewrites the whole floating-point environment, reading them does not: tables compute
// thousands of steps, and the flags are clear before nearly all of them.
void ClearTraps() {
  if (std::fetestexcept(kTrapped)) std::feclearexcept(kTrapped);
}

void CheckStep() {
  const int raised = std::fetestexcept(kTrapped);
  if (raised == 0) return;
  if (raised & FE_INVALID) throw wg::EInvalidOp("Invalid floating point operation");
  if (raised & FE_DIVBYZERO) throw wg::EZeroDivide("Floating point division by zero");
  throw wg::EOverflow("Floating point overflow");
}

// 18 x √3, the divisor of the circular arc's mean deviation (about 31.18).
long double EighteenRootThree() { return 18 * std::sqrt(3.0L); }

}  // namespace

std::string CalculateRoughness(std::string_view feedText, std::string_view radiusText,
                               std::string_view decimalSeparator) {
  const long double feed = ReadField(feedText, decimalSeparator);
  const long double radius = ReadField(radiusText, decimalSeparator);
  return wg::FloatToStr(PeakToValleyHeight(feed, radius), decimalSeparator) + " \u00B5m";
}

// volatile keeps each step below a separate operation in its order.

namespace {

// F² / (Re × divisor) × toMicro, one checked step at a time: the peak-to-valley height with 8, the mean roughness
// with 18√3.
long double FeedSquaredOverRadius(long double feed, long double radius, long double divisor, long double toMicro) {
  ClearTraps();
  volatile long double p = feed * feed;
  CheckStep();
  volatile long double d = radius * divisor;
  CheckStep();
  volatile long double q = p / d;
  CheckStep();
  volatile long double h = q * toMicro;
  CheckStep();
  return h;
}

}  // namespace

long double PeakToValleyHeight(long double feed, long double radius, long double toMicro) {
  return FeedSquaredOverRadius(feed, radius, 8, toMicro);
}

long double MeanRoughness(long double feed, long double radius, long double toMicro) {
  return FeedSquaredOverRadius(feed, radius, EighteenRootThree(), toMicro);
}

// Re - √(Re² - F²/4) loses most of its digits to cancellation when the feed is small against the radius; the
// same height written as (F/2)² / (Re + √((Re - F/2)(Re + F/2))) keeps them all.
long double ExactArcHeight(long double feed, long double radius, long double toMicro) {
  ClearTraps();
  volatile long double half = feed / 2;
  CheckStep();
  volatile long double gap = radius - half;
  CheckStep();
  volatile long double reach = radius + half;
  CheckStep();
  volatile long double product = gap * reach;
  CheckStep();
  volatile long double root = std::sqrt(static_cast<long double>(product));
  CheckStep();
  volatile long double divisor = radius + root;
  CheckStep();
  volatile long double square = half * half;
  CheckStep();
  volatile long double height = square / divisor;
  CheckStep();
  volatile long double scaled = height * toMicro;
  CheckStep();
  return scaled;
}

// (h - s) / s is the difference of two nearly equal heights for small feeds; it equals -s / (2 Re) exactly,
// which keeps every digit.
long double ArcApproximationOff(long double feed, long double radius) {
  const long double arc = ExactArcHeight(feed, radius, 1);
  if (arc == 0) return 0;
  ClearTraps();
  volatile long double diameter = radius * 2;
  CheckStep();
  volatile long double ratio = arc / diameter;
  CheckStep();
  volatile long double percent = ratio * -100;
  CheckStep();
  return percent;
}

long double FeedForPeakToValley(long double height, long double radius, long double toMicro) {
  ClearTraps();
  volatile long double d = radius * 8;
  CheckStep();
  volatile long double p = d * height;
  CheckStep();
  volatile long double q = p / toMicro;
  CheckStep();
  volatile long double feed = std::sqrt(static_cast<long double>(q));
  CheckStep();
  return feed;
}

long double FeedForMeanRoughness(long double ra, long double radius, long double toMicro) {
  ClearTraps();
  volatile long double d = radius * EighteenRootThree();
  CheckStep();
  volatile long double p = d * ra;
  CheckStep();
  volatile long double q = p / toMicro;
  CheckStep();
  volatile long double feed = std::sqrt(static_cast<long double>(q));
  CheckStep();
  return feed;
}

bool FormsArcProfile(long double feed, long double radius) { return feed <= 2 * radius; }

}  // namespace app
