/*
 * Checks the recolouring functions on packed ARGB pixels and on colour values, then the passes
 * that apply them to whole bitmaps. Single-pixel cases show that alpha always passes through
 * unchanged and that results are clamped to a byte. ForEachPixel, GreyPixels and DimDisabled are
 * checked for which pixels they skip, in particular the key colour pf::CLR_KEY.
 */
#include "skin/render/recolor.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/skin/render/pixel_test_util.h"

namespace skin {
namespace {

using test::Filled;
using test::Px;
using test::SamePixels;

// ShiftBrightness takes the pixel first; the other shifts take the amount first.
struct PixelCase {
  int argument;
  std::uint32_t in, out;
};

TEST(ShiftBrightness, AddsToEachChannelWithinTheByte) {
  // Even INT_MAX and INT_MIN clamp each channel to the byte instead of wrapping.
  const PixelCase cases[] = {
      {10, Px(7, 250, 100, 0), Px(7, 255, 110, 10)},
      {-10, Px(7, 5, 100, 255), Px(7, 0, 90, 245)},
      {0, 0xDEADBEEFu, 0xDEADBEEFu},
      {INT_MAX, Px(1, 0, 0, 0), Px(1, 255, 255, 255)},
      {INT_MIN, Px(1, 255, 255, 255), Px(1, 0, 0, 0)},
  };
  for (const PixelCase& c : cases) EXPECT_EQ(ShiftBrightness(c.in, c.argument), c.out) << c.argument;
}

TEST(ShiftSaturation, PushesChannelsFromOrPullsThemToTheirMean) {
  // Each channel moves from the mean by its distance times the argument over 255: red 10 + (-20 *
  // 100 / 255) = 3. Below -255 channels pass the mean and clamp, so INT_MIN reverses red and blue.
  const PixelCase cases[] = {
      {-255, Px(9, 200, 100, 0), Px(9, 100, 100, 100)},  // full grey
      {255, Px(9, 200, 100, 0), Px(9, 255, 100, 0)},     // limited to the byte
      {100, Px(9, 10, 20, 60), Px(9, 3, 17, 71)},        // mean 30; -30 * 100 / 255 truncates to -11
      {0, 0xDEADBEEFu, 0xDEADBEEFu},
      {INT_MIN, Px(9, 200, 100, 0), Px(9, 0, 100, 255)},
  };
  for (const PixelCase& c : cases) EXPECT_EQ(ShiftSaturation(c.argument, c.in), c.out) << c.argument;
}

TEST(ShiftHue, RotatesInHsvSpace) {
  // Hue is worked in HSV and truncated back: -30 from pure red gives blue 127, half of 255.
  const PixelCase cases[] = {
      {120, Px(5, 255, 0, 0), Px(5, 0, 255, 0)},
      {240, Px(5, 255, 0, 0), Px(5, 0, 0, 255)},
      {-120, Px(5, 255, 0, 0), Px(5, 0, 0, 255)},  // the other way round the circle
      {-30, Px(5, 255, 0, 0), Px(5, 255, 0, 127)},
      {30, Px(5, 255, 128, 0), Px(5, 255, 255, 0)},       // hue 30.1 + 30 truncates to 60: yellow
      {360, Px(77, 200, 120, 40), Px(77, 200, 120, 39)},  // a full turn, within truncation: (1 - 0.8) * 200
      {720, Px(5, 0, 255, 0), Px(5, 0, 255, 0)},
  };
  for (const PixelCase& c : cases) EXPECT_EQ(ShiftHue(c.argument, c.in), c.out) << c.argument;
  // Greys stay unchanged for any shift, the extremes included, and alpha 9 survives a real shift.
  for (int degrees : {1, 90, 180, -45, INT_MAX, INT_MIN}) {
    for (std::uint32_t grey : {0u, Px(3, 100, 100, 100), 0xFFFFFFFFu}) {
      EXPECT_EQ(ShiftHue(degrees, grey), grey) << "grey has no hue";
    }
    const std::uint32_t shifted = ShiftHue(degrees, Px(9, 10, 200, 90));
    EXPECT_EQ(shifted >> 24, 9u);
  }
}

TEST(ShiftColorHue, WorksOnColourValues) {
  EXPECT_EQ(ShiftColorHue(120, pf::Rgb(255, 0, 0)), pf::Rgb(0, 255, 0));
  EXPECT_EQ(ShiftColorHue(0, pf::SysColorValue(pf::COLOR_BTNFACE)), pf::SysColorValue(pf::COLOR_BTNFACE))
      << "no shift gives the value back as passed";
  // The button face (212, 208, 200) resolved first: turned half round it leans to blue instead of red.
  const pf::Color turned = ShiftColorHue(180, pf::SysColorValue(pf::COLOR_BTNFACE));
  // A top byte of 0 shows the result is a plain colour, not a system value.
  EXPECT_EQ(turned >> 24, 0u);
  EXPECT_GT(pf::BlueOf(turned), pf::RedOf(turned));
}

TEST(ApplyTone, RecoloursByTheBrightestChannel) {
  const pf::Color white = pf::Rgb(255, 255, 255);
  // Each channel is the brightest input channel times the tone channel over 256: 255 * 255 / 256 =
  // 254, and with 200 as brightest, 200 * 128 / 256 = 100. A system colour is resolved first, and
  // pf::CLR_NONE leaves the pixel unchanged.
  EXPECT_EQ(ApplyTone(Px(9, 255, 10, 0), white), Px(9, 254, 254, 254));
  EXPECT_EQ(ApplyTone(Px(9, 255, 10, 0), pf::SysColorValue(pf::COLOR_WINDOW)), Px(9, 254, 254, 254));
  EXPECT_EQ(ApplyTone(Px(1, 200, 50, 100), pf::Rgb(128, 64, 0)), Px(1, 100, 50, 0));
  EXPECT_EQ(ApplyTone(Px(1, 200, 50, 100), pf::CLR_NONE), Px(1, 200, 50, 100));
}

TEST(ForEachPixel, SkipsExactlyTheKeyInPixelOrder) {
  // Two of these are fuchsia with alpha 0 and with alpha 255; the last two hold the same bytes in
  // opposite orders.
  const std::uint32_t row[4] = {0x00FF00FFu, 0xFFFF00FFu, 0x00563412u, 0x00123456u};
  std::unique_ptr<pf::Bitmap> b = pf::Bitmap::Create(4, 2);
  const auto reset = [&] {
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) b->SetPixel(x, y, row[x]);
    }
  };
  // MakeOpaque only sets alpha, so a changed pixel reads as its original value with 0xFF000000
  // added.
  const auto opaque = [](std::uint32_t p) { return MakeOpaque(p); };
  struct Case {
    pf::Color key;
    bool changed[4];
  };
  const Case cases[] = {
      {pf::CLR_KEY, {false, true, true, true}},                // fuchsia with alpha 255 is recoloured
      {pf::Rgb(0x56, 0x34, 0x12), {true, true, false, true}},  // a colour value keys its pixel order
      {pf::CLR_NONE, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    reset();
    ForEachPixel(*b, opaque, c.key);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(b->Pixel(x, y), c.changed[x] ? (row[x] | 0xFF000000u) : row[x]) << std::hex << c.key << " " << x;
      }
    }
  }
  // A bitmap with no columns must only return.
  std::unique_ptr<pf::Bitmap> none = pf::Bitmap::Create(0, 4);
  ForEachPixel(*none, opaque, pf::CLR_NONE);
}

