#include "platform/dc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace pf {

namespace {

// Coordinates are kept within this distance of the target's origin once they are in target pixels: far beyond
// any bitmap, yet no arithmetic on them (widths of rectangles included) can overflow.
constexpr std::int64_t kFar = std::int64_t{1} << 29;

int ClampCoord(std::int64_t v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); }

// Logical coordinates computed from the caller's values saturate at the ends of int instead of overflowing.
int ClampInt(std::int64_t v) {
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A pen wider than any bitmap draws nothing more than one that just covers it.
int PenWidth(const Pen& pen) { return std::clamp(pen.width, 1, 1 << 16); }

Rect ClampedRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  return {ClampCoord(left), ClampCoord(top), ClampCoord(right), ClampCoord(bottom)};
}

// 0x00BBGGRR to the pixel's 0x00RRGGBB (alpha 0), after resolving system colours.
std::uint32_t ColorToPixel(Color c) {
  c = ResolveColor(c);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

Color PixelToColor(std::uint32_t p) { return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF); }

constexpr std::uint32_t kColorBytes = 0x00FFFFFF;

bool IsSourceRop(std::uint32_t rop) {
  return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT || rop == NOTSRCCOPY;
}

bool IsPatternRop(std::uint32_t rop) {
  return rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS;
}

// Combines n source pixels into n target pixels. The copy is the hot path of all painting: one memmove a row.
void ApplyRop(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t rop) {
  switch (rop) {
    case SRCCOPY: std::memmove(d, s, static_cast<std::size_t>(n) * 4); return;
    case SRCPAINT:
      for (int i = 0; i < n; ++i) d[i] |= s[i];
      return;
    case SRCAND:
      for (int i = 0; i < n; ++i) d[i] &= s[i];
      return;
    case SRCINVERT:
      for (int i = 0; i < n; ++i) d[i] ^= s[i];
      return;
    case NOTSRCCOPY:
      for (int i = 0; i < n; ++i) d[i] = ~s[i];
      return;
    default: return;
  }
}

// A copy of part of a bitmap, so that a copy within one bitmap reads the pixels as they were before it began.
std::unique_ptr<Bitmap> CopyArea(const Bitmap& source, const Rect& area) {
  std::unique_ptr<Bitmap> copy = Bitmap::Create(area.Width(), area.Height());
  for (int y = 0; y < area.Height(); ++y) {
    std::memcpy(copy->Row(y), source.Row(area.top + y) + area.left, static_cast<std::size_t>(area.Width()) * 4);
  }
  return copy;
}

// One axis of a stretch copy: target pixels [dstStart, dstStart + dstCount) show source pixels
// [srcStart, srcStart + srcCount), mirrored when the two sizes had different signs.
struct StretchAxis {
  std::int64_t dstStart;
  std::int64_t dstCount;
  std::int64_t srcStart;
  std::int64_t srcCount;
  bool mirror;

  static StretchAxis Make(std::int64_t dst, std::int64_t dstSize, std::int64_t src, std::int64_t srcSize) {
    return {dstSize < 0 ? dst + dstSize : dst, std::abs(dstSize), srcSize < 0 ? src + srcSize : src, std::abs(srcSize),
            (dstSize < 0) != (srcSize < 0)};
  }
  // Source pixel for the j-th pixel of the (unmirrored) source run.
  std::int64_t Source(std::int64_t j) const { return srcStart + (mirror ? srcCount - 1 - j : j); }
  // The source pixel whose centre is nearest the centre of target pixel t.
  std::int64_t Nearest(std::int64_t t) const {
    const auto i = static_cast<std::uint64_t>(t - dstStart);
    const auto j = (2 * i + 1) * static_cast<std::uint64_t>(srcCount) / (2 * static_cast<std::uint64_t>(dstCount));
    return Source(static_cast<std::int64_t>(j));
  }
};

// Half-tone weights of one target pixel: the share of each source pixel in the area the target pixel covers,
// in 1/65536, counting only source pixels inside the bitmap.
struct Weight {
  int source;
  std::int64_t weight;
};
struct Weights {
  std::vector<Weight> parts;
  std::int64_t total = 0;
};

