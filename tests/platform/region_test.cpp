/*
 * Checks Region's four set operations against a pixel-by-pixel truth table on a small grid, and
 * checks that each result keeps the normal form ExpectNormalised spells out. Shapes are built with
 * Of, which unions single rectangles, so union is exercised while the shapes are made. Further
 * tests show that equal pixel sets compare equal however they were built, that empty or inverted
 * rectangles add nothing, and that Offset moves every pixel and leaves nothing when pushed towards
 * the int limits.
 */
#include "platform/region.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pf {
namespace {

// Starts empty and unions each rectangle in turn; Rect is {left, top, right, bottom}, so {0, 0, 5,
// 5} covers x and y 0..4.
Region Of(std::initializer_list<Rect> rects) {
  Region r;
  for (const Rect& rect : rects) r.UnionWith(Region(rect));
  return r;
}

// The form every region must keep: sorted bands of disjoint, non-touching rectangles, and no two touching
// bands with the same columns.
void ExpectNormalised(const Region& region) {
  const std::vector<Rect>& rects = region.Rects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    ASSERT_FALSE(r.IsEmpty());
    if (i == 0) continue;
    const Rect& p = rects[i - 1];
    // A shared top means one band: its rectangles share the bottom too and need a gap between
    // them, so {0,0,5,5} beside {5,0,10,5} fails until merged.
    if (p.top == r.top) {
      ASSERT_EQ(p.bottom, r.bottom);
      ASSERT_LT(p.right, r.left) << "touching or overlapping rectangles in one band";
    } else {
      ASSERT_GE(r.top, p.bottom) << "bands overlap";
    }
  }
  // Bands that touch must differ in their columns.
  std::vector<std::vector<std::pair<int, int>>> columns;
  // Groups the rectangles into bands by top, keeping each band's (left, right) pairs.
  std::vector<std::pair<int, int>> rows;
  for (const Rect& r : rects) {
    if (rows.empty() || rows.back().first != r.top) {
      rows.push_back({r.top, r.bottom});
      columns.emplace_back();
    }
    columns.back().push_back({r.left, r.right});
  }
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // Bands meeting edge to edge with equal columns should have been one band, as stacked
    // {0,0,10,5} and {0,5,10,10} must be.
    if (rows[i].first == rows[i - 1].second) {
      ASSERT_NE(columns[i], columns[i - 1]) << "unmerged bands";
    }
  }
}

TEST(Region, CombinationsMatchPixelByPixelAndStayNormalised) {
  // A few shapes on a 12 x 12 grid: overlapping, touching, nested, disjoint, and ones with holes.
  const std::vector<Region> shapes = {
      Region(),
      Of({{0, 0, 5, 5}}),
      Of({{3, 3, 9, 8}}),
      Of({{0, 0, 10, 10}}),
      Of({{5, 0, 10, 5}, {0, 5, 5, 10}}),                          // a chessboard of four squares
      Region::Subtract(Of({{1, 1, 11, 11}}), Of({{4, 4, 7, 7}})),  // a ring
      Of({{2, 0, 3, 12}, {0, 6, 12, 7}, {8, 8, 11, 11}}),
  };
  struct Op {
    const char* name;
    std::function<Region(const Region&, const Region&)> combine;
    std::function<bool(bool, bool)> expect;
  };
  const std::vector<Op> ops = {
      {"union", Region::Union, [](bool a, bool b) { return a || b; }},
      {"intersect", Region::Intersect, [](bool a, bool b) { return a && b; }},
      {"subtract", Region::Subtract, [](bool a, bool b) { return a && !b; }},
      {"xor", Region::Xor, [](bool a, bool b) { return a != b; }},
  };
  for (const Op& op : ops) {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      for (std::size_t j = 0; j < shapes.size(); ++j) {
        SCOPED_TRACE(std::string(op.name) + " " + std::to_string(i) + " " + std::to_string(j));
        const Region result = op.combine(shapes[i], shapes[j]);
        ExpectNormalised(result);
        // Starts empty; each expected pixel is unioned in, so an empty result keeps it empty for
        // the two checks below.
        Rect bounds;
        // Sampling from -1 to 12 reaches one pixel past each side of the grid, catching results
        // that leak beyond the shapes; 4 ops by 7 by 7 shapes make 196 results, each tried at 196
        // points.
        for (int y = -1; y < 13; ++y) {
          for (int x = -1; x < 13; ++x) {
            const bool expected = op.expect(shapes[i].Contains({x, y}), shapes[j].Contains({x, y}));
            ASSERT_EQ(result.Contains({x, y}), expected) << x << "," << y;
            if (expected) bounds = Union(bounds, {x, y, x + 1, y + 1});
          }
        }
        EXPECT_EQ(result.Bounds(), bounds);
        EXPECT_EQ(result.IsEmpty(), bounds.IsEmpty());
      }
    }
  }
}

