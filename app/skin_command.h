#pragma once
// What the skin authors' commands share: the program on the headless desktop with one skin loaded.
#include <functional>
#include <string>

#include "app/start_up.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"

namespace app {

// Starts the program on the headless desktop, loads the skin NAME (the main window's own when empty) through the
// main window's skin manager and hands the loaded skin to `use`, whose answer is the exit code. Messages the
// program would show in a box go to the standard error; a skin that does not load answers 1, saying why once.
int RunWithLoadedSkin(const StartOptions& options, const std::string& skinName,
                      const std::function<int(skin::TsSkinManager&, const skin::TacSkinCommonData&)>& use);

}  // namespace app
