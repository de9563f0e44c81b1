#include "skin/paint/mask_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "skin/data/skin_common_data.h"
#include "skin/render/bitmap32.h"
#include "skin/render/blend.h"

namespace skin {

namespace {

using Px = std::uint32_t;

constexpr int Channel(Px p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// ((t - s) * m + s * 256) >> 8 for blue, green and red, each weighted by the same channel of m; alpha from t.
inline Px BlendThroughMask(Px t, Px s, Px m) {
  Px result = t & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int tc = Channel(t, shift), sc = Channel(s, shift), mc = Channel(m, shift);
    result |= static_cast<Px>((((tc - sc) * mc + sc * 256) >> 8) & 0xFF) << shift;
  }
  return result;
}

// The same with one weight for all three colour channels.
inline Px BlendWithWeight(Px t, Px s, int v) {
  Px result = t & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int tc = Channel(t, shift), sc = Channel(s, shift);
    result |= static_cast<Px>((((tc - sc) * v + sc * 256) >> 8) & 0xFF) << shift;
  }
  return result;
}

// The parent's pixel under target (col, row), when the record has a bitmap that holds it.
inline bool ParentPixel(const TCacheInfo& bg, int col, int row, Px& out) {
  if (!bg.Bmp) return false;
  const long long px = static_cast<long long>(bg.X) + col, py = static_cast<long long>(bg.Y) + row;
  if (px < 0 || py < 0 || px >= bg.Bmp->Width() || py >= bg.Bmp->Height()) return false;
  out = bg.Bmp->Row(static_cast<int>(py))[px];
  return true;
}

// The row of the mask half that belongs to image row y, `offset` rows below it, held within the image (a mask
// half cut short by the image's edge repeats its last row).
inline const Px* MaskRow(const pf::Bitmap& image, int y, int offset) {
  return image.Row(std::clamp(y + offset, 0, image.Height() - 1));
}

// A part to draw: target area (exclusive) and the source pixel at its top-left. Cut to `clip` and to the target,
// moving the source along; the source itself is checked by each writer.
struct Placement {
  pf::Rect target;  // exclusive
  int sx = 0, sy = 0;
};

bool Place(int tx, int ty, int w, int h, int sx, int sy, const pf::Rect& clip, const pf::Bitmap& target,
           Placement& out) {
  if (w <= 0 || h <= 0) return false;
  const pf::Rect limit = pf::Intersect(clip, target.Bounds());
  const pf::Rect wanted{tx, ty, tx + w, ty + h};
  const pf::Rect r = pf::Intersect(wanted, limit);
  if (r.IsEmpty()) return false;
  out.target = r;
  out.sx = sx + (r.left - tx);
  out.sy = sy + (r.top - ty);
  return true;
}

// Plain block copy of w x h from (sx, sy): all four bytes. Target pixels whose source lies outside the source
// stay as they are.
void CopyBlock(pf::Bitmap& target, int tx, int ty, int w, int h, const pf::Bitmap& source, int sx, int sy,
               const pf::Rect& clip) {
  Placement p;
  if (!Place(tx, ty, w, h, sx, sy, clip, target, p)) return;
  // Cut further to the source.
  int left = p.target.left, top = p.target.top, right = p.target.right, bottom = p.target.bottom;
  int srcX = p.sx, srcY = p.sy;
  if (srcX < 0) left -= srcX, srcX = 0;
  if (srcY < 0) top -= srcY, srcY = 0;
  right = std::min(right, left + (source.Width() - srcX));
  bottom = std::min(bottom, top + (source.Height() - srcY));
  if (right <= left || bottom <= top || !source.HasPixels() || !target.HasPixels()) return;
  const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(Px);
  for (int y = top; y < bottom; ++y) {
    std::memmove(target.Row(y) + left, source.Row(srcY + (y - top)) + srcX, bytes);
  }
}

// Nearest-pixel stretch of the sw x sh part at (sx, sy) onto (tx, ty, tw, th), each target pixel taking the
// source pixel under its centre.
void StretchBlock(pf::Bitmap& target, int tx, int ty, int tw, int th, const pf::Bitmap& source, int sx, int sy, int sw,
                  int sh, const pf::Rect& clip) {
  if (sw <= 0 || sh <= 0) return;
  if (tw == sw && th == sh) {
    CopyBlock(target, tx, ty, tw, th, source, sx, sy, clip);
    return;
  }
  Placement p;
  if (!Place(tx, ty, tw, th, 0, 0, clip, target, p) || !source.HasPixels()) return;
  std::vector<int> columns(static_cast<std::size_t>(p.target.Width()));
  for (int x = p.target.left; x < p.target.right; ++x) {
    const long long i = x - tx;
    columns[static_cast<std::size_t>(x - p.target.left)] = sx + static_cast<int>(((2 * i + 1) * sw) / (2LL * tw));
  }
  for (int y = p.target.top; y < p.target.bottom; ++y) {
    const long long j = y - ty;
    const int srcY = sy + static_cast<int>(((2 * j + 1) * sh) / (2LL * th));
    if (srcY < 0 || srcY >= source.Height()) continue;
    const Px* from = source.Row(srcY);
    Px* to = target.Row(y);
    for (int x = p.target.left; x < p.target.right; ++x) {
      const int srcX = columns[static_cast<std::size_t>(x - p.target.left)];
      if (srcX >= 0 && srcX < source.Width()) to[x] = from[srcX];
    }
  }
}

// Walks the part w x h of the source at (sx, sy) placed at (tx, ty) within clip: visit(targetPixel, col, row,
// sourceX, sourceY) for every target pixel whose source pixel lies inside the source.
template <class Visit>
void ForEachPart(pf::Bitmap& target, int tx, int ty, int w, int h, const pf::Bitmap& source, int sx, int sy,
                 const pf::Rect& clip, Visit&& visit) {
  Placement p;
  if (!Place(tx, ty, w, h, sx, sy, clip, target, p) || !source.HasPixels() || !target.HasPixels()) return;
  for (int y = p.target.top; y < p.target.bottom; ++y) {
    const int srcY = p.sy + (y - p.target.top);
    if (srcY < 0 || srcY >= source.Height()) continue;
    Px* to = target.Row(y);
    for (int x = p.target.left; x < p.target.right; ++x) {
      const int srcX = p.sx + (x - p.target.left);
      if (srcX < 0 || srcX >= source.Width()) continue;
      visit(to[x], x, y, srcX, srcY);
    }
  }
}

// --- Copies through the key colour, and through the mask half ---

void CopyKeyedClipped(pf::Bitmap& target, const pf::Bitmap& source, int x, bool fill, const TCacheInfo& bg, Px key,
                      const pf::Rect& srect, int y, const pf::Rect& clip) {
  const int w = srect.right - srect.left + 1, h = srect.bottom - srect.top + 1;
  const bool ownBackground = fill && bg.Ready && bg.Bmp == &target;
  const bool showParent = fill && bg.Ready && bg.Bmp && !ownBackground;
  const Px fillPixel = ColorToPixel(bg.FillColor);
  ForEachPart(target, x, y, w, h, source, srect.left, srect.top, clip, [&](Px& t, int col, int row, int sx, int sy) {
    const Px s = source.Row(sy)[sx];
    if (ownBackground) {
      if (s != key) t = s | 0xFF000000u;
    } else if (showParent) {
      if (s != key) {
        t = s;
      } else {
        ParentPixel(bg, col, row, t);
      }
    } else if (bg.Ready) {
      if (s != key) t = s;
    } else {
      t = s == key ? fillPixel : s;
    }
  });
}

void BlendMaskedClipped(int tx, int ty, const pf::Rect& srect, pf::Bitmap& target, int maskOffset, bool fill,
                        const TCacheInfo& bg, const pf::Bitmap& source, int w, int h, const pf::Rect& clip) {
  w = std::min(w, srect.right - srect.left + 1);
  h = std::min(h, srect.bottom - srect.top + 1);
  const Px fillPixel = ColorToPixel(bg.FillColor);
  ForEachPart(target, tx, ty, w, h, source, srect.left, srect.top, clip, [&](Px& t, int col, int row, int sx, int sy) {
    const Px s = source.Row(sy)[sx];
    const Px m = MaskRow(source, sy, maskOffset)[sx];
    if (bg.Ready) {
      if (fill && s == kKeyPixel) {
        ParentPixel(bg, col, row, t);
      } else {
        t = BlendThroughMask(t, s, m) | 0xFF000000u;
      }
    } else if (s == kKeyPixel) {
      if (fill) t = fillPixel;
    } else {
      t = BlendThroughMask(t, s, m);
    }
  });
}

// --- Smooth resizing ---

// Mitchell-Netravali with B = C = 1/3.
double MitchellKernel(double x) {
  if (x < 1) return x * x * (7.0 / 6.0 * x - 2.0) + 8.0 / 9.0;
  if (x < 2) return x * x * (-7.0 / 18.0 * x + 2.0) - 10.0 / 3.0 * x + 16.0 / 9.0;
  return 0;
}

struct Tap {
  int index;
  int weight;  // 16.16
};

// For every output position, the source positions it reads and their weights.
std::vector<std::vector<Tap>> Contributions(int srcSize, int dstSize) {
  std::vector<std::vector<Tap>> result(static_cast<std::size_t>(dstSize));
  const double f = dstSize < srcSize ? static_cast<double>(dstSize) / srcSize : 1.0;
  const double support = 2.0 / f;
  for (int i = 0; i < dstSize; ++i) {
    const double m = static_cast<double>(srcSize) * i / dstSize;
    const int first = static_cast<int>(std::floor(m - support));
    const int last = static_cast<int>(std::ceil(m + support));
    std::vector<Tap>& taps = result[static_cast<std::size_t>(i)];
    taps.reserve(static_cast<std::size_t>(last - first + 1));
    for (int j = first; j <= last; ++j) {
      const int weight = static_cast<int>(std::nearbyint(MitchellKernel(std::fabs(m - j) * f) * f * 65536.0));
      if (weight == 0) continue;
      // Outside the image the picture is mirrored at its edges; a very small image may need it more than once.
      int index = j;
      if (index < 0) index = -index;
      if (index >= srcSize) index = 2 * srcSize - 1 - index;
      index = std::clamp(index, 0, srcSize - 1);
      taps.push_back({index, weight});
    }
  }
  return result;
}

inline Px WeighedPixel(const long long (&sums)[4]) {
  Px result = 0;
  for (int c = 0; c < 4; ++c) {
    const long long v = std::clamp<long long>(sums[c] >> 16, 0, 255);
    result |= static_cast<Px>(v) << (8 * c);
  }
  return result;
}

// --- Nine-slice layout ---

// The geometry of one border drawing: widths after shrinking, the slice, and its middle.
struct NineSlice {
  int l = 0, t = 0, r = 0, b = 0;
  int sx = 0, sy = 0, sw = 0, sh = 0, mw = 0, mh = 0;
  const pf::Bitmap* image = nullptr;
  bool stretch = false;
  bool centre = false;
};

// Both opposite widths give up half of the excess; the right (bottom) one a pixel more when it is odd.
void ShrinkWidths(int size, int& a, int& b) {
  if (size >= a + b) return;
  const int e = a + b - size;
  a -= e / 2;
  b -= e / 2 + e % 2;
  a = std::max(a, 0);
  b = std::max(b, 0);
}

bool PrepareNineSlice(const pf::Rect& rect, int state, const TsMaskData& mask, const pf::Bitmap* master, NineSlice& n) {
  if (state == 0 && (mask.DrawMode & bdNotInNormal)) return false;
  if (rect.Width() < 2 || rect.Height() < 2 || !mask.Manager || mask.ImageCount <= 0) return false;
  n.l = mask.WL, n.r = mask.WR, n.t = mask.WT, n.b = mask.WB;
  ShrinkWidths(rect.Width(), n.l, n.r);
  ShrinkWidths(rect.Height(), n.t, n.b);
  state = std::clamp(state, 0, mask.ImageCount - 1);
  n.sw = mask.PictureWidth();
  n.sh = mask.PictureHeight();
  n.sx = mask.R.left + state * n.sw;
  n.sy = mask.R.top;
  n.mw = n.sw - n.l - n.r;
  n.mh = n.sh - n.t - n.b;
  if (n.sw <= 0 || n.sh <= 0 || n.mw < 0 || n.mh < 0) return false;
  n.image = MaskImage(mask, master);
  if (!n.image || !n.image->HasPixels()) return false;
  n.stretch = (mask.DrawMode & bdStretch) != 0;
  n.centre = (mask.DrawMode & bdCentre) != 0;
  return true;
}

// How the parts of a nine-slice drawing are put on the target. Source rectangles here are (x, y, w, h).
struct PartWriters {
  // A corner, w x h from (sx, sy) at (tx, ty).
  std::function<void(int tx, int ty, int w, int h, int sx, int sy)> corner;
  // A tile of a side or the centre, w x h from (sx, sy) at (tx, ty).
  std::function<void(int tx, int ty, int w, int h, int sx, int sy)> piece;
  // A stretched side or centre: the sw x sh part at (sx, sy) onto (tx, ty, tw, th).
  std::function<void(int tx, int ty, int tw, int th, int sx, int sy, int sw, int sh, bool centre)> stretched;
};

// Thickness of the four side bands (normally the border widths).
struct Bands {
  int left, top, right, bottom;
};

// A side running down from `from` to `to` at column tx, `thick` wide, its source column sx with mh middle rows
// from sy: tiled in steps of mh with a last, shorter copy, or stretched.
void VerticalSide(const NineSlice& n, const PartWriters& w, int tx, int thick, int sx, int from, int to) {
  if (thick <= 0 || to <= from) return;
  const int sy = n.sy + n.t;
  if (n.stretch) {
    w.stretched(tx, from, thick, to - from, sx, sy, thick, n.mh, false);
    return;
  }
  int y = from;
  if (n.mh >= 1) {
    for (; y < to - n.mh; y += n.mh) w.piece(tx, y, thick, n.mh, sx, sy);
  }
  if (to - y > 0) w.piece(tx, y, thick, to - y, sx, sy);
}

void HorizontalSide(const NineSlice& n, const PartWriters& w, int ty, int thick, int sy, int from, int to) {
  if (thick <= 0 || to <= from) return;
  const int sx = n.sx + n.l;
  if (n.stretch) {
    w.stretched(from, ty, to - from, thick, sx, sy, n.mw, thick, false);
    return;
  }
  int x = from;
  if (n.mw >= 1) {
    for (; x < to - n.mw; x += n.mw) w.piece(x, ty, n.mw, thick, sx, sy);
  }
  if (to - x > 0) w.piece(x, ty, to - x, thick, sx, sy);
}

void DrawNineSlice(const pf::Rect& rect, const NineSlice& n, const Bands& bands, bool withCentre,
                   const PartWriters& w) {
  const int sRight = n.sx + n.sw, sBottom = n.sy + n.sh;
  // Corners, each from the matching corner of the slice.
  w.corner(rect.left, rect.top, n.l, n.t, n.sx, n.sy);
  w.corner(rect.left, rect.bottom - n.b, n.l, n.b, n.sx, sBottom - n.b);
  w.corner(rect.right - n.r, rect.bottom - n.b, n.r, n.b, sRight - n.r, sBottom - n.b);
  w.corner(rect.right - n.r, rect.top, n.r, n.t, sRight - n.r, n.sy);
  // Sides between the corners; the right and bottom bands come from the slice's outer edge.
  const int top = rect.top + n.t, bottom = rect.bottom - n.b, left = rect.left + n.l, right = rect.right - n.r;
  VerticalSide(n, w, rect.left, bands.left, n.sx, top, bottom);
  HorizontalSide(n, w, rect.top, bands.top, n.sy, left, right);
  HorizontalSide(n, w, rect.bottom - bands.bottom, bands.bottom, sBottom - bands.bottom, left, right);
  VerticalSide(n, w, rect.right - bands.right, bands.right, sRight - bands.right, top, bottom);
  if (!withCentre || right <= left || bottom <= top) return;
  if (n.stretch) {
    w.stretched(left, top, right - left, bottom - top, n.sx + n.l, n.sy + n.t, n.mw, n.mh, true);
    return;
  }
  if (n.mw < 1 || n.mh < 1) return;
  for (int y = top; y < bottom; y += n.mh) {
    for (int x = left; x < right; x += n.mw) {
      w.piece(x, y, std::min(n.mw, right - x), std::min(n.mh, bottom - y), n.sx + n.l, n.sy + n.t);
    }
  }
}

// Plain pictures (MaskType 0): keyed corners, block-copied sides and centre.
PartWriters PlainWriters(pf::Bitmap& bitmap, const pf::Bitmap& image, const TCacheInfo& bg, bool cornerFill,
                         const pf::Rect& clip) {
  PartWriters w;
  w.corner = [&, cornerFill](int tx, int ty, int cw, int ch, int sx, int sy) {
    if (cw <= 0 || ch <= 0) return;
    CopyKeyedClipped(bitmap, image, tx, cornerFill, bg, kKeyPixel, {sx, sy, sx + cw - 1, sy + ch - 1}, ty, clip);
  };
  w.piece = [&](int tx, int ty, int pw, int ph, int sx, int sy) {
    CopyBlock(bitmap, tx, ty, pw, ph, image, sx, sy, clip);
  };
  w.stretched = [&](int tx, int ty, int tw, int th, int sx, int sy, int sw, int sh, bool) {
    StretchBlock(bitmap, tx, ty, tw, th, image, sx, sy, sw, sh, clip);
  };
  return w;
}

// The resized image and mask halves of a part, for the stretched drawing of masked pictures.
struct ResizedPart {
  std::unique_ptr<pf::Bitmap> image, mask;
};

// The w x h part at (x, y) of the source copied out; a part narrower or lower than 2 pixels is spread over 2 so
// that the smooth resize has something to work with.
std::unique_ptr<pf::Bitmap> CutPart(const pf::Bitmap& source, int x, int y, int w, int h, bool atLeastTwo) {
  const int cw = atLeastTwo ? std::max(w, 2) : w, ch = atLeastTwo ? std::max(h, 2) : h;
  std::unique_ptr<pf::Bitmap> part = NewBitmap32(cw, ch);
  StretchBlock(*part, 0, 0, cw, ch, source, x, y, w, h, part->Bounds());
  return part;
}

ResizedPart ResizeMaskedPart(const pf::Bitmap& source, int sx, int sy, int sw, int sh, int maskOffset, int w, int h,
                             bool centre) {
  ResizedPart result;
  // Only a part that lies in the image, with its mask half, is resized: anything else is a broken mask, which
  // draws nothing here rather than making a copy the size of what it claims.
  const pf::Rect bounds = source.Bounds();
  for (int y : {sy, sy + maskOffset}) {
    if (pf::Intersect({sx, y, sx + sw, y + sh}, bounds) != pf::Rect{sx, y, sx + sw, y + sh}) return result;
  }
  const bool oneWay = (w > sw && h == sh) || (h > sh && w == sw);
  const bool smooth = (oneWay || centre) && w > 1 && h > 1;
  for (int half = 0; half < 2; ++half) {
    const int y = sy + (half ? maskOffset : 0);
    std::unique_ptr<pf::Bitmap> out;
    if (smooth) {
      std::unique_ptr<pf::Bitmap> part = CutPart(source, sx, y, sw, sh, true);
      out = ResampleMitchell(*part, w, h);
    } else {
      out = NewBitmap32(w, h);
      StretchBlock(*out, 0, 0, w, h, source, sx, y, sw, sh, out->Bounds());
    }
    (half ? result.mask : result.image) = std::move(out);
  }
  return result;
}

void StretchMaskedClipped(int x, int y, int w, bool centre, int maskOffset, const pf::Bitmap& source,
                          pf::Bitmap& target, int sh0, int sw0, int sy0, int sx0, int h, const pf::Rect& clip) {
  if (x < 0 || y < 0 || w < 0 || w <= 0 || h <= 0) return;
  if (target.Width() < 2 || target.Height() < 2 || sw0 <= 0 || sh0 <= 0 || !source.HasPixels()) return;
  if (maskOffset == 0) {
    StretchBlock(target, x, y, w, h, source, sx0, sy0, sw0, sh0, clip);
    return;
  }
  if (sw0 == 1 && sh0 == 1 && centre) {
    if (sx0 < 0 || sx0 >= source.Width() || sy0 < 0 || sy0 >= source.Height()) return;
    const Px c = source.Row(sy0)[sx0];
    const int v = Channel(MaskRow(source, sy0, maskOffset)[sx0], 16);
    if (v == 255) return;
    Placement p;
    if (!Place(x, y, w, h, 0, 0, clip, target, p)) return;
    for (int ty = p.target.top; ty < p.target.bottom; ++ty) {
      Px* row = target.Row(ty);
      for (int tx = p.target.left; tx < p.target.right; ++tx) {
        row[tx] = v == 0 ? (c | 0xFF000000u) : BlendWithWeight(row[tx], c, v);
      }
    }
    return;
  }
  const ResizedPart part = ResizeMaskedPart(source, sx0, sy0, sw0, sh0, maskOffset, w, h, centre);
  if (!part.image || !part.mask) return;
  ForEachPart(target, x, y, w, h, *part.image, 0, 0, clip, [&](Px& t, int, int, int px, int py) {
    t = BlendThroughMask(t, part.image->Row(py)[px], part.mask->Row(py)[px]) | 0xFF000000u;
  });
}

// Pictures with a mask half (MaskType 1 or more): everything drawn through the mask.
PartWriters MaskedWriters(pf::Bitmap& bitmap, const pf::Bitmap& image, const TCacheInfo& bg, bool cornerFill,
                          int maskOffset, const pf::Rect& clip) {
  static const TCacheInfo kEmpty{nullptr, 0, 0, pf::CLR_KEY, {}, false};
  PartWriters w;
  w.corner = [&, cornerFill, maskOffset](int tx, int ty, int cw, int ch, int sx, int sy) {
    if (cw <= 0 || ch <= 0) return;
    BlendMaskedClipped(tx, ty, {sx, sy, sx + cw - 1, sy + ch - 1}, bitmap, maskOffset, cornerFill, bg, image, cw, ch,
                       clip);
  };
  w.piece = [&, maskOffset](int tx, int ty, int pw, int ph, int sx, int sy) {
    if (pw <= 0 || ph <= 0) return;
    BlendMaskedClipped(tx, ty, {sx, sy, sx + pw - 1, sy + ph - 1}, bitmap, maskOffset, false, kEmpty, image, pw, ph,
                       clip);
  };
  w.stretched = [&, maskOffset](int tx, int ty, int tw, int th, int sx, int sy, int sw, int sh, bool centre) {
    StretchMaskedClipped(tx, ty, tw, centre, maskOffset, image, bitmap, sh, sw, sy, sx, th, clip);
  };
  return w;
}

// --- Outer effects ---

// One pixel of an outer effect: picture s through mask red m with the effect's opacity.
inline void OuterBlend(Px& t, Px s, int m, int opacity) {
  const int w = ((255 - m) * opacity) >> 8;
  Px result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    result |= static_cast<Px>(((Channel(t, shift) * (255 - w) + Channel(s, shift) * w) >> 8) & 0xFF) << shift;
  }
  const int a = static_cast<int>(t >> 24);
  int alpha = a;
  if (a == 0) {
    alpha = 255 - m;
  } else if (a < 255) {
    alpha = std::max(255 - m, a);
  }
  t = result | (static_cast<Px>(alpha) << 24);
}

