/*
 * Checks the gradient code against pixels read back from small bitmaps. ParseGradientData turns
 * semicolon-separated text into a TsGradArray of steps. PaintGradient fills a rectangle, clipped
 * to the bitmap, in mode 0 (colour changes down the rows), mode 1 (across the columns) or mode 2
 * (triangles). PaintGradientTexture paints the same gradient and blends a tiled texture into it.
 * Each test fills the target with a known value first, so any pixel outside the clipped rectangle,
 * or one left unpainted, shows up as unchanged.
 */
#include "skin/render/gradient.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "skin/render/int_conversion.h"
#include "tests/skin/render/pixel_test_util.h"

namespace skin {
namespace {

using test::Filled;
using test::Pattern;
using test::Px;
using test::SamePixels;

// The fifth field is always 0 so these steps compare equal to parsed ones, whose fifth word is
// never read; percent is narrowed to a byte.
TsGradPie Step(pf::Color from, pf::Color to, int percent, int mode = 0) {
  return {from, to, static_cast<std::uint8_t>(percent), mode, 0};
}

// Builds the pixel a painted colour should give: alpha 255 and the colour value's channels placed
// in Px's packed order.
std::uint32_t Opaque(pf::Color c) { return Px(255, pf::RedOf(c), pf::GreenOf(c), pf::BlueOf(c)); }

// ---- ParseGradientData ----

TEST(ParseGradientData, FiveWordsMakeAStep) {
  // Words come in groups of five: from, to, percent, mode and an unread word; 16777215 is 0xFFFFFF
  // and 7132886 is 0x6CD6D6.
  const TsGradArray steps = ParseGradientData("16777215;7132886;97;2;0;7132886;7132886;0;2;0");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0], Step(0xFFFFFF, 0x6CD6D6, 97, 2));
  EXPECT_EQ(steps[1], Step(0x6CD6D6, 0x6CD6D6, 0, 2));

  struct Case {
    const char* text;
    TsGradArray steps;
  };
  // Empty words are dropped before grouping, fewer than five words give no step, a percent of 150
  // is held at 100 and -5 at 0, and the mode is kept as written, even -7.
  const Case cases[] = {
      {"N/A", {}},
      {"", {}},
      {" ", {}},
      {";;;;;;", {}},
      {"1;2;3;4", {}},
      {";;1;;2;3;;4;5;;", {Step(1, 2, 3, 4)}},
      {"1;2;3;4;junk", {Step(1, 2, 3, 4)}},       // the fifth word is never read
      {"1;2;3;4;5;6;7;8;9", {Step(1, 2, 3, 4)}},  // an incomplete group is ignored
      {"0;0;150;0;0;0;0;-5;1;0", {Step(0, 0, 100, 0), Step(0, 0, 0, 1)}},
      {"$FF;$FF00000F;50;-7;0", {Step(0xFF, pf::Rgb(212, 208, 200), 50, -7)}},  // system colour resolved
  };
  // The text is quoted in the message so an empty or blank case can be told apart when it fails.
  for (const Case& c : cases) EXPECT_EQ(ParseGradientData(c.text), c.steps) << '"' << c.text << '"';
}

TEST(ParseGradientData, AWordThatIsNotAnIntegerIsAConversionError) {
  // Only words in complete groups are converted, which is why "N/A" above gives no step but "$" in
  // the second full group throws.
  for (const char* text : {"1;2;x;4;5", "1; 2;3;4;5", "1;2;3;4.0;5", "1;2;3;4;5;6;7;8;$;0"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseGradientData(text), EConvertError);
  }
  // ADD_FAILURE catches a parse that returns instead of throwing; the message names the offending
  // word.
  try {
    ParseGradientData("0;0;abc;0;0");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(std::string(e.what()), "'abc' is not a valid integer value");
  }
}

// ---- PaintGradient, mode 0 ----

