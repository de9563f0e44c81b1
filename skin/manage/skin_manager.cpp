/*
 * Loads a skin for the whole program and tells every form about it. SetSkinName and Reload pick a
 * source: a package file, a skin folder with Options.dat, or a skin stored in the manager. The
 * loaders read its options into a temporary in-memory store, and CommonLoad builds fresh common
 * records and swaps them in. AnnounceSkin and RemoveSkin then broadcast skin commands to the
 * forms, and RepaintForms and RedrawForms make them paint again. The process-wide DefaultManager
 * and SkinChangingFlag hold state between calls, a hot timer tracks the control under the mouse,
 * and RegisterSkinDataClasses maps layout properties onto the manager's setters.
 */
#include "skin/manage/skin_manager.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/files.h"
#include "platform/window.h"
#include "skin/data/options_text.h"
#include "skin/data/skin_common_data.h"
#include "skin/data/skin_messages.h"
#include "skin/data/skin_package.h"
#include "skin/data/skin_version.h"
#include "skin/manage/glow_effect.h"
#include "skin/manage/manager_seams.h"
#include "skin/manage/skin_data_load.h"
#include "skin/protocol/command_broadcast.h"
#include "skin/protocol/skinned_forms.h"
#include "widget/forms.h"
#include "widget/registration.h"
#include "widget/sysutils.h"

namespace skin {

// The manager whose records are the default skin data: the first one constructed takes it,
// SetIsDefault hands it over, and the destructor clears it.
TsSkinManager* DefaultManager = nullptr;
// Raised while a skin is read or swapped; SetSkinName, Reload and both loaders set it, and
// CommonLoad and the callers clear it again.
bool SkinChangingFlag = false;

namespace {

// A packed skin is a file named after the skin with this extension, e.g. skin "Aqua" in the file
// "Aqua.asz".
constexpr const char* kPackageExtension = ".asz";

// Letters compare without regard to case, so "Aqua.ASZ" ends with ".asz"; a tail longer than the
// text never matches.
bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && UpperAscii(text.substr(text.size() - tail.size())) == UpperAscii(tail);
}

// The extension of a file name: from its last "." on, when that dot lies in the name itself.
std::string_view ExtensionOf(std::string_view name) {
  // The last of dot and the three separators decides: "skin.asz" gives ".asz", while "a.b\\skin"
  // ends on a backslash and gives no extension.
  const std::size_t dot = name.find_last_of(".\\/:");
  if (dot == std::string_view::npos || name[dot] != '.') return {};
  return name.substr(dot);
}

// Clears the process-wide convertor and the options store when a load ends, however it ends.
struct LoadScope {
  std::unique_ptr<wg::TMemIniFile>& options;
  // Runs on return and on throw alike, so no load leaves a half-read package behind for the next
  // one to find.
  ~LoadScope() {
    options.reset();
    CurrentSkinConvertor().reset();
  }
};

wg::TMessage ManagerMessage(SkinCommand command, const TsSkinManager* manager) {
  // The command goes in wParam and the manager's address in lParam, so a receiver can tell which
  // manager sent it.
  return {SKM_COMMAND, SkinCommandWParam(command), pf::ToLParam(manager), 0};
}

// Invalidates and erases both the client area and the frame of a window and of each of its
// children.
constexpr std::uint32_t kRedrawAll = pf::RDW_INVALIDATE | pf::RDW_ERASE | pf::RDW_FRAME | pf::RDW_ALLCHILDREN;

}  // namespace

// "Skins/" becomes "Skins\\" and "Skins" becomes "Skins\\"; a single letter such as "C" is taken
// as a drive and becomes "C:\\". An empty path stays empty, so a name appended to it stands alone.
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

// Only the first manager becomes the default and, outside design time, hooks the application
// window; a later one leaves both alone. Changes to the stored-skin list reach OnSkinListChanged,
// and the hot timer calls CheckHotControl.
TsSkinManager::TsSkinManager(wg::TComponent* owner)
    : wg::TComponent(owner),
      internalSkins_(std::make_unique<TsStoredSkins>(this,
                                                     [this] {
                                                       if (OnSkinListChanged) OnSkinListChanged(this);
                                                     })),
      commonData_(std::make_unique<TacSkinCommonData>(this)),
      hotTimer_(100, [this] { CheckHotControl(); }) {
  if (!DefaultManager) {
    DefaultManager = this;
    SetDefaultManagerSkinData(commonData_.get());
    if (!IsDesigning() && Seams().HookApplicationWindow) {
      Seams().HookApplicationWindow(*this);
      applicationHooked_ = true;
    }
  }
  thirdParty_.FillDefaults();
  // The lists are copied into thirdLists_, which the destructor writes back into thirdParty_.
  MirrorThirdParty(thirdParty_, thirdLists_);
  skinDirectory_ = kDefaultSkinDirectory;
}

TsSkinManager::~TsSkinManager() {
  OnSkinListChanged = nullptr;  // the stored skins go with the manager: nobody is to hear about it
  // Stopped before anything is torn down, so no CheckHotControl runs on a half-cleared manager.
  hotTimer_.SetEnabled(false);
  ForgetGraphControl();
  activeControl_ = 0;
  // Every window hears that the skin goes, so that none paints with records about to be freed.
  if (active_ && !skinName_.empty()) RemoveSkin();
  active_ = false;
  extendedBorders_ = false;
  // Undoes only a hook the constructor installed.
  if (applicationHooked_ && Seams().UnhookApplicationWindow) Seams().UnhookApplicationWindow(*this);
  if (DefaultManager == this) {
    DefaultManager = nullptr;
    SetDefaultManagerSkinData(nullptr);
  }
  WriteBackThirdParty(thirdLists_, thirdParty_);
}

