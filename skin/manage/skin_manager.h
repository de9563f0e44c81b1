#pragma once
// The skin manager: the one component that owns the application's current skin. It finds skins (package files
// and skin folders in the skin directory, stored skins in the layout), loads the current one, announces it to
// every form and control, removes it again, re-tints it on request, carries the application-wide options the
// skinned controls read, and tracks which control is under the mouse.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "skin/data/stored_skins.h"
#include "skin/manage/interval_timer.h"
#include "skin/manage/skin_options.h"
#include "widget/classes.h"
#include "widget/controls.h"
#include "widget/graphics.h"
#include "widget/strings.h"

namespace skin {

enum class TacSkinTypes { stUnpacked = 0, stPacked = 1, stAllSkins = 2 };

inline constexpr const char* kDefaultSkinDirectory = "c:\\Skins";

// Menu settings the manager keeps for the skinned menus.
struct TacMenuSupport {
  std::string IcoLineSkin;
  wg::TFont ExtraLineFont;
};

class TacSkinCommonData;

enum TacSkinningRule : unsigned { srStdForms = 1, srStdDialogs = 2, srThirdParty = 4 };

class TsSkinManager : public wg::TComponent {
 public:
  explicit TsSkinManager(wg::TComponent* owner);
  ~TsSkinManager() override;
  std::string ClassName() const override { return "TsSkinManager"; }
  void Loaded() override;
  void Notification(wg::TComponent* component, wg::TOperation operation) override;

  bool Active() const { return active_; }
  // Setting true loads the current skin again and announces it; setting false removes it from every window.
  void SetActive(bool active);
  const std::string& SkinName() const { return skinName_; }
  // Opens the named skin: a package file in the skin directory, else a skin folder there, else a stored skin,
  // and announces it. The skin is read into fresh records that replace the current ones only when the whole load
  // succeeded: a load that fails keeps the previous name and skin, and tells the user why. A package or folder
  // may take a stored skin's name to be used in its place; when it fails to load, the stored skin of that name is
  // loaded instead. An inactive manager only keeps the name.
  void SetSkinName(const std::string& name);
  const std::string& SkinDirectory() const { return skinDirectory_; }
  void SetSkinDirectory(const std::string& directory);
  // A skin preview's options text: while set, a skin is read from its folder in the skin directory with this text
  // in place of the folder's "Options.dat", and a package file of the same name is not looked at.
  void SetPreviewOptionsText(std::optional<std::string> text) { previewOptionsText_ = std::move(text); }
  // The loaded skin's version ("8" for 8.00), or "N/A" while no skin is loaded.
  std::string SkinInfo() const;
  TsStoredSkins& InternalSkins() { return *internalSkins_; }
  const TsStoredSkins& InternalSkins() const { return *internalSkins_; }
  TacMenuSupport& MenuSupport() { return menuSupport_; }
  ThirdPartyList& ThirdParty() { return thirdParty_; }
  // ThirdParty one class name to a line, as the control adapter reads them; mirrored after construction and
  // after loading.
  const skin::ThirdLists& ThirdLists() const { return thirdLists_; }

  // The options the skinned controls read.
  TacSkinEffects& Effects() { return effects_; }
  const TacSkinEffects& Effects() const { return effects_; }
  TacAnimEffects& AnimEffects() { return animEffects_; }
  const TacAnimEffects& AnimEffects() const { return animEffects_; }
  TacButtonsSupport& ButtonsOptions() { return buttonsOptions_; }
  const TacButtonsSupport& ButtonsOptions() const { return buttonsOptions_; }
  TacLabelsSupport& LabelsOptions() { return labelsOptions_; }
  TacOptions& Options() { return options_; }
  const TacOptions& Options() const { return options_; }
  TacScrollBarsSupport& ScrollsOptions() { return scrollsOptions_; }
  bool SkinnedPopups() const { return skinnedPopups_; }
  void SetSkinnedPopups(bool on) { skinnedPopups_ = on; }

