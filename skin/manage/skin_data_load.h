#pragma once
// Hooks the skin data's load into the skin manager's common load: the manager publishes the options and opens
// the package or folder, the common data reads masks, section records and fixed indexes from them.
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"

namespace skin {

// Where the manager's current skin keeps its images: the package being loaded, or the skin's folder.
TacSkinImageSource ImageSourceOf(const TsSkinManager& manager);

// From now on every load of the manager fills `data` (which must outlive the manager or be detached first).
void AttachSkinCommonData(TsSkinManager& manager, TacSkinCommonData& data);

}  // namespace skin