// Runs once a layout has set every property. AnnounceSkin does nothing while loading, so the skin
// read during the load is announced here, without a repaint. A blank directory or icon-line skin
// gets its default.
void TsSkinManager::Loaded() {
  wg::TComponent::Loaded();
  if (skinDirectory_.empty()) skinDirectory_ = kDefaultSkinDirectory;
  if (menuSupport_.IcoLineSkin.empty()) menuSupport_.IcoLineSkin = "ICOLINE";
  thirdParty_.FillDefaults();
  MirrorThirdParty(thirdParty_, thirdLists_);
  if (active_ && !skinName_.empty()) AnnounceSkin(false);
  UpdateStdDialogs();
  if (active_ && OnActivate && !IsDesigning()) OnActivate(this);
}

void TsSkinManager::Notification(wg::TComponent* component, wg::TOperation operation) {
  // The hot control is freed: it is forgotten, and told nothing more.
  if (operation == wg::TOperation::opRemove && component && component == activeGraphControl_) {
    activeGraphControl_ = nullptr;
  }
  wg::TComponent::Notification(component, operation);
}

void TsSkinManager::SetActive(bool active) {
  // Setting the same value does nothing. Activating re-runs SetSkinName with the name already
  // held, which reads and announces the skin. Deactivating removes it, except while loading, when
  // AnnounceSkin has not yet told any form.
  if (active == active_) return;
  active_ = active;
  if (active) {
    SetSkinName(skinName_);
  } else if (!skinName_.empty()) {
    if (!IsLoading()) RemoveSkin();
    commonData_->InitConstantIndexes();
    UpdateStdDialogs();
    if (OnDeactivate && !IsDesigning()) OnDeactivate(this);
  }
}

bool TsSkinManager::HasPackageFile() const {
  // The package-file test takes the directory as written: a relative one is relative to the current folder.
  return pf::FileExists(AddDirSeparator(skinDirectory_) + skinName_ + kPackageExtension);
}

// While inactive, only the name is kept. Otherwise the skin is read, and errors are shown as
// messages rather than thrown to the caller.
void TsSkinManager::SetSkinName(const std::string& name) {
  const std::string oldName = skinName_;
  skinName_ = name;
  if (!active_) {
    UpdateStdDialogs();
    return;
  }
  if (OnBeforeChange) OnBeforeChange(this);
  // Prepared only with extended borders, auto update on, the skin-changing animation active,
  // animation allowed and the seam present.
  if (ExtendedBorders() && !noAutoUpdate_ && animEffects_.SkinChanging.Active && effects_.AllowAnimation &&
      Seams().PrepareSkinChangeAnimation) {
    Seams().PrepareSkinChangeAnimation(*this);
  }
  SkinChangingFlag = true;
  bool read = false;
  try {
    // "Aqua.asz" becomes "Aqua"; the size test keeps a bare ".asz" as written.
    if (skinName_.size() > 4 && EndsWithNoCase(skinName_, kPackageExtension)) {
      skinName_.resize(skinName_.size() - 4);
    }
    // This reads as (package exists and no preview text) ? packed : folder, so preview text always
    // goes through ReloadSkin, which reads it in place of Options.dat.
    read = HasPackageFile() && !previewOptionsText_ ? ReloadPackedSkin() : ReloadSkin();
  } catch (const std::exception& e) {
    ShowSkinMessage(wg::InnermostMessage(e), kErrorMessage);
  }
  // A failed folder or package read is retried with a stored skin of the same name.
  if (!read && active_) read = FallBackToStoredSkin(skinName_);
  // A skin that could not be read leaves the one in use whole, under its own name.
  if (!read && active_) skinName_ = oldName;
  // ReloadSkin clears active_ when there is no stored skin at all, which sends this to the removal
  // branch.
  if (active_) {
    if (!noAutoUpdate_) AnnounceSkin(true);
    // During loading OnActivate is left to Loaded.
    if (OnActivate && !IsDesigning() && !IsLoading()) OnActivate(this);
  } else {
    // No skin anywhere: the windows keep their own look.
    RemoveSkin();
    if (OnActivate && !IsDesigning()) OnActivate(this);
  }
  SkinChangingFlag = false;
  if (OnAfterChange) OnAfterChange(this);
  UpdateStdDialogs();
}

void TsSkinManager::SetSkinDirectory(const std::string& directory) {
  // The same directory does nothing. Another one resets skinPath_ to its full form and tells
  // listeners that the skins found may differ; the skin in use is not reread.
  if (directory == skinDirectory_) return;
  skinDirectory_ = directory;
  skinPath_ = GetFullSkinDirectory();
  if (OnSkinListChanged) OnSkinListChanged(this);
}

std::string TsSkinManager::SkinInfo() const {
  // A version of 12.5 reads "12.5" with "." as separator; before any skin is read, it reads "N/A".
  return skinLoaded_ ? wg::FloatToStr(static_cast<long double>(skinVersion_), ".") : "N/A";
}

// Needs both a successful read and records marked active; AnnounceSkin and RemoveSkin change that
// mark.
bool TsSkinManager::SkinActive() const { return skinLoaded_ && commonData_->CommonSkinData.Active; }

void TsSkinManager::SetSkinningRules(unsigned rules) {
  skinningRules_ = rules;
  UpdateStdDialogs();
}

void TsSkinManager::UpdateStdDialogs() {
  if (DefaultManager != this) return;
  // False only when the rules include srStdDialogs and the manager is active; true otherwise, for
  // instance after deactivation.
  wg::UseLatestCommonDialogs = !((skinningRules_ & srStdDialogs) && active_);
}

bool TsSkinManager::IsDefault() const { return DefaultManager == this; }