Weights AreaWeights(const StretchAxis& axis, std::int64_t t, int sourceSize) {
  // Target pixel i covers [i * S, (i + 1) * S) and source pixel j covers [j * D, (j + 1) * D), both in units of
  // 1 / D source pixels, so overlaps are exact integers.
  const std::int64_t i = t - axis.dstStart;
  const std::int64_t s = axis.srcCount;
  const std::int64_t d = axis.dstCount;
  const std::int64_t lo = i * s;
  const std::int64_t hi = (i + 1) * s;
  std::int64_t jFirst = lo / d;
  std::int64_t jLast = (hi + d - 1) / d - 1;
  // Only source pixels inside the bitmap count; clamping here also bounds the loop for absurd sizes.
  const std::int64_t jA = axis.mirror ? axis.srcStart + axis.srcCount - sourceSize : -axis.srcStart;
  const std::int64_t jB = axis.mirror ? axis.srcStart + axis.srcCount - 1 : sourceSize - 1 - axis.srcStart;
  jFirst = std::max(jFirst, jA);
  jLast = std::min(jLast, jB);
  Weights raw;
  for (std::int64_t j = jFirst; j <= jLast; ++j) {
    const std::int64_t overlap = std::min(hi, (j + 1) * d) - std::max(lo, j * d);
    if (overlap <= 0) continue;
    raw.parts.push_back({static_cast<int>(axis.Source(j)), overlap});
    raw.total += overlap;
  }
  Weights scaled;
  for (const Weight& part : raw.parts) {
    const std::int64_t w = (part.weight * 65536 + raw.total / 2) / raw.total;
    if (w == 0) continue;
    scaled.parts.push_back({part.source, w});
    scaled.total += w;
  }
  return scaled;
}

std::uint32_t AveragePixel(const Bitmap& source, const Weights& columns, const Weights& rows) {
  std::uint64_t sum[4] = {0, 0, 0, 0};
  for (const Weight& row : rows.parts) {
    const std::uint32_t* line = source.Row(row.source);
    for (const Weight& column : columns.parts) {
      const std::uint32_t p = line[column.source];
      const auto w = static_cast<std::uint64_t>(row.weight * column.weight);
      for (int c = 0; c < 4; ++c) sum[c] += ((p >> (8 * c)) & 0xFF) * w;
    }
  }
  const auto total = static_cast<std::uint64_t>(rows.total * columns.total);
  std::uint32_t pixel = 0;
  for (int c = 0; c < 4; ++c) pixel |= static_cast<std::uint32_t>((sum[c] + total / 2) / total) << (8 * c);
  return pixel;
}

