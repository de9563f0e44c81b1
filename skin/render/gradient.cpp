#include "skin/render/gradient.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/dc.h"
#include "skin/render/bitmap32.h"
#include "skin/render/int_conversion.h"

namespace skin {

namespace {

std::uint32_t OpaquePixel(pf::Color color) { return 0xFF000000u | ColorToPixel(color & 0x00FFFFFFu); }

// Channel values walked from a step's first colour to its last as 32-bit floats, each increment a double added
// and stored back as a float, bytes taken by truncation. The skins' gradients were drawn with exactly this
// stepping: five rows from 0 to 255 give 0, 63, 127, 191, 255.
class ColorStepper {
 public:
  ColorStepper(pf::Color from, pf::Color to, int intervals)
      : red_(static_cast<float>(pf::RedOf(from))),
        green_(static_cast<float>(pf::GreenOf(from))),
        blue_(static_cast<float>(pf::BlueOf(from))),
        redStep_(static_cast<double>(pf::RedOf(to) - pf::RedOf(from)) / intervals),
        greenStep_(static_cast<double>(pf::GreenOf(to) - pf::GreenOf(from)) / intervals),
        blueStep_(static_cast<double>(pf::BlueOf(to) - pf::BlueOf(from)) / intervals) {}

  std::uint32_t Pixel() const { return 0xFF000000u | (Byte(red_) << 16) | (Byte(green_) << 8) | Byte(blue_); }

  void Advance() {
    red_ = static_cast<float>(red_ + redStep_);
    green_ = static_cast<float>(green_ + greenStep_);
    blue_ = static_cast<float>(blue_ + blueStep_);
  }

 private:
  // Float sums can end a hair past either end of the byte range; truncation keeps them inside.
  static std::uint32_t Byte(float value) { return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f)); }

  float red_, green_, blue_;
  double redStep_, greenStep_, blueStep_;
};

// Walks the steps along the lines first..last (rows for mode 0, columns for mode 1) of an extent of `extent`
// lines: each step covers its percent of the extent from where the previous one ended, the last one reaches
// `last` whatever the percents add up to, and a step of fewer than two lines paints nothing. Calls
// paint(line, pixel) for every line painted, in order, so a shared boundary line ends up with the later step's
// first colour. Answers whether any line was painted.
template <class PaintLine>
bool WalkSteps(const TsGradArray& steps, int mode, int first, int last, int extent, PaintLine&& paint) {
  bool painted = false;
  int cur = first;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const TsGradPie& step = steps[i];
    const int start = cur;
    if (i + 1 == steps.size()) {
      cur = last;
    } else {
      const std::int64_t next = mode == 0
                                    ? start + std::int64_t{extent} * step.Percent / 100
                                    : static_cast<std::int64_t>(std::trunc(step.Percent * (extent / 100.0) + start));
      cur = static_cast<int>(std::min<std::int64_t>(next, last));
    }
    const int intervals = cur - start;
    if (intervals <= 0) continue;
    painted = true;
    const pf::Color from = pf::ResolveColor(step.Color1);
    const pf::Color to = pf::ResolveColor(step.Color2);
    if (from == to) {
      const std::uint32_t pixel = OpaquePixel(from);
      for (int line = start; line <= cur; ++line) paint(line, pixel);
      continue;
    }
    ColorStepper stepper(from, to, intervals);
    for (int line = start; line <= cur; ++line) {
      paint(line, stepper.Pixel());
      stepper.Advance();
    }
  }
  return painted;
}

void CopyRows(const PixelRowsView& rows, const pf::Rect& r, int fromRow, int toRow, int count) {
  const std::size_t bytes = static_cast<std::size_t>(r.Width()) * 4;
  for (int k = 0; k < count; ++k) std::memcpy(rows.Row(toRow + k) + r.left, rows.Row(fromRow + k) + r.left, bytes);
}