TEST(GreyPixels, AveragesTheColourChannelsOfEveryPixel) {
  // (10 + 20 + 31) / 3 truncates to 20, and alpha 5 is kept; the key pixel is greyed like any
  // other.
  std::unique_ptr<pf::Bitmap> b = Filled(2, 2, Px(5, 10, 20, 31));
  b->SetPixel(1, 1, pf::CLR_KEY);
  GreyPixels(*b);
  EXPECT_EQ(b->Pixel(0, 0), Px(5, 20, 20, 20));
  EXPECT_EQ(b->Pixel(1, 1), Px(0, 170, 170, 170)) << "no key here";
}

TEST(DimDisabled, DesaturatesAndFadesIntoThePlainBackground) {
  const std::uint32_t start = Px(255, 200, 100, 0);
  struct Case {
    int flags;
    pf::Color fill;
    std::uint32_t result;
  };
  // Desaturation moves each channel 35 % of the way to the mean of 100, so 200 becomes 165. Fading
  // keeps 40 % of the distance from the background, so against white 100 becomes 255 - 155 * 0.4 =
  // 193. With both flags the pixel is desaturated first and then faded: 165 * 0.4 = 66.
  const Case cases[] = {
      {DimDesaturate, 0, Px(255, 165, 100, 35)},
      {DimFade, pf::Rgb(0, 0, 0), Px(255, 80, 40, 0)},  // 40 % kept
      {DimFade, pf::CLR_KEY, Px(255, 233, 193, 153)},   // unknown: the parent's colour (white)
      {DimFade | DimDesaturate, pf::Rgb(0, 0, 0), Px(255, 66, 40, 14)},
      {0, 0, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::unique_ptr<pf::Bitmap> b = Filled(2, 2, start);
    b->SetPixel(1, 1, pf::CLR_KEY);
    TCacheInfo bg;
    bg.FillColor = c.fill;
    // The third argument is the colour used when the record's fill is the key; with no ready
    // bitmap the record's fill colour is the background.
    DimDisabled(*b, c.flags, pf::Rgb(255, 255, 255), {}, bg);
    EXPECT_EQ(b->Pixel(0, 0), c.result);
    if (c.flags == DimDesaturate) {
      EXPECT_EQ(b->Pixel(1, 1), pf::CLR_KEY) << "the key survives desaturation";
    }
  }
}

TEST(DimDisabled, FadesIntoTheParentsBitmapAtTheRecordsPositionPlusOffset) {
  std::unique_ptr<pf::Bitmap> parent = Filled(10, 10, Px(0, 255, 255, 255));
  parent->SetPixel(3, 2, Px(0, 0, 0, 0));
  parent->SetPixel(4, 3, pf::CLR_KEY);
  TCacheInfo bg;
  bg.Ready = true;
  bg.Bmp = parent.get();
  bg.X = 2;
  bg.Y = 1;
  std::unique_ptr<pf::Bitmap> b = Filled(3, 3, Px(200, 0, 0, 0));
  // Pixel (x, y) is faded toward parent pixel (x + X + 1, y + Y + 1), so (2, 0) reads white at (5,
  // 2); alpha 200 is kept throughout.
  DimDisabled(*b, DimFade, pf::Rgb(9, 9, 9), {1, 1}, bg);
  EXPECT_EQ(b->Pixel(0, 0), Px(200, 0, 0, 0)) << "parent (3, 2) is black";
  EXPECT_EQ(b->Pixel(1, 1), Px(200, 0, 0, 0)) << "parent (4, 3) is the key";
  EXPECT_EQ(b->Pixel(2, 2), Px(200, 153, 153, 153)) << "255 - 255 * 0.4";
  EXPECT_EQ(b->Pixel(2, 0), Px(200, 153, 153, 153));

  bg.X = INT_MAX;  // far off the parent: nothing to blend with, and no fault
  std::unique_ptr<pf::Bitmap> far = Filled(3, 3, Px(200, 0, 0, 0));
  DimDisabled(*far, DimFade, 0, {INT_MAX, INT_MIN}, bg);
  EXPECT_TRUE(SamePixels(*far, *Filled(3, 3, Px(200, 0, 0, 0))));
}

}  // namespace
}  // namespace skin
