#pragma once
// Everything a loaded skin gives the painting code: the section records, the skin-wide values, the palette, the
// outer effects, the master bitmap, the external images, the masks and the fixed indexes, with the lookups by
// name. The skin manager owns one and runs its load between publishing a skin's options and announcing it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/bitmap.h"
#include "skin/data/mask_data.h"
#include "skin/data/section_data.h"
#include "skin/data/skin_images.h"
#include "widget/strings.h"

namespace skin {

class TsSkinManager;

// How many masks of each kind the last load made.
struct TacMaskCounts {
  int Borders = 0;         // "^"
  int Images = 0;          // "@"
  int Textures = 0;        // "~" and whole image files
  int ExternalImages = 0;  // "!"
  int CommonSections = 0;  // bitmaps named by the application's extra sections
  int OuterEffects = 0;
  int FromOptions() const { return Borders + Images + Textures + ExternalImages; }
};

class TacSkinCommonData {
 public:
  explicit TacSkinCommonData(TsSkinManager* manager = nullptr);
  TacSkinCommonData(const TacSkinCommonData&) = delete;
  TacSkinCommonData& operator=(const TacSkinCommonData&) = delete;

  // --- Settings the manager keeps; they take effect at the next load. ---
  TsSkinManager* Manager = nullptr;
  int HueOffset = 0;   // degrees
  int Saturation = 0;  // percent, -100..100
  int Brightness = 0;  // -100..100
  // The application's extra sections, as the manager stores them (NormalizeCommonSections).
  std::vector<std::string> CommonSections;
  // Warns about skins newer than the engine; runs twice in a load as the manager's own check does. Defaults to
  // CheckSkinVersion without skinning rules.
  std::function<void(double version)> VersionCheck;

  // --- The loaded skin. ---
  TsSkinData CommonSkinData;
  std::vector<TsGeneralData> gd;
  TacOuterEffects oe;
  TacPalette Palette{};
  std::unique_ptr<pf::Bitmap> MasterBitmap;  // never null; empty without a master image
  std::vector<TacExtFileData> ExtArray;
  std::vector<TsMaskData> ma;
  TConstantSkinData ConstData;
  TacMaskCounts MaskCounts;

  // The whole load in its order: masks, section records (which end with the re-tinting), fixed indexes.
  // Raises wg::EConvertError when a fixed-position mask value holds no number, and ESkinLimitError when the skin
  // has more sections or image pixels than a skin may have (skin_limits.h). Every mask is held within its image
  // and every number of the records within what drawing can use (BoundMask, BoundSectionRecord).
  void LoadSkin(const wg::TMemIniFile& options, const TacSkinImageSource& images);
  void LoadAllMasks(const TsOptionsView& options, const TacSkinImageSource& images);
  void LoadAllGeneralData(const TsOptionsView& options);
  void InitMaskIndexes();
  void InitConstantIndexes();
  // The images the options named that the last load could not read or decode (the master bitmap among them), in
  // the order of their names. An ordinary skin does without them; a skin preview is refused for them.
  std::vector<std::string> UnreadableImages() const;
  // Releases masks, images, the master bitmap and the section records.
  void Clear();

  // --- Lookups. All names compare exactly. ---
  int GetSkinIndex(std::string_view skinSection) const;
  bool IsValidSkinIndex(int skinIndex) const { return skinIndex >= 0 && skinIndex < static_cast<int>(gd.size()); }
  // Clears the list, then adds every section name in index order while a skin is active.
  void GetSkinSections(wg::TStringList& sl) const;
  bool IsValidImgIndex(int imageIndex) const { return imageIndex >= 0 && imageIndex < static_cast<int>(ma.size()); }

  // By section index, then along the section's parents.
  int GetMaskIndex(int skinIndex, std::string_view skinSection, std::string_view mask) const;
  // By section name alone, no parents.
  int GetMaskIndex(std::string_view skinSection, std::string_view mask) const;
  int GetMaskIndex(int skinIndex, std::string_view mask) const;
  int GetTextureIndex(int skinIndex, std::string_view skinSection, std::string_view propName) const;
  int GetTextureIndex(int skinIndex, std::string_view propName) const;