void PaintTriangles(pf::Bitmap& bitmap, const pf::Rect& r, const TsGradArray& steps) {
  const pf::Point corners[5] = {{r.left, r.top},
                                {r.left + r.Width() / 2, r.top + r.Height() / 2},
                                {r.right, r.top},
                                {r.right, r.bottom},
                                {r.left, r.bottom}};
  pf::TriVertex vertices[5];
  pf::Color color = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    if (i < steps.size()) color = pf::ResolveColor(steps[i].Color1);  // a missing step repeats the one before
    vertices[i] = {corners[i].x,
                   corners[i].y,
                   static_cast<std::uint16_t>(pf::RedOf(color) << 8),
                   static_cast<std::uint16_t>(pf::GreenOf(color) << 8),
                   static_cast<std::uint16_t>(pf::BlueOf(color) << 8),
                   0xFF00};
  }
  const pf::Triangle triangles[4] = {{0, 1, 2}, {1, 2, 3}, {0, 1, 4}, {4, 1, 3}};
  pf::Dc dc(&bitmap);
  dc.GradientFillTriangles(vertices, 5, triangles, 4);
}

// Blends gradient colours with the texture tile that covers each target pixel.
class TextureTile {
 public:
  TextureTile(const ConstPixelRowsView& texture, int left, int top, int width, int height, std::uint8_t weight,
              std::uint8_t alpha)
      : texture_(texture),
        left_(left),
        top_(top),
        width_(width),
        height_(height),
        weight_(weight),
        alphaBits_(std::uint32_t{alpha} << 24) {}

  int Height() const { return height_; }

  // Target row y, columns left..right-1: out[x] := blend of gradient[x] (or the single colour) with the tile.
  // `out` and `gradient` may be the same row.
  void BlendRow(std::uint32_t* out, const std::uint32_t* gradient, int y, int left, int right) const {
    const std::uint32_t* tileRow = texture_.Row(top_ + y % height_) + left_;
    int column = left % width_;
    for (int x = left; x < right; ++x) {
      out[x] = Blend(tileRow[column], gradient[x]);
      if (++column == width_) column = 0;
    }
  }
  void FillRow(std::uint32_t* out, std::uint32_t color, int y, int left, int right) const {
    const std::uint32_t* tileRow = texture_.Row(top_ + y % height_) + left_;
    int column = left % width_;
    for (int x = left; x < right; ++x) {
      out[x] = Blend(tileRow[column], color);
      if (++column == width_) column = 0;
    }
  }

 private:
  // ((s - g) * a + g * 256) >> 8 per colour channel, red and blue side by side in 16-bit halves.
  std::uint32_t Blend(std::uint32_t s, std::uint32_t g) const {
    const std::uint32_t rest = 256 - weight_;
    const std::uint32_t redBlue = (((s & 0x00FF00FFu) * weight_ + (g & 0x00FF00FFu) * rest) >> 8) & 0x00FF00FFu;
    const std::uint32_t green = (((s & 0x0000FF00u) * weight_ + (g & 0x0000FF00u) * rest) >> 8) & 0x0000FF00u;
    return alphaBits_ | redBlue | green;
  }

  ConstPixelRowsView texture_;
  int left_, top_, width_, height_;
  std::uint32_t weight_;
  std::uint32_t alphaBits_;
};

}  // namespace

TsGradArray ParseGradientData(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t pos = 0; pos <= text.size() && words.size() < kMaxGradientSteps * 5;) {
    std::size_t end = text.find(';', pos);
    if (end == std::string_view::npos) end = text.size();
    if (end > pos) words.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  TsGradArray steps(words.size() / 5);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::string_view* w = &words[i * 5];
    TsGradPie& step = steps[i];
    step.Color1 = pf::ResolveColor(static_cast<pf::Color>(StrToIntStrict(w[0])));
    step.Color2 = pf::ResolveColor(static_cast<pf::Color>(StrToIntStrict(w[1])));
    step.Percent = static_cast<std::uint8_t>(std::clamp(StrToIntStrict(w[2]), 0, 100));
    step.Mode1 = StrToIntStrict(w[3]);
  }
  return steps;
}

