#include "skin/render/blend.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/dc.h"
#include "skin/render/bitmap32.h"

namespace skin {

namespace {

using Int64 = std::int64_t;

// The FPU's rounding mode set to nearest for as long as the object lives.
class RoundToNearestScope {
 public:
  RoundToNearestScope() : previous_(std::fegetround()) { std::fesetround(FE_TONEAREST); }
  RoundToNearestScope(const RoundToNearestScope&) = delete;
  RoundToNearestScope& operator=(const RoundToNearestScope&) = delete;
  ~RoundToNearestScope() { std::fesetround(previous_); }

 private:
  int previous_;
};

// One lookup table per channel, each entry already shifted into its place in the pixel.
struct ChannelTables {
  std::array<std::uint32_t, 256> blue, green, red;
};

// The tint of every channel value, computed once so that the pixel loop is three lookups. Kept out of line so
// that none of its arithmetic can be moved ahead of the rounding-mode switch in the caller.
[[gnu::noinline]] void FillTintTables(ChannelTables& tables, int keepPercent, pf::Color color) {
  const double p = keepPercent / 100.0;
  const double q = 1 - p;
  const auto tint = [p, q](int value, int channel) {
    return static_cast<std::uint32_t>(std::nearbyint(value * p + channel * q));
  };
  for (int v = 0; v < 256; ++v) {
    tables.blue[v] = tint(v, pf::BlueOf(color));
    tables.green[v] = tint(v, pf::GreenOf(color)) << 8;
    tables.red[v] = tint(v, pf::RedOf(color)) << 16;
  }
}

double LimitWeight(double weight) { return weight >= 0 ? std::min(weight, 1.0) : 0.0; }

int ChannelByte(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Colour bytes of `background` and `target` weighed, alpha of the target kept.
std::uint32_t WeighPixel(std::uint32_t target, std::uint32_t background, double weight) {
  std::uint32_t result = target & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int b = ChannelByte(background, shift);
    const int t = ChannelByte(target, shift);
    const double value = b - (b - t) * weight;
    result |= static_cast<std::uint32_t>(std::clamp(static_cast<int>(value), 0, 255)) << shift;
  }
  return result;
}

// ((d - s) * t + s * 256) >> 8 for every byte of a row. That equals (d * t + s * (256 - t)) >> 8, whose sum never
// reaches 65536, so it is worked out in 16-bit lanes.
void BlendRow(std::uint32_t* __restrict target, const std::uint32_t* __restrict source, int count,
              unsigned targetWeight) {
  auto* d = reinterpret_cast<std::uint8_t*>(target);
  const auto* s = reinterpret_cast<const std::uint8_t*>(source);
  const int bytes = count * 4;
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i t = _mm_set1_epi16(static_cast<short>(targetWeight));
  const __m128i u = _mm_set1_epi16(static_cast<short>(256 - targetWeight));
  const auto half = [&](__m128i dd, __m128i ss) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dd, t), _mm_mullo_epi16(ss, u)), 8);
  };
  for (; i + 16 <= bytes; i += 16) {
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i low = half(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero));
    const __m128i high = half(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < bytes; ++i) d[i] = static_cast<std::uint8_t>((d[i] * targetWeight + s[i] * (256 - targetWeight)) >> 8);
}

// One source pixel over one target pixel by the source's alpha a: each colour byte
// d := ((s - d) * a + d * 256) >> 8 = (s * a + d * (256 - a)) >> 8, and the alpha byte grows by
// ((255 - dA) * a) >> 8. That growth is the same blend with 255 in the source's place, because dA * 256 divides
// evenly: dA + ((255 - dA) * a >> 8) = (255 * a + dA * (256 - a)) >> 8. So all four bytes take one formula.
// Two bytes are weighed side by side in the 16-bit halves of a dword; no sum reaches 65536 to spill over.
inline std::uint32_t ComposePixel(std::uint32_t d, std::uint32_t s) {
  const std::uint32_t a = s >> 24;
  const std::uint32_t rest = 256 - a;
  const std::uint32_t over = s | 0xFF000000u;
  const std::uint32_t redBlue = (((over & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * rest) >> 8) & 0x00FF00FFu;
  const std::uint32_t alphaGreen = (((over >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * rest) & 0xFF00FF00u;
  return alphaGreen | redBlue;
}

void ComposeRow(std::uint32_t* __restrict target, const std::uint32_t* __restrict source, int count) {
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time in 16-bit lanes, the formula of ComposePixel: products and sums stay below 65536.
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(256);
  const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  // Two pixels: the weight is the source's own alpha, then its alpha lane counts as 255.
  const auto half = [&](__m128i s, __m128i d) {
    __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i over = _mm_or_si128(s, alphaLanes);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(over, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a))), 8);
  };
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
    const __m128i low = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i high = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < count; ++i) target[i] = ComposePixel(target[i], source[i]);
}

}  // namespace