// floor(a / b) for b > 0.
__int128 FloorDiv(__int128 a, __int128 b) {
  const __int128 q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// A triangle corner in target pixels, its channels as 16-bit values.
struct Corner {
  std::int64_t x;
  std::int64_t y;
  std::int64_t channel[4];  // blue, green, red, alpha: the pixel's byte order
};

// Twice the signed area of (a, b, p); positive when p lies on the inner side of edge a -> b of a triangle
// whose corners are ordered so that its own area is positive.
std::int64_t EdgeFunction(const Corner& a, const Corner& b, std::int64_t px, std::int64_t py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// A point exactly on an edge belongs to the triangle only when the edge is a top or a left one, so that
// triangles sharing an edge never both draw its pixels.
bool IsTopLeft(const Corner& a, const Corner& b) { return (a.y == b.y && b.x > a.x) || b.y < a.y; }

bool Inside(std::int64_t w, bool topLeft) { return w > 0 || (w == 0 && topLeft); }

}  // namespace

Dc::Dc(Bitmap* target) : target_(target) {}

Dc::~Dc() = default;

Bitmap* Dc::SetTarget(Bitmap* target) {
  ClipChanged();
  return std::exchange(target_, target);
}

void Dc::SetSurfaceOffset(Point offset) {
  surfaceOffset_ = offset;
  ClipChanged();
}

void Dc::SetSystemClip(std::optional<Region> clip) {
  systemClip_ = std::move(clip);
  ClipChanged();
}

Point Dc::SetViewportOrg(Point origin) { return std::exchange(state_.viewportOrg, origin); }

Point Dc::OffsetViewportOrg(int dx, int dy) {
  const Point previous = state_.viewportOrg;
  state_.viewportOrg = {ClampCoord(std::int64_t{previous.x} + dx), ClampCoord(std::int64_t{previous.y} + dy)};
  return previous;
}

Dc::Offset64 Dc::Origin() const {
  return {std::int64_t{state_.viewportOrg.x} + surfaceOffset_.x, std::int64_t{state_.viewportOrg.y} + surfaceOffset_.y};
}

Rect Dc::ToTarget(const Rect& logical) const {
  const Offset64 o = Origin();
  return ClampedRect(logical.left + o.x, logical.top + o.y, logical.right + o.x, logical.bottom + o.y);
}

Rect Dc::ToTarget(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) const {
  // A negative size spans back from the point.
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  const Offset64 o = Origin();
  return ClampedRect(x + o.x, y + o.y, x + o.x + width, y + o.y + height);
}

// ---- Clipping ----

const std::vector<Rect>& Dc::ClipRects() const {
  if (!clipValid_) {
    Region clip = target_ ? Region(target_->Bounds()) : Region();
    if (systemClip_) clip.IntersectWith(*systemClip_);
    if (state_.userClip) {
      Region user = *state_.userClip;
      clip.IntersectWith(user.Offset(surfaceOffset_.x, surfaceOffset_.y));
    }
    clipRects_ = clip.Rects();
    clipValid_ = true;
  }
  return clipRects_;
}

Rect Dc::ClipBounds() const {
  Rect bounds;
  for (const Rect& r : ClipRects()) bounds = Union(bounds, r);
  return bounds;
}

int Dc::ClipKind() const {
  const std::size_t count = ClipRects().size();
  return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Dc::Visible(int tx, int ty) const {
  const Point p{tx, ty};
  const std::vector<Rect>& rects = ClipRects();
  return std::any_of(rects.begin(), rects.end(), [p](const Rect& r) { return r.Contains(p); });
}

// Everything a user clip can usefully hold: the target, in device coordinates.
Region Dc::DeviceArea() const {
  if (!target_) return Region();
  const std::int64_t x = -std::int64_t{surfaceOffset_.x};
  const std::int64_t y = -std::int64_t{surfaceOffset_.y};
  return Region(ClampedRect(x, y, x + target_->Width(), y + target_->Height()));
}

int Dc::SelectClipRgn(const Region* region) {
  state_.userClip = region ? std::optional<Region>(*region) : std::nullopt;
  ClipChanged();
  return ClipKind();
}

int Dc::IntersectClipRect(const Rect& logical) {
  Region rect(logical);
  rect.Offset(state_.viewportOrg.x, state_.viewportOrg.y);
  state_.userClip = state_.userClip ? Region::Intersect(*state_.userClip, rect) : Region::Intersect(DeviceArea(), rect);
  ClipChanged();
  return ClipKind();
}

int Dc::ExcludeClipRect(const Rect& logical) {
  Region rect(logical);
  rect.Offset(state_.viewportOrg.x, state_.viewportOrg.y);
  state_.userClip = Region::Subtract(state_.userClip ? *state_.userClip : DeviceArea(), rect);
  ClipChanged();
  return ClipKind();
}

int Dc::GetClipBox(Rect* logical) const {
  if (!logical) return RGN_ERROR;
  const Rect bounds = ClipBounds();
  const Offset64 o = Origin();
  *logical = bounds.IsEmpty()
                 ? Rect{}
                 : ClampedRect(bounds.left - o.x, bounds.top - o.y, bounds.right - o.x, bounds.bottom - o.y);
  return ClipKind();
}

bool Dc::PtVisible(int x, int y) const {
  const Offset64 o = Origin();
  const std::int64_t tx = x + o.x;
  const std::int64_t ty = y + o.y;
  return std::abs(tx) < kFar && std::abs(ty) < kFar && Visible(static_cast<int>(tx), static_cast<int>(ty));
}

// ---- State ----

int Dc::Save() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

bool Dc::Restore(int level) {
  const auto count = static_cast<std::int64_t>(saved_.size());
  const std::int64_t index = level < 0 ? count + level : std::int64_t{level} - 1;
  if (level == 0 || index < 0 || index >= count) return false;
  state_ = std::move(saved_[static_cast<std::size_t>(index)]);
  saved_.resize(static_cast<std::size_t>(index));
  ClipChanged();
  return true;
}

Color Dc::SetTextColor(Color color) { return std::exchange(state_.textColor, color); }
Color Dc::SetBkColor(Color color) { return std::exchange(state_.bkColor, color); }
int Dc::SetBkMode(int mode) { return std::exchange(state_.bkMode, mode); }
int Dc::SetStretchBltMode(int mode) { return std::exchange(state_.stretchMode, mode); }
std::uint32_t Dc::SetLayout(std::uint32_t layout) { return std::exchange(state_.layout, layout); }
Pen Dc::SelectPen(const Pen& pen) { return std::exchange(state_.pen, pen); }
Brush Dc::SelectBrush(const Brush& brush) { return std::exchange(state_.brush, brush); }

std::shared_ptr<const void> Dc::SelectFont(std::shared_ptr<const void> font) {
  return std::exchange(state_.font, std::move(font));
}

// ---- Fills ----

void Dc::FillTarget(const Rect& targetRect, std::uint32_t pixel) {
  if (targetRect.IsEmpty()) return;
  for (const Rect& clip : ClipRects()) {
    const Rect r = Intersect(targetRect, clip);
    for (int y = r.top; y < r.bottom; ++y) std::fill_n(target_->Row(y) + r.left, r.Width(), pixel);
  }
}

void Dc::XorTarget(const Rect& targetRect, std::uint32_t mask) {
  if (targetRect.IsEmpty()) return;
  for (const Rect& clip : ClipRects()) {
    const Rect r = Intersect(targetRect, clip);
    for (int y = r.top; y < r.bottom; ++y) {
      std::uint32_t* row = target_->Row(y);
      for (int x = r.left; x < r.right; ++x) row[x] ^= mask;
    }
  }
}

void Dc::FillTargetBrush(const Rect& targetRect, const Brush& brush) {
  if (!brush.null) FillTarget(targetRect, ColorToPixel(brush.color));
}

void Dc::FillRect(const Rect& rect, const Brush& brush) { FillTargetBrush(ToTarget(rect), brush); }

void Dc::FillRect(const Rect& rect, Color color) { FillRect(rect, SolidBrush(color)); }

void Dc::FillRegion(const Region& logical, const Brush& brush) {
  for (const Rect& r : logical.Rects()) FillRect(r, brush);
}

void Dc::FrameRect(const Rect& rect, const Brush& brush) {
  if (rect.IsEmpty() || brush.null) return;
  FillRect({rect.left, rect.top, rect.right, rect.top + 1}, brush);
  FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, brush);
  FillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, brush);
  FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, brush);
}