PartWriters OuterWriters(pf::Bitmap& bitmap, const pf::Bitmap& image, const TCacheInfo& bg, int opacity, int maskOffset,
                         const pf::Rect& clip) {
  PartWriters w;
  auto part = [&, opacity, maskOffset](int tx, int ty, int pw, int ph, int sx, int sy) {
    ForEachPart(bitmap, tx, ty, pw, ph, image, sx, sy, clip, [&](Px& t, int col, int row, int x, int y) {
      const Px s = image.Row(y)[x];
      if (s == kKeyPixel) {
        if (!(bg.Ready && ParentPixel(bg, col, row, t))) t &= 0x00FFFFFFu;
        return;
      }
      OuterBlend(t, s, Channel(MaskRow(image, y, maskOffset)[x], 16), opacity);
    });
  };
  w.corner = part;
  w.piece = part;
  w.stretched = [&, opacity, maskOffset](int tx, int ty, int tw, int th, int sx, int sy, int sw, int sh, bool centre) {
    if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0) return;
    const ResizedPart resized = ResizeMaskedPart(image, sx, sy, sw, sh, maskOffset, tw, th, centre);
    if (!resized.image || !resized.mask) return;
    ForEachPart(bitmap, tx, ty, tw, th, *resized.image, 0, 0, clip, [&](Px& t, int, int, int px, int py) {
      const Px s = resized.image->Row(py)[px];
      const int m = Channel(resized.mask->Row(py)[px], 16);
      if (m == 0) {
        t = s | 0xFF000000u;
      } else if (m != 255) {
        OuterBlend(t, s, m, opacity);
      }
    });
  };
  return w;
}

