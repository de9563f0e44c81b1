/*
 * Checks the pixel blending routines: tinting a rect toward a colour, setting alpha, weighing two
 * colours, blending or alpha-composing one bitmap into another, mixing with a parent background,
 * premultiplying and turning a stacked mask into alpha. Most tests compare every pixel against the
 * integer or floating formula the routine must follow, using Noise bitmaps so long rows, odd
 * widths and the special values 0, 255 and the key all occur. Clipping tests list, per call, the
 * target region expected to change and the offset to the source pixel it copies, while every other
 * pixel keeps its fill. TintRect, BlendBitmap and BlendWithBackground treat rect edges as
 * inclusive; the other rect-taking routines tested here treat them as exclusive.
 */
#include "skin/render/blend.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>

#include "skin/render/bitmap32.h"
#include "tests/skin/render/pixel_test_util.h"

namespace skin {
namespace {

using test::A;
using test::B;
using test::Filled;
using test::G;
using test::Pattern;
using test::Px;
using test::R;
using test::SamePixels;

// Pixels from a fixed pseudo-random sequence, with the values that matter most (0, 255, the key) mixed in.
std::unique_ptr<pf::Bitmap> Noise(int width, int height, std::uint32_t seed) {
  // Row order alternates with the seed's parity, so blends meet both top-down and bottom-up
  // bitmaps.
  std::unique_ptr<pf::Bitmap> b = pf::Bitmap::Create(width, height, seed % 2 == 0);
  const std::uint32_t special[] = {0u, 0xFFFFFFFFu, pf::CLR_KEY, 0xFF000000u, 0x00FFFFFFu, 0x80808080u};
  std::uint32_t state = seed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A linear congruential step keeps the sequence fixed for a given seed, so any failure
      // repeats.
      state = state * 1664525u + 1013904223u;
      // When the top four bits are below 3, about 3 pixels in 16, bits 8 and up pick a special
      // value; otherwise the raw state becomes the pixel.
      b->SetPixel(x, y, (state >> 28) < 3 ? special[(state >> 8) % 6] : state);
    }
  }
  return b;
}

// ---- TintRect ----

TEST(TintRect, KeepAllLeavesThePixelsAndKeepNothingPaintsTheColourExactly) {
  // The percent is the share of the old colour kept, so 100 must be a no-op and 0 must give
  // exactly the colour while each pixel's alpha byte survives.
  std::unique_ptr<pf::Bitmap> b = Pattern(20, 20);
  const std::unique_ptr<pf::Bitmap> before = b->Clone();
  TintRect(*b, b->Bounds(), 100, pf::Rgb(10, 20, 30));
  EXPECT_TRUE(SamePixels(*b, *before));
  TintRect(*b, b->Bounds(), 0, pf::Rgb(10, 20, 30));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      EXPECT_EQ(b->Pixel(x, y), (before->Pixel(x, y) & 0xFF000000u) | Px(0, 10, 20, 30)) << "alpha kept";
    }
  }
}

TEST(TintRect, RightAndBottomAreInclusive) {
  for (bool topDown : {true, false}) {
    std::unique_ptr<pf::Bitmap> b = Filled(20, 20, 0xFF000000u, topDown);
    // {0, 0, 10, 10} reaches column and row 10, so 11 x 11 pixels change where a half-open rect
    // would change 100.
    TintRect(*b, {0, 0, 10, 10}, 0, pf::Rgb(255, 255, 255));
    int changed = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        const bool inBlock = x <= 10 && y <= 10;
        EXPECT_EQ(b->Pixel(x, y), inBlock ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        changed += b->Pixel(x, y) != 0xFF000000u;
      }
    }
    EXPECT_EQ(changed, 11 * 11);
  }
}

TEST(TintRect, RoundsHalvesToEvenWhateverTheRoundingMode) {
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    SCOPED_TRACE(mode);
    std::unique_ptr<pf::Bitmap> b = pf::Bitmap::Create(2, 1);
    b->SetPixel(0, 0, Px(7, 1, 3, 5));
    b->SetPixel(1, 0, Px(7, 255, 254, 7));
    ASSERT_EQ(std::fesetround(mode), 0);
    // With colour 0 at 50 percent every channel is halved: 0.5, 1.5 and 2.5 become 0, 2 and 2,
    // while 127.5 becomes 128 and 3.5 becomes 4, each tie going to the even neighbour in every
    // mode.
    TintRect(*b, b->Bounds(), 50, 0);  // halves of the old values: 0.5, 1.5, 2.5, 127.5, 127, 3.5
    const int after = std::fegetround();
    // The mode is reset before any EXPECT, so a failing check cannot leave later tests running in
    // another rounding mode.
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(after, mode) << "the caller's rounding mode is put back";
    EXPECT_EQ(b->Pixel(0, 0), Px(7, 0, 2, 2));
    EXPECT_EQ(b->Pixel(1, 0), Px(7, 128, 127, 4));
  }
}