std::vector<std::uint32_t> Column(const pf::Bitmap& b, int x) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < b.Height(); ++y) pixels.push_back(b.Pixel(x, y));
  return pixels;
}

// Column reads through Pixel, so both storage orders must give the same rows; 0x0000FF as a colour
// value is pure red.
TEST(PaintGradient, VerticalSingleStepStepsInFloats) {
  for (bool topDown : {true, false}) {
    std::unique_ptr<pf::Bitmap> b = Filled(3, 5, 0, topDown);
    PaintGradient(*b, b->Bounds(), {Step(0x000000, 0x0000FF, 100)});
    // Five rows share 255 over four intervals, 63.75 each, truncated per row: 0, 63, 127, 191,
    // 255.
    const std::vector<std::uint32_t> expected = {Px(255, 0, 0, 0), Px(255, 63, 0, 0), Px(255, 127, 0, 0),
                                                 Px(255, 191, 0, 0), Px(255, 255, 0, 0)};
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Column(*b, x), expected);
  }
}

TEST(PaintGradient, VerticalStepsShareBoundaryRowsAndTheLastReachesTheBottom) {
  struct Case {
    const char* what;
    int height;
    TsGradArray steps;
    std::vector<std::uint32_t> rows;
  };
  const std::uint32_t black = Opaque(0), blue = Opaque(pf::Rgb(0, 0, 255)), green = Opaque(pf::Rgb(0, 255, 0));
  // In the first case 25 % of 9 rows ends the first step on row 2, which the second step then
  // paints as its start; the last step is stretched over rows 2 to 8 and falls by 40 per row. In
  // the second case the second step ends on the last row, going 100 then 200, and the third starts
  // there and leaves it as it is.
  const Case cases[] = {
      {"percents below 100: the last step is stretched",
       9,
       {Step(0, pf::Rgb(100, 0, 0), 25), Step(pf::Rgb(0, 240, 0), 0, 25)},
       {black, Opaque(pf::Rgb(50, 0, 0)), Opaque(pf::Rgb(0, 240, 0)), Opaque(pf::Rgb(0, 200, 0)),
        Opaque(pf::Rgb(0, 160, 0)), Opaque(pf::Rgb(0, 120, 0)), Opaque(pf::Rgb(0, 80, 0)), Opaque(pf::Rgb(0, 40, 0)),
        black}},
      {"percents above 100: a step starting at the last row paints nothing",
       10,
       {Step(pf::Rgb(10, 10, 10), pf::Rgb(10, 10, 10), 80), Step(pf::Rgb(100, 0, 0), pf::Rgb(200, 0, 0), 80),
        Step(blue, blue, 50)},
       {Opaque(0x0A0A0A), Opaque(0x0A0A0A), Opaque(0x0A0A0A), Opaque(0x0A0A0A), Opaque(0x0A0A0A), Opaque(0x0A0A0A),
        Opaque(0x0A0A0A), Opaque(0x0A0A0A), Opaque(pf::Rgb(100, 0, 0)), Opaque(pf::Rgb(200, 0, 0))}},
      {"a step of 0 % that is not the last paints nothing",
       4,
       {Step(pf::Rgb(0, 0, 255), pf::Rgb(0, 0, 255), 0), Step(pf::Rgb(255, 0, 0), pf::Rgb(255, 0, 0), 100)},
       {Opaque(pf::Rgb(255, 0, 0)), Opaque(pf::Rgb(255, 0, 0)), Opaque(pf::Rgb(255, 0, 0)),
        Opaque(pf::Rgb(255, 0, 0))}},
      {"a last step of 0 % still reaches the bottom",
       5,
       {Step(0, 0, 50), Step(pf::Rgb(0, 255, 0), pf::Rgb(0, 255, 0), 0)},
       {black, black, green, green, green}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Filling with 0x12345678 means a row that no step reaches keeps a value no step could
    // produce.
    std::unique_ptr<pf::Bitmap> b = Filled(2, c.height, 0x12345678u);
    PaintGradient(*b, b->Bounds(), c.steps);
    EXPECT_EQ(Column(*b, 0), c.rows);
    EXPECT_EQ(Column(*b, 1), c.rows);
  }
}

TEST(PaintGradient, PaintsOnlyTheClippedRect) {
  std::unique_ptr<pf::Bitmap> b = Filled(6, 6, 0x12345678u, true);
  // The rect reaches left of and below the bitmap; clipping leaves columns 0 to 2 and rows 2 to 5.
  PaintGradient(*b, {-4, 2, 3, 99}, {Step(0xFF, 0xFF, 100)});
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(b->Pixel(x, y), x < 3 && y >= 2 ? Opaque(0xFF) : 0x12345678u) << x << "," << y;
    }
  }
}

