/*
 * Checks the 32-bit bitmap helpers: how NewBitmap32 sizes and orients new bitmaps, how PixelRows
 * exposes row zero and a signed stride, the byte swap in ColorToPixel, and the fills that write
 * raw pixels or go through a device context. Each test builds small bitmaps with the shared pixel
 * helpers, runs one helper, then compares every pixel against the region it should have touched,
 * in both row orders where orientation can matter.
 */
#include "skin/render/bitmap32.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/skin/render/pixel_test_util.h"

namespace skin {
namespace {

using test::Filled;
using test::Pattern;
using test::Px;

// Every form must give a bottom-up bitmap, so the stride is 4 pixels of 4 bytes taken negatively,
// even when sized from another bitmap; the rect form takes only the size, so {10, 20, 14, 22} also
// gives 4 x 2.
TEST(NewBitmap32, AllFormsGiveZeroFilledBottomUpBitmapsOfTheSize) {
  const std::unique_ptr<pf::Bitmap> other = pf::Bitmap::Create(4, 2);
  const std::unique_ptr<pf::Bitmap> made[] = {NewBitmap32(4, 2), NewBitmap32(pf::Rect{10, 20, 14, 22}),
                                              NewBitmap32(pf::Size{4, 2}), NewBitmap32(*other)};
  for (const auto& b : made) {
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetSize(), (pf::Size{4, 2}));
    EXPECT_FALSE(b->TopDown());
    EXPECT_EQ(b->Stride(), -16);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(b->Pixel(x, y), 0u);
    }
  }
}

TEST(NewBitmap32, EmptyOrNegativeSizesGiveNoPixelsAndTooLargeIsAnError) {
  for (const pf::Rect& r : {pf::Rect{5, 5, 5, 9}, pf::Rect{10, 0, 0, 10}, pf::Rect{INT_MIN, 0, INT_MAX, 3},
                            pf::Rect{INT_MAX, INT_MAX, INT_MIN, INT_MIN}}) {
    // Each rect must give either a pixel-less bitmap or a ResourceError; the catch accepts the
    // error only when the width, taken in 64 bits so INT_MAX minus INT_MIN cannot wrap, exceeds
    // kMaxSide.
    try {
      const std::unique_ptr<pf::Bitmap> b = NewBitmap32(r);
      EXPECT_FALSE(b->HasPixels());
    } catch (const pf::ResourceError&) {
      EXPECT_GT(std::int64_t{r.right} - r.left, pf::Bitmap::kMaxSide) << "only a huge width may be refused";
    }
  }
  EXPECT_FALSE(NewBitmap32(-3, 7)->HasPixels());
  EXPECT_THROW(NewBitmap32(pf::Bitmap::kMaxSide + 1, 1), pf::ResourceError);
  // In 64 bits this width is INT_MAX - INT_MIN, beyond any int side, so it must be refused rather
  // than wrap to a small or negative width.
  EXPECT_THROW(NewBitmap32(pf::Rect{INT_MIN, 0, INT_MAX, 3}), pf::ResourceError);
}

TEST(PixelRows, RowZeroAndSignedStrideInBothOrientations) {
  for (bool topDown : {true, false}) {
    std::unique_ptr<pf::Bitmap> b = Pattern(3, 4, topDown);
    PixelRowsView rows;
    ASSERT_TRUE(PixelRows(*b, rows));
    // Three pixels of four bytes make a 12-byte row step, positive top-down and negative
    // bottom-up, and Row(y) must agree with the bitmap's own row y in either order.
    EXPECT_EQ(rows.stride, topDown ? 12 : -12);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(rows.Row(y), b->Row(y));
    ConstPixelRowsView constRows;
    ASSERT_TRUE(PixelRows(static_cast<const pf::Bitmap&>(*b), constRows));
    EXPECT_EQ(constRows.Row(3), b->Row(3));
  }
  std::unique_ptr<pf::Bitmap> single = pf::Bitmap::Create(5, 1, false);
  PixelRowsView rows;
  ASSERT_TRUE(PixelRows(*single, rows));
  EXPECT_EQ(rows.stride, 0) << "a single row has no distance to a next one";
  // Zero width, zero height and negative sizes must all make PixelRows report failure instead of
  // giving a view.
  for (auto [w, h] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-1, -1}}) {
    std::unique_ptr<pf::Bitmap> empty = pf::Bitmap::Create(w, h);
    PixelRowsView none;
    EXPECT_FALSE(PixelRows(*empty, none));
  }
}

TEST(ColorToPixel, SwapsTheLowAndThirdByteKeepingTheOthers) {
  // Only bytes 0 and 2 trade places, so the alpha byte 0xAA passes through unchanged.
  EXPECT_EQ(ColorToPixel(0x00112233u), 0x00332211u);
  EXPECT_EQ(ColorToPixel(0xAA112233u), 0xAA332211u);
  EXPECT_EQ(ColorToPixel(pf::CLR_KEY), pf::CLR_KEY);
  EXPECT_EQ(ColorToPixel(ColorToPixel(0x12345678u)), 0x12345678u);
  static_assert(ColorToPixel(pf::Rgb(1, 2, 3)) == Px(0, 1, 2, 3));
}

