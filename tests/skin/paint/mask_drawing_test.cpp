// Borders, glyphs and textures drawn from small images made here, each part of an image painted in its own
// colour so that a pixel tells where it came from.
#include "skin/paint/mask_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/skin/paint/paint_test_util.h"

namespace skin {
namespace {

using test::AllOf;
using test::CountOf;
using test::FromBitmap;
using test::FromColor;
using test::kKey;
using test::NothingKnown;
using test::Opaque;
using test::Paint;
using test::Solid;
using test::UntouchedOutside;

constexpr std::uint32_t kUnder = Opaque(0x101010);  // what the target holds before a mask is drawn
constexpr std::uint32_t kParent = Opaque(0x2040C0);

// Three 30 x 10 pictures side by side: an 8-column left band, a 7-column middle and a 15-column right band, each
// picture in its own shades.
std::uint32_t LeftOf(int s) { return Opaque(0x100000u * (s + 1) + 0x11); }
std::uint32_t MiddleOf(int s) { return Opaque(0x100000u * (s + 1) + 0x22); }
std::uint32_t RightOf(int s) { return Opaque(0x100000u * (s + 1) + 0x33); }
std::unique_ptr<pf::Bitmap> ThreeBandImage() {
  std::unique_ptr<pf::Bitmap> m = Solid(90, 10, 0);
  for (int s = 0; s < 3; ++s) {
    Paint(*m, {30 * s, 0, 30 * s + 8, 10}, LeftOf(s));
    Paint(*m, {30 * s + 8, 0, 30 * s + 15, 10}, MiddleOf(s));
    Paint(*m, {30 * s + 15, 0, 30 * s + 30, 10}, RightOf(s));
  }
  return m;
}

class BorderMasks : public test::WithManager {};

TEST_F(BorderMasks, ARectNarrowerThanItsBordersShrinksBothSides) {
  // width, WL, WR -> columns drawn from the left band, from the right band
  struct Case {
    int width, wl, wr, left, right;
  };
  const Case cases[] = {
      {20, 8, 15, 7, 13},  // excess 3: one off the left, two off the right
      {22, 8, 15, 8, 14},  // excess 1: the right one gives it
      {23, 8, 15, 8, 15},  // no excess
      {30, 8, 15, 8, 15},  // room to spare: the middle is left alone
      {4, 8, 15, 0, 4},    // excess 19: the left side goes below 0 and is raised to 0; the right one is cut at rect
  };
  const std::unique_ptr<pf::Bitmap> image = ThreeBandImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    std::unique_ptr<pf::Bitmap> target = Solid(40, 14, kUnder);
    const pf::Rect rect{5, 2, 5 + c.width, 12};
    DrawBorderMask(*target, rect, NothingKnown(), false, 0, Border({0, 0, 90, 10}, 3, 0, 0, c.wl, 0, c.wr, 0),
                   image.get());
    EXPECT_EQ(CountOf(*target, rect, LeftOf(0)), c.left * 10);
    EXPECT_EQ(CountOf(*target, rect, RightOf(0)), c.right * 10);
    EXPECT_TRUE(AllOf(*target, {5, 2, 5 + c.left, 12}, LeftOf(0)));
    EXPECT_TRUE(AllOf(*target, {rect.right - c.right, 2, rect.right, 12}, RightOf(0)));
    EXPECT_TRUE(UntouchedOutside(*target, rect, kUnder));
  }
}

TEST_F(BorderMasks, TheStateChoosesThePictureAndStatesBeyondTheLastUseTheLast) {
  const std::unique_ptr<pf::Bitmap> image = ThreeBandImage();
  const TsMaskData mask = Border({0, 0, 90, 10}, 3, 0, bdCentre, 8, 0, 15, 0);
  for (auto [state, picture] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 2}, {9, 2}}) {
    std::unique_ptr<pf::Bitmap> target = Solid(30, 10, kUnder);
    DrawBorderMask(*target, target->Bounds(), NothingKnown(), false, state, mask, image.get());
    EXPECT_TRUE(AllOf(*target, {0, 0, 8, 10}, LeftOf(picture))) << state;
    EXPECT_TRUE(AllOf(*target, {8, 0, 15, 10}, MiddleOf(picture))) << state;
    EXPECT_TRUE(AllOf(*target, {15, 0, 30, 10}, RightOf(picture))) << state;
  }
}

TEST_F(BorderMasks, DrawModeTwoLeavesTheNormalStateAlone) {
  const std::unique_ptr<pf::Bitmap> image = ThreeBandImage();
  const TsMaskData mask = Border({0, 0, 90, 10}, 3, 0, bdNotInNormal | bdCentre, 8, 0, 15, 0);
  std::unique_ptr<pf::Bitmap> target = Solid(30, 10, kUnder);
  DrawBorderMask(*target, target->Bounds(), NothingKnown(), false, 0, mask, image.get());
  EXPECT_TRUE(AllOf(*target, target->Bounds(), kUnder));
  DrawBorderMask(*target, target->Bounds(), NothingKnown(), false, 1, mask, image.get());
  EXPECT_TRUE(AllOf(*target, {0, 0, 8, 10}, LeftOf(1)));
}

