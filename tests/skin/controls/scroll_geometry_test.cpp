// Where the parts of a skinned scroll bar lie: the thumb for a scroll position, the part under a point, the
// position a dragged thumb stands for.
#include "skin/controls/scroll_geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace skin {
namespace {

pf::ScrollInfo Info(int min, int max, unsigned page, int pos) {
  pf::ScrollInfo info;
  info.mask = pf::SIF_ALL;
  info.min = min;
  info.max = max;
  info.page = page;
  info.pos = pos;
  return info;
}

TEST(ScrollMulDiv, RoundsHalfAwayFromZeroAndAnswersMinusOneForNoDivisorOrTooLargeAResult) {
  EXPECT_EQ(ScrollMulDiv(4, 29, 28), 4);
  EXPECT_EQ(ScrollMulDiv(1, 3, 2), 2);
  EXPECT_EQ(ScrollMulDiv(-1, 3, 2), -2);
  EXPECT_EQ(ScrollMulDiv(7, 5, 0), -1);
  // The product needs 64 bits and more; the quotient fits.
  EXPECT_EQ(ScrollMulDiv(std::int64_t{1} << 40, std::int64_t{1} << 30, std::int64_t{1} << 45), 1 << 25);
  EXPECT_EQ(ScrollMulDiv(INT_MAX, 4, 1), -1);
}

TEST(ThumbGeometry, TheNoticesThumbIsAtLeastSixteenAndTravelsTheWholeTrack) {
  // 28 lines, 4 shown, on a bar 63 long with square 17-pixel arrows: a track of 29.
  ThumbPlace top = ThumbGeometry(Info(0, 27, 4, 0), 17, 16, 63);
  EXPECT_EQ(top.track, 29);
  EXPECT_EQ(top.size, 16);  // 4 * 29 / 28 rounds to 4, raised to the least thumb
  EXPECT_EQ(top.Start(), 17);
  ThumbPlace end = ThumbGeometry(Info(0, 27, 4, 24), 17, 16, 63);
  EXPECT_EQ(end.End(), 63 - 17);
  ThumbPlace middle = ThumbGeometry(Info(0, 27, 4, 12), 17, 16, 63);
  EXPECT_EQ(middle.offset, 7);  // 12 * 13 / 24 = 6.5, rounded away from zero
}

TEST(ThumbGeometry, SizesFollowThePageTheArrowsAndTheLeastThumb) {
  struct Case {
    pf::ScrollInfo info;
    int arrow, length, size;
  };
  const Case cases[] = {
      {Info(0, 99, 50, 0), 17, 134, 50},  // half the range in view: half the track
      {Info(0, 99, 0, 0), 17, 134, 17},   // no page: the larger of the least thumb and the arrow
      {Info(0, 99, 0, 0), 10, 134, 16},  {Info(0, 999, 1, 0), 0, 100, 19},  // no arrows and a small thumb
      {Info(0, 99, 25, 0), 0, 100, 25},  // no arrows and a thumb above 18 keeps its size
      {Info(0, 99, 10, 0), 0, 100, 19},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ThumbGeometry(c.info, c.arrow, 16, c.length).size, c.size)
        << "page " << c.info.page << " arrow " << c.arrow << " length " << c.length;
  }
}

TEST(ThumbGeometry, APageOverTheWholeRangeFillsTheTrackFromItsStart) {
  const ThumbPlace t = ThumbGeometry(Info(0, 9, 10, 0), 17, 16, 100);
  EXPECT_EQ(t.size, t.track);
  EXPECT_EQ(t.offset, 0);
  EXPECT_TRUE(t.Fits());
}

TEST(ThumbGeometry, ARangeAcrossTheWholeIntegerRangeKeepsTheThumbInOrder) {
  // The range plus one does not fit 32 bits: worked out narrow it would turn negative and the thumb would
  // neither size nor move.
  const int length = 217, arrow = 17;
  const ThumbPlace first = ThumbGeometry(Info(INT_MIN, INT_MAX, 1u << 31, INT_MIN), arrow, 16, length);
  const ThumbPlace middle = ThumbGeometry(Info(INT_MIN, INT_MAX, 1u << 31, -(1 << 30)), arrow, 16, length);
  // Half the range in view: the last position the bar reaches is 0.
  const ThumbPlace last = ThumbGeometry(Info(INT_MIN, INT_MAX, 1u << 31, 0), arrow, 16, length);
  EXPECT_EQ(first.size, 92);  // half the range in view: half the 183-pixel track
  EXPECT_EQ(first.offset, 0);
  EXPECT_EQ(middle.offset, 46);  // half of the 91 pixels the thumb travels, rounded up
  EXPECT_EQ(last.End(), length - arrow);
  // From 0 up to INT_MAX: the range plus one is 2^31.
  const ThumbPlace high = ThumbGeometry(Info(0, INT_MAX, 100, INT_MAX - 99), arrow, 16, length);
  EXPECT_EQ(high.size, 16);
  EXPECT_EQ(high.End(), length - arrow);
}

