#pragma once
// The small blur the program carries for outer effects that name no mask of their own: 19 by 19 pixels, a
// square whose edges fade out over nine pixels, as grey levels (255 in the middle, 0 outside).
#include "platform/bitmap.h"

namespace skin {

inline constexpr int kBlurImageSize = 19;

// Pixel (x, y) of the blur, 0..255.
int BlurLevel(int x, int y);

}  // namespace skin
