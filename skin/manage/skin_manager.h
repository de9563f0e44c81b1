#pragma once
// The skin manager: the one component that owns the application's current skin. This part of it finds skins
// (package files and skin folders in the skin directory, stored skins in the layout), opens the current one,
// lists what is available and writes stored skins out as package files.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "skin/data/stored_skins.h"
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

// Class names of other libraries' controls that are skinned like the engine's own kinds, one list per kind.
struct ThirdPartyList {
  static constexpr int kCount = 23;
  static const std::array<const char*, kCount> kNames;  // "ThirdEdits", "ThirdButtons", ...
  std::array<std::string, kCount> lists;
  // Entries left empty take their defaults: "TButton" for the buttons, a single blank for the rest.
  void FillDefaults();
};

class TacSkinCommonData;

class TsSkinManager : public wg::TComponent {
 public:
  explicit TsSkinManager(wg::TComponent* owner);
  ~TsSkinManager() override;
  std::string ClassName() const override { return "TsSkinManager"; }
  void Loaded() override;

  bool Active() const { return active_; }
  // Setting true loads the current skin again; setting false drops it.
  void SetActive(bool active);
  const std::string& SkinName() const { return skinName_; }
  // Opens the named skin: a package file in the skin directory, else a skin folder there, else a stored skin.
  // A failed load keeps the previous name and tells the user why. A package or folder may take a stored skin's
  // name to be used in its place; when it fails to load, the stored skin of that name is loaded instead.
  void SetSkinName(const std::string& name);
  const std::string& SkinDirectory() const { return skinDirectory_; }
  void SetSkinDirectory(const std::string& directory);
  // The loaded skin's version ("8" for 8.00), or "N/A" while no skin is loaded.
  std::string SkinInfo() const;
  TsStoredSkins& InternalSkins() { return *internalSkins_; }
  const TsStoredSkins& InternalSkins() const { return *internalSkins_; }
  TacMenuSupport& MenuSupport() { return menuSupport_; }
  ThirdPartyList& ThirdParty() { return thirdParty_; }

  // Whether the current skin came from a package (a package file or a stored skin).
  bool SkinIsPacked() const { return skinIsPacked_; }
  // The folder against which a skin's image names are resolved, with its trailing separator; empty for a
  // stored skin.
  const std::string& SkinPath() const { return skinPath_; }
  bool SkinLoaded() const { return skinLoaded_; }
  double SkinVersion() const { return skinVersion_; }
  // The options of the skin being loaded; null outside a load.
  const wg::TMemIniFile* OptionsStore() const { return options_.get(); }
  // The loaded skin's section records, masks, palette and fixed indexes (filled by every load).
  TacSkinCommonData& CommonData() { return *commonData_; }
  const TacSkinCommonData& CommonData() const { return *commonData_; }
  // Which kinds of window the skin reaches (standard forms, standard dialogs, third-party controls).
  unsigned SkinningRules() const { return skinningRules_; }
  void SetSkinningRules(unsigned rules) { skinningRules_ = rules; }

  // Open SkinName from a package file, or from a skin folder or stored skin, and run the common load.
  void ReloadPackedSkin();
  void ReloadSkin();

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

  // The steps of the common load that turn the published options and the package's images into the skin's
  // masks and section records (masks, section records, fixed indexes). They run between publishing the options
  // and OnSkinLoading, and may raise to fail the load.
  std::function<void(TsSkinManager&)> LoadSkinData;

 private:
  void CommonLoad();
  void ReadVersion();
  void DropSkin();
  [[noreturn]] void FailStoredSkin(const std::string& message);
  // After a failed load of `name`: a package or folder of the user's skin directory gives way to the stored skin
  // of the same name, when there is one; whatever is left unloaded is dropped, so no half-loaded skin stays.
  void FallBackToStoredSkin(const std::string& name);

  bool active_ = true;
  std::string skinName_;
  std::string skinDirectory_;
  std::unique_ptr<TsStoredSkins> internalSkins_;
  TacMenuSupport menuSupport_;
  ThirdPartyList thirdParty_;
  bool skinIsPacked_ = false;
  bool skinLoaded_ = false;
  double skinVersion_ = 0;
  std::string skinPath_;
  std::unique_ptr<wg::TMemIniFile> options_;
  std::unique_ptr<TacSkinCommonData> commonData_;
  unsigned skinningRules_ = 0x7;         // all three rules
  bool lastLoadFromStoredSkin_ = false;  // where the last load took its skin from
  bool storedSkinsOnly_ = false;         // while falling back: the user's folder is not looked at
};

// The first manager made; the one the whole application follows.
extern TsSkinManager* DefaultManager;
// Set while a skin loads or is replaced.
extern bool SkinChangingFlag;

// A folder path with exactly one trailing "\": "c" becomes "c:\", a trailing "/" becomes "\", "" stays "".
std::string AddDirSeparator(std::string_view path);

// Registers the skin data's component classes (the manager and the stored skin) for the layout reader.
void RegisterSkinDataClasses();

}  // namespace skin
