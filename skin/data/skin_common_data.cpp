/*
 * Loads a skin's masks, section records and fixed indexes into one object and answers the painting
 * code's lookups by section and mask name. LoadSkin runs the steps in order. LoadAllMasks clears
 * everything, reads the master bitmap and turns each option value into a mask in `ma`.
 * LoadAllGeneralData reads the skin-wide values, outer effects and section records, then resolves
 * each section's inherited masks. InitConstantIndexes then fills the fixed indexes. Images come
 * from a source that is held only while the masks load; they are cached by file name in ExtArray
 * and counted against a pixel budget, and mask lookups use hashed maps while these still cover
 * every mask, walking `ma` in order otherwise.
 */
#include "skin/data/skin_common_data.h"

#include <algorithm>

#include "platform/system.h"
#include "skin/data/blur_image.h"
#include "skin/data/mask_grammar.h"
#include "skin/data/parent_chains.h"
#include "skin/data/skin_limits.h"
#include "skin/data/skin_version.h"
#include "skin/render/blend.h"

namespace skin {

namespace {

// Folds only ASCII a–z to upper case and passes every other byte unchanged, so "skin.bmp" becomes
// "SKIN.BMP".
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

constexpr std::uint32_t kKeyColor = 0x00FF00FF;

// Compares only the low 24 bits with kKeyColor and ignores the top byte, so 0x80FF00FF and
// 0x00FF00FF both match.
bool IsFuchsia(std::uint32_t pixel) { return (pixel & 0x00FFFFFF) == kKeyColor; }

// The blur mask of an outer effect without a mask of its own: the blur's grey levels in the lower half (white
// transparent, black opaque), an opaque black picture above it.
std::shared_ptr<pf::Bitmap> MakeBlurMaskBitmap() {
  // The bitmap is w wide and 2w tall; row y of the upper half and row w + y of the lower half are
  // written in the same pass.
  const int w = kBlurImageSize;
  std::shared_ptr<pf::Bitmap> bmp = pf::Bitmap::Create(w, 2 * w, false);
  for (int y = 0; y < w; ++y) {
    for (int x = 0; x < w; ++x) {
      // The blur level is inverted, so level 0 gives grey 255 and level 255 gives 0; the grey
      // fills all three colour bytes under full alpha.
      const auto grey = static_cast<std::uint32_t>(255 - BlurLevel(x, y));
      bmp->SetPixel(x, y, 0xFF000000u);
      bmp->SetPixel(x, w + y, 0xFF000000u | grey << 16 | grey << 8 | grey);
    }
  }
  return bmp;
}

}  // namespace

// MasterBitmap starts as a 0×0 bitmap, so MaskSource can dereference it before any load.
TacSkinCommonData::TacSkinCommonData(TsSkinManager* manager)
    : Manager(manager),
      VersionCheck([](double version) { CheckSkinVersion(version); }),
      MasterBitmap(pf::Bitmap::Create(0, 0, false)) {}

// Resets everything the mask load builds, including the image cache, the missing names and the
// pixel budget, so a new load counts from zero; CommonSkinData, oe, Palette and ConstData are left
// as they are.
void TacSkinCommonData::Clear() {
  ma.clear();
  lookup_ = {};
  MaskCounts = {};
  ExtArray.clear();
  extByName_.clear();
  missingImages_.clear();
  pixelsLoaded_ = 0;
  MasterBitmap = pf::Bitmap::Create(0, 0, false);
  gd.clear();
  sectionByName_.clear();
  sectionsIndexed_ = 0;
}

void TacSkinCommonData::LoadSkin(const wg::TMemIniFile& store, const TacSkinImageSource& images) {
  const TsOptionsView options(store);
  // The section limit is checked before anything is cleared (Clear runs inside LoadAllMasks), so a
  // skin with too many sections throws while the previous skin's data is still in place.
  if (options.Sections().size() > static_cast<std::size_t>(kMaxSkinSections)) {
    throw ESkinLimitError("The skin's options have more than " + std::to_string(kMaxSkinSections) + " sections");
  }
  // Masks must exist before LoadAllGeneralData resolves each section's masks, and sections must be
  // indexed before InitConstantIndexes looks them up by name.
  LoadAllMasks(options, images);
  LoadAllGeneralData(options);
  InitConstantIndexes();
}

// --- Masks ---

void TacSkinCommonData::LoadAllMasks(const TsOptionsView& options, const TacSkinImageSource& images) {
  // Clearing first makes mask indexes start at 0 and restarts the pixel budget.
  Clear();
  // The version is read before any image is decoded, because ExternalImage needs it to decide
  // whether a PNG is premultiplied.
  CommonSkinData.Version = ReadSkinVersion(options);
  CommonSkinData.SkinPath = images.SkinPath();
  // The Done guard resets images_ to null on every exit, including an exception from CountPixels;
  // after the load, ExternalImage fetches nothing and records the name as missing.
  images_ = &images;
  struct Done {
    const TacSkinImageSource*& images;
    ~Done() { images = nullptr; }
  } done{images_};

  const std::string masterName = options.ReadString(kGlobalInfo, "MASTERBITMAP", "");
  ImageBytes bytes;
  // The name is recorded as unreadable up front and cleared only once it decodes; an empty name
  // stays empty, so UnreadableImages does not report it.
  unreadableMaster_ = masterName;
  if (!masterName.empty() && images.Fetch(masterName, bytes)) {
    // The kind comes from the upper-cased name, and a name with no recognised kind is decoded as
    // BMP.
    const ImageKind kind = ImageKindOf(Upper(masterName));
    auto master = ToWorkingBitmap(
        DecodeImage(kind == ImageKind::Unknown ? ImageKind::Bmp : kind, bytes.data, bytes.size));
    if (master) {
      // Counted before it replaces MasterBitmap, so a master over the budget throws and the empty
      // master stays.
      CountPixels(*master);
      MasterBitmap = std::move(master);
      unreadableMaster_.clear();
    }
  }

  const auto& sections = options.Sections();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const TsOptionsView::Section& section = sections[i];
    const bool global = section.name == kGlobalInfo;
    for (const auto& [key, written] : section.values) {
      // In the global section this key names the master image, not a mask.
      if (global && key == "MASTERBITMAP") continue;
      // A key written twice has the value of its first line, as the store reads it.
      const std::string upper = Upper(*options.Find(static_cast<int>(i), options.KeyId(key)));
      if (upper.empty()) continue;
      // The section's position in the options becomes the mask's SkinIndex.
      AddOptionMask(section.name, static_cast<int>(i), key, upper);
    }
  }
  // Extra-section masks follow the option masks; IndexMasks then hashes all of them.
  AddCommonSectionMasks();
  IndexMasks();
}