void TintRect(pf::Bitmap& bitmap, const pf::Rect& rect, int keepPercent, pf::Color color) {
  PixelRowsView rows;
  if (!PixelRows(bitmap, rows)) return;
  const int left = std::max(rect.left, 0);
  const int top = std::max(rect.top, 0);
  const int right = std::min(rect.right, bitmap.Width() - 1);
  const int bottom = std::min(rect.bottom, bitmap.Height() - 1);
  if (right < left || bottom < top) return;
  ChannelTables tables;
  {
    const RoundToNearestScope nearest;
    FillTintTables(tables, std::clamp(keepPercent, 0, 100), pf::ResolveColor(color));
  }
  for (int y = top; y <= bottom; ++y) {
    std::uint32_t* row = rows.Row(y);
    for (int x = left; x <= right; ++x) {
      const std::uint32_t p = row[x];
      row[x] = (p & 0xFF000000u) | tables.blue[p & 0xFF] | tables.green[(p >> 8) & 0xFF] | tables.red[(p >> 16) & 0xFF];
    }
  }
}

void TintRectAlpha(pf::Bitmap& bitmap, const pf::Rect& rect, pf::Color color, std::uint8_t alpha, int percent) {
  PixelRowsView rows;
  if (!PixelRows(bitmap, rows)) return;
  const pf::Rect r = ClipToBitmap(rect, bitmap);
  if (r.IsEmpty()) return;
  const std::uint32_t target = ColorToPixel(pf::ResolveColor(color));
  const int m = std::clamp(percent, 0, 100);
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* row = rows.Row(y);
    for (int x = r.left; x < r.right; ++x) {
      std::uint32_t result = std::uint32_t{alpha} << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        const int old = ChannelByte(row[x], shift);
        const int c = ChannelByte(target, shift);
        result |= static_cast<std::uint32_t>(old - m * (old - c) / 100) << shift;
      }
      row[x] = result;
    }
  }
}

void SetRectAlpha(pf::Bitmap& bitmap, const pf::Rect& rect, std::uint8_t alpha, std::uint32_t key) {
  PixelRowsView rows;
  if (!PixelRows(bitmap, rows)) return;
  // Callers mean rectangles inside the bitmap; one that is not is clipped rather than written past the rows.
  const pf::Rect r = ClipToBitmap(rect, bitmap);
  if (r.IsEmpty()) return;
  const std::uint32_t alphaBits = std::uint32_t{alpha} << 24;
  const bool keyed = key != pf::CLR_NONE;
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* row = rows.Row(y);
    for (int x = r.left; x < r.right; ++x) {
      if (keyed && row[x] == key) continue;
      row[x] = (row[x] & 0x00FFFFFFu) | alphaBits;
    }
  }
}

pf::Color WeighColors(pf::Color color1, pf::Color color2, double weight) {
  const pf::Color c1 = pf::ResolveColor(color1);
  const pf::Color c2 = pf::ResolveColor(color2);
  const long double w = LimitWeight(weight);
  const long double rest = 1.0L - w;
  pf::Color result = c1 & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const long double value = ChannelByte(c1, shift) * w + ChannelByte(c2, shift) * rest;
    result |= static_cast<pf::Color>(std::clamp(static_cast<int>(value), 0, 255)) << shift;
  }
  return result;
}

