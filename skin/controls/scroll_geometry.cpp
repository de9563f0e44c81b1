/*
 * Works out the geometry of a scroll bar from the platform's scroll information. The thumb's
 * length and offset come from range, page and position through a rounded 64-bit multiply-divide.
 * The hit test maps a point to a part using that same ThumbPlace. PositionFromThumb inverts the
 * offset back into a scroll position for a drag.
 */
#include "skin/controls/scroll_geometry.h"

#include <algorithm>
#include <climits>

namespace skin {

std::int64_t ScrollMulDiv(std::int64_t number, std::int64_t numerator, std::int64_t denominator) {
  // A zero divisor returns -1, the same value as a genuine result of -1.
  if (denominator == 0) return -1;
  // The product of two 64-bit values needs more than 64 bits.
  const __int128 product = static_cast<__int128>(number) * numerator;
  // The sign is worked out once; the division then runs on magnitudes, so rounding is symmetric.
  const bool negative = (product < 0) != (denominator < 0);
  const __int128 a = product < 0 ? -product : product;
  const __int128 d = denominator < 0 ? -static_cast<__int128>(denominator) : denominator;
  // Adding half the divisor rounds half away from zero. For example, 7 × 3 / 2 = 10.5 gives (21 +
  // 1) / 2 = 11, or -11 when the signs differ.
  const __int128 q = (a + d / 2) / d;
  const __int128 result = negative ? -q : q;
  // Results outside 32 bits come back as -1, which callers then clamp.
  if (result > INT_MAX || result < INT_MIN) return -1;
  return static_cast<std::int64_t>(result);
}

ThumbPlace ThumbGeometry(const pf::ScrollInfo& info, int arrow, int minThumb, int length) {
  ThumbPlace t;
  t.arrow = arrow;
  t.track = length - 2 * arrow;
  // The span is counted in 64 bits, so min = INT_MIN with max = INT_MAX gives 2^32 rather than
  // wrapping.
  const std::int64_t span = static_cast<std::int64_t>(info.max) - info.min + 1;
  std::int64_t size = 0;
  if (info.page != 0) {
    // Range 0..99 with page 10 and a 100-pixel track gives 10 × 100 / 100 = a 10-pixel thumb.
    size = span > 0 ? ScrollMulDiv(info.page, t.track, span) : 0;
  } else {
    size = std::max(minThumb, arrow);
  }
  if (arrow != 0 || size > 18) {
    size = std::max<std::int64_t>(size, minThumb);
  } else {
    // With no arrows and a thumb of 18 or less, `minThumb` is ignored and 19 is used.
    size = 19;
  }
  t.size = static_cast<int>(size);
  std::int64_t offset = 0;
  if (span > 0) {
    // A page that covers the whole range leaves nothing to divide by: the answer -1 becomes 0 below.
    offset = ScrollMulDiv(static_cast<std::int64_t>(info.pos) - info.min, t.track - t.size,
                          span - std::max<std::int64_t>(info.page, 1));
    offset = std::max<std::int64_t>(offset, 0);
    // The clamp keeps the thumb inside the track; if the thumb is longer than the track, the upper
    // bound goes negative and wins over the 0 above.
    offset = std::min<std::int64_t>(offset, t.track - t.size);
  }
  t.offset = static_cast<int>(offset);
  return t;
}

int ScrollHitTest(const pf::Rect& bar, bool vertical, const ThumbPlace& thumb, pf::Point p) {
  const int across = vertical ? p.x : p.y;
  // The point must lie within the bar's thickness first, then within its length.
  if (across < (vertical ? bar.left : bar.top) || across >= (vertical ? bar.right : bar.bottom)) return spNone;
  const int length = vertical ? bar.Height() : bar.Width();
  const int along = vertical ? p.y - bar.top : p.x - bar.left;
  if (along < 0 || along >= length) return spNone;
  // A bar too short for both arrows halves itself: at length 20 with 17-pixel arrows, each arrow
  // covers 10 pixels and nothing is left for pages.
  const int arrow = 2 * thumb.arrow < length ? thumb.arrow : length / 2;
  if (along < arrow) return spArrowBefore;
  if (along >= length - arrow) return spArrowAfter;
  // A thumb that fills or overflows the track leaves no page or thumb to press.
  if (thumb.size >= thumb.track) return spNone;
  if (along < thumb.Start()) return spPageBefore;
  if (along >= thumb.End()) return spPageAfter;
  return spThumb;
}

std::optional<int> PositionFromThumb(const pf::ScrollInfo& info, const ThumbPlace& thumb, int offset) {
  const int free = thumb.track - thumb.size;
  if (free <= 0) return std::nullopt;
  offset = std::clamp(offset, 0, free);
  const std::int64_t range = static_cast<std::int64_t>(info.max) - info.min;
  // A range of a single position returns the clamped offset as is.
  if (range < 1) return offset;
  // For range 0..99 with page 10, the reach is 90; offset 45 of 90 free pixels gives 0 + 45 × 90 /
  // 90 = 45. The division truncates, because both factors are non-negative.
  const std::int64_t reach = std::max<std::int64_t>(range - static_cast<std::int64_t>(info.page) + 1, 0);
  // Counted from the range's start, so that a range that does not start at 0 is followed too.
  const std::int64_t highest = std::max<std::int64_t>(
      info.min, static_cast<std::int64_t>(info.max) - std::max<std::int64_t>(info.page, 1) + 1);
  const std::int64_t position = info.min + static_cast<std::int64_t>(offset) * reach / free;
  // The clamp keeps the result at or above min and no further than the last position at which a
  // full page still fits.
  return static_cast<int>(std::clamp<std::int64_t>(position, info.min, highest));
}

}  // namespace skin