void Dc::InvertRect(const Rect& rect) { XorTarget(ToTarget(rect), kColorBytes); }

bool Dc::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
  const Rect r = ToTarget(x, y, width, height);
  const Brush& brush = state_.brush;
  switch (rop) {
    case PATCOPY: FillTargetBrush(r, brush); return true;
    case PATINVERT:
      if (!brush.null) XorTarget(r, ColorToPixel(brush.color));
      return true;
    case DSTINVERT: XorTarget(r, kColorBytes); return true;
    case BLACKNESS: FillTarget(r, 0); return true;
    case WHITENESS: FillTarget(r, kColorBytes); return true;
    default: return false;
  }
}

// ---- Copies ----

void Dc::BlitRows(const Rect& area, const Bitmap& source, Point delta, std::uint32_t rop) {
  for (const Rect& clip : ClipRects()) {
    const Rect r = Intersect(area, clip);
    for (int y = r.top; y < r.bottom; ++y) {
      ApplyRop(target_->Row(y) + r.left, source.Row(y + delta.y) + r.left + delta.x, r.Width(), rop);
    }
  }
}

bool Dc::BitBlt(int x, int y, int width, int height, const Dc& src, int sx, int sy, std::uint32_t rop) {
  if (IsPatternRop(rop)) return PatBlt(x, y, width, height, rop);
  if (!IsSourceRop(rop) || !src.Target()) return false;
  if (!target_ || width <= 0 || height <= 0) return true;
  const Bitmap& source = *src.Target();
  const Offset64 o = Origin();
  const Offset64 so = src.Origin();
  const std::int64_t dx = std::int64_t{x} + o.x;
  const std::int64_t dy = std::int64_t{y} + o.y;
  // Source pixel = target pixel + delta.
  const std::int64_t deltaX = sx + so.x - dx;
  const std::int64_t deltaY = sy + so.y - dy;
  const Rect wanted = ClampedRect(dx, dy, dx + width, dy + height);
  const Rect sourceInTarget = ClampedRect(-deltaX, -deltaY, source.Width() - deltaX, source.Height() - deltaY);
  const Rect area = Intersect(Intersect(wanted, sourceInTarget), ClipBounds());
  if (area.IsEmpty()) return true;
  // Non-empty area means both deltas are within a bitmap's size of each other.
  Point delta{static_cast<int>(deltaX), static_cast<int>(deltaY)};
  const Rect sourceArea = area.Offset(delta.x, delta.y);
  if (&source == target_ && !Intersect(area, sourceArea).IsEmpty()) {
    const std::unique_ptr<Bitmap> copy = CopyArea(source, sourceArea);
    BlitRows(area, *copy, {-area.left, -area.top}, rop);
  } else {
    BlitRows(area, source, delta, rop);
  }
  return true;
}

