#pragma once
// Masks: the rectangles of the skin's images that borders, glyphs, textures and glows are drawn from, and the
// fixed indexes of the elements that painting code looks up once per load.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/geometry.h"

namespace skin {

class TsSkinManager;

enum class TacImgType : int { itisaBorder = 0, itisaTexture = 1, itisaGlyph = 2, itisaGlow = 3, itisaPngGlyph = 4 };

// One mask. Pictures lie side by side across R, one per state.
struct TsMaskData {
  // The source image when it is not the master bitmap: an external image (shared with the skin's list of
  // external images) or a bitmap made for this mask alone. Null for masks cut from the master bitmap.
  std::shared_ptr<pf::Bitmap> Bmp;
  std::string ClassName;     // the section that defines the mask, as written
  std::string PropertyName;  // the key that defines the mask, as written
  pf::Rect R{};
  std::int16_t ImageCount = 0;
  // 0: R holds only pictures; 1: the lower half of R is the transparency mask of the upper half; n > 1: a picture
  // is R's height divided by n + 1; -1: pictures of height 0.
  std::int16_t MaskType = 0;
  std::int16_t BorderWidth = 0;
  std::int16_t DrawMode = 0;
  TacImgType ImgType = TacImgType::itisaBorder;
  TsSkinManager* Manager = nullptr;
  std::int16_t WL = 0, WT = 0, WR = 0, WB = 0;
  int CornerType = 0;  // 2: a button that shapes its window; 1: a corner holds the key colour; 0: none
  int SkinIndex = 0;

  // One picture's size: R's width by ImageCount (0 for no pictures), R's height by the mask type.
  int PictureWidth() const;
  int PictureHeight() const;
};

// An image file loaded for masks, once per file name and load.
struct TacExtFileData {
  std::shared_ptr<pf::Bitmap> Bmp;  // null when the file could not be decoded
  std::string FileName;             // as written in the upper-cased option value
  int MaskType = 0;
};

// One fixed element: its section and the masks painting code needs of it.
struct TacConstElementData {
  int SkinIndex = -1;
  int MaskIndex = -1;
  int GlyphIndex = -1;
  std::array<int, 2> BGIndex = {-1, -1};  // "PATTERN", "HOTPATTERN"
  std::string SkinSection;                // the section name found; empty when none of the candidates exists
};

enum TacSide { asLeft = 0, asTop = 1, asRight = 2, asBottom = 3 };
enum TacTabLayout { tlFirst = 0, tlLast = 1, tlMiddle = 2, tlSingle = 3 };
enum TacSection {
  ssButton,
  ssSpeedButton,
  ssToolButton,
  ssMenuItem,
  ssCheckBox,
  ssTransparent,
  ssGroupBox,
  ssWebBtn,
  ssSelection,
  ssDivider,
  ssPanel,
  ssPanelLow,
  kSectionCount
};

using TacSideElements = std::array<TacConstElementData, 4>;
using TacBoolElements = std::array<TacConstElementData, 2>;            // [false], [true]
using TacAllTabs = std::array<std::array<TacConstElementData, 4>, 4>;  // [TacTabLayout][TacSide]
using TacIntSections = std::array<int, kSectionCount>;

struct TConstantSkinData {
  TacSideElements Scrolls;
  TacSideElements ScrollBtns;
  TacSideElements UpDownBtns;
  TacBoolElements Sliders;
  TacConstElementData MenuItem;
  TacConstElementData ComboBtn;
  int MaskCloseBtn = -1, MaskCloseAloneBtn = -1, MaskMaxBtn = -1, MaskNormBtn = -1, MaskMinBtn = -1, MaskHelpBtn = -1;
  int MaskCloseSmall = -1, MaskMaxSmall = -1, MaskNormSmall = -1, MaskMinSmall = -1, MaskHelpSmall = -1;
  std::array<int, 2> RadioButton = {-1, -1};
  std::array<int, 3> CheckBox = {-1, -1, -1};
  std::array<int, 3> SmallCheckBox = {-1, -1, -1};
  int ExBorder = -1;
  int IndexGLobalInfo = -1;
  int GripRightBottom = -1, GripHorizontal = -1, GripVertical = -1;
  TacIntSections Sections{};
  TacAllTabs Tabs;
};

}  // namespace skin