TEST(PaintGradient, NothingForEmptyInputUnknownModesOrALineTooShortToStep) {
  const TsGradArray red = {Step(0xFF, 0xFF, 100)};
  struct Case {
    const char* what;
    pf::Rect rect;
    TsGradArray steps;
  };
  // The mode must be 0, 1 or 2; a rect one pixel long in the direction of the gradient has no span
  // to interpolate over; the INT_MAX and INT_MIN corners form an inverted rect.
  const Case cases[] = {
      {"empty array", {0, 0, 5, 5}, {}},
      {"unknown mode", {0, 0, 5, 5}, {Step(0xFF, 0xFF, 100, 3)}},
      {"negative mode", {0, 0, 5, 5}, {Step(0xFF, 0xFF, 100, -1)}},
      {"empty rect", {2, 2, 2, 5}, red},
      {"inverted rect", {4, 4, 1, 1}, red},
      {"outside", {5, 0, 9, 5}, red},
      {"one row high, mode 0", {0, 2, 5, 3}, red},
      {"one column wide, mode 1", {2, 0, 3, 5}, {Step(0xFF, 0xFF, 100, 1)}},
      {"huge", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<pf::Bitmap> b = Pattern(5, 5);
    PaintGradient(*b, c.rect, c.steps);
    EXPECT_TRUE(SamePixels(*b, *Pattern(5, 5)));
  }
  // A bitmap with no pixels must only return; nothing is checked.
  std::unique_ptr<pf::Bitmap> none = pf::Bitmap::Create(0, 0);
  PaintGradient(*none, {0, 0, 5, 5}, red);
}

// ---- mode 1 ----

TEST(PaintGradient, HorizontalStepsPerColumnAndEveryRowCopied) {
  std::unique_ptr<pf::Bitmap> b = Filled(7, 4, 0x12345678u);
  // The rect covers columns 1 to 5 and rows 1 to 3, so the five columns get the same 0 to 255 red
  // ramp as the vertical test, in every row.
  PaintGradient(*b, {1, 1, 6, 4}, {Step(0, pf::Rgb(255, 0, 0), 100, 1)});
  const int reds[] = {0, 63, 127, 191, 255};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 7; ++x) {
      const bool inside = x >= 1 && x < 6 && y >= 1;
      EXPECT_EQ(b->Pixel(x, y), inside ? Px(255, reds[x - 1], 0, 0) : 0x12345678u) << x << "," << y;
    }
  }
}

TEST(PaintGradient, HorizontalBoundariesUseADoubleShareOfTheWidth) {
  // 50 % of 1920 / 100 (19.199999999999999 as a double) is 960.
  std::unique_ptr<pf::Bitmap> b = Filled(1920, 2, 0);
  PaintGradient(*b, b->Bounds(), {Step(0, 0, 50, 1), Step(pf::Rgb(0, 0, 255), pf::Rgb(0, 0, 255), 50, 1)});
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(b->Pixel(959, y), Opaque(0));
    EXPECT_EQ(b->Pixel(960, y), Opaque(pf::Rgb(0, 0, 255))) << "the boundary column is the later step's";
    EXPECT_EQ(b->Pixel(1919, y), Opaque(pf::Rgb(0, 0, 255)));
  }
}