// --- Textures ---

// Tiles w x h whole tiles from (x0, y0) across the area, cut at the area's edges.
template <class DrawTile>
void TileArea(const pf::Rect& area, int tw, int th, DrawTile&& tile) {
  for (int y = area.top; y < area.bottom; y += th) {
    for (int x = area.left; x < area.right; x += tw)
      tile(x, y, std::min(tw, area.right - x), std::min(th, area.bottom - y));
  }
}

}  // namespace

const pf::Bitmap* MaskImage(const TsMaskData& mask, const pf::Bitmap* master) {
  if (!mask.Bmp) return master;
  if (mask.Bmp->Width() < mask.R.right || mask.Bmp->Height() < mask.R.bottom) return nullptr;
  return mask.Bmp.get();
}

// --- Borders ---

void DrawBorderMask(pf::Bitmap& bitmap, const pf::Rect& rect, const TCacheInfo& bg, bool fill, int state,
                    const TsMaskData& mask, const pf::Bitmap* master) {
  NineSlice n;
  if (!bitmap.HasPixels() || !PrepareNineSlice(rect, state, mask, master, n)) return;
  const bool cornerFill = fill && mask.CornerType > 0;
  const Bands bands{n.l, n.t, n.r, n.b};
  if (mask.MaskType <= 0) {
    DrawNineSlice(rect, n, bands, n.centre, PlainWriters(bitmap, *n.image, bg, cornerFill, rect));
  } else {
    DrawNineSlice(rect, n, bands, n.centre, MaskedWriters(bitmap, *n.image, bg, cornerFill, n.sh, rect));
  }
}