TEST_F(BorderMasks, NothingIsDrawnWithoutManagerPicturesOrRoomOrWithANegativeMiddle) {
  const std::unique_ptr<pf::Bitmap> image = ThreeBandImage();
  TsMaskData orphan = Border({0, 0, 90, 10}, 3, 0, bdCentre, 8, 0, 15, 0);
  orphan.Manager = nullptr;
  TsMaskData noPictures = Border({0, 0, 90, 10}, 0, 0, bdCentre, 0, 0, 0, 0);
  TsMaskData tooWide = Border({0, 0, 90, 10}, 3, 0, bdCentre, 20, 0, 15, 0);  // 30 - 20 - 15 < 0
  TsMaskData smallOwnImage = Border({0, 0, 90, 10}, 3, 0, bdCentre, 8, 0, 15, 0);
  smallOwnImage.Bmp = std::shared_ptr<pf::Bitmap>(Solid(1, 1, Opaque(0xFFFFFF)));
  for (const TsMaskData* m : {&orphan, &noPictures, &tooWide}) {
    std::unique_ptr<pf::Bitmap> target = Solid(40, 10, kUnder);
    DrawBorderMask(*target, target->Bounds(), NothingKnown(), false, 0, *m, image.get());
    EXPECT_TRUE(AllOf(*target, target->Bounds(), kUnder));
  }
  std::unique_ptr<pf::Bitmap> target = Solid(40, 10, kUnder);
  DrawBorderMask(*target, {0, 0, 1, 10}, NothingKnown(), false, 0, Border({0, 0, 90, 10}, 3, 0, 4, 8, 0, 15, 0),
                 image.get());
  EXPECT_TRUE(AllOf(*target, target->Bounds(), kUnder)) << "a rect narrower than 2 pixels";
  DrawBorderMask(*target, target->Bounds(), NothingKnown(), false, 0, smallOwnImage, image.get());
  EXPECT_TRUE(AllOf(*target, target->Bounds(), kUnder)) << "an own image smaller than its rectangle";
}

TEST_F(BorderMasks, AMaskTurnedInsideOutOrPastItsImageReadsAndWritesNothingOutside) {
  // The skin that took the sampler down wrote its mask upside down (top 200, bottom 28) with negative widths and a
  // mask half: its pictures would be -86 rows high and their mask half above them.
  const std::unique_ptr<pf::Bitmap> image = Solid(400, 400, Opaque(0x405060));
  TsMaskData insideOut = Border({376, 200, 388, 28}, 1, 1, 0, 1, -142, -104, 1);
  TsMaskData pastTheImage = Border({380, 390, 460, 470}, 2, 1, 0, 3, 3, 3, 3);
  TsMaskData beforeTheImage = Border({-50, -30, 10, 10}, 1, 2, 0, 2, 2, 2, 2);
  for (TsMaskData* m : {&insideOut, &pastTheImage, &beforeTheImage}) {
    for (int drawMode : {0, bdStretch | bdCentre, static_cast<int>(bdCentre)}) {
      m->DrawMode = static_cast<std::int16_t>(drawMode);
      for (int state = 0; state < 4; ++state) {
        std::unique_ptr<pf::Bitmap> target = Solid(120, 60, kUnder);
        const pf::Rect rect{10, 10, 106, 46};
        DrawBorderMask(*target, rect, FromBitmap(*target), true, state, *m, image.get());
        EXPECT_TRUE(UntouchedOutside(*target, rect, kUnder)) << m->R.left << " " << drawMode << " " << state;
        DrawOuterMask(*target, rect, NothingKnown(), 200, {4, 4, 4, 4}, state, *m, image.get());
        EXPECT_TRUE(UntouchedOutside(*target, rect, kUnder)) << m->R.left << " " << drawMode << " " << state;
      }
    }
  }
  std::unique_ptr<pf::Bitmap> target = Solid(120, 60, kUnder);
  DrawBorderMask(*target, {10, 10, 106, 46}, NothingKnown(), true, 1, insideOut, image.get());
  EXPECT_TRUE(AllOf(*target, target->Bounds(), kUnder)) << "pictures of no height draw nothing";
}

// A 12 x 12 picture with 3-pixel borders whose 6 x 6 middle is three columns of P, then three of Q.
constexpr std::uint32_t kEdge = Opaque(0x808080), kP = Opaque(0xAA0000), kQ = Opaque(0x00AA00);
std::unique_ptr<pf::Bitmap> FramedImage() {
  std::unique_ptr<pf::Bitmap> m = Solid(12, 12, kEdge);
  Paint(*m, {3, 3, 6, 9}, kP);
  Paint(*m, {6, 3, 9, 9}, kQ);
  return m;
}