TEST(Region, EqualPixelSetsCompareEqualWhateverWayTheyWereBuilt) {
  EXPECT_EQ(Of({{0, 0, 5, 10}, {5, 0, 10, 10}}), Region({0, 0, 10, 10}));  // side by side
  EXPECT_EQ(Of({{0, 0, 10, 5}, {0, 5, 10, 10}}), Region({0, 0, 10, 10}));  // stacked
  EXPECT_EQ(Of({{0, 0, 10, 10}, {2, 2, 4, 4}}), Region({0, 0, 10, 10}));   // nested
  EXPECT_EQ(Region::Xor(Region({0, 0, 10, 10}), Region({0, 0, 10, 10})), Region());
  EXPECT_EQ(Region::Subtract(Of({{0, 0, 10, 10}}), Of({{0, 0, 10, 4}})), Region({0, 4, 10, 10}));
  EXPECT_NE(Region({0, 0, 10, 10}), Region({0, 0, 10, 11}));
  // A square ring is four rectangles: the top, the two sides, the bottom.
  const Region ring = Region::Subtract(Region({0, 0, 6, 6}), Region({2, 2, 4, 4}));
  // Bands y 0..2 and 4..6 are full width; band 2..4 is split by the hole into x 0..2 and 4..6.
  EXPECT_EQ(ring.Rects(), (std::vector<Rect>{{0, 0, 6, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {0, 4, 6, 6}}));
}

TEST(Region, EmptyAndInvertedRectanglesAreNothing) {
  // The default Rect, zero width, zero height, both edges reversed, and bottom above top.
  for (const Rect& r : {Rect{}, Rect{5, 5, 5, 9}, Rect{5, 5, 9, 5}, Rect{9, 9, 5, 5}, Rect{0, 9, 9, 0}}) {
    const Region region(r);
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(region.Bounds(), Rect{});
    EXPECT_FALSE(region.Contains({6, 6}));
    EXPECT_EQ(Region::Union(region, Region({1, 1, 2, 2})), Region({1, 1, 2, 2}));
    EXPECT_EQ(Region(Rect{0, 0, 8, 8}).IntersectWith(r), Region());
  }
}

TEST(Region, OffsetMovesEveryPixelAndSaturatesInsteadOfOverflowing) {
  Region ring = Region::Subtract(Region({0, 0, 6, 6}), Region({2, 2, 4, 4}));
  ring.Offset(10, -3);
  // (0, 0) lands on (10, -3); the hole 2..4 moves to x 12..14, y -1..1, so (12, -1) is outside.
  EXPECT_TRUE(ring.Contains({10, -3}));
  EXPECT_FALSE(ring.Contains({12, -1}));
  EXPECT_EQ(ring.Bounds(), (Rect{10, -3, 16, 3}));
  Region far({0, 0, 10, 10});
  far.Offset(2147483000, 2147483000);  // flattened against the limit: nothing left, and no overflow
  EXPECT_TRUE(far.IsEmpty());
  Region wide({-5, 0, 5, 1});
  wide.Offset(-2147483000, 0);
  EXPECT_TRUE(wide.IsEmpty());
}

}  // namespace
}  // namespace pf