void DrawBorderMask(pf::Bitmap& bitmap, const pf::Rect& rect, const TCacheInfo& bg, bool fill, int state,
                    const TacSkinCommonData& skin, int maskIndex) {
  if (!skin.IsValidImgIndex(maskIndex)) return;
  DrawBorderMask(bitmap, rect, bg, fill, state, skin.ma[static_cast<std::size_t>(maskIndex)], skin.MasterBitmap.get());
}

void DrawOuterMask(pf::Bitmap& bitmap, const pf::Rect& rect, const TCacheInfo& bg, int opacity,
                   const SideLimits& limits, int state, const TsMaskData& mask, const pf::Bitmap* master) {
  NineSlice n;
  if (!bitmap.HasPixels() || !PrepareNineSlice(rect, state, mask, master, n)) return;
  if (mask.MaskType <= 0) {
    DrawNineSlice(rect, n, {n.l, n.t, n.r, n.b}, n.centre, PlainWriters(bitmap, *n.image, bg, true, rect));
    return;
  }
  const Bands bands{std::min(n.l, limits.left), std::min(n.t, limits.top), std::min(n.r, limits.right),
                    std::min(n.b, limits.bottom)};
  DrawNineSlice(rect, n, bands, false, OuterWriters(bitmap, *n.image, bg, std::clamp(opacity, 0, 255), n.sh, rect));
}