TEST_F(BorderMasks, TheCentreIsTiledStretchedOrLeftAsItWas) {
  const std::unique_ptr<pf::Bitmap> image = FramedImage();
  struct Case {
    int drawMode;
    const char* row;  // the middle row's 12 centre pixels: P, Q or . for what was there
  };
  const Case cases[] = {{0, "............"},
                        {bdStretch, "............"},
                        {bdCentre, "PPPQQQPPPQQQ"},
                        {bdCentre | bdStretch, "PPPPPPQQQQQQ"}};
  for (const Case& c : cases) {
    std::unique_ptr<pf::Bitmap> target = Solid(18, 18, kUnder);
    DrawBorderMask(*target, target->Bounds(), NothingKnown(), false, 0,
                   Border({0, 0, 12, 12}, 1, 0, c.drawMode, 3, 3, 3, 3), image.get());
    for (int x = 0; x < 12; ++x) {
      const std::uint32_t want = c.row[x] == 'P' ? kP : c.row[x] == 'Q' ? kQ : kUnder;
      EXPECT_EQ(target->Pixel(3 + x, 9), want) << "draw mode " << c.drawMode << ", column " << x;
    }
    EXPECT_TRUE(AllOf(*target, {0, 0, 18, 3}, kEdge)) << "the top side";
    EXPECT_TRUE(AllOf(*target, {15, 3, 18, 15}, kEdge)) << "the right side";
  }
}

TEST_F(BorderMasks, TiledSidesEndWithAShorterCopy) {
  // The left side's middle rows are numbered so that the tiling shows: 6 rows, repeated, the last copy shorter.
  std::unique_ptr<pf::Bitmap> image = FramedImage();
  for (int y = 3; y < 9; ++y) Paint(*image, {0, y, 3, y + 1}, Opaque(0x000100u * static_cast<std::uint32_t>(y)));
  std::unique_ptr<pf::Bitmap> target = Solid(12, 20, kUnder);
  DrawBorderMask(*target, target->Bounds(), NothingKnown(), false, 0, Border({0, 0, 12, 12}, 1, 0, 0, 3, 3, 3, 3),
                 image.get());
  // Side rows 3..16 (14 rows): two whole copies of 6 rows, then 2 rows.
  for (int y = 3; y < 17; ++y) {
    EXPECT_EQ(target->Pixel(0, y), Opaque(0x000100u * static_cast<std::uint32_t>(3 + (y - 3) % 6))) << y;
  }
}

// Corners: a picture whose top-left pixel is the key colour.
TEST_F(BorderMasks, ACornersKeyPixelShowsTheParentOnlyWithFillAndCornerType) {
  std::unique_ptr<pf::Bitmap> image = FramedImage();
  image->SetPixel(0, 0, kKey);
  std::unique_ptr<pf::Bitmap> parent = Solid(40, 40, kUnder);
  parent->SetPixel(7, 9, kParent);  // under the target's (2, 4) with the record at (5, 5)
  struct Case {
    bool fill;
    int cornerType;
    TCacheInfo bg;
    std::uint32_t want;
  };
  const Case cases[] = {
      {true, 1, FromBitmap(*parent, 5, 5), kParent},
      {true, 0, FromBitmap(*parent, 5, 5), kUnder},
      {false, 1, FromBitmap(*parent, 5, 5), kUnder},
      {true, 1, FromColor(0x00332211), 0x00112233u},  // the fill colour in pixel order, its top byte as alpha
      {false, 1, NothingKnown(), kKey},
  };
  for (const Case& c : cases) {
    std::unique_ptr<pf::Bitmap> target = Solid(20, 20, kUnder);
    TsMaskData mask = Border({0, 0, 12, 12}, 1, 0, 0, 3, 3, 3, 3);
    mask.CornerType = c.cornerType;
    DrawBorderMask(*target, {2, 4, 20, 20}, c.bg, c.fill, 0, mask, image.get());
    EXPECT_EQ(target->Pixel(2, 4), c.want) << "fill " << c.fill << ", corner type " << c.cornerType;
    EXPECT_EQ(target->Pixel(3, 4), kEdge);
  }
}

TEST(CopyKeyed, IntoItsOwnBackgroundOtherPixelsBecomeOpaqueAndKeyPixelsStay) {
  std::unique_ptr<pf::Bitmap> source = Solid(4, 1, 0x00123456);
  source->SetPixel(1, 0, kKey);
  std::unique_ptr<pf::Bitmap> target = Solid(6, 3, kUnder);
  CopyKeyed(*target, *source, 1, true, FromBitmap(*target), kKey, {0, 0, 3, 0}, 2);
  EXPECT_EQ(target->Pixel(1, 2), 0xFF123456u);
  EXPECT_EQ(target->Pixel(2, 2), kUnder);
  EXPECT_EQ(target->Pixel(4, 2), 0xFF123456u);
  EXPECT_EQ(target->Pixel(5, 2), kUnder);
  // Parts beyond the source or the target are cut, not wrapped.
  CopyKeyed(*target, *source, 4, false, NothingKnown(), kKey, {2, 0, 10, 5}, 0);
  EXPECT_EQ(target->Pixel(4, 0), 0x00123456u);
  EXPECT_EQ(target->Pixel(5, 0), 0x00123456u);
  EXPECT_EQ(target->Pixel(4, 1), kUnder);
}

