/*
 * Tests the rectangle helpers and the scaled multiply-divide: empty or inverted rectangles count
 * as nothing, and MulDiv rounds halves away from zero.
 */
#include "platform/geometry.h"

#include <gtest/gtest.h>

namespace pf {

TEST(Geometry, IntersectAndUnionTreatEmptyAndInvertedRectsAsNothing) {
  EXPECT_EQ(Intersect({0, 0, 10, 10}, {5, 5, 20, 20}), (Rect{5, 5, 10, 10}));
  EXPECT_EQ(Intersect({0, 0, 10, 10}, {10, 0, 20, 10}), Rect{});
  EXPECT_TRUE((Rect{10, 10, 5, 5}).IsEmpty());
  EXPECT_EQ(Union({10, 10, 5, 5}, {1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
  EXPECT_EQ(Union({0, 0, 2, 2}, {5, 5, 6, 6}), (Rect{0, 0, 6, 6}));
}

TEST(Geometry, MulDivRoundsHalfAwayFromZeroAndAnswersMinusOneForZeroDivisor) {
  struct Case {
    int n, num, den, expected;
  };
  // 10*1/4 is 2.5 and rounds to 3, -10*1/4 rounds to -3, 7*3/2 is 10.5 and gives 11, and a zero
  // divisor gives -1.
  for (Case c : {Case{10, 1, 4, 3}, Case{-10, 1, 4, -3}, Case{7, 3, 2, 11}, Case{5, 0, 3, 0}, Case{1, 1, 0, -1}}) {
    EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.expected) << c.n << "*" << c.num << "/" << c.den;
  }
  EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000);  // the product is kept in 64 bits
}

}  // namespace pf
