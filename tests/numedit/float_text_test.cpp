// Reading, classifying and writing the numbers of the numeric edit field.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "numedit/float_text.h"

namespace numedit {
namespace {

TEST(NumericClass, TellsIntegersDecimalsHexAndTheRest) {
  struct Case {
    const char* text;
    const char* ds;
    const char* ts;
    int expected;
  };
  for (Case c : {
           Case{"", ".", ",", kClassInvalid},
           Case{"123", ".", ",", kClassInteger},
           Case{"-12", ".", ",", kClassInteger},
           Case{"1.5", ".", ",", kClassDecimal},
           Case{"1,234.5", ".", ",", kClassDecimal},
           Case{"1,23,4", ".", ",", kClassDecimal},  // thousands separators 3 apart pass
           Case{",123", ".", ",", kClassInvalid},    // a thousands separator first
           Case{"1,2,3", ".", ",", kClassInvalid},   // two thousands separators too close
           Case{"1.2.3", ".", ",", kClassInvalid},   // two decimal separators
           Case{"--1", ".", ",", kClassInvalid},     // two minus signs
           Case{"ABC", ".", ",", kClassHex},
           Case{"1e5", ".", ",", kClassHex},  // no exponents: "e" reads as a hex digit
           Case{"1x", ".", ",", kClassInvalid},
           Case{" 1", ".", ",", kClassInvalid},  // blanks are no part of a number
           Case{"1\n2", ".", ",", kClassInvalid},
           Case{"0.070", ",", ".", kClassDecimal},  // "." is the thousands separator here
           Case{"0,070", ",", ".", kClassDecimal},
           Case{"1,2,3", ",", ".", kClassInvalid},
           Case{"1 234", ",", " ", kClassInvalid},
       }) {
    EXPECT_EQ(NumericClass(c.text, c.ds, c.ts), c.expected) << "'" << c.text << "' DS " << c.ds << " TS " << c.ts;
  }
}

TEST(TextToFloatValue, DropsThousandsSeparatorsAndReadsAnythingElseAsZero) {
  struct Case {
    std::string text;
    const char* ds;
    const char* ts;
    long double expected;
  };
  for (const Case& c : {
           Case{"1,234.5", ".", ",", 1234.5L}, Case{" 12.5 ", ".", ",", 12.5L}, Case{"-3", ".", ",", -3},
           Case{"1e3", ".", ",", 1000}, Case{"0.070", ",", ".", 70},    // the stored text under a comma locale
           Case{"0,070", ",", ".", 0.07L}, Case{"0.070", ",", " ", 0},  // does not read: 0
           Case{"abc", ".", ",", 0}, Case{"", ".", ",", 0}, Case{"1.2.3", ".", ",", 0}, Case{".", ".", ",", 0},
           Case{std::string(6000, '9'), ".", ",", 0},  // too large for any number
       }) {
    EXPECT_EQ(TextToFloatValue(c.text, c.ds, c.ts), c.expected) << "'" << c.text.substr(0, 20) << "'";
  }
}

TEST(FormatFloatValue, WritesFixedDecimalsRoundingHalvesAwayFromZero) {
  struct Case {
    long double value;
    int decimals;
    const char* ds;
    const char* expected;
  };
  for (Case c : {
           Case{0.125L, 2, ".", "0.13"},
           Case{1.2345L, 3, ".", "1.235"},  // 1.23449999... in binary, halfway in 18 digits
           Case{-1.2345L, 3, ".", "-1.235"},
           Case{0.07L, 3, ".", "0.070"},
           Case{0.07L, 3, ",", "0,070"},
           Case{0, 3, ".", "0.000"},
           Case{70, 3, ",", "70,000"},
           Case{2.5L, 0, ".", "3"},
           Case{-1.5L, 0, ".", "-2"},
           Case{0.0005L, 3, ".", "0.001"},
           Case{0.00049999L, 3, ".", "0.000"},
           Case{0.4L, 0, ".", "0"},
           Case{0.5L, 0, ".", "1"},
           Case{-0.0001L, 3, ".", "0.000"},      // rounds to nothing: no sign
           Case{999.9995L, 3, ".", "1000.000"},  // the carry runs into a new digit
           Case{1e20L, 2, ".", "100000000000000000000.00"},
           Case{12345678901234567890.0L, 0, ".", "12345678901234567900"},  // 18 digits, then zeros
           Case{0.1L, 20, ".", "0.10000000000000000000"},
           Case{1.5L, -1, ".", "1.5"},  // general notation
           Case{1.0L / 3, -1, ",", "0,333333333333333"},
           Case{std::numeric_limits<long double>::infinity(), 2, ".", "0.00"},
           Case{std::numeric_limits<long double>::quiet_NaN(), 2, ".", "0.00"},
       }) {
    EXPECT_EQ(FormatFloatValue(c.value, c.decimals, c.ds), c.expected)
        << static_cast<double>(c.value) << " " << c.decimals;
  }
}

}  // namespace
}  // namespace numedit