TEST(BlendMaskedPart, EachChannelIsWeighedByTheSameChannelOfTheMask) {
  // Image pixel (200, 100, 50) over mask (128, 64, 0); the target (0, 0, 255) with alpha 0x40.
  std::unique_ptr<pf::Bitmap> source = Solid(2, 2, 0);
  source->SetPixel(0, 0, Opaque(0xC86432));
  source->SetPixel(0, 1, Opaque(0x804000));
  source->SetPixel(1, 0, kKey);
  source->SetPixel(1, 1, Opaque(0x000000));
  std::unique_ptr<pf::Bitmap> parent = Solid(4, 4, kParent);
  struct Case {
    TCacheInfo bg;
    bool fill;
    std::uint32_t blended, key;
  };
  // red ((0 - 200) * 128 + 200 * 256) >> 8 = 100, green ((0 - 100) * 64 + 100 * 256) >> 8 = 75, blue 50
  const Case cases[] = {
      {FromBitmap(*parent), true, 0xFF644B32u, kParent},
      {FromBitmap(*parent), false, 0xFF644B32u, 0xFFFF00FFu},  // not filled: the key colour is drawn as any other
      {FromColor(0x00C0FFEE), true, 0x40644B32u, 0x00EEFFC0u},
      {NothingKnown(), false, 0x40644B32u, 0x400000FFu},
  };
  for (const Case& c : cases) {
    std::unique_ptr<pf::Bitmap> target = Solid(3, 1, 0x400000FF);
    BlendMaskedPart({1, 0, 3, 1}, {0, 0, 1, 0}, *target, 1, c.fill, c.bg, *source);
    EXPECT_EQ(target->Pixel(0, 0), 0x400000FFu);
    EXPECT_EQ(target->Pixel(1, 0), c.blended);
    EXPECT_EQ(target->Pixel(2, 0), c.key);
  }
}

TEST_F(BorderMasks, MaskedPicturesDrawEveryPartThroughTheirMask) {
  // A 6 x 6 picture over its mask: black (the picture shows) except a white centre column (the target shows).
  std::unique_ptr<pf::Bitmap> image = Solid(6, 12, Opaque(0x000000));
  Paint(*image, {0, 0, 6, 6}, Opaque(0x4080C0));
  Paint(*image, {2, 8, 3, 10}, Opaque(0xFFFFFF));
  for (int drawMode : {int{bdCentre}, bdCentre | bdStretch}) {
    std::unique_ptr<pf::Bitmap> target = Solid(12, 12, 0x00102030);
    DrawBorderMask(*target, target->Bounds(), NothingKnown(), false, 0,
                   Border({0, 0, 6, 12}, 1, 1, drawMode, 2, 2, 2, 2), image.get());
    EXPECT_EQ(target->Pixel(0, 0), 0x004080C0u) << "a corner: black mask, alpha kept without a ready parent";
    if (drawMode & bdStretch) {
      // The stretched centre is resized smoothly and drawn opaque: its white column fades into the picture.
      const std::uint32_t seeThrough = target->Pixel(2, 5), shown = target->Pixel(9, 5);
      EXPECT_EQ(seeThrough >> 24, 0xFFu);
      EXPECT_EQ(shown >> 24, 0xFFu);
      EXPECT_LT(test::R(seeThrough) + 20, test::R(shown));
    } else {
      // Tiles of the 2 x 2 middle: its first column is white in the mask, so the target shows (255 t + s) >> 8.
      EXPECT_EQ(target->Pixel(11, 5), 0x004080C0u) << "a tiled side keeps the alpha";
      EXPECT_EQ(target->Pixel(2, 5), 0x00102030u);
      EXPECT_EQ(target->Pixel(3, 5), 0x004080C0u);
      EXPECT_EQ(target->Pixel(8, 8), 0x00102030u);
      EXPECT_EQ(target->Pixel(9, 9), 0x004080C0u);
    }
  }
}

// ---- Smoothing ----

TEST(ResampleMitchell, AnEnlargedEdgeTakesItsWeightsFromTheMirroredImage) {
  // Column 1 is 180 in every byte, the rest 0. Output column 0 sits on source column 0: weights
  // Round(8/9 * 65536) = 58254 for it and Round(1/18 * 65536) = 3641 for columns -1 (mirrored to 1) and 1.
  std::unique_ptr<pf::Bitmap> source = Solid(4, 4, 0);
  Paint(*source, {1, 0, 2, 4}, 0xB4B4B4B4u);
  std::unique_ptr<pf::Bitmap> wide = ResampleMitchell(*source, 8, 4);
  ASSERT_TRUE(wide);
  ASSERT_EQ(wide->Width(), 8);
  ASSERT_EQ(wide->Height(), 4);
  const std::uint32_t v = (2 * 3641 * 180) >> 16;  // 20: alpha included
  for (int y = 0; y < 4; ++y) EXPECT_EQ(wide->Pixel(0, y), v * 0x01010101u) << y;
  // Column 2 of the output sits on source column 1: 58254 * 180 >> 16 = 159.
  EXPECT_EQ(wide->Pixel(2, 0), ((58254u * 180) >> 16) * 0x01010101u);
}