// --- The routines the drawings are made of ---

void CopyKeyed(pf::Bitmap& target, const pf::Bitmap& source, int x, bool fill, const TCacheInfo& bg, std::uint32_t key,
               const pf::Rect& srect, int y) {
  CopyKeyedClipped(target, source, x, fill, bg, key, srect, y, target.Bounds());
}

void BlendMaskedPart(const pf::Rect& trect, const pf::Rect& srect, pf::Bitmap& target, int maskOffset, bool fill,
                     const TCacheInfo& bg, const pf::Bitmap& source) {
  BlendMaskedClipped(trect.left, trect.top, srect, target, maskOffset, fill, bg, source, trect.Width(), trect.Height(),
                     target.Bounds());
}

void StretchMaskedPart(int x, int y, int w, bool centre, int maskOffset, const pf::Bitmap& source, pf::Bitmap& target,
                       int sh0, int sw0, int sy0, int sx0, int h) {
  StretchMaskedClipped(x, y, w, centre, maskOffset, source, target, sh0, sw0, sy0, sx0, h, target.Bounds());
}

std::unique_ptr<pf::Bitmap> ResampleMitchell(const pf::Bitmap& source, int width, int height) {
  if (height <= 0 || width <= 0 || source.Width() <= 1 || source.Height() <= 1) return nullptr;
  if (width == source.Width() && height == source.Height()) return source.Clone();
  const int srcW = source.Width(), srcH = source.Height();

  // Horizontal pass: source width to the new width, every source row.
  std::unique_ptr<pf::Bitmap> wide = NewBitmap32(width, srcH);
  const std::vector<std::vector<Tap>> across = Contributions(srcW, width);
  for (int y = 0; y < srcH; ++y) {
    const Px* from = source.Row(y);
    Px* to = wide->Row(y);
    for (int x = 0; x < width; ++x) {
      long long sums[4] = {0, 0, 0, 0};
      for (const Tap& tap : across[static_cast<std::size_t>(x)]) {
        const Px p = from[tap.index];
        for (int c = 0; c < 4; ++c) sums[c] += static_cast<long long>(Channel(p, 8 * c)) * tap.weight;
      }
      to[x] = WeighedPixel(sums);
    }
  }
  // Vertical pass: the source height to the new height.
  std::unique_ptr<pf::Bitmap> result = NewBitmap32(width, height);
  const std::vector<std::vector<Tap>> down = Contributions(srcH, height);
  for (int y = 0; y < height; ++y) {
    Px* to = result->Row(y);
    const std::vector<Tap>& taps = down[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      long long sums[4] = {0, 0, 0, 0};
      for (const Tap& tap : taps) {
        const Px p = wide->Row(tap.index)[x];
        for (int c = 0; c < 4; ++c) sums[c] += static_cast<long long>(Channel(p, 8 * c)) * tap.weight;
      }
      to[x] = WeighedPixel(sums);
    }
  }
  return result;
}

