/*
 * Gives the image source for a skin being read: the current package convertor when packed and
 * present, else the skin path.
 */
#include "skin/manage/skin_data_load.h"

#include "skin/data/skin_package.h"

namespace skin {

TacSkinImageSource ImageSourceOf(const TsSkinManager& manager) {
  const TacSkinConvertor* package = manager.SkinIsPacked() ? CurrentSkinConvertor().get() : nullptr;
  if (package) return TacSkinImageSource(package, manager.SkinPath());
  return TacSkinImageSource(manager.SkinPath());
}

}  // namespace skin