void TsSkinManager::SetIsDefault(bool on) {
  if (!on) return;  // a manager stops being the default only when another one takes over
  // Takes the slot even from another manager, which is not told. The forms hear at once: the skin
  // is announced with a repaint when active, removed otherwise.
  DefaultManager = this;
  SetDefaultManagerSkinData(commonData_.get());
  if (active_) {
    AnnounceSkin(true);
  } else {
    RemoveSkin();
  }
}

// ---- Loading ----

bool TsSkinManager::ReloadPackedSkin() {
  // Reads "<directory>\\<name>.asz" into the process-wide convertor and fails with a message when
  // no convertor or no options part results. The options live only until this scope ends, so
  // CommonLoad must read them before it returns.
  if (!active_) return false;
  SkinChangingFlag = true;
  lastLoadFromStoredSkin_ = false;
  LoadScope scope{optionsStore_};
  auto& sc = CurrentSkinConvertor();
  LoadSkinPackageFile(AddDirSeparator(skinDirectory_) + skinName_ + kPackageExtension, sc);
  if (!sc || !sc->Options) {
    ShowSkinMessage(MsgInternalFormatError(skinName_), kPlainMessage);
    return false;
  }
  optionsStore_ = std::make_unique<wg::TMemIniFile>(true);
  LoadOptionsText(*optionsStore_, sc->Options->Memory(), static_cast<std::size_t>(sc->Options->Size()));
  // Packed, so ImageSourceOf takes the images from the convertor still held here; the path is the
  // full skin folder.
  return CommonLoad(true, GetFullSkinDirectory() + "\\");
}

// Three sources in order: preview options text, the folder's Options.dat, and last a skin stored
// in the manager.
bool TsSkinManager::ReloadSkin() {
  if (!active_) return false;
  SkinChangingFlag = true;
  LoadScope scope{optionsStore_};
  CurrentSkinConvertor().reset();  // whatever an earlier load left behind
  const std::string folder = GetFullSkinDirectory() + "\\" + skinName_ + "\\";
  const std::string optionsFile = folder + "Options.dat";
  // E.g. "Aqua" with no "Aqua\\Options.dat" in the skin folder and no preview text falls to a
  // stored skin; storedSkinsOnly_ forces that branch.
  lastLoadFromStoredSkin_ = storedSkinsOnly_ || (!previewOptionsText_ && !pf::FileExists(optionsFile));
  if (!lastLoadFromStoredSkin_ && previewOptionsText_) {
    optionsStore_ = std::make_unique<wg::TMemIniFile>(true);
    LoadOptionsText(*optionsStore_, reinterpret_cast<const std::uint8_t*>(previewOptionsText_->data()),
                    previewOptionsText_->size());
    return CommonLoad(false, folder);
  }
  if (!lastLoadFromStoredSkin_) {
    auto bytes = pf::ReadWholeFile(optionsFile);
    // The throw reaches SetSkinName, which shows it; FallBackToStoredSkin may then try a stored
    // skin of the same name.
    if (!bytes) throw wg::EReadError("Cannot read " + optionsFile);
    optionsStore_ = std::make_unique<wg::TMemIniFile>(true);
    LoadOptionsText(*optionsStore_, bytes->data(), bytes->size());
    return CommonLoad(false, folder);
  }
  int index = internalSkins_->IndexOf(skinName_);
  // With no stored skin at all the manager deactivates. With an unknown name the first stored skin
  // is used, and its name replaces skinName_.
  if (internalSkins_->Count() == 0) {
    active_ = false;  // no skin anywhere: the windows keep their own look
    return false;
  }
  if (index < 0) {
    index = 0;
    skinName_ = internalSkins_->Items(0)->Name;
  }
  TsStoredSkin& stored = *internalSkins_->Items(index);
  // A stored skin without bytes cannot be read, and the load throws.
  if (stored.PackedData().Size() == 0) throw wg::Exception(MsgStoredSkinEmpty(skinName_));
  auto& sc = CurrentSkinConvertor();
  sc = std::make_unique<TacSkinConvertor>();
  sc->AttachPackedData(&stored.PackedData());
  // The convertor reads the stored bytes only while attached; they are released on success and
  // before a failure is rethrown.
  try {
    ReadSkinPackage(*sc);
  } catch (...) {
    sc->ReleasePackedData();
    throw;
  }
  sc->ReleasePackedData();
  if (!sc->Options) throw wg::Exception(MsgStoredSkinWithoutOptions(skinName_));
  optionsStore_ = std::make_unique<wg::TMemIniFile>(true);
  LoadOptionsText(*optionsStore_, sc->Options->Memory(), static_cast<std::size_t>(sc->Options->Size()));
  // A stored skin has no folder: the path is empty, and images come from the convertor.
  return CommonLoad(true, "");
}

bool TsSkinManager::FallBackToStoredSkin(const std::string& name) {
  // A stored skin that failed has nothing to give way to.
  if (lastLoadFromStoredSkin_ || internalSkins_->IndexOf(name) < 0) return false;
  // storedSkinsOnly_ sends ReloadSkin to the stored branch for this one call and is cleared
  // afterwards even when the read throws, since the throw is caught here.
  bool read = false;
  storedSkinsOnly_ = true;
  try {
    skinName_ = name;
    read = ReloadSkin();
  } catch (const std::exception& e) {
    ShowSkinMessage(wg::InnermostMessage(e), kErrorMessage);
  }
  storedSkinsOnly_ = false;
  return read;
}

