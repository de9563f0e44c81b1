// Sections painted from records, masks and images made here: the state numbering, each branch of the background
// (no parent knowledge, opaque, fully transparent, blended, known colour, texture overlay), the layers, corner
// images and borders, the control look with its recolouring, and the parent-background requests.
#include "skin/paint/section_painting.h"

#include <gtest/gtest.h>

#include <climits>

#include "skin/data/skin_common_data.h"
#include "skin/manage/control_skin_data.h"
#include "skin/paint/mask_drawing.h"
#include "skin/render/recolor.h"
#include "tests/skin/paint/paint_test_util.h"
#include "widget/controls.h"
#include "widget/messages.h"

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

constexpr std::uint32_t kUnder = Opaque(0x101010);

// One channel of ((parent - layers) * w + layers * 256) >> 8 for every byte.
std::uint32_t Blend(std::uint32_t parent, std::uint32_t layers, int w) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int p = static_cast<int>((parent >> shift) & 0xFF), l = static_cast<int>((layers >> shift) & 0xFF);
    out |= static_cast<std::uint32_t>((((p - l) * w + l * 256) >> 8) & 0xFF) << shift;
  }
  return out;
}

// Colour values are 0x00BBGGRR; pixels 0xAARRGGBB.
constexpr pf::Color kNormal = 0x00302010, kHot = 0x00605040;  // pixels 0x102030 and 0x405060
constexpr std::uint32_t kNormalPx = Opaque(0x102030), kHotPx = Opaque(0x405060);

class Sections : public test::WithManager {
 protected:
  Sections() { skin_.MasterBitmap = Solid(0, 0, 0); }

  // A section of one plain colour per state, no masks.
  static TsGeneralData Plain(int states = 3, int transparency = 0) {
    TsGeneralData g;
    g.ClassName = "S";
    g.States = states;
    g.BorderIndex = g.ImgTL = g.ImgTR = g.ImgBL = g.ImgBR = -1;
    for (int i = 0; i < 2; ++i) {
      g.Props[i].Color = static_cast<wg::TColor>(i == 0 ? kNormal : kHot);
      g.Props[i].TextureIndex = -1;
      g.Props[i].Transparency = transparency;
    }
    return g;
  }
  int Add(const TsGeneralData& g) {
    skin_.gd.push_back(g);
    return static_cast<int>(skin_.gd.size()) - 1;
  }
  int AddMask(const TsMaskData& m) {
    skin_.ma.push_back(m);
    return static_cast<int>(skin_.ma.size()) - 1;
  }
  // Four 10 x 10 pictures side by side with 3-pixel borders: picture s is edge colour Edge(s) around a hollow
  // middle (the centre is not drawn).
  static std::uint32_t Edge(int s) { return Opaque(0xA00000u + 0x1100u * static_cast<std::uint32_t>(s)); }
  int AddFourStateBorder(int drawMode = 0) {
    skin_.MasterBitmap = Solid(40, 10, 0);
    for (int s = 0; s < 4; ++s) Paint(*skin_.MasterBitmap, {10 * s, 0, 10 * s + 10, 10}, Edge(s));
    return AddMask(Border({0, 0, 40, 10}, 4, 0, drawMode, 3, 3, 3, 3));
  }

  // The skin the manager holds, so that a control's skin data reads the sections made here.
  TacSkinCommonData& skin_ = manager_.CommonData();
  // A control with skin data of its own, as a skinned control has.
  wg::TGraphicControl control_{nullptr};
  TsCommonData data_{control_, 500, false};
};

TEST(TransparencyWeight, HalvesRoundToEven) {
  for (auto [t, w] :
       {std::pair{0, 0}, {10, 26}, {30, 76}, {50, 128}, {70, 178}, {90, 230}, {100, 255}, {-5, 0}, {140, 255}}) {
    EXPECT_EQ(TransparencyWeight(t), w) << t;
  }
}