  // The slice widths to draw a border mask with: its own, else its BorderWidth, else a whole picture.
  int MaskWidthLeft(int maskIndex) const;
  int MaskWidthTop(int maskIndex) const;
  int MaskWidthRight(int maskIndex) const;
  int MaskWidthBottom(int maskIndex) const;

  wg::TColor GetGlobalColor() const { return Palette[pcMainColor]; }
  wg::TColor GetGlobalFontColor() const { return Palette[pcLabelText]; }
  wg::TColor GetActiveEditColor() const { return Palette[pcEditBG]; }
  wg::TColor GetActiveEditFontColor() const { return Palette[pcEditText]; }
  wg::TColor GetHighLightColor(bool focused) const { return Palette[focused ? pcSelectionBG_Focused : pcSelectionBG]; }
  wg::TColor GetHighLightFontColor(bool focused) const {
    return Palette[focused ? pcSelectionText_Focused : pcSelectionText];
  }

  // The image a mask is cut from: its own, or the master bitmap.
  const pf::Bitmap& MaskSource(const TsMaskData& mask) const;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Property name -> the first mask of that name.
  using NameMap = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;
  using ClassMap = std::unordered_map<std::string, NameMap, NameHash, std::equal_to<>>;
  // The first-match lookups hashed; used while they cover every mask, the masks walked in order otherwise.
  struct MaskLookup {
    std::size_t count = 0;
    std::vector<NameMap> bySkinIndex, texturesBySkinIndex;
    ClassMap byClass, texturesByClass;
  };
  void IndexMasks();
  bool Indexed() const { return lookup_.count == ma.size() && !ma.empty(); }
  // Section names hashed, kept while gd keeps its length (GetSkinIndex walks gd otherwise).
  void IndexSections();
  // For every section, the mask named `name` that it has or inherits along its parents (-1 for none), all
  // sections in one pass; by the masks' section index, or for textures by their section name.
  std::vector<int> InheritedMasks(std::string_view name, bool textureByClass) const;
  static int Lookup(const NameMap* map, std::string_view name);
  const NameMap* BySkinIndex(const std::vector<NameMap>& maps, int skinIndex) const;
  static const NameMap* ByClass(const ClassMap& maps, std::string_view className);

  void AddOptionMask(std::string_view section, int sectionIndex, std::string_view key, std::string_view upper);
  // Every mask enters `ma` here, held within its image.
  void AddMask(TsMaskData mask);
  // Counts an image against the skin's pixel budget; raises ESkinLimitError past it.
  void CountPixels(const pf::Bitmap& image);
  void AddCommonSectionMasks();
  void AddOuterEffectMasks(const TsOptionsView& options);
  std::shared_ptr<pf::Bitmap> ExternalImage(const std::string& fileName);
  int ComputeCornerType(const TsMaskData& mask) const;
  void ApplyTint();
  void ShiftHueAll();
  void ShiftSaturationAll();
  void ShiftBrightnessAll();

  const TacSkinImageSource* images_ = nullptr;  // only while the masks load
  MaskLookup lookup_;
  std::unordered_map<std::string, int> sectionByName_;      // the first section of each name
  std::size_t sectionsIndexed_ = 0;                         // gd's length when sectionByName_ was made
  std::unordered_map<std::string, std::size_t> extByName_;  // ExtArray by file name
  std::unordered_set<std::string> missingImages_;           // names that gave no image in this load
  std::string unreadableMaster_;                            // the master bitmap's name, when it gave no image
  std::int64_t pixelsLoaded_ = 0;
};

// The skin of the application's default manager, which that manager registers here for its life: painting that
// names no skin paints with it while it holds a loaded skin.
const TacSkinCommonData* DefaultManagerSkinData();
void SetDefaultManagerSkinData(const TacSkinCommonData* data);

}  // namespace skin