TEST(TintRect, EveryPercentAndChannelFollowsTheFormula) {
  const std::unique_ptr<pf::Bitmap> start = Noise(64, 4, 11);
  for (int k = 0; k <= 100; ++k) {
    const pf::Color color = pf::Rgb(3 * k, 255 - 2 * k, 128);
    std::unique_ptr<pf::Bitmap> b = start->Clone();
    TintRect(*b, b->Bounds(), k, color);
    const double p = k / 100.0;
    const double q = 1 - p;
    // The reference uses nearbyint in the default nearest mode, matching the ties-to-even rule
    // checked above, with p the old pixel's share and q the colour's.
    const auto tint = [&](int old, int c) { return static_cast<int>(std::nearbyint(old * p + c * q)); };
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 64; ++x) {
        const std::uint32_t old = start->Pixel(x, y);
        ASSERT_EQ(b->Pixel(x, y), Px(A(old), tint(R(old), pf::RedOf(color)), tint(G(old), pf::GreenOf(color)),
                                     tint(B(old), pf::BlueOf(color))))
            << "k " << k << " at " << x << "," << y;
      }
    }
  }
}

TEST(TintRect, ResolvesSystemColoursLimitsThePercentAndIgnoresRectsOutside) {
  std::unique_ptr<pf::Bitmap> b = Filled(3, 3, Px(9, 0, 0, 0));
  // A percent of -20 acts as 0, so the whole clipped bitmap becomes the resolved system colour
  // while alpha 9 stays.
  TintRect(*b, {-5, -5, 100, 100}, -20, pf::SysColorValue(pf::COLOR_BTNFACE));
  EXPECT_EQ(b->Pixel(2, 2), Px(9, 212, 208, 200)) << "below 0 keeps nothing";
  TintRect(*b, b->Bounds(), 150, pf::Rgb(0, 0, 0));
  EXPECT_EQ(b->Pixel(0, 0), Px(9, 212, 208, 200)) << "above 100 keeps everything";
  // Rects lying right of, below, left of or inverted against the bitmap must touch nothing, as the
  // whole-bitmap comparison after the loop confirms.
  for (const pf::Rect& outside :
       {pf::Rect{3, 0, 9, 9}, pf::Rect{0, 3, 2, 9}, pf::Rect{-9, -9, -1, 2}, pf::Rect{2, 2, 1, 1}}) {
    TintRect(*b, outside, 0, pf::Rgb(1, 1, 1));
  }
  EXPECT_TRUE(SamePixels(*b, *Filled(3, 3, Px(9, 212, 208, 200))));
  std::unique_ptr<pf::Bitmap> none = pf::Bitmap::Create(0, 3);
  TintRect(*none, {0, 0, 5, 5}, 0, 0);
}

// ---- TintRectAlpha, SetRectAlpha ----

TEST(TintRectAlpha, MovesThePercentOfTheWayTruncatingTowardZeroAndSetsAlpha) {
  std::unique_ptr<pf::Bitmap> b = Filled(3, 2, Px(0, 10, 0, 200));
  // The rect is exclusive and clipped, so only columns 1 and 2 of row 0 change; the untouched
  // pixels keep alpha 0.
  TintRectAlpha(*b, {1, 0, 9, 1}, pf::Rgb(0, 255, 100), 77, 55);
  // red 10 - 55*10/100 = 5; green 0 - 55*(-255)/100 = 0 - (-140) = 140; blue 200 - 55*100/100 = 145.
  EXPECT_EQ(b->Pixel(1, 0), Px(77, 5, 140, 145));
  EXPECT_EQ(b->Pixel(2, 0), Px(77, 5, 140, 145));
  EXPECT_EQ(b->Pixel(0, 0), Px(0, 10, 0, 200));
  EXPECT_EQ(b->Pixel(1, 1), Px(0, 10, 0, 200));
  TintRectAlpha(*b, {0, 1, 1, 2}, pf::Rgb(0, 255, 100), 1, 250);  // limited to 100: the plain colour
  EXPECT_EQ(b->Pixel(0, 1), Px(1, 0, 255, 100));
}