TEST_F(Sections, TheStateChoosesTheLookAndThePicture) {
  // states of the section, state asked -> colour of the face, picture of the border
  struct Case {
    int states, state;
    std::uint32_t face;
    int picture;
  };
  const Case cases[] = {
      {1, 0, kNormalPx, 0}, {1, 1, kNormalPx, 0}, {1, 2, kNormalPx, 0},  // one state: normal look, first picture
      {4, 1, kHotPx, 1},    {4, 2, kHotPx, 2},    {4, 3, kHotPx, 3},     // states from 1 up share the hot look
      {3, 3, kHotPx, 2},                                                 // at most States - 1
  };
  const int border = AddFourStateBorder();
  for (const Case& c : cases) {
    TsGeneralData g = Plain(c.states);
    g.BorderIndex = border;
    const int s = Add(g);
    std::unique_ptr<pf::Bitmap> b = Solid(20, 20, kUnder);
    PaintSection(s, NothingKnown(), -1, -1, &skin_, b.get(), {0, 0}, b->Bounds(), c.state);
    EXPECT_EQ(b->Pixel(10, 10), c.face) << c.states << " states, state " << c.state;
    EXPECT_EQ(b->Pixel(0, 0), Edge(c.picture)) << c.states << " states, state " << c.state;
  }
}

TEST_F(Sections, AStateCountBelowOneCountsAsOne) {
  // A record made by hand, not read from a skin, may hold any count: every state is then the normal one.
  for (int states : {0, -5, INT_MIN}) {
    const int s = Add(Plain(states));
    std::unique_ptr<pf::Bitmap> bitmap = Solid(10, 10, kUnder);
    PaintSection(s, NothingKnown(), -1, -1, &skin_, bitmap.get(), {0, 0}, bitmap->Bounds(), 2);
    EXPECT_TRUE(AllOf(*bitmap, bitmap->Bounds(), kNormalPx)) << states;
  }
}

TEST_F(Sections, AFullyTransparentSectionCopiesTheParentsPixelsUnderItsRect) {
  std::unique_ptr<pf::Bitmap> parent = pf::Bitmap::Create(40, 40, true);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) parent->SetPixel(x, y, Opaque(static_cast<std::uint32_t>(y * 256 + x)));
  }
  const int s = Add(Plain(3, 100));
  std::unique_ptr<pf::Bitmap> b = Solid(20, 20, kUnder);
  // The rect at (3, 2) lies at (4 + 5, 1 + 7) of the parent's bitmap.
  PaintSectionBackground(s, FromBitmap(*parent, 4, 1), 0, pf::CLR_KEY, -1, -1, &skin_, *b, {5, 7}, {3, 2, 13, 8});
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) ASSERT_EQ(b->Pixel(3 + x, 2 + y), parent->Pixel(9 + x, 8 + y)) << x << "," << y;
  }
  EXPECT_TRUE(UntouchedOutside(*b, {3, 2, 13, 8}, kUnder));
}

TEST_F(Sections, ATransparencyBlendsTheLayersOverTheParentWithItsRoundedWeight) {
  constexpr std::uint32_t parentPx = Opaque(0xF0E0D0);
  std::unique_ptr<pf::Bitmap> parent = Solid(30, 30, parentPx);
  for (auto [t, w] : {std::pair{50, 128}, {30, 76}, {1, 3}, {99, 252}}) {
    const int s = Add(Plain(3, t));
    std::unique_ptr<pf::Bitmap> b = Solid(10, 10, kUnder);
    PaintSectionBackground(s, FromBitmap(*parent), 0, pf::CLR_KEY, -1, -1, &skin_, *b, {0, 0}, b->Bounds());
    EXPECT_TRUE(AllOf(*b, b->Bounds(), Blend(parentPx, kNormalPx, w))) << "transparency " << t;
  }
}

TEST_F(Sections, WithoutAParentBitmapTheBackgroundDependsOnWhatIsKnownOfTheParent) {
  const int s = Add(Plain(3, 40));
  // Nothing known: the layers alone, opaque.
  std::unique_ptr<pf::Bitmap> b = Solid(10, 10, kUnder);
  PaintSectionBackground(s, NothingKnown(), 0, pf::CLR_KEY, -1, -1, &skin_, *b, {0, 0}, b->Bounds());
  EXPECT_TRUE(AllOf(*b, b->Bounds(), kNormalPx));
  // A known colour: the parent's colour weighed by the transparency, per channel truncated.
  PaintSectionBackground(s, FromColor(0x00C8C8C8), 0, pf::CLR_KEY, -1, -1, &skin_, *b, {0, 0}, b->Bounds());
  // 200 * 0.4 + c * 0.6: 0x10 -> 89, 0x20 -> 99, 0x30 -> 108 (red 0x10, green 0x20, blue 0x30)
  EXPECT_TRUE(AllOf(*b, b->Bounds(), Opaque(0x59636C)));
  // A known colour but layers with a gradient: blended against a plain fill of the parent's colour.
  TsGeneralData g = Plain(3, 50);
  g.Props[0].GradientPercent = 100;
  g.Props[0].GradientArray = {{0x00000000, 0x00000000, 100, 0, 0}};
  const int withGradient = Add(g);
  PaintSectionBackground(withGradient, FromColor(0x00C8C8C8), 0, pf::CLR_KEY, -1, -1, &skin_, *b, {0, 0}, b->Bounds());
  EXPECT_TRUE(AllOf(*b, b->Bounds(), Blend(Opaque(0xC8C8C8), Opaque(0x000000), 128)));
}

