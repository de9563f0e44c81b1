#pragma once
// `tornavel --skin-sample FILE.png [NAME]`: one sheet that shows a whole skin, for skin authors (and for us).
#include <memory>
#include <string>

#include "app/start_up.h"
#include "platform/bitmap.h"
#include "skin/data/skin_common_data.h"

namespace app {

// Every section of the loaded skin painted in each of its states (at most four) at three sizes against a
// checkered background, so that transparency shows, one labelled row per section in two columns; above them
// the skin's title-bar buttons, check boxes, radio buttons and grips in all their states. A skin of more than 600
// sections shows its first 600 and says how many more it has. Null when the skin has no sections.
std::unique_ptr<pf::Bitmap> RenderSkinSample(const skin::TacSkinCommonData& data, const std::string& skinName);

}  // namespace app