void PaintGradient(pf::Bitmap& bitmap, const pf::Rect& rect, const TsGradArray& steps) {
  PixelRowsView rows;
  if (steps.empty() || !PixelRows(bitmap, rows)) return;
  const pf::Rect r = ClipToBitmap(rect, bitmap);
  if (r.IsEmpty()) return;
  switch (steps.front().Mode1) {
    case 0:
      WalkSteps(steps, 0, r.top, r.bottom - 1, r.Height(),
                [&](int y, std::uint32_t pixel) { FillPixelRow(rows.Row(y) + r.left, r.Width(), pixel); });
      break;
    case 1: {
      // One computed row, copied into the others.
      std::uint32_t* top = rows.Row(r.top);
      if (WalkSteps(steps, 1, r.left, r.right - 1, r.Width(), [top](int x, std::uint32_t pixel) { top[x] = pixel; })) {
        for (int y = r.top + 1; y < r.bottom; ++y) CopyRows(rows, r, r.top, y, 1);
      }
      break;
    }
    case 2: PaintTriangles(bitmap, r, steps); break;
    default: break;
  }
}

void PaintGradientTexture(pf::Bitmap& bitmap, const pf::Rect& rect, const TsGradArray& steps, std::uint8_t alpha,
                          std::uint8_t textureWeight, const pf::Rect& textureRect, const pf::Bitmap& texture) {
  if (&bitmap == &texture) {
    // Painting over the texture while reading it would tile half-painted pixels; read from a copy.
    if (!texture.HasPixels()) return;
    const std::unique_ptr<pf::Bitmap> copy = texture.Clone();
    PaintGradientTexture(bitmap, rect, steps, alpha, textureWeight, textureRect, *copy);
    return;
  }
  PixelRowsView rows;
  ConstPixelRowsView textureRows;
  if (steps.empty() || !PixelRows(bitmap, rows) || !PixelRows(texture, textureRows)) return;
  const pf::Rect r = ClipToBitmap(rect, bitmap);
  if (r.IsEmpty()) return;
  const int mode = steps.front().Mode1;
  if (mode != 0 && mode != 1) return;

  pf::Rect tile = textureRect.IsEmpty() ? texture.Bounds() : textureRect;
  // A tile starting left of or above the texture would be read from outside it.
  tile.left = std::max(tile.left, 0);
  tile.top = std::max(tile.top, 0);
  const std::int64_t tileWidth = tile.right >= texture.Width() ? std::int64_t{texture.Width()} - 1 - tile.left
                                                               : std::int64_t{tile.right} - tile.left;
  const std::int64_t tileHeight = tile.bottom >= texture.Height() ? std::int64_t{texture.Height()} - 1 - tile.top
                                                                  : std::int64_t{tile.bottom} - tile.top;
  if (tileWidth <= 0 || tileHeight <= 0) return;
  const TextureTile tiles(textureRows, tile.left, tile.top, static_cast<int>(tileWidth), static_cast<int>(tileHeight),
                          textureWeight, alpha);

  if (mode == 0) {
    WalkSteps(steps, 0, r.top, r.bottom - 1, r.Height(),
              [&](int y, std::uint32_t pixel) { tiles.FillRow(rows.Row(y), pixel, y, r.left, r.right); });
    return;
  }

  // Mode 1: the gradient is computed once into the top row; the first tile's height of rows is blended from
  // it, and the rows below repeat that block.
  std::uint32_t* top = rows.Row(r.top);
  if (!WalkSteps(steps, 1, r.left, r.right - 1, r.Width(), [top](int x, std::uint32_t pixel) { top[x] = pixel; })) {
    return;
  }
  const int m = std::min(tiles.Height(), r.Height());
  for (int y = r.top + 1; y < r.top + m; ++y) tiles.BlendRow(rows.Row(y), top, y, r.left, r.right);
  tiles.BlendRow(top, top, r.top, r.left, r.right);
  if (r.Height() <= m) return;
  if (m == 1) {
    // A one-row tile: every row blends the same texture row, so each is a copy of the top row.
    for (int y = r.top + 1; y < r.bottom; ++y) CopyRows(rows, r, r.top, y, 1);
    return;
  }
  // The block of rows top .. top+m-2 is repeated from row top+m-1 down, the last copy cut at the bottom.
  const int block = m - 1;
  int to = r.top + m - 1;
  for (; to + block <= r.bottom; to += block) CopyRows(rows, r, r.top, to, block);
  if (to < r.bottom) CopyRows(rows, r, r.top, to, r.bottom - to);
}

}  // namespace skin