// ---- mode 2 ----

TEST(PaintGradient, TrianglesWithOneStepGiveAPlainFill) {
  std::unique_ptr<pf::Bitmap> b = Filled(8, 6, 0x12345678u);
  // In mode 2 only the from colour of a step is used, and one step colours all four triangles
  // alike, so the rect comes out as a plain fill.
  PaintGradient(*b, {1, 1, 7, 5}, {Step(pf::Rgb(10, 20, 30), 0, 0, 2)});
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
      EXPECT_EQ(b->Pixel(x, y), inside ? Opaque(pf::Rgb(10, 20, 30)) : 0x12345678u) << x << "," << y;
    }
  }
}

TEST(PaintGradient, TrianglesRunFromEachCornerToTheCentre) {
  // From the checks below: step 0 is the top-left corner, 1 the centre, 2 top-right, 3
  // bottom-right and 4 bottom-left.
  const pf::Color corner[5] = {pf::Rgb(255, 0, 0), pf::Rgb(0, 0, 0), pf::Rgb(0, 255, 0), pf::Rgb(0, 0, 255),
                               pf::Rgb(255, 255, 255)};
  TsGradArray steps;
  for (pf::Color c : corner) steps.push_back(Step(c, 0, 0, 2));
  std::unique_ptr<pf::Bitmap> b = Filled(40, 40, 0);
  PaintGradient(*b, b->Bounds(), steps);
  // Only (0, 0) is checked exactly; the other corners and the centre are allowed 16 per channel.
  const auto near = [&](int x, int y, pf::Color c) {
    const std::uint32_t p = b->Pixel(x, y);
    return std::abs(test::R(p) - pf::RedOf(c)) <= 16 && std::abs(test::G(p) - pf::GreenOf(c)) <= 16 &&
           std::abs(test::B(p) - pf::BlueOf(c)) <= 16;
  };
  EXPECT_EQ(b->Pixel(0, 0), Opaque(corner[0]));
  EXPECT_TRUE(near(20, 20, corner[1]));
  EXPECT_TRUE(near(39, 0, corner[2]));
  EXPECT_TRUE(near(39, 39, corner[3]));
  EXPECT_TRUE(near(0, 39, corner[4]));
  // Every pixel, between corners included, must come out with alpha 255.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) EXPECT_EQ(test::A(b->Pixel(x, y)), 255) << x << "," << y;
  }

  // Missing steps repeat the colour before them: with two, the centre and the three other corners are white.
  std::unique_ptr<pf::Bitmap> two = Filled(40, 40, 0);
  PaintGradient(*two, two->Bounds(), {Step(0, 0, 0, 2), Step(pf::Rgb(255, 255, 255), 0, 0, 2)});
  EXPECT_EQ(two->Pixel(0, 0), Opaque(0));
  EXPECT_EQ(two->Pixel(39, 39), Opaque(pf::Rgb(255, 255, 255)));
  EXPECT_EQ(two->Pixel(30, 20), Opaque(pf::Rgb(255, 255, 255))) << "inside the right triangle, all white";
}

// ---- PaintGradientTexture ----

// A texture whose pixel at (x, y) has red 10 + 10x and green 10 + 10y. Blended with weight 255 over a black
// gradient each channel comes out one less, so the result shows which texture pixel was used.
std::unique_ptr<pf::Bitmap> Texture(int width, int height) {
  std::unique_ptr<pf::Bitmap> t = pf::Bitmap::Create(width, height);
  for (int y = 0; y < height; ++y) {
    // Alpha 0 here shows that the painted alpha comes from the call, not from the texture.
    for (int x = 0; x < width; ++x) t->SetPixel(x, y, Px(0, 10 + 10 * x, 10 + 10 * y, 0));
  }
  return t;
}
// Alpha 200 is the fourth argument the tests pass to PaintGradientTexture.
std::uint32_t FromTexture(int tx, int ty) { return Px(200, 9 + 10 * tx, 9 + 10 * ty, 0); }