bool Dc::StretchBlt(int x, int y, int width, int height, const Dc& src, int sx, int sy, int sw, int sh,
                    std::uint32_t rop) {
  if (IsPatternRop(rop)) return PatBlt(x, y, width, height, rop);
  if (!IsSourceRop(rop) || !src.Target()) return false;
  if (!target_ || width == 0 || height == 0 || sw == 0 || sh == 0) return true;
  // Same size and direction: a block copy. (Negative sizes take the general path, which maps them 1:1 too.)
  if (width == sw && height == sh && width > 0 && height > 0) return BitBlt(x, y, width, height, src, sx, sy, rop);
  const Bitmap* source = src.Target();
  const Offset64 o = Origin();
  const Offset64 so = src.Origin();
  StretchAxis ax = StretchAxis::Make(std::int64_t{x} + o.x, width, std::int64_t{sx} + so.x, sw);
  StretchAxis ay = StretchAxis::Make(std::int64_t{y} + o.y, height, std::int64_t{sy} + so.y, sh);
  const Rect visible = Intersect(
      ClampedRect(ax.dstStart, ay.dstStart, ax.dstStart + ax.dstCount, ay.dstStart + ay.dstCount), ClipBounds());
  if (visible.IsEmpty()) return true;

  // A copy within one bitmap reads from a snapshot of the source rectangle.
  std::unique_ptr<Bitmap> snapshot;
  if (source == target_) {
    const Rect sourceRect = Intersect(
        ClampedRect(ax.srcStart, ay.srcStart, ax.srcStart + ax.srcCount, ay.srcStart + ay.srcCount), source->Bounds());
    if (sourceRect.IsEmpty()) return true;
    snapshot = CopyArea(*source, sourceRect);
    source = snapshot.get();
    ax.srcStart -= sourceRect.left;
    ay.srcStart -= sourceRect.top;
  }

  std::vector<std::uint32_t> line(static_cast<std::size_t>(visible.Width()));
  if (state_.stretchMode == HALFTONE) {
    std::vector<Weights> columns;
    for (int t = visible.left; t < visible.right; ++t) columns.push_back(AreaWeights(ax, t, source->Width()));
    std::vector<Weights> rows;
    for (int t = visible.top; t < visible.bottom; ++t) rows.push_back(AreaWeights(ay, t, source->Height()));
    for (const Rect& clip : ClipRects()) {
      const Rect r = Intersect(visible, clip);
      for (int y0 = r.top; y0 < r.bottom; ++y0) {
        const Weights& rowWeights = rows[static_cast<std::size_t>(y0 - visible.top)];
        if (rowWeights.total == 0) continue;
        std::uint32_t* out = target_->Row(y0);
        for (int x0 = r.left; x0 < r.right; ++x0) {
          const Weights& columnWeights = columns[static_cast<std::size_t>(x0 - visible.left)];
          if (columnWeights.total == 0) continue;
          const std::uint32_t pixel = AveragePixel(*source, columnWeights, rowWeights);
          ApplyRop(out + x0, &pixel, 1, rop);
        }
      }
    }
    return true;
  }

  // Nearest pixel. The mapping is monotonic, so the target pixels whose source lies inside the bitmap form one
  // run on each axis; everything else is left alone.
  auto validRun = [](const StretchAxis& axis, int from, int to, int sourceSize) {
    int first = to;
    int last = from;
    for (int t = from; t < to; ++t) {
      const std::int64_t s = axis.Nearest(t);
      if (s >= 0 && s < sourceSize) {
        first = std::min(first, t);
        last = t + 1;
      }
    }
    return std::pair<int, int>(first, last);
  };
  const auto [left, right] = validRun(ax, visible.left, visible.right, source->Width());
  const auto [top, bottom] = validRun(ay, visible.top, visible.bottom, source->Height());
  const Rect area{left, top, right, bottom};
  if (area.IsEmpty()) return true;
  std::vector<int> columns;
  for (int t = area.left; t < area.right; ++t) columns.push_back(static_cast<int>(ax.Nearest(t)));
  for (const Rect& clip : ClipRects()) {
    const Rect r = Intersect(area, clip);
    for (int y0 = r.top; y0 < r.bottom; ++y0) {
      const std::uint32_t* in = source->Row(static_cast<int>(ay.Nearest(y0)));
      for (int x0 = r.left; x0 < r.right; ++x0) {
        line[static_cast<std::size_t>(x0 - r.left)] = in[columns[static_cast<std::size_t>(x0 - area.left)]];
      }
      ApplyRop(target_->Row(y0) + r.left, line.data(), r.Width(), rop);
    }
  }
  return true;
}

// ---- Lines and shapes ----

Point Dc::MoveTo(int x, int y) {
  dotPhase_ = 0;
  return std::exchange(state_.position, Point{x, y});
}

void Dc::PlotLinePoint(int tx, int ty, bool on, std::uint32_t pixel) {
  const Pen& pen = state_.pen;
  if (!on) {
    if (state_.bkMode == OPAQUE) FillTarget({tx, ty, tx + 1, ty + 1}, ColorToPixel(state_.bkColor));
    return;
  }
  const int w = PenWidth(pen);
  const int left = tx - (w - 1) / 2;
  const int top = ty - (w - 1) / 2;
  FillTarget({left, top, left + w, top + w}, pixel);
}

void Dc::LineTo(int x, int y) {
  const Point from = std::exchange(state_.position, Point{x, y});
  const Pen& pen = state_.pen;
  if (!target_ || pen.style == PS_NULL) return;
  // Dashed styles are drawn dotted; like the classic cosmetic pens, a wide one draws solid.
  const bool dotted = pen.style >= 1 && pen.style <= 4 && PenWidth(pen) == 1;
  const std::uint32_t pixel = ColorToPixel(pen.color);
  const Offset64 o = Origin();
  const std::int64_t x0 = from.x + o.x;
  const std::int64_t y0 = from.y + o.y;
  const std::int64_t dx = std::int64_t{x} + o.x - x0;
  const std::int64_t dy = std::int64_t{y} + o.y - y0;
  const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
  if (n == 0) return;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const std::int64_t a0 = xMajor ? x0 : y0;
  const std::int64_t b0 = xMajor ? y0 : x0;
  const std::int64_t step = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const std::int64_t minorDelta = xMajor ? dy : dx;

  // Only the steps whose major coordinate can touch the clip are walked, so a line of any length costs at most
  // the clip's size.
  const Rect bounds = ClipBounds().Inflate(PenWidth(pen), PenWidth(pen));
  if (bounds.IsEmpty()) {
    dotPhase_ = static_cast<int>((dotPhase_ + n) & 1);
    return;
  }
  const std::int64_t lo = xMajor ? bounds.left : bounds.top;
  const std::int64_t hi = xMajor ? bounds.right : bounds.bottom;
  std::int64_t kStart = step > 0 ? lo - a0 : a0 - hi + 1;
  std::int64_t kEnd = step > 0 ? hi - a0 : a0 - lo + 1;
  kStart = std::max<std::int64_t>(kStart, 0);
  kEnd = std::min(kEnd, n);
  for (std::int64_t k = kStart; k < kEnd; ++k) {
    const std::int64_t a = a0 + k * step;
    // The minor coordinate rounded to the nearest pixel, as the classic line walk does.
    const std::int64_t b = b0 + static_cast<std::int64_t>(FloorDiv(2 * static_cast<__int128>(k) * minorDelta + n,
                                                                   2 * static_cast<__int128>(n)));
    const std::int64_t px = xMajor ? a : b;
    const std::int64_t py = xMajor ? b : a;
    if (std::abs(px) >= kFar || std::abs(py) >= kFar) continue;
    const bool on = !dotted || ((dotPhase_ + k) & 1) == 0;
    PlotLinePoint(static_cast<int>(px), static_cast<int>(py), on, pixel);
  }
  dotPhase_ = static_cast<int>((dotPhase_ + n) & 1);
}

