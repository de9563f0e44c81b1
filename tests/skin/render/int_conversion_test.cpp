/*
 * Checks that StrToIntStrict reads only an optional sign followed by decimal digits or by '$' and
 * hexadecimal digits, and that any other text throws EConvertError with a message quoting it.
 */
#include "skin/render/int_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace skin {
namespace {

TEST(StrToIntStrict, ReadsDecimalAndDollarHexadecimal) {
  struct Case {
    const char* text;
    int value;
  };
  // Hexadecimal is read as a 32-bit pattern, so "$FFFFFFFF" is -1, while decimal must lie in int's
  // range; a sign may stand before '$'.
  const Case cases[] = {
      {"0", 0},
      {"007", 7},
      {"+42", 42},
      {"-42", -42},
      {"2147483647", 2147483647},
      {"-2147483648", static_cast<int>(0x80000000u)},
      {"$ff", 255},
      {"$6CD6D6", 0x6CD6D6},
      {"$FF00000F", static_cast<int>(0xFF00000Fu)},  // a system colour keeps its bits
      {"$FFFFFFFF", -1},
      {"-$10", -16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToIntStrict(c.text), c.value);
  }
}

TEST(StrToIntStrict, AnythingElseIsAConversionErrorNamingTheText) {
  // No whitespace, "0x", fraction or exponent is taken, and nine hexadecimal digits overflow 32
  // bits.
  for (const char* text : {"", "abc", " 1", "1 ", "1;", "-", "+", "$", "-$", "+-1", "0x10", "1.5", "1e3", "$G1", "12a",
                           "2147483648", "-2147483649", "$100000000", "99999999999999999999"}) {
    SCOPED_TRACE(text);
    try {
      StrToIntStrict(text);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

}  // namespace
}  // namespace skin
