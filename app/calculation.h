#pragma once
// The roughness calculation: h = F x F / (Re x 8) x 1000, in micrometres, and the formulas around it that the
// command line offers (the mean roughness Ra, the exact arc height, the feed for a wanted finish).
#include <string>
#include <string_view>

namespace app {

// Computes h in 80-bit precision from the two field texts, read with the given decimal separator, and answers it
// as shown: the general format with 15 significant digits followed by " µm". Raises wg::EConvertError for a text
// that is not a number, wg::EZeroDivide, wg::EInvalidOp or wg::EOverflow for the arithmetic.
std::string CalculateRoughness(std::string_view feedText, std::string_view radiusText,
                               std::string_view decimalSeparator);

// Every formula below works in one length unit (mm, or inches) and scales its height to the micro unit
// (micrometres, or micro-inches) by toMicro. Each step runs in 80-bit precision and is checked as it ends:
// the first step that divides by zero, is invalid or overflows raises wg::EZeroDivide, wg::EInvalidOp or
// wg::EOverflow with the messages the main window shows, and nothing after it runs.
inline constexpr long double kMicrometresPerMillimetre = 1000;
inline constexpr long double kMicroinchesPerInch = 1000000;

// The theoretical peak-to-valley height h = F x F / (Re x 8) x toMicro, step by step as the main window does.
long double PeakToValleyHeight(long double feed, long double radius, long double toMicro = kMicrometresPerMillimetre);

// The arithmetic mean roughness of the same circular-arc profile, Ra = F x F / (18 x √3 x Re) x toMicro.
long double MeanRoughness(long double feed, long double radius, long double toMicro);

// The exact height of the arc that the nose radius leaves between two feed marks, Re - √(Re² - F²/4), scaled by
// toMicro. Only meaningful while the feed is at most twice the radius (FormsArcProfile).
long double ExactArcHeight(long double feed, long double radius, long double toMicro);

// How far the peak-to-valley height h lies from the exact arc height s, in per cent of s: (h - s) / s x 100,
// negative as h is always below. Needs the feed at most twice the radius; 0 for a feed of 0.
long double ArcApproximationOff(long double feed, long double radius);

// The largest feed whose peak-to-valley height stays at most `height` (in the micro unit): √(8 Re h / toMicro).
long double FeedForPeakToValley(long double height, long double radius, long double toMicro);

// The largest feed whose mean roughness stays at most `ra` (in the micro unit): √(18 √3 Re Ra / toMicro).
long double FeedForMeanRoughness(long double ra, long double radius, long double toMicro);

// While the feed is at most twice the radius, the nose radius alone forms the profile between two feed marks;
// beyond, the marks no longer meet on the arc and the arc formulas have no meaning.
bool FormsArcProfile(long double feed, long double radius);

}  // namespace app
