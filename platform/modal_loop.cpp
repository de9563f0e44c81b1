// The message source of nested modal loops.
#include "platform/modal_loop.h"

#include "platform/desktop.h"
#include "platform/readable_watch.h"

namespace pf {

bool GetModalMessage(Msg* msg) {
  for (;;) {
    // Looking before taking leaves a quit request where the outer loop will find it; GetMessage would take it
    // and answer false exactly as it does for a desktop that has gone quiet, so the two could not be told apart.
    if (PeekMessage(msg, false) && msg->message == WM_QUIT) return false;
    if (PeekMessage(msg, true)) {
      if (msg->message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg->wParam));
        return false;
      }
      return true;
    }
    if (ServiceReadable()) continue;
    if (!HasDesktop() || !CurrentDesktop().WaitForEvents(NextTimerTick())) return false;
    if (!PeekMessage(msg, false)) {
      // Whatever happened during the wait (a test's idle action may have answered the dialog by itself) left no
      // message behind: an empty one lets the loop look at its own condition again.
      *msg = Msg{0, WM_NULL, 0, 0, GetTickCount(), GetCursorPos()};
      return true;
    }
  }
}

}  // namespace pf
