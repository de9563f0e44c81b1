// What a window does with a message its own procedure passes on.
#include "platform/color.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "platform/utf8.h"
#include "platform/window_internal.h"

namespace pf {

using namespace detail;

namespace {

// Picks the cursor for a hit-test code. The client area keeps the class cursor. Each frame edge or
// corner gets the two-way sizing cursor along its axis or diagonal, so HTTOPRIGHT and HTBOTTOMLEFT
// share SizeNESW. Every other code, such as caption, buttons or nowhere, gets the arrow.
Cursor CursorForHit(LResult hit, Cursor classCursor) {
  switch (hit) {
    case HTCLIENT: return classCursor;
    case HTLEFT:
    case HTRIGHT: return Cursor::SizeWE;
    case HTTOP:
    case HTBOTTOM: return Cursor::SizeNS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return Cursor::SizeNWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return Cursor::SizeNESW;
    default: return Cursor::Arrow;
  }
}

// Carries out WM_PRINT into the caller's device context in three stages: the frame, then
// background and client content, then each visible child. Each stage brackets its clipping and
// origin changes with Save and Restore, so none of them leaks into the caller or into the next
// stage.
LResult PrintWindow(Hwnd hwnd, Dc* dc, LParam flags) {
  WindowData* w = Find(hwnd);
  if (!w || !dc) return 0;
  if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd)) return 0;
  const Point offset = GetClientOffset(hwnd);
  // The frame is drawn only when there is one, meaning the client rectangle differs from the
  // window rectangle. Excluding the client area keeps the frame painter off the client pixels.
  if ((flags & PRF_NONCLIENT) && w->client != w->rect) {
    int saved = dc->Save();
    dc->ExcludeClipRect(Rect::FromSize(offset.x, offset.y, w->client.Width(), w->client.Height()));
    PaintFrameInto(*dc, *w);
    dc->Restore(saved);
  }
  int saved = dc->Save();
  // The client area is printed with its own origin at (0, 0).
  dc->OffsetViewportOrg(offset.x, offset.y);
  dc->IntersectClipRect(GetClientRect(hwnd));
  if (flags & PRF_ERASEBKGND) SendMessage(hwnd, WM_ERASEBKGND, ToLParam(dc), 0);
  if (flags & PRF_CLIENT) SendMessage(hwnd, WM_PRINTCLIENT, ToLParam(dc), flags);
  // Find runs again because the WM_ERASEBKGND and WM_PRINTCLIENT handlers may have destroyed the
  // window. A null result skips the children.
  if ((flags & PRF_CHILDREN) && (w = Find(hwnd)) != nullptr) {
    // A copy, so children created or destroyed while printing cannot disturb the iteration.
    std::vector<Hwnd> kids = w->children;
    // Back to front, so windows in front end up on top.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      WindowData* child = Find(*it);
      if (!child || !(child->style & WS_VISIBLE)) continue;
      int childSaved = dc->Save();
      // The origin moves by the child's rectangle and clipping shrinks to its size, so the child
      // also prints itself from (0, 0).
      dc->OffsetViewportOrg(child->rect.left, child->rect.top);
      dc->IntersectClipRect({0, 0, child->rect.Width(), child->rect.Height()});
      // Visibility was just checked here, so PRF_CHECKVISIBLE is dropped. Children always print
      // their frames, and every other flag passes down unchanged.
      SendMessage(*it, WM_PRINT, ToLParam(dc), (flags & ~PRF_CHECKVISIBLE) | PRF_NONCLIENT);
      dc->Restore(childSaved);
    }
  }
  dc->Restore(saved);
  return 0;
}

}  // namespace

