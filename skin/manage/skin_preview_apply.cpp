// Applying a skin preview: apart from the record's own code, which reads bytes only and needs no manager.
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/skin_preview.h"
#include "widget/sysutils.h"

namespace skin {
namespace {

// A skin author sending a preview wants to see the skin as drawn, not a skin quietly missing its pictures: an
// image the options name that cannot be read fails the load, where an installed skin would do without it.
void RefuseUnreadableImages(const std::string& skinName, const TacSkinCommonData& loading) {
  const std::vector<std::string> unreadable = loading.UnreadableImages();
  if (unreadable.empty()) return;
  std::string names;
  for (const std::string& name : unreadable) names += (names.empty() ? "" : ", ") + name;
  throw wg::Exception("The skin preview \"" + skinName + "\" is not shown: " +
                      (unreadable.size() == 1 ? "its image " : "its images ") + names + " cannot be read");
}

}  // namespace

void ApplySkinPreview(TsSkinManager& manager, const SkinPreview& preview) {
  PreviewMode = true;
  const std::string usedDirectory = manager.SkinDirectory();
  manager.BeginUpdate();
  {
    // The preview's text and its stricter image check hold for this one load, however it ends.
    struct Restore {
      TsSkinManager& manager;
      std::function<void(TsSkinManager&, TacSkinCommonData&)> check;
      ~Restore() {
        manager.SetPreviewOptionsText({});
        manager.LoadSkinData = std::move(check);
      }
    } restore{manager, manager.LoadSkinData};
    manager.LoadSkinData = [&preview, previous = restore.check](TsSkinManager& m, TacSkinCommonData& loading) {
      RefuseUnreadableImages(preview.SkinName, loading);
      if (previous) previous(m, loading);
    };
    manager.SetPreviewOptionsText(preview.OptionsText);
    manager.SetSkinDirectory(preview.SkinDir);
    manager.SetSkinName(preview.SkinName);
  }
  // A skin that could not be read keeps its name; it keeps the folder it came from too, or a later reload (a hue
  // change) would look for it in the preview's folder.
  if (manager.SkinName() != preview.SkinName) manager.SetSkinDirectory(usedDirectory);
  manager.EndUpdate(true, false);
}

}  // namespace skin
