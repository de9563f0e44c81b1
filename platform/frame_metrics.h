#pragma once
// The platform's own plain window frame: where its borders, caption and title buttons lie.
#include "platform/geometry.h"
#include "platform/messages.h"

namespace pf {

struct FrameMetrics {
  int border = 0;      // width of the outer frame on each side
  int caption = 0;     // height of the caption bar, 0 without one
  int clientEdge = 0;  // sunken edge inside the frame
  bool sizable = false;
  Rect captionRect;                                                 // window coordinates
  Rect closeButton, maxButton, minButton, helpButton, sysMenuIcon;  // empty when absent
  Rect vScroll, hScroll;                                            // standard scroll bar areas, window coordinates
};

FrameMetrics GetFrameMetrics(std::uint32_t style, std::uint32_t exStyle, Size windowSize);

}  // namespace pf