void BlendBitmap(pf::Bitmap& target, const pf::Bitmap& source, std::uint8_t targetWeight, pf::Point point,
                 const pf::Rect& sourceRect) {
  if (&target == &source) {
    // Blending a bitmap into itself reads what it has just written; blend from a copy instead.
    if (!source.HasPixels()) return;
    const std::unique_ptr<pf::Bitmap> copy = source.Clone();
    BlendBitmap(target, *copy, targetWeight, point, sourceRect);
    return;
  }
  PixelRowsView to;
  ConstPixelRowsView from;
  if (!PixelRows(target, to) || !PixelRows(source, from)) return;
  Int64 x = point.x, y = point.y;
  Int64 left = sourceRect.left, top = sourceRect.top, right = sourceRect.right, bottom = sourceRect.bottom;
  // A part cut off on one side is cut off on the other too.
  if (x < 0) {
    left -= x;
    x = 0;
  }
  if (y < 0) {
    top -= y;
    y = 0;
  }
  if (left < 0) {
    x -= left;
    left = 0;
  }
  if (top < 0) {
    y -= top;
    top = 0;
  }
  if (right <= left || bottom <= top) return;
  if (left >= source.Width() || top >= source.Height() || x >= target.Width() || y >= target.Height()) return;
  right = std::min({right, Int64{source.Width()} - 1, left + (target.Width() - 1 - x)});
  bottom = std::min({bottom, Int64{source.Height()} - 1, top + (target.Height() - 1 - y)});
  const int columns = static_cast<int>(right - left + 1);
  for (Int64 row = 0; row <= bottom - top; ++row) {
    BlendRow(to.Row(static_cast<int>(y + row)) + x, from.Row(static_cast<int>(top + row)) + left, columns,
             targetWeight);
  }
}

void ComposeAlpha(const pf::Rect& targetRect, const pf::Rect& sourceRect, pf::Bitmap& target, bool fillKeyed,
                  const TCacheInfo& background, const pf::Bitmap& source) {
  if (&target == &source) {
    if (!source.HasPixels()) return;
    const std::unique_ptr<pf::Bitmap> copy = source.Clone();
    ComposeAlpha(targetRect, sourceRect, target, fillKeyed, background, *copy);
    return;
  }
  PixelRowsView to;
  ConstPixelRowsView from;
  if (!PixelRows(target, to) || !PixelRows(source, from)) return;
  const Int64 tl = targetRect.left, tt = targetRect.top, sl = sourceRect.left, st = sourceRect.top;
  const Int64 width = std::min(Int64{targetRect.right} - tl, Int64{sourceRect.right} - sl);
  const Int64 height = std::min(Int64{targetRect.bottom} - tt, Int64{sourceRect.bottom} - st);
  // Offsets from the two top-left corners that stay inside both rectangles and both bitmaps.
  const Int64 i0 = std::max({Int64{0}, -tl, -sl});
  const Int64 i1 = std::min({width, target.Width() - tl, source.Width() - sl});
  const Int64 j0 = std::max({Int64{0}, -tt, -st});
  const Int64 j1 = std::min({height, target.Height() - tt, source.Height() - st});
  if (i0 >= i1 || j0 >= j1) return;
  const int count = static_cast<int>(i1 - i0);

  if (!background.Ready) {
    for (Int64 j = j0; j < j1; ++j) {
      ComposeRow(to.Row(static_cast<int>(tt + j)) + (tl + i0), from.Row(static_cast<int>(st + j)) + (sl + i0), count);
    }
    return;
  }
  // The background may be the target itself, so no pointer here promises to be the only way to its pixels.
  const pf::Bitmap* parent = fillKeyed ? background.Bmp : nullptr;
  ConstPixelRowsView parentRows;
  if (parent && !PixelRows(*parent, parentRows)) parent = nullptr;
  for (Int64 j = j0; j < j1; ++j) {
    const Int64 ty = tt + j;
    std::uint32_t* d = to.Row(static_cast<int>(ty)) + (tl + i0);
    const std::uint32_t* s = from.Row(static_cast<int>(st + j)) + (sl + i0);
    const Int64 py = background.Y + ty;
    const std::uint32_t* parentRow = parent && py >= 0 && py < parent->Height() ? parentRows.Row(static_cast<int>(py))
                                                                                : nullptr;
    for (int i = 0; i < count; ++i) {
      if (s[i] != pf::CLR_KEY) {
        d[i] = ComposePixel(d[i], s[i]);
      } else if (parentRow) {
        const Int64 px = background.X + tl + i0 + i;
        if (px >= 0 && px < parent->Width()) d[i] = parentRow[px] | 0xFF000000u;
      }
    }
  }
}

