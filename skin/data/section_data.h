#pragma once
// Section records: one per section of a skin's options, with the values of its normal and hot looks, read with
// inheritance through "PARENTCLASS"; the skin-wide values of "GLOBALINFO"; the skin's palette; and the extra
// sections an application adds with its own options text.
#include <array>
#include <climits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "skin/data/options_view.h"
#include "skin/data/parent_chains.h"
#include "skin/render/gradient.h"
#include "widget/graphics.h"
#include "widget/strings.h"

namespace skin {

inline constexpr const char* kGlobalInfo = "GLOBALINFO";
inline constexpr const char* kTransparentSection = "TRANSPARENT";

// The text colour and the colours of its shadow or outline on each side (-1: none).
struct TsFontColor {
  wg::TColor Color = 0;
  wg::TColor Left = -1, Top = -1, Right = -1, Bottom = -1;
};

// The look of one state.
struct TsGenState {
  int GlowSize = 0;
  int ImagePercent = 0;
  int TextureIndex = 0;  // a mask index, resolved after the masks are loaded
  int Transparency = 0;
  int GradientPercent = 0;
  wg::TColor Color = 0xFFFFFF;
  wg::TColor GlowColor = 0xFFFFFF;
  TsFontColor FontColor;
  TsGradArray GradientArray;
};

// One section of the options.
struct TsGeneralData {
  std::string ParentClass;
  std::string ClassName;              // the section name exactly as written
  std::array<TsGenState, 2> Props{};  // [0] normal, [1] hot
  bool GiveOwnFont = false;
  bool ReservedBoolean = false;
  int States = 0;
  int ScrollBorderOffset = 0;
  int GlowCount = 0;
  int GlowMargin = 0;
  int BorderIndex = 0;
  int ImgTL = 0, ImgTR = 0, ImgBL = 0, ImgBR = 0;
  int TextureNormal = 0;
  wg::TColor HotGlowColor = 0, GlowColor = 0;
  int HotGlowSize = 0, GlowSize = 0;
  int OuterMode = 0;
  pf::Rect OuterOffset{};
  int OuterMask = 0;
  int OuterOpacity = 0;
};

// Skin-wide values.
struct TsSkinData {
  bool Active = false;
  bool UseAeroBluring = false;
  std::string Author;
  std::string SkinPath;
  std::string Description;
  int Shadow1Offset = 0;
  int Shadow1Blur = -1;
  int Shadow1Transparency = 0;
  int ExBorderWidth = 4;
  int ExTitleHeight = 30;
  int ExMaxHeight = 0;
  int ExContentOffs = 0;
  int ExCenterOffs = 0;
  int ExDrawMode = 0;
  int ExShadowOffs = 0, ExShadowOffsR = 0, ExShadowOffsT = 0, ExShadowOffsB = 0;
  int BISpacing = 0, BIVAlign = 0, BIRightMargin = 0, BILeftMargin = 0, BITopMargin = 0, BIKeepHUE = 0;
  int BICloseGlow = 0, BICloseGlowMargin = 0, BIMaxGlow = 0, BIMaxGlowMargin = 0, BIMinGlow = 0, BIMinGlowMargin = 0;
  int ComboBoxMargin = 2;
  int BrightMin = -50, BrightMax = 50;
  int TabsCovering = 0;
  int RibbonCovering = 0;
  wg::TColor FXColor = 0;
  wg::TColor Shadow1Color = 0;
  double Version = 0;
};

// One outer effect: [0] the light outline ("LO_" keys), [1] the shadow ("SH_" keys).
struct TacOutEffData {
  wg::TColor ColorL = 0, ColorT = 0, ColorR = 0, ColorB = 0;
  int OffsetL = 0, OffsetT = 0, OffsetR = 0, OffsetB = 0;
  int WidthL = -1, WidthT = -1, WidthR = -1, WidthB = -1;
  int Opacity = 0;
  int Source = 0;  // 0: no mask; 1: a borders mask written in the options; otherwise the built-in blur
  int Mask = -1;
};
using TacOuterEffects = std::array<TacOutEffData, 2>;

enum TacPaletteColors {
  pcMainColor,
  pcLabelText,
  pcWebText,
  pcWebTextHot,
  pcEditText,
  pcEditBG,
  pcSelectionBG,
  pcSelectionText,
  pcSelectionBG_Focused,
  pcSelectionText_Focused,
  pcEditBG_Inverted,
  pcEditText_Inverted,
  pcEditBG_OddRow,
  pcEditBG_EvenRow,
  pcEditText_Ok,
  pcEditText_Warning,
  pcEditText_Alert,
  pcEditText_Caution,
  pcEditText_Bypassed,
  pcEditBG_Ok,
  pcEditBG_Warning,
  pcEditBG_Alert,
  pcEditBG_Caution,
  pcEditBG_Bypassed,
  pcEditText_Highlight1,
  pcEditText_Highlight2,
  pcEditText_Highlight3,
  pcBorder,
  kPaletteSize
};
using TacPalette = std::array<wg::TColor, kPaletteSize>;

// The look of a state before any key is read.
const TsGenState& DefaultGenState();

// Reads of a section's keys that fall back along its "PARENTCLASS" chain. A value that is absent, not an
// integer or written as -1 is looked up in the parent; an inherited value arrives as RGB (a system colour is
// resolved), a value of the section itself as written. A chain that comes back to a section already visited
// ends there. Where each key's values come from is worked out once for all sections, on the first read of that
// key, so a load costs the same per section however long the chains are.
class TsInheritedReader {
 public:
  explicit TsInheritedReader(const TsOptionsView& options);
  int Integer(std::string_view section, std::string_view key, int fallback, int limit = INT_MAX) const;
  bool Boolean(std::string_view section, std::string_view key, bool fallback) const;
  std::string Text(std::string_view section, std::string_view key, const std::string& fallback) const;
  // The same by the section's position among the options' sections.
  int Integer(int section, std::string_view key, int fallback, int limit = INT_MAX) const;
  bool Boolean(int section, std::string_view key, bool fallback) const;
  std::string Text(int section, std::string_view key, const std::string& fallback) const;
  // And by the key's number in the options (TsOptionsView::KeyId), for reads of the same keys section by section.
  int IntegerById(int section, int keyId, int fallback, int limit = INT_MAX) const;
  bool BooleanById(int section, int keyId, bool fallback) const;
  std::string TextById(int section, int keyId, const std::string& fallback) const;
  // The text without a copy: a view into the options, or the fallback.
  std::string_view TextViewById(int section, int keyId, std::string_view fallback) const;