TEST_F(Sections, AFullyTransparentSectionOverAParentWithBorderStripsCopiesOnlyTheStrips) {
  std::unique_ptr<pf::Bitmap> parent = Solid(30, 30, Opaque(0x777777));
  TCacheInfo bg = FromColor(0x00222222);
  bg.Bmp = parent.get();
  bg.FillRect = {4, 4, 4, 4};  // the parent's middle (4, 4, 26, 26) is plain
  const int s = Add(Plain(3, 100));
  std::unique_ptr<pf::Bitmap> b = Solid(10, 10, kUnder);
  // The rect lies at (0, 20) of the parent: rows 26..29 are its bottom strip.
  PaintSectionBackground(s, bg, 0, pf::CLR_KEY, -1, -1, &skin_, *b, {0, 20}, b->Bounds());
  EXPECT_TRUE(AllOf(*b, {0, 0, 4, 10}, Opaque(0x777777))) << "left strip";
  EXPECT_TRUE(AllOf(*b, {0, 6, 10, 10}, Opaque(0x777777))) << "bottom strip";
  EXPECT_TRUE(AllOf(*b, {4, 0, 10, 6}, Opaque(0x222222))) << "the plain middle";
}

TEST_F(Sections, ImageAndGradientSharesWithAndWithoutTheirPictures) {
  struct Case {
    const char* what;
    int image, gradient;
    bool steps;
    std::uint32_t want;
  };
  const Case cases[] = {
      // No texture mask: the texture's share is filled with the colour and tinted with itself.
      {"image 30, no texture", 30, 0, false, kNormalPx},
      {"gradient 100, no steps", 0, 100, false, kNormalPx},
      // A one-colour gradient (0x404040) taking 100 %.
      {"gradient 100", 0, 100, true, Opaque(0x404040)},
      // 50 % of it: TintRect keeps 50 % of the gradient and takes 50 % of the colour, rounded half to even.
      {"gradient 50", 0, 50, true, Opaque(0x283038)},
  };
  for (const Case& c : cases) {
    TsGeneralData g = Plain(3, 0);
    g.Props[0].ImagePercent = c.image;
    g.Props[0].GradientPercent = c.gradient;
    if (c.steps) g.Props[0].GradientArray = {{0x00404040, 0x00404040, 100, 0, 0}};
    const int s = Add(g);
    std::unique_ptr<pf::Bitmap> b = Solid(8, 8, kUnder);
    PaintSectionBackground(s, NothingKnown(), 0, pf::CLR_KEY, -1, -1, &skin_, *b, {0, 0}, b->Bounds());
    EXPECT_EQ(b->Pixel(3, 3), c.want) << c.what;
    EXPECT_TRUE(AllOf(*b, b->Bounds(), b->Pixel(0, 0))) << c.what;
  }
}

TEST_F(Sections, ATextureAndAGradientShareTheBackgroundInOneOrTwoPasses) {
  // A 4 x 4 texture of (200, 100, 0) and a one-colour gradient of (0, 100, 200); image 40 % -> weight 102.
  skin_.MasterBitmap = Solid(8, 8, Opaque(0xC86400));
  const std::uint32_t want = Blend(Opaque(0xC86400), Opaque(0x0064C8), 102) | 0xFF000000u;
  for (int drawMode : {0, 1}) {  // 0 takes the single pass, a stretched texture the two
    const int tex = AddMask(Mask({0, 0, 4, 4}, 1, 0, drawMode));
    TsGeneralData g = Plain(3, 0);
    g.Props[0].ImagePercent = 40;
    g.Props[0].GradientPercent = 60;
    g.Props[0].GradientArray = {{0x00C86400, 0x00C86400, 100, 0, 0}};
    g.Props[0].TextureIndex = tex;
    const int s = Add(g);
    std::unique_ptr<pf::Bitmap> b = Solid(12, 12, kUnder);
    PaintSectionBackground(s, NothingKnown(), 0, pf::CLR_KEY, -1, -1, &skin_, *b, {0, 0}, b->Bounds());
    EXPECT_TRUE(AllOf(*b, b->Bounds(), want)) << "draw mode " << drawMode;
  }
}