// Windows the registry no longer knows get 0. Several cases forward to the parent or send back to
// this window, so handlers here re-fetch their data after a nested SendMessage instead of trusting
// an earlier pointer.
LResult DefWindowProc(Hwnd hwnd, Message msg, WParam wParam, LParam lParam) {
  WindowData* w = Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    // Nonzero lets creation go on.
    case WM_NCCREATE: return 1;
    case WM_NCCALCSIZE: {
      if (!lParam) return 0;
      auto* params = FromLParam<NcCalcSizeParams>(lParam);
      // Only rgrc[0] is touched. It is replaced by the client rectangle that DefaultClientRect
      // derives from it and the window's data.
      params->rgrc[0] = DefaultClientRect(*w, params->rgrc[0]);
      return 0;
    }
    case WM_NCHITTEST: return DefaultHitTest(hwnd, PointFromLParam(lParam));
    case WM_NCPAINT: DefaultPaintFrame(hwnd); return 0;
    case WM_NCACTIVATE:
      // The flag is stored before repainting so the frame is drawn in its new state. Returning 1
      // lets the change proceed.
      w->frameActive = wParam != 0;
      DefaultPaintFrame(hwnd);
      return 1;
    case WM_ACTIVATE:
      // On activation, unless minimised, focus moves to this window only when neither it nor any
      // descendant already holds it. A child that had the focus therefore keeps it.
      if (LoWord(wParam) != WA_INACTIVE && !IsIconic(hwnd)) {
        Hwnd focus = GetFocus();
        if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      // A child asks its parent first, and a nonzero answer decides. Otherwise the child is
      // activated. A top-level window with WS_EX_NOACTIVATE refuses activation.
      if (!IsTopLevel(*w)) {
        if (LResult r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      } else if (w->exStyle & WS_EX_NOACTIVATE) {
        return MA_NOACTIVATE;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      // The parent gets the first say, and nonzero means it set the cursor. Afterwards w is looked
      // up again, since the parent's handler may have destroyed this window.
      if (!IsTopLevel(*w) && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return 1;
      if ((w = Find(hwnd)) == nullptr) return 0;
      // The hit-test code sits in the low word of lParam. Casting through int16 keeps negative
      // codes negative, so they fall to the arrow.
      SetCursor(CursorForHit(static_cast<std::int16_t>(LoWord(static_cast<std::uintptr_t>(lParam))), w->classCursor));
      return 1;
    }
    case WM_GETTEXT:
      // lParam carries a std::string to fill, not a fixed buffer. The result counts characters
      // with CharCount, which can differ from the string's byte size.
      if (lParam) *FromLParam<std::string>(lParam) = w->text;
      return static_cast<LResult>(CharCount(w->text));
    case WM_GETTEXTLENGTH: return static_cast<LResult>(CharCount(w->text));
    case WM_SETTEXT:
      // A null lParam clears the text. The frame is repainted only when every bit of WS_CAPTION is
      // set, because only a caption shows the text.
      w->text = lParam ? FromLParam<const char>(lParam) : "";
      if ((w->style & WS_CAPTION) == WS_CAPTION) DefaultPaintFrame(hwnd);
      return 1;
    case WM_ERASEBKGND: {
      // A negative backgroundSysColor, or no device context, means nothing is erased. The result 0
      // reports that.
      if (w->backgroundSysColor < 0 || !wParam) return 0;
      Dc* dc = reinterpret_cast<Dc*>(wParam);
      dc->FillRect(GetClientRect(hwnd), GetSysColorBrush(w->backgroundSysColor));
      return 1;
    }
    case WM_PAINT: {
      // Paints nothing, but still pairs BeginPaint with EndPaint so the pending paint is treated
      // as handled.
      PaintStruct ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINT: return PrintWindow(hwnd, reinterpret_cast<Dc*>(wParam), lParam);
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = FromLParam<WindowPos>(lParam);
      if (!pos) return 0;
      // A position change becomes WM_MOVE with the client origin. A size change becomes WM_SIZE
      // with the client size and the minimised, maximised or restored kind. The WM_MOVE handler
      // may destroy the window, which is why Find runs again before WM_SIZE.
      if (!(pos->flags & SWP_NOMOVE)) SendMessage(hwnd, WM_MOVE, 0, MakeLParam(w->client.left, w->client.top));
      if ((w = Find(hwnd)) != nullptr && !(pos->flags & SWP_NOSIZE)) {
        WParam kind = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                      : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                 : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, kind, MakeLParam(w->client.Width(), w->client.Height()));
      }
      return 0;
    }
    // 0 leaves the size limits as the caller filled them.
    case WM_GETMINMAXINFO: return 0;
    // By default closing destroys the window. A procedure that wants to ask first must handle
    // WM_CLOSE itself.
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_QUERYENDSESSION: return 1;
    case WM_SETREDRAW: w->redrawEnabled = wParam != 0; return 0;
    case WM_CANCELMODE:
      // Ends every mouse mode this window owns: its capture, a size or move loop running on it,
      // and a pressed frame button. Each is touched only if it belongs to this window.
      if (GetCapture() == hwnd) ReleaseCapture();
      if (S().sizeMove && S().sizeMove->hwnd == hwnd) S().sizeMove.reset();
      if (S().pressedFrameButtonWindow == hwnd) S().pressedFrameButtonWindow = 0;
      return 0;
    case WM_NCLBUTTONDOWN:
      // A press on the system-menu icon opens that menu at its anchor. Any other non-client area
      // goes to DefaultNonClientButtonDown with its hit code.
      if (wParam == HTSYSMENU) ShowSystemMenu(hwnd, SystemMenuAnchor(hwnd));
      else DefaultNonClientButtonDown(hwnd, static_cast<LResult>(wParam), PointFromLParam(lParam));
      return 0;
    case WM_NCLBUTTONDBLCLK:
      // A quick second click on a scroll bar is another press, not a double-click.
      if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
        DefaultNonClientButtonDown(hwnd, static_cast<LResult>(wParam), PointFromLParam(lParam));
        return 0;
      }
      // Double-clicking the caption toggles between maximised and restored. This happens only for
      // top-level windows that have a maximise box.
      if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX) && IsTopLevel(*w)) {
        SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      }
      return 0;
    case WM_RBUTTONUP:
      // Client mouse positions are client-relative, but WM_CONTEXTMENU carries screen coordinates,
      // so the point is converted first.
      SendMessage(hwnd, WM_CONTEXTMENU, hwnd, PointToLParam(ClientToScreen(hwnd, PointFromLParam(lParam))));
      return 0;
    case WM_NCRBUTTONUP:
      // Non-client positions are passed on unchanged. Only the caption and the system-menu icon
      // raise a context menu.
      if (wParam == HTCAPTION || wParam == HTSYSMENU) SendMessage(hwnd, WM_CONTEXTMENU, hwnd, lParam);
      return 0;
    case WM_CONTEXTMENU: {
      // Children hand the request up the parent chain. A top-level window hit-tests the point
      // through WM_NCHITTEST, so an overriding hit test is respected, and shows the system menu
      // only over its caption or icon.
      if (!IsTopLevel(*w)) return SendMessage(w->parent, WM_CONTEXTMENU, wParam, lParam);
      const LResult hit = SendMessage(hwnd, WM_NCHITTEST, 0, lParam);
      if (hit == HTCAPTION || hit == HTSYSMENU) ShowSystemMenu(hwnd, PointFromLParam(lParam));
      return 0;
    }
    case WM_POPUPSYSTEMMENU: ShowSystemMenu(hwnd, PointFromLParam(lParam)); return 0;
    case WM_MOUSEWHEEL:
      // Unhandled wheel input bubbles up to the top-level window, where it is dropped.
      if (!IsTopLevel(*w)) return SendMessage(w->parent, WM_MOUSEWHEEL, wParam, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam is set while Alt is held. Alt+F4 closes and Alt+Space opens the system
      // menu, both sent to the root window so a focused child acts for its frame.
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        SendMessage(GetAncestorRoot(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wParam == VK_SPACE && (lParam & (1 << 29))) {
        SendMessage(GetAncestorRoot(hwnd), WM_SYSCOMMAND, SC_KEYMENU, ' ');
      }
      return 0;
    case WM_SYSCOMMAND: {
      // The low four bits of a system command carry extra data, so they are masked off before
      // matching.
      const WParam command = wParam & 0xFFF0;
      Hwnd root = GetAncestorRoot(hwnd);
      switch (command) {
        case SC_MOVE: StartSizeMove(root, HTCAPTION); break;
        case SC_SIZE: {
          const WParam edge = wParam & 0x000F;
          // For SC_SIZE those bits name an edge from 1 to 8, taken in order from HTLEFT. For
          // example, 1 gives HTLEFT and 3 gives HTLEFT + 2. Any other value starts nothing.
          if (edge >= 1 && edge <= 8) StartSizeMove(root, HTLEFT + static_cast<LResult>(edge) - 1);
          break;
        }
        case SC_CLOSE: SendMessage(root, WM_CLOSE); break;
        case SC_MINIMIZE: ShowWindow(root, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(root, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(root, SW_RESTORE); break;
        case SC_KEYMENU:
          // Only a space in lParam, as sent for Alt+Space above, opens the system menu. Any other
          // key does nothing here.
          if (lParam == ' ') ShowSystemMenu(root, SystemMenuAnchor(root));
          break;
        default: break;
      }
      return 0;
    }
    default: return 0;
  }
}

}  // namespace pf