// One black step over the whole rect, in mode 0 and in mode 1.
const TsGradArray kBlack = {Step(0, 0, 100, 0)};
const TsGradArray kBlackRows = {Step(0, 0, 100, 1)};

TEST(PaintGradientTexture, TilesFromTheBitmapOriginWithTheTileRules) {
  struct Case {
    const char* what;
    pf::Rect rect, tile;
    int tw, th;  // the tile size in effect
    int tl, tt;  // its top-left corner in the texture
  };
  // An empty tile means the whole texture less its last column and row, 3 x 3 for a 4 x 4 texture;
  // a given tile is clipped the same way, so {1, 0, 4, 2} keeps columns 1 and 2 and {-2, 1, 2, 2}
  // keeps columns 0 and 1 of row 1.
  const Case cases[] = {
      {"whole texture: one narrower and shorter", {0, 0, 8, 7}, {}, 3, 3, 0, 0},
      {"part of the rect, still anchored at the origin", {2, 1, 6, 5}, {}, 3, 3, 0, 0},
      {"an inner tile keeps its size", {0, 0, 8, 7}, {1, 1, 3, 3}, 2, 2, 1, 1},
      {"a tile reaching the last column", {0, 0, 8, 7}, {1, 0, 4, 2}, 2, 2, 1, 0},
      {"a tile starting left of the texture", {0, 0, 8, 7}, {-2, 1, 2, 2}, 2, 1, 0, 1},
  };
  const std::unique_ptr<pf::Bitmap> texture = Texture(4, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<pf::Bitmap> b = Filled(8, 7, 0x12345678u, true);
    PaintGradientTexture(*b, c.rect, kBlack, 200, 255, c.tile, *texture);
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Tiling counts from the bitmap's origin, not the rect's: in the second case pixel (2, 1)
        // takes texel (2, 1), red 29 and green 19.
        const std::uint32_t expected = c.rect.Contains({x, y}) ? FromTexture(c.tl + x % c.tw, c.tt + y % c.th)
                                                               : 0x12345678u;
        EXPECT_EQ(b->Pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(PaintGradientTexture, BlendsTheGradientByTheTextureWeight) {
  const std::unique_ptr<pf::Bitmap> texture = Filled(3, 3, Px(0, 200, 0, 100));
  std::unique_ptr<pf::Bitmap> b = Filled(1, 5, 0);
  // The fifth argument 0 leaves the texture out, and the fourth, 77, becomes every pixel's alpha.
  PaintGradientTexture(*b, b->Bounds(), {Step(0x000000, 0x0000FF, 100)}, 77, 0, {}, *texture);
  EXPECT_EQ(Column(*b, 0), (std::vector<std::uint32_t>{Px(77, 0, 0, 0), Px(77, 63, 0, 0), Px(77, 127, 0, 0),
                                                       Px(77, 191, 0, 0), Px(77, 255, 0, 0)}))
      << "weight 0 is the gradient alone";
  PaintGradientTexture(*b, b->Bounds(), {Step(0x000000, 0x0000FF, 100)}, 255, 128, {}, *texture);
  // Row 1: red ((200 - 63) * 128 + 63 * 256) >> 8 = 131, blue (100 * 128) >> 8 = 50.
  EXPECT_EQ(b->Pixel(0, 1), Px(255, 131, 0, 50));
}

TEST(PaintGradientTexture, HorizontalModeRepeatsTheFirstTileRowsAsBlocks) {
  const std::unique_ptr<pf::Bitmap> texture = Texture(4, 4);  // 3 x 3 tile
  std::unique_ptr<pf::Bitmap> b = Filled(5, 8, 0);
  PaintGradientTexture(*b, b->Bounds(), kBlackRows, 200, 255, {}, *texture);
  // Rows 0..2 are blended with tile rows 0..2; then rows 0..1 are repeated from row 2 down, in blocks of two.
  const int tileRow[8] = {0, 1, 0, 1, 0, 1, 0, 1};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b->Pixel(x, y), FromTexture(x % 3, tileRow[y])) << x << "," << y;
  }
  // A rect no taller than the tile keeps all of its blended rows.
  std::unique_ptr<pf::Bitmap> low = Filled(5, 3, 0);
  PaintGradientTexture(*low, low->Bounds(), kBlackRows, 200, 255, {}, *texture);
  // The rect is exactly as tall as the tile; column 4 wraps to tile column 4 % 3 = 1.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(low->Pixel(4, y), FromTexture(1, y));
}

TEST(PaintGradientTexture, AOneRowTileFillsEveryRowLikeTheFirst) {
  // Dropping the last column and row of a 4 x 2 texture leaves a 3 x 1 tile, so every row uses
  // texture row 0.
  const std::unique_ptr<pf::Bitmap> texture = Texture(4, 2);  // the whole of it makes a 3 x 1 tile
  std::unique_ptr<pf::Bitmap> b = Filled(4, 6, 0);
  PaintGradientTexture(*b, b->Bounds(), kBlackRows, 200, 255, {}, *texture);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b->Pixel(x, y), FromTexture(x % 3, 0)) << x << "," << y;
  }
}

