// Number conversions: strict integers, text to number and the general format.
#include <gtest/gtest.h>

#include "widget/sysutils.h"

namespace wg {
namespace {

// The cases pin the accepted forms: an optional sign, or "$" with hex digits in either case up to
// 32 bits, so "$ffffffff" gives -1, while "2147483648", "$1FFFFFFFF", spaces and an "0x" prefix
// throw.
TEST(StrToInt, AcceptsDecimalAndDollarHexAndRejectsEverythingElse) {
  struct Case {
    const char* text;
    int value;
  };
  for (Case c : {Case{"0", 0}, Case{"-17", -17}, Case{"+5", 5}, Case{"$FF", 255}, Case{"$ffffffff", -1},
                 Case{"2147483647", 2147483647}, Case{"-2147483648", INT32_MIN}}) {
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  }
  for (const char* bad : {"", " 1", "1 ", "12a", "$", "0x10", "2147483648", "1.0", "-", "$1FFFFFFFF"}) {
    EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
  }
  // If nothing is thrown the catch body never runs, so this block checks only the message wording.
  try {
    StrToInt("N/A");
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'N/A' is not a valid integer value");
  }
}

TEST(TextToFloat, ReadsTheFieldsTheCalculationReads) {
  struct Case {
    const char* text;
    const char* separator;
    bool ok;
    long double value;
  };
  // Only the given separator counts as the decimal point, so "0,070" fails under "."; a lone "."
  // reads as zero, "1e" reads as 1, and 1e4999 fails.
  for (Case c : {Case{"0.070", ".", true, 0.07L}, Case{"0,20", ",", true, 0.2L}, Case{"  +1.5  ", ".", true, 1.5L},
                 Case{".", ".", true, 0.0L}, Case{"-.5", ".", true, -0.5L}, Case{"1e3", ".", true, 1000.0L},
                 Case{"2.5E-2", ".", true, 0.025L}, Case{"", ".", false, 0}, Case{"   ", ".", false, 0},
                 Case{"-", ".", false, 0}, Case{"0,070", ".", false, 0}, Case{"1.2.3", ".", false, 0},
                 Case{"1e", ".", true, 1.0L}, Case{"1e5000", ".", false, 0}, Case{"1e4999", ".", false, 0},
                 Case{"abc", ".", false, 0}}) {
    // Starting at -1 shows whether a value was written; it is compared only for expected
    // successes.
    long double value = -1;
    EXPECT_EQ(TextToFloat(c.text, &value, c.separator), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(FloatToStr, WritesFifteenSignificantDigitsFixedOrScientific) {
  struct Case {
    long double value;
    const char* text;
  };
  // Rounding to fifteen digits turns 2/3 into ...667; 0.00001 and 1E15 switch to E notation with
  // no padded exponent.
  for (Case c :
       {Case{3.0625L, "3.0625"}, Case{0.0L, "0"}, Case{12.5L, "12.5"}, Case{0.390625L, "0.390625"},
        Case{0.0001L, "0.0001"}, Case{0.00001L, "1E-5"}, Case{1e15L, "1E15"},
        Case{999999999999999.0L, "999999999999999"}, Case{1.0L / 3, "0.333333333333333"},
        Case{2.0L / 3, "0.666666666666667"}, Case{-2.5L, "-2.5"}, Case{123456789012345678.0L, "1.23456789012346E17"}}) {
    EXPECT_EQ(FloatToStr(c.value, "."), c.text);
  }
  // F 0.001 and Re 99.99: 1.25012501250125E-6.
  long double h = 0.001L * 0.001L / (99.99L * 8) * 1000;
  EXPECT_EQ(FloatToStr(h, "."), "1.25012501250125E-6");
  EXPECT_EQ(FloatToStr(3.0625L, ","), "3,0625");
}

}  // namespace
}  // namespace wg