TEST(SetRectAlpha, SetsAlphaExceptOnTheKeyAndStaysInsideTheBitmap) {
  const std::uint32_t row[3] = {0x00FF00FFu, 0x00123456u, 0x80FF00FFu};
  std::unique_ptr<pf::Bitmap> b = pf::Bitmap::Create(3, 1);
  for (int x = 0; x < 3; ++x) b->SetPixel(x, 0, row[x]);
  // The key is matched against the whole 32-bit pixel, alpha included, so only the first pixel is
  // skipped; 200 appears as 0xC8 in the others.
  SetRectAlpha(*b, {-10, -10, 100, 100}, 200, pf::CLR_KEY);
  EXPECT_EQ(b->Pixel(0, 0), 0x00FF00FFu) << "the key dword keeps its alpha";
  EXPECT_EQ(b->Pixel(1, 0), 0xC8123456u);
  EXPECT_EQ(b->Pixel(2, 0), 0xC8FF00FFu) << "fuchsia with alpha is no key";
  // With CLR_NONE no pixel is skipped, and the exclusive right edge 2 leaves the third pixel at
  // 0xC8.
  SetRectAlpha(*b, {0, 0, 2, 1}, 5, pf::CLR_NONE);
  EXPECT_EQ(b->Pixel(0, 0), 0x05FF00FFu);
  EXPECT_EQ(b->Pixel(1, 0), 0x05123456u);
  EXPECT_EQ(b->Pixel(2, 0), 0xC8FF00FFu);
}

// ---- WeighColors ----

TEST(WeighColors, TruncatesPerChannelInExtendedPrecision) {
  // 255 * 0.5 = 127.5 truncates to 127 in red and green, while the equal blues stay 100.
  EXPECT_EQ(WeighColors(pf::Rgb(255, 0, 100), pf::Rgb(0, 255, 100), 0.5), pf::Rgb(127, 127, 100));
  // 10 * 0.3 is 2.99999999999999988898 before any rounding to double: extended precision keeps it below 3.
  EXPECT_EQ(WeighColors(pf::Rgb(10, 0, 0), 0, 0.3), pf::Rgb(2, 0, 0));
  EXPECT_EQ(WeighColors(0x1F0000FFu, 0x2F00FF00u, 1.0), 0x1F0000FFu) << "the top byte is the first colour's";
  EXPECT_EQ(WeighColors(pf::SysColorValue(pf::COLOR_WINDOW), 0, 1.0), pf::Rgb(255, 255, 255));
  // Weights are limited to 0..1: 2.0 gives the first colour, -1.0 the second, and a NaN weight
  // also ends on the second colour.
  EXPECT_EQ(WeighColors(pf::Rgb(200, 0, 0), pf::Rgb(0, 0, 200), 2.0), pf::Rgb(200, 0, 0));
  EXPECT_EQ(WeighColors(pf::Rgb(200, 0, 0), pf::Rgb(0, 0, 200), -1.0), pf::Rgb(0, 0, 200));
  EXPECT_EQ(WeighColors(pf::Rgb(200, 0, 0), pf::Rgb(0, 0, 200), std::nan("")), pf::Rgb(0, 0, 200));
}

// ---- BlendBitmap ----

TEST(BlendBitmap, WeightZeroCopiesTheSourceExactlyAndFullWeightKeepsAllButAShare) {
  std::unique_ptr<pf::Bitmap> target = Pattern(7, 5, true);
  const std::unique_ptr<pf::Bitmap> source = Pattern(7, 5, false);
  source->SetPixel(3, 3, 0x01020304u);
  // Weight 0 gives the source the whole share, so the top-down target must become a copy of the
  // bottom-up source, alpha included.
  BlendBitmap(*target, *source, 0, {0, 0}, source->Bounds());
  EXPECT_TRUE(SamePixels(*target, *source)) << "alpha included";

  std::unique_ptr<pf::Bitmap> white = Filled(2, 1, 0xFFFFFFFFu);
  BlendBitmap(*white, *Filled(2, 1, 0), 255, {0, 0}, {0, 0, 2, 1});
  // 255 * 255 >> 8 is 65025 >> 8 = 254, so full weight still lets a 256th of the source in and
  // cannot keep 255 exactly.
  EXPECT_EQ(white->Pixel(0, 0), 0xFEFEFEFEu) << "255 over 0 stays 254";
  std::unique_ptr<pf::Bitmap> dark = Filled(1, 1, Px(10, 10, 10, 10));
  BlendBitmap(*dark, *Filled(1, 1, Px(200, 200, 200, 200)), 100, {0, 0}, {0, 0, 1, 1});
  EXPECT_EQ(dark->Pixel(0, 0), Px(125, 125, 125, 125)) << "((10 - 200) * 100 + 200 * 256) >> 8";
}

