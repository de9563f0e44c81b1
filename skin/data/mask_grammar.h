#pragma once
// The four small grammars in which skin options describe masks. All take the value upper-cased.
//
//   "@0217@0000@0262@0030@3@1"                          a picture of the master bitmap (fixed positions)
//   "^0152^0030^0206^0056^0008^0008^0009^0004^3^1^1^1"   a nine-slice border of it (fixed positions)
//   "~0145~0010~0146~0056~00~0[~FILE]"                  a texture, of it or of an image file (fixed positions)
//   "!XB.PNG!2!0!3!0026!0026!0026!0026!1"               a mask over a whole image file (fields split at "!")
//
// The fixed-position grammars count characters from 1; a position that does not hold a number raises
// wg::EConvertError, which fails the skin's load. The separators themselves are not checked.
#include <string>
#include <string_view>

#include "skin/data/mask_data.h"

namespace skin {

enum class MaskGrammar { None, Image, Borders, Texture, ExternalImage, WholeFile };

// By the first character; without one of "@^~!", a value naming a ".JPG" or ".BMP" file is a whole-file texture
// and anything else (including "N/A" and a bare ".PNG" name) is no mask.
MaskGrammar MaskGrammarOf(std::string_view upperValue);

// The fields of a mask that the value alone gives; the image, the indexes and CornerType are the loader's.
struct MaskSpec {
  TsMaskData mask;
  std::string fileName;      // "~" with an image, "!": the image file as written
  bool widthsGiven = false;  // "!": the value has its own slice widths
};

MaskSpec ParseImageMask(std::string_view upperValue);     // "@"
MaskSpec ParseBordersMask(std::string_view upperValue);   // "^"
MaskSpec ParseTextureMask(std::string_view upperValue);   // "~"
MaskSpec ParseExternalMask(std::string_view upperValue);  // "!"

// Completes a mask over a whole image of the given size: R, and for "!" without its own widths the widths of
// three equal slices per picture; a whole-file texture gets ImageCount 1 and thirds of the image.
void FinishExternalMask(MaskSpec& parsed, int imageWidth, int imageHeight);
void FinishWholeFileTexture(MaskSpec& parsed, int imageWidth, int imageHeight);

// Holds a mask's numbers within what drawing can use, for the image it is cut from (its own, or the master
// bitmap) of the given size: R within the image and never turned inside out, ImageCount, BorderWidth and DrawMode
// within 0..255, MaskType within -1..255 and the slice widths at 0 or more. A mask written partly or wholly
// outside its image draws less, or nothing; it never makes drawing read outside the image.
void BoundMask(TsMaskData& mask, int imageWidth, int imageHeight);

}  // namespace skin