bool TsSkinManager::CommonLoad(bool packed, const std::string& path) {
  // The images are looked up where the skin being read lies; if the read fails, the skin in use keeps its own.
  const bool usedPacked = skinIsPacked_;
  const std::string usedPath = skinPath_;
  skinIsPacked_ = packed;
  skinPath_ = path;
  try {
    long double version = 0;
    // A missing or unreadable VERSION counts as 0; "12.5" reads as 12.5 with "." as separator.
    if (!wg::TextToFloat(optionsStore_->ReadString("GLOBALINFO", "VERSION", ""), &version, ".")) version = 0;
    // CheckSkinVersion gets the rules by address and may change them.
    CheckSkinVersion(static_cast<double>(version), &skinningRules_);

    // The fresh records carry the manager's hue, saturation, brightness and common sections. The
    // records in use stay until the swap, so a throw from LoadSkin leaves the current skin intact.
    auto fresh = std::make_unique<TacSkinCommonData>(this);
    fresh->HueOffset = hueOffset_;
    fresh->Saturation = saturation_;
    fresh->Brightness = brightness_;
    fresh->CommonSections = commonSections_;
    // The section records check the version once more, as the load did first.
    fresh->VersionCheck = [this](double v) { CheckSkinVersion(v, &skinningRules_); };
    fresh->LoadSkin(*optionsStore_, ImageSourceOf(*this));
    fresh->CommonSkinData.Active = true;
    // An optional hook that can read more into the fresh records before they take over.
    if (LoadSkinData) LoadSkinData(*this, *fresh);

    // Everything was read: the fresh records replace the ones in use, which go at the end of this scope.
    commonData_.swap(fresh);
    // The default pointer is moved to the new records before the old ones are freed at the end of
    // the scope.
    if (DefaultManager == this) SetDefaultManagerSkinData(commonData_.get());
    skinVersion_ = static_cast<double>(version);
    skinLoaded_ = true;
  } catch (...) {
    // The packed flag and path of the skin in use come back before the throw goes on to the
    // loader's caller.
    skinIsPacked_ = usedPacked;
    skinPath_ = usedPath;
    throw;
  }
  // Reached only after a successful swap.
  if (Seams().RebuildShadowTemplates) Seams().RebuildShadowTemplates(*this);
  if (OnSkinLoading) OnSkinLoading(this);
  SkinChangingFlag = false;
  return true;
}

void TsSkinManager::Reload() {
  // Skipped when inactive or while a layout is loaded or read; a value set then is used by the
  // next load.
  if (!active_ || IsLoading() || IsReading()) return;
  SkinChangingFlag = true;
  try {
    if (HasPackageFile()) {
      ReloadPackedSkin();
    } else {
      ReloadSkin();
    }
  } catch (const std::exception& e) {
    ShowSkinMessage(wg::InnermostMessage(e), kErrorMessage);
  }
  SkinChangingFlag = false;
  if (!active_) RemoveSkin();  // the skin is nowhere to be found any more
  if (OnAfterChange) OnAfterChange(this);
  // Repaints with the forms frozen, unless BeginUpdate is in force.
  if (!noAutoUpdate_ && active_) RepaintForms(true);
}

void TsSkinManager::SetHueOffset(int degrees) {
  // Each real change rereads the whole skin through Reload.
  if (degrees == hueOffset_) return;
  hueOffset_ = degrees;
  Reload();
}

void TsSkinManager::SetSaturation(int percent) {
  if (percent == saturation_) return;
  saturation_ = percent;
  Reload();
}

void TsSkinManager::SetBrightness(int value) {
  // Clamped before the equality test: 150 becomes 100 and -120 becomes -100, so setting 150 while
  // 100 is set does nothing.
  value = std::clamp(value, -100, 100);
  if (value == brightness_) return;
  brightness_ = value;
  Reload();
}

void TsSkinManager::SetExtendedBorders(bool on) {
  if (on == extendedBorders_) return;
  extendedBorders_ = on;
  // With no active skin only the flag is kept, for the next load. Otherwise shadow templates are
  // rebuilt before the reload, and CommonLoad rebuilds them again after it.
  if (!SkinActive()) return;
  if (Seams().RebuildShadowTemplates) Seams().RebuildShadowTemplates(*this);
  Reload();
}

void TsSkinManager::SetCommonSections(const std::vector<std::string>& lines) {
  // Kept here and copied into the fresh records by CommonLoad.
  commonSections_ = NormalizeCommonSections(lines);
  // While the layout is read the skin's name comes later and loads the skin with them.
  if (!IsReading()) SetSkinName(skinName_);
}

// ---- Announcing and removing ----

void TsSkinManager::AnnounceSkin(bool repaint) {
  // Does nothing during loading or reading; Loaded makes the announcement then.
  if (IsLoading() || IsReading()) return;
  // The default manager destroys its glow windows before the forms take the skin.
  if (DefaultManager == this) DestroyGlowWindows();
  if (!IsDesigning() && repaint && Seams().FreezeForms) Seams().FreezeForms(*this);
  // The records report inactive while the forms handle SKC_SKIN_LOADED, and then take their state
  // from skinLoaded_. Constant indexes are reset before the broadcast.
  commonData_->CommonSkinData.Active = false;
  commonData_->InitConstantIndexes();
  BroadcastToForms(ManagerMessage(SKC_SKIN_LOADED, this));
  commonData_->CommonSkinData.Active = skinLoaded_;
  // Hooks are installed only by the default manager, and only once.
  if (DefaultManager == this && !hooksInstalled_) InstallHook();
  if (repaint) RepaintForms(false);
}

void TsSkinManager::UpdateSkin(bool repaint) {
  // An inactive manager announces nothing.
  if (active_) AnnounceSkin(repaint);
}

