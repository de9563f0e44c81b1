#pragma once
// The message source of nested modal loops: pop-up menus, message boxes and modal dialogs.
#include "platform/window.h"

namespace pf {

// Fetches the next message for a nested modal loop, waiting when none is ready. False when the loop must end:
// a WM_QUIT is waiting (it stays in the queue, so the outer loop sees it and ends too) or nothing can ever
// arrive any more (an idle headless desktop). After a wait that left nothing to handle it answers an empty
// WM_NULL for no window, so the loop looks at its own condition again. A modal loop is
//   while (!done && GetModalMessage(&m)) { if (!IsDialogMessage(m)) DispatchMessage(m); }
bool GetModalMessage(Msg* msg);

}  // namespace pf
