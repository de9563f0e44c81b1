// A skin can cost no more than its size allows and holds no number painting cannot use: inheritance resolved in
// one pass over chains and rings of any length, storage that grows with the text, a pixel budget for a skin's
// images, limits on the options text and its sections, and every value of the records held within its range.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "skin/data/mask_grammar.h"
#include "skin/data/options_text.h"
#include "skin/data/parent_chains.h"
#include "skin/data/skin_common_data.h"
#include "skin/data/skin_limits.h"
#include "skin/data/skin_package.h"
#include "tests/skin/data/hostile_skins.h"
#include "tests/skin/data/image_builder.h"

namespace skin {
namespace {

using testing::ChainOptions;
using testing::MakePackage;
using testing::ManyImagesPackage;
using testing::ManyKeysOptions;

// The whole load of a package, as the manager runs it.
void LoadPackage(const std::vector<std::uint8_t>& bytes, TacSkinCommonData& data) {
  wg::TMemoryStream packed(bytes);
  TacSkinConvertor sc;
  sc.AttachPackedData(&packed);
  ASSERT_TRUE(ReadSkinPackage(sc));
  sc.ReleasePackedData();
  ASSERT_TRUE(sc.Options);
  wg::TMemIniFile options(true);
  LoadOptionsText(options, sc.Options->Memory(), static_cast<std::size_t>(sc.Options->Size()));
  data.LoadSkin(options, TacSkinImageSource(&sc, ""));
}

std::string LoadFailure(const std::vector<std::uint8_t>& bytes) {
  TacSkinCommonData data;
  try {
    LoadPackage(bytes, data);
  } catch (const ESkinLimitError& e) {
    return e.what();
  }
  return "(loaded)";
}

// --- Inheritance in one pass ---

// The first holder met walking up the links from `s` (itself first when `withSelf`, else from its parent on and
// never back to s), each section visited once at most.
int WalkToHolder(const std::vector<int>& parents, const std::vector<bool>& holds, int s, bool withSelf) {
  std::vector<bool> seen(parents.size());
  if (!withSelf) seen[static_cast<std::size_t>(s)] = true;
  for (int at = withSelf ? s : parents[static_cast<std::size_t>(s)]; at >= 0 && !seen[static_cast<std::size_t>(at)];
       at = parents[static_cast<std::size_t>(at)]) {
    if (holds[static_cast<std::size_t>(at)]) return at;
    seen[static_cast<std::size_t>(at)] = true;
  }
  return -1;
}

TEST(ParentLinks, ChainsAndRingsOfAnyShapeAnswerAsAWalkDoes) {
  std::mt19937 random(21);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(random() % 12);
    std::vector<int> parents(static_cast<std::size_t>(n));
    std::vector<bool> holds(static_cast<std::size_t>(n));
    for (int s = 0; s < n; ++s) {
      parents[static_cast<std::size_t>(s)] = static_cast<int>(random() % static_cast<unsigned>(n + 2)) - 1;
      if (parents[static_cast<std::size_t>(s)] >= n) parents[static_cast<std::size_t>(s)] = -1;
      holds[static_cast<std::size_t>(s)] = random() % 3 == 0;
    }
    const TacParentLinks links(parents);
    const std::vector<int> nearest = links.NearestHolder([&](int s) { return holds[static_cast<std::size_t>(s)]; });
    const std::vector<int> above = links.NearestHolderAbove(nearest);
    for (int s = 0; s < n; ++s) {
      EXPECT_EQ(nearest[static_cast<std::size_t>(s)], WalkToHolder(parents, holds, s, true)) << round << " " << s;
      EXPECT_EQ(above[static_cast<std::size_t>(s)], WalkToHolder(parents, holds, s, false)) << round << " " << s;
    }
  }
}

TEST(HostileSkins, ALongChainOrRingLoadsAndInheritsFromItsFarEnd) {
  for (const bool ring : {false, true}) {
    const auto package = MakePackage({{"Options.dat", ChainOptions(3000, ring)}});
    EXPECT_LT(package.size(), 25000u) << "a small package";
    TacSkinCommonData data;
    LoadPackage(package, data);
    ASSERT_EQ(data.gd.size(), 3002u) << "GLOBALINFO, the 3000 and TRANSPARENT";
    const int holder = data.GetSkinIndex(ring ? "S0" : "S2999");
    const int farthest = data.GetSkinIndex(ring ? "S1" : "S0");
    for (int s : {holder, farthest, data.GetSkinIndex("S1500")}) {
      EXPECT_EQ(data.gd[static_cast<std::size_t>(s)].Props[0].Color, 4660) << s;
      EXPECT_EQ(data.gd[static_cast<std::size_t>(s)].BorderIndex,
                data.gd[static_cast<std::size_t>(holder)].BorderIndex);
    }
    EXPECT_GE(data.gd[static_cast<std::size_t>(farthest)].BorderIndex, 0);
  }
}

TEST(HostileSkins, ManySectionsOfManyKeysEachLoad) {
  // 48,000 distinct keys over 6,000 sections: a table of sections by keys would hold 288 million cells.
  const auto package = MakePackage({{"Options.dat", ManyKeysOptions(6000, 8)}});
  EXPECT_LT(package.size(), 150000u);
  TacSkinCommonData data;
  LoadPackage(package, data);
  EXPECT_EQ(data.gd.size(), 6002u);
  wg::TMemIniFile store(true);
  store.SetText(ManyKeysOptions(6000, 8));
  const TsOptionsView view(store);
  EXPECT_EQ(view.ReadInteger("S5999", "K47999", -1), 7);
  EXPECT_EQ(view.ReadInteger("S4999", "K0", -1), -1) << "each section has only its own keys";
}

TEST(HostileSkins, ImagesPastThePixelBudgetFailTheLoadWithItsReason) {
  // 60 images of 4096 x 4096, each within the limit of one image, in a package of a few kilobytes.
  const auto package = ManyImagesPackage(60, 4096);
  EXPECT_LT(package.size(), 40000u);
  EXPECT_EQ(LoadFailure(package), "The skin's images are too large: together they hold more than 64 million pixels");
  // Four of them are exactly the budget.
  TacSkinCommonData data;
  LoadPackage(ManyImagesPackage(4, 4096), data);
  EXPECT_EQ(data.ExtArray.size(), 4u);
}

TEST(SkinLimits, TheOptionsTextAndItsSectionsAreLimited) {
  const std::string large = "[GLOBALINFO]\r\nDESCRIPTION=" + std::string(kMaxOptionsTextBytes, 'x') + "\r\n";
  EXPECT_EQ(LoadFailure(MakePackage({{"Options.dat", large}})).rfind("The skin's options text is too large", 0), 0u);
  std::string many;
  for (int i = 0; i <= kMaxSkinSections; ++i) many += "[S" + std::to_string(i) + "]\r";
  EXPECT_EQ(LoadFailure(MakePackage({{"Options.dat", many}})), "The skin's options have more than 10000 sections");
  // A store made some other way meets the same limit in the load itself.
  wg::TMemIniFile store(true);
  store.SetText(many);
  TacSkinCommonData data;
  EXPECT_THROW(data.LoadSkin(store, TacSkinImageSource("")), ESkinLimitError);
}

// --- Values held within their ranges ---

TEST(SkinBounds, SectionValuesOutOfRangeTakeTheNearestEnd) {
  wg::TMemIniFile store(true);
  store.SetText(
      "[A]\nSTATES=-2147483648\nTRANSPARENCY=-7\nIMAGEPERCENT=250\nGRADIENTPERCENT=101\nGRADIENTDATA=0;0;100;0;0\n"
      "GLOW=-1\nGSIZE=99999\n"
      "OUTOFFSL=-3\nOUTOPACITY=1000\n[B]\nSTATES=0\n[C]\nSTATES=2147483647\nHOTTRANSPARENCY=300\n");
  const auto gd = ReadSectionRecords(TsOptionsView(store));
  EXPECT_EQ(gd[0].States, 1);
  EXPECT_EQ(gd[0].Props[0].Transparency, 0);
  EXPECT_EQ(gd[0].Props[0].ImagePercent, 100);
  EXPECT_EQ(gd[0].Props[0].GradientPercent, 100);
  EXPECT_EQ(gd[0].GlowCount, 0) << "-1 is no value: the default";
  EXPECT_EQ(gd[0].Props[0].GlowSize, 255);
  EXPECT_EQ(gd[0].OuterOffset.left, 0);
  EXPECT_EQ(gd[0].OuterOpacity, 255);
  EXPECT_EQ(gd[1].States, 1);
  EXPECT_EQ(gd[2].States, 255);
  EXPECT_EQ(gd[2].Props[1].Transparency, 100);
}

TEST(SkinBounds, FrameMetricsStayWithinTheirRanges) {
  wg::TMemIniFile store(true);
  store.SetText(
      "[GLOBALINFO]\nTITLEHEIGHT=-20\nMAXHEIGHT=-1\nBORDERWIDTH=2147483647\nALIGNOFFSET=-99999\n"
      "BICONCLOSEGLOW=-4\nSHADOW1TRANSPARENCY=400\nLO_OFFSETL=-9\nLO_WIDTHT=-100\nSH_OPACITY=256\n");
  const TsOptionsView view(store);
  const TsSkinData d = ReadSkinData(view, 4);
  EXPECT_EQ(d.ExTitleHeight, 30);
  EXPECT_EQ(d.ExMaxHeight, 30);
  EXPECT_EQ(d.ExBorderWidth, 255);
  EXPECT_EQ(d.ExShadowOffs, -255);
  EXPECT_EQ(d.ExShadowOffsR, -255);
  EXPECT_EQ(d.BICloseGlow, 0);
  EXPECT_EQ(d.Shadow1Transparency, 100);
  const TacOuterEffects oe = ReadOuterEffects(view);
  EXPECT_EQ(oe[0].OffsetL, 0);
  EXPECT_EQ(oe[0].WidthT, -1);
  EXPECT_EQ(oe[1].Opacity, 255);
}

TEST(SkinBounds, AMaskIsHeldWithinItsImage) {
  // The border mask that took the sampler down: its rectangle upside down, two widths negative.
  TsMaskData m = ParseBordersMask("^0376^0200^0388^0028^0001^-142^-104^0001^1^1^0^0").mask;
  EXPECT_EQ(m.WT, -142);
  BoundMask(m, 400, 400);
  EXPECT_EQ(m.R, (pf::Rect{376, 200, 388, 200}));
  EXPECT_EQ(m.PictureHeight(), 0);
  EXPECT_EQ(m.WT, 0);
  EXPECT_EQ(m.WR, 0);
  // A rectangle past the image is cut at its edges; numbers out of range take the nearest end.
  m.R = {-5, 10, 9000, 30};
  m.ImageCount = -3;
  m.MaskType = -9;
  m.DrawMode = -1;
  m.BorderWidth = 300;
  BoundMask(m, 64, 20);
  EXPECT_EQ(m.R, (pf::Rect{0, 10, 64, 20}));
  EXPECT_EQ(m.ImageCount, 0);
  EXPECT_EQ(m.MaskType, -1);
  EXPECT_EQ(m.DrawMode, 0);
  EXPECT_EQ(m.BorderWidth, 255);
}

TEST(SkinBounds, LoadedMasksAreHeldWithinTheMasterBitmap) {
  TacSkinConvertor sc;
  TacImageItem master;
  master.FileName = "Master.bmp";
  master.FileStream = std::make_unique<wg::TMemoryStream>(testing::SolidBmp24(400, 30, 0x808080));
  sc.Files.push_back(std::move(master));
  wg::TMemIniFile store(true);
  store.SetText(
      "[GLOBALINFO]\nMASTERBITMAP=MASTER.BMP\n[SCROLLBAR2H]\n"
      "BORDERSMASK=^0376^0200^0388^0028^0001^-142^-104^0001^1^1^0^0\n[X]\nGLYPH=@0390@0000@0420@0040@9@0\n");
  TacSkinCommonData data;
  data.LoadSkin(store, TacSkinImageSource(&sc, ""));
  for (const TsMaskData& m : data.ma) {
    const pf::Bitmap& image = data.MaskSource(m);
    EXPECT_TRUE(m.R.left >= 0 && m.R.top >= 0 && m.R.right <= image.Width() && m.R.bottom <= image.Height() &&
                m.R.left <= m.R.right && m.R.top <= m.R.bottom)
        << m.PropertyName;
    EXPECT_GE(std::min({m.WL, m.WT, m.WR, m.WB}), 0) << m.PropertyName;
  }
  EXPECT_EQ(data.ma[static_cast<std::size_t>(data.GetMaskIndex("X", "GLYPH"))].R, (pf::Rect{390, 0, 400, 30}));
}

}  // namespace
}  // namespace skin
