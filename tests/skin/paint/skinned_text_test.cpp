// Text in a skin's colours: recoloured text colours, section text with contours and the disabled look, text on
// working bitmaps that leaves everything outside the letters alone, and the glow's mask, blur and composition.
#include "skin/paint/skinned_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/text.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/control_skin_data.h"
#include "skin/manage/skin_manager.h"
#include "skin/render/bitmap32.h"
#include "skin/render/recolor.h"
#include "tests/skin/paint/paint_test_util.h"
#include "widget/forms.h"
#include "widget/graphics.h"

namespace skin {
namespace {

using test::Opaque;

constexpr std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0x00FFFFFF; }

// The darkest pixel of a rect, as 0xRRGGBB: where the letters cover a pixel fully it shows the text colour.
std::uint32_t Darkest(const pf::Bitmap& b, const pf::Rect& r) {
  std::uint32_t best = 0xFFFFFF;
  int bestSum = 3 * 255 + 1;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const std::uint32_t p = b.Pixel(x, y);
      const int sum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
      if (sum < bestSum) {
        bestSum = sum;
        best = Rgb(p);
      }
    }
  }
  return best;
}

class SkinnedText : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_.ConstData.Sections.fill(-1);
    skin_.CommonSkinData.Active = true;
    font_.SetName("Tahoma");
    font_.SetHeight(-20);
  }
  int AddSection(wg::TColor text, wg::TColor background, wg::TColor hotText = 0x0000FF) {
    TsGeneralData g;
    g.ClassName = "S" + std::to_string(skin_.gd.size());
    g.States = 2;
    g.Props[0].FontColor.Color = text;
    g.Props[0].Color = background;
    g.Props[1].FontColor.Color = hotText;
    skin_.gd.push_back(g);
    return static_cast<int>(skin_.gd.size()) - 1;
  }
  // A canvas to draw on, white unless asked otherwise.
  wg::TBitmap& Canvas(wg::TColor background = wg::clWhite) {
    bitmap_.SetSize(120, 40);
    wg::TCanvas& c = bitmap_.Canvas();
    c.Brush().SetColor(background);
    c.FillRect({0, 0, 120, 40});
    c.Font().Assign(font_);
    return bitmap_;
  }

  // The skin the manager holds, so that a control's skin data reads the sections made here.
  TsSkinManager manager_{nullptr};
  TacSkinCommonData& skin_ = manager_.CommonData();
  // A control with skin data of its own, as a skinned control has.
  wg::TGraphicControl control_{nullptr};
  TsCommonData data_{control_, 500, false};
  wg::TFont font_;
  wg::TBitmap bitmap_;
  const pf::Rect box_{4, 4, 116, 36};
};

TEST_F(SkinnedText, TextColoursAreRecolouredAsTheControlIs) {
  EXPECT_EQ(TextColorFor(0x336699, data_.View()), 0x336699u) << "nothing to recolour";
  EXPECT_EQ(TextColorFor(pf::SysColorValue(pf::COLOR_WINDOWTEXT), data_.View()), 0u) << "a system colour becomes RGB";
  data_.FHUEOffset = 120;
  EXPECT_EQ(TextColorFor(0x0000FF, data_.View()), 0x00FF00u) << "red turned by 120 degrees is green";
  data_.FHUEOffset = 0;
  data_.FSaturation = 100;  // 100 * 2.55 is exactly 255
  const pf::Color pushed = ColorToPixel(ShiftSaturation(255, ColorToPixel(0x406080))) & 0xFFFFFF;
  EXPECT_EQ(TextColorFor(0x406080, data_.View()), pushed);
  data_.FSaturation = 1000;  // a setting beyond 100 pushes no further than the full amount
  EXPECT_EQ(TextColorFor(0x406080, data_.View()), pushed);
  data_.FSaturation = -1000;
  EXPECT_EQ(TextColorFor(0x406080, data_.View()),
            ColorToPixel(ShiftSaturation(-255, ColorToPixel(0x406080))) & 0xFFFFFF);
  data_.FSaturation = 0;
  data_.FColorTone = 0x0000FF;
  EXPECT_EQ(TextColorFor(0x808080, data_.View()), 0x00007Fu) << "the tone by the brightest channel: 128 * 255 >> 8";
}

