// Masks from small options texts and images made here: the four value grammars, the master bitmap and the
// external images from a package or a folder, corner types, slice widths, the lookups by name with their parents,
// the fixed indexes, and the tints that end a load.
#include <gtest/gtest.h>

#include "platform/color.h"
#include "skin/data/mask_grammar.h"
#include "skin/data/skin_common_data.h"
#include "skin/data/skin_package.h"
#include "skin/data/skin_version.h"
#include "skin/render/recolor.h"
#include "tests/skin/data/image_builder.h"
#include "tests/skin/data/package_builder.h"
#include "widget/sysutils.h"

namespace skin {
namespace {

using testing::MakeBmp24;
using testing::MakePng;
using testing::SolidBitmap;
using testing::SolidBmp24;
using testing::TempFolder;

// Wraps the options text in an in-memory ini so each test can write a whole skin as one string
// literal; it is returned by value and handed straight to the loader.
wg::TMemIniFile Options(const std::string& text) {
  wg::TMemIniFile ini(true);
  ini.SetText(text);
  return ini;
}

// Appends a named file entry, backed by a memory stream over the given bytes, to the convertor's
// file list. The name is stored as given. Package lookups compare the entry's upper-cased name
// with the option value, which is why tests add "Xb.png" but refer to "XB.PNG".
void AddEntry(TacSkinConvertor& sc, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  TacImageItem item;
  item.FileName = name;
  item.FileStream = std::make_unique<wg::TMemoryStream>(bytes);
  sc.Files.push_back(std::move(item));
}

// A package with a 40 x 20 grey master bitmap and whatever images the test adds.
class PackedSkin {
 public:
  // The grey 40 x 20 master answers the MASTERBITMAP=MASTER.BMP in kGlobal. Tests that need a
  // master with particular pixels clear Files first and add their own.
  PackedSkin() { AddEntry(sc, "Master.bmp", SolidBmp24(40, 20, 0x808080)); }
  TacSkinConvertor sc;
  // Passes the address of sc, not a copy, together with an empty second argument.
  TacSkinImageSource Source() const { return TacSkinImageSource(&sc, ""); }
};

// Version 8.00 selects the newer-skin path, which premultiplies PNG images. The master name is
// upper case, as package lookups require.
const std::string kGlobal = "[GLOBALINFO]\nVERSION=8.00\nMASTERBITMAP=MASTER.BMP\n";

// --- the grammars on their own ---

TEST(MaskGrammars, TheKindOfAValueIsItsFirstCharacterOrAnImageName) {
  EXPECT_EQ(MaskGrammarOf("@0000"), MaskGrammar::Image);
  EXPECT_EQ(MaskGrammarOf("^0000"), MaskGrammar::Borders);
  EXPECT_EQ(MaskGrammarOf("~0000"), MaskGrammar::Texture);
  EXPECT_EQ(MaskGrammarOf("!A.PNG"), MaskGrammar::ExternalImage);
  // A bare file name counts as a whole-file image only for .JPG or .BMP, with or without a folder
  // path. WOOD.PNG, N/A and the empty value all give None.
  EXPECT_EQ(MaskGrammarOf("WOOD.JPG"), MaskGrammar::WholeFile);
  EXPECT_EQ(MaskGrammarOf("C:\\TILES\\WOOD.BMP"), MaskGrammar::WholeFile);
  EXPECT_EQ(MaskGrammarOf("WOOD.PNG"), MaskGrammar::None);
  EXPECT_EQ(MaskGrammarOf("N/A"), MaskGrammar::None);
  EXPECT_EQ(MaskGrammarOf(""), MaskGrammar::None);
}

TEST(MaskGrammars, ImageMaskOfTheCheckBox) {
  // The fields are left 217, top 0, right 262, bottom 30, then 3 pictures and mask type 1. Each
  // picture is 45 / 3 = 15 wide, and mask type 1 halves the 30-pixel height to 15.
  const TsMaskData m = ParseImageMask("@0217@0000@0262@0030@3@1").mask;
  EXPECT_EQ(m.R, (pf::Rect{217, 0, 262, 30}));
  EXPECT_EQ(m.ImageCount, 3);
  EXPECT_EQ(m.PictureWidth(), 15);
  EXPECT_EQ(m.MaskType, 1);
  EXPECT_EQ(m.PictureHeight(), 15) << "the lower half is the transparency mask";
  EXPECT_EQ(m.ImgType, TacImgType::itisaGlyph);
  EXPECT_EQ(m.DrawMode, 0);
  EXPECT_EQ(m.WL + m.WT + m.WR + m.WB, 0);
}

TEST(MaskGrammars, BordersMaskWithItsOwnAndWithComputedWidths) {
  // The fields are the rectangle, the four slice widths 8, 7, 9 and 4, then 3 pictures, mask type
  // 1, draw mode 1 and border width 1. Non-zero widths are kept exactly as written.
  const TsMaskData m = ParseBordersMask("^0152^0030^0206^0056^0008^0007^0009^0004^3^1^1^1").mask;
  EXPECT_EQ(m.R, (pf::Rect{152, 30, 206, 56}));
  EXPECT_EQ(m.WL, 8);
  EXPECT_EQ(m.WT, 7);
  EXPECT_EQ(m.WR, 9);
  EXPECT_EQ(m.WB, 4);
  EXPECT_EQ(m.ImageCount, 3);
  EXPECT_EQ(m.MaskType, 1);
  EXPECT_EQ(m.DrawMode, 1);
  EXPECT_EQ(m.BorderWidth, 1);
  EXPECT_EQ(m.ImgType, TacImgType::itisaGlyph);

  // All four widths are 0 and the border width is 3, so every computed slice takes the border
  // width of 3.
  const TsMaskData w3 = ParseBordersMask("^0000^0000^0060^0030^0000^0000^0000^0000^2^0^0^3").mask;
  EXPECT_EQ(w3.WL, 3);
  EXPECT_EQ(w3.WT, 3);
  EXPECT_EQ(w3.WB, 3);
  // With border width 0 the slices come from the picture size. 60 / 2 pictures = 30 per picture,
  // and a third of that is 10. Mask type 1 gives the height 30 / (1 * 3 + 3) = 5.
  const TsMaskData w0 = ParseBordersMask("^0000^0000^0060^0030^0000^0000^0000^0000^2^1^0^0").mask;
  EXPECT_EQ(w0.WL, 10) << "60 pixels, two pictures, three slices each";
  EXPECT_EQ(w0.WR, 10);
  EXPECT_EQ(w0.WT, 5) << "30 pixels over (1 * 3 + 3)";
  const TsMaskData none = ParseBordersMask("^0000^0000^0060^0030^0000^0000^0000^0000^0^0^0^0").mask;
  EXPECT_EQ(none.WL, 0) << "no pictures: no slices, and no division by zero";
}

TEST(MaskGrammars, TextureWithAndWithoutItsImage) {
  // The fields are the rectangle 145,10 to 146,56, a two-digit draw mode 03, then mask type 2. A
  // texture always has one picture and no file name unless one follows.
  const MaskSpec plain = ParseTextureMask("~0145~0010~0146~0056~03~2");
  EXPECT_EQ(plain.mask.R, (pf::Rect{145, 10, 146, 56}));
  EXPECT_EQ(plain.mask.DrawMode, 3);
  EXPECT_EQ(plain.mask.MaskType, 2);
  EXPECT_EQ(plain.mask.ImageCount, 1);
  EXPECT_EQ(plain.mask.ImgType, TacImgType::itisaTexture);
  EXPECT_TRUE(plain.fileName.empty());
  // This value is 23 characters long, so no mask-type field is read and the type stays 0. The full
  // form "...~00~2" is 25 characters.
  EXPECT_EQ(ParseTextureMask("~0145~0010~0146~0056~00").mask.MaskType, 0) << "shorter than 25 characters";
  EXPECT_EQ(ParseTextureMask("~0145~0010~0146~0056~00~0~WOOD.BMP").fileName, "WOOD.BMP");
}

TEST(MaskGrammars, AFixedPositionWithoutANumberIsAConversionError) {
  // Fields are read at fixed positions. A non-digit where a number belongs, or a value too short
  // to reach a field, throws EConvertError.
  EXPECT_THROW(ParseImageMask("@02X7@0000@0262@0030@3@1"), wg::EConvertError);
  EXPECT_THROW(ParseImageMask("@0217@0000"), wg::EConvertError) << "a value that ends early";
  EXPECT_THROW(ParseBordersMask("^0152^0030^0206^0056^0008^0008^0009^0004^3^1^1^Z"), wg::EConvertError);
  EXPECT_THROW(ParseTextureMask("~0145~0010~0146~0056~A0~0"), wg::EConvertError);
  // The separators are not checked.
  EXPECT_EQ(ParseImageMask("@0217x0000y0262z0030w3v1").mask.R.right, 262);
}

TEST(MaskGrammars, ExternalImageFieldsSplitAtExclamationMarks) {
  // The fields are the name XB.PNG, 2 pictures, mask type 0, image type 3 (glow), four widths of
  // 26 and draw mode 1. The rectangle stays unset until FinishExternalMask supplies the image
  // size.
  MaskSpec parsed = ParseExternalMask("!XB.PNG!2!0!3!0026!0026!0026!0026!1");
  EXPECT_EQ(parsed.fileName, "XB.PNG");
  // FinishExternalMask sets R to the decoded image's size, 0,0 to 108,54.
  FinishExternalMask(parsed, 108, 54);
  EXPECT_EQ(parsed.mask.R, (pf::Rect{0, 0, 108, 54}));
  EXPECT_EQ(parsed.mask.ImageCount, 2);
  EXPECT_EQ(parsed.mask.ImgType, TacImgType::itisaGlow);
  EXPECT_EQ(parsed.mask.WL, 26);
  EXPECT_EQ(parsed.mask.WB, 26);
  EXPECT_EQ(parsed.mask.DrawMode, 1);

  // Empty fields are skipped, giving HUGE.BMP, 3 pictures, "X" read as mask type 0, and type 9
  // clamped to itisaPngGlyph. On a 90 x 30 image the computed widths are 90 / 3 / 3 = 10 and 30 /
  // 3 = 10. Draw mode defaults to 0.
  MaskSpec short_ = ParseExternalMask("!!HUGE.BMP!!3!X!9");  // empty fields skipped, "X" reads as 0
  EXPECT_EQ(short_.fileName, "HUGE.BMP");
  EXPECT_EQ(short_.mask.ImageCount, 3);
  EXPECT_EQ(short_.mask.MaskType, 0);
  EXPECT_EQ(short_.mask.ImgType, TacImgType::itisaPngGlyph) << "types above 4 count as 4";
  FinishExternalMask(short_, 90, 30);
  EXPECT_EQ(short_.mask.WL, 10);
  EXPECT_EQ(short_.mask.WT, 10);
  EXPECT_EQ(short_.mask.DrawMode, 0);

  // With zero pictures no slices are computed. A negative image type reads as itisaBorder.
  MaskSpec odd = ParseExternalMask("!A.BMP!0!-1!-7");
  FinishExternalMask(odd, 90, 30);
  EXPECT_EQ(odd.mask.WL, 0) << "no pictures: no slices";
  EXPECT_EQ(odd.mask.WT, 0);
  EXPECT_EQ(odd.mask.ImgType, TacImgType::itisaBorder);
}

// --- loading masks ---

TEST(LoadMasks, OptionValuesBecomeMasksInSectionAndKeyOrder) {
  PackedSkin skin;
  AddEntry(skin.sc, "Xb.png", MakePng(*SolidBitmap(108, 54, 0xFF102030)));
  TacSkinCommonData data;
  // Masks are appended in section order and key order. The N/A value and the COLOR key make none,
  // so four masks come from the options.
  data.LoadSkin(Options(kGlobal + "EXBORDER=!XB.PNG!2!0!3!0026!0026!0026!0026!1\nBICLOSEALONE=N/A\n"
                                  "BOXCHECKED=@0217@0000@0262@0030@3@1\n"
                                  "[BUTTON]\nBORDERSMASK=^0000^0000^0030^0010^0001^0001^0001^0001^3^0^0^0\n"
                                  "PATTERN=~0001~0001~0002~0002~00~0\nCOLOR=5\n"),
                skin.Source());
  // LoadSkin then appends the shadow and outline masks, in that order, at indexes 4 and 5.
  ASSERT_EQ(data.ma.size(), 4u + 2u) << "four from the options, then the two outer effects";
  EXPECT_EQ(data.ma[0].PropertyName, "EXBORDER");
  EXPECT_EQ(data.ma[0].SkinIndex, 0);
  EXPECT_EQ(data.ma[0].ClassName, "GLOBALINFO");
  EXPECT_EQ(data.ma[1].PropertyName, "BOXCHECKED");
  EXPECT_EQ(data.ma[2].ClassName, "BUTTON");
  EXPECT_EQ(data.ma[2].SkinIndex, 1);
  EXPECT_EQ(data.ma[3].ImgType, TacImgType::itisaTexture);
  EXPECT_EQ(data.ma[4].PropertyName, "SH_MASK") << "the shadow's mask comes before the outline's";
  EXPECT_EQ(data.ma[5].PropertyName, "LO_MASK");

  // ConstData.ExBorder holds the index of the EXBORDER mask. Its bitmap is the decoded PNG, and
  // its rectangle is the image's full size.
  const TsMaskData& ex = data.ma[data.ConstData.ExBorder];
  EXPECT_EQ(ex.R, (pf::Rect{0, 0, 108, 54}));
  EXPECT_EQ(ex.ImgType, TacImgType::itisaGlow);
  ASSERT_TRUE(ex.Bmp);
  EXPECT_EQ(ex.Bmp->Width(), 108);
  // BICLOSEALONE=N/A produced no mask, so its fixed index stays -1. CheckBox[1] is BOXCHECKED's
  // index, 1.
  EXPECT_EQ(data.ConstData.MaskCloseAloneBtn, -1);
  EXPECT_EQ(data.ConstData.CheckBox[1], 1);
  EXPECT_EQ(data.MasterBitmap->Width(), 40);
}

TEST(LoadMasks, AConversionErrorInAFixedPositionFailsTheLoad) {
  PackedSkin skin;
  TacSkinCommonData data;
  // LoadAllMasks lets the EConvertError from a fixed-position field propagate, so one bad value
  // aborts the whole load.
  EXPECT_THROW(data.LoadAllMasks(Options(kGlobal + "[A]\nBORDERSMASK=^00X0^0000^0030^0010\n"), skin.Source()),
               wg::EConvertError);
}

TEST(LoadMasks, TheMasterBitmapBecomesOpaqueExceptItsFuchsia) {
  PackedSkin skin;
  skin.sc.Files.clear();
  // A 4 x 4 master of 0x336699 with a single fuchsia pixel at (1, 2).
  AddEntry(skin.sc, "Master.bmp", SolidBmp24(4, 4, 0x336699, {{1, 2}}));
  TacSkinCommonData data;
  data.LoadAllMasks(Options(kGlobal), skin.Source());
  // Ordinary pixels get full alpha, 0xFF. The fuchsia pixel gets alpha 0 and keeps its colour
  // bits.
  EXPECT_EQ(data.MasterBitmap->Pixel(0, 0), 0xFF336699u);
  EXPECT_EQ(data.MasterBitmap->Pixel(1, 2), 0x00FF00FFu);
}

TEST(LoadMasks, TheMasterBitmapNameMustBeUpperCaseInAPackageButNotInAFolder) {
  PackedSkin skin;
  TacSkinCommonData data;
  const std::string lower = "[GLOBALINFO]\nMASTERBITMAP=Master.bmp\n";
  // In a package, the entry "Master.bmp" is upper-cased to MASTER.BMP and compared with the value
  // "Master.bmp", so nothing matches and the master is left 0 wide.
  data.LoadAllMasks(Options(lower), skin.Source());
  EXPECT_EQ(data.MasterBitmap->Width(), 0) << "the entry's upper-cased name is compared with the value";

  TempFolder folder;
  folder.Write("master.bmp", SolidBmp24(6, 3, 0x101010));
  // In a folder the file is found whichever case the value uses.
  data.LoadAllMasks(Options(lower), TacSkinImageSource(folder.Path()));
  EXPECT_EQ(data.MasterBitmap->Width(), 6);
  data.LoadAllMasks(Options("[GLOBALINFO]\nMASTERBITMAP=MASTER.BMP\n"), TacSkinImageSource(folder.Path()));
  EXPECT_EQ(data.MasterBitmap->Width(), 6) << "upper-case names of folder skins made elsewhere";
  // A load that finds no master resets the width to 0, even though the previous load had found a
  // 6-wide bitmap.
  data.LoadAllMasks(Options("[GLOBALINFO]\nMASTERBITMAP=NONE.BMP\n"), TacSkinImageSource(folder.Path()));
  EXPECT_EQ(data.MasterBitmap->Width(), 0);
}

TEST(LoadMasks, OneExternalFileIsDecodedOnceAndShared) {
  PackedSkin skin;
  AddEntry(skin.sc, "Huge.bmp", SolidBmp24(30, 12, 0x404040));
  TacSkinCommonData data;
  // HUGE.BMP is referred to three ways: as an external borders value, as a whole-file PATTERN, and
  // as the file of a texture. GLYPH and OTHER name files that are absent, so they make no masks.
  data.LoadAllMasks(Options(kGlobal + "[A]\nBORDERSMASK=!HUGE.BMP!3!1!0!0031!0031!0032!0032!4\n"
                                      "[B]\nPATTERN=HUGE.BMP\nHOTPATTERN=~0000~0000~0010~0010~00~0~HUGE.BMP\n"
                                      "GLYPH=!MISSING.BMP!1!0\nOTHER=MISSING.JPG\n"),
                    skin.Source());
  ASSERT_EQ(data.ma.size(), 3u) << "missing images make no masks";
  // The file is decoded once. ExtArray keeps one entry under the upper-case name, and all three
  // masks point at the same bitmap.
  EXPECT_EQ(data.ExtArray.size(), 1u);
  EXPECT_EQ(data.ExtArray[0].FileName, "HUGE.BMP");
  EXPECT_EQ(data.ma[0].Bmp, data.ma[1].Bmp);
  EXPECT_EQ(data.ma[1].Bmp, data.ma[2].Bmp);
  const TsMaskData& whole = data.ma[1];
  EXPECT_EQ(whole.ImgType, TacImgType::itisaTexture);
  // A whole-file image becomes a one-picture texture covering the full 30 x 12 image. Its slices
  // are 30 / 3 = 10 and 12 / 3 = 4.
  EXPECT_EQ(whole.R, (pf::Rect{0, 0, 30, 12}));
  EXPECT_EQ(whole.WL, 10);
  EXPECT_EQ(whole.WT, 4);
  // Section index 2 is B (after GLOBALINFO and A). Its GLYPH value named a missing file, so there
  // is no mask.
  EXPECT_EQ(data.GetMaskIndex(2, "GLYPH"), -1);
}

TEST(LoadMasks, JpegImagesAreDecodedOpaque) {
  PackedSkin skin;
  AddEntry(skin.sc, "wood.jpg", testing::MakeJpeg(16, 8, 0x808080));
  TacSkinCommonData data;
  data.LoadAllMasks(Options(kGlobal + "[A]\nPATTERN=WOOD.JPG\n"), skin.Source());
  ASSERT_EQ(data.ma.size(), 1u);
  const pf::Bitmap& bmp = *data.ma[0].Bmp;
  EXPECT_EQ(bmp.Width(), 16);
  // JPEG pixels get alpha 0xFF. The colour is compared within 2 because the encoding is lossy.
  EXPECT_EQ(bmp.Pixel(3, 3) >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>(bmp.Pixel(3, 3) & 0xFF), 0x80, 2);
}

TEST(LoadMasks, PngImagesArePremultipliedForNewerSkins) {
  for (const char* version : {"8.00", "7.00"}) {
    PackedSkin skin;
    AddEntry(skin.sc, "Xb.png", MakePng(*SolidBitmap(4, 4, 0x80FF8040)));
    TacSkinCommonData data;
    data.LoadAllMasks(Options(std::string("[GLOBALINFO]\nVERSION=") + version + "\nA=!XB.PNG!1!0\n"), skin.Source());
    ASSERT_EQ(data.ma.size(), 1u);
    const bool newer = std::string(version) == "8.00";
    // Version 8.00 multiplies each channel by alpha 128 and divides by 256, truncating: 0xFF gives
    // 0x7F, 0x80 gives 0x40 and 0x40 gives 0x20. Version 7.00 keeps the straight values.
    EXPECT_EQ(data.ma[0].Bmp->Pixel(0, 0), newer ? 0x807F4020u : 0x80FF8040u) << version;
  }
}

TEST(LoadMasks, CornerTypesFromFuchsiaInTheCornersOfTheFirstPicture) {
  PackedSkin skin;
  skin.sc.Files.clear();
  // Two pictures of 10 x 10 side by side; fuchsia at (8, 8), in the first picture's two-pixel bottom-right
  // corner, and at (15, 0), inside the second picture only.
  AddEntry(skin.sc, "Master.bmp", SolidBmp24(21, 11, 0x808080, {{8, 8}, {15, 0}}));
  TacSkinCommonData data;
  // A has two-pixel corners, so the first picture's bottom-right corner covers x 8 to 9 and y 8 to
  // 9 and contains (8, 8). B's one-pixel corner covers only (9, 9). The fuchsia pixel at (15, 0)
  // lies only in the second picture and is never examined.
  data.LoadAllMasks(Options(kGlobal + "[A]\nBORDERSMASK=^0000^0000^0020^0010^0002^0002^0002^0002^2^0^0^0\n"
                                      "[B]\nBORDERSMASK=^0000^0000^0020^0010^0001^0001^0001^0001^2^0^0^0\n"
                                      "[BUTTON_HUGE]\nBORDERSMASK=^0000^0000^0020^0010^0001^0001^0001^0001^2^0^0^0\n"
                                      "[C]\nBORDERSMASK=^0000^0000^0020^0000^0002^0002^0002^0002^2^0^0^0\n"),
                    skin.Source());
  ASSERT_EQ(data.ma.size(), 4u);
  EXPECT_EQ(data.ma[0].CornerType, 1);
  EXPECT_EQ(data.ma[1].CornerType, 0) << "one-pixel corners miss (8, 8)";
  // BUTTON_HUGE gets corner type 2 even though its one-pixel corners miss every fuchsia pixel.
  EXPECT_EQ(data.ma[2].CornerType, 2);
  EXPECT_EQ(data.ma[3].CornerType, 0) << "no height";
}

TEST(LoadMasks, ExtraSectionBitmapsFromDisk) {
  TempFolder folder;
  folder.Write("master.bmp", SolidBmp24(4, 4, 0x101010));
  folder.Write("extra.bmp", SolidBmp24(5, 5, 0x202020, {{0, 0}}));
  TacSkinCommonData data;
  // Only entries under a section other than GLOBALINFO are loaded. Section and key names are
  // upper-cased. A missing file and an empty value make no mask, so IMG, other and empty produce
  // nothing.
  data.CommonSections = {"[GLOBALINFO]", "IMG=EXTRA.BMP", "[myPanel]", "image=extra.bmp", "other=none.bmp", "empty="};
  data.LoadAllMasks(Options(kGlobal), TacSkinImageSource(folder.Path()));
  ASSERT_EQ(data.ma.size(), 1u);
  EXPECT_EQ(data.ma[0].ClassName, "MYPANEL");
  EXPECT_EQ(data.ma[0].PropertyName, "IMAGE");
  // MYPANEL is not a skin section, so the mask records -1 as its section index.
  EXPECT_EQ(data.ma[0].SkinIndex, -1);
  EXPECT_EQ(data.ma[0].Bmp->Pixel(1, 1), 0xFF202020u);
  EXPECT_EQ(data.ma[0].Bmp->Pixel(0, 0), 0x00FF00FFu);
}

// --- outer effects ---

TEST(OuterEffects, MasksBySource) {
  PackedSkin skin;
  TacSkinCommonData data;
  // LO_SOURCE=0 gives the outline no mask. SH_SOURCE=2 generates a blur mask for the shadow, which
  // is therefore the only mask, at index 0.
  data.LoadSkin(Options(kGlobal + "LO_SOURCE=0\nSH_SOURCE=2\nSH_WIDTHL=5\n"), skin.Source());
  EXPECT_EQ(data.oe[0].Mask, -1);
  ASSERT_EQ(data.oe[1].Mask, 0);
  const TsMaskData& blur = data.ma[0];
  // The blur picture is 19 wide and twice that high, 38, because mask type 1 puts a 19 x 19
  // transparency half below the picture. WL is 9, the picture's centre.
  EXPECT_EQ(blur.Bmp->Width(), 19);
  EXPECT_EQ(blur.Bmp->Height(), 38);
  EXPECT_EQ(blur.WL, 9);
  EXPECT_EQ(blur.MaskType, 1);
  EXPECT_EQ(blur.DrawMode, 1);
  EXPECT_EQ(blur.ImageCount, 1);
  // SH_WIDTHL=5 is kept as written. WidthT defaults to -1, so it takes the mask's 9.
  EXPECT_EQ(data.oe[1].WidthL, 5) << "a width of its own stays";
  EXPECT_EQ(data.oe[1].WidthT, 9);
  // The blur's mask half: opaque (black) in the middle, transparent (white) at the rim.
  EXPECT_EQ(blur.Bmp->Pixel(9, 19 + 9) & 0xFF, 0u);
  EXPECT_EQ(blur.Bmp->Pixel(0, 19) & 0xFF, 255u);

  TacSkinCommonData own;
  // Source 1 takes the mask from the LO_MASK or SH_MASK option value. SH_SOURCE=1 has no SH_MASK,
  // so the shadow gets -1.
  own.LoadSkin(Options(kGlobal + "LO_SOURCE=1\nLO_MASK=^0000^0000^0030^0010^0001^0001^0001^0001^3^0^0^0\n"
                                 "SH_SOURCE=1\n"),
               skin.Source());
  EXPECT_EQ(own.oe[1].Mask, -1) << "source 1 without a mask value";
  ASSERT_GE(own.oe[0].Mask, 0);
  EXPECT_EQ(own.ma[own.oe[0].Mask].ImgType, TacImgType::itisaBorder);
  EXPECT_EQ(own.ma[own.oe[0].Mask].R.right, 30);
}

// --- lookups and fixed indexes ---

class Lookups : public ::testing::Test {
 protected:
  void SetUp() override {
    // CHILD inherits from BUTTON and has two states. LOOP1 and LOOP2 name each other as parent.
    // PANEL's widths are all 0, so they are computed. UPDOWNBTNRIGHT and COMBOBTN are sections
    // without masks of their own.
    data.LoadSkin(Options(kGlobal + "BICONCLOSE=@0000@0000@0030@0010@3@0\nLO_SOURCE=0\nSH_SOURCE=0\n"
                                    "[BUTTON]\nBORDERSMASK=^0000^0000^0030^0010^0001^0001^0001^0001^3^0^0^0\n"
                                    "PATTERN=~0001~0001~0002~0002~00~0\n"
                                    "[CHILD]\nPARENTCLASS=BUTTON\nSTATES=2\n"
                                    "[LOOP1]\nPARENTCLASS=LOOP2\n[LOOP2]\nPARENTCLASS=LOOP1\n"
                                    "[EDIT]\nBORDERSMASK=^0000^0000^0030^0010^0001^0001^0001^0001^3^0^0^0\n"
                                    "[PANEL]\nBORDERSMASK=^0000^0000^0030^0010^0000^0000^0000^0000^3^0^0^0\n"
                                    "[UPDOWNBTN]\nGLYPHMASK=@0000@0000@0030@0010@3@0\n[UPDOWNBTNRIGHT]\n"
                                    "[COMBOBOX]\nGLYPHMASK=@0000@0000@0030@0010@1@0\n[COMBOBTN]\n"),
                  skin.Source());
  }
  PackedSkin skin;
  TacSkinCommonData data;
};

TEST_F(Lookups, MaskLookupsFollowParentsOnlyWhereTheyShould) {
  const int button = data.GetSkinIndex("BUTTON"), child = data.GetSkinIndex("CHILD");
  const int border = data.GetMaskIndex(button, "BUTTON", "BORDERSMASK");
  ASSERT_GE(border, 0);
  // Lookups by section index follow PARENTCLASS, so CHILD finds BUTTON's BORDERSMASK. The
  // name-only overload looks only in the named section.
  EXPECT_EQ(data.GetMaskIndex(child, "CHILD", "BORDERSMASK"), border);
  EXPECT_EQ(data.GetMaskIndex(child, "BORDERSMASK"), border);
  EXPECT_EQ(data.GetMaskIndex("CHILD", "BORDERSMASK"), -1) << "by name alone there is no inheritance";
  EXPECT_EQ(data.GetMaskIndex("BUTTON", "BORDERSMASK"), border);
  EXPECT_EQ(data.GetMaskIndex("", "BORDERSMASK"), -1);
  EXPECT_EQ(data.GetMaskIndex(-1, "BORDERSMASK"), -1);
  // The parent walk through LOOP1 and LOOP2 ends with -1 instead of running forever.
  EXPECT_EQ(data.GetMaskIndex(data.GetSkinIndex("LOOP1"), "BORDERSMASK"), -1) << "a loop of parents ends";
  EXPECT_EQ(data.GetTextureIndex(child, "CHILD", "PATTERN"), data.GetTextureIndex(button, "PATTERN"));
  EXPECT_EQ(data.GetTextureIndex(child, "PATTERN"), data.GetTextureIndex(button, "BUTTON", "PATTERN"));
  // Texture lookups return only masks of texture type, so a borders mask gives -1.
  EXPECT_EQ(data.GetTextureIndex(button, "BORDERSMASK"), -1) << "only textures";
  EXPECT_EQ(data.GetTextureIndex(data.GetSkinIndex("LOOP2"), "LOOP2", "PATTERN"), -1);
}

TEST_F(Lookups, SectionRecordsGetTheirMaskIndexes) {
  const TsGeneralData& child = data.gd[data.GetSkinIndex("CHILD")];
  // A section's record stores mask indexes resolved through its parents. Props[0] uses the normal
  // texture. CHILD's second state has no HOTPATTERN, so it gets -1.
  EXPECT_EQ(child.BorderIndex, data.GetMaskIndex("BUTTON", "BORDERSMASK"));
  EXPECT_EQ(child.TextureNormal, data.GetTextureIndex(data.GetSkinIndex("BUTTON"), "PATTERN"));
  EXPECT_EQ(child.Props[0].TextureIndex, child.TextureNormal);
  EXPECT_EQ(child.Props[1].TextureIndex, -1);
  EXPECT_EQ(child.ImgTL, -1);
  EXPECT_EQ(child.ScrollBorderOffset, 0);
  EXPECT_EQ(data.gd[data.GetSkinIndex("EDIT")].ScrollBorderOffset, -1);
  EXPECT_EQ(data.gd[data.GetSkinIndex("LOOP1")].ScrollBorderOffset, -2);
  // The TRANSPARENT section is appended after every section the skin defines. Its index is stored
  // in Sections[ssTransparent].
  const TsGeneralData& transparent = data.gd.back();
  EXPECT_EQ(transparent.ClassName, "TRANSPARENT");
  EXPECT_EQ(transparent.BorderIndex, -1);
  EXPECT_EQ(data.ConstData.Sections[ssTransparent], static_cast<int>(data.gd.size()) - 1);
}

TEST_F(Lookups, FixedIndexesWithTheirFallbacks) {
  const TConstantSkinData& c = data.ConstData;
  // GLOBALINFO is the first section, so its index is 0.
  EXPECT_EQ(c.IndexGLobalInfo, 0);
  EXPECT_EQ(c.MaskCloseBtn, data.GetMaskIndex("GLOBALINFO", "BICONCLOSE"));
  // The right-hand up-down button has its own UPDOWNBTNRIGHT section. That section has no
  // GLYPHMASK, and it gets -1 rather than UPDOWNBTN's glyph. The other three sides use UPDOWNBTN
  // and its glyph.
  EXPECT_EQ(c.UpDownBtns[asRight].SkinSection, "UPDOWNBTNRIGHT");
  EXPECT_EQ(c.UpDownBtns[asRight].GlyphIndex, -1);
  for (TacSide side : {asLeft, asTop, asBottom}) {
    EXPECT_EQ(c.UpDownBtns[side].SkinSection, "UPDOWNBTN");
    EXPECT_EQ(c.UpDownBtns[side].GlyphIndex, data.GetMaskIndex("UPDOWNBTN", "GLYPHMASK"));
  }
  // The combo button's section is COMBOBTN, but its glyph is COMBOBOX's GLYPHMASK.
  EXPECT_EQ(c.ComboBtn.SkinSection, "COMBOBTN");
  EXPECT_EQ(c.ComboBtn.GlyphIndex, data.GetMaskIndex("COMBOBOX", "GLYPHMASK"));
  // Fixed entries whose sections are absent keep -1 and an empty name, as ssMenuItem does without
  // a MENUITEM section.
  EXPECT_EQ(c.Scrolls[asLeft].SkinIndex, -1);
  EXPECT_EQ(c.Scrolls[asLeft].SkinSection, "");
  EXPECT_EQ(c.Tabs[tlSingle][asTop].MaskIndex, -1);
  EXPECT_EQ(c.Sections[ssButton], data.GetSkinIndex("BUTTON"));
  EXPECT_EQ(c.Sections[ssPanel], data.GetSkinIndex("PANEL"));
  EXPECT_EQ(c.Sections[ssMenuItem], -1);
}

TEST_F(Lookups, SliceWidths) {
  const int button = data.GetMaskIndex("BUTTON", "BORDERSMASK");
  EXPECT_EQ(data.MaskWidthLeft(button), 1);
  const int panel = data.GetMaskIndex("PANEL", "BORDERSMASK");
  // PANEL's zero widths were computed at parse time: 30 / 3 pictures = 10 per picture, and a third
  // of that is 3.
  EXPECT_EQ(data.MaskWidthLeft(panel), 3) << "30 pixels, three pictures, a third of a picture each side";
  TsMaskData& m = data.ma[panel];
  // With stored widths and border width both 0, the width functions return a whole picture, 10
  // wide and, with mask type 0, 10 high.
  m.WL = m.WT = m.WR = m.WB = 0;
  m.BorderWidth = 0;
  EXPECT_EQ(data.MaskWidthLeft(panel), 10) << "a whole picture";
  EXPECT_EQ(data.MaskWidthTop(panel), 10);
  // A non-zero border width is returned for every side.
  m.BorderWidth = 4;
  EXPECT_EQ(data.MaskWidthRight(panel), 4);
  EXPECT_EQ(data.MaskWidthBottom(panel), 4);
  m.BorderWidth = 0;
  // With no pictures the left width is the full 30 and the right width is 0. Indexes outside the
  // mask list return 0.
  m.ImageCount = 0;
  EXPECT_EQ(data.MaskWidthLeft(panel), 30);
  EXPECT_EQ(data.MaskWidthRight(panel), 0);
  EXPECT_EQ(data.MaskWidthLeft(-1), 0);
  EXPECT_EQ(data.MaskWidthTop(static_cast<int>(data.ma.size())), 0);
}

// --- the version warning and the tints ---

TEST(SkinLoad, ANewerSkinWarnsWithTheStandardDialogRuleOffMeanwhile) {
  // The sink records the rule bits in force while the message is shown. kRuleStdDialogs is cleared
  // then (seen is 1) and restored afterwards.
  unsigned rules = kRuleStdDialogs | 1u;
  unsigned seen = 0;
  SkinMessageSink previous = SetSkinMessageSink([&](std::string_view, unsigned) { seen = rules; });
  // Version 11.0 warns and returns true. 10.99 and 7.0 return false.
  EXPECT_TRUE(CheckSkinVersion(11.0, &rules));
  SetSkinMessageSink(std::move(previous));
  EXPECT_EQ(seen, 1u);
  EXPECT_EQ(rules, kRuleStdDialogs | 1u);
  EXPECT_FALSE(CheckSkinVersion(10.99, &rules));
  EXPECT_FALSE(CheckSkinVersion(7.0, &rules));

  // MessageCatcher collects messages until it is destroyed, so the 11.5 load's single warning can
  // be inspected.
  testing::MessageCatcher loads;
  PackedSkin skin;
  TacSkinCommonData data;
  data.LoadSkin(Options("[GLOBALINFO]\nVERSION=11.5\n"), skin.Source());
  ASSERT_EQ(loads.shown.size(), 1u);
  EXPECT_EQ(loads.shown[0].first, MsgSkinVersionNotSupported());
  EXPECT_EQ(loads.shown[0].second, kWarningMessage);
}

TEST(SkinLoad, HueLeavesFuchsiaAndKeptTitleButtonsAlone) {
  PackedSkin skin;
  skin.sc.Files.clear();
  // A blue 20 x 10 master with one fuchsia pixel at (15, 5).
  AddEntry(skin.sc, "Master.bmp", SolidBmp24(20, 10, 0x0000FF, {{15, 5}}));  // blue, one fuchsia pixel
  TacSkinCommonData data;
  data.HueOffset = 120;
  // With BIKEEPHUE=2 and a hue offset of 120, the BICONCLOSE rectangle 0,0 to 10,10 keeps its
  // colour. The BICONMAX rectangle 10,0 to 20,5 is shifted.
  data.LoadSkin(Options(kGlobal + "BIKEEPHUE=2\nBICONCLOSE=@0000@0000@0010@0010@1@0\n"
                                  "BICONMAX=@0010@0000@0020@0005@1@0\n[A]\nCOLOR=$0000FF\nFONTCOLOR=-1\n"),
                skin.Source());
  EXPECT_EQ(data.MasterBitmap->Pixel(3, 3), 0xFF0000FFu) << "the close button keeps its colour";
  EXPECT_EQ(data.MasterBitmap->Pixel(12, 2), ShiftHue(120, 0xFF0000FFu)) << "only the close buttons";
  // Fuchsia is skipped by the hue shift and stays transparent.
  EXPECT_EQ(data.MasterBitmap->Pixel(15, 5), 0x00FF00FFu);
  const TsGeneralData& a = data.gd[data.GetSkinIndex("A")];
  // Section colours are shifted with ShiftColorHue. A font-colour side of -1 stays -1.
  EXPECT_EQ(a.Props[0].Color, static_cast<wg::TColor>(ShiftColorHue(120, 0x0000FF)));
  EXPECT_EQ(a.Props[0].FontColor.Left, -1);
}

TEST(SkinLoad, BrightnessKeepsTransparencyMasksAndPaletteAndSaturationGreys) {
  PackedSkin skin;
  skin.sc.Files.clear();
  AddEntry(skin.sc, "Master.bmp", SolidBmp24(10, 10, 0x404040));
  TacSkinCommonData data;
  data.Brightness = 20;
  // Brightness 20 raises 0x40 (64) to 0x54 (84) in the upper half of the BOX glyph. Its lower
  // half, a mask-type-1 transparency mask covering rows 5 to 9, is untouched.
  data.LoadSkin(Options(kGlobal + "COLOR=$101010\nBOX=@0000@0000@0010@0010@1@1\n[A]\nCOLOR=$101010\n"), skin.Source());
  EXPECT_EQ(data.MasterBitmap->Pixel(2, 2), 0xFF545454u);
  EXPECT_EQ(data.MasterBitmap->Pixel(2, 7), 0xFF404040u) << "the lower half is a transparency mask";
  // Section colours are brightened too: 0x10 + 20 = 0x24 in each channel. The palette's main
  // colour stays 0x101010.
  EXPECT_EQ(data.gd[data.GetSkinIndex("A")].Props[0].Color, 0x242424);
  EXPECT_EQ(data.Palette[pcMainColor], 0x101010);

  TacSkinCommonData grey;
  grey.Saturation = -100;
  // Saturation -100 turns 0x0000C8 into 0x42 in each channel, which equals the mean of 0, 0 and
  // 200, truncated to 66.
  grey.LoadSkin(Options(kGlobal + "COLOR=$0000C8\n"), skin.Source());
  EXPECT_EQ(grey.Palette[pcMainColor], 0x424242);
}

}  // namespace
}  // namespace skin
