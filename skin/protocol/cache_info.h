#pragma once
// What a control knows about its parent's background when it paints itself.
#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/geometry.h"

namespace skin {

// With Ready set, Bmp holds the parent's painted background and (X, Y) is where the painted bitmap's origin
// lies in it. Without it, FillColor is the parent's plain colour, or fuchsia when nothing is known. Bmp is not
// owned: the parent keeps its cache bitmap alive while children paint.
struct TCacheInfo {
  pf::Bitmap* Bmp = nullptr;
  int X = 0, Y = 0;
  pf::Color FillColor = 0;
  pf::Rect FillRect;
  bool Ready = false;
};

}  // namespace skin