void TsSkinManager::RepaintForms(bool lockForms) {
  // Animations are stopped first, except at design time.
  if (!IsDesigning()) BroadcastToForms(ManagerMessage(SKC_STOP_ANIMATION, this));
  // While loading, forms are neither frozen nor released. Otherwise they are frozen only on
  // request and outside design time, then released through the seam, animated when auto update is
  // on and the skin-change animation is both active and allowed.
  if (IsLoading()) {
    BroadcastToForms(ManagerMessage(SKC_APPLY_SKIN, this));
  } else {
    if (lockForms && !IsDesigning() && Seams().FreezeForms) Seams().FreezeForms(*this);
    BroadcastToForms(ManagerMessage(SKC_APPLY_SKIN, this));
    const bool animate = !noAutoUpdate_ && animEffects_.SkinChanging.Active && effects_.AllowAnimation;
    if (Seams().ReleaseForms) Seams().ReleaseForms(*this, animate);
  }
  if (extraWindow_) SendSkinCommand(extraWindow_, SKC_APPLY_SKIN, pf::ToLParam(this));
  // Iterated over a copy, so the loop is unaffected if the list changes while a dialog paints.
  for (const HookedDialog& dialog : std::vector<HookedDialog>(HookedDialogList())) {
    if (pf::IsWindowVisible(dialog.Handle)) {
      pf::RedrawWindow(dialog.Handle, nullptr, nullptr, kRedrawAll | pf::RDW_UPDATENOW);
    }
  }
  RedrawForms();
}

void TsSkinManager::RedrawForms() {
  // Every form paints again, its controls with it: a form without a frame of its own repaints nothing by itself
  // when a skin comes or goes.
  std::vector<pf::Hwnd> windows;
  // Windows are gathered first, from the application's components and then from the skinned form
  // list, skipping forms being destroyed or without a window; redrawing starts only after
  // gathering.
  if (wg::Application) {
    for (int i = 0; i < wg::Application->ComponentCount(); ++i) {
      auto* form = dynamic_cast<wg::TCustomForm*>(wg::Application->Components(i));
      if (form && !form->IsDestroying() && form->HandleAllocated()) windows.push_back(form->WindowHandle());
    }
  }
  for (wg::TCustomForm* form : SkinnedFormList()) {
    if (!form->IsDestroying() && form->HandleAllocated()) windows.push_back(form->WindowHandle());
  }
  for (pf::Hwnd window : windows) pf::RedrawWindow(window, nullptr, nullptr, kRedrawAll);
}

void TsSkinManager::RemoveSkin() {
  // Raised for the length of the removal only.
  skinRemoving_ = true;
  DestroyGlowWindows();
  UnInstallHook();
  // Marked inactive before the broadcast and cleared only after it, so the records still exist
  // while forms handle SKC_SKIN_REMOVED.
  commonData_->CommonSkinData.Active = false;
  BroadcastToForms(ManagerMessage(SKC_SKIN_REMOVED, this));
  commonData_->Clear();
  skinLoaded_ = false;
  // The version is reset with the loaded state, so SkinInfo reads "N/A" again.
  skinVersion_ = 0;
  skinRemoving_ = false;
  RedrawForms();
}

// Holds back the announcement in SetSkinName and the repaint in Reload. It is a single flag, so
// one EndUpdate ends any number of BeginUpdate calls.
void TsSkinManager::BeginUpdate() { noAutoUpdate_ = true; }

void TsSkinManager::EndUpdate(bool repaint, bool allowAnimation) {
  noAutoUpdate_ = false;
  // The skin-change animation is off for this one announcement and back as it was afterwards, however it ends.
  struct Restore {
    bool& setting;
    bool kept;
    ~Restore() { setting = kept; }
  } restore{animEffects_.SkinChanging.Active, animEffects_.SkinChanging.Active};
  if (!allowAnimation) animEffects_.SkinChanging.Active = false;
  // Only an active manager announces; an inactive one just lowers the flag.
  UpdateSkin(repaint);
}

void TsSkinManager::UpdateSkinSection(const std::string& sectionName) {
  const std::string upper = UpperAscii(sectionName);
  // The section name is upper-cased ("Button" becomes "BUTTON"), and the lParam points into a
  // local string that exists only until this method returns.
  BroadcastToForms({SKM_COMMAND, SkinCommandWParam(SKC_SECTION_CHANGED), pf::ToLParam(upper.c_str()), 0});
}

void TsSkinManager::InstallHook() {
  // Without the seam nothing is installed and the flag stays false, so the next AnnounceSkin tries
  // again.
  if (hooksInstalled_ || !Seams().InstallHooks) return;
  Seams().InstallHooks(*this);
  hooksInstalled_ = true;
}

void TsSkinManager::UnInstallHook() {
  // The flag is cleared even when there is no uninstall seam.
  if (!hooksInstalled_) return;
  if (Seams().UninstallHooks) Seams().UninstallHooks(*this);
  hooksInstalled_ = false;
}

// ---- The control under the mouse ----

void TsSkinManager::SetActiveControl(pf::Hwnd window) {
  // Entering a window first clears the graphic control. If the graphic control keeps itself
  // because it still has the mouse, the window change is dropped.
  if (window == activeControl_) return;
  if (window && activeGraphControl_) {
    SetActiveGraphControl(nullptr);
    if (activeGraphControl_) return;  // it still has the mouse
  }
  const pf::Hwnd previous = activeControl_;
  activeControl_ = window;
  // The old window hears leave before the new one hears enter, and both messages carry the
  // manager.
  if (previous) SendSkinCommand(previous, SKC_MOUSE_LEAVE, pf::ToLParam(this));
  if (window) SendSkinCommand(window, SKC_MOUSE_ENTER, pf::ToLParam(this));
  // The check runs only while there is something to check: an idle program has no timer ticking.
  hotTimer_.SetEnabled(activeControl_ != 0);
}

void TsSkinManager::SetActiveGraphControl(wg::TControl* control) {
  if (control == activeGraphControl_) return;
  wg::TControl* previous = activeGraphControl_;
  // Clearing is refused while the old control still reports the mouse; switching to another
  // control is not.
  if (!control && previous && previous->MouseInControl()) return;
  ForgetGraphControl();
  if (control) {
    activeGraphControl_ = control;
    // FreeNotification lets Notification drop the pointer if the control is freed;
    // ForgetGraphControl undoes it both ways.
    FreeNotification(control);
  }
  // Leave is sent after the switch, so a handler already sees the new control as current.
  if (previous) SendSkinCommandToControl(previous, SKC_MOUSE_LEAVE, pf::ToLParam(this));
}