TEST(BlendBitmap, EveryByteFollowsTheFormulaAcrossWholeRows) {
  const std::unique_ptr<pf::Bitmap> source = Noise(37, 3, 5);
  const std::unique_ptr<pf::Bitmap> start = Noise(37, 3, 6);
  // The weights cover both ends, a midpoint and the values next to them.
  for (int t : {0, 1, 100, 128, 254, 255}) {
    std::unique_ptr<pf::Bitmap> target = start->Clone();
    BlendBitmap(*target, *source, static_cast<std::uint8_t>(t), {0, 0}, source->Bounds());
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 37; ++x) {
        const std::uint32_t d = start->Pixel(x, y);
        const std::uint32_t s = source->Pixel(x, y);
        std::uint32_t expected = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const int dc = static_cast<int>((d >> shift) & 0xFF);
          const int sc = static_cast<int>((s >> shift) & 0xFF);
          // Each of the four bytes, alpha included, is rebuilt with the same formula: ((d - s) * t
          // + s * 256) >> 8.
          expected |= static_cast<std::uint32_t>(((dc - sc) * t + sc * 256) >> 8) << shift;
        }
        ASSERT_EQ(target->Pixel(x, y), expected) << "weight " << t << " at " << x << "," << y;
      }
    }
  }
}

