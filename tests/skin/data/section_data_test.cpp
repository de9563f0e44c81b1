// Section records read from small options texts: inheritance through PARENTCLASS, limits, the hot state, the
// palette with its fallbacks, the synthesized TRANSPARENT section, the skin-wide values and the extra sections
// an application adds.
#include "skin/data/section_data.h"

#include <gtest/gtest.h>

#include "platform/color.h"
#include "platform/system.h"
#include "skin/data/skin_common_data.h"
#include "skin/render/blend.h"
#include "widget/sysutils.h"

namespace skin {
namespace {

// Builds an in-memory ini from the text so each test can state its skin inline.
wg::TMemIniFile Options(const std::string& text) {
  wg::TMemIniFile ini(true);
  ini.SetText(text);
  return ini;
}

// The system colour's RGB bits only, with the top byte masked off, which is how inherited system
// colours arrive.
wg::TColor SysRgb(int index) { return static_cast<wg::TColor>(pf::GetSysColor(index) & 0xFFFFFF); }

// Reports a missing section, then lets gd.at throw on the converted -1 instead of reading past the
// end.
const TsGeneralData& Section(const std::vector<TsGeneralData>& gd, const std::string& name) {
  const int i = FindSection(gd, name);
  EXPECT_GE(i, 0) << name;
  return gd.at(static_cast<std::size_t>(i));
}

TEST(SectionRecords, SectionNamesAndKeysMatchOnlyWithTheirOwnCase) {
  // Section names and keys are case-sensitive. The lower-case section is separate, and its
  // lower-case color key is not read, so its colour stays the default 0xFFFFFF.
  const auto gd = ReadSectionRecords(Options("[button]\ncolor=5\n[BUTTON]\nCOLOR=7\n"));
  ASSERT_EQ(gd.size(), 2u);
  EXPECT_EQ(FindSection(gd, "button"), 0);
  EXPECT_EQ(FindSection(gd, "BUTTON"), 1);
  EXPECT_EQ(FindSection(gd, "Button"), -1);
  EXPECT_EQ(FindSection(gd, ""), -1);
  EXPECT_EQ(gd[0].Props[0].Color, 0xFFFFFF) << "the lower-case key is another key";
  EXPECT_EQ(gd[1].Props[0].Color, 7);
}

TEST(SectionRecords, IntegersAreDecimalOrHexadecimalAndAnythingElseIsAbsent) {
  struct Case {
    const char* value;
    int expected;
  };
  // OUTERMODE has no range of its own (its default is 2).
  for (const Case& c : {Case{"12", 12}, Case{"$1F", 31}, Case{"0x1F", 31}, Case{"12a", 2}, Case{"", 2}, Case{"-1", 2},
                        Case{"-5", -5}}) {
    const auto gd = ReadSectionRecords(Options(std::string("[A]\nOUTERMODE=") + c.value + "\n"));
    EXPECT_EQ(gd[0].OuterMode, c.expected) << c.value;
  }
}

TEST(SectionRecords, BooleansAreExactlyTrueOrOne) {
  struct Case {
    const char* line;
    bool expected;
  };
  // Only the exact texts TRUE and 1 are true. Lower-case true, yes and an absent key are false.
  for (const Case& c : {Case{"GIVEOWNFONT=TRUE", true}, Case{"GIVEOWNFONT=1", true}, Case{"GIVEOWNFONT=true", false},
                        Case{"GIVEOWNFONT=yes", false}, Case{"", false}}) {
    const auto gd = ReadSectionRecords(Options(std::string("[A]\n") + c.line + "\n"));
    EXPECT_EQ(gd[0].GiveOwnFont, c.expected) << c.line;
  }
}

TEST(SectionRecords, DefaultsOfAnEmptySection) {
  const auto gd = ReadSectionRecords(Options("[A]\n"));
  const TsGeneralData& a = gd[0];
  EXPECT_EQ(a.States, 3);
  EXPECT_EQ(a.OuterMode, 2);
  EXPECT_EQ(a.OuterOpacity, 200);
  EXPECT_EQ(a.ImgTL, -1);
  EXPECT_EQ(a.ImgBR, -1);
  for (const TsGenState& s : a.Props) {
    EXPECT_EQ(s.Color, 0xFFFFFF);
    EXPECT_EQ(s.GlowColor, 0xFFFFFF);
    EXPECT_EQ(s.FontColor.Color, 0);
    EXPECT_EQ(s.FontColor.Left, -1);
    EXPECT_EQ(s.FontColor.Bottom, -1);
    EXPECT_TRUE(s.GradientArray.empty());
  }
}

TEST(SectionRecords, LimitsApplyToTheirKeysOnly) {
  // STATES, GLOW and OUTOFFSB are capped at 255: 300, 999 and 256 all become 255. OUTERMODE has no
  // cap, so 100000 stays.
  const auto gd = ReadSectionRecords(Options("[A]\nSTATES=300\nOUTERMODE=100000\nGLOW=999\nOUTOFFSB=256\n"));
  EXPECT_EQ(gd[0].States, 255);
  EXPECT_EQ(gd[0].OuterMode, 100000);
  EXPECT_EQ(gd[0].GlowCount, 255);
  EXPECT_EQ(gd[0].OuterOffset.bottom, 255);
}

TEST(SectionRecords, OneStateMakesTheHotLookACopyOfTheNormalOne) {
  const auto gd = ReadSectionRecords(
      Options("[A]\nSTATES=1\nCOLOR=5\nHOTCOLOR=9\nGRADIENTDATA=255;0;100;0;0;\n"
              "[B]\nSTATES=2\nCOLOR=5\nHOTCOLOR=9\nFONTCOLOR=3\n"));
  const TsGeneralData& a = gd[0];
  EXPECT_EQ(a.Props[1].Color, 5);
  EXPECT_EQ(a.Props[1].GradientArray, a.Props[0].GradientArray);
  EXPECT_EQ(a.Props[1].GradientArray.size(), 1u);
  const TsGeneralData& b = gd[1];
  EXPECT_EQ(b.Props[1].Color, 9);
  EXPECT_EQ(b.Props[1].FontColor.Color, 0) << "the hot state starts from the defaults, not the normal look";
}

TEST(SectionRecords, AValueOfMinusOneIsInheritedLikeAMissingOne) {
  const auto gd = ReadSectionRecords(
      Options("[BUTTON]\nTRANSPARENCY=40\n[A]\nPARENTCLASS=BUTTON\nTRANSPARENCY=-1\n[B]\nPARENTCLASS=BUTTON\n"));
  EXPECT_EQ(Section(gd, "A").Props[0].Transparency, 40);
  EXPECT_EQ(Section(gd, "B").Props[0].Transparency, 40);
}

TEST(SectionRecords, AChildGetsEveryKindOfValueFromItsParent) {
  const std::string btnFace = std::to_string(static_cast<wg::TColor>(pf::SysColorValue(pf::COLOR_BTNFACE)));
  // The parent's COLOR is written as the numeric system-colour value for the button face.
  const auto gd = ReadSectionRecords(Options("[BUTTON]\nSTATES=2\nCOLOR=" + btnFace +
                                             "\nHOTCOLOR=$123456\nGIVEOWNFONT=TRUE\nGLOW=4\n"
                                             "GRADIENTDATA=255;65280;100;1;0;\nHOTGRADIENTDATA=1;2;50;0;0;\n"
                                             "[CHILD]\nPARENTCLASS=BUTTON\n"));
  const TsGeneralData& parent = Section(gd, "BUTTON");
  const TsGeneralData& child = Section(gd, "CHILD");
  EXPECT_EQ(child.ParentClass, "BUTTON");
  EXPECT_EQ(parent.Props[0].Color, static_cast<wg::TColor>(pf::SysColorValue(pf::COLOR_BTNFACE)))
      << "a value written in the section itself stays as written";
  // The parent keeps that number, while the child receives the RGB value of the same system
  // colour.
  EXPECT_EQ(child.Props[0].Color, SysRgb(pf::COLOR_BTNFACE)) << "an inherited system colour arrives as RGB";
  EXPECT_EQ(child.States, 2);
  EXPECT_EQ(child.Props[1].Color, 0x123456);
  EXPECT_TRUE(child.GiveOwnFont);
  EXPECT_EQ(child.GlowCount, 4);
  ASSERT_EQ(child.Props[0].GradientArray.size(), 1u);
  EXPECT_EQ(child.Props[0].GradientArray[0].Color2, 65280u);
  EXPECT_EQ(child.Props[0].GradientArray[0].Mode1, 1);
  ASSERT_EQ(child.Props[1].GradientArray.size(), 1u);
  EXPECT_EQ(child.Props[1].GradientArray[0].Percent, 50);
}

TEST(SectionRecords, ParentChainsGoOnThroughGrandparentsAndStopAtLoops) {
  const auto gd = ReadSectionRecords(
      Options("[A]\nPARENTCLASS=B\n[B]\nPARENTCLASS=C\n[C]\nGLOW=7\nGIVEOWNFONT=1\n"
              "[X]\nPARENTCLASS=Y\n[Y]\nPARENTCLASS=X\n"
              "[SELF]\nPARENTCLASS=SELF\n[MISSING]\nPARENTCLASS=NOWHERE\n"));
  EXPECT_EQ(Section(gd, "A").GlowCount, 7);
  EXPECT_TRUE(Section(gd, "A").GiveOwnFont);
  for (const char* name : {"X", "Y", "SELF", "MISSING"}) {
    const TsGeneralData& g = Section(gd, name);
    EXPECT_EQ(g.States, 3) << name;
    EXPECT_EQ(g.Props[0].Color, 0xFFFFFF) << name;
    EXPECT_FALSE(g.GiveOwnFont) << name;
    EXPECT_EQ(g.Props[0].GradientPercent, 0) << name;
  }
}

TEST(SectionRecords, ShortGradientTextsMeanNoGradientAndLongerOnesGoToTheParser) {
  const auto gd = ReadSectionRecords(
      Options("[NA]\nGRADIENTPERCENT=40\nGRADIENTDATA=N/A\n[EMPTY]\nGRADIENTPERCENT=40\nGRADIENTDATA=\n"
              "[TWO]\nGRADIENTPERCENT=40\nGRADIENTDATA=ab\n[NONE]\nGRADIENTPERCENT=40\n"));
  EXPECT_EQ(Section(gd, "NA").Props[0].GradientPercent, 40);
  EXPECT_TRUE(Section(gd, "NA").Props[0].GradientArray.empty());
  for (const char* name : {"EMPTY", "TWO", "NONE"}) {
    EXPECT_EQ(Section(gd, name).Props[0].GradientPercent, 0) << name;
  }
}

TEST(SectionRecords, AMalformedGradientFailsTheLoad) {
  // A gradient text the parser cannot read throws, which fails the whole read.
  EXPECT_ANY_THROW(ReadSectionRecords(Options("[A]\nGRADIENTDATA=x;y;z;w;v;\n")));
}

// --- skin-wide values and outer effects ---

TEST(SkinWideValues, StoredSkinValuesAndTheirDefaults) {
  const TsSkinData d = ReadSkinData(
      Options("[GLOBALINFO]\nTITLEHEIGHT=26\nBORDERWIDTH=4\nFORMOFFSET=9\nVERSION=8.00\nALIGNOFFSET=3\n"
              "ALIGNOFFSETT=1\nAEROBLUR=2\n[TABTOP]\nTABSCOVERING=2\n"),
      5);
  EXPECT_EQ(d.ExTitleHeight, 26);
  EXPECT_EQ(d.ExMaxHeight, 26);
  EXPECT_EQ(d.ExBorderWidth, 4);
  EXPECT_EQ(d.ExContentOffs, 9);
  EXPECT_EQ(d.Version, 8.0);
  EXPECT_EQ(d.ExShadowOffsR, 3);
  EXPECT_EQ(d.ExShadowOffsT, 1);
  EXPECT_TRUE(d.UseAeroBluring);
  EXPECT_EQ(d.TabsCovering, 2);
  EXPECT_EQ(d.RibbonCovering, 0);

  // A title height of 0 falls back to 30. A version that is not a number reads as 0.0.
  const TsSkinData e = ReadSkinData(Options("[GLOBALINFO]\nTITLEHEIGHT=0\nVERSION=abc\n"), 5);
  EXPECT_EQ(e.ExTitleHeight, 30);
  EXPECT_EQ(e.ExMaxHeight, 30);
  EXPECT_EQ(e.ExContentOffs, 5) << "the platform's frame width";
  EXPECT_EQ(e.Version, 0.0);
  EXPECT_EQ(e.Shadow1Blur, -1);
  EXPECT_EQ(e.ComboBoxMargin, 2);
  EXPECT_EQ(e.BrightMin, -50);
}

TEST(SkinWideValues, TheVersionReadsWithAPointWhateverTheUserWrites) {
  const pf::NumberFormat old = pf::GetNumberFormat();
  // A comma decimal separator is installed and reloaded before the read. The old format is
  // restored before the assertion, so a failure cannot leave the comma format in place for later
  // tests.
  pf::NumberFormat comma = old;
  comma.decimalSeparator = ",";
  comma.thousandSeparator = ".";
  pf::SetNumberFormat(comma);
  wg::ReloadFormatSettings();
  const double version = ReadSkinVersion(Options("[GLOBALINFO]\nVERSION=7.46\n"));
  pf::SetNumberFormat(old);
  wg::ReloadFormatSettings();
  EXPECT_DOUBLE_EQ(version, 7.46);
}

TEST(SkinWideValues, OuterEffectDefaults) {
  // oe[0] is the outline (LO_ keys) and oe[1] is the shadow (SH_ keys). SH_OPACITY=80 changes only
  // oe[1]. oe[1].WidthT stays -1, meaning it is taken later from the shadow's mask.
  const TacOuterEffects oe = ReadOuterEffects(Options("[GLOBALINFO]\nSH_OPACITY=80\n"));
  EXPECT_EQ(oe[0].ColorL, 0xFFFFFF);
  EXPECT_EQ(oe[0].ColorT, 0);
  EXPECT_EQ(oe[0].OffsetB, 4);
  EXPECT_EQ(oe[0].Opacity, 200);
  EXPECT_EQ(oe[1].OffsetL, 3);
  EXPECT_EQ(oe[1].OffsetB, 5);
  EXPECT_EQ(oe[1].Opacity, 80);
  EXPECT_EQ(oe[1].WidthT, -1);
  EXPECT_EQ(oe[0].Source, 2);
}

// --- palette ---

TEST(Palette, WithoutEditTheEditColoursAreTheSystemOnes) {
  const wg::TMemIniFile ini = Options("[GLOBALINFO]\nFONTCOLOR=$101010\n");
  // Without an EDIT section the edit colours are the system window colours. FONTCOLOR in
  // GLOBALINFO becomes the label text colour.
  const TacPalette p = ReadPalette(ini, ReadSectionRecords(ini));
  EXPECT_EQ(p[pcEditText], SysRgb(pf::COLOR_WINDOWTEXT));
  EXPECT_EQ(p[pcEditBG], SysRgb(pf::COLOR_WINDOW));
  EXPECT_EQ(p[pcMainColor], SysRgb(pf::COLOR_BTNFACE));
  EXPECT_EQ(p[pcLabelText], 0x101010);
  EXPECT_EQ(p[pcWebText], 0xFF0000);
  EXPECT_EQ(p[pcWebTextHot], 0x0000FF);
  // The inverted entries swap text and background. Odd rows use the background, and even rows mix
  // in 0.05 of the text colour.
  EXPECT_EQ(p[pcEditText_Inverted], p[pcEditBG]);
  EXPECT_EQ(p[pcEditBG_Inverted], p[pcEditText]);
  EXPECT_EQ(p[pcEditBG_OddRow], p[pcEditBG]);
  EXPECT_EQ(p[pcEditBG_EvenRow], static_cast<wg::TColor>(WeighColors(static_cast<pf::Color>(p[pcEditText]),
                                                                     static_cast<pf::Color>(p[pcEditBG]), 0.05)));
}

TEST(Palette, EditColoursAreConvertedToRgbAndMixedForEvenRows) {
  const std::string face = std::to_string(static_cast<wg::TColor>(pf::SysColorValue(pf::COLOR_BTNFACE)));
  // An EDIT colour written as a system-colour number is converted to RGB. $0000C8 is red 200 in
  // the low byte.
  const wg::TMemIniFile ini = Options("[EDIT]\nCOLOR=" + face + "\nFONTCOLOR=$0000C8\n");
  const TacPalette p = ReadPalette(ini, ReadSectionRecords(ini));
  EXPECT_EQ(p[pcEditBG], SysRgb(pf::COLOR_BTNFACE));
  EXPECT_EQ(p[pcEditText], 0xC8);
  // 0.05 of (200, 0, 0) and 0.95 of the face colour, each channel truncated.
  const wg::TColor bg = SysRgb(pf::COLOR_BTNFACE);
  const int red = static_cast<int>(200 * 0.05L + (bg & 0xFF) * 0.95L);
  EXPECT_EQ(p[pcEditBG_EvenRow] & 0xFF, red);
}

TEST(Palette, OneAlertKeyColoursThreeEntries) {
  // EDITTEXT_ALERT sets the alert, caution and bypassed text entries alike. Without it, each entry
  // keeps its own fixed default.
  const wg::TMemIniFile with = Options("[GLOBALINFO]\nEDITTEXT_ALERT=$0000C0\nEDITBG_ALERT=$111111\n");
  const TacPalette p = ReadPalette(with, ReadSectionRecords(with));
  EXPECT_EQ(p[pcEditText_Alert], 0xC0);
  EXPECT_EQ(p[pcEditText_Caution], 0xC0);
  EXPECT_EQ(p[pcEditText_Bypassed], 0xC0);
  EXPECT_EQ(p[pcEditBG_Caution], 0x111111);
  const wg::TMemIniFile without = Options("[GLOBALINFO]\n");
  const TacPalette q = ReadPalette(without, ReadSectionRecords(without));
  EXPECT_EQ(q[pcEditText_Alert], 0x0000FF);
  EXPECT_EQ(q[pcEditText_Caution], 0x8597D9);
  EXPECT_EQ(q[pcEditText_Bypassed], 0x4AB28F);
  EXPECT_EQ(q[pcEditBG_Alert], 0x95A7E9);
  EXPECT_EQ(q[pcEditText_Ok], 0x008000);
}

TEST(Palette, SelectionColoursWithTheirFallbacks) {
  {
    // With two states, the hot colours give the focused selection entries.
    const wg::TMemIniFile ini = Options("[SELECTION]\nSTATES=2\nCOLOR=1\nFONTCOLOR=2\nHOTCOLOR=3\nHOTFONTCOLOR=4\n");
    const TacPalette p = ReadPalette(ini, ReadSectionRecords(ini));
    EXPECT_EQ(p[pcSelectionBG], 1);
    EXPECT_EQ(p[pcSelectionText], 2);
    EXPECT_EQ(p[pcSelectionBG_Focused], 3);
    EXPECT_EQ(p[pcSelectionText_Focused], 4);
  }
  {
    const wg::TMemIniFile ini = Options("[SELECTION]\nSTATES=1\nCOLOR=1\nFONTCOLOR=2\nHOTCOLOR=3\n");
    const TacPalette p = ReadPalette(ini, ReadSectionRecords(ini));
    EXPECT_EQ(p[pcSelectionBG_Focused], 1) << "one state: the focused look is the normal one";
    EXPECT_EQ(p[pcSelectionText_Focused], 2);
  }
  {
    // A fuchsia selection text falls back to the menu item's hot look.
    const wg::TMemIniFile ini = Options(
        "[SELECTION]\nFONTCOLOR=$FF00FF\n[MENUITEM]\nSTATES=2\nHOTCOLOR=$00AA00\nHOTFONTCOLOR=$000077\n");
    const TacPalette p = ReadPalette(ini, ReadSectionRecords(ini));
    EXPECT_EQ(p[pcSelectionText], 0x77);
    EXPECT_EQ(p[pcSelectionText_Focused], 0x77);
    EXPECT_EQ(p[pcSelectionBG], 0xAA00);
    EXPECT_EQ(p[pcSelectionBG_Focused], 0xAA00);
  }
  {
    // A fuchsia hot text in the menu item is not used. The selection text stays the system
    // highlight-text colour, kept as a system colour and not converted.
    const wg::TMemIniFile ini = Options("[MENUITEM]\nSTATES=2\nHOTFONTCOLOR=$FF00FF\n");
    const TacPalette p = ReadPalette(ini, ReadSectionRecords(ini));
    EXPECT_EQ(p[pcSelectionText], wg::clHighlightText) << "kept as the system colour";
  }
  {
    // With neither section, the selection entries are the system highlight colours converted to
    // RGB.
    const wg::TMemIniFile ini = Options("[GLOBALINFO]\n");
    const TacPalette p = ReadPalette(ini, ReadSectionRecords(ini));
    EXPECT_EQ(p[pcSelectionText], SysRgb(pf::COLOR_HIGHLIGHTTEXT));
    EXPECT_EQ(p[pcSelectionBG], SysRgb(pf::COLOR_HIGHLIGHT));
    EXPECT_EQ(p[pcSelectionBG_Focused], SysRgb(pf::COLOR_HIGHLIGHT));
  }
}

// --- TRANSPARENT and the extra sections ---

TEST(TransparentSection, AddedAtTheEndWithTheLabelColourUnlessTheSkinHasOne) {
  // The section gets one state, full transparency and the label colour for its font. A second call
  // finds it already there and adds nothing.
  std::vector<TsGeneralData> gd = ReadSectionRecords(Options("[A]\n[B]\n"));
  TacPalette palette{};
  palette[pcLabelText] = 0x123456;
  AddTransparentSection(gd, palette);
  ASSERT_EQ(gd.size(), 3u);
  const TsGeneralData& t = gd[2];
  EXPECT_EQ(t.ClassName, "TRANSPARENT");
  EXPECT_EQ(t.States, 1);
  for (const TsGenState& s : t.Props) {
    EXPECT_EQ(s.Transparency, 100);
    EXPECT_EQ(s.Color, 0xFFFFFF);
    EXPECT_EQ(s.GlowColor, 0);
    EXPECT_EQ(s.FontColor.Color, 0x123456);
    EXPECT_EQ(s.FontColor.Left, -1);
  }
  AddTransparentSection(gd, palette);
  EXPECT_EQ(gd.size(), 3u);
}

TEST(CommonSections, StoredWithoutBlanksExceptInComments) {
  // Blanks are removed from section names and key lines, but lines starting with ';' are kept as
  // written.
  EXPECT_EQ(NormalizeCommonSections({"[MY PANEL]", " COLOR = 5 ", "; a comment stays"}),
            (std::vector<std::string>{"[MYPANEL]", "COLOR=5", "; a comment stays"}));
}

TEST(CommonSections, NewSectionsStartFromTheirParentAndKeepExistingOnesUnchanged) {
  std::vector<TsGeneralData> gd = ReadSectionRecords(
      Options("[BUTTON]\nSTATES=2\nCOLOR=5\nHOTCOLOR=6\nGLOW=3\nGRADIENTPERCENT=50\n"
              "GRADIENTDATA=1;2;100;0;0;\n"));
  // Lines before the first section header are ignored, and so is the existing BUTTON section.
  // PARENTCLASS=button is upper-cased to BUTTON. HOTCOLOR=-1 keeps the parent's 6. Lower-case true
  // counts as true here. ;COLOR=77 is a comment.
  AddCommonSections(gd, {"ignored=1", "[BUTTON]", "COLOR=99", "[MYBTN]", "PARENTCLASS=button", "COLOR=0x10",
                         "HOTCOLOR=-1", "GIVEOWNFONT=true", ";COLOR=77", "[PLAIN]", "STATES=1", "COLOR=8", "HOTCOLOR=9",
                         "GRADIENTDATA=1;2;100;0;0;"});
  ASSERT_EQ(gd.size(), 3u);
  EXPECT_EQ(gd[0].Props[0].Color, 5) << "a section the skin has is left alone";
  const TsGeneralData& mine = gd[1];
  EXPECT_EQ(mine.ClassName, "MYBTN");
  EXPECT_EQ(mine.ParentClass, "BUTTON");
  EXPECT_EQ(mine.Props[0].Color, 0x10);
  EXPECT_EQ(mine.Props[1].Color, 6) << "-1 keeps the parent's value";
  EXPECT_EQ(mine.GlowCount, 3);
  EXPECT_TRUE(mine.GiveOwnFont);
  // New sections take their parent's values but not its gradient, so the percent is 0.
  EXPECT_EQ(mine.Props[0].GradientPercent, 0) << "the gradient is not inherited";
  const TsGeneralData& plain = gd[2];
  // A section without a parent records the text "-1". With STATES=1 its hot look copies the normal
  // one, gradient included.
  EXPECT_EQ(plain.ParentClass, "-1");
  EXPECT_EQ(plain.States, 1);
  EXPECT_EQ(plain.Props[1].Color, 8);
  EXPECT_EQ(plain.Props[1].GradientArray.size(), 1u);
}

// --- the manager-facing queries ---

TEST(CommonData, SkinSectionsAreListedOnlyWhileASkinIsActive) {
  TacSkinCommonData data;
  data.gd = ReadSectionRecords(Options("[GLOBALINFO]\n[BUTTON]\n"));
  wg::TStringList sl;
  sl.Add("old");
  // The list is cleared even while no skin is active. It is filled with the section names only
  // after Active is set.
  data.GetSkinSections(sl);
  EXPECT_EQ(sl.Count(), 0);
  data.CommonSkinData.Active = true;
  data.GetSkinSections(sl);
  EXPECT_EQ(sl.Items(), (std::vector<std::string>{"GLOBALINFO", "BUTTON"}));
  // Valid skin indexes run from 0 to the section count minus 1.
  EXPECT_TRUE(data.IsValidSkinIndex(1));
  EXPECT_FALSE(data.IsValidSkinIndex(2));
  EXPECT_FALSE(data.IsValidSkinIndex(-1));
}

TEST(CommonData, PaletteGetters) {
  TacSkinCommonData data;
  // Each palette entry is filled with 100 plus its index, so every getter's value shows which
  // entry it read.
  for (int i = 0; i < kPaletteSize; ++i) data.Palette[i] = 100 + i;
  EXPECT_EQ(data.GetGlobalColor(), 100 + pcMainColor);
  EXPECT_EQ(data.GetGlobalFontColor(), 100 + pcLabelText);
  EXPECT_EQ(data.GetActiveEditColor(), 100 + pcEditBG);
  EXPECT_EQ(data.GetActiveEditFontColor(), 100 + pcEditText);
  EXPECT_EQ(data.GetHighLightColor(true), 100 + pcSelectionBG_Focused);
  EXPECT_EQ(data.GetHighLightColor(false), 100 + pcSelectionBG);
  EXPECT_EQ(data.GetHighLightFontColor(true), 100 + pcSelectionText_Focused);
  EXPECT_EQ(data.GetHighLightFontColor(false), 100 + pcSelectionText);
}

}  // namespace
}  // namespace skin
