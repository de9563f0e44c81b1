#include "skin/manage/skin_data_load.h"

#include "skin/data/skin_package.h"

namespace skin {

TacSkinImageSource ImageSourceOf(const TsSkinManager& manager) {
  const TacSkinConvertor* package = manager.SkinIsPacked() ? CurrentSkinConvertor().get() : nullptr;
  if (package) return TacSkinImageSource(package, manager.SkinPath());
  return TacSkinImageSource(manager.SkinPath());
}

void AttachSkinCommonData(TsSkinManager& manager, TacSkinCommonData& data) {
  data.Manager = &manager;
  manager.LoadSkinData = [&data](TsSkinManager& m) {
    const wg::TMemIniFile* options = m.OptionsStore();
    if (!options) return;
    data.CommonSkinData.Active = false;
    data.LoadSkin(*options, ImageSourceOf(m));
    data.CommonSkinData.Active = true;
  };
}

}  // namespace skin