TEST(ResampleMitchell, OvershootIsLimitedAndTheShapeOfTheResultFollowsTheRequest) {
  // A hard edge overshoots on both sides of it; the results stay bytes.
  std::unique_ptr<pf::Bitmap> edge = Solid(6, 6, 0xFF000000);
  Paint(*edge, {3, 0, 6, 6}, 0xFFFFFFFF);
  for (auto [w, h] : {std::pair{20, 6}, {6, 20}, {3, 3}, {17, 13}}) {
    std::unique_ptr<pf::Bitmap> out = ResampleMitchell(*edge, w, h);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->Width(), w);
    EXPECT_EQ(out->Height(), h);
    EXPECT_LE(out->Pixel(0, 0) & 0xFF, 2u);
    EXPECT_GE(out->Pixel(w - 1, h - 1) & 0xFF, 250u);
  }
  EXPECT_TRUE(test::AllOf(*ResampleMitchell(*edge, 6, 6), {0, 0, 3, 6}, 0xFF000000)) << "same size: a copy";
  EXPECT_FALSE(ResampleMitchell(*Solid(1, 5, 0), 4, 4)) << "one pixel wide";
  EXPECT_FALSE(ResampleMitchell(*Solid(5, 1, 0), 4, 4)) << "one pixel high";
  EXPECT_FALSE(ResampleMitchell(*edge, 4, 0));
}

TEST(StretchMaskedPart, ASinglePixelCentreFillsBlendsOrLeavesTheTarget) {
  // Image pixel (0, 0, 200) over a mask whose red is v.
  struct Case {
    int v;
    std::uint32_t want;
  };
  const Case cases[] = {
      {0, 0xFF0000C8u}, {255, 0x20406080u}, {64, 0x201018B6u}};  // blue ((128 - 200) * 64 + 51200) >> 8 = 182
  for (const Case& c : cases) {
    std::unique_ptr<pf::Bitmap> source = Solid(1, 2, Opaque(0x0000C8));
    source->SetPixel(0, 1, Opaque(static_cast<std::uint32_t>(c.v) << 16));
    std::unique_ptr<pf::Bitmap> target = Solid(6, 6, 0x20406080);
    StretchMaskedPart(1, 1, 4, true, 1, *source, *target, 1, 1, 0, 0, 4);
    EXPECT_EQ(target->Pixel(1, 1), c.want) << c.v;
    EXPECT_EQ(target->Pixel(4, 4), c.want) << c.v;
    EXPECT_EQ(target->Pixel(5, 5), 0x20406080u);
    EXPECT_EQ(target->Pixel(0, 3), 0x20406080u);
  }
}

TEST(StretchMaskedPart, WithoutAMaskHalfItIsAPlainStretchAndBadPlacesDrawNothing) {
  std::unique_ptr<pf::Bitmap> source = Solid(2, 1, kP);
  source->SetPixel(1, 0, kQ);
  std::unique_ptr<pf::Bitmap> target = Solid(8, 2, kUnder);
  StretchMaskedPart(0, 0, 8, false, 0, *source, *target, 1, 2, 0, 0, 2);
  EXPECT_TRUE(AllOf(*target, {0, 0, 4, 2}, kP));
  EXPECT_TRUE(AllOf(*target, {4, 0, 8, 2}, kQ));
  std::unique_ptr<pf::Bitmap> other = Solid(8, 2, kUnder);
  StretchMaskedPart(-1, 0, 8, false, 0, *source, *other, 1, 2, 0, 0, 2);
  StretchMaskedPart(0, 0, 0, false, 0, *source, *other, 1, 2, 0, 0, 2);
  std::unique_ptr<pf::Bitmap> thin = Solid(8, 1, kUnder);
  StretchMaskedPart(0, 0, 8, false, 0, *source, *thin, 1, 2, 0, 0, 1);
  EXPECT_TRUE(AllOf(*other, other->Bounds(), kUnder));
  EXPECT_TRUE(AllOf(*thin, thin->Bounds(), kUnder)) << "targets below 2 x 2 are left alone";
}

// ---- Glyphs ----

class GlyphMasks : public test::WithManager {
 protected:
  // Two 8 x 4 pictures; picture s column c is colour 0x10 * (c + 1) in green, s in red.
  void SetUp() override {
    image_ = Solid(16, 4, 0);
    for (int s = 0; s < 2; ++s) {
      for (int c = 0; c < 8; ++c) Paint(*image_, {8 * s + c, 0, 8 * s + c + 1, 4}, Column(s, c));
    }
  }
  static std::uint32_t Column(int s, int c) {
    return Opaque(0x010000u * static_cast<std::uint32_t>(s + 1) + 0x1000u * static_cast<std::uint32_t>(c + 1));
  }
  std::unique_ptr<pf::Bitmap> image_;
};

