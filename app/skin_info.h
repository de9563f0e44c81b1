#pragma once
// `tornavel --skin-info [NAME]`: what a skin loads into, for skin authors.
#include <cstdio>
#include <string>

#include "app/start_up.h"
#include "skin/data/skin_common_data.h"

namespace app {

// A loaded skin's sections with their indexes, its masks by kind and its palette, for skin authors.
void PrintSkinInfo(std::FILE* out, const std::string& skinName, const skin::TacSkinCommonData& data);

}  // namespace app
