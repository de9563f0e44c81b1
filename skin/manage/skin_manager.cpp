#include "skin/manage/skin_manager.h"

#include "skin/data/skin_common_data.h"
#include "skin/data/skin_version.h"
#include "skin/manage/skin_data_load.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/files.h"
#include "skin/data/options_text.h"
#include "skin/data/skin_messages.h"
#include "skin/data/skin_package.h"
#include "widget/registration.h"
#include "widget/sysutils.h"

namespace skin {

TsSkinManager* DefaultManager = nullptr;
bool SkinChangingFlag = false;

namespace {

constexpr const char* kPackageExtension = ".asz";

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && UpperAscii(text.substr(text.size() - tail.size())) == UpperAscii(tail);
}

// The extension of a file name: from its last "." on, when that dot lies in the name itself.
std::string_view ExtensionOf(std::string_view name) {
  const std::size_t dot = name.find_last_of(".\\/:");
  if (dot == std::string_view::npos || name[dot] != '.') return {};
  return name.substr(dot);
}

// Clears the process-wide convertor and the options store when a load ends, however it ends.
struct LoadScope {
  std::unique_ptr<wg::TMemIniFile>& options;
  ~LoadScope() {
    options.reset();
    CurrentSkinConvertor().reset();
  }
};

}  // namespace

const std::array<const char*, ThirdPartyList::kCount> ThirdPartyList::kNames = {
    "ThirdEdits",     "ThirdButtons",    "ThirdBitBtns",      "ThirdCheckBoxes",    "ThirdComboBoxes",
    "ThirdGrids",     "ThirdGroupBoxes", "ThirdListViews",    "ThirdPanels",        "ThirdTreeViews",
    "ThirdWWEdits",   "ThirdGridEh",     "ThirdVirtualTrees", "ThirdPageControl",   "ThirdTabControl",
    "ThirdToolBar",   "ThirdStatusBar",  "ThirdSpeedButton",  "ThirdScrollControl", "ThirdUpDown",
    "ThirdScrollBar", "ThirdStaticText", "ThirdNativePaint"};

void ThirdPartyList::FillDefaults() {
  for (int i = 0; i < kCount; ++i) {
    if (lists[i].empty()) lists[i] = i == 1 ? "TButton" : " ";
  }
}

std::string AddDirSeparator(std::string_view path) {
  if (path.empty()) return {};
  std::string result(path);
  if (result.back() == '\\') return result;
  if (result.back() == '/') {
    result.back() = '\\';
    return result;
  }
  return result + (result.size() == 1 ? ":\\" : "\\");
}

TsSkinManager::TsSkinManager(wg::TComponent* owner)
    : wg::TComponent(owner),
      internalSkins_(std::make_unique<TsStoredSkins>(this,
                                                     [this] {
                                                       if (OnSkinListChanged) OnSkinListChanged(this);
                                                     })),
      commonData_(std::make_unique<TacSkinCommonData>(this)) {
  if (!DefaultManager) {
    DefaultManager = this;
    SetDefaultManagerSkinData(commonData_.get());
  }
  thirdParty_.FillDefaults();
  skinDirectory_ = kDefaultSkinDirectory;
  // Every load fills the common data; its general-data step checks the version again, as the load does first.
  AttachSkinCommonData(*this, *commonData_);
  commonData_->VersionCheck = [this](double version) { CheckSkinVersion(version, &skinningRules_); };
}

TsSkinManager::~TsSkinManager() {
  OnSkinListChanged = nullptr;  // the stored skins go with the manager: nobody is to hear about it
  DropSkin();
  if (DefaultManager == this) {
    DefaultManager = nullptr;
    SetDefaultManagerSkinData(nullptr);
  }
}

void TsSkinManager::Loaded() {
  wg::TComponent::Loaded();
  if (skinDirectory_.empty()) skinDirectory_ = kDefaultSkinDirectory;
  if (menuSupport_.IcoLineSkin.empty()) menuSupport_.IcoLineSkin = "ICOLINE";
  thirdParty_.FillDefaults();
  if (active_ && OnActivate && !IsDesigning()) OnActivate(this);
}

void TsSkinManager::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active) {
    SetSkinName(skinName_);
  } else if (!skinName_.empty()) {
    if (!IsLoading()) DropSkin();
    if (OnDeactivate && !IsDesigning()) OnDeactivate(this);
  }
}