TEST(ScrollHitTest, FindsTheArrowsThePagesAndTheThumb) {
  const pf::Rect bar{100, 10, 117, 73};                                    // 63 long
  const ThumbPlace thumb = ThumbGeometry(Info(0, 27, 4, 12), 17, 16, 63);  // thumb over 24..40
  struct Case {
    pf::Point p;
    int part;
  };
  const Case cases[] = {{{108, 10}, spArrowBefore}, {{108, 26}, spArrowBefore}, {{108, 27}, spPageBefore},
                        {{108, 33}, spPageBefore},  {{108, 34}, spThumb},       {{108, 49}, spThumb},
                        {{108, 50}, spPageAfter},   {{108, 55}, spPageAfter},   {{108, 56}, spArrowAfter},
                        {{108, 72}, spArrowAfter},  {{99, 40}, spNone},         {{117, 40}, spNone},
                        {{108, 9}, spNone},         {{108, 73}, spNone}};
  for (const Case& c : cases) {
    EXPECT_EQ(ScrollHitTest(bar, true, thumb, c.p), c.part) << c.p.x << "," << c.p.y;
  }
  // The horizontal bar the same way along x.
  const pf::Rect across{10, 100, 73, 117};
  EXPECT_EQ(ScrollHitTest(across, false, thumb, {10, 108}), spArrowBefore);
  EXPECT_EQ(ScrollHitTest(across, false, thumb, {40, 108}), spThumb);
  EXPECT_EQ(ScrollHitTest(across, false, thumb, {72, 108}), spArrowAfter);
  EXPECT_EQ(ScrollHitTest(across, false, thumb, {40, 99}), spNone);
}

TEST(ScrollHitTest, AShortBarIsTwoArrowHalvesAndAFullThumbLeavesNothingToPress) {
  const pf::Rect shortBar{0, 0, 17, 24};
  const ThumbPlace squeezed = ThumbGeometry(Info(0, 99, 10, 0), 17, 16, 24);
  EXPECT_EQ(ScrollHitTest(shortBar, true, squeezed, {8, 11}), spArrowBefore);
  EXPECT_EQ(ScrollHitTest(shortBar, true, squeezed, {8, 12}), spArrowAfter);
  const pf::Rect bar{0, 0, 17, 63};
  const ThumbPlace full = ThumbGeometry(Info(0, 3, 4, 0), 17, 16, 63);
  EXPECT_EQ(ScrollHitTest(bar, true, full, {8, 30}), spNone);
  EXPECT_EQ(ScrollHitTest(bar, true, full, {8, 5}), spArrowBefore);
}

TEST(PositionFromThumb, SpreadsTheTrackOverTheReachablePositions) {
  const pf::ScrollInfo info = Info(0, 27, 4, 0);
  const ThumbPlace thumb = ThumbGeometry(info, 17, 16, 63);  // 13 pixels to travel, positions 0..24
  EXPECT_EQ(PositionFromThumb(info, thumb, 0), 0);
  EXPECT_EQ(PositionFromThumb(info, thumb, 6), 11);  // 6 * 24 / 13
  EXPECT_EQ(PositionFromThumb(info, thumb, 13), 24);
  EXPECT_EQ(PositionFromThumb(info, thumb, 40), 24);  // past the end: the last position
  // A range that starts elsewhere is followed from its start.
  const pf::ScrollInfo shifted = Info(100, 127, 4, 100);
  EXPECT_EQ(PositionFromThumb(shifted, ThumbGeometry(shifted, 17, 16, 63), 13), 124);
  // Nothing to spread over: the pixel offset itself.
  const pf::ScrollInfo empty = Info(0, 0, 0, 0);
  EXPECT_EQ(PositionFromThumb(empty, ThumbGeometry(empty, 0, 16, 200), 30), 30);
}

TEST(PositionFromThumb, AThumbAsLongAsItsTrackHasNowhereToGo) {
  const pf::ScrollInfo info = Info(0, 3, 4, 0);
  const ThumbPlace full = ThumbGeometry(info, 17, 16, 63);
  ASSERT_EQ(full.size, full.track);
  EXPECT_EQ(PositionFromThumb(info, full, 0), std::nullopt);
  EXPECT_EQ(PositionFromThumb(info, full, 5), std::nullopt);
}

}  // namespace
}  // namespace skin