// --- Glyphs ---

void DrawGlyphMask(pf::Bitmap& bitmap, pf::Point p, int state, const TCacheInfo& bg, const TsMaskData& mask, int mode,
                   const pf::Bitmap* master) {
  if (!bitmap.HasPixels() || mask.ImageCount <= 0) return;
  state = std::clamp(state, 0, mask.ImageCount - 1);
  const int sw = mask.PictureWidth(), sh = mask.PictureHeight();
  int sx = mask.R.left + state * sw, sy = mask.R.top;
  int w = sw, h = sh;
  // A glyph that starts left of or above the bitmap is cut there: the part that shows starts that far into
  // its picture, and ends where the picture ends.
  if (p.x < 0) {
    sx -= p.x;
    w += p.x;
    p.x = 0;
  }
  if (p.y < 0) {
    sy -= p.y;
    h += p.y;
    p.y = 0;
  }
  if (w <= 0 || h <= 0) return;
  const pf::Rect srect{sx, sy, sx + w - 1, sy + h - 1};

  if (mask.Bmp) {
    if (mask.Bmp->Width() < mask.R.right || mask.Bmp->Height() < mask.R.bottom) return;
  } else if (mask.MaskType <= 0) {
    if (!mask.Manager || !master || !master->HasPixels()) return;
    if (mode == 1) {
      CopyKeyed(bitmap, *master, p.x, true, bg, kKeyPixel, srect, p.y);
    } else {
      BlendWithBackground(bitmap, p.x, p.y, kKeyPixel, 0.5, srect, *master);
    }
    return;
  }
  const pf::Bitmap* image = MaskImage(mask, master);
  if (!image || !image->HasPixels()) return;
  if (mask.MaskType <= 0) {
    ForEachPart(bitmap, p.x, p.y, w, h, *image, sx, sy, bitmap.Bounds(), [&](Px& t, int, int, int x, int y) {
      const Px s = image->Row(y)[x];
      if (s != kKeyPixel) t = s;
    });
    return;
  }
  ForEachPart(bitmap, p.x, p.y, w, h, *image, sx, sy, bitmap.Bounds(), [&](Px& t, int, int, int x, int y) {
    const Px s = image->Row(y)[x];
    Px m = MaskRow(*image, y, sh)[x];
    if (s == kKeyPixel || Channel(m, 16) == 255) return;
    if (mode != 1) {
      // The faded look: every mask channel raised by 100.
      Px raised = 0;
      for (int shift = 0; shift < 24; shift += 8)
        raised |= static_cast<Px>(std::min(Channel(m, shift) + 100, 255)) << shift;
      m = raised;
    }
    const int a = static_cast<int>(t >> 24);
    const int alpha = a + (((255 - a) * (255 - Channel(m, 16))) >> 8);
    t = (BlendThroughMask(t, s, m) & 0x00FFFFFFu) | (static_cast<Px>(alpha) << 24);
  });
}