void TsSkinManager::SetSkinName(const std::string& name) {
  const std::string oldName = skinName_;
  skinName_ = name;
  if (!active_) return;
  if (OnBeforeChange) OnBeforeChange(this);
  SkinChangingFlag = true;
  skinLoaded_ = false;
  std::string requested = skinName_;
  try {
    if (skinName_.size() > 4 && EndsWithNoCase(skinName_, kPackageExtension)) {
      skinName_.resize(skinName_.size() - 4);
    }
    requested = skinName_;
    // The package-file test takes the directory as written: a relative one is relative to the current folder.
    skinIsPacked_ = pf::FileExists(AddDirSeparator(skinDirectory_) + skinName_ + kPackageExtension);
    if (skinIsPacked_) {
      ReloadPackedSkin();
    } else {
      ReloadSkin();
    }
  } catch (const std::exception& e) {
    skinName_ = oldName;
    ShowSkinMessage(wg::InnermostMessage(e), kErrorMessage);
  }
  if (active_ && !skinLoaded_) FallBackToStoredSkin(requested);
  if (!active_) {
    DropSkin();
    if (OnActivate && !IsDesigning()) OnActivate(this);
  } else if (OnActivate && !IsDesigning() && !IsLoading()) {
    OnActivate(this);
  }
  SkinChangingFlag = false;
  if (OnAfterChange) OnAfterChange(this);
}

void TsSkinManager::SetSkinDirectory(const std::string& directory) {
  if (directory == skinDirectory_) return;
  skinDirectory_ = directory;
  skinPath_ = GetFullSkinDirectory();
  if (OnSkinListChanged) OnSkinListChanged(this);
}

std::string TsSkinManager::SkinInfo() const {
  return skinLoaded_ ? wg::FloatToStr(static_cast<long double>(skinVersion_), ".") : "N/A";
}

void TsSkinManager::ReloadPackedSkin() {
  if (!active_) return;
  SkinChangingFlag = true;
  lastLoadFromStoredSkin_ = false;
  LoadScope scope{options_};
  auto& sc = CurrentSkinConvertor();
  LoadSkinPackageFile(AddDirSeparator(skinDirectory_) + skinName_ + kPackageExtension, sc);
  if (!sc || !sc->Options) {
    ShowSkinMessage(MsgInternalFormatError(skinName_), kPlainMessage);
    return;
  }
  options_ = std::make_unique<wg::TMemIniFile>(true);
  LoadOptionsText(*options_, sc->Options->Memory(), static_cast<std::size_t>(sc->Options->Size()));
  skinPath_ = GetFullSkinDirectory() + "\\";
  CommonLoad();
}

void TsSkinManager::ReloadSkin() {
  if (!active_) return;
  SkinChangingFlag = true;
  LoadScope scope{options_};
  CurrentSkinConvertor().reset();  // whatever an earlier load left behind
  skinPath_ = GetFullSkinDirectory() + "\\" + skinName_ + "\\";
  const std::string optionsFile = skinPath_ + "Options.dat";
  lastLoadFromStoredSkin_ = storedSkinsOnly_ || !pf::FileExists(optionsFile);
  if (!lastLoadFromStoredSkin_) {
    skinIsPacked_ = false;
    auto bytes = pf::ReadWholeFile(optionsFile);
    if (!bytes) throw wg::EReadError("Cannot read " + optionsFile);
    options_ = std::make_unique<wg::TMemIniFile>(true);
    LoadOptionsText(*options_, bytes->data(), bytes->size());
    CommonLoad();
    return;
  }
  skinPath_.clear();
  int index = internalSkins_->IndexOf(skinName_);
  if (internalSkins_->Count() == 0) {
    active_ = false;  // no skin anywhere: the windows keep their own look
    return;
  }
  if (index < 0) {
    index = 0;
    skinName_ = internalSkins_->Items(0)->Name;
  }
  TsStoredSkin& stored = *internalSkins_->Items(index);
  if (stored.PackedData().Size() == 0) FailStoredSkin(MsgStoredSkinEmpty(skinName_));
  skinIsPacked_ = true;
  auto& sc = CurrentSkinConvertor();
  sc = std::make_unique<TacSkinConvertor>();
  sc->AttachPackedData(&stored.PackedData());
  try {
    ReadSkinPackage(*sc);
  } catch (...) {
    sc->ReleasePackedData();
    throw;
  }
  sc->ReleasePackedData();
  if (!sc->Options) FailStoredSkin(MsgStoredSkinWithoutOptions(skinName_));
  options_ = std::make_unique<wg::TMemIniFile>(true);
  LoadOptionsText(*options_, sc->Options->Memory(), static_cast<std::size_t>(sc->Options->Size()));
  CommonLoad();
}

void TsSkinManager::FailStoredSkin(const std::string& message) { throw wg::Exception(message); }

