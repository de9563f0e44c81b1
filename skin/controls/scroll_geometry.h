#pragma once
// Where the parts of a skinned scroll bar lie: the thumb's length and place for a scroll position, the part under
// a point, and the position a dragged thumb stands for. Measures along the bar are from its start (top or left).
// Ranges are worked out in 64 bits, so that a range reaching across the whole integer range neither overflows nor
// turns the thumb round.
#include <cstdint>
#include <optional>

#include "platform/geometry.h"
#include "platform/scroll_bar.h"

namespace skin {

// The parts of a bar. For the arrows and the pages the number is also the scroll code a press on them sends, and
// for the thumb the code of its drag.
enum ScrollPart : int {
  spNone = -1,
  spArrowBefore = 0,  // left or up
  spArrowAfter = 1,   // right or down
  spPageBefore = 2,
  spPageAfter = 3,
  spThumb = 5,
};

// number * numerator / denominator with a 64-bit product, rounded half away from zero, as the platform's
// multiply-divide does; -1 for a zero divisor and for a result that does not fit 32 bits.
std::int64_t ScrollMulDiv(std::int64_t number, std::int64_t numerator, std::int64_t denominator);

struct ThumbPlace {
  int arrow = 0;   // length of each arrow button
  int track = 0;   // the track between the arrows
  int size = 0;    // the thumb's length
  int offset = 0;  // the thumb's start in the track
  int Start() const { return arrow + offset; }
  int End() const { return Start() + size; }
  int Centre() const { return Start() + size / 2; }
  // The track can hold the thumb.
  bool Fits() const { return size <= track; }
};

// The thumb of a bar `length` long with arrows `arrow` long each, for the scroll information (range, page,
// position). A page of 0 gives a thumb of the larger of `minThumb` and the arrow; any thumb is at least `minThumb`,
// but a bar without arrows whose thumb would be 18 or shorter gets 19.
ThumbPlace ThumbGeometry(const pf::ScrollInfo& info, int arrow, int minThumb, int length);

// The part of a bar (window coordinates, `vertical` or not) under the point; spNone outside it. A bar too short
// for both arrows splits into two halves, each an arrow, and a thumb that fills the track leaves no page or thumb
// to press.
int ScrollHitTest(const pf::Rect& bar, bool vertical, const ThumbPlace& thumb, pf::Point p);

// The scroll position for a thumb dragged to `offset` in its track: the offset's share of the track's free length
// spread over the positions the bar can reach, or the offset itself for a range without positions. None when the
// thumb fills the track: it has nowhere to go, and there is nothing to divide by.
std::optional<int> PositionFromThumb(const pf::ScrollInfo& info, const ThumbPlace& thumb, int offset);

}  // namespace skin