void Dc::Rectangle(const Rect& rect) {
  if (rect.IsEmpty() || !target_) return;
  const Pen& pen = state_.pen;
  const std::int64_t inset = pen.style == PS_NULL ? 0 : PenWidth(pen);
  const std::int64_t l = rect.left;
  const std::int64_t t = rect.top;
  const std::int64_t r = rect.right;
  const std::int64_t b = rect.bottom;
  auto make = [](std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    return Rect{ClampInt(left), ClampInt(top), ClampInt(right), ClampInt(bottom)};
  };
  FillRect(make(l + inset, t + inset, r - inset, b - inset), state_.brush);
  if (pen.style == PS_NULL) return;
  const bool dotted = pen.style >= 1 && pen.style <= 4 && inset == 1;
  if (!dotted) {
    // A solid outline lies inside the rectangle, as wide as the pen.
    const Brush outline = SolidBrush(pen.color);
    FillRect(make(l, t, r, t + inset), outline);
    FillRect(make(l, b - inset, r, b), outline);
    FillRect(make(l, t, l + inset, b), outline);
    FillRect(make(r - inset, t, r, b), outline);
    return;
  }
  const Point saved = MoveTo(rect.left, rect.top);
  LineTo(rect.right - 1, rect.top);
  LineTo(rect.right - 1, rect.bottom - 1);
  LineTo(rect.left, rect.bottom - 1);
  LineTo(rect.left, rect.top);
  state_.position = saved;
}

void Dc::Polygon(const Point* points, int count) {
  if (!target_ || !points || count < 2) return;
  const Offset64 o = Origin();
  struct P {
    double x;
    double y;
  };
  std::vector<P> p;
  double minY = 0;
  double maxY = 0;
  for (int i = 0; i < count; ++i) {
    p.push_back({static_cast<double>(points[i].x + o.x), static_cast<double>(points[i].y + o.y)});
    minY = i == 0 ? p.back().y : std::min(minY, p.back().y);
    maxY = i == 0 ? p.back().y : std::max(maxY, p.back().y);
  }
  if (!state_.brush.null) {
    // Even-odd rule on pixel centres: a pixel is filled when its centre lies inside.
    const std::uint32_t pixel = ColorToPixel(state_.brush.color);
    const Rect bounds = ClipBounds();
    const int yFrom = std::max(bounds.top, static_cast<int>(std::clamp(std::floor(minY), -1e9, 1e9)));
    const int yTo = std::min(bounds.bottom, static_cast<int>(std::clamp(std::ceil(maxY), -1e9, 1e9)));
    std::vector<double> xs;
    for (int y = yFrom; y < yTo; ++y) {
      const double yc = y + 0.5;
      xs.clear();
      for (int i = 0; i < count; ++i) {
        const P& a = p[static_cast<std::size_t>(i)];
        const P& b = p[static_cast<std::size_t>((i + 1) % count)];
        if ((a.y <= yc && b.y > yc) || (b.y <= yc && a.y > yc))
          xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y));
      }
      std::sort(xs.begin(), xs.end());
      for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        const double from = std::clamp(std::ceil(xs[i] - 0.5), -1e9, 1e9);
        const double to = std::clamp(std::ceil(xs[i + 1] - 0.5), -1e9, 1e9);
        FillTarget(ClampedRect(static_cast<std::int64_t>(from), y, static_cast<std::int64_t>(to), y + 1), pixel);
      }
    }
  }
  if (state_.pen.style != PS_NULL) {
    const Point saved = MoveTo(points[count - 1].x, points[count - 1].y);
    for (int i = 0; i < count; ++i) LineTo(points[i].x, points[i].y);
    state_.position = saved;
  }
}

