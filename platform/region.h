#pragma once
// A set of pixels held as disjoint rectangles in y-x bands: rectangles are sorted by top, then left; the
// rectangles of one band share their top and bottom and neither touch nor overlap; two bands that touch
// vertically never have the same column spans (they would have been merged). Every operation keeps that form,
// so two regions with the same pixels hold the same rectangles and compare equal.
//
// Regions here stay small (window shapes, clip areas: tens of rectangles), so the operations favour being
// obviously right over being clever.
#include <vector>

#include "platform/geometry.h"

namespace pf {

class Region {
 public:
  Region() = default;
  // The rectangle's pixels; an empty or inverted rectangle gives an empty region.
  explicit Region(const Rect& rect);

  static Region Union(const Region& a, const Region& b);
  static Region Intersect(const Region& a, const Region& b);
  static Region Subtract(const Region& a, const Region& b);  // pixels of a that are not in b
  static Region Xor(const Region& a, const Region& b);

  Region& UnionWith(const Region& other);
  Region& IntersectWith(const Region& other);
  Region& IntersectWith(const Rect& rect);
  Region& Exclude(const Region& other);
  Region& XorWith(const Region& other);
  Region& Offset(int dx, int dy);  // coordinates saturate at +-2^29 rather than overflow

  bool IsEmpty() const { return rects_.empty(); }
  bool Contains(Point p) const;
  // The smallest rectangle holding every pixel; an empty Rect when the region is empty.
  Rect Bounds() const;
  const std::vector<Rect>& Rects() const { return rects_; }

  friend bool operator==(const Region&, const Region&) = default;

 private:
  enum class Op { Union, Intersect, Subtract, Xor };
  static Region Combine(const Region& a, const Region& b, Op op);

  std::vector<Rect> rects_;
};

}  // namespace pf