TEST_F(GlyphMasks, AGlyphLeftOfTheBitmapStartsItsPictureThatFarIn) {
  std::unique_ptr<pf::Bitmap> target = Solid(12, 6, kUnder);
  DrawGlyphMask(*target, {-3, 1}, 0, FromBitmap(*target), Mask({0, 0, 16, 4}, 2, 0), 1, image_.get());
  for (int x = 0; x < 5; ++x) EXPECT_EQ(target->Pixel(x, 1), Column(0, x + 3)) << x;
  // The part shown ends where the picture ends: nothing of the next picture appears.
  EXPECT_EQ(target->Pixel(5, 1), kUnder);
  EXPECT_EQ(target->Pixel(0, 0), kUnder);
  EXPECT_EQ(target->Pixel(0, 5), kUnder);

  std::unique_ptr<pf::Bitmap> above = Solid(12, 6, kUnder);
  DrawGlyphMask(*above, {2, -2}, 1, FromBitmap(*above), Mask({0, 0, 16, 4}, 2, 0), 1, image_.get());
  EXPECT_EQ(above->Pixel(2, 0), Column(1, 0));
  EXPECT_EQ(above->Pixel(2, 2), kUnder) << "two rows of the picture are left";
}

TEST_F(GlyphMasks, KeyPixelsShowTheBackgroundAndTheFadedModeBlendsHalfAndHalf) {
  image_->SetPixel(1, 0, kKey);
  std::unique_ptr<pf::Bitmap> parent = Solid(20, 20, kParent);
  std::unique_ptr<pf::Bitmap> target = Solid(10, 4, kUnder);
  DrawGlyphMask(*target, {0, 0}, 0, FromBitmap(*parent), Mask({0, 0, 16, 4}, 2, 0), 1, image_.get());
  EXPECT_EQ(target->Pixel(1, 0), kParent);
  EXPECT_EQ(target->Pixel(2, 0), Column(0, 2));

  std::unique_ptr<pf::Bitmap> faded = Solid(10, 4, Opaque(0x0000FF));
  DrawGlyphMask(*faded, {0, 0}, 0, FromBitmap(*parent), Mask({0, 0, 16, 4}, 2, 0), 0, image_.get());
  // green: Trunc(0x30 - (0x30 - 0) * 0.5) = 0x18; red 1 -> 0; blue 0xFF -> Trunc(0 - (0 - 255) * 0.5) = 127
  EXPECT_EQ(faded->Pixel(2, 0), 0xFF00187Fu);
  EXPECT_EQ(faded->Pixel(1, 0), Opaque(0x0000FF)) << "key pixels are not faded in";
}

TEST_F(GlyphMasks, MaskedGlyphsBlendAndAddToTheAlpha) {
  // A 2 x 1 picture over its mask: pixel 0 has mask 100 (mostly drawn), pixel 1 mask 255 (not drawn).
  std::unique_ptr<pf::Bitmap> image = Solid(2, 2, Opaque(0xC8C8C8));
  image->SetPixel(0, 1, Opaque(0x646464));
  image->SetPixel(1, 1, Opaque(0xFFFFFF));
  struct Case {
    int mode;
    std::uint32_t want;
  };
  // mode 1: ((0 - 200) * 100 + 200 * 256) >> 8 = 121, alpha 0x40 + ((255 - 0x40) * 155 >> 8) = 64 + 115 = 179
  // faded: the mask is raised to 200: ((0 - 200) * 200 + 51200) >> 8 = 43, alpha 64 + (191 * 55 >> 8) = 105
  for (const Case& c : {Case{1, 0xB3797979u}, Case{0, 0x692B2B2Bu}}) {
    std::unique_ptr<pf::Bitmap> target = Solid(3, 1, 0x40000000);
    DrawGlyphMask(*target, {0, 0}, 0, NothingKnown(), Mask({0, 0, 2, 2}, 1, 1), c.mode, image.get());
    EXPECT_EQ(target->Pixel(0, 0), c.want) << c.mode;
    EXPECT_EQ(target->Pixel(1, 0), 0x40000000u);
  }
}

TEST_F(GlyphMasks, AnOwnImageTooSmallForItsRectangleDrawsNothing) {
  TsMaskData own = Mask({0, 0, 16, 4}, 2, 0);
  own.Bmp = std::shared_ptr<pf::Bitmap>(Solid(16, 3, Opaque(0xFFFFFF)));
  std::unique_ptr<pf::Bitmap> target = Solid(10, 4, kUnder);
  DrawGlyphMask(*target, {0, 0}, 0, NothingKnown(), own, 1, image_.get());
  EXPECT_TRUE(AllOf(*target, target->Bounds(), kUnder));
  own.Bmp = std::shared_ptr<pf::Bitmap>(Solid(16, 4, 0x80FFFFFF));
  DrawGlyphMask(*target, {0, 0}, 0, NothingKnown(), own, 1, nullptr);
  EXPECT_EQ(target->Pixel(0, 0), 0x80FFFFFFu) << "an own picture is copied with its alpha";
}