void TacSkinCommonData::AddOptionMask(std::string_view section, int sectionIndex, std::string_view key,
                                      std::string_view upper) {
  // The value's grammar picks the parser; a None grammar adds nothing, and neither does a
  // file-backed mask whose image is missing or 0 wide, which is not counted either.
  MaskSpec parsed;
  const MaskGrammar grammar = MaskGrammarOf(upper);
  switch (grammar) {
    case MaskGrammar::None: return;
    case MaskGrammar::Image: parsed = ParseImageMask(upper); break;
    case MaskGrammar::Borders: parsed = ParseBordersMask(upper); break;
    case MaskGrammar::Texture:
      parsed = ParseTextureMask(upper);
      if (!parsed.fileName.empty()) {
        // A texture of an image that cannot be had is no texture at all, not a cut of the master bitmap.
        parsed.mask.Bmp = ExternalImage(parsed.fileName);
        if (!parsed.mask.Bmp || parsed.mask.Bmp->Width() == 0) return;
      }
      break;
    case MaskGrammar::ExternalImage:
      parsed = ParseExternalMask(upper);
      parsed.mask.Bmp = ExternalImage(parsed.fileName);
      if (!parsed.mask.Bmp || parsed.mask.Bmp->Width() == 0) return;
      FinishExternalMask(parsed, parsed.mask.Bmp->Width(), parsed.mask.Bmp->Height());
      break;
    case MaskGrammar::WholeFile:
      // The whole upper-cased value is the file name.
      parsed.mask.Bmp = ExternalImage(std::string(upper));
      if (!parsed.mask.Bmp || parsed.mask.Bmp->Width() == 0) return;
      FinishWholeFileTexture(parsed, parsed.mask.Bmp->Width(), parsed.mask.Bmp->Height());
      break;
  }
  TsMaskData& m = parsed.mask;
  m.SkinIndex = sectionIndex;
  m.ClassName = std::string(section);
  m.PropertyName = std::string(key);
  m.Manager = Manager;
  // Every Borders mask gets a corner type; an external mask gets one only when its parsed type is
  // itisaBorder.
  const bool border = grammar == MaskGrammar::Borders ||
                      (grammar == MaskGrammar::ExternalImage && m.ImgType == TacImgType::itisaBorder);
  switch (grammar) {
    case MaskGrammar::Borders: ++MaskCounts.Borders; break;
    case MaskGrammar::Image: ++MaskCounts.Images; break;
    case MaskGrammar::ExternalImage: ++MaskCounts.ExternalImages; break;
    // Texture and WholeFile both count as textures; None has already returned.
    default: ++MaskCounts.Textures;
  }
  AddMask(std::move(m));
  // The corner type is computed on the copy in `ma`, after AddMask has bounded its rectangle to
  // the image.
  if (border) ma.back().CornerType = ComputeCornerType(ma.back());
}