TEST(PaintGradientTexture, NothingForEmptyTilesArraysOrOtherModes) {
  const std::unique_ptr<pf::Bitmap> texture = Texture(4, 4);
  struct Case {
    const char* what;
    TsGradArray steps;
    pf::Rect rect, tile;
    const pf::Bitmap* texture;
  };
  const std::unique_ptr<pf::Bitmap> dot = Texture(1, 1);
  const std::unique_ptr<pf::Bitmap> none = pf::Bitmap::Create(0, 0);
  const pf::Rect all{0, 0, 5, 5};
  // A tile clipped to nothing, a texture without pixels, an empty array, mode 2 or a rect with no
  // span in the gradient's direction all leave the bitmap as it was.
  const Case cases[] = {
      {"a one-pixel texture leaves a tile of no pixels", kBlack, all, {}, dot.get()},
      {"a tile at the last column", kBlack, all, {3, 0, 4, 4}, texture.get()},
      {"a tile right of the texture", kBlack, all, {9, 0, 12, 4}, texture.get()},
      {"a texture without pixels", kBlack, all, {}, none.get()},
      {"empty array", {}, all, {}, texture.get()},
      {"triangle mode", {Step(0, 0, 100, 2)}, all, {}, texture.get()},
      {"one column wide in mode 1", kBlackRows, {2, 0, 3, 5}, {}, texture.get()},
      {"one row high in mode 0", kBlack, {0, 2, 5, 3}, {}, texture.get()},
      {"outside the bitmap", kBlack, {5, 5, 9, 9}, {}, texture.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<pf::Bitmap> b = Pattern(5, 5);
    PaintGradientTexture(*b, c.rect, c.steps, 200, 255, c.tile, *c.texture);
    EXPECT_TRUE(SamePixels(*b, *Pattern(5, 5)));
  }
}

TEST(PaintGradientTexture, ATextureThatIsTheTargetIsReadAsItWas) {
  std::unique_ptr<pf::Bitmap> b = Texture(4, 4);
  // The texture is read as it was before painting: (2, 0) still gets the original texel (0, 0),
  // although (0, 0) is itself painted.
  PaintGradientTexture(*b, b->Bounds(), kBlack, 200, 255, {0, 0, 2, 2}, *b);
  EXPECT_EQ(b->Pixel(3, 3), FromTexture(1, 1));
  EXPECT_EQ(b->Pixel(2, 0), FromTexture(0, 0));
}

}  // namespace
}  // namespace skin