TEST_F(Sections, ATextureBandLeavesTheRestToTheColour) {
  skin_.MasterBitmap = Solid(4, 4, Opaque(0xABCDEF));
  TsGeneralData g = Plain(3, 0);
  g.Props[0].ImagePercent = 100;
  g.Props[0].TextureIndex = AddMask(Mask({0, 0, 4, 4}, 1, 0, 2));  // a band of tiles along the top
  const int s = Add(g);
  std::unique_ptr<pf::Bitmap> b = Solid(10, 10, kUnder);
  PaintSectionBackground(s, NothingKnown(), 0, pf::CLR_KEY, -1, -1, &skin_, *b, {0, 0}, b->Bounds());
  EXPECT_TRUE(AllOf(*b, {0, 0, 10, 4}, Opaque(0xABCDEF)));
  EXPECT_TRUE(AllOf(*b, {0, 4, 10, 10}, kNormalPx));
}

TEST_F(Sections, ACustomColourIgnoresTransparencyGradientAndTexture) {
  skin_.MasterBitmap = Solid(4, 4, Opaque(0xABCDEF));
  TsGeneralData g = Plain(3, 60);
  g.Props[0].ImagePercent = 50;
  g.Props[0].GradientPercent = 50;
  g.Props[0].GradientArray = {{0x00000000, 0x00FFFFFF, 100, 0, 0}};
  g.Props[0].TextureIndex = AddMask(Mask({0, 0, 4, 4}, 1, 0, 0));
  const int s = Add(g);
  std::unique_ptr<pf::Bitmap> parent = Solid(10, 10, Opaque(0x777777));
  std::unique_ptr<pf::Bitmap> b = Solid(10, 10, kUnder);
  PaintSectionBackground(s, FromBitmap(*parent), 0, 0x00332211, -1, -1, &skin_, *b, {0, 0}, b->Bounds());
  EXPECT_TRUE(AllOf(*b, b->Bounds(), Opaque(0x112233)));
}

TEST_F(Sections, AnAlphaTextureOfDrawModeTenLiesOverTheBackgroundForItsState) {
  // A 4 x 8 alpha texture: (9, 9, 9) over a black mask.
  skin_.MasterBitmap = Solid(4, 8, Opaque(0x000000));
  Paint(*skin_.MasterBitmap, {0, 0, 4, 4}, Opaque(0x090909));
  const int overlay = AddMask(Mask({0, 0, 4, 8}, 1, 1, 10));
  TsGeneralData g = Plain(3, 0);
  g.Props[0].TextureIndex = overlay;  // the normal state's own texture; image 0 %, so it is no layer
  const int s = Add(g);
  for (auto [state, hotTex, overlaid] : {std::tuple{0, -1, true}, {1, -1, false}, {1, overlay, true}}) {
    std::unique_ptr<pf::Bitmap> b = Solid(8, 8, kUnder);
    PaintSectionBackground(s, NothingKnown(), state, pf::CLR_KEY, hotTex, -1, &skin_, *b, {0, 0}, b->Bounds());
    // Whole 4 x 4 tiles only: the 8 x 8 rect takes one tile, the rest is the parent's (unknown: fuchsia fill).
    EXPECT_EQ(b->Pixel(1, 1), overlaid ? Opaque(0x090909) : (state ? kHotPx : kNormalPx)) << state << hotTex;
  }
}