void BlendWithBackground(pf::Bitmap& target, int dx, int dy, std::uint32_t key, double weight, const pf::Rect& rect,
                         const pf::Bitmap& background) {
  PixelRowsView to;
  ConstPixelRowsView from;
  if (!PixelRows(target, to) || !PixelRows(background, from)) return;
  const double w = LimitWeight(weight);
  // Background column c lands on target column c - rect.left + dx (rows alike): keep the columns that are
  // inside the background (right inclusive) and land inside the target.
  const Int64 shiftX = Int64{dx} - rect.left;
  const Int64 shiftY = Int64{dy} - rect.top;
  const Int64 left = std::max({Int64{rect.left}, Int64{0}, -shiftX});
  const Int64 right = std::min({Int64{rect.right}, Int64{background.Width()} - 1, target.Width() - 1 - shiftX});
  const Int64 top = std::max({Int64{rect.top}, Int64{0}, -shiftY});
  const Int64 bottom = std::min({Int64{rect.bottom}, Int64{background.Height()} - 1, target.Height() - 1 - shiftY});
  if (right < left || bottom < top) return;
  for (Int64 y = top; y <= bottom; ++y) {
    const std::uint32_t* b = from.Row(static_cast<int>(y));
    std::uint32_t* t = to.Row(static_cast<int>(y + shiftY));
    for (Int64 x = left; x <= right; ++x) {
      if (b[x] != key) t[x + shiftX] = WeighPixel(t[x + shiftX], b[x], w);
    }
  }
}

void Premultiply(pf::Bitmap& bitmap, const pf::Rect& rect) {
  PixelRowsView rows;
  if (!PixelRows(bitmap, rows)) return;
  const pf::Rect r = ClipToBitmap(rect, bitmap);
  if (r.IsEmpty()) return;
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* row = rows.Row(y);
    for (int x = r.left; x < r.right; ++x) {
      const std::uint32_t p = row[x];
      if (p == 0x00FFFFFFu) {
        row[x] = 0;
        continue;
      }
      const std::uint32_t a = p >> 24;
      std::uint32_t result = p & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) result |= ((((p >> shift) & 0xFF) * a) >> 8) << shift;
      row[x] = result;
    }
  }
}

void ClearTransparentWhite(pf::Bitmap& bitmap) {
  PixelRowsView rows;
  if (!PixelRows(bitmap, rows)) return;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint32_t* row = rows.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (row[x] == 0x00FFFFFFu) row[x] = 0;
    }
  }
}

std::unique_ptr<pf::Bitmap> MaskHalfToAlpha(const pf::Bitmap& bitmap, const pf::Rect& rect) {
  const Int64 width = Int64{rect.right} - rect.left;
  const Int64 height = (Int64{rect.bottom} - rect.top) / 2;
  if (width <= 0 || height <= 0) return nullptr;
  // Sizes past the platform's limit still reach NewBitmap32, which refuses them with its resource error.
  const auto side = [](Int64 size) { return static_cast<int>(std::min<Int64>(size, pf::Bitmap::kMaxSide + 1)); };
  std::unique_ptr<pf::Bitmap> result = NewBitmap32(side(width), side(height));
  const int w = result->Width();
  const int h = result->Height();
  {
    pf::Dc to(result.get());
    // The source context is only read from.
    pf::Dc from(const_cast<pf::Bitmap*>(&bitmap));
    to.BitBlt(0, 0, w, h, from, rect.left, rect.top, pf::SRCCOPY);
  }
  PixelRowsView out;
  ConstPixelRowsView in;
  if (!PixelRows(*result, out)) return result;
  const bool hasSource = PixelRows(bitmap, in);
  const auto insideRows = [&bitmap](Int64 y) { return y >= 0 && y < bitmap.Height(); };
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = out.Row(y);
    const Int64 maskY = Int64{rect.top} + h + y;
    const bool rowInside = hasSource && insideRows(Int64{rect.top} + y) && insideRows(maskY);
    const std::uint32_t* mask = rowInside ? in.Row(static_cast<int>(maskY)) : nullptr;
    for (int x = 0; x < w; ++x) {
      const Int64 maskX = Int64{rect.left} + x;
      if (!mask || maskX < 0 || maskX >= bitmap.Width()) {
        row[x] = 0;
        continue;
      }
      const std::uint32_t alpha = 255 - ((mask[maskX] >> 16) & 0xFF);
      row[x] = (row[x] & 0x00FFFFFFu) | (alpha << 24);
    }
  }
  return result;
}

}  // namespace skin