Rect Dc::DrawEdge(const Rect& rect, unsigned edge, unsigned flags) {
  // Each border layer is one pixel: its top and left strips in one colour, then its bottom and right strips
  // in another (so those own the top-right and bottom-left corners). A single layer lies on the edge itself.
  struct Layer {
    int topLeft;
    int bottomRight;
  };
  std::vector<Layer> layers;
  const unsigned outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
  const unsigned inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
  const bool mono = (flags & BF_MONO) != 0;
  const bool flat = (flags & BF_FLAT) != 0;
  if (outer == BDR_RAISEDOUTER || outer == BDR_SUNKENOUTER) {
    if (mono) {
      layers.push_back({COLOR_WINDOWFRAME, COLOR_WINDOWFRAME});
    } else if (flat) {
      layers.push_back({COLOR_BTNSHADOW, COLOR_BTNSHADOW});
    } else if (outer == BDR_RAISEDOUTER) {
      layers.push_back({COLOR_3DLIGHT, COLOR_3DDKSHADOW});
    } else {
      layers.push_back({COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT});
    }
  }
  if (inner == BDR_RAISEDINNER || inner == BDR_SUNKENINNER) {
    if (mono) {
      layers.push_back({COLOR_WINDOW, COLOR_WINDOW});
    } else if (flat) {
      layers.push_back({COLOR_BTNFACE, COLOR_BTNFACE});
    } else if (inner == BDR_RAISEDINNER) {
      layers.push_back({COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW});
    } else {
      layers.push_back({COLOR_3DDKSHADOW, COLOR_3DLIGHT});
    }
  }
  Rect r = rect;
  for (const Layer& layer : layers) {
    if (r.IsEmpty()) break;
    const Color lt = GetSysColor(layer.topLeft);
    const Color rb = GetSysColor(layer.bottomRight);
    if (flags & BF_TOP) FillRect({r.left, r.top, r.right, r.top + 1}, lt);
    if (flags & BF_LEFT) FillRect({r.left, r.top, r.left + 1, r.bottom}, lt);
    if (flags & BF_BOTTOM) FillRect({r.left, r.bottom - 1, r.right, r.bottom}, rb);
    if (flags & BF_RIGHT) FillRect({r.right - 1, r.top, r.right, r.bottom}, rb);
    r = {r.left + ((flags & BF_LEFT) ? 1 : 0), r.top + ((flags & BF_TOP) ? 1 : 0),
         r.right - ((flags & BF_RIGHT) ? 1 : 0), r.bottom - ((flags & BF_BOTTOM) ? 1 : 0)};
  }
  if ((flags & BF_MIDDLE) && !r.IsEmpty()) FillRect(r, GetSysColor(mono ? COLOR_WINDOW : COLOR_BTNFACE));
  return (flags & BF_ADJUST) ? r : rect;
}

// Visits every pixel of the 1-pixel frame of `logical` that the clip allows, each exactly once, with its target
// position and whether it is one of the frame's dots (every other pixel in device coordinates).
template <class Visit>
void Dc::ForEachFramePixel(const Rect& logical, Visit visit) {
  if (!target_ || logical.IsEmpty()) return;
  const Rect r = ToTarget(logical);
  if (r.IsEmpty()) return;
  std::vector<Rect> strips{{r.left, r.top, r.right, r.top + 1}};
  if (r.Height() > 1) strips.push_back({r.left, r.bottom - 1, r.right, r.bottom});
  if (r.Height() > 2) {
    strips.push_back({r.left, r.top + 1, r.left + 1, r.bottom - 1});
    if (r.Width() > 1) strips.push_back({r.right - 1, r.top + 1, r.right, r.bottom - 1});
  }
  for (const Rect& strip : strips) {
    for (const Rect& clip : ClipRects()) {
      const Rect part = Intersect(strip, clip);
      for (int y = part.top; y < part.bottom; ++y) {
        std::uint32_t* row = target_->Row(y);
        for (int x = part.left; x < part.right; ++x) {
          // Parity of the device coordinates (x - offset.x) + (y - offset.y), without the subtraction.
          const bool dot = ((x ^ y ^ surfaceOffset_.x ^ surfaceOffset_.y) & 1) == 0;
          visit(row[x], dot);
        }
      }
    }
  }
}

void Dc::DrawFocusRect(const Rect& rect) {
  ForEachFramePixel(rect, [](std::uint32_t& pixel, bool dot) {
    if (dot) pixel ^= kColorBytes;
  });
}

void Dc::DrawFocusDots(const Rect& rect, Color color) {
  if (color == CLR_NONE) return;
  const std::uint32_t value = ColorToPixel(color);
  ForEachFramePixel(rect, [value](std::uint32_t& pixel, bool dot) {
    if (dot) pixel = value;
  });
}

Color Dc::GetPixel(int x, int y) const {
  if (!PtVisible(x, y)) return 0;
  const Offset64 o = Origin();
  return PixelToColor(target_->Pixel(static_cast<int>(x + o.x), static_cast<int>(y + o.y)));
}