void TsSkinManager::ForgetGraphControl() {
  if (!activeGraphControl_) return;
  activeGraphControl_->RemoveFreeNotification(this);
  RemoveFreeNotification(activeGraphControl_);
  activeGraphControl_ = nullptr;
}

void TsSkinManager::CheckHotControl() {
  // A tick with no window stops the timer.
  if (!activeControl_) {
    hotTimer_.SetEnabled(false);
    return;
  }
  // Nothing changes while the cursor lies inside the window's screen rectangle.
  if (pf::GetWindowRect(activeControl_).Contains(pf::GetCursorPos())) return;
  SetActiveControl(0);
  if (activeGraphControl_) {
    // Once outside, the window hears leave through SetActiveControl. Any graphic control also
    // hears leave, with its own address in lParam rather than the manager's.
    SendSkinCommandToControl(activeGraphControl_, SKC_MOUSE_LEAVE, pf::ToLParam(activeGraphControl_));
  }
}

std::string TsSkinManager::GetFullSkinDirectory() const {
  const std::string& d = skinDirectory_;
  std::string a = pf::ExecutableFolder();
  if (a.empty() || (a.back() != '/' && a.back() != '\\')) a += '/';
  // Taking the executable folder "C:\\App\\" as an example, "..\\Skins" drops the trailing
  // separator, trims back to "C:\\" and appends "Skins", giving "C:\\Skins". ".." alone gives
  // "C:\\".
  if (d.rfind("..", 0) == 0) {
    std::string parent = a.substr(0, a.size() - 1);
    while (!parent.empty() && parent.back() != '\\' && parent.back() != '/') parent.pop_back();
    return parent + (d.size() > 3 ? d.substr(3) : std::string());
  }
  // ".\\Skins" gives "C:\\App\\Skins", and "." gives "C:\\App\\".
  if (d.rfind(".\\", 0) == 0 || d.rfind("./", 0) == 0) return a + d.substr(2);
  if (d == ".") return a;
  // An absolute Linux path stands as written; without this it would be taken as relative to the executable.
  if (!d.empty() && d.front() == '/') return d;
  // With no drive colon and no double backslash the path is relative: "Skins" gives
  // "C:\\App\\Skins", while "D:\\Skins" stands as written.
  if (d.find(':') == std::string::npos && d.find("\\\\") == std::string::npos) return a + d;
  return d;
}

std::string TsSkinManager::GetExternalSkinNames(wg::TStringList& sl, TacSkinTypes skinType) const {
  // sl is cleared first, so a missing folder leaves it empty and returns an empty name.
  sl.Clear();
  std::vector<std::string> names;
  const std::string directory = GetFullSkinDirectory();
  if (pf::DirectoryExists(directory)) {
    // One pass over the folder's entries, as the folder lists them: folders and files together, by name.
    std::vector<std::pair<std::string, bool>> entries;
    for (std::string& n : pf::ListFolder(directory, true)) entries.emplace_back(std::move(n), true);
    for (std::string& n : pf::ListFolder(directory, false)) entries.emplace_back(std::move(n), false);
    // Pairs sort by name and then by kind, so for equal names the file comes before the folder.
    std::sort(entries.begin(), entries.end());
    const std::string base = AddDirSeparator(directory);
    for (const auto& [name, isFolder] : entries) {
      // Entries starting with a dot, such as "." and "..", are skipped.
      if (name.empty() || name.front() == '.') continue;
      if (isFolder) {
        // A folder counts only when it holds Options.dat, and not when only packed skins are asked
        // for.
        if (skinType != TacSkinTypes::stPacked && pf::FileExists(base + name + "\\Options.dat")) {
          names.push_back(name);
        }
      } else if (skinType != TacSkinTypes::stUnpacked && ExtensionOf(name) == kPackageExtension) {
        // The first ".ASZ" in the upper-cased name is cut out, so "Aqua.asz" is listed as "Aqua".
        const std::size_t at = UpperAscii(name).find(".ASZ");
        names.push_back(name.substr(0, at) + name.substr(at + 4));
      }
    }
  }
  wg::TStringList sorted;
  for (const std::string& n : names) sorted.Add(n);
  // The list handed back is sorted by TStringList's Sort, while the returned name is the first in
  // folder-entry order.
  sorted.Sort();
  for (int i = 0; i < sorted.Count(); ++i) sl.Add(sorted[i]);
  return names.empty() ? std::string() : names.front();
}

std::string TsSkinManager::GetSkinNames(wg::TStringList& sl, TacSkinTypes skinType) const {
  wg::TStringList external;
  const std::string firstExternal = GetExternalSkinNames(external, skinType);
  wg::TStringList all;
  // Stored and external names are merged and sorted into sl; the first stored skin's name is
  // returned when there is one, else the first external name.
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
  // Seeded from the steady clock on each call; the index is the draw modulo the count, e.g. 0 to 4
  // for five names.
  std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return names[static_cast<int>(random() % static_cast<unsigned>(names.Count()))];
}

