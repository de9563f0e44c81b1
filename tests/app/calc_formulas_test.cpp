// The formulas behind the calculation command, each against a second computation or a value worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "app/calculation.h"
#include "widget/sysutils.h"

namespace app {
namespace {

constexpr long double kUm = kMicrometresPerMillimetre;

std::string Shown(long double value) { return wg::FloatToStr(value, "."); }

TEST(CalcFormulas, PeakToValleyIsTheMainWindowsResult) {
  for (auto [feed, radius] : {std::pair{"0.070", "0.20"}, {"0.100", "0.40"}, {"0.001", "99.99"}, {"0", "0.4"}}) {
    long double f, r;
    ASSERT_TRUE(wg::TextToFloat(feed, &f, "."));
    ASSERT_TRUE(wg::TextToFloat(radius, &r, "."));
    EXPECT_EQ(Shown(PeakToValleyHeight(f, r)) + " \u00B5m", CalculateRoughness(feed, radius, ".")) << feed;
  }
}

// The mean roughness formula is the exact Ra of the parabola y = x² / (2 Re) that stands for the arc: its mean
// line lies at h/3 and Ra = 4h / (9√3). Integrated here point by point instead.
long double IntegratedParabolaRa(long double feed, long double radius) {
  const int n = 200000;
  const long double h = feed * feed / (8 * radius);
  long double meanLine = 0, deviation = 0;
  for (int pass = 0; pass < 2; ++pass) {
    long double sum = 0;
    for (int i = 0; i < n; ++i) {
      const long double x = -feed / 2 + (i + 0.5L) * feed / n;
      const long double y = h - x * x / (2 * radius);  // the profile's height above its valleys
      sum += pass == 0 ? y : std::fabs(y - meanLine);
    }
    (pass == 0 ? meanLine : deviation) = sum / n;
  }
  return deviation * kUm;
}

TEST(CalcFormulas, MeanRoughnessIsTheProfilesMeanDeviation) {
  EXPECT_EQ(Shown(MeanRoughness(0.07L, 0.2L, kUm)), "0.785837866396991");  // 0.0049 / (31.1769... x 0.2) x 1000
  EXPECT_EQ(Shown(MeanRoughness(0.2L, 0.2L, kUm)), "6.41500299099584");
  for (auto [feed, radius] : {std::pair{0.07L, 0.2L}, {0.3L, 0.8L}, {0.012L, 1.6L}}) {
    EXPECT_NEAR(MeanRoughness(feed, radius, kUm) / IntegratedParabolaRa(feed, radius), 1.0L, 1e-7L) << feed;
  }
  // Ra is Rt x 8 / (18√3), about a quarter of it, for every feed.
  EXPECT_NEAR(MeanRoughness(0.1L, 0.4L, kUm) / PeakToValleyHeight(0.1L, 0.4L), 8 / (18 * std::sqrt(3.0L)), 1e-18L);
}

TEST(CalcFormulas, ExactArcHeightKeepsItsDigitsForSmallFeeds) {
  // Worked by hand: at a feed of twice the radius the arc is a half circle, as high as the radius.
  EXPECT_EQ(Shown(ExactArcHeight(0.4L, 0.2L, kUm)), "200");
  EXPECT_EQ(Shown(ExactArcHeight(0.2L, 0.2L, kUm)), "26.7949192431123");  // 0.2 - √0.03
  EXPECT_EQ(Shown(ExactArcHeight(0.07L, 0.2L, kUm)), "3.08631332484783");
  // Where the feed is not small against the radius, the plain formula serves as the second computation.
  for (auto [feed, radius] : {std::pair{0.07L, 0.2L}, {0.3L, 0.4L}, {1.0L, 0.8L}}) {
    const long double plain = (radius - std::sqrt(radius * radius - feed * feed / 4)) * kUm;
    EXPECT_NEAR(ExactArcHeight(feed, radius, kUm) / plain, 1.0L, 1e-15L) << feed;
  }
  // Where it is small, the plain formula loses its digits; the series h + F⁴ / (128 Re³) keeps them.
  const long double feed = 0.001L, radius = 99.99L;
  const long double series = (feed * feed / (8 * radius) + std::pow(feed, 4) / (128 * std::pow(radius, 3))) * kUm;
  EXPECT_NEAR(ExactArcHeight(feed, radius, kUm) / series, 1.0L, 1e-17L);
  EXPECT_EQ(Shown(ExactArcHeight(feed, radius, kUm)), "1.25012501250906E-6");
}

TEST(CalcFormulas, TheApproximationIsOffByItsShareOfTheArc) {
  EXPECT_EQ(Shown(ArcApproximationOff(0.4L, 0.2L)), "-50");  // 100 µm against 200 µm
  EXPECT_EQ(Shown(ArcApproximationOff(0.2L, 0.2L)), "-6.69872981077807");
  EXPECT_EQ(Shown(ArcApproximationOff(0.001L, 99.99L)), "-6.25125018756408E-10");
  EXPECT_EQ(Shown(ArcApproximationOff(0, 0.4L)), "0");
  for (auto [feed, radius] : {std::pair{0.07L, 0.2L}, {0.35L, 0.4L}}) {
    const long double h = PeakToValleyHeight(feed, radius), s = ExactArcHeight(feed, radius, kUm);
    EXPECT_NEAR(ArcApproximationOff(feed, radius), (h - s) / s * 100, 1e-13L) << feed;
  }
}

TEST(CalcFormulas, TheFeedForATargetGivesTheTargetBack) {
  EXPECT_EQ(Shown(FeedForPeakToValley(3.0625L, 0.2L, kUm)), "0.07");
  EXPECT_EQ(Shown(FeedForPeakToValley(0.8L, 0.4L, kUm)), "0.0505964425626941");
  EXPECT_EQ(Shown(FeedForMeanRoughness(0.8L, 0.4L, kUm)), "0.0998829948069076");
  for (long double target : {0.4L, 0.8L, 1.6L, 3.2L, 6.3L, 12.5L, 25.0L}) {
    for (long double radius : {0.1L, 0.4L, 1.2L}) {
      const long double rtFeed = FeedForPeakToValley(target, radius, kUm);
      const long double raFeed = FeedForMeanRoughness(target, radius, kUm);
      EXPECT_NEAR(PeakToValleyHeight(rtFeed, radius) / target, 1.0L, 1e-17L) << target << " " << radius;
      EXPECT_NEAR(MeanRoughness(raFeed, radius, kUm) / target, 1.0L, 1e-17L) << target << " " << radius;
    }
  }
}

TEST(CalcFormulas, InchesGiveMicroinchesOfTheSameHeight) {
  // 0.003 in/rev on a 1/32 in nose; worked by hand: 0.000009 / 0.2504 in.
  const long double feed = 0.003L, radius = 0.0313L;
  EXPECT_EQ(Shown(PeakToValleyHeight(feed, radius, kMicroinchesPerInch)), "35.9424920127796");
  EXPECT_EQ(Shown(MeanRoughness(feed, radius, kMicroinchesPerInch)), "9.222847750633");
  // The second computation: through millimetres and micrometres, 25.4 mm and 25.4 µm to the inch and micro-inch.
  const long double mm = 25.4L;
  EXPECT_NEAR(PeakToValleyHeight(feed, radius, kMicroinchesPerInch) * mm / 1000,
              PeakToValleyHeight(feed * mm, radius * mm), 1e-15L);
  EXPECT_NEAR(ExactArcHeight(feed, radius, kMicroinchesPerInch) * mm / 1000,
              ExactArcHeight(feed * mm, radius * mm, kUm), 1e-15L);
  EXPECT_NEAR(FeedForPeakToValley(32, radius, kMicroinchesPerInch) * mm,
              FeedForPeakToValley(32 * mm / 1000, radius * mm, kUm), 1e-16L);
}

TEST(CalcFormulas, RaiseTheMainWindowsErrors) {
  struct Case {
    long double (*formula)(long double, long double);
    long double feed, radius;
    const char* message;
  };
  auto rt = [](long double f, long double r) { return PeakToValleyHeight(f, r); };
  auto ra = [](long double f, long double r) { return MeanRoughness(f, r, kUm); };
  auto arc = [](long double f, long double r) { return ExactArcHeight(f, r, kUm); };
  auto feedRt = [](long double h, long double r) { return FeedForPeakToValley(h, r, kUm); };
  for (Case c :
       {Case{rt, 0.07L, 0, "Floating point division by zero"}, Case{rt, 0, 0, "Invalid floating point operation"},
        Case{rt, 1e4000L, 1e-4000L, "Floating point overflow"}, Case{ra, 0.07L, 0, "Floating point division by zero"},
        Case{ra, 0, 0, "Invalid floating point operation"}, Case{arc, 0, 0, "Invalid floating point operation"},
        Case{arc, 1e4932L, 1e4932L, "Floating point overflow"},
        Case{feedRt, 1e4000L, 1e4000L, "Floating point overflow"}}) {
    try {
      c.formula(c.feed, c.radius);
      ADD_FAILURE() << c.message;
    } catch (const wg::EMathError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(CalcFormulas, TheArcFormsTheProfileUpToTwiceTheRadius) {
  EXPECT_TRUE(FormsArcProfile(0.4L, 0.2L));
  EXPECT_FALSE(FormsArcProfile(0.40001L, 0.2L));
  EXPECT_TRUE(FormsArcProfile(0, 0));
}

}  // namespace
}  // namespace app
