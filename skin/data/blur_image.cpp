#include "skin/data/blur_image.h"

#include <array>

namespace skin {

namespace {

// The fade across one edge, from the outside (0) to the middle (9): a smooth step, so that the shadow has no
// visible rim where it starts.
constexpr std::array<int, 10> kFade = {0, 9, 31, 65, 106, 149, 190, 224, 246, 255};

int Fade(int i) {
  const int fromEdge = i < kBlurImageSize / 2 ? i : kBlurImageSize - 1 - i;
  return kFade[fromEdge < 0 ? 0 : fromEdge > 9 ? 9 : fromEdge];
}

}  // namespace

int BlurLevel(int x, int y) {
  if (x < 0 || y < 0 || x >= kBlurImageSize || y >= kBlurImageSize) return 0;
  return Fade(x) * Fade(y) / 255;
}

}  // namespace skin