TEST_F(SkinnedText, DisabledSectionTextIsFortyPercentTextAndSixtyPercentSection) {
  // 255 * 0.6 is just below 153 in extended precision and truncates to 152.
  const int s = AddSection(0x000000, 0xFFFFFF);
  DrawSectionText(Canvas().Canvas(), "IIII", false, &skin_, 0, s, 0, box_);
  EXPECT_EQ(Darkest(*bitmap_.Image(), box_), 0x989898u);
}

TEST_F(SkinnedText, SectionTextTakesItsStateColoursAndContours) {
  const int s = AddSection(0x336699, 0xFFFFFF, 0x0000FF);
  DrawSectionText(Canvas().Canvas(), "IIII", true, &skin_, 0, s, 0, box_);
  EXPECT_EQ(Darkest(*bitmap_.Image(), box_), 0x996633u) << "the normal text colour";
  DrawSectionText(Canvas().Canvas(), "IIII", true, &skin_, 1, s, 0, box_);
  EXPECT_EQ(Darkest(*bitmap_.Image(), box_), 0xFF0000u) << "every state from 1 up draws in the hot colour";

  // A left contour shows one pixel left of the main text, a bottom one a pixel below it.
  auto inkBox = [&] {
    pf::Rect ink{box_.right, box_.bottom, box_.left, box_.top};
    for (int y = box_.top; y < box_.bottom; ++y) {
      for (int x = box_.left; x < box_.right; ++x) {
        if (Rgb(bitmap_.Image()->Pixel(x, y)) == 0xFFFFFF) continue;
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
      }
    }
    return ink;
  };
  DrawSectionText(Canvas().Canvas(), "I", true, &skin_, 0, s, 0, box_);
  const pf::Rect alone = inkBox();
  skin_.gd[s].Props[0].FontColor.Left = 0x000000;
  skin_.gd[s].Props[0].FontColor.Bottom = 0x000000;
  DrawSectionText(Canvas().Canvas(), "I", true, &skin_, 0, s, 0, box_);
  EXPECT_EQ(inkBox(), (pf::Rect{alone.left - 1, alone.top, alone.right, alone.bottom + 1}));

  // Without a valid section the canvas draws in its own colour.
  wg::TCanvas& plain = Canvas().Canvas();
  plain.Font().SetColor(0x00FF00);
  DrawSectionText(plain, "IIII", true, &skin_, 0, 99, 0, box_);
  EXPECT_EQ(Darkest(*bitmap_.Image(), box_), 0x00FF00u);
}