TEST_F(Sections, CornerImagesSitInTheirCornersAndBordersDrawOverTheBackground) {
  // A 2 x 2 glyph of a key pixel and three grey ones.
  skin_.MasterBitmap = Solid(2, 2, Opaque(0x505050));
  skin_.MasterBitmap->SetPixel(0, 0, kKey);
  const int glyph = AddMask(Mask({0, 0, 2, 2}, 1, 0));
  TsGeneralData g = Plain(1, 0);
  g.ImgTL = g.ImgTR = g.ImgBL = g.ImgBR = glyph;
  const int s = Add(g);
  std::unique_ptr<pf::Bitmap> b = Solid(12, 12, kUnder);
  PaintSection(s, NothingKnown(), -1, -1, &skin_, b.get(), {0, 0}, {1, 1, 11, 11}, 0);
  for (pf::Point p : {pf::Point{2, 2}, {10, 2}, {2, 10}, {10, 10}}) EXPECT_EQ(b->Pixel(p.x, p.y), Opaque(0x505050));
  EXPECT_EQ(b->Pixel(1, 1), kNormalPx) << "a key pixel keeps the section's own background";
  EXPECT_EQ(b->Pixel(9, 9), kNormalPx);
  EXPECT_TRUE(UntouchedOutside(*b, {1, 1, 11, 11}, kUnder));
}

TEST_F(Sections, NothingIsPaintedForAnUnknownSectionOrARectOutsideTheBitmap) {
  const int s = Add(Plain());
  std::unique_ptr<pf::Bitmap> b = Solid(10, 10, kUnder);
  PaintSection(s + 1, NothingKnown(), -1, -1, &skin_, b.get(), {0, 0}, b->Bounds(), 0);
  PaintSection(-1, NothingKnown(), -1, -1, &skin_, b.get(), {0, 0}, b->Bounds(), 0);
  PaintSection(s, NothingKnown(), -1, -1, &skin_, b.get(), {0, 0}, {-1, 0, 5, 5}, 0);
  PaintSection(s, NothingKnown(), -1, -1, &skin_, b.get(), {0, 0}, {5, 5, 11, 10}, 0);
  PaintSection(s, NothingKnown(), -1, -1, &skin_, b.get(), {0, 0}, {5, 5, 5, 10}, 0);
  PaintSection(s, NothingKnown(), -1, -1, &skin_, nullptr, {0, 0}, b->Bounds(), 0);
  PaintSection(s, NothingKnown(), -1, -1, nullptr, b.get(), {0, 0}, b->Bounds(), 0);  // no default skin either
  EXPECT_TRUE(AllOf(*b, b->Bounds(), kUnder));
  SetDefaultSkinData(&skin_);
  PaintSection(s, NothingKnown(), -1, -1, nullptr, b.get(), {0, 0}, b->Bounds(), 0);
  SetDefaultSkinData(nullptr);
  EXPECT_TRUE(AllOf(*b, b->Bounds(), kNormalPx)) << "the default skin serves a caller that names none";
}

TEST_F(Sections, AControlsBorderOfDrawModeTwoAndItsRecolouring) {
  const int border = AddFourStateBorder(bdNotInNormal);
  std::unique_ptr<pf::Bitmap> parent = Solid(20, 20, Opaque(0x336699));
  for (int transparency : {0, 100}) {
    TsGeneralData g = Plain(4, transparency);
    g.BorderIndex = border;
    data_.SkinIndex = Add(g);
    data_.FSaturation = -255;  // grey
    for (int state : {0, 1}) {
      std::unique_ptr<pf::Bitmap> b = Solid(20, 20, kUnder);
      PaintControlSkin(data_.View(), FromBitmap(*parent), true, b.get(), {0, 0}, b->Bounds(), state);
      const std::uint32_t face = transparency ? Opaque(0x336699) : (state ? kHotPx : kNormalPx);
      if (state == 0 && transparency == 100) {
        EXPECT_EQ(b->Pixel(0, 0), Opaque(0x336699)) << "no border, no recolouring of a transparent control";
        EXPECT_EQ(b->Pixel(10, 10), face);
      } else {
        const std::uint32_t edge = state ? Edge(1) : face;
        EXPECT_EQ(b->Pixel(0, 0), ShiftSaturation(-255, edge)) << transparency << "/" << state;
        EXPECT_EQ(b->Pixel(10, 10), ShiftSaturation(-255, face)) << transparency << "/" << state;
      }
    }
  }
}

TEST_F(Sections, AControlWithACustomColourPaintsTheOwnersColourAndKeepsKeyPixels) {
  TsGeneralData g = Plain(3, 0);
  data_.SkinIndex = Add(g);
  data_.FCustomColor = true;
  control_.SetColor(0x000000FF);
  data_.FColorTone = 0x0000FF00;  // green tone by the brightest channel
  std::unique_ptr<pf::Bitmap> b = Solid(6, 6, kUnder);
  PaintControlSkin(data_.View(), NothingKnown(), false, b.get(), {0, 0}, {0, 0, 6, 3}, 1);
  EXPECT_TRUE(AllOf(*b, {0, 0, 6, 3}, ApplyTone(Opaque(0xFF0000), 0x0000FF00)));
  EXPECT_TRUE(AllOf(*b, {0, 3, 6, 6}, kUnder));
}

