#include "skin/frame/frame_region.h"

#include <algorithm>

#include "skin/paint/mask_drawing.h"

namespace skin {
namespace {

bool IsKey(std::uint32_t pixel) { return (pixel & 0x00FFFFFF) == (kKeyPixel & 0x00FFFFFF); }

// Opposite border widths that do not fit the window give up half of the excess each, the second a pixel more when
// it is odd, as the border's drawing does: the cut follows the corners as they are drawn.
void ShrinkToFit(int size, int& a, int& b) {
  if (size >= a + b) return;
  const int excess = a + b - size;
  a = std::max(a - excess / 2, 0);
  b = std::max(b - excess / 2 - excess % 2, 0);
}

// Adds the runs of key pixels of the picture's part (columns [sx, sx + w), rows [sy, sy + h)) placed with its
// top-left corner at (tx, ty), cut to the window.
void AddRuns(const pf::Bitmap& image, int sx, int sy, int w, int h, int tx, int ty, const pf::Rect& window,
             std::vector<pf::Rect>& runs) {
  for (int row = 0; row < h; ++row) {
    const int y = sy + row;
    if (y < 0 || y >= image.Height()) continue;
    int column = 0;
    while (column < w) {
      auto key = [&](int c) {
        const int x = sx + c;
        return x >= 0 && x < image.Width() && IsKey(image.Pixel(x, y));
      };
      if (!key(column)) {
        ++column;
        continue;
      }
      const int start = column;
      while (column < w && key(column)) ++column;
      const pf::Rect run = pf::Intersect({tx + start, ty + row, tx + column, ty + row + 1}, window);
      if (!run.IsEmpty()) runs.push_back(run);
    }
  }
}

}  // namespace

std::vector<pf::Rect> KeyColoredCornerRuns(const TsMaskData& mask, const pf::Bitmap* master, int width, int height,
                                           bool topOnly) {
  std::vector<pf::Rect> runs;
  const pf::Bitmap* image = MaskImage(mask, master);
  if (!image || !image->HasPixels() || mask.ImageCount <= 0 || width <= 0 || height <= 0) return runs;
  const int pw = mask.PictureWidth(), ph = mask.PictureHeight();
  if (pw <= 0 || ph <= 0) return runs;
  int l = std::clamp<int>(mask.WL, 0, pw), r = std::clamp<int>(mask.WR, 0, pw);
  int t = std::clamp<int>(mask.WT, 0, ph), b = std::clamp<int>(mask.WB, 0, ph);
  ShrinkToFit(width, l, r);
  ShrinkToFit(height, t, b);
  const int px = mask.R.left, py = mask.R.top;
  const pf::Rect window{0, 0, width, height};
  AddRuns(*image, px, py, l, t, 0, 0, window, runs);
  AddRuns(*image, px + pw - r, py, r, t, width - r, 0, window, runs);
  if (!topOnly) {
    AddRuns(*image, px, py + ph - b, l, b, 0, height - b, window, runs);
    AddRuns(*image, px + pw - r, py + ph - b, r, b, width - r, height - b, window, runs);
  }
  return runs;
}

std::optional<pf::Region> CutWindowRegion(int width, int height, const std::vector<pf::Rect>& runs) {
  if (runs.empty() || width <= 0 || height <= 0) return std::nullopt;
  pf::Region cut;
  for (const pf::Rect& run : runs) cut.UnionWith(pf::Region(run));
  return pf::Region::Subtract(pf::Region(pf::Rect{0, 0, width, height}), cut);
}

}  // namespace skin