bool Dc::SetPixel(int x, int y, Color color) {
  if (!PtVisible(x, y) || color == CLR_NONE) return false;
  const Offset64 o = Origin();
  target_->SetPixel(static_cast<int>(x + o.x), static_cast<int>(y + o.y), ColorToPixel(color));
  return true;
}

// ---- Gradients ----

bool Dc::GradientFillTriangles(const TriVertex* vertices, int vertexCount, const Triangle* triangles,
                               int triangleCount) {
  if (vertexCount < 0 || triangleCount < 0) return false;
  if ((vertexCount > 0 && !vertices) || (triangleCount > 0 && !triangles)) return false;
  if (!target_) return true;
  const auto valid = [vertexCount](std::uint32_t index) { return index < static_cast<std::uint32_t>(vertexCount); };
  for (int i = 0; i < triangleCount; ++i) {
    const Triangle& t = triangles[i];
    if (!valid(t.v1) || !valid(t.v2) || !valid(t.v3)) continue;
    FillTriangle(vertices[t.v1], vertices[t.v2], vertices[t.v3]);
  }
  return true;
}

void Dc::FillTriangle(const TriVertex& va, const TriVertex& vb, const TriVertex& vc) {
  // Corners are limited to a million pixels around the target, which keeps every product below in 64 bits.
  constexpr std::int64_t kLimit = std::int64_t{1} << 20;
  const Offset64 o = Origin();
  auto corner = [&](const TriVertex& v) {
    return Corner{std::clamp(v.x + o.x, -kLimit, kLimit),
                  std::clamp(v.y + o.y, -kLimit, kLimit),
                  {v.blue, v.green, v.red, v.alpha}};
  };
  Corner a = corner(va);
  Corner b = corner(vb);
  Corner c = corner(vc);
  std::int64_t area = EdgeFunction(a, b, c.x, c.y);
  if (area == 0) return;
  if (area < 0) {
    std::swap(b, c);
    area = -area;
  }
  const bool topLeftA = IsTopLeft(b, c);  // the edge facing corner a
  const bool topLeftB = IsTopLeft(c, a);
  const bool topLeftC = IsTopLeft(a, b);
  const Rect box = Intersect(ClampedRect(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}),
                                         std::max({a.x, b.x, c.x}) + 1, std::max({a.y, b.y, c.y}) + 1),
                             ClipBounds());
  if (box.IsEmpty()) return;
  for (const Rect& clip : ClipRects()) {
    const Rect r = Intersect(box, clip);
    for (int y = r.top; y < r.bottom; ++y) {
      std::uint32_t* row = target_->Row(y);
      for (int x = r.left; x < r.right; ++x) {
        const std::int64_t wa = EdgeFunction(b, c, x, y);
        const std::int64_t wb = EdgeFunction(c, a, x, y);
        const std::int64_t wc = EdgeFunction(a, b, x, y);
        if (!Inside(wa, topLeftA) || !Inside(wb, topLeftB) || !Inside(wc, topLeftC)) continue;
        std::uint32_t pixel = 0;
        for (int ch = 0; ch < 4; ++ch) {
          const std::int64_t value = (wa * a.channel[ch] + wb * b.channel[ch] + wc * c.channel[ch]) / area;
          pixel |= static_cast<std::uint32_t>((value >> 8) & 0xFF) << (8 * ch);
        }
        row[x] = pixel;
      }
    }
  }
}

// ---- Text support ----

void Dc::BlendCoverage(int x, int y, int width, int height, const std::uint8_t* coverage, std::ptrdiff_t pitch,
                       Color color) {
  if (!target_ || !coverage || width <= 0 || height <= 0 || color == CLR_NONE) return;
  const std::uint32_t ink = ColorToPixel(color);
  const Offset64 o = Origin();
  const std::int64_t left = x + o.x;
  const std::int64_t top = y + o.y;
  const Rect area = ClampedRect(left, top, left + width, top + height);
  if (area.IsEmpty()) return;
  for (const Rect& clip : ClipRects()) {
    const Rect r = Intersect(area, clip);
    for (int ty = r.top; ty < r.bottom; ++ty) {
      std::uint32_t* row = target_->Row(ty);
      const std::uint8_t* mask = coverage + (ty - top) * pitch + (r.left - left);
      for (int tx = r.left; tx < r.right; ++tx, ++mask) {
        const std::uint32_t a = *mask;
        if (a == 0) continue;
        if (a == 255) {
          row[tx] = ink;
          continue;
        }
        const std::uint32_t under = row[tx];
        std::uint32_t pixel = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          // (u * (255 - a) + i * a) / 255, rounded, without a division.
          const std::uint32_t t = ((under >> shift) & 0xFF) * (255 - a) + ((ink >> shift) & 0xFF) * a + 128;
          pixel |= ((t + (t >> 8)) >> 8) << shift;
        }
        row[tx] = pixel;
      }
    }
  }
}

}  // namespace pf