void DrawGlyphMask(pf::Bitmap& bitmap, pf::Point p, int state, const TCacheInfo& bg, const TacSkinCommonData& skin,
                   int maskIndex, int mode) {
  if (!skin.IsValidImgIndex(maskIndex)) return;
  DrawGlyphMask(bitmap, p, state, bg, skin.ma[static_cast<std::size_t>(maskIndex)], mode, skin.MasterBitmap.get());
}

// --- Textures ---

void DrawTexture(pf::Bitmap& bitmap, pf::Rect& rect, int mode, const TsMaskData& mask, const pf::Bitmap* master) {
  const pf::Bitmap* image = MaskImage(mask, master);
  const int tw = mask.R.Width(), th = mask.R.Height();
  if (!image || !image->HasPixels() || !bitmap.HasPixels() || tw <= 0 || th <= 0 || rect.IsEmpty()) return;
  const int sx = mask.R.left, sy = mask.R.top;
  const pf::Rect clip = rect;
  const pf::Rect covered{-1, -1, -1, -1};
  auto copy = [&](int x, int y, int w, int h) { CopyBlock(bitmap, x, y, w, h, *image, sx, sy, clip); };
  auto tiles = [&](const pf::Rect& area) { TileArea(area, tw, th, copy); };
  auto stretch = [&](int x, int y, int w, int h) { StretchBlock(bitmap, x, y, w, h, *image, sx, sy, tw, th, clip); };
  const pf::Rect r = rect;
  switch (mode) {
    case 0:
      tiles(r);
      rect = covered;
      break;
    case 1:
      stretch(r.left, r.top, r.Width(), r.Height());
      rect = covered;
      break;
    case 2:
      tiles({r.left, r.top, r.right, r.top + th});
      rect = {r.left, r.top + th, r.right, r.bottom};
      break;
    case 3:
      tiles({r.left, r.top, r.left + tw, r.bottom});
      rect = {r.left + tw, r.top, r.right, r.bottom};
      break;
    case 4:
      stretch(r.left, r.top, r.Width(), th);
      rect = {r.left, r.top + th, r.right, r.bottom};
      break;
    case 5:
      stretch(r.left, r.top, tw, r.Height());
      rect = {r.left + tw, r.top, r.right, r.bottom};
      break;
    case 6:
      tiles({r.left, r.bottom - th, r.right, r.bottom});
      rect = {r.left, r.top, r.right, r.bottom - th};
      break;
    case 7:
      tiles({r.right - tw, r.top, r.right, r.bottom});
      rect = {r.left, r.top, r.right - tw, r.bottom};
      break;
    case 8:
    case 9:
    case 13:
    case 14:
      tiles({r.right - tw, r.top, r.right, r.bottom});
      rect = {r.right - tw, r.top, r.right, r.bottom};
      break;
    case 10: {
      // Whole tiles only: the last, partial row is not drawn.
      int x = r.left;
      for (; x < r.right - tw; x += tw) {
        for (int y = r.top; y < r.bottom - th; y += th) copy(x, y, tw, th);
      }
      for (int y = r.top; y < r.bottom - th; y += th) copy(x, y, r.right - x, th);
      rect = covered;
      break;
    }
    case 11:
      for (int y = r.top; y < r.bottom; y += th) stretch(r.left, y, r.Width(), th);
      rect = covered;
      break;
    case 12:
      for (int x = r.left; x < r.right; x += tw) stretch(x, r.top, tw, r.Height());
      rect = covered;
      break;
    default: break;
  }
}