TEST_F(SkinnedText, TextOnABitmapLeavesEverythingOutsideTheLettersAlone) {
  // A pattern with a translucent alpha, so that a touched pixel shows by its alpha as well as its colour.
  std::unique_ptr<pf::Bitmap> b = pf::Bitmap::Create(100, 30, false);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 100; ++x) b->SetPixel(x, y, 0x37000000u | static_cast<std::uint32_t>(0xC0C0C0 + x));
  }
  const std::unique_ptr<pf::Bitmap> before = b->Clone();
  const pf::Rect rect{10, 2, 90, 28};
  DrawTextOnBitmap(*b, "IIIl", 0x102030, 0, rect, font_);
  int letters = 0, full = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 100; ++x) {
      const std::uint32_t was = before->Pixel(x, y), now = b->Pixel(x, y);
      if (now == was) continue;
      ++letters;
      EXPECT_TRUE(rect.Contains({x, y})) << x << "," << y;
      EXPECT_EQ(now >> 24, 0xFFu) << "a pixel the letters touch becomes opaque";
      full += now == Opaque(0x302010);
    }
  }
  EXPECT_GT(letters, 20);
  EXPECT_GT(full, 0) << "where the letters cover a pixel it takes the text colour";

  // A rect that starts left of and above the bitmap is cut off there; nothing is drawn for an empty text.
  const std::unique_ptr<pf::Bitmap> cut = pf::Bitmap::Create(20, 20, false);
  DrawTextOnBitmap(*cut, "IIII", 0x000000, 0, {-30, -4, 20, 20}, font_);
  DrawTextOnBitmap(*cut, "", 0x000000, 0, cut->Bounds(), font_);
  const std::unique_ptr<pf::Bitmap> untouched = pf::Bitmap::Create(20, 20, false);
  DrawTextOnBitmap(*untouched, "", 0x000000, 0, untouched->Bounds(), font_);
  EXPECT_EQ(test::CountOf(*untouched, untouched->Bounds(), 0u), 400);
}

TEST_F(SkinnedText, SectionTextOnABitmapUsesTheHotColoursWhenAsked) {
  const int s = AddSection(0x00FF00, 0xFFFFFF, 0x0000FF);
  std::unique_ptr<pf::Bitmap> b = test::Solid(120, 40, Opaque(0xFFFFFF));
  DrawSectionTextOnBitmap(*b, "IIII", false, &skin_, false, s, 0, box_, font_);
  EXPECT_EQ(Darkest(*b, box_), 0x00FF00u);
  b = test::Solid(120, 40, Opaque(0xFFFFFF));
  DrawSectionTextOnBitmap(*b, "IIII", false, &skin_, true, s, 0, box_, font_);
  EXPECT_EQ(Darkest(*b, box_), 0xFF0000u);
  b = test::Solid(120, 40, Opaque(0xFFFFFF));
  font_.SetColor(0x808080);
  DrawSectionTextOnBitmap(*b, "IIII", false, &skin_, true, -1, 0, box_, font_);
  EXPECT_EQ(Darkest(*b, box_), 0x808080u) << "without a section the font's own colour";
}

