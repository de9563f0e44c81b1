// Mouse and keyboard: routing by hit test, capture, leave tracking, activation, focus and dialog navigation.
#include <algorithm>

#include "platform/button.h"
#include "platform/desktop.h"
#include "platform/edit.h"
#include "platform/system.h"
#include "platform/utf8.h"
#include "platform/window_internal.h"

namespace pf {
namespace detail {
namespace {

// Messages that one input event turned into, waiting to be fetched in order.
std::deque<Msg>& PendingInput() {
  // A function-local static, built on first use. FetchInputMessage hands these out front first and
  // turns the next raw event into messages only once the deque is empty, so the messages of one
  // event stay together and in order.
  static std::deque<Msg> pending;
  return pending;
}

// The character IsDialogMessage set after using up Tab (9), Enter (13) or Escape (27), so that the
// WM_CHAR HandleKey queued right after the key-down is dropped; -1 means nothing to drop.
int swallowedChar = -1;  // the character of a key the dialog navigation used up

bool Shift() { return S().keyDown[VK_SHIFT]; }
bool Control() { return S().keyDown[VK_CONTROL]; }
bool Alt() { return S().keyDown[VK_MENU]; }

// Built from the key table alone, so a button whose up event was just recorded is already missing
// from the flags. Alt has no flag here.
WParam MouseKeyFlags() {
  const State& s = S();
  WParam flags = 0;
  if (s.keyDown[VK_LBUTTON]) flags |= MK_LBUTTON;
  if (s.keyDown[VK_RBUTTON]) flags |= MK_RBUTTON;
  if (s.keyDown[VK_MBUTTON]) flags |= MK_MBUTTON;
  if (Shift()) flags |= MK_SHIFT;
  if (Control()) flags |= MK_CONTROL;
  return flags;
}

// Three tests in turn: the window's frame rectangle on screen, its region (taken in window
// coordinates), and for a per-pixel-alpha window the alpha byte (top 8 bits) of the pixel under
// the pointer. A point outside the layered image's size still counts as inside.
bool ContainsOnScreen(const WindowData& w, Point screen) {
  Point origin = WindowOriginOnScreen(w);
  Rect r = Rect::FromSize(origin.x, origin.y, w.rect.Width(), w.rect.Height());
  if (!r.Contains(screen)) return false;
  if (w.windowRegion && !w.windowRegion->Contains({screen.x - origin.x, screen.y - origin.y})) return false;
  if (w.layeredImage) {
    // Fully transparent pixels of a per-pixel-alpha window let the mouse through.
    int x = screen.x - origin.x, y = screen.y - origin.y;
    if (y < w.layeredImage->Height() && x < w.layeredImage->Width() && (w.layeredImage->Row(y)[x] >> 24) == 0) {
      return false;
    }
  }
  return true;
}

// An hwnd of 0 means nothing was hit.
struct HitResult {
  Hwnd hwnd = 0;
  LResult hit = HTNOWHERE;
};

// Walks windows front to back; the deepest enabled window whose hit test does not answer HTTRANSPARENT wins.
bool HitInList(const std::vector<Hwnd>& list, Point screen, HitResult* result, bool topLevels) {
  for (Hwnd h : list) {
    WindowData* w = Find(h);
    // Hidden and WS_EX_TRANSPARENT windows are skipped together with all their children.
    if (!w || !(w->style & WS_VISIBLE) || (w->exStyle & WS_EX_TRANSPARENT)) continue;
    if (topLevels && (w->style & WS_MINIMIZE)) continue;
    if (!ContainsOnScreen(*w, screen)) continue;
    if (!topLevels && (w->style & WS_DISABLED)) continue;  // a disabled child passes the mouse to its parent
    Point client = ClientOriginOnScreen(*w);
    Rect clientRect = Rect::FromSize(client.x, client.y, w->client.Width(), w->client.Height());
    if (clientRect.Contains(screen) && !(w->style & WS_DISABLED)) {
      // A copy, because the nested hit test sends WM_NCHITTEST, and its handlers may create or
      // destroy children.
      std::vector<Hwnd> kids = w->children;
      if (HitInList(kids, screen, result, false)) return true;
    }
    // Only a disabled top-level window gets here, since disabled children were skipped above; it
    // answers HTERROR without being asked, so a click on it can bring its modal dialog forward.
    if (w->style & WS_DISABLED) {
      *result = {h, HTERROR};
      return true;
    }
    // The handler may destroy the window, hence the new lookup. HTTRANSPARENT passes the point to
    // the next window in the list, which lies behind this one.
    LResult hit = SendMessage(h, WM_NCHITTEST, 0, PointToLParam(screen));
    if (!Find(h) || hit == HTTRANSPARENT) continue;
    *result = {h, hit};
    return true;
  }
  return false;
}

HitResult RouteMouse(Point screen) {
  HitResult result;
  // A copy of the top-level list, for the same reason as the child list: hit-test handlers may
  // change it.
  std::vector<Hwnd> tops = S().topLevels;
  HitInList(tops, screen, &result, true);
  return result;
}

void Queue(Hwnd hwnd, Message msg, WParam wParam, LParam lParam) {
  // Each message is stamped with the tick count and the pointer position at the time it is queued.
  PendingInput().push_back(Msg{hwnd, msg, wParam, lParam, GetTickCount(), S().cursor});
}

// Ends one-shot leave tracking. A client-area request ends when the pointer reaches another window
// or this window's non-client area; a non-client request ends the other way round. The slot is
// cleared before posting, so each request gives at most one leave message. The last window and
// area recorded here are what TrackMouseEvent compares against.
void UpdateLeaveTracking(Hwnd hwnd, bool nonClient) {
  State& s = S();
  if (s.trackLeaveClient && (s.trackLeaveClient != hwnd || nonClient)) {
    Hwnd left = s.trackLeaveClient;
    s.trackLeaveClient = 0;
    PostMessage(left, WM_MOUSELEAVE);
  }
  if (s.trackLeaveNonClient && (s.trackLeaveNonClient != hwnd || !nonClient)) {
    Hwnd left = s.trackLeaveNonClient;
    s.trackLeaveNonClient = 0;
    PostMessage(left, WM_NCMOUSELEAVE);
  }
  s.lastMouseWindow = hwnd;
  s.lastMouseNonClient = nonClient;
}

Message ClientButtonMessage(MouseButton button, bool down, bool doubleClick) {
  const Message base = button == MouseButton::Left    ? WM_LBUTTONDOWN
                       : button == MouseButton::Right ? WM_RBUTTONDOWN
                                                      : WM_MBUTTONDOWN;
  // Relies on the up message following the down message by 1 and the double click by 2. For
  // example, Left with down and doubleClick gives WM_LBUTTONDOWN + 2.
  return down ? (doubleClick ? base + 2 : base) : base + 1;
}

Message NonClientButtonMessage(MouseButton button, bool down, bool doubleClick) {
  const Message base = button == MouseButton::Left    ? WM_NCLBUTTONDOWN
                       : button == MouseButton::Right ? WM_NCRBUTTONDOWN
                                                      : WM_NCMBUTTONDOWN;
  return down ? (doubleClick ? base + 2 : base) : base + 1;
}

int ButtonKey(MouseButton button) {
  return button == MouseButton::Left ? VK_LBUTTON : button == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

void ContinueSizeMove(Point screen) {
  State& s = S();
  SizeMoveState& m = *s.sizeMove;
  WindowData* w = Find(m.hwnd);
  if (!w) {
    s.sizeMove.reset();
    return;
  }
  // Offsets are measured from where the drag began and applied to the starting rectangle, not
  // added step by step, so rounding never builds up over many moves.
  const int dx = screen.x - m.start.x, dy = screen.y - m.start.y;
  Rect r = m.startRect;
  switch (m.hit) {
    case HTCAPTION: r = r.Offset(dx, dy); break;
    case HTLEFT: r.left += dx; break;
    case HTRIGHT: r.right += dx; break;
    case HTTOP: r.top += dy; break;
    case HTBOTTOM: r.bottom += dy; break;
    case HTTOPLEFT:
      r.left += dx;
      r.top += dy;
      break;
    case HTTOPRIGHT:
      r.right += dx;
      r.top += dy;
      break;
    case HTBOTTOMLEFT:
      r.left += dx;
      r.bottom += dy;
      break;
    case HTBOTTOMRIGHT:
      r.right += dx;
      r.bottom += dy;
      break;
    default: break;
  }
  const int minW = GetSystemMetrics(SM_CXMINTRACK), minH = GetSystemMetrics(SM_CYMINTRACK);
  // The edge being dragged is the one pushed back, so the opposite edge stays put. For example,
  // with a start of 100..400, a minimum of 112 and the left edge dragged by +250, left is 350 and
  // the width 50, so left becomes 400 - 112 = 288.
  if (r.Width() < minW) {
    if (r.left != m.startRect.left) r.left = r.right - minW;
    else r.right = r.left + minW;
  }
  if (r.Height() < minH) {
    if (r.top != m.startRect.top) r.top = r.bottom - minH;
    else r.bottom = r.top + minH;
  }
  // The WM_MOVING or WM_SIZING handler may change r through the pointer, and SetWindowPos uses the
  // changed rectangle.
  SendMessage(m.hwnd, m.hit == HTCAPTION ? WM_MOVING : WM_SIZING, 0, ToLParam(&r));
  SetWindowPos(m.hwnd, 0, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void EndSizeMove() {
  State& s = S();
  if (!s.sizeMove) return;
  Hwnd hwnd = s.sizeMove->hwnd;
  // The state is reset before WM_EXITSIZEMOVE, so the handler already sees no drag in progress.
  s.sizeMove.reset();
  SendMessage(hwnd, WM_EXITSIZEMOVE);
}

void HandleMouseMove(Point screen) {
  State& s = S();
  s.cursor = screen;
  // While a drag is in progress it takes every move, and nothing else sees the mouse.
  if (s.sizeMove) {
    ContinueSizeMove(screen);
    return;
  }
  if (s.capture) {
    // The capture window gets client coordinates even when the pointer is outside it, so these can
    // be negative or past its size.
    UpdateLeaveTracking(s.capture, false);
    Queue(s.capture, WM_MOUSEMOVE, MouseKeyFlags(), PointToLParam(ScreenToClient(s.capture, screen)));
    return;
  }
  HitResult target = RouteMouse(screen);
  // Over nothing, or over a window disabled behind a dialog: any leave tracking ends and the arrow
  // cursor is set directly, with no WM_SETCURSOR.
  if (!target.hwnd || target.hit == HTERROR) {
    UpdateLeaveTracking(0, false);
    SetCursor(Cursor::Arrow);
    return;
  }
  // WM_SETCURSOR goes out before the move is queued. Its lParam holds the hit code in the low half
  // and the mouse message in the high half.
  SendMessage(target.hwnd, WM_SETCURSOR, target.hwnd, MakeLParam(static_cast<int>(target.hit), WM_MOUSEMOVE));
  const bool nonClient = target.hit != HTCLIENT;
  UpdateLeaveTracking(target.hwnd, nonClient);
  // A non-client move carries the hit code and screen coordinates; a client move carries the key
  // flags and client coordinates.
  if (nonClient) Queue(target.hwnd, WM_NCMOUSEMOVE, static_cast<WParam>(target.hit), PointToLParam(screen));
  else Queue(target.hwnd, WM_MOUSEMOVE, MouseKeyFlags(), PointToLParam(ScreenToClient(target.hwnd, screen)));
}

// The window a click on a disabled top-level window goes to: the enabled window it owns (a modal dialog).
Hwnd EnabledOwnedWindow(Hwnd owner) {
  // Searched depth-first in top-level order. A visible but disabled owned window is searched in
  // turn, so if the main window owns disabled dialog A and A owns enabled dialog B, B is returned.
  for (Hwnd h : S().topLevels) {
    const WindowData* w = Find(h);
    if (w && w->owner == owner && (w->style & WS_VISIBLE)) {
      if (!(w->style & WS_DISABLED)) return h;
      if (Hwnd deeper = EnabledOwnedWindow(h)) return deeper;
    }
  }
  return 0;
}

void HandleMouseButton(Point screen, MouseButton button, bool down) {
  State& s = S();
  s.cursor = screen;
  // The key table is updated first, so MouseKeyFlags already shows the new button state in the
  // messages queued below.
  s.keyDown[ButtonKey(button)] = down;
  if (s.sizeMove) {
    // During a drag, a press does nothing and a release ends the drag.
    if (!down) EndSizeMove();
    return;
  }
  // A frame button pressed in DefaultNonClientButtonDown acts only when it is released over the
  // same button. This runs before the capture check, and the release is still delivered
  // afterwards.
  if (!down && s.pressedFrameButtonWindow) {
    Hwnd hwnd = s.pressedFrameButtonWindow;
    LResult pressed = s.pressedFrameButton;
    s.pressedFrameButtonWindow = 0;
    s.pressedFrameButton = 0;
    if (Find(hwnd) && DefaultHitTest(hwnd, screen) == pressed) {
      // Only the four frame-button hit codes are ever stored, so the last branch stands for
      // HTHELP. The maximize button toggles according to the window's current state.
      WParam command = pressed == HTCLOSE       ? SC_CLOSE
                       : pressed == HTMINBUTTON ? SC_MINIMIZE
                       : pressed == HTMAXBUTTON ? (IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE)
                                                : SC_CONTEXTHELP;
      PostMessage(hwnd, WM_SYSCOMMAND, command, PointToLParam(screen));
    }
  }
  if (s.capture) {
    Hwnd capture = s.capture;
    // Under capture every button event is a client message: there is no activation, no double
    // click and no WM_SETCURSOR.
    Queue(capture, ClientButtonMessage(button, down, false), MouseKeyFlags(),
          PointToLParam(ScreenToClient(capture, screen)));
    return;
  }
  HitResult target = RouteMouse(screen);
  if (!target.hwnd) return;
  WindowData* w = Find(target.hwnd);
  WindowData* root = RootOf(*w);
  if (target.hit == HTERROR) {
    // A click on a window that a modal dialog disabled brings that dialog forward.
    if (down) {
      if (Hwnd dialog = EnabledOwnedWindow(root->hwnd)) ActivateTopLevel(dialog, WA_CLICKACTIVE);
    }
    return;
  }
  // Activation is asked for only on a press into a top-level window that is not active. The lParam
  // of WM_MOUSEACTIVATE holds the hit code in the low half and the mouse message that would follow
  // in the high half.
  if (down && root->hwnd != s.active) {
    const Message msg = target.hit == HTCLIENT ? ClientButtonMessage(button, true, false)
                                               : NonClientButtonMessage(button, true, false);
    LResult answer = SendMessage(target.hwnd, WM_MOUSEACTIVATE, root->hwnd,
                                 MakeLParam(static_cast<int>(target.hit), static_cast<int>(msg)));
    if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && Find(root->hwnd) &&
        !(root->exStyle & WS_EX_NOACTIVATE)) {
      ActivateTopLevel(root->hwnd, WA_CLICKACTIVE);
    }
    // The "eat" answers drop the click whether or not the window was activated.
    if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return;
    if (!Find(target.hwnd)) return;
  }
  SendMessage(target.hwnd, WM_SETCURSOR, target.hwnd,
              MakeLParam(static_cast<int>(target.hit), static_cast<int>(ClientButtonMessage(button, down, false))));
  if (!Find(target.hwnd)) return;
  const bool nonClient = target.hit != HTCLIENT;
  bool doubleClick = false;
  if (down) {
    DoubleClickState& last = s.lastClick;
    const std::uint32_t now = GetTickCount();
    // Half the double-click size each way: with a width of 4, presses at x 100 and 102 are near,
    // but 100 and 103 are not.
    const bool near = std::abs(screen.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                      std::abs(screen.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // A second press counts only with the same window, button, area and hit code, within the
    // double-click time.
    const bool second = last.hwnd == target.hwnd && last.button == button && last.nonClient == nonClient &&
                        last.hit == target.hit && now - last.time <= GetDoubleClickTime() && near;
    // The non-client area always gets double clicks; the client area gets them only when its class
    // asks for them with CS_DBLCLKS.
    const bool allowed = nonClient || (Find(target.hwnd)->classStyle & CS_DBLCLKS);
    doubleClick = second && allowed;
    // After a double click the record is cleared, so a third press starts a new pair instead of
    // giving a second double click. A press that fails the test becomes the first of a new pair.
    last = doubleClick ? DoubleClickState{} : DoubleClickState{target.hwnd, button, now, screen, nonClient, target.hit};
  }
  UpdateLeaveTracking(target.hwnd, nonClient);
  if (nonClient) {
    Queue(target.hwnd, NonClientButtonMessage(button, down, doubleClick), static_cast<WParam>(target.hit),
          PointToLParam(screen));
  } else {
    Queue(target.hwnd, ClientButtonMessage(button, down, doubleClick), MouseKeyFlags(),
          PointToLParam(ScreenToClient(target.hwnd, screen)));
  }
}

void HandleWheel(Point screen, int delta) {
  State& s = S();
  // The wheel goes to the focus window, else the active one, never to the window under the
  // pointer. Its wParam holds the key flags in the low half and the delta in the high half.
  Hwnd target = s.focus ? s.focus : s.active;
  if (!target) return;
  Queue(target, WM_MOUSEWHEEL, MakeWParam(static_cast<int>(MouseKeyFlags()), delta), PointToLParam(screen));
}

// The character a key gives by itself, without text input: control characters and Ctrl+letter.
int ControlCharacter(int vk) {
  // Ctrl+A gives 1 and Ctrl+Z gives 26. With Alt also held, letters give nothing, since the switch
  // does not list them.
  if (Control() && !Alt() && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
  switch (vk) {
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_BACK: return Control() ? 127 : 8;
    case VK_TAB: return Control() ? -1 : 9;
    default: return -1;
  }
}

void HandleKey(int vk, bool down) {
  State& s = S();
  // Masked to 0..255 so it can index the key table.
  vk &= 0xFF;
  s.keyDown[vk] = down;
  // Because the table is updated first, releasing Alt still counts as a system key through the
  // VK_MENU test, although Alt() is already false.
  const bool system = Alt() || vk == VK_MENU || vk == VK_F10;
  Hwnd target = s.focus ? s.focus : s.active;
  if (!target) return;
  // With no focus window, every key goes to the active window as a system message.
  const bool systemMessage = system || !s.focus;
  // The classic keystroke layout: a repeat count of 1, bit 29 set while Alt is held, and bits 30
  // and 31 set on release.
  LParam lParam = 1 | (Alt() ? (1 << 29) : 0) | (down ? 0 : (3u << 30));
  if (down) {
    Queue(target, systemMessage ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WParam>(vk), lParam);
    // Alt+letter gives the lowercase letter as WM_SYSCHAR: Alt+F gives 'f'.
    if (Alt() && vk >= 'A' && vk <= 'Z') {
      Queue(target, WM_SYSCHAR, static_cast<WParam>(vk - 'A' + 'a'), lParam);
    } else if (Alt() && vk == VK_SPACE) {
      Queue(target, WM_SYSCHAR, ' ', lParam);
    } else if (int ch = ControlCharacter(vk); ch >= 0 && !Alt()) {
      Queue(target, WM_CHAR, static_cast<WParam>(ch), lParam);
    }
  } else {
    Queue(target, systemMessage ? WM_SYSKEYUP : WM_KEYUP, static_cast<WParam>(vk), lParam);
  }
}

// Text goes only to the focus window and is dropped when there is none. Each decoded code point
// becomes one WM_CHAR with a repeat count of 1.
void HandleText(const std::string& text) {
  State& s = S();
  Hwnd target = s.focus;
  if (!target) return;
  for (char32_t cp : DecodeUtf8(text)) Queue(target, WM_CHAR, static_cast<WParam>(cp), 1);
}

void ProcessEvent(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::MouseMove: HandleMouseMove(e.screen); break;
    case InputEvent::Kind::MouseDown: HandleMouseButton(e.screen, e.button, true); break;
    case InputEvent::Kind::MouseUp: HandleMouseButton(e.screen, e.button, false); break;
    case InputEvent::Kind::Wheel: HandleWheel(e.screen, e.wheelDelta); break;
    case InputEvent::Kind::KeyDown: HandleKey(e.virtualKey, true); break;
    case InputEvent::Kind::KeyUp: HandleKey(e.virtualKey, false); break;
    case InputEvent::Kind::Text: HandleText(e.text); break;
  }
}

// Tab stops of a top-level window in z-order, descending into control parents.
void CollectTabStops(const WindowData& w, std::vector<Hwnd>* out) {
  for (Hwnd h : w.children) {
    const WindowData* c = Find(h);
    // A hidden or disabled child is skipped along with everything inside it.
    if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
    if (c->style & WS_TABSTOP) out->push_back(h);
    // The search descends into control parents and into children that are not tab stops
    // themselves. A tab stop that is not a control parent is a leaf, so its own children are never
    // reached.
    if ((c->exStyle & WS_EX_CONTROLPARENT) || !(c->style & WS_TABSTOP)) CollectTabStops(*c, out);
  }
}

Hwnd FindDefaultButton(const WindowData& w) {
  for (Hwnd h : w.children) {
    const WindowData* c = Find(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    // Each visible child is asked, depth-first in child order. Disabled buttons are not skipped
    // here; IsDialogMessage checks that afterwards.
    if (SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return h;
    // The handler of WM_GETDLGCODE may destroy the child, hence the second lookup.
    if (const WindowData* again = Find(h)) {
      if (Hwnd inner = FindDefaultButton(*again)) return inner;
    }
  }
  return 0;
}

}  // namespace

bool FetchInputMessage(Msg* msg) {
  State& s = S();
  auto& pending = PendingInput();
  for (;;) {
    while (!pending.empty()) {
      Msg m = pending.front();
      pending.pop_front();
      // The first WM_CHAR after a navigation key clears the mark whether or not it matches, so a
      // different character is still delivered.
      if (m.message == WM_CHAR && swallowedChar >= 0) {
        const bool same = static_cast<int>(m.wParam) == swallowedChar;
        swallowedChar = -1;
        if (same) continue;
      }
      // Messages for windows destroyed since they were queued are dropped silently.
      if (!Find(m.hwnd)) continue;
      *msg = m;
      return true;
    }
    // Returns false only when both the converted messages and the raw events have run out.
    if (s.input.empty()) return false;
    InputEvent e = s.input.front();
    s.input.pop_front();
    ProcessEvent(e);
  }
}

// Every top-level window of the program hears that the program as a whole gains or loses the activation.
void TellTopLevelsOfActivation(bool active) {
  // A copy, because WM_ACTIVATEAPP handlers may create or destroy windows; each window is looked
  // up again before it is told.
  const std::vector<Hwnd> topLevels = S().topLevels;
  for (Hwnd h : topLevels) {
    if (Find(h)) SendMessage(h, WM_ACTIVATEAPP, active ? 1 : 0, 0);
  }
}

void ActivateTopLevel(Hwnd hwnd, int how) {
  State& s = S();
  if (hwnd == s.active) return;
  if (hwnd) {
    WindowData* w = Find(hwnd);
    if (!w) return;
    // Activating a child means activating its top-level window. A CBT hook that returns nonzero
    // vetoes the change.
    hwnd = RootOf(*w)->hwnd;
    if (hwnd == s.active) return;
    if (CallCbtHooks(HCBT_ACTIVATE, hwnd, static_cast<LParam>(s.active)) != 0) return;
    if (!Find(hwnd)) return;
  }
  Hwnd old = s.active;
  s.active = hwnd;
  if (old && Find(old)) {
    // The old window is deactivated first. Its WM_ACTIVATE carries the new window in lParam and
    // the minimized state in the high half of wParam.
    SendMessage(old, WM_NCACTIVATE, 0, 0);
    SendMessage(old, WM_ACTIVATE, MakeWParam(WA_INACTIVE, IsIconic(old) ? 1 : 0), static_cast<LParam>(hwnd));
    // Focus inside the old window is killed only while this activation still stands, since the
    // handlers above may have activated something else.
    if (s.focus && (s.focus == old || IsChild(old, s.focus)) && s.active == hwnd) {
      Hwnd lost = s.focus;
      s.focus = 0;
      SendMessage(lost, WM_KILLFOCUS, hwnd, 0);
    }
  }
  if (s.active != hwnd) return;  // a handler activated something else meanwhile
  // The first activation since the program lost the activation tells every top-level window
  // through WM_ACTIVATEAPP.
  if (hwnd && !s.programActive) {
    s.programActive = true;
    TellTopLevelsOfActivation(true);
    if (s.active != hwnd) return;
  }
  WindowData* w = Find(hwnd);
  if (!w) {
    s.active = 0;
    return;
  }
  // The window and the windows it owns are raised before it hears WM_NCACTIVATE and WM_ACTIVATE,
  // which carries the previous window in lParam.
  RaiseWithOwned(*w);
  if (HasDesktop()) CurrentDesktop().WindowChanged(hwnd);
  SendMessage(hwnd, WM_NCACTIVATE, 1, 0);
  SendMessage(hwnd, WM_ACTIVATE, MakeWParam(how, IsIconic(hwnd) ? 1 : 0), static_cast<LParam>(old));
}

void ForgetWindow(Hwnd hwnd) {
  State& s = S();
  // Clears every piece of input state that names the window. The focus is dropped without sending
  // WM_KILLFOCUS.
  if (s.capture == hwnd) s.capture = 0;
  if (s.trackLeaveClient == hwnd) s.trackLeaveClient = 0;
  if (s.trackLeaveNonClient == hwnd) s.trackLeaveNonClient = 0;
  if (s.lastMouseWindow == hwnd) s.lastMouseWindow = 0;
  if (s.lastClick.hwnd == hwnd) s.lastClick = {};
  if (s.sizeMove && s.sizeMove->hwnd == hwnd) s.sizeMove.reset();
  if (s.pressedFrameButtonWindow == hwnd) s.pressedFrameButtonWindow = 0;
  if (s.focus == hwnd) s.focus = 0;
  if (s.active == hwnd) {
    s.active = 0;
    // The owner, or else the frontmost other window, becomes active.
    WindowData* w = Find(hwnd);
    // The owner is preferred only while it is visible and enabled; otherwise the first top-level
    // window in list order that is visible, enabled, not minimized and allows activation takes its
    // place.
    Hwnd next = w ? w->owner : 0;
    if (!next || !IsWindowVisible(next) || !IsWindowEnabled(next)) {
      next = 0;
      for (Hwnd h : s.topLevels) {
        const WindowData* d = Find(h);
        if (h != hwnd && d && (d->style & WS_VISIBLE) && !(d->style & (WS_DISABLED | WS_MINIMIZE)) &&
            !(d->exStyle & WS_EX_NOACTIVATE)) {
          next = h;
          break;
        }
      }
    }
    if (next) ActivateTopLevel(next, WA_ACTIVE);
  }
}

void StartSizeMove(Hwnd hwnd, LResult hit) {
  WindowData* w = Find(hwnd);
  // Only for a top-level window that is neither minimized nor maximized. The cursor position and
  // rectangle recorded here are what ContinueSizeMove measures from, and a button release ends the
  // drag.
  if (!w || !IsTopLevel(*w) || (w->style & (WS_MINIMIZE | WS_MAXIMIZE))) return;
  if (!S().keyDown[VK_LBUTTON]) return;  // only while the button that started it is held
  S().sizeMove = SizeMoveState{hwnd, hit, S().cursor, w->rect};
  SendMessage(hwnd, WM_ENTERSIZEMOVE);
}

void DefaultNonClientButtonDown(Hwnd hwnd, LResult hit, Point screen) {
  State& s = S();
  switch (hit) {
    case HTCAPTION: SendMessage(GetAncestorRoot(hwnd), WM_SYSCOMMAND, SC_DRAGMOVE, PointToLParam(screen)); break;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
      // Each border asks the root for SC_SIZE plus its place after HTLEFT: HTLEFT gives SC_SIZE +
      // 1, and the other borders follow in the order of their hit codes.
      SendMessage(GetAncestorRoot(hwnd), WM_SYSCOMMAND, SC_SIZE + static_cast<WParam>(hit - HTLEFT + 1),
                  PointToLParam(screen));
      break;
    case HTCLOSE:
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTHELP:
      // Frame buttons are only remembered here; HandleMouseButton acts on them when the button is
      // released.
      s.pressedFrameButtonWindow = hwnd;
      s.pressedFrameButton = hit;
      break;
    case HTVSCROLL:
    case HTHSCROLL:
      if (ScrollBarPress()) ScrollBarPress()(hwnd, hit, screen);
      break;
    default: break;
  }
}

}  // namespace detail

using namespace detail;

// The event only waits here; it becomes messages when FetchInputMessage reaches it.
void QueueInput(const InputEvent& event) { S().input.push_back(event); }
// A true answer does not promise a message, since converted messages for destroyed windows, and
// swallowed characters, are dropped on fetch.
bool HasQueuedInput() { return !S().input.empty() || !PendingInput().empty(); }

Hwnd SetFocus(Hwnd hwnd) {
  State& s = S();
  Hwnd old = s.focus;
  if (hwnd == old) return old;
  if (hwnd) {
    WindowData* w = Find(hwnd);
    if (!w) return 0;
    // A CBT hook veto returns 0 and leaves the focus unchanged.
    if (CallCbtHooks(HCBT_SETFOCUS, hwnd, static_cast<LParam>(old)) != 0) return 0;
    if (!Find(hwnd)) return 0;
    Hwnd root = GetAncestorRoot(hwnd);
    if (root != s.active) {
      // A window in another top-level window activates that window first. The activation may set
      // the focus itself, and it kills the old focus, so old is read again.
      ActivateTopLevel(root, WA_ACTIVE);
      if (s.active != root) return 0;
      if (s.focus == hwnd) return old;
      old = s.focus;
    }
  }
  // Set before any message goes out, so the WM_KILLFOCUS handler already sees the new focus.
  s.focus = hwnd;
  if (old && Find(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  // WM_SETFOCUS is skipped if a WM_KILLFOCUS handler moved the focus elsewhere. SetFocus(0) only
  // kills the focus.
  if (hwnd && s.focus == hwnd && Find(hwnd)) SendMessage(hwnd, WM_SETFOCUS, old, 0);
  return old;
}

Hwnd GetFocus() { return S().focus; }

Hwnd SetActiveWindow(Hwnd hwnd) {
  State& s = S();
  Hwnd old = s.active;
  if (hwnd && !Find(hwnd)) return 0;
  ActivateTopLevel(hwnd, WA_ACTIVE);
  // No window at all: another program has the activation now.
  if (!hwnd && s.active == 0 && s.programActive) {
    s.programActive = false;
    detail::TellTopLevelsOfActivation(false);
  }
  return old;
}

Hwnd GetActiveWindow() { return S().active; }
bool SetForegroundWindow(Hwnd hwnd) {
  if (!Find(hwnd)) return false;
  ActivateTopLevel(hwnd, WA_ACTIVE);
  // False when a hook or a handler kept the root from becoming active.
  return GetAncestorRoot(hwnd) == S().active;
}
Hwnd GetForegroundWindow() { return S().active; }

Hwnd SetCapture(Hwnd hwnd) {
  State& s = S();
  Hwnd old = s.capture;
  // An unknown window leaves the capture as it is. Capturing the same window again sends nothing.
  if (!Find(hwnd)) return old;
  s.capture = hwnd;
  if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LParam>(hwnd));
  return old;
}

Hwnd GetCapture() { return S().capture; }

bool ReleaseCapture() {
  State& s = S();
  Hwnd old = s.capture;
  if (!old) return true;
  s.capture = 0;
  // The window losing capture hears WM_CAPTURECHANGED with lParam 0.
  SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

bool TrackMouseEvent(const TrackMouseEventParams& params) {
  State& s = S();
  const bool nonClient = params.flags & TME_NONCLIENT;
  // There is one slot for each area, so a new request replaces another window's tracking without a
  // leave message for it.
  Hwnd& slot = nonClient ? s.trackLeaveNonClient : s.trackLeaveClient;
  if (params.flags & TME_CANCEL) {
    if (slot == params.hwnd) slot = 0;
    return true;
  }
  if (!(params.flags & TME_LEAVE) || !Find(params.hwnd)) return false;
  // The pointer already outside the area gives the leave message at once.
  if (s.lastMouseWindow != params.hwnd || s.lastMouseNonClient != nonClient) {
    PostMessage(params.hwnd, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE);
    return true;
  }
  slot = params.hwnd;
  return true;
}

Point GetCursorPos() { return S().cursor; }
void SetCursor(Cursor cursor) { S().currentCursor = cursor; }
Cursor GetCurrentCursor() { return S().currentCursor; }

std::int16_t GetKeyState(int virtualKey) {
  // Only the "down" bit is reported; there is no toggle bit.
  return S().keyDown[virtualKey & 0xFF] ? static_cast<std::int16_t>(0x8000) : 0;
}

// May return a disabled top-level window (the HTERROR case), and returns the parent in place of a
// disabled child.
Hwnd WindowFromPoint(Point screen) { return RouteMouse(screen).hwnd; }

Hwnd ChildWindowFromPoint(Hwnd parent, Point client) {
  const WindowData* w = Find(parent);
  if (!w) return 0;
  for (Hwnd h : w->children) {
    const WindowData* c = Find(h);
    // The first visible child in list order whose rectangle holds the point wins, with no hit test
    // and no check for disabled windows; otherwise the parent, if the point lies in its client
    // area, else 0.
    if (c && (c->style & WS_VISIBLE) && c->rect.Contains(client)) return h;
  }
  return Rect{0, 0, w->client.Width(), w->client.Height()}.Contains(client) ? parent : 0;
}

bool IsDialogMessage(const Msg& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  const int vk = static_cast<int>(msg.wParam);
  if (vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE) return false;
  WindowData* w = Find(msg.hwnd);
  if (!w) return false;
  WindowData* root = RootOf(*w);
  Msg copy = msg;
  // The control gets a copy of the message with the key, so it can claim the key through its
  // dialog code.
  const LResult code = SendMessage(msg.hwnd, WM_GETDLGCODE, msg.wParam, ToLParam(&copy));
  if (code & DLGC_WANTALLKEYS) return false;
  if (!Find(root->hwnd)) return false;
  if (vk == VK_TAB) {
    if (code & DLGC_WANTTAB) return false;
    if (Control() || Alt()) return false;
    std::vector<Hwnd> stops;
    CollectTabStops(*root, &stops);
    if (stops.empty()) return false;
    auto it = std::find(stops.begin(), stops.end(), msg.hwnd);
    Hwnd next;
    if (it == stops.end()) {
      // Focus outside the list goes to the first stop, or the last with Shift. Otherwise the stops
      // wrap: with stops A, B, C and focus on C, Tab goes to A.
      next = Shift() ? stops.back() : stops.front();
    } else if (Shift()) {
      next = it == stops.begin() ? stops.back() : *(it - 1);
    } else {
      next = it + 1 == stops.end() ? stops.front() : *(it + 1);
    }
    swallowedChar = 9;
    SetFocus(next);
    // Edit-like controls have all their text selected when Tab reaches them.
    if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(next, EM_SETSEL, 0, -1);
    return true;
  }
  if (vk == VK_RETURN) {
    swallowedChar = 13;
    // A focused push button clicks itself. Otherwise the default button is clicked, but only while
    // enabled, and with no default button IDOK goes to the root.
    if (code & DLGC_DEFPUSHBUTTON || code & DLGC_UNDEFPUSHBUTTON) {
      SendMessage(msg.hwnd, BM_CLICK);
      return true;
    }
    if (Hwnd button = FindDefaultButton(*root); button && IsWindowEnabled(button)) {
      SendMessage(button, BM_CLICK);
    } else if (Find(root->hwnd)) {
      SendMessage(root->hwnd, WM_COMMAND, IDOK, 0);  // no button: lParam 0, as from a menu
    }
    return true;
  }
  swallowedChar = 27;
  // Escape always sends IDCANCEL to the root, whether or not a Cancel button exists.
  SendMessage(root->hwnd, WM_COMMAND, IDCANCEL, 0);
  return true;
}

}  // namespace pf