void TsSkinManager::FallBackToStoredSkin(const std::string& name) {
  // A stored skin that failed has nothing to give way to.
  if (!lastLoadFromStoredSkin_ && internalSkins_->IndexOf(name) >= 0) {
    const std::string previous = skinName_;
    storedSkinsOnly_ = true;
    try {
      skinName_ = name;
      ReloadSkin();
    } catch (const std::exception& e) {
      skinName_ = previous;
      ShowSkinMessage(wg::InnermostMessage(e), kErrorMessage);
    }
    storedSkinsOnly_ = false;
  }
  if (!skinLoaded_) DropSkin();
}

void TsSkinManager::CommonLoad() {
  ReadVersion();
  if (LoadSkinData) LoadSkinData(*this);
  skinLoaded_ = true;
  if (OnSkinLoading) OnSkinLoading(this);
  SkinChangingFlag = false;
}

void TsSkinManager::ReadVersion() {
  long double version = 0;
  if (!wg::TextToFloat(options_->ReadString("GLOBALINFO", "VERSION", ""), &version, ".")) version = 0;
  skinVersion_ = static_cast<double>(version);
  CheckSkinVersion(skinVersion_, &skinningRules_);
}

void TsSkinManager::DropSkin() {
  skinLoaded_ = false;
  skinVersion_ = 0;
  if (commonData_) commonData_->Clear();
}

std::string TsSkinManager::GetFullSkinDirectory() const {
  const std::string& d = skinDirectory_;
  std::string a = pf::ExecutableFolder();
  if (a.empty() || (a.back() != '/' && a.back() != '\\')) a += '/';
  if (d.rfind("..", 0) == 0) {
    std::string parent = a.substr(0, a.size() - 1);
    while (!parent.empty() && parent.back() != '\\' && parent.back() != '/') parent.pop_back();
    return parent + (d.size() > 3 ? d.substr(3) : std::string());
  }
  if (d.rfind(".\\", 0) == 0 || d.rfind("./", 0) == 0) return a + d.substr(2);
  if (d == ".") return a;
  // An absolute Linux path stands as written; without this it would be taken as relative to the executable.
  if (!d.empty() && d.front() == '/') return d;
  if (d.find(':') == std::string::npos && d.find("\\\\") == std::string::npos) return a + d;
  return d;
}

std::string TsSkinManager::GetExternalSkinNames(wg::TStringList& sl, TacSkinTypes skinType) const {
  sl.Clear();
  std::vector<std::string> names;
  const std::string directory = GetFullSkinDirectory();
  if (pf::DirectoryExists(directory)) {
    // One pass over the folder's entries, as the folder lists them: folders and files together, by name.
    std::vector<std::pair<std::string, bool>> entries;
    for (std::string& n : pf::ListFolder(directory, true)) entries.emplace_back(std::move(n), true);
    for (std::string& n : pf::ListFolder(directory, false)) entries.emplace_back(std::move(n), false);
    std::sort(entries.begin(), entries.end());
    const std::string base = AddDirSeparator(directory);
    for (const auto& [name, isFolder] : entries) {
      if (name.empty() || name.front() == '.') continue;
      if (isFolder) {
        if (skinType != TacSkinTypes::stPacked && pf::FileExists(base + name + "\\Options.dat")) {
          names.push_back(name);
        }
      } else if (skinType != TacSkinTypes::stUnpacked && ExtensionOf(name) == kPackageExtension) {
        const std::size_t at = UpperAscii(name).find(".ASZ");
        names.push_back(name.substr(0, at) + name.substr(at + 4));
      }
    }
  }
  wg::TStringList sorted;
  for (const std::string& n : names) sorted.Add(n);
  sorted.Sort();
  for (int i = 0; i < sorted.Count(); ++i) sl.Add(sorted[i]);
  return names.empty() ? std::string() : names.front();
}

std::string TsSkinManager::GetSkinNames(wg::TStringList& sl, TacSkinTypes skinType) const {
  wg::TStringList external;
  const std::string firstExternal = GetExternalSkinNames(external, skinType);
  wg::TStringList all;
  for (int i = 0; i < internalSkins_->Count(); ++i) all.Add(internalSkins_->Items(i)->Name);
  for (int i = 0; i < external.Count(); ++i) all.Add(external[i]);
  all.Sort();
  sl.Clear();
  for (int i = 0; i < all.Count(); ++i) sl.Add(all[i]);
  return internalSkins_->Count() > 0 ? internalSkins_->Items(0)->Name : firstExternal;
}

std::string TsSkinManager::GetRandomSkin() const {
  wg::TStringList names;
  GetSkinNames(names, TacSkinTypes::stAllSkins);
  if (names.Count() == 0) return {};
  std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return names[static_cast<int>(random() % static_cast<unsigned>(names.Count()))];
}