TEST_F(SkinnedText, AGlowOfSizeThreeUsesAMaskSevenPixelsLargerAndAFiveTapAverage) {
  EXPECT_EQ(GlowBlurHalfWidth(1), 1);
  EXPECT_EQ(GlowBlurHalfWidth(3), 2);  // K = floor(1.17741 * 3) = 3
  EXPECT_EQ(GlowBlurHalfWidth(10), 10);
  EXPECT_EQ(GlowBlurHalfWidth(16), 15);  // K reaches the kernel's end at 16

  std::unique_ptr<pf::Bitmap> b = test::Solid(140, 60, Opaque(0x000000));
  const pf::Rect rect{20, 15, 100, 45};
  GlowMask mask;
  DrawGlowText(*b, "Tornavel", rect, mask, 0xFFFFFF, 3, 0, 0, font_);
  EXPECT_EQ(mask.Width(), rect.Width() + 14);
  EXPECT_EQ(mask.Height(), rect.Height() + 14);
  EXPECT_EQ(mask.Taps(), 5);
  // The mask's border rows never see a letter: it stays white there, and the glow does not reach that far.
  for (int x = 0; x < mask.Width(); ++x) EXPECT_EQ(mask.At(x, 0), 255) << x;
  std::uint8_t darkest = 255;
  for (int y = 0; y < mask.Height(); ++y) {
    for (int x = 0; x < mask.Width(); ++x) darkest = std::min(darkest, mask.At(x, y));
  }
  EXPECT_LT(darkest, 128) << "the blurred letters darken the mask";
  // White glow over black: glowing pixels lighten towards white, and only inside the glow rect (text rect moved
  // by one pixel and grown by 3 + 4).
  const pf::Rect glowRect = rect.Offset(1, 1).Inflate(7, 7);
  int lit = 0;
  for (int y = 0; y < b->Height(); ++y) {
    for (int x = 0; x < b->Width(); ++x) {
      if (b->Pixel(x, y) == Opaque(0)) continue;
      ++lit;
      EXPECT_TRUE(glowRect.Contains({x, y})) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 100);
}

TEST_F(SkinnedText, NoGlowForSizeZeroAndNoMoreThanSixteenForAnyLargerSize) {
  std::unique_ptr<pf::Bitmap> b = test::Solid(100, 50, Opaque(0x123456));
  GlowMask mask;
  for (int size : {0, -5}) DrawGlowText(*b, "Tornavel", {10, 10, 90, 40}, mask, 0xFFFFFF, size, 15, 0, font_);
  EXPECT_TRUE(test::AllOf(*b, b->Bounds(), Opaque(0x123456)));
  EXPECT_EQ(mask.Width(), 0);

  DrawGlowText(*b, "Tornavel", {10, 10, 90, 40}, mask, 0xFFFFFF, 100000, 15, 0, font_);
  EXPECT_EQ(mask.Width(), 80 + 2 * (kMaxGlowSize + 4));
  EXPECT_EQ(mask.Taps(), 2 * GlowBlurHalfWidth(kMaxGlowSize) + 1);
}

TEST_F(SkinnedText, AKeptGlowMaskIsDrawnAgainForAnotherTextOfTheSameSize) {
  GlowMask mask;
  std::unique_ptr<pf::Bitmap> b = test::Solid(100, 50, Opaque(0));
  DrawGlowText(*b, "IIIIIIII", {10, 10, 90, 40}, mask, 0xFFFFFF, 2, 0, 0, font_);
  std::vector<std::uint8_t> first;
  for (int x = 0; x < mask.Width(); ++x) first.push_back(mask.At(x, mask.Height() / 2));
  DrawGlowText(*b, "--------", {10, 10, 90, 40}, mask, 0xFFFFFF, 2, 0, 0, font_);
  std::vector<std::uint8_t> second;
  for (int x = 0; x < mask.Width(); ++x) second.push_back(mask.At(x, mask.Height() / 2));
  EXPECT_NE(first, second) << "the mask still shows the first text";
}

TEST_F(SkinnedText, AControlOfATransparentSectionWritesInItsParentsTextSectionWithItsContours) {
  const int transparent = AddSection(0x0000FF, 0xFFFFFF);
  const int parents = AddSection(0x00FF00, 0xFFFFFF);
  skin_.ConstData.Sections[ssTransparent] = transparent;
  // The parent, a window, names its text section; it is told where the control lies.
  pf::InstallHeadlessDesktop({640, 480});
  wg::TForm parent(nullptr);
  parent.HandleNeeded();
  pf::Rect asked;
  parent.WindowProc = [&](wg::TMessage& m) {
    if (m.Msg == SKM_COMMAND && SubCommandOf(m.WParam) == SKC_GET_FONT_SECTION) {
      auto* query = pf::FromLParam<FontSectionQuery>(m.LParam);
      asked = query->Bounds;
      query->SkinIndex = parents;
      m.Result = 1;
    }
  };
  control_.SetBounds(7, 9, 50, 20);
  control_.SetParent(&parent);
  data_.SkinIndex = transparent;
  DrawControlText(Canvas().Canvas(), "IIII", true, 0, data_.TextView(), 0, box_);
  EXPECT_EQ(Darkest(*bitmap_.Image(), box_), 0x00FF00u) << "the parent's section's colour";
  EXPECT_EQ(asked, (pf::Rect{7, 9, 57, 29}));

  // A section of its own is not asked about; its top contour lies a pixel above the letters, in its colour.
  const int own = AddSection(0x000000, 0xFFFFFF);
  skin_.gd[own].Props[0].FontColor.Top = 0x0000FF;
  data_.SkinIndex = own;
  asked = {};
  DrawControlText(Canvas().Canvas(), "I", true, 0, data_.TextView(), 0, box_);
  EXPECT_EQ(asked, pf::Rect{});
  int topInk = -1, topRed = -1;
  for (int y = box_.top; y < box_.bottom && (topInk < 0 || topRed < 0); ++y) {
    for (int x = box_.left; x < box_.right; ++x) {
      const std::uint32_t p = Rgb(bitmap_.Image()->Pixel(x, y));
      if (p != 0xFFFFFF && topRed < 0) topRed = y;
      if (p == 0x000000 && topInk < 0) topInk = y;
    }
  }
  EXPECT_EQ(topRed + 1, topInk);
  control_.SetParent(nullptr);
}

TEST_F(SkinnedText, AControlsTextIsRecolouredAndADisabledUnskinnedOneIsEmbossed) {
  const int s = AddSection(0x0000FF, 0xFFFFFF);
  data_.SkinIndex = s;
  data_.FHUEOffset = 120;
  ASSERT_TRUE(data_.TextView().Skinned);
  DrawControlText(Canvas().Canvas(), "IIII", true, 0, data_.TextView(), 0, box_);
  EXPECT_EQ(Darkest(*bitmap_.Image(), box_), 0x00FF00u) << "red text of a control turned by 120 degrees";

  // A hot web button is underlined, its normal look not; a section with a glow glows into the control's cache.
  skin_.ConstData.Sections[ssWebBtn] = s;
  skin_.gd[s].Props[1].GlowSize = 2;
  skin_.gd[s].Props[1].GlowColor = 0x00FFFF;
  data_.Cache().SetSize(120, 40);
  pf::Bitmap& cache = *data_.Cache().Image();
  FillPixels(cache, cache.Bounds(), 0, 255);
  wg::TCanvas& normal = Canvas().Canvas();
  DrawControlText(normal, "IIII", true, 0, data_.TextView(), 0, box_);
  EXPECT_FALSE(normal.Font().Style() & wg::fsUnderline);
  EXPECT_TRUE(test::AllOf(cache, cache.Bounds(), Opaque(0))) << "no glow in the normal state";
  wg::TCanvas& hot = Canvas().Canvas();
  DrawControlText(hot, "IIII", true, 1, data_.TextView(), 0, box_);
  EXPECT_TRUE(hot.Font().Style() & wg::fsUnderline);
  EXPECT_FALSE(test::AllOf(cache, cache.Bounds(), Opaque(0))) << "the hot state's glow";
  data_.FCacheBmp.reset();

  data_.FCustomFont = true;  // the control keeps its own colour
  wg::TCanvas& own = Canvas().Canvas();
  own.Font().SetColor(0x808000);
  DrawControlText(own, "IIII", true, 0, data_.TextView(), 0, box_);
  EXPECT_EQ(Darkest(*bitmap_.Image(), box_), 0x008080u);

  // Disabled and not skinned: the highlight one pixel down and right of the shadow-coloured text.
  data_.SkinIndex = -1;
  data_.FCustomFont = false;
  ASSERT_FALSE(data_.TextView().Skinned);
  DrawControlText(Canvas(0xC0C0C0).Canvas(), "I", false, 0, data_.TextView(), 0, box_);
  auto firstColumnOf = [&](std::uint32_t rgb) {
    for (int x = box_.left; x < box_.right; ++x) {
      for (int y = box_.top; y < box_.bottom; ++y) {
        if (Rgb(bitmap_.Image()->Pixel(x, y)) == rgb) return x;
      }
    }
    return -1;
  };
  const int shadow = firstColumnOf(0x808080), highlight = firstColumnOf(0xFFFFFF);
  ASSERT_GE(shadow, 0);
  EXPECT_EQ(highlight, shadow + 1);
}

}  // namespace
}  // namespace skin