  // Re-tinting: a changed value reloads the current skin with it and repaints every form. Brightness is limited to
  // -100..100; saturation is in percent.
  int HueOffset() const { return hueOffset_; }
  void SetHueOffset(int degrees);
  int Saturation() const { return saturation_; }
  void SetSaturation(int percent);
  int Brightness() const { return brightness_; }
  void SetBrightness(int value);
  // Set, and the platform offers layered windows. A change while a skin is active reloads it.
  bool ExtendedBorders() const { return extendedBorders_ && pf::LayeredWindowsAvailable(); }
  void SetExtendedBorders(bool on);
  // The extended border's shadow, made again for every skin and setting: the pictures laid around an inactive and
  // an active window (straight alpha, null without extended borders), their margins for the nine slices, and how
  // far the shadow reaches out on each side (left, top, right, bottom; all 0 without extended borders).
  std::shared_ptr<const pf::Bitmap> ShdiTemplate, ShdaTemplate;
  pf::Rect ShadowMargins;
  pf::Rect FormShadowSize;
  // Extra sections the application adds to every skin; setting them keeps a copy without blanks and reloads.
  const std::vector<std::string>& CommonSections() const { return commonSections_; }
  void SetCommonSections(const std::vector<std::string>& lines);

  // Whether the current skin came from a package (a package file or a stored skin).
  bool SkinIsPacked() const { return skinIsPacked_; }
  // The folder against which a skin's image names are resolved, with its trailing separator; empty for a
  // stored skin.
  const std::string& SkinPath() const { return skinPath_; }
  bool SkinLoaded() const { return skinLoaded_; }
  double SkinVersion() const { return skinVersion_; }
  // The options of the skin being loaded; null outside a load.
  const wg::TMemIniFile* OptionsStore() const { return optionsStore_.get(); }
  // The loaded skin's section records, masks, palette and fixed indexes. A load replaces the whole object, so
  // hold on to the manager, not to this.
  TacSkinCommonData& CommonData() { return *commonData_; }
  const TacSkinCommonData& CommonData() const { return *commonData_; }
  // The skin is loaded and announced: painting may use it.
  bool SkinActive() const;
  // Which kinds of window the skin reaches (srStdForms, srStdDialogs, srThirdParty).
  unsigned SkinningRules() const { return skinningRules_; }
  void SetSkinningRules(unsigned rules);

  // The manager the whole application follows. Setting true makes this manager the default one and announces its
  // skin (or removes it when inactive); setting false changes nothing while a default exists.
  bool IsDefault() const;
  void SetIsDefault(bool on);

  // Open SkinName from a package file, or from a skin folder or stored skin, and run the common load. Answers
  // whether the skin was read; a read that raises leaves the current skin as it was.
  bool ReloadPackedSkin();
  bool ReloadSkin();

  // Announces the current skin again when active: every form and control hears that it was loaded, and, with
  // `repaint`, every form is repainted.
  void UpdateSkin(bool repaint);
  // Makes every window repaint with the current skin; `lockForms` keeps their old look for the change.
  void RepaintForms(bool lockForms);
  // Inside an update block a new skin is loaded but not announced, and repainting does not animate.
  void BeginUpdate();
  // Ends the block and announces the skin; without `allowAnimation` the skin-change animation is off for it.
  void EndUpdate(bool repaint, bool allowAnimation);
  bool NoAutoUpdate() const { return noAutoUpdate_; }
  // Tells every form that the section of that name changed (SKC_SECTION_CHANGED with the name in upper case).
  void UpdateSkinSection(const std::string& sectionName);
  // The process hooks of the default manager.
  void InstallHook();
  void UnInstallHook();
  bool HooksInstalled() const { return hooksInstalled_; }
  // True while the skin is being removed from every window.
  bool SkinRemoving() const { return skinRemoving_; }

  // The hot control. A skinned window under the mouse makes itself the active control: the previous one hears
  // SKC_MOUSE_LEAVE and the new one SKC_MOUSE_ENTER. Every 100 ms (on the program's clock, while there is one)
  // the manager checks that the pointer is still over it and clears it when not.
  pf::Hwnd ActiveControl() const { return activeControl_; }
  void SetActiveControl(pf::Hwnd window);
  // A skinned control without a window under the mouse. Clearing it asks the control first: one that still has
  // the mouse stays. A control that is freed stops being the hot one.
  wg::TControl* ActiveGraphControl() const { return activeGraphControl_; }
  void SetActiveGraphControl(wg::TControl* control);
  // The 100 ms check.
  void CheckHotControl();
  bool HotCheckRunning() const { return hotTimer_.Enabled(); }

