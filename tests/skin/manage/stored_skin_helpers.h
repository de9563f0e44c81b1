#pragma once
// Small skins made in the tests, put into a skin manager as stored skins.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "skin/manage/skin_manager.h"
#include "widget/strings.h"

namespace skin::testing {

// Adds a skin package to the manager's stored skins under `name`.
inline TsStoredSkin& AddStoredSkin(TsSkinManager& manager, const std::string& name, std::vector<std::uint8_t> package) {
  TsStoredSkin& stored = *manager.InternalSkins().Add();
  stored.Name = name;
  stored.PackedData() = wg::TMemoryStream(std::move(package));
  return stored;
}

// Adds a skin package as above and makes it the manager's skin.
inline void UseStoredSkin(TsSkinManager& manager, const std::string& name, std::vector<std::uint8_t> package) {
  AddStoredSkin(manager, name, std::move(package));
  manager.SetSkinName(name);
}

}  // namespace skin::testing