bool TsSkinManager::ExtractInternalSkin(const std::string& nameOfSkin, const std::string& destDir) {
  bool matched = false;
  bool written = false;
  for (int i = 0; i < internalSkins_->Count(); ++i) {
    if (internalSkins_->Items(i)->Name != nameOfSkin) continue;
    matched = true;
    if (pf::DirectoryExists(destDir)) {
      written = ExtractByIndex(i, destDir) || written;
    } else {
      ShowSkinMessage(kMsgDirectoryDoesNotExist, kErrorMessage);
    }
  }
  if (!matched) ShowSkinMessage(kMsgSkinDoesNotExist, kErrorMessage);
  return written;
}

bool TsSkinManager::ExtractByIndex(int index, const std::string& destDir) {
  const TsStoredSkin& stored = *internalSkins_->Items(index);
  const std::string d = AddDirSeparator(destDir);
  if (!pf::DirectoryExists(d) && !pf::CreateDirectories(d)) {
    ShowSkinMessage(MsgDirectoryCreationError(d), kErrorMessage);
    return false;
  }
  const std::string file = d + stored.Name + " extracted.asz";
  // A write that fails is said so, with its reason, rather than passing for a written file.
  const std::string error = pf::WriteFileReplacing(file, stored.PackedData().Bytes());
  if (!error.empty()) {
    ShowSkinMessage(error + ".", kErrorMessage);
    return false;
  }
  return true;
}

void RegisterSkinDataClasses() {
  using P = const wg::PropertyValue&;
  using M = TsSkinManager;
  RegisterStoredSkinClass();
  auto& info = wg::RegisterClass("TsSkinManager", "TComponent",
                                 [](wg::TComponent* owner) { return wg::Make<M>(owner); });
  if (info.FindProperty("SkinName")) return;  // registered already
  info.Prop<M>("Active", [](M& m, P v) { m.SetActive(wg::AsBoolean(v, "Active")); })
      .Prop<M>("InternalSkins", [](M& m, P v) { wg::ReadCollection(m.InternalSkins(), v, "InternalSkins"); })
      .Prop<M>("MenuSupport.IcoLineSkin",
               [](M& m, P v) { m.MenuSupport().IcoLineSkin = wg::AsString(v, "MenuSupport.IcoLineSkin"); })
      .Prop<M>("MenuSupport.ExtraLineFont.Charset",
               [](M& m, P v) {
                 m.MenuSupport().ExtraLineFont.SetCharset(
                     static_cast<int>(wg::AsInteger(v, "MenuSupport.ExtraLineFont.Charset")));
               })
      .Prop<M>(
          "MenuSupport.ExtraLineFont.Color",
          [](M& m, P v) { m.MenuSupport().ExtraLineFont.SetColor(wg::AsColor(v, "MenuSupport.ExtraLineFont.Color")); })
      .Prop<M>("MenuSupport.ExtraLineFont.Height",
               [](M& m, P v) {
                 m.MenuSupport().ExtraLineFont.SetHeight(
                     static_cast<int>(wg::AsInteger(v, "MenuSupport.ExtraLineFont.Height")));
               })
      .Prop<M>(
          "MenuSupport.ExtraLineFont.Name",
          [](M& m, P v) { m.MenuSupport().ExtraLineFont.SetName(wg::AsString(v, "MenuSupport.ExtraLineFont.Name")); })
      .Prop<M>("MenuSupport.ExtraLineFont.Style",
               [](M& m, P v) {
                 const auto* set = std::get_if<wg::SetValue>(&v);
                 if (!set) throw wg::EReadError("Invalid property value for MenuSupport.ExtraLineFont.Style");
                 unsigned style = 0;
                 for (const std::string& s : set->members) {
                   if (s == "fsBold") style |= wg::fsBold;
                   else if (s == "fsItalic") style |= wg::fsItalic;
                   else if (s == "fsUnderline") style |= wg::fsUnderline;
                   else if (s == "fsStrikeOut") style |= wg::fsStrikeOut;
                   else throw wg::EReadError("Invalid property value " + s + " for MenuSupport.ExtraLineFont.Style");
                 }
                 m.MenuSupport().ExtraLineFont.SetStyle(style);
               })
      .Prop<M>("SkinDirectory", [](M& m, P v) { m.SetSkinDirectory(wg::AsString(v, "SkinDirectory")); })
      .Prop<M>("SkinName", [](M& m, P v) { m.SetSkinName(wg::AsString(v, "SkinName")); })
      // The version of the skin in use is read from the skin itself; a stored value changes nothing.
      .Prop<M>("SkinInfo", [](M&, P v) { wg::AsString(v, "SkinInfo"); });
  for (int i = 0; i < ThirdPartyList::kCount; ++i) {
    const std::string name = std::string("ThirdParty.") + ThirdPartyList::kNames[i];
    info.Prop<M>(name, [i, name](M& m, P v) { m.ThirdParty().lists[i] = wg::AsString(v, name); });
  }
}

}  // namespace skin
