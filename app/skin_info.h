#pragma once
// `tornavel --skin-info [NAME]`: what a skin loads into, for skin authors.
#include <cstdio>
#include <string>

#include "app/start_up.h"
#include "skin/data/skin_common_data.h"

namespace app {

// Loads the skin NAME (the main window's own skin when empty) through the main window's skin manager on the
// headless desktop and prints its sections with their indexes, the masks by kind and the palette. Messages the
// program would show in a box go to the standard error. Answers the exit code: 1 when the skin did not load.
int RunSkinInfo(const StartOptions& options, const std::string& skinName);

// The report itself, for a loaded skin.
void PrintSkinInfo(std::FILE* out, const std::string& skinName, const skin::TacSkinCommonData& data);

}  // namespace app