  // Extra windows the manager tells of a newly applied skin besides the forms.
  void SetExtraSkinnedWindow(pf::Hwnd window) { extraWindow_ = window; }

  // Whether the current skin's name names a package file in the skin directory.
  bool HasPackageFile() const;

  // SkinDirectory made absolute against the executable's folder; no trailing separator is added.
  std::string GetFullSkinDirectory() const;
  // Fill sl with the skin names found, sorted without regard to case; answers the first name found.
  std::string GetSkinNames(wg::TStringList& sl, TacSkinTypes skinType = TacSkinTypes::stAllSkins) const;
  std::string GetExternalSkinNames(wg::TStringList& sl, TacSkinTypes skinType = TacSkinTypes::stAllSkins) const;
  // One of the names GetSkinNames lists, picked at random; empty when there is none.
  std::string GetRandomSkin() const;
  // Writes every stored skin of that name to "<name> extracted.asz" in destDir. Answers whether a file was
  // written; every failure is told to the user.
  bool ExtractInternalSkin(const std::string& nameOfSkin, const std::string& destDir);
  bool ExtractByIndex(int index, const std::string& destDir);

  wg::TNotifyEvent OnSkinListChanged;
  wg::TNotifyEvent OnSkinLoading;
  wg::TNotifyEvent OnBeforeChange;
  wg::TNotifyEvent OnAfterChange;
  wg::TNotifyEvent OnActivate;
  wg::TNotifyEvent OnDeactivate;

  // Told while a skin is read, after its masks and section records are in the fresh records and before they
  // replace the current ones; may raise to fail the load.
  std::function<void(TsSkinManager&, TacSkinCommonData& loading)> LoadSkinData;

 private:
  bool CommonLoad(bool packed, const std::string& path);
  // After a failed load of `name` from the user's skin directory: the stored skin of the same name, when there is
  // one, is read instead. Answers whether it was.
  bool FallBackToStoredSkin(const std::string& name);
  void Reload();
  void AnnounceSkin(bool repaint);
  void RemoveSkin();
  void RedrawForms();
  void UpdateStdDialogs();
  void ForgetGraphControl();

  bool active_ = true;
  std::string skinName_;
  std::string skinDirectory_;
  std::unique_ptr<TsStoredSkins> internalSkins_;
  TacMenuSupport menuSupport_;
  ThirdPartyList thirdParty_;
  skin::ThirdLists thirdLists_;
  TacSkinEffects effects_{*this};
  TacAnimEffects animEffects_;
  TacButtonsSupport buttonsOptions_;
  TacLabelsSupport labelsOptions_;
  TacOptions options_{*this};
  TacScrollBarsSupport scrollsOptions_{*this};
  bool skinnedPopups_ = true;
  int hueOffset_ = 0;
  int saturation_ = 0;
  int brightness_ = 0;
  bool extendedBorders_ = false;
  std::vector<std::string> commonSections_;
  bool skinIsPacked_ = false;
  bool skinLoaded_ = false;
  double skinVersion_ = 0;
  std::string skinPath_;
  std::unique_ptr<wg::TMemIniFile> optionsStore_;
  std::optional<std::string> previewOptionsText_;
  std::unique_ptr<TacSkinCommonData> commonData_;
  unsigned skinningRules_ = srStdForms | srStdDialogs | srThirdParty;
  bool noAutoUpdate_ = false;
  bool skinRemoving_ = false;
  bool hooksInstalled_ = false;
  bool applicationHooked_ = false;
  pf::Hwnd activeControl_ = 0;
  wg::TControl* activeGraphControl_ = nullptr;
  pf::Hwnd extraWindow_ = 0;
  IntervalTimer hotTimer_;
  bool lastLoadFromStoredSkin_ = false;  // where the last load took its skin from
  bool storedSkinsOnly_ = false;         // while falling back: the user's folder is not looked at
};

// The first manager made, unless another was made the default since; the one the whole application follows.
extern TsSkinManager* DefaultManager;
// Set while a skin loads or is replaced.
extern bool SkinChangingFlag;

// A folder path with exactly one trailing "\": "c" becomes "c:\", a trailing "/" becomes "\", "" stays "".
std::string AddDirSeparator(std::string_view path);

// Registers the skin data's component classes (the manager and the stored skin) for the layout reader.
void RegisterSkinDataClasses();

}  // namespace skin
