#pragma once
// The shape of a skinned window: the key-coloured (fuchsia) pixels in the corners of the frame's border mask are cut
// out of the window, so that a skin with rounded corners gives a window with rounded corners, and the desktop shows
// where the skin's picture has none.
#include <optional>
#include <vector>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/region.h"
#include "skin/data/mask_data.h"

namespace skin {

// The runs of key-coloured pixels in the corners of the mask's first picture (its mask half left out), placed
// where the border's drawing puts those corners around a window of `width` x `height`, one pixel high each and
// cut to the window: the top rows at the window's top, the bottom rows at its bottom, the left columns at its left
// edge and the right columns at its right edge. With `topOnly` only the top rows count (a title section's border).
std::vector<pf::Rect> KeyColoredCornerRuns(const TsMaskData& mask, const pf::Bitmap* master, int width, int height,
                                           bool topOnly);

// The window less the runs; none when nothing is cut, so that the window stays a plain rectangle.
std::optional<pf::Region> CutWindowRegion(int width, int height, const std::vector<pf::Rect>& runs);

}  // namespace skin
