#pragma once
// The default skin manager's watch on the application's hidden window. It sees every message of that window before
// the application does:
//
//   window-position change that hides it   the program is ending: the main form's hide animation
//   data copy with wParam 7                 a skin preview from another process: kept and applied later
//   system command minimize / restore       while a skin is active: the main form minimized or restored, with its
//                                           animation (the hidden window itself is never minimized)
//   SKM_COMMAND SKC_APPLY_PREVIEW           the kept preview is applied
//   the application's activation            every form with a window repaints its skinned parts (SKC_INVALIDATE)
//   theme change                            swallowed: the skin, not the platform's theme, gives the look
#include "widget/messages.h"

namespace skin {

class TsSkinManager;

// The last system command of the main window that the animations look at.
enum class TShowAction { saIgnore, saRestore, saMinimize, saMaximize };

// Registers the watch with the skin manager, which starts it when the default manager is made and ends it when that
// manager goes. Without an application object there is no window to watch.
void RegisterApplicationWindowHook();

// The watch's handling of one message of the application window; true when handled (m.Result is the answer).
bool HandleApplicationWindowMessage(TsSkinManager& manager, wg::TMessage& m);

// The last minimize or restore command seen.
TShowAction ShowState();

}  // namespace skin