// ---- Textures ----

// A 16 x 16 tile whose top-left pixel is marked.
constexpr std::uint32_t kTile = Opaque(0x336699), kMark = Opaque(0xFF0000);
class Textures : public test::WithManager {
 protected:
  void SetUp() override {
    image_ = Solid(20, 40, 0);
    Paint(*image_, {2, 4, 18, 20}, kTile);
    image_->SetPixel(2, 4, kMark);
  }
  TsMaskData Tile() { return Mask({2, 4, 18, 20}, 1, 0); }
  std::unique_ptr<pf::Bitmap> image_;
};

TEST_F(Textures, EachModeCoversItsPartAndReportsTheRest) {
  const pf::Rect all{0, 0, 100, 60}, covered{-1, -1, -1, -1};
  struct Case {
    int mode;
    pf::Rect drawn, reported;
  };
  const Case cases[] = {
      {0, all, covered},
      {1, all, covered},
      {2, {0, 0, 100, 16}, {0, 16, 100, 60}},
      {3, {0, 0, 16, 60}, {16, 0, 100, 60}},
      {4, {0, 0, 100, 16}, {0, 16, 100, 60}},
      {5, {0, 0, 16, 60}, {16, 0, 100, 60}},
      {6, {0, 44, 100, 60}, {0, 0, 100, 44}},
      {7, {84, 0, 100, 60}, {0, 0, 84, 60}},
      {8, {84, 0, 100, 60}, {84, 0, 100, 60}},
      {10, {0, 0, 100, 48}, covered},  // whole tiles only: rows 48..59 stay
      {11, all, covered},
      {12, all, covered},
  };
  for (const Case& c : cases) {
    std::unique_ptr<pf::Bitmap> target = Solid(110, 70, kUnder);
    pf::Rect rect = all;
    DrawTexture(*target, rect, c.mode, Tile(), image_.get());
    EXPECT_EQ(rect, c.reported) << "mode " << c.mode;
    EXPECT_EQ(CountOf(*target, c.drawn, kUnder), 0) << "mode " << c.mode;
    EXPECT_TRUE(UntouchedOutside(*target, c.drawn, kUnder)) << "mode " << c.mode;
  }
}

TEST_F(Textures, TilesStartAtTheRectsCornerAndStretchedOnesDoNotRepeat) {
  std::unique_ptr<pf::Bitmap> tiled = Solid(50, 50, kUnder);
  pf::Rect rect{5, 5, 45, 45};
  DrawTexture(*tiled, rect, 0, Tile(), image_.get());
  for (pf::Point p : {pf::Point{5, 5}, {21, 5}, {37, 5}, {5, 21}, {37, 37}}) EXPECT_EQ(tiled->Pixel(p.x, p.y), kMark);
  EXPECT_EQ(CountOf(*tiled, {5, 5, 45, 45}, kMark), 9);

  std::unique_ptr<pf::Bitmap> stretched = Solid(50, 50, kUnder);
  rect = {5, 5, 45, 45};
  DrawTexture(*stretched, rect, 1, Tile(), image_.get());
  EXPECT_EQ(CountOf(*stretched, {5, 5, 45, 45}, kMark), 4) << "one marked pixel grown to 2 x 2";
  EXPECT_EQ(stretched->Pixel(5, 5), kMark);
  EXPECT_EQ(stretched->Pixel(21, 5), kTile);
}

TEST_F(Textures, ModeTenOnA40PixelSquareLeavesTheBottomEightRows) {
  std::unique_ptr<pf::Bitmap> target = Solid(40, 40, kUnder);
  pf::Rect rect = target->Bounds();
  DrawTexture(*target, rect, 10, Tile(), image_.get());
  EXPECT_EQ(CountOf(*target, {0, 0, 40, 32}, kUnder), 0);
  EXPECT_TRUE(AllOf(*target, {0, 32, 40, 40}, kUnder));
}

TEST_F(Textures, ATileWithoutPixelsDrawsNothingAndLeavesTheRect) {
  for (pf::Rect r : {pf::Rect{2, 4, 2, 20}, pf::Rect{2, 4, 18, 4}}) {
    std::unique_ptr<pf::Bitmap> target = Solid(40, 40, kUnder);
    for (int mode : {0, 1, 2, 10, 11, 12}) {
      pf::Rect rect = target->Bounds();
      DrawTexture(*target, rect, mode, Mask(r, 1, 0), image_.get());
      EXPECT_EQ(rect, target->Bounds());
    }
    EXPECT_TRUE(AllOf(*target, target->Bounds(), kUnder));
    pf::Rect rect = target->Bounds();
    TsMaskData alpha = Mask(r, 1, 1);
    DrawAlphaTexture(*target, rect, NothingKnown(), 0, alpha, image_.get());
    EXPECT_TRUE(AllOf(*target, target->Bounds(), kUnder));
  }
}