TEST_F(Sections, ByNameWithAFallbackAndTheDeviceContextAsItsOwnBackground) {
  TsGeneralData g = Plain(3, 100);
  g.ClassName = "GLASS";
  const int glass = Add(g);
  std::unique_ptr<pf::Bitmap> screen = Solid(30, 30, Opaque(0x0000AA));
  Paint(*screen, {10, 10, 30, 30}, Opaque(0x00AA00));
  pf::Dc dc(screen.get());
  std::unique_ptr<pf::Bitmap> b = Solid(10, 10, kUnder);
  EXPECT_EQ(PaintSectionByName(*b, "NONE", "GLASS", &dc, pf::CLR_KEY, {5, 5, 15, 15}, &skin_, 0), glass);
  EXPECT_TRUE(AllOf(*b, {0, 0, 5, 5}, Opaque(0x0000AA)));
  EXPECT_TRUE(AllOf(*b, {5, 5, 10, 10}, Opaque(0x00AA00)));
  // Without a device context the parent is its colour.
  EXPECT_EQ(PaintSectionByName(*b, "GLASS", nullptr, nullptr, 0x00445566, {0, 0, 10, 10}, &skin_, 0), glass);
  EXPECT_TRUE(AllOf(*b, b->Bounds(), Opaque(0x665544)));
  EXPECT_EQ(PaintSectionByName(*b, "NONE", "NEITHER", nullptr, 0, {0, 0, 10, 10}, &skin_, 0), -1);
}

TEST_F(Sections, ToADeviceContextThroughABitmapOfTheRectsSize) {
  const int s = Add(Plain());
  std::unique_ptr<pf::Bitmap> screen = Solid(20, 20, kUnder);
  pf::Dc dc(screen.get());
  dc.SetViewportOrg({2, 0});
  PaintSectionToDC(s, NothingKnown(), &skin_, dc, {0, 0}, {3, 4, 8, 10}, 0);
  EXPECT_TRUE(AllOf(*screen, {5, 4, 10, 10}, kNormalPx));
  EXPECT_TRUE(UntouchedOutside(*screen, {5, 4, 10, 10}, kUnder));
  EXPECT_EQ(dc.GetViewportOrg(), (pf::Point{2, 0})) << "the context's state is restored";
  PaintSectionToDC(s, NothingKnown(), &skin_, dc, {0, 0}, {-1, 4, 8, 10}, 0);
  EXPECT_TRUE(UntouchedOutside(*screen, {5, 4, 10, 10}, kUnder));
}

TEST_F(Sections, TheSimplePaintingUsesTransparencyOnlyAgainstAParentBitmap) {
  std::unique_ptr<pf::Bitmap> parent = Solid(10, 10, Opaque(0xF0E0D0));
  const int border = AddFourStateBorder();
  struct Case {
    int transparency;
    TCacheInfo bg;
    std::uint32_t face;
  };
  const Case cases[] = {
      {50, NothingKnown(), kHotPx},                                     // ignored without a parent bitmap
      {50, FromBitmap(*parent), Blend(Opaque(0xF0E0D0), kHotPx, 127)},  // T * 255 div 100, not rounded
      {100, FromBitmap(*parent), Opaque(0xF0E0D0)},
      {100, FromColor(0x00445566), Opaque(0x665544)},  // the parent's colour for a plain look
  };
  for (const Case& c : cases) {
    const int s = Add(Plain(3, c.transparency));
    std::unique_ptr<pf::Bitmap> b = Solid(10, 10, kUnder);
    PaintSectionSimple(s, border, &skin_, b.get(), {0, 0}, b->Bounds(), 1, c.bg);
    EXPECT_EQ(b->Pixel(5, 5), c.face) << c.transparency;
    EXPECT_EQ(b->Pixel(0, 0), Edge(1)) << "the given border for the state";
  }
}