 private:
  // The text along the chain; nothing while it is still absent ("?").
  std::optional<std::string_view> InheritedText(int section, int keyId) const;
  // The value of the key in the section itself: an integer other than -1, or a text other than "?".
  bool HoldsInteger(int section, int keyId) const;
  bool HoldsText(int section, int keyId) const;
  // For every section, the nearest section above it that holds the key; -1 for none. Made on first use.
  const std::vector<int>& HoldersAbove(std::unordered_map<int, std::vector<int>>& cache, int keyId,
                                       bool (TsInheritedReader::*holds)(int, int) const) const;

  const TsOptionsView& options_;
  // Each section's parent: a missing, empty or unknown parent, or the section itself, is none.
  TacParentLinks links_;
  mutable std::unordered_map<int, std::vector<int>> integerHolders_, textHolders_;  // by key number
};

// Every number a skin gives is held within what drawing can use, here where the records are read: a section's
// state count within 1..255, its percents within 0..100, its glow and outer-effect sizes, offsets and opacity
// within 0..255; the frame's sizes and offsets within 0..255 (offsets -255..255); the outer effects' offsets and
// opacity within 0..255 and their widths within -1 (none)..255. A value outside is taken as the nearest end, so
// a skin never makes painting loop, overflow or reach outside a bitmap, however it is written.
inline constexpr int kMaxSkinMetric = 255;
void BoundSectionRecord(TsGeneralData& record);

// The skin-wide values of "GLOBALINFO" (read plainly, then bounded), with `frameWidth` as the default content
// offset. A title height of 0 or less is the default 30, a maximized title height of 0 or less the title height.
TsSkinData ReadSkinData(const TsOptionsView& options, int frameWidth);
// The "VERSION" number, read with "." as its decimal separator whatever the user's settings; 0 when unreadable.
double ReadSkinVersion(const TsOptionsView& options);
// Both outer-effect records without their masks (Mask stays -1).
TacOuterEffects ReadOuterEffects(const TsOptionsView& options);

// One record per section of the options, in their order. Texture and mask indexes are left for the masks.
std::vector<TsGeneralData> ReadSectionRecords(const TsOptionsView& options);

// The application's extra sections, lines as stored by the manager: a section already in the skin is left alone;
// a new one starts from its parent's record (or the defaults) and takes its own values on top.
void AddCommonSections(std::vector<TsGeneralData>& gd, const std::vector<std::string>& lines);
// The manager's stored copy of the extra sections: every line that is not a comment loses all its blanks.
std::vector<std::string> NormalizeCommonSections(const std::vector<std::string>& lines);

// The first section named exactly so; -1 for an empty name or none.
int FindSection(const std::vector<TsGeneralData>& gd, std::string_view name);

// The palette from "GLOBALINFO" and the records of "EDIT", "SELECTION" and "MENUITEM".
TacPalette ReadPalette(const TsOptionsView& options, const std::vector<TsGeneralData>& gd);

// Appends the "TRANSPARENT" section when the skin has none.
void AddTransparentSection(std::vector<TsGeneralData>& gd, const TacPalette& palette);

}  // namespace skin
