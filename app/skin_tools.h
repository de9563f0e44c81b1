#pragma once
// The skin authors' tools of the command line (--skins, --extract-skin, --skin-info, --skin-sample). Each runs
// the real start-up on the headless desktop, works through the main window's skin manager, says on the standard
// error what the program would show in a message box, and exits.
#include "app/start_up.h"

namespace app {

// Runs options.skinTool; answers the process exit code (1 when the tool failed, having said why).
int RunSkinTool(const StartOptions& options);

}  // namespace app