bool TsSkinManager::ExtractInternalSkin(const std::string& nameOfSkin, const std::string& destDir) {
  bool matched = false;
  bool written = false;
  // Every stored skin of that name is written. A missing destination is reported once per match
  // and no match once in all; the result is true when any file was written.
  for (int i = 0; i < internalSkins_->Count(); ++i) {
    if (internalSkins_->Items(i)->Name != nameOfSkin) continue;
    matched = true;
    if (pf::DirectoryExists(destDir)) {
      // The call comes first in the expression, so each match is extracted even after an earlier
      // success.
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
  // A missing folder is created along with its parents.
  if (!pf::DirectoryExists(d) && !pf::CreateDirectories(d)) {
    ShowSkinMessage(MsgDirectoryCreationError(d), kErrorMessage);
    return false;
  }
  // Skin "Aqua" extracted into "C:\\Out" gives "C:\\Out\\Aqua extracted.asz".
  const std::string file = d + stored.Name + " extracted.asz";
  // A write that fails is said so, with its reason, rather than passing for a written file.
  const std::string error = pf::WriteFileReplacing(file, stored.PackedData().Bytes());
  if (!error.empty()) {
    ShowSkinMessage(error + ".", kErrorMessage);
    return false;
  }
  return true;
}

namespace {

// A Boolean or integer setting read straight into the place the getter names.
template <class Place>
void BoolSetting(wg::ClassInfo& info, const std::string& name, Place place) {
  // place returns a reference, so the value goes straight into the field, with no setter and no
  // reload.
  info.Prop<TsSkinManager>(
      name, [name, place](TsSkinManager& m, const wg::PropertyValue& v) { place(m) = wg::AsBoolean(v, name); });
}

int IntegerOf(const wg::PropertyValue& v, std::string_view name) { return static_cast<int>(wg::AsInteger(v, name)); }

// Name-to-value tables for EnumFromName; a name not in them is left to EnumFromName to reject.
const std::pair<const char*, TacOptimizingPriority> kPriorities[] = {{"opSpeed", TacOptimizingPriority::opSpeed},
                                                                     {"opMemory", TacOptimizingPriority::opMemory}};
const std::pair<const char*, TacAnimType> kAnimTypes[] = {{"atFading", TacAnimType::atFading},
                                                          {"atAero", TacAnimType::atAero}};

// The published settings of the manager beyond the skin's name and folder, as a layout may store them.
void RegisterManagerSettings(wg::ClassInfo& info) {
  using M = TsSkinManager;
  using P = const wg::PropertyValue&;
  // These settings go through setters, so a change can reread the skin, except while the layout is
  // being read.
  info.Prop<M>("HueOffset", [](M& m, P v) { m.SetHueOffset(IntegerOf(v, "HueOffset")); })
      .Prop<M>("Saturation", [](M& m, P v) { m.SetSaturation(IntegerOf(v, "Saturation")); })
      .Prop<M>("Brightness", [](M& m, P v) { m.SetBrightness(IntegerOf(v, "Brightness")); })
      .Prop<M>("ExtendedBorders", [](M& m, P v) { m.SetExtendedBorders(wg::AsBoolean(v, "ExtendedBorders")); })
      .Prop<M>("SkinnedPopups", [](M& m, P v) { m.SetSkinnedPopups(wg::AsBoolean(v, "SkinnedPopups")); })
      .Prop<M>("IsDefault", [](M& m, P v) { m.SetIsDefault(wg::AsBoolean(v, "IsDefault")); })
      .Prop<M>("CommonSections.Strings",
               [](M& m, P v) {
                 const auto* list = std::get_if<wg::StringList>(&v);
                 // Any value that is not a string list is rejected.
                 if (!list) throw wg::EReadError("Invalid property value for CommonSections.Strings");
                 m.SetCommonSections(list->lines);
               })
      .Prop<M>("SkinningRules",
               [](M& m, P v) {
                 const auto* set = std::get_if<wg::SetValue>(&v);
                 if (!set) throw wg::EReadError("Invalid property value for SkinningRules");
                 unsigned rules = 0;
                 // Each member adds its flag and an unknown name throws. E.g. [srStdForms,
                 // srThirdParty] gives srStdForms | srThirdParty, which replaces the rules rather
                 // than adding to them.
                 for (const std::string& s : set->members) {
                   if (s == "srStdForms") rules |= srStdForms;
                   else if (s == "srStdDialogs") rules |= srStdDialogs;
                   else if (s == "srThirdParty") rules |= srThirdParty;
                   else throw wg::EReadError("Invalid property value " + s + " for SkinningRules");
                 }
                 m.SetSkinningRules(rules);
               })
      .Prop<M>("Effects.DiscoloredGlyphs",
               [](M& m, P v) { m.Effects().SetDiscoloredGlyphs(wg::AsBoolean(v, "Effects.DiscoloredGlyphs")); })
      .Prop<M>("Effects.AllowOuterEffects",
               [](M& m, P v) { m.Effects().SetAllowOuterEffects(wg::AsBoolean(v, "Effects.AllowOuterEffects")); })
      .Prop<M>("Options.ChangeSysColors",
               [](M& m, P v) { m.Options().SetChangeSysColors(wg::AsBoolean(v, "Options.ChangeSysColors")); })
      .Prop<M>("Options.OptimizingPriority",
               [](M& m, P v) {
                 // Written to the field directly, with no reload.
                 m.Options().OptimizingPriority = wg::EnumFromName(v, "Options.OptimizingPriority", kPriorities);
               })
      .Prop<M>("ScrollsOptions.ScrollSize",
               [](M& m, P v) { m.ScrollsOptions().SetScrollSize(IntegerOf(v, "ScrollsOptions.ScrollSize")); })
      .Prop<M>("ScrollsOptions.ButtonsSize",
               [](M& m, P v) { m.ScrollsOptions().SetButtonsSize(IntegerOf(v, "ScrollsOptions.ButtonsSize")); })
      .Prop<M>("AnimEffects.BlendOnMoving.BlendValue",
               [](M& m, P v) {
                 m.AnimEffects().BlendOnMoving.BlendValue = IntegerOf(v, "AnimEffects.BlendOnMoving.BlendValue");
               })
      .Prop<M>("AnimEffects.Buttons.Events", [](M& m, P v) {
        const auto* set = std::get_if<wg::SetValue>(&v);
        if (!set) throw wg::EReadError("Invalid property value for AnimEffects.Buttons.Events");
        unsigned events = 0;
        for (const std::string& s : set->members) {
          // Built the same way as the skinning rules, and it replaces the events already set.
          if (s == "beMouseEnter") events |= beMouseEnter;
          else if (s == "beMouseLeave") events |= beMouseLeave;
          else if (s == "beMouseDown") events |= beMouseDown;
          else if (s == "beMouseUp") events |= beMouseUp;
          else throw wg::EReadError("Invalid property value " + s + " for AnimEffects.Buttons.Events");
        }
        m.AnimEffects().Buttons.Events = events;
      });
  // These flags are written into the option fields with no reload.
  BoolSetting(info, "Effects.AllowGlowing", [](M& m) -> bool& { return m.Effects().AllowGlowing; });
  BoolSetting(info, "Effects.AllowAnimation", [](M& m) -> bool& { return m.Effects().AllowAnimation; });
  BoolSetting(info, "Effects.AllowAeroBluring", [](M& m) -> bool& { return m.Effects().AllowAeroBluring; });
  BoolSetting(info, "ButtonsOptions.ShowFocusRect", [](M& m) -> bool& { return m.ButtonsOptions().ShowFocusRect; });
  BoolSetting(info, "ButtonsOptions.ShiftContentOnClick",
              [](M& m) -> bool& { return m.ButtonsOptions().ShiftContentOnClick; });
  BoolSetting(info, "LabelsOptions.TransparentAlways",
              [](M& m) -> bool& { return m.LabelsOptions().TransparentAlways; });
  BoolSetting(info, "Options.CheckEmptyAlpha", [](M& m) -> bool& { return m.Options().CheckEmptyAlpha; });
  BoolSetting(info, "Options.NoMouseHover", [](M& m) -> bool& { return m.Options().NoMouseHover; });
  BoolSetting(info, "Options.NativeBordersMaximized", [](M& m) -> bool& { return m.Options().NativeBordersMaximized; });
  BoolSetting(info, "Options.StdGlyphsOrder", [](M& m) -> bool& { return m.Options().StdGlyphsOrder; });

  using Animation = TacFormAnimation& (*)(M&);
  // Each entry yields Active, Time and Mode properties under "AnimEffects.<name>.".
  const std::pair<const char*, Animation> animations[] = {
      {"FormShow", [](M& m) -> TacFormAnimation& { return m.AnimEffects().FormShow; }},
      {"FormHide", [](M& m) -> TacFormAnimation& { return m.AnimEffects().FormHide; }},
      {"DialogShow", [](M& m) -> TacFormAnimation& { return m.AnimEffects().DialogShow; }},
      {"DialogHide", [](M& m) -> TacFormAnimation& { return m.AnimEffects().DialogHide; }},
      {"Minimizing", [](M& m) -> TacFormAnimation& { return m.AnimEffects().Minimizing; }},
      {"PageChange", [](M& m) -> TacFormAnimation& { return m.AnimEffects().PageChange; }},
      {"SkinChanging", [](M& m) -> TacFormAnimation& { return m.AnimEffects().SkinChanging; }},
      {"BlendOnMoving", [](M& m) -> TacFormAnimation& { return m.AnimEffects().BlendOnMoving; }}};
  for (const auto& entry : animations) {
    const Animation animation = entry.second;  // a plain variable: lambdas below capture it
    const std::string base = std::string("AnimEffects.") + entry.first + ".";
    BoolSetting(info, base + "Active", [animation](M& m) -> bool& { return animation(m).Active; });
    info.Prop<M>(base + "Time", [animation, name = base + "Time"](M& m, P v) {
      // Clamped to 16 bits: 70000 gives 65535, and -5 gives 0.
      animation(m).Time = static_cast<std::uint16_t>(std::clamp<long long>(wg::AsInteger(v, name), 0, 65535));
    });
    info.Prop<M>(base + "Mode", [animation, name = base + "Mode"](M& m, P v) {
      animation(m).Mode = wg::EnumFromName(v, name, kAnimTypes);
    });
  }
}

}  // namespace

// Registers the stored-skin class, then the manager with a factory that makes one for an owner.
void RegisterSkinDataClasses() {
  using P = const wg::PropertyValue&;
  using M = TsSkinManager;
  RegisterStoredSkinClass();
  auto& info = wg::RegisterClass("TsSkinManager", "TComponent",
                                 [](wg::TComponent* owner) { return wg::Make<M>(owner); });
  // A second call finds SkinName and adds no property twice.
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
                 m.MenuSupport().ExtraLineFont.SetStyle(wg::AsFontStyle(v, "MenuSupport.ExtraLineFont.Style"));
               })
      .Prop<M>("SkinDirectory", [](M& m, P v) { m.SetSkinDirectory(wg::AsString(v, "SkinDirectory")); })
      .Prop<M>("SkinName", [](M& m, P v) { m.SetSkinName(wg::AsString(v, "SkinName")); })
      // The version of the skin in use is read from the skin itself; a stored value changes nothing.
      .Prop<M>("SkinInfo", [](M&, P v) { wg::AsString(v, "SkinInfo"); });
  // One property per third-party list, named "ThirdParty.<list name>" and written into lists[i].
  for (int i = 0; i < ThirdPartyList::kCount; ++i) {
    const std::string name = std::string("ThirdParty.") + ThirdPartyList::kNames[i];
    info.Prop<M>(name, [i, name](M& m, P v) { m.ThirdParty().lists[i] = wg::AsString(v, name); });
  }
  // The rest of the settings come last.
  RegisterManagerSettings(info);
}

}  // namespace skin