TEST(FillPixels, WritesExactlyTheClippedRectWithAlphaAndColour) {
  struct Case {
    pf::Rect rect;
    pf::Rect written;
  };
  // Rects here are right- and bottom-exclusive and clipped to the 5 x 4 bitmap, e.g. {3, 2, 99,
  // 99} becomes {3, 2, 5, 4}; a default Rect stands for no pixel written.
  const Case cases[] = {
      {{1, 1, 3, 4}, {1, 1, 3, 4}},
      {{-5, -5, 2, 2}, {0, 0, 2, 2}},
      {{3, 2, 99, 99}, {3, 2, 5, 4}},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 5, 4}},
      {{2, 2, 2, 4}, {}},   // no width
      {{4, 3, 1, 1}, {}},   // inverted
      {{5, 0, 9, 4}, {}},   // right of the bitmap
      {{0, -9, 5, 0}, {}},  // above it
  };
  for (bool topDown : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                        << c.rect.bottom << (topDown ? " top-down" : " bottom-up"));
      std::unique_ptr<pf::Bitmap> b = Filled(5, 4, 0x01020304u, topDown);
      FillPixels(*b, c.rect, pf::Rgb(10, 20, 30), 0x80);
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
          // Written pixels carry the given alpha 0x80 with the colour's channels; all others keep
          // the 0x01020304 fill.
          EXPECT_EQ(b->Pixel(x, y), c.written.Contains({x, y}) ? Px(0x80, 10, 20, 30) : 0x01020304u) << x << "," << y;
        }
      }
    }
  }
  std::unique_ptr<pf::Bitmap> none = pf::Bitmap::Create(0, 0);
  FillPixels(*none, {0, 0, 5, 5}, 0, 255);  // no rows: nothing, and no crash
}

TEST(FillPixelRow, WritesCountPixelsAndNothingForNegativeCounts) {
  std::uint32_t row[4] = {1, 2, 3, 4};
  FillPixelRow(row + 1, 2, 9);
  EXPECT_EQ(row[0], 1u);
  EXPECT_EQ(row[1], 9u);
  EXPECT_EQ(row[2], 9u);
  EXPECT_EQ(row[3], 4u);
  FillPixelRow(row, -3, 7);
  FillPixelRow(row, 0, 7);
  EXPECT_EQ(row[0], 1u);
}

TEST(FillDeviceRect, FillsWithTheResolvedColourAndLeavesTheContextAsItWas) {
  std::unique_ptr<pf::Bitmap> b = Filled(4, 4, 0xFF000000u);
  pf::Dc dc(b.get());
  dc.SelectBrush(pf::SolidBrush(pf::Rgb(1, 2, 3)));
  // The save level taken before the call lets the checks below prove FillDeviceRect pops exactly
  // what it pushes.
  const int level = dc.Save();
  FillDeviceRect(dc, {1, 1, 3, 3}, pf::SysColorValue(pf::COLOR_BTNFACE));
  EXPECT_EQ(b->Pixel(1, 1), Px(0, 212, 208, 200)) << "platform fills write alpha 0";
  EXPECT_EQ(b->Pixel(2, 2), Px(0, 212, 208, 200));
  // The rect is exclusive, so its far corner (3, 3) stays black.
  EXPECT_EQ(b->Pixel(3, 3), 0xFF000000u);
  EXPECT_EQ(b->Pixel(0, 1), 0xFF000000u);
  EXPECT_EQ(dc.GetBrush(), pf::SolidBrush(pf::Rgb(1, 2, 3)));
  EXPECT_TRUE(dc.Restore(level)) << "the caller's save level is still there";
  EXPECT_FALSE(dc.Restore(level)) << "and no extra level was left behind";

  FillDeviceRect(dc, {0, 0, 4, 4}, pf::CLR_NONE);  // no colour: nothing drawn
  EXPECT_EQ(b->Pixel(0, 0), 0xFF000000u);
}

TEST(FillDeviceFrame, FillsTheFourStripsOfTheirWidths) {
  std::unique_ptr<pf::Bitmap> b = Filled(12, 12, 0xFF000000u);
  pf::Dc dc(b.get());
  // Left 1, top 2, right 3, bottom 4 inside (1, 1, 11, 11).
  FillDeviceFrame(dc, {1, 1, 11, 11}, 1, 2, 3, 4, pf::Rgb(9, 9, 9));
  // The strip widths cut the outer rect inward: 1 + 1, 1 + 2, 11 - 3 and 11 - 4 bound the middle
  // left unfilled.
  const pf::Rect inner{2, 3, 8, 7};
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool inFrame = pf::Rect{1, 1, 11, 11}.Contains({x, y}) && !inner.Contains({x, y});
      EXPECT_EQ(b->Pixel(x, y), inFrame ? Px(0, 9, 9, 9) : 0xFF000000u) << x << "," << y;
    }
  }
  // Absurd widths give empty or whole strips, never a fault.
  FillDeviceFrame(dc, {0, 0, 12, 12}, INT_MAX, INT_MIN, INT_MAX, INT_MIN, pf::Rgb(1, 1, 1));
}

}  // namespace
}  // namespace skin
