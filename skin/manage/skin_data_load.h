#pragma once
// Where the skin data's load finds a skin's images while the manager reads it.
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"

namespace skin {

// Where the manager's current skin keeps its images: the package being loaded, or the skin's folder.
TacSkinImageSource ImageSourceOf(const TsSkinManager& manager);

}  // namespace skin