TEST(BlendBitmap, ClipsBothSidesAndIncludesTheRightColumnAndBottomRow) {
  struct Case {
    pf::Point point;
    pf::Rect source;
    pf::Rect written;  // in the target
    pf::Point shift;   // source pixel = target pixel + shift
  };
  // The source rect is inclusive and clipped to the 6 x 6 source; the landing point moves by
  // whatever was cut from the source's left or top, and the result is clipped again to the target;
  // the extreme coordinates must write nothing.
  const Case cases[] = {
      {{1, 1}, {0, 0, 2, 2}, {1, 1, 4, 4}, {-1, -1}},    // (0, 0, 2, 2) blends 3 x 3
      {{-1, 0}, {0, 0, 2, 2}, {0, 0, 2, 3}, {1, 0}},     // negative point cuts the source's left
      {{2, 2}, {-1, -1, 2, 2}, {3, 3, 6, 6}, {-3, -3}},  // negative source moves the point
      {{4, 4}, {0, 0, 6, 6}, {4, 4, 6, 6}, {-4, -4}},    // stops at the target's edge
      {{0, 0}, {0, 0, 6, 6}, {0, 0, 6, 6}, {0, 0}},      // a full rect is exactly the source
      {{0, 0}, {3, 1, 99, 99}, {0, 0, 3, 5}, {3, 1}},    // stops at the source's last column and row
      {{0, 0}, {2, 2, 2, 5}, {}, {}},                    // empty
      {{1, 1}, {4, 1, 2, 3}, {}, {}},                    // inverted
      {{6, 0}, {0, 0, 2, 2}, {}, {}},                    // point outside the target
      {{0, 0}, {6, 0, 8, 2}, {}, {}},                    // starts outside the source
      {{INT_MIN, INT_MIN}, {0, 0, 6, 6}, {}, {}},
      {{0, 0}, {INT_MIN, 0, INT_MAX, 2}, {}, {}},
      {{INT_MAX, 0}, {0, 0, INT_MAX, 2}, {}, {}},
  };
  const std::unique_ptr<pf::Bitmap> source = Pattern(6, 6, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "point " << c.point.x << "," << c.point.y << " source " << c.source.left << ","
                                      << c.source.top << "," << c.source.right << "," << c.source.bottom);
    std::unique_ptr<pf::Bitmap> target = Filled(6, 6, 0x11111111u, true);
    BlendBitmap(*target, *source, 0, c.point, c.source);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 6; ++x) {
        // Weight 0 copies the source, so each written target pixel must equal the source pixel at
        // the listed shift.
        const std::uint32_t expected = c.written.Contains({x, y}) ? source->Pixel(x + c.shift.x, y + c.shift.y)
                                                                  : 0x11111111u;
        EXPECT_EQ(target->Pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(BlendBitmap, IntoItselfReadsTheOriginalPixels) {
  std::unique_ptr<pf::Bitmap> b = pf::Bitmap::Create(4, 1);
  for (int x = 0; x < 4; ++x) b->SetPixel(x, 0, 0x01010101u * (x + 1));
  // Source columns 0 to 2 land on target columns 1 to 3 of the same bitmap; the result 1, 1, 2, 3
  // shows each read sees the unmodified value, where an in-place left-to-right copy would repeat
  // the first pixel along the row.
  BlendBitmap(*b, *b, 0, {1, 0}, {0, 0, 2, 1});
  EXPECT_EQ(b->Pixel(0, 0), 0x01010101u);
  EXPECT_EQ(b->Pixel(1, 0), 0x01010101u);
  EXPECT_EQ(b->Pixel(2, 0), 0x02020202u);
  EXPECT_EQ(b->Pixel(3, 0), 0x03030303u);
  std::unique_ptr<pf::Bitmap> none = pf::Bitmap::Create(0, 0);
  // A pixel-less bitmap on either side must be a no-op.
  BlendBitmap(*b, *none, 0, {0, 0}, {0, 0, 4, 1});
  BlendBitmap(*none, *b, 0, {0, 0}, {0, 0, 4, 1});
}

// ---- ComposeAlpha ----

TEST(ComposeAlpha, ComposesByTheSourceAlpha) {
  struct Case {
    std::uint32_t target, source, result;
  };
  // Each case follows channel = ((s - d) * a + d * 256) >> 8 and alpha = A(d) + ((255 - A(d)) * a
  // >> 8) with a the source alpha; e.g. alpha 128 over black gives 200 * 128 >> 8 = 100 and alpha
  // 255 * 128 >> 8 = 127.
  const Case cases[] = {
      {Px(90, 1, 2, 3), Px(0, 200, 200, 200), Px(90, 1, 2, 3)},            // alpha 0 changes nothing
      {Px(255, 0, 0, 0), Px(255, 255, 255, 255), Px(255, 254, 254, 254)},  // not exactly the source
      {Px(0, 0, 0, 0), Px(255, 255, 255, 255), Px(254, 254, 254, 254)},    // alpha grows to 254
      {Px(0, 0, 0, 0), Px(128, 200, 100, 50), Px(127, 100, 50, 25)},
      {Px(255, 100, 100, 100), Px(128, 0, 200, 100), Px(255, 50, 150, 100)},  // opaque stays opaque
      {Px(255, 10, 10, 10), 0xFFFF00FFu, Px(255, 254, 0, 254)},               // fuchsia with alpha is no key
  };
  // Setting Ready without a background bitmap in the record must not change any result.
  for (bool ready : {false, true}) {
    for (const Case& c : cases) {
      std::unique_ptr<pf::Bitmap> target = Filled(1, 1, c.target);
      TCacheInfo bg;
      bg.Ready = ready;
      ComposeAlpha({0, 0, 1, 1}, {0, 0, 1, 1}, *target, true, bg, *Filled(1, 1, c.source));
      EXPECT_EQ(target->Pixel(0, 0), c.result) << std::hex << c.target << " under " << c.source;
    }
  }
}

TEST(ComposeAlpha, EveryPixelOfLongRowsFollowsTheFormula) {
  const std::unique_ptr<pf::Bitmap> source = Noise(41, 5, 7);
  const std::unique_ptr<pf::Bitmap> start = Noise(41, 5, 8);
  std::unique_ptr<pf::Bitmap> target = start->Clone();
  // Odd offsets and widths, so rows start and end anywhere.
  ComposeAlpha({1, 0, 41, 5}, {0, 0, 40, 5}, *target, false, {}, *source);
  for (int y = 0; y < 5; ++y) {
    // Column 0 lies left of the target rect and must keep its start value.
    EXPECT_EQ(target->Pixel(0, y), start->Pixel(0, y));
    for (int x = 1; x < 41; ++x) {
      const std::uint32_t d = start->Pixel(x, y);
      const std::uint32_t s = source->Pixel(x - 1, y);
      const int a = A(s);
      const auto channel = [a](int sc, int dc) { return ((sc - dc) * a + dc * 256) >> 8; };
      const std::uint32_t expected = Px(A(d) + (((255 - A(d)) * a) >> 8), channel(R(s), R(d)), channel(G(s), G(d)),
                                        channel(B(s), B(d)));
      ASSERT_EQ(target->Pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST(ComposeAlpha, OverAFilledOpaqueTargetStaysOpaque) {
  std::unique_ptr<pf::Bitmap> target = NewBitmap32(4, 4);
  // Filling with alpha 255 makes the target opaque, so the half-alpha red source gives red and
  // blue of 255 * 128 >> 8 = 127 each, while alpha stays 255.
  FillPixels(*target, target->Bounds(), pf::Rgb(0, 0, 255), 255);
  ComposeAlpha(target->Bounds(), target->Bounds(), *target, false, {}, *Filled(4, 4, Px(128, 255, 0, 0)));
  EXPECT_EQ(target->Pixel(3, 3), Px(255, 127, 0, 127));
}

TEST(ComposeAlpha, KeyedPixelsShowTheParentsBackgroundWhenAsked) {
  const std::unique_ptr<pf::Bitmap> parent = Pattern(10, 10);
  std::unique_ptr<pf::Bitmap> source = Filled(4, 4, Px(0, 9, 9, 9));
  source->SetPixel(1, 1, pf::CLR_KEY);
  source->SetPixel(3, 3, pf::CLR_KEY);
  const std::uint32_t start = Px(255, 1, 1, 1);

  TCacheInfo bg;
  bg.Ready = true;
  bg.Bmp = parent.get();
  bg.X = 7;
  bg.Y = 3;
  std::unique_ptr<pf::Bitmap> target = Filled(4, 4, start);
  // A keyed source pixel at (x, y) takes the parent's pixel at (x + bg.X, y + bg.Y) made opaque,
  // so (1, 1) reads parent (8, 4); the non-key pixels have alpha 0 and leave the target alone.
  ComposeAlpha(target->Bounds(), source->Bounds(), *target, true, bg, *source);
  EXPECT_EQ(target->Pixel(1, 1), parent->Pixel(8, 4) | 0xFF000000u);
  EXPECT_EQ(target->Pixel(3, 3), start) << "(10, 6) lies outside the parent's bitmap";
  EXPECT_EQ(target->Pixel(0, 0), start);

  target = Filled(4, 4, start);
  ComposeAlpha(target->Bounds(), source->Bounds(), *target, false, bg, *source);
  EXPECT_TRUE(SamePixels(*target, *Filled(4, 4, start))) << "without fillKeyed the key leaves the target alone";

  bg.Bmp = nullptr;  // a record that claims a bitmap but has none
  ComposeAlpha(target->Bounds(), source->Bounds(), *target, true, bg, *source);
  EXPECT_TRUE(SamePixels(*target, *Filled(4, 4, start)));
}

TEST(ComposeAlpha, WalksTheCommonSizeOfBothRectsInsideBothBitmaps) {
  std::unique_ptr<pf::Bitmap> source = pf::Bitmap::Create(4, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 4; ++x) source->SetPixel(x, y, Px(255, 16 * x + y, 0, 0));
  }
  // Source alpha 255 over a zero target makes red (r * 255) >> 8 and alpha 255 * 255 >> 8 = 254,
  // the values every written pixel must show.
  const auto composedRed = [&](int sx, int sy) { return (R(source->Pixel(sx, sy)) * 255) >> 8; };
  struct Case {
    pf::Rect targetRect, sourceRect;
    pf::Rect written;
    pf::Point shift;  // source = target + shift
  };
  // Only the size common to both rects is walked after each is clipped to its bitmap: target {2,
  // 1, 5, 3} is 3 x 2 and source {1, 0, 3, 9} is 2 x 9, so 2 x 2 pixels change; a source rect
  // starting at x = -2 moves the first written target column to 2.
  const Case cases[] = {
      {{2, 1, 5, 3}, {1, 0, 3, 9}, {2, 1, 4, 3}, {-1, -1}},
      {{-1, 0, 2, 1}, {0, 0, 3, 1}, {0, 0, 2, 1}, {1, 0}},
      {{0, 0, 6, 4}, {-2, 7, 6, 12}, {2, 0, 6, 3}, {-2, 7}},
      {{0, 0, 6, 4}, {4, 0, 8, 4}, {}, {}},
      {{6, 0, 9, 4}, {0, 0, 3, 4}, {}, {}},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 4, 4}, {}, {}},
      {{0, 0, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, 4, 4}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.targetRect.left << "," << c.targetRect.top << " / " << c.sourceRect.left
                                      << "," << c.sourceRect.top);
    std::unique_ptr<pf::Bitmap> target = Filled(6, 4, 0, true);
    ComposeAlpha(c.targetRect, c.sourceRect, *target, false, {}, *source);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) {
        const std::uint32_t expected = c.written.Contains({x, y})
                                           ? Px(254, composedRed(x + c.shift.x, y + c.shift.y), 0, 0)
                                           : 0u;
        EXPECT_EQ(target->Pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

// ---- BlendWithBackground ----

TEST(BlendWithBackground, KeepsTheWeightOfTheTargetAndTruncates) {
  struct Case {
    int target, background;
    double weight;
    int result;
  };
  // The result is target * weight + background * (1 - weight), truncated: 100 * 0.4 + 200 * 0.6 =
  // 160 and 5 * 0.5 = 2.5 gives 2; weights above 1 keep the target and below 0 take the
  // background.
  const Case cases[] = {
      {100, 200, 0.4, 160}, {255, 0, 0.4, 102}, {0, 255, 0.4, 153}, {5, 0, 0.5, 2},
      {7, 90, 0.0, 90},     {7, 90, 1.0, 7},    {7, 90, 1.5, 7},    {7, 90, -3.0, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.target << " over " << c.background << " w " << c.weight);
    std::unique_ptr<pf::Bitmap> target = Filled(1, 1, Px(33, c.target, c.target, c.target));
    // The inclusive rect {0, 0, 0, 0} names the single background pixel at (0, 0).
    BlendWithBackground(*target, 0, 0, pf::CLR_KEY, c.weight, {0, 0, 0, 0},
                        *Filled(1, 1, Px(99, c.background, c.background, c.background)));
    EXPECT_EQ(target->Pixel(0, 0), Px(33, c.result, c.result, c.result)) << "alpha is the target's";
  }
}

TEST(BlendWithBackground, MapsTheInclusiveRectOntoTheTargetAndSkipsTheKey) {
  const std::unique_ptr<pf::Bitmap> background = Pattern(5, 5, true);
  background->SetPixel(2, 2, pf::CLR_KEY);
  struct Case {
    int dx, dy;
    pf::Rect rect;
    pf::Rect written;  // in the target
    pf::Point shift;   // background = target + shift
  };
  // A background pixel at (bx, by) inside the clipped inclusive rect lands on target (bx -
  // rect.left + dx, by - rect.top + dy), so clipping the rect's left edge does not move the rest;
  // weight 0 takes the background colour, and a pixel equal to the key is skipped.
  const Case cases[] = {
      {0, 0, {1, 1, 3, 3}, {0, 0, 3, 3}, {1, 1}},    // 3 x 3 from an inclusive 2 x 2 rect
      {0, 0, {-2, 0, 1, 0}, {2, 0, 3, 1}, {-2, 0}},  // cut left edge still shifts the target column
      {1, 2, {0, 0, 9, 9}, {1, 2, 3, 3}, {-1, -2}},  // offsets, the rest falls outside the target
      {-1, -1, {3, 3, 9, 9}, {0, 0, 1, 1}, {4, 4}},  // background's last row and column
      {0, 0, {5, 0, 9, 9}, {}, {}},                  // outside the background
      {5, 0, {0, 0, 4, 4}, {}, {}},                  // outside the target
      {INT_MAX, INT_MIN, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy << " rect " << c.rect.left << "," << c.rect.top);
    std::unique_ptr<pf::Bitmap> target = Filled(3, 3, 0x7F010203u);
    BlendWithBackground(*target, c.dx, c.dy, pf::CLR_KEY, 0.0, c.rect, *background);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) {
        const std::uint32_t b = background->Pixel(x + c.shift.x, y + c.shift.y);
        const bool taken = c.written.Contains({x, y}) && b != pf::CLR_KEY;
        // Taken pixels get the background's colour bytes under the target's own alpha 0x7F.
        EXPECT_EQ(target->Pixel(x, y), taken ? (0x7F000000u | (b & 0x00FFFFFFu)) : 0x7F010203u) << x << "," << y;
      }
    }
  }
}

// ---- Premultiply, MaskHalfToAlpha ----

TEST(Premultiply, MultipliesByAlphaAndClearsTransparentWhite) {
  const std::uint32_t in[] = {0x00FFFFFFu, Px(255, 255, 255, 255), Px(128, 200, 100, 0), Px(0, 10, 10, 10),
                              0x01FFFFFFu};
  // Each colour channel becomes channel * alpha >> 8: 255 * 255 >> 8 = 254, 200 * 128 >> 8 = 100,
  // and alpha 1 sends white to 0 while alpha stays 1.
  const std::uint32_t out[] = {0u, Px(255, 254, 254, 254), Px(128, 100, 50, 0), Px(0, 0, 0, 0), 0x01000000u};
  std::unique_ptr<pf::Bitmap> b = pf::Bitmap::Create(5, 2);
  for (int x = 0; x < 5; ++x) {
    b->SetPixel(x, 0, in[x]);
    b->SetPixel(x, 1, in[x]);
  }
  // The rect is clipped and its bottom edge 1 is exclusive, so only row 0 is premultiplied.
  Premultiply(*b, {-3, -3, 99, 1});
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(b->Pixel(x, 0), out[x]) << x;
    EXPECT_EQ(b->Pixel(x, 1), in[x]) << "outside the rect";
  }
  // Only pixels equal to 0x00FFFFFF are zeroed; alpha-0 grey and alpha-1 white stay as they were.
  ClearTransparentWhite(*b);
  EXPECT_EQ(b->Pixel(0, 1), 0u);
  for (int x = 1; x < 5; ++x) EXPECT_EQ(b->Pixel(x, 1), in[x]) << "nothing but transparent white changes";
}

TEST(MaskHalfToAlpha, TakesAlphaFromTheMaskHalf) {
  std::unique_ptr<pf::Bitmap> b = pf::Bitmap::Create(3, 5, true);
  for (int x = 0; x < 3; ++x) {
    b->SetPixel(x, 0, Px(7, 10 + x, 20, 30));
    b->SetPixel(x, 1, Px(7, 40 + x, 50, 60));
  }
  // The rect's height splits into a colour half at smaller y and a mask half below it; output
  // alpha is 255 minus the mask pixel's red, so white gives 0, black 255 and red 100 gives 155,
  // while the colour half supplies red, green and blue.
  b->SetPixel(1, 2, Px(0, 255, 255, 255));  // white: transparent
  b->SetPixel(2, 2, Px(0, 0, 0, 0));        // black: opaque
  b->SetPixel(1, 3, Px(0, 100, 0, 0));      // alpha from red only
  b->SetPixel(2, 3, Px(0, 0, 255, 255));
  // An odd height drops its last row.
  const std::unique_ptr<pf::Bitmap> result = MaskHalfToAlpha(*b, {1, 0, 3, 5});
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->GetSize(), (pf::Size{2, 2}));
  EXPECT_EQ(result->Pixel(0, 0), Px(0, 11, 20, 30));
  EXPECT_EQ(result->Pixel(1, 0), Px(255, 12, 20, 30));
  EXPECT_EQ(result->Pixel(0, 1), Px(155, 41, 50, 60));
  EXPECT_EQ(result->Pixel(1, 1), Px(255, 42, 50, 60));

  // {2, 0, 4, 4} reaches column 3, past the 3-wide source, so that output column is left zero.
  const std::unique_ptr<pf::Bitmap> partly = MaskHalfToAlpha(*b, {2, 0, 4, 4});
  ASSERT_NE(partly, nullptr);
  EXPECT_EQ(partly->Pixel(0, 0), Px(255, 12, 20, 30));
  EXPECT_EQ(partly->Pixel(1, 0), 0u) << "outside the source";

  // A height of 1 leaves an empty half, and zero, inverted or negative widths also give nullptr
  // instead of a bitmap.
  for (const pf::Rect& nothing :
       {pf::Rect{0, 0, 3, 1}, pf::Rect{1, 0, 1, 4}, pf::Rect{3, 4, 0, 0}, pf::Rect{INT_MAX, 0, INT_MIN, 4}}) {
    EXPECT_EQ(MaskHalfToAlpha(*b, nothing), nullptr);
  }
  EXPECT_THROW(MaskHalfToAlpha(*b, {INT_MIN, 0, INT_MAX, 4}), pf::ResourceError) << "too large to make";
}

}  // namespace
}  // namespace skin