// A 16 x 16 alpha tile over its mask: black (shown) but for a white top-left pixel; its pixel (1, 0) is the key.
class AlphaTextures : public Textures {
 protected:
  void SetUp() override {
    image_ = Solid(16, 32, Opaque(0x000000));
    Paint(*image_, {0, 0, 16, 16}, kTile);
    image_->SetPixel(1, 0, kKey);
    image_->SetPixel(0, 16, Opaque(0xFFFFFF));
  }
  TsMaskData AlphaTile() { return Mask({0, 0, 16, 32}, 1, 1); }
};

TEST_F(AlphaTextures, ModeZeroDrawsWholeTileRowsAndKeyPixelsShowTheParent) {
  std::unique_ptr<pf::Bitmap> parent = Solid(60, 60, kParent);
  std::unique_ptr<pf::Bitmap> target = Solid(40, 40, kUnder);
  pf::Rect rect = target->Bounds();
  DrawAlphaTexture(*target, rect, FromBitmap(*parent, 10, 10), 0, AlphaTile(), image_.get());
  EXPECT_EQ(rect, (pf::Rect{-1, -1, -1, -1}));
  EXPECT_EQ(target->Pixel(2, 2), kTile) << "mask black: the picture, alpha untouched";
  EXPECT_EQ(target->Pixel(1, 0), kParent);
  EXPECT_EQ(target->Pixel(0, 0), kUnder) << "white mask: ((t - s) * 255 + s * 256) >> 8 keeps this target";
  EXPECT_EQ(target->Pixel(39, 31), kTile) << "the last column is narrowed to the edge";
  EXPECT_TRUE(AllOf(*target, {0, 32, 40, 40}, kUnder)) << "no partial row";
}

TEST_F(AlphaTextures, ModeTenShowsTheParentInTheStripsThatNoWholeTileCovers) {
  std::unique_ptr<pf::Bitmap> parent = Solid(60, 60, kParent);
  struct Case {
    TCacheInfo bg;
    std::uint32_t strip;
  };
  for (const Case& c : {Case{FromBitmap(*parent, 10, 10), kParent}, Case{FromColor(0x00445566), 0xFF665544u}}) {
    std::unique_ptr<pf::Bitmap> target = Solid(40, 40, kUnder);
    pf::Rect rect = target->Bounds();
    DrawAlphaTexture(*target, rect, c.bg, 10, AlphaTile(), image_.get());
    EXPECT_EQ(target->Pixel(31, 31), kTile);
    EXPECT_TRUE(AllOf(*target, {0, 32, 40, 40}, c.strip));
    EXPECT_TRUE(AllOf(*target, {32, 0, 40, 40}, c.strip));
  }
  // Other modes draw nothing.
  std::unique_ptr<pf::Bitmap> target = Solid(40, 40, kUnder);
  pf::Rect rect = target->Bounds();
  DrawAlphaTexture(*target, rect, NothingKnown(), 1, AlphaTile(), image_.get());
  EXPECT_EQ(rect, target->Bounds());
  EXPECT_TRUE(AllOf(*target, target->Bounds(), kUnder));
}

// ---- Outer effects ----

TEST_F(BorderMasks, OuterEffectsBlendWithOpacityWithinTheirSideLimits) {
  // A 9 x 9 picture (white) over a mask of red 55, 3-pixel borders; opacity 200.
  std::unique_ptr<pf::Bitmap> image = Solid(9, 18, Opaque(0xFFFFFF));
  Paint(*image, {0, 9, 9, 18}, Opaque(0x373737));
  image->SetPixel(0, 0, kKey);
  std::unique_ptr<pf::Bitmap> target = Solid(20, 20, 0x00000000);
  target->SetPixel(5, 5, 0x80000000);
  const TsMaskData mask = Border({0, 0, 9, 18}, 1, 1, 0, 3, 3, 3, 3);
  DrawOuterMask(*target, target->Bounds(), NothingKnown(), 200, {1, 2, 3, 3}, 0, mask, image.get());
  // w = (200 * 200) >> 8 = 156; channel (0 * 99 + 255 * 156) >> 8 = 155; alpha 0 -> 255 - 55 = 200
  EXPECT_EQ(target->Pixel(1, 1), 0xC89B9B9Bu) << "corners keep their full size";
  EXPECT_EQ(target->Pixel(0, 0), 0x00000000u) << "a key pixel leaves the target transparent";
  EXPECT_EQ(target->Pixel(0, 10), 0xC89B9B9Bu) << "left band, 1 thick";
  EXPECT_EQ(target->Pixel(1, 10), 0x00000000u);
  EXPECT_EQ(target->Pixel(10, 1), 0xC89B9B9Bu) << "top band, 2 thick";
  EXPECT_EQ(target->Pixel(10, 2), 0x00000000u);
  EXPECT_EQ(target->Pixel(10, 10), 0x00000000u) << "no centre";
  EXPECT_EQ(target->Pixel(5, 5), 0x80000000u);
}

}  // namespace
}  // namespace skin