TEST(BackgroundToCache, ABitmapAnswerIsReadyAnyOtherIsAColourWithItsStrips) {
  std::unique_ptr<pf::Bitmap> cache = Solid(4, 4, 0);
  BackgroundInfo bitmap;
  bitmap.BGType = BackgroundInfo::btBitmap;
  bitmap.Bmp = cache.get();
  bitmap.X = 3;
  bitmap.Y = 4;
  bitmap.Color = 0x123456;
  const TCacheInfo a = BackgroundToCache(bitmap);
  EXPECT_TRUE(a.Ready);
  EXPECT_EQ(a.Bmp, cache.get());
  EXPECT_EQ(a.X, 3);
  EXPECT_EQ(a.Y, 4);
  EXPECT_EQ(a.FillColor, pf::CLR_KEY);

  BackgroundInfo colour = bitmap;
  colour.BGType = BackgroundInfo::btColor;
  colour.Color = pf::SysColorValue(pf::COLOR_WINDOW);
  colour.FillRect = {1, 2, 3, 4};
  const TCacheInfo b = BackgroundToCache(colour);
  EXPECT_FALSE(b.Ready);
  EXPECT_EQ(b.Bmp, cache.get());
  EXPECT_EQ(b.FillColor, pf::Rgb(255, 255, 255)) << "system colours are resolved";
  EXPECT_EQ(b.FillRect, (pf::Rect{1, 2, 3, 4}));
}

// A control that answers the background request with its own cache, or does not answer at all.
class ParentControl : public wg::TControl {
 public:
  explicit ParentControl(bool answers) : wg::TControl(nullptr), answers_(answers) {}
  void WndProc(wg::TMessage& m) override {
    if (m.Msg == SKM_COMMAND && SubCommandOf(m.WParam) == SKC_GET_BG && answers_) {
      auto* info = reinterpret_cast<BackgroundInfo*>(m.LParam);
      info->BGType = BackgroundInfo::btBitmap;
      info->Bmp = cache.get();
      info->X += 7;
      m.Result = 1;
      return;
    }
    if (m.Msg == SKM_COMMAND && SubCommandOf(m.WParam) == SKC_GET_COLOR) {
      m.Result = colourAnswer;
      return;
    }
    if (m.Msg == pf::WM_PAINT && m.WParam) {
      auto* dc = reinterpret_cast<pf::Dc*>(m.WParam);
      dc->FillRect({0, 0, 100, 100}, pf::Rgb(1, 2, 3));
      return;
    }
    wg::TControl::WndProc(m);
  }
  std::unique_ptr<pf::Bitmap> cache = Solid(2, 2, 0);
  pf::LResult colourAnswer = 0;

 private:
  bool answers_;
};

TEST(RequestParentBackground, AnAnswerIsKeptAndOtherwiseTheControlPaintsOrGivesItsColour) {
  ParentControl answering(true);
  BackgroundInfo info;
  info.X = 1;
  info.Bmp = reinterpret_cast<pf::Bitmap*>(&info);  // reset before asking
  RequestParentBackground(info, answering, false);
  EXPECT_EQ(info.BGType, BackgroundInfo::btBitmap);
  EXPECT_EQ(info.Bmp, answering.cache.get());
  EXPECT_EQ(info.X, 8);

  ParentControl silent(false);
  silent.SetColor(pf::SysColorValue(pf::COLOR_WINDOW));
  BackgroundInfo plain;
  RequestParentBackground(plain, silent, false);
  EXPECT_EQ(plain.BGType, BackgroundInfo::btColor);
  EXPECT_EQ(plain.Color, pf::Rgb(255, 255, 255)) << "the control's own colour, resolved";
  silent.colourAnswer = 0x00ABCDEF;
  RequestParentBackground(plain, silent, false);
  EXPECT_EQ(plain.Color, 0x00ABCDEFu) << "its answer to the colour question";

  // Drawing now: the control paints into the requester's context, shifted and clipped to R.
  std::unique_ptr<pf::Bitmap> target = Solid(10, 10, kUnder);
  pf::Dc dc(target.get());
  BackgroundInfo draw;
  draw.DC = &dc;
  draw.X = 2;
  draw.Y = 3;
  draw.R = {0, 0, 4, 4};
  RequestParentBackground(draw, silent, true);
  EXPECT_EQ(draw.BGType, BackgroundInfo::btNotAnswered);
  EXPECT_EQ(CountOf(*target, target->Bounds(), 0x00010203u), 16);
  EXPECT_EQ(target->Pixel(0, 0), 0x00010203u);
  EXPECT_EQ(target->Pixel(4, 4), kUnder);
}

}  // namespace
}  // namespace skin