void DrawAlphaTexture(pf::Bitmap& bitmap, pf::Rect& rect, const TCacheInfo& bg, int mode, const TsMaskData& mask,
                      const pf::Bitmap* master) {
  if (!mask.Manager || (mode != 0 && mode != 10) || !bitmap.HasPixels() || rect.IsEmpty()) return;
  const pf::Bitmap* image = MaskImage(mask, master);
  const int tw = mask.PictureWidth(), th = mask.R.Height() / 2;
  if (!image || !image->HasPixels() || tw <= 0 || th <= 0) return;
  const pf::Rect r = rect;
  const bool parentShows = bg.Ready && bg.FillColor == pf::CLR_KEY;
  const bool fillsKey = bg.FillColor != pf::CLR_KEY;
  const Px fillPixel = ColorToPixel(bg.FillColor);
  auto tile = [&](int x, int y, int w) {
    ForEachPart(bitmap, x, y, w, th, *image, mask.R.left, mask.R.top, r, [&](Px& t, int col, int row, int ix, int iy) {
      const Px s = image->Row(iy)[ix];
      if (s != kKeyPixel) {
        t = BlendThroughMask(t, s, MaskRow(*image, iy, th)[ix]);
      } else if (fillsKey) {
        t = fillPixel;
      } else if (parentShows) {
        ParentPixel(bg, col, row, t);
      }
    });
  };
  // Whole tiles, column by column.
  int x = r.left, y = r.top;
  bool anyColumn = false;
  for (; x < r.right - tw; x += tw) {
    anyColumn = true;
    for (y = r.top; y < r.bottom - th; y += th) tile(x, y, tw);
  }
  if (mode == 0) {
    for (y = r.top; y < r.bottom - th; y += th) tile(x, y, r.right - x);
  } else {
    // The strips that no whole tile covers show the parent's background.
    const int stripTop = anyColumn ? y : r.top;
    auto background = [&](const pf::Rect& strip) {
      const pf::Rect s = pf::Intersect(strip, ClipToBitmap(r, bitmap));
      if (s.IsEmpty()) return;
      if (bg.Ready) {
        if (bg.Bmp) CopyBlock(bitmap, s.left, s.top, s.Width(), s.Height(), *bg.Bmp, bg.X + s.left, bg.Y + s.top, s);
      } else {
        FillPixels(bitmap, s, bg.FillColor, 255);
      }
    };
    background({r.left, stripTop, r.right, r.bottom});
    background({x, r.top, r.right, r.bottom});
  }
  rect = {-1, -1, -1, -1};
}

}  // namespace skin