void TacSkinCommonData::AddMask(TsMaskData mask) {
  // Bounded against the mask's own bitmap or, without one, the master bitmap, so a mask read later
  // stays inside its source.
  const pf::Bitmap& image = MaskSource(mask);
  BoundMask(mask, image.Width(), image.Height());
  ma.push_back(std::move(mask));
}

void TacSkinCommonData::CountPixels(const pf::Bitmap& image) {
  // Widened to 64 bits before multiplying, so width × height cannot overflow int; two 4096×4096
  // images add 33,554,432 pixels. The image that crosses the limit is counted before the throw.
  pixelsLoaded_ += static_cast<std::int64_t>(image.Width()) * image.Height();
  if (pixelsLoaded_ > kMaxSkinPixels) {
    throw ESkinLimitError("The skin's images are too large: together they hold more than " +
                          std::to_string(kMaxSkinPixels >> 20) + " million pixels");
  }
}

std::vector<std::string> TacSkinCommonData::UnreadableImages() const {
  // Names come from three places: names no fetch returned, cache entries whose decode gave null,
  // and the master; std::unique removes duplicates only when they are adjacent, which is why the
  // sort comes first.
  std::vector<std::string> names(missingImages_.begin(), missingImages_.end());
  for (const TacExtFileData& image : ExtArray) {
    if (!image.Bmp) names.push_back(image.FileName);
  }
  if (!unreadableMaster_.empty()) names.push_back(unreadableMaster_);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::shared_ptr<pf::Bitmap> TacSkinCommonData::ExternalImage(const std::string& fileName) {
  // A cached name returns its bitmap even when that is null after a failed decode, so such a file
  // is not fetched twice.
  if (const auto found = extByName_.find(fileName); found != extByName_.end()) return ExtArray[found->second].Bmp;
  // A name that gave nothing is not looked for again in this load.
  if (missingImages_.count(fileName)) return nullptr;
  ImageBytes bytes;
  // Without a source, outside LoadAllMasks, the name is recorded as missing.
  if (!images_ || !images_->Fetch(fileName, bytes)) {
    missingImages_.insert(fileName);
    return nullptr;
  }
  // Unlike the master, there is no fallback to BMP for an unknown kind.
  const ImageKind kind = ImageKindOf(fileName);
  std::shared_ptr<pf::Bitmap> bmp = ToWorkingBitmap(DecodeImage(kind, bytes.data, bytes.size));
  // Pixels are counted before caching, so an image that breaks the budget throws without entering
  // ExtArray.
  if (bmp) CountPixels(*bmp);
  // PNG colours are kept premultiplied by their alpha for the newer skins; with a brighter skin that waits
  // until the brightness has changed.
  if (bmp && kind == ImageKind::Png && Brightness <= 0 && CommonSkinData.Version > 7.45) {
    Premultiply(*bmp, bmp->Bounds());
  }
  // The index is recorded before push_back, so it is the new entry's position; a failed decode is
  // cached too, with a null bitmap.
  extByName_.emplace(fileName, ExtArray.size());
  ExtArray.push_back({bmp, fileName, 0});
  return bmp;
}

void TacSkinCommonData::AddCommonSectionMasks() {
  if (CommonSections.empty()) return;
  std::string text;
  // The stored lines are joined back into one INI text for a fresh store to parse.
  for (const std::string& line : CommonSections) text += line + "\n";
  wg::TMemIniFile common(true);
  common.SetText(text);
  for (const std::string& section : common.ReadSections()) {
    // The section name is upper-cased before the comparison, so the global section is skipped
    // whatever its case.
    if (Upper(section) == kGlobalInfo) continue;
    for (const std::string& key : common.ReadSection(section)) {
      std::string value = Upper(common.ReadString(section, key, ""));
      // An empty value becomes "-" so that it fails the ".BMP" test; only values that contain
      // ".BMP" anywhere are fetched.
      if (value.empty()) value = "-";
      if (value.find(".BMP") == std::string::npos) continue;
      ImageBytes bytes;
      // Fetched with FetchFile and decoded only as BMP; a file that fails is skipped and, unlike
      // option images, never enters missingImages_ or ExtArray.
      if (!images_->FetchFile(value, bytes)) continue;
      std::shared_ptr<pf::Bitmap> bmp = ToWorkingBitmap(DecodeBmp(bytes.data, bytes.size));
      if (!bmp || bmp->Width() == 0) continue;
      CountPixels(*bmp);
      TsMaskData m;
      m.Bmp = std::move(bmp);
      // Section and key are upper-cased, as the exact-compare lookups are called with upper-case
      // names.
      m.ClassName = Upper(section);
      m.PropertyName = Upper(key);
      // These masks belong to no section of the skin: an index of 0 would hand them to whatever section is
      // first when its own mask of that name is missing.
      m.SkinIndex = -1;
      ++MaskCounts.CommonSections;
      AddMask(std::move(m));
    }
  }
}

const pf::Bitmap& TacSkinCommonData::MaskSource(const TsMaskData& mask) const {
  return mask.Bmp ? *mask.Bmp : *MasterBitmap;
}

// Returns 2 for the one named class and property, 0 for a mask with no height, 1 when any corner
// area holds a key-colour pixel, and 0 otherwise.
int TacSkinCommonData::ComputeCornerType(const TsMaskData& m) const {
  if (m.ClassName == "BUTTON_HUGE" && m.PropertyName == "BORDERSMASK") return 2;
  if (m.R.Height() <= 0) return 0;
  const pf::Bitmap& source = MaskSource(m);
  // Corners lie within the first picture from R's top-left; with R.left 10, a picture 30 wide and
  // WR 5, the top-right area spans x 35 to 40.
  const int w1 = m.PictureWidth(), h1 = m.PictureHeight();
  const int left = m.R.left, top = m.R.top;
  const pf::Rect areas[4] = {
      {left, top, left + m.WL, top + m.WT},
      {left + w1 - m.WR, top, left + w1, top + m.WT},
      {left, top + h1 - m.WB, left + m.WL, top + h1},
      {left + w1 - m.WR, top + h1 - m.WB, left + w1, top + h1},
  };
  for (const pf::Rect& area : areas) {
    // Each area ends before the image's last column and row.
    const int x0 = std::max(area.left, 0), y0 = std::max(area.top, 0);
    const int x1 = std::min(area.right, source.Width() - 1), y1 = std::min(area.bottom, source.Height() - 1);
    for (int y = y0; y < y1; ++y) {
      const std::uint32_t* row = source.Row(y);
      for (int x = x0; x < x1; ++x) {
        if (IsFuchsia(row[x])) return 1;
      }
    }
  }
  return 0;
}

// An invalid index gives 0; without WL or BorderWidth the width is R's width over ImageCount (at
// least 1), so R 90 wide with 3 images gives 30, whereas the other three sides fall back to a
// whole picture.
int TacSkinCommonData::MaskWidthLeft(int i) const {
  if (!IsValidImgIndex(i)) return 0;
  const TsMaskData& m = ma[i];
  if (m.WL > 0) return m.WL;
  if (m.BorderWidth > 0) return m.BorderWidth;
  return m.R.Width() / std::max<int>(m.ImageCount, 1);
}

int TacSkinCommonData::MaskWidthRight(int i) const {
  if (!IsValidImgIndex(i)) return 0;
  const TsMaskData& m = ma[i];
  if (m.WR > 0) return m.WR;
  if (m.BorderWidth > 0) return m.BorderWidth;
  return m.PictureWidth();
}

int TacSkinCommonData::MaskWidthTop(int i) const {
  if (!IsValidImgIndex(i)) return 0;
  const TsMaskData& m = ma[i];
  if (m.WT > 0) return m.WT;
  if (m.BorderWidth > 0) return m.BorderWidth;
  return m.PictureHeight();
}

int TacSkinCommonData::MaskWidthBottom(int i) const {
  if (!IsValidImgIndex(i)) return 0;
  const TsMaskData& m = ma[i];
  if (m.WB > 0) return m.WB;
  if (m.BorderWidth > 0) return m.BorderWidth;
  return m.PictureHeight();
}

// --- Lookups ---

void TacSkinCommonData::IndexMasks() {
  // Rebuilt from scratch; emplace keeps the first mask of each name, which matches the first-match
  // walk used when not indexed.
  lookup_ = {};
  for (std::size_t i = 0; i < ma.size(); ++i) {
    const TsMaskData& m = ma[i];
    const int index = static_cast<int>(i);
    const bool texture = m.ImgType == TacImgType::itisaTexture;
    // Masks with SkinIndex -1 enter only the by-class maps.
    if (m.SkinIndex >= 0) {
      const auto at = static_cast<std::size_t>(m.SkinIndex);
      // Both per-index vectors grow together, so a first mask with SkinIndex 5 makes both 6 long
      // and texturesBySkinIndex is valid wherever bySkinIndex is.
      if (lookup_.bySkinIndex.size() <= at) {
        lookup_.bySkinIndex.resize(at + 1);
        lookup_.texturesBySkinIndex.resize(at + 1);
      }
      lookup_.bySkinIndex[at].emplace(m.PropertyName, index);
      if (texture) lookup_.texturesBySkinIndex[at].emplace(m.PropertyName, index);
    }
    lookup_.byClass[m.ClassName].emplace(m.PropertyName, index);
    if (texture) lookup_.texturesByClass[m.ClassName].emplace(m.PropertyName, index);
  }
  // Recording ma's size makes Indexed() turn false as soon as a mask is appended without
  // re-indexing.
  lookup_.count = ma.size();
}

int TacSkinCommonData::Lookup(const NameMap* map, std::string_view name) {
  // A null map, meaning no such section, reads as not found.
  if (!map) return -1;
  const auto it = map->find(name);
  return it == map->end() ? -1 : it->second;
}

const TacSkinCommonData::NameMap* TacSkinCommonData::BySkinIndex(const std::vector<NameMap>& maps,
                                                                 int skinIndex) const {
  // An index past the last section holding masks gives null, which reads as not found.
  if (skinIndex < 0 || static_cast<std::size_t>(skinIndex) >= maps.size()) return nullptr;
  return &maps[static_cast<std::size_t>(skinIndex)];
}

const TacSkinCommonData::NameMap* TacSkinCommonData::ByClass(const ClassMap& maps, std::string_view className) {
  const auto it = maps.find(className);
  return it == maps.end() ? nullptr : &it->second;
}

void TacSkinCommonData::GetSkinSections(wg::TStringList& sl) const {
  sl.Clear();
  if (!CommonSkinData.Active) return;
  for (const TsGeneralData& g : gd) sl.Add(g.ClassName);
}

void TacSkinCommonData::IndexSections() {
  sectionByName_.clear();
  sectionByName_.reserve(gd.size());
  // emplace keeps the first section of a name, and sectionsIndexed_ lets GetSkinIndex notice that
  // gd's length has changed since.
  for (std::size_t i = 0; i < gd.size(); ++i) sectionByName_.emplace(gd[i].ClassName, static_cast<int>(i));
  sectionsIndexed_ = gd.size();
}

int TacSkinCommonData::GetSkinIndex(std::string_view skinSection) const {
  // Falls back to FindSection when gd's length differs from when it was indexed, or when gd is
  // empty.
  if (sectionsIndexed_ != gd.size() || gd.empty()) return FindSection(gd, skinSection);
  if (skinSection.empty()) return -1;
  const auto found = sectionByName_.find(std::string(skinSection));
  return found == sectionByName_.end() ? -1 : found->second;
}

std::vector<int> TacSkinCommonData::InheritedMasks(std::string_view name, bool textureByClass) const {
  const int n = static_cast<int>(gd.size());
  std::vector<int> masks(gd.size(), -1);
  if (ma.empty()) return masks;
  // A section's parent is the first section of the name it gives, unless that is its own name.
  std::vector<int> parents(gd.size(), -1);
  for (int s = 0; s < n; ++s) {
    const TsGeneralData& g = gd[static_cast<std::size_t>(s)];
    // A section that names itself as parent gets none.
    if (!g.ParentClass.empty() && g.ParentClass != g.ClassName)
      parents[static_cast<std::size_t>(s)] = GetSkinIndex(g.ParentClass);
  }
  auto own = [&](int s) {
    const std::string& className = gd[static_cast<std::size_t>(s)].ClassName;
    // Textures are matched by section name, so sections sharing a name share their textures; other
    // masks are matched by section index.
    if (Indexed()) {
      return textureByClass ? Lookup(ByClass(lookup_.texturesByClass, className), name)
                            : Lookup(BySkinIndex(lookup_.bySkinIndex, s), name);
    }
    // Masks added since the last indexing (made by hand) are walked in order.
    for (std::size_t i = 0; i < ma.size(); ++i) {
      const TsMaskData& m = ma[i];
      const bool match = textureByClass ? m.ImgType == TacImgType::itisaTexture && m.ClassName == className
                                        : m.SkinIndex == s;
      if (match && m.PropertyName == name) return static_cast<int>(i);
    }
    return -1;
  };
  const TacParentLinks links(std::move(parents));
  // holders[s] is the section whose own mask section s receives; -1 leaves s at -1, and own is run
  // once more on the holder to get the mask index.
  const std::vector<int> holders = links.NearestHolder([&](int s) { return own(s) >= 0; });
  for (int s = 0; s < n; ++s) {
    const int holder = holders[static_cast<std::size_t>(s)];
    if (holder >= 0) masks[static_cast<std::size_t>(s)] = own(holder);
  }
  return masks;
}

int TacSkinCommonData::GetMaskIndex(int skinIndex, std::string_view skinSection, std::string_view mask) const {
  if (ma.empty()) return -1;
  std::string section(skinSection);
  // A chain of parents visits each section at most once, so a loop among them ends.
  for (std::size_t step = 0; step <= gd.size() && skinIndex >= 0; ++step) {
    if (Indexed()) {
      const int found = Lookup(BySkinIndex(lookup_.bySkinIndex, skinIndex), mask);
      if (found >= 0) return found;
    } else {
      for (std::size_t i = 0; i < ma.size(); ++i) {
        if (ma[i].SkinIndex == skinIndex && ma[i].PropertyName == mask) return static_cast<int>(i);
      }
    }
    // Parents are followed only from a section record that exists.
    if (!IsValidSkinIndex(skinIndex)) return -1;
    const std::string& parent = gd[skinIndex].ParentClass;
    if (parent.empty() || parent == section) return -1;
    section = parent;
    skinIndex = GetSkinIndex(parent);
  }
  return -1;
}

int TacSkinCommonData::GetMaskIndex(std::string_view skinSection, std::string_view mask) const {
  if (skinSection.empty()) return -1;
  // Matches by ClassName alone, so masks with SkinIndex -1 are found here as well.
  if (Indexed()) return Lookup(ByClass(lookup_.byClass, skinSection), mask);
  for (std::size_t i = 0; i < ma.size(); ++i) {
    if (ma[i].ClassName == skinSection && ma[i].PropertyName == mask) return static_cast<int>(i);
  }
  return -1;
}

int TacSkinCommonData::GetMaskIndex(int skinIndex, std::string_view mask) const {
  // An index past gd's end still searches that index, with no section name, so masks read before
  // the records can be found; a negative index gives -1.
  if (!IsValidSkinIndex(skinIndex)) return skinIndex < 0 ? -1 : GetMaskIndex(skinIndex, "", mask);
  return GetMaskIndex(skinIndex, gd[skinIndex].ClassName, mask);
}

int TacSkinCommonData::GetTextureIndex(int skinIndex, std::string_view skinSection, std::string_view propName) const {
  if (ma.empty()) return -1;
  std::string section(skinSection);
  // Unlike the index lookups, the first step runs even for a negative skinIndex, so the section's
  // own texture is found by name before IsValidSkinIndex ends the walk.
  for (std::size_t step = 0; step <= gd.size(); ++step) {
    if (Indexed()) {
      const int found = Lookup(ByClass(lookup_.texturesByClass, section), propName);
      if (found >= 0) return found;
    } else {
      for (std::size_t i = 0; i < ma.size(); ++i) {
        const TsMaskData& m = ma[i];
        if (m.ImgType == TacImgType::itisaTexture && m.PropertyName == propName && m.ClassName == section) {
          return static_cast<int>(i);
        }
      }
    }
    if (!IsValidSkinIndex(skinIndex)) return -1;
    const std::string& parent = gd[skinIndex].ParentClass;
    if (parent.empty() || parent == section) return -1;
    section = parent;
    skinIndex = GetSkinIndex(parent);
  }
  return -1;
}

int TacSkinCommonData::GetTextureIndex(int skinIndex, std::string_view propName) const {
  if (ma.empty()) return -1;
  for (std::size_t step = 0; step <= gd.size() && skinIndex >= 0; ++step) {
    if (Indexed()) {
      const int found = Lookup(BySkinIndex(lookup_.texturesBySkinIndex, skinIndex), propName);
      if (found >= 0) return found;
    } else {
      for (std::size_t i = 0; i < ma.size(); ++i) {
        const TsMaskData& m = ma[i];
        if (m.ImgType == TacImgType::itisaTexture && m.SkinIndex == skinIndex && m.PropertyName == propName) {
          return static_cast<int>(i);
        }
      }
    }
    if (!IsValidSkinIndex(skinIndex)) return -1;
    const std::string& parent = gd[skinIndex].ParentClass;
    // Here the walk stops when a parent equals its own record's name, not the name just searched.
    if (parent.empty() || parent == gd[skinIndex].ClassName) return -1;
    skinIndex = GetSkinIndex(parent);
  }
  return -1;
}

// --- Section records ---

void TacSkinCommonData::LoadAllGeneralData(const TsOptionsView& options) {
  // ReadSkinData builds a fresh record, so SkinPath and Active are carried over from before the
  // call.
  const std::string skinPath = CommonSkinData.SkinPath;
  const bool active = CommonSkinData.Active;
  CommonSkinData = ReadSkinData(options, pf::GetSystemMetrics(pf::SM_CXFRAME));
  CommonSkinData.SkinPath = skinPath;
  CommonSkinData.Active = active;
  oe = ReadOuterEffects(options);
  // Outer effect masks are appended after the option masks, so their indexes come after them.
  AddOuterEffectMasks(options);
  if (VersionCheck) VersionCheck(CommonSkinData.Version);

  gd = ReadSectionRecords(options);
  // Extra sections join the records before the first indexing, so InitMaskIndexes resolves masks
  // for them too.
  if (!CommonSections.empty()) AddCommonSections(gd, CommonSections);
  IndexSections();
  // Mask indexes are resolved before AddTransparentSection, so that section is not reached by this
  // pass.
  InitMaskIndexes();
  Palette = ReadPalette(options, gd);
  AddTransparentSection(gd, Palette);
  // Indexed again because AddTransparentSection may lengthen gd.
  IndexSections();
  // The tint runs last, once every mask and the palette exist.
  ApplyTint();
}

void TacSkinCommonData::AddOuterEffectMasks(const TsOptionsView& options) {
  const int globalIndex = options.SectionIndex(kGlobalInfo);
  // The shadow's mask comes first, then the light outline's.
  for (int i : {1, 0}) {
    TacOutEffData& e = oe[i];
    const std::string key = i == 1 ? "SH_MASK" : "LO_MASK";
    // Mask is reset first, so an effect with no source, or with an empty value, keeps -1.
    e.Mask = -1;
    if (e.Source == 0) continue;
    TsMaskData m;
    // Source 1 reads a borders mask from the global section; any other non-zero source gets the
    // generated blur bitmap.
    if (e.Source == 1) {
      const std::string value = Upper(options.ReadString(kGlobalInfo, key, ""));
      if (value.empty()) continue;
      m = ParseBordersMask(value).mask;
      m.ImgType = TacImgType::itisaBorder;
      m.CornerType = 0;
    } else {
      // Each slice is half the blur image size, and effect widths still at -1 take that same half.
      const int half = kBlurImageSize / 2;
      m.Bmp = MakeBlurMaskBitmap();
      m.R = {0, 0, kBlurImageSize, 2 * kBlurImageSize};
      m.WL = m.WT = m.WR = m.WB = static_cast<std::int16_t>(half);
      m.MaskType = 1;
      m.DrawMode = 1;
      m.ImageCount = 1;
      for (int* width : {&e.WidthL, &e.WidthT, &e.WidthR, &e.WidthB}) {
        if (*width == -1) *width = half;
      }
    }
    m.ClassName = kGlobalInfo;
    m.PropertyName = key;
    m.SkinIndex = globalIndex;
    m.Manager = Manager;
    // Taken before AddMask pushes, so it is the new mask's position.
    e.Mask = static_cast<int>(ma.size());
    ++MaskCounts.OuterEffects;
    AddMask(std::move(m));
  }
  // Indexed again so that the appended masks are hashed.
  IndexMasks();
}

void TacSkinCommonData::InitMaskIndexes() {
  // "GLOBALINFO" is never painted; its index is taken afresh, as the fixed indexes of the previous skin may
  // still be in place while a new one loads.
  const int global = GetSkinIndex(kGlobalInfo);
  // Each mask name resolved for all sections at once, along their parents.
  const std::vector<int> borders = InheritedMasks("BORDERSMASK", false), outer = InheritedMasks("OUTERMASK", false),
                         topLeft = InheritedMasks("IMGTOPLEFT", false), topRight = InheritedMasks("IMGTOPRIGHT", false),
                         bottomLeft = InheritedMasks("IMGBTMLEFT", false),
                         bottomRight = InheritedMasks("IMGBTMRIGHT", false), pattern = InheritedMasks("PATTERN", true),
                         hotPattern = InheritedMasks("HOTPATTERN", true);
  // All eight inherited lookups run once for every section and are then copied per section;
  // GLOBALINFO's record is left as it is.
  for (std::size_t i = 0; i < gd.size(); ++i) {
    const int index = static_cast<int>(i);
    if (index == global) continue;
    TsGeneralData& g = gd[i];
    g.BorderIndex = borders[i];
    g.OuterMask = outer[i];
    g.ImgTL = topLeft[i];
    g.ImgTR = topRight[i];
    g.ImgBL = bottomLeft[i];
    g.ImgBR = bottomRight[i];
    g.TextureNormal = pattern[i];
    g.Props[0].TextureIndex = g.TextureNormal;
    // Only sections with more than one state get a hot texture.
    if (g.States > 1) g.Props[1].TextureIndex = hotPattern[i];
    // The offset is -2 without a border, -1 for an EDIT or ALPHAEDIT border 1 pixel wide on every
    // side, and 0 for any other border.
    if (g.BorderIndex < 0) {
      g.ScrollBorderOffset = -2;
    } else {
      const TsMaskData& m = ma[g.BorderIndex];
      const bool thinEdit = (g.ClassName == "EDIT" || g.ClassName == "ALPHAEDIT") && m.WL == 1 && m.WT == 1 &&
                            m.WR == 1 && m.WB == 1;
      g.ScrollBorderOffset = thinEdit ? -1 : 0;
    }
  }
}

void TacSkinCommonData::InitConstantIndexes() {
  TConstantSkinData& c = ConstData;
  c.IndexGLobalInfo = GetSkinIndex(kGlobalInfo);
  // Searches GLOBALINFO and its parents; with no GLOBALINFO the index is -1, and every result is
  // -1.
  auto global = [&](const char* name) { return GetMaskIndex(c.IndexGLobalInfo, kGlobalInfo, name); };
  c.MaskCloseBtn = global("BICONCLOSE");
  c.MaskCloseAloneBtn = global("BICLOSEALONE");
  c.MaskMaxBtn = global("BICONMAX");
  c.MaskNormBtn = global("BICONNORM");
  c.MaskMinBtn = global("BICONMIN");
  c.MaskHelpBtn = global("BICONHELP");
  c.MaskCloseSmall = global("SICONCLOSE");
  c.MaskMaxSmall = global("SICONMAX");
  c.MaskNormSmall = global("SICONNORM");
  c.MaskMinSmall = global("SICONMIN");
  c.MaskHelpSmall = global("SICONHELP");
  c.RadioButton = {global("RADIOUNCHECKED"), global("RADIOCHECKED")};
  c.CheckBox = {global("BOXUNCHECKED"), global("BOXCHECKED"), global("BOXGRAYED")};
  c.SmallCheckBox = {global("SMALLUNCHECKED"), global("SMALLCHECKED"), global("SMALLGRAYED")};
  c.ExBorder = global("EXBORDER");
  c.GripRightBottom = global("GRIPIMAGE");
  c.GripHorizontal = global("GRIPHORZ");
  c.GripVertical = global("GRIPVERT");

  // The first candidate that names a section wins; when none does, the lookups below run with e's
  // default SkinIndex and SkinSection.
  auto element = [&](std::initializer_list<const char*> candidates) {
    TacConstElementData e;
    for (const char* name : candidates) {
      const int index = GetSkinIndex(name);
      if (index >= 0) {
        e.SkinSection = name;
        e.SkinIndex = index;
        break;
      }
    }
    // Each lookup follows the section's parents, so a section without its own pattern gets its
    // parent's.
    e.MaskIndex = GetMaskIndex(e.SkinIndex, e.SkinSection, "BORDERSMASK");
    e.GlyphIndex = GetMaskIndex(e.SkinIndex, e.SkinSection, "GLYPHMASK");
    e.BGIndex = {GetMaskIndex(e.SkinIndex, e.SkinSection, "PATTERN"),
                 GetMaskIndex(e.SkinIndex, e.SkinSection, "HOTPATTERN")};
    return e;
  };
  c.MenuItem = element({"MENUITEM"});
  c.ComboBtn = element({"COMBOBTN"});
  // The combo button's glyph is COMBOBOX's own GLYPHMASK, found by name with no parents.
  c.ComboBtn.GlyphIndex = GetMaskIndex("COMBOBOX", "GLYPHMASK");
  // Rows are the tab layouts first, last, middle and plain; columns are the sides in left, top,
  // right, bottom order.
  static const char* const kTabNames[4][4] = {
      {"TABLEFTFIRST", "TABTOPFIRST", "TABRIGHTFIRST", "TABBOTTOMFIRST"},
      {"TABLEFTLAST", "TABTOPLAST", "TABRIGHTLAST", "TABBOTTOMLAST"},
      {"TABLEFTMIDDLE", "TABTOPMIDDLE", "TABRIGHTMIDDLE", "TABBOTTOMMIDDLE"},
      {"TABLEFT", "TABTOP", "TABRIGHT", "TABBOTTOM"},
  };
  for (int layout = 0; layout < 4; ++layout) {
    for (int side = 0; side < 4; ++side) c.Tabs[layout][side] = element({kTabNames[layout][side]});
  }
  c.Sliders = {element({"SCROLLSLIDERH"}), element({"SCROLLSLIDERV"})};
  c.Scrolls = {element({"SCROLLBAR1H"}), element({"SCROLLBAR1V"}), element({"SCROLLBAR2H"}), element({"SCROLLBAR2V"})};
  c.ScrollBtns = {element({"SCROLLBTNLEFT"}), element({"SCROLLBTNTOP"}), element({"SCROLLBTNRIGHT"}),
                  element({"SCROLLBTNBOTTOM"})};
  // Each up-down button falls back to UPDOWNBTN, then BUTTON, when its own section is missing.
  c.UpDownBtns = {element({"UPDOWNBTN_LEFT", "UPDOWNBTN", "BUTTON"}), element({"UPDOWNBTN_TOP", "UPDOWNBTN", "BUTTON"}),
                  element({"UPDOWNBTNRIGHT", "UPDOWNBTN", "BUTTON"}),
                  element({"UPDOWNBTN_BOTTOM", "UPDOWNBTN", "BUTTON"})};
  static const char* const kSectionNames[kSectionCount] = {"BUTTON",    "SPEEDBUTTON", "TOOLBUTTON", "MENUITEM",
                                                           "CHECKBOX",  "TRANSPARENT", "GROUPBOX",   "WEBBUTTON",
                                                           "SELECTION", "DIVIDER",     "PANEL",      "PANEL_LOW"};
  for (int i = 0; i < kSectionCount; ++i) c.Sections[i] = GetSkinIndex(kSectionNames[i]);
  // Within LoadSkin this runs a second time, after the tint, over the final masks and records.
  InitMaskIndexes();
}

namespace {
// A borrowed pointer, null until SetDefaultManagerSkinData is called; nothing here owns it or
// checks it.
const TacSkinCommonData* defaultManagerSkinData = nullptr;
}  // namespace

const TacSkinCommonData* DefaultManagerSkinData() { return defaultManagerSkinData; }
void SetDefaultManagerSkinData(const TacSkinCommonData* data) { defaultManagerSkinData = data; }

}  // namespace skin
