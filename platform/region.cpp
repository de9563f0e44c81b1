#include "platform/region.h"

#include <algorithm>
#include <cstdint>

namespace pf {

namespace {

struct Span {
  int left;
  int right;
  friend bool operator==(const Span&, const Span&) = default;
};
using Spans = std::vector<Span>;

// The column spans of a region in the horizontal slab [top, bottom). The slab never straddles a band edge of
// the region (the caller cuts slabs at every band edge), so each rectangle either covers it or misses it, and
// the rectangles of the one band that covers it come in left-to-right order.
Spans SpansIn(const std::vector<Rect>& rects, int top, int bottom) {
  Spans spans;
  for (const Rect& r : rects) {
    if (r.top >= bottom) break;
    if (r.bottom > top) spans.push_back({r.left, r.right});
  }
  return spans;
}

bool Covers(const Spans& spans, int x) {
  return std::any_of(spans.begin(), spans.end(), [x](const Span& s) { return s.left <= x && x < s.right; });
}

template <class Keep>
Spans CombineSpans(const Spans& a, const Spans& b, Keep keep) {
  std::vector<int> xs;
  for (const Spans* spans : {&a, &b}) {
    for (const Span& s : *spans) {
      xs.push_back(s.left);
      xs.push_back(s.right);
    }
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  Spans out;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    if (!keep(Covers(a, xs[i]), Covers(b, xs[i]))) continue;
    if (!out.empty() && out.back().right == xs[i]) {
      out.back().right = xs[i + 1];  // touching spans become one
    } else {
      out.push_back({xs[i], xs[i + 1]});
    }
  }
  return out;
}

std::vector<int> BandEdges(const std::vector<Rect>& a, const std::vector<Rect>& b) {
  std::vector<int> ys;
  for (const std::vector<Rect>* rects : {&a, &b}) {
    for (const Rect& r : *rects) {
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  return ys;
}

}  // namespace

Region::Region(const Rect& rect) {
  if (!rect.IsEmpty()) rects_.push_back(rect);
}

Region Region::Combine(const Region& a, const Region& b, Op op) {
  auto keep = [op](bool inA, bool inB) {
    switch (op) {
      case Op::Union: return inA || inB;
      case Op::Intersect: return inA && inB;
      case Op::Subtract: return inA && !inB;
      case Op::Xor: return inA != inB;
    }
    return false;
  };
  const std::vector<int> ys = BandEdges(a.rects_, b.rects_);
  Region result;
  Spans lastSpans;
  int lastBottom = 0;
  std::size_t lastBandStart = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    const int top = ys[i];
    const int bottom = ys[i + 1];
    Spans spans = CombineSpans(SpansIn(a.rects_, top, bottom), SpansIn(b.rects_, top, bottom), keep);
    if (spans.empty()) continue;
    std::vector<Rect>& rects = result.rects_;
    if (!lastSpans.empty() && lastBottom == top && spans == lastSpans) {
      // Same columns as the band just above and touching it: grow that band instead of starting one.
      for (std::size_t k = lastBandStart; k < rects.size(); ++k) rects[k].bottom = bottom;
    } else {
      lastBandStart = rects.size();
      for (const Span& s : spans) rects.push_back({s.left, top, s.right, bottom});
      lastSpans = std::move(spans);
    }
    lastBottom = bottom;
  }
  return result;
}

Region Region::Union(const Region& a, const Region& b) { return Combine(a, b, Op::Union); }
Region Region::Intersect(const Region& a, const Region& b) { return Combine(a, b, Op::Intersect); }
Region Region::Subtract(const Region& a, const Region& b) { return Combine(a, b, Op::Subtract); }
Region Region::Xor(const Region& a, const Region& b) { return Combine(a, b, Op::Xor); }

Region& Region::UnionWith(const Region& other) { return *this = Union(*this, other); }
Region& Region::IntersectWith(const Region& other) { return *this = Intersect(*this, other); }
Region& Region::IntersectWith(const Rect& rect) { return *this = Intersect(*this, Region(rect)); }
Region& Region::Exclude(const Region& other) { return *this = Subtract(*this, other); }
Region& Region::XorWith(const Region& other) { return *this = Xor(*this, other); }

Region& Region::Offset(int dx, int dy) {
  // Coordinates saturate far outside any bitmap instead of overflowing; rectangles squeezed flat there are
  // dropped by normalising again.
  constexpr std::int64_t kFar = std::int64_t{1} << 29;
  auto move = [&](int v, int d, bool& clamped) {
    const std::int64_t moved = std::int64_t{v} + d;
    const std::int64_t limited = std::clamp(moved, -kFar, kFar);
    clamped = clamped || limited != moved;
    return static_cast<int>(limited);
  };
  bool clamped = false;
  for (Rect& r : rects_) {
    r = {move(r.left, dx, clamped), move(r.top, dy, clamped), move(r.right, dx, clamped), move(r.bottom, dy, clamped)};
  }
  if (clamped) *this = Union(*this, Region());
  return *this;
}

bool Region::Contains(Point p) const {
  return std::any_of(rects_.begin(), rects_.end(), [p](const Rect& r) { return r.Contains(p); });
}

Rect Region::Bounds() const {
  Rect bounds;
  for (const Rect& r : rects_) bounds = pf::Union(bounds, r);
  return bounds;
}

}  // namespace pf
