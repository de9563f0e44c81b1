// Pop-up menus: the menu list, the "#32768" pop-up window that shows it, its modal tracking and the system menu.
#include "platform/menu.h"

#include <algorithm>
#include <cwctype>

#include "platform/color.h"
#include "platform/frame_metrics.h"
#include "platform/modal_loop.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/utf8.h"
#include "platform/window.h"

namespace pf {

// ---- The list ----

void Menu::AppendItem(std::uintptr_t command, std::string caption, bool grayed) {
  // The new item is never a separator; it is grayed only when `grayed` is passed true.
  items_.push_back(MenuItem{command, std::move(caption), grayed, false});
}

// A separator carries command 0 and no caption, and every lookup by command skips separators, so a
// search for command 0 never finds one.
void Menu::AppendSeparator() { items_.push_back(MenuItem{0, {}, false, true}); }

void Menu::InsertItem(std::size_t index, MenuItem item) {
  // The index is clamped to the size: with 3 items, index 7 becomes 3, so the item is appended.
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), std::move(item));
}

bool Menu::RemoveItem(std::uintptr_t command) {
  // Only the first non-separator item with this command goes; any later item carrying the same
  // command stays in the list.
  auto it = std::find_if(items_.begin(), items_.end(),
                         [command](const MenuItem& i) { return !i.separator && i.command == command; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

bool Menu::EnableItem(std::uintptr_t command, bool enable) {
  MenuItem* item = FindItem(command);
  if (!item) return false;
  // A grayed item stays in the list and can still be made hot from the keyboard, but Choose
  // refuses it.
  item->grayed = !enable;
  return true;
}

const MenuItem* Menu::FindItem(std::uintptr_t command) const {
  for (const MenuItem& i : items_) {
    if (!i.separator && i.command == command) return &i;
  }
  return nullptr;
}

MenuItem* Menu::FindItem(std::uintptr_t command) {
  // The non-const overload reuses the const search; casting the result back is sound because
  // `this` is non-const here.
  return const_cast<MenuItem*>(static_cast<const Menu*>(this)->FindItem(command));
}

namespace {

// PopupMenuOf also compares window class names against this string before it reads a window's user
// data as a Tracker.
constexpr const char* kMenuClass = "#32768";
constexpr int kBorder = 3;        // the raised edge and one pixel of menu colour inside it
constexpr int kLeftMargin = 17;   // where check marks would go
constexpr int kRightMargin = 17;  // where sub-menu arrows would go
constexpr int kShortcutGap = 24;  // between the longest caption and the shortcut column
// DrawItem centres its two-pixel groove in this height: top + 9/2 - 1 = top + 3.
constexpr int kSeparatorHeight = 9;

// The caption before the tab and the shortcut after it.
std::pair<std::string, std::string> SplitCaption(const std::string& caption) {
  // Only the first tab splits: "a\tb\tc" gives "a" and "b\tc".
  const std::size_t tab = caption.find('\t');
  if (tab == std::string::npos) return {caption, {}};
  return {caption.substr(0, tab), caption.substr(tab + 1)};
}

// The text as shown: "&&" is "&", a lone "&" marks the next character and is not shown.
std::string StripPrefixes(std::string_view text) {
  // It works on bytes, which is enough because '&' is ASCII. "&File" gives "File", "A&&B" gives
  // "A&B", and a trailing lone "&" is dropped, so "Save&" gives "Save".
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 >= text.size()) break;
      ++i;
    }
    out += text[i];
  }
  return out;
}

// The character that a lone "&" marks, lower-cased; 0 without one.
char32_t Mnemonic(std::string_view text) {
  // The text is decoded first so that a multi-byte character after "&" is compared as one code
  // point.
  const std::u32string chars = DecodeUtf8(text);
  // The loop stops one short of the end, so a trailing "&" yields 0. "&&" is skipped as a pair, so
  // "&&x" has no mnemonic, while "Mi&nimize" yields 'n'.
  for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
    if (chars[i] != U'&') continue;
    if (chars[i + 1] == U'&') {
      ++i;
      continue;
    }
    return static_cast<char32_t>(std::towlower(static_cast<wint_t>(chars[i + 1])));
  }
  return 0;
}

bool Choosable(const MenuItem& item) { return !item.separator && !item.grayed; }

// A tracker lives on TrackPopupMenu's stack, and the pop-up's user data points at it only while
// tracking runs. `menu` is the copy the owner may edit during WM_INITMENUPOPUP. `chosen` points
// into that copy, and `hot` is -1 when no row is highlighted.
struct Tracker {
  Menu menu;
  Hwnd owner = 0;
  Hwnd popup = 0;
  unsigned flags = 0;
  std::vector<Rect> itemRects;  // popup client coordinates
  int hot = -1;
  bool done = false;
  bool ending = false;  // the tracker itself lets the capture go
  const MenuItem* chosen = nullptr;
};

// This is null before SetUserData and after TrackPopupMenu clears it, which is why every handler
// checks the result.
Tracker* TrackerOf(Hwnd popup) { return reinterpret_cast<Tracker*>(GetUserData(popup)); }

// Rows are at least 17 pixels high, or the font height plus 4 when that is more.
int ItemHeight() { return std::max(17, DefaultGuiFont()->Metrics().height + 4); }

// Lays the items out and answers the pop-up window's size.
Size Layout(Tracker& t) {
  const auto font = DefaultGuiFont();
  int captionWidth = 0, shortcutWidth = 0;
  for (const MenuItem& item : t.menu.Items()) {
    if (item.separator) continue;
    auto [caption, shortcut] = SplitCaption(item.caption);
    captionWidth = std::max(captionWidth, MeasureText(*font, StripPrefixes(caption)).cx);
    if (!shortcut.empty()) shortcutWidth = std::max(shortcutWidth, MeasureText(*font, shortcut).cx);
  }
  const int width = 2 * kBorder + kLeftMargin + captionWidth + (shortcutWidth ? kShortcutGap + shortcutWidth : 0) +
                    kRightMargin;
  const int itemHeight = ItemHeight();
  int y = kBorder;
  t.itemRects.clear();
  for (const MenuItem& item : t.menu.Items()) {
    const int h = item.separator ? kSeparatorHeight : itemHeight;
    // One rectangle is pushed per item in the same order, so ItemAt, DrawItem and SetHot can index
    // itemRects and Items() with the same number.
    t.itemRects.push_back({kBorder, y, width - kBorder, y + h});
    y += h;
  }
  // The system menu, with six rows at 17 and one separator, is 3 + 6*17 + 9 + 3 = 117 pixels high.
  return {width, y + kBorder};
}

int ItemAt(const Tracker& t, Point client) {
  for (std::size_t i = 0; i < t.itemRects.size(); ++i) {
    // A separator answers -1, just like empty space, so the mouse never makes one hot.
    if (t.itemRects[i].Contains(client)) return t.menu.Items()[i].separator ? -1 : static_cast<int>(i);
  }
  return -1;
}

void DrawItem(Dc& dc, const Tracker& t, int index) {
  const MenuItem& item = t.menu.Items()[static_cast<std::size_t>(index)];
  const Rect r = t.itemRects[static_cast<std::size_t>(index)];
  if (item.separator) {
    const int y = r.top + r.Height() / 2 - 1;
    dc.FillRect({r.left + 1, y, r.right - 1, y + 1}, GetSysColorBrush(COLOR_BTNSHADOW));
    dc.FillRect({r.left + 1, y + 1, r.right - 1, y + 2}, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    return;
  }
  const bool hot = index == t.hot;
  dc.FillRect(r, GetSysColorBrush(hot ? COLOR_HIGHLIGHT : COLOR_MENU));
  auto [caption, shortcut] = SplitCaption(item.caption);
  Rect textRect{r.left + kLeftMargin, r.top, r.right - kRightMargin, r.bottom};
  // The caption keeps prefix handling so its "&" underlines a letter, while the shortcut is drawn
  // with DT_NOPREFIX so any "&" in it shows as written.
  const unsigned format = DT_SINGLELINE | DT_VCENTER;
  dc.SetBkMode(TRANSPARENT);
  if (item.grayed && !hot) {
    // Grayed items are embossed, as the classic look has them.
    DrawDisabledText(dc, caption, &textRect, format | DT_LEFT);
    if (!shortcut.empty()) DrawDisabledText(dc, shortcut, &textRect, format | DT_RIGHT | DT_NOPREFIX);
    return;
  }
  // A grayed item that is hot falls through to here and is drawn in gray text on the highlight,
  // not embossed.
  dc.SetTextColor(GetSysColor(item.grayed ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  DrawText(dc, caption, &textRect, format | DT_LEFT);
  if (!shortcut.empty()) DrawText(dc, shortcut, &textRect, format | DT_RIGHT | DT_NOPREFIX);
}

// The background and raised edge are drawn even without a tracker, so a paint arriving before
// SetUserData or after it is cleared shows an empty frame.
void Paint(Hwnd hwnd, Dc& dc) {
  const Tracker* t = TrackerOf(hwnd);
  const Rect client = GetClientRect(hwnd);
  dc.FillRect(client, GetSysColorBrush(COLOR_MENU));
  dc.DrawEdge(client, EDGE_RAISED, BF_RECT);
  if (!t) return;
  SelectFont(dc, DefaultGuiFont());
  for (std::size_t i = 0; i < t->itemRects.size(); ++i) DrawItem(dc, *t, static_cast<int>(i));
}

// Only the old and new rows are invalidated, and UpdateWindow paints them at once, so the
// highlight follows the mouse without waiting for the queue to empty.
void SetHot(Tracker& t, int index) {
  if (index == t.hot) return;
  auto invalidate = [&](int i) {
    if (i >= 0) InvalidateRect(t.popup, &t.itemRects[static_cast<std::size_t>(i)], false);
  };
  invalidate(t.hot);
  t.hot = index;
  invalidate(t.hot);
  UpdateWindow(t.popup);
}

// Dismissing only sets the flag; TrackPopupMenu's loop notices it and tears the window down.
void Dismiss(Tracker& t) { t.done = true; }

void Choose(Tracker& t, int index) {
  // A miss (-1), a separator or a grayed item leaves the menu up and tracking.
  if (index < 0) return;
  const MenuItem& item = t.menu.Items()[static_cast<std::size_t>(index)];
  if (!Choosable(item)) return;
  t.chosen = &item;
  t.done = true;
}

// The next item up or down that is not a separator, wrapping round; grayed items can be hot but not chosen.
void MoveHot(Tracker& t, int step) {
  // With nothing hot, forward starts at -1 so the first step lands on 0, and backward starts at
  // count so it lands on count-1. Adding count keeps the modulo non-negative for step -1. In the
  // system menu, Down from 4 skips separator 5 to reach 6, and Down from 6 wraps to 0. The loop
  // runs at most count steps, so a menu of only separators changes nothing.
  const int count = static_cast<int>(t.menu.Count());
  int i = t.hot < 0 ? (step > 0 ? -1 : count) : t.hot;
  for (int n = 0; n < count; ++n) {
    i = (i + step + count) % count;
    if (!t.menu.Items()[static_cast<std::size_t>(i)].separator) {
      SetHot(t, i);
      return;
    }
  }
}

void HandleKey(Tracker& t, const Msg& m) {
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      switch (static_cast<int>(m.wParam)) {
        case VK_ESCAPE:
        case VK_MENU:
        case VK_F10: Dismiss(t); break;
        case VK_UP: MoveHot(t, -1); break;
        case VK_DOWN: MoveHot(t, 1); break;
        case VK_HOME:
          // Clearing hot first makes MoveHot start from the end of the list: Home lands on the
          // first non-separator item, End on the last.
          t.hot = -1;
          MoveHot(t, 1);
          break;
        case VK_END:
          t.hot = -1;
          MoveHot(t, -1);
          break;
        // Enter with nothing hot, or with a grayed item hot, does nothing.
        case VK_RETURN: Choose(t, t.hot); break;
        default: break;
      }
      break;
    case WM_CHAR:
    case WM_SYSCHAR: {
      // The typed character is lower-cased and compared with each choosable item's mnemonic, taken
      // from the caption before the tab. The first match is chosen immediately, and grayed items
      // are never matched.
      const auto key = static_cast<char32_t>(std::towlower(static_cast<wint_t>(m.wParam)));
      const auto& items = t.menu.Items();
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (Choosable(items[i]) && Mnemonic(SplitCaption(items[i].caption).first) == key) {
          Choose(t, static_cast<int>(i));
          break;
        }
      }
      break;
    }
    default: break;  // key releases belong to the menu while it is up
  }
}

bool IsKeyMessage(Message m) {
  // All six keyboard messages, releases included, are kept from DispatchMessage so that the
  // focused window sees none of them while the menu is up.
  return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP || m == WM_SYSCHAR;
}

LResult PopupProc(Hwnd hwnd, Message msg, WParam wParam, LParam lParam) {
  if (auto painted = PaintOwnClient(hwnd, msg, wParam, [hwnd](Dc& dc) { Paint(hwnd, dc); })) return *painted;
  Tracker* t = TrackerOf(hwnd);
  switch (msg) {
    // Clicks must not take activation from the owner; this matches the WS_EX_NOACTIVATE and
    // SW_SHOWNA used when the pop-up is created.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
      // Because the pop-up holds the capture, moves outside it arrive here as well; ItemAt answers
      // -1 for them, which clears the highlight.
      if (t) SetHot(*t, ItemAt(*t, PointFromLParam(lParam)));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
      if (!t) return 0;
      const Point p = PointFromLParam(lParam);
      // A press anywhere outside the menu dismisses it; the press itself goes nowhere else.
      if (!GetClientRect(hwnd).Contains(p)) Dismiss(*t);
      else SetHot(*t, ItemAt(*t, p));
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      if (!t) return 0;
      // Choosing happens on release, so a press on the opener that is released over an item chooses it too.
      if (msg == WM_RBUTTONUP && !(t->flags & TPM_RIGHTBUTTON)) return 0;
      const Point p = PointFromLParam(lParam);
      // A release outside the menu, or over a separator or a grayed item, chooses nothing and
      // keeps tracking.
      if (GetClientRect(hwnd).Contains(p)) Choose(*t, ItemAt(*t, p));
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the menu cannot be tracked any more.
      if (t && !t->ending) Dismiss(*t);
      return 0;
    case WM_CANCELMODE:
      if (t) Dismiss(*t);
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Example on a 1024-wide work area: a 164-wide menu at x 1000 would end at 1164, so it opens
// leftward at 836. The final clamp lets the left and top edges win when the menu is bigger than
// the work area.
Point PlaceOnWorkArea(Point at, Size size, unsigned flags) {
  const Rect work = GetWorkArea();
  int x = (flags & TPM_RIGHTALIGN) ? at.x - size.cx : at.x;
  int y = (flags & TPM_BOTTOMALIGN) ? at.y - size.cy : at.y;
  // A menu that would run off the right or bottom opens to the other side of the point instead.
  if (x + size.cx > work.right) x = at.x - size.cx;
  if (y + size.cy > work.bottom) y = at.y - size.cy;
  x = std::max(work.left, std::min(x, work.right - size.cx));
  y = std::max(work.top, std::min(y, work.bottom - size.cy));
  return {x, y};
}

}  // namespace

namespace detail {

void RegisterPopupMenuClass() {
  if (IsClassRegistered(kMenuClass)) return;
  // Registration happens once; later calls find the class and return at once.
  RegisterClass({kMenuClass, &PopupProc, CS_SAVEBITS | CS_DROPSHADOW, Cursor::Arrow, COLOR_MENU});
}

}  // namespace detail

std::uintptr_t TrackPopupMenu(const Menu& menu, Point screen, Hwnd owner, unsigned flags) {
  // These checks come before any message, so the owner hears nothing about an empty menu.
  if (!IsWindow(owner) || menu.Empty()) return 0;
  detail::RegisterPopupMenuClass();
  Tracker t;
  // The copy lets the owner change the shown menu in WM_INITMENUPOPUP without touching the
  // caller's menu.
  t.menu = menu;
  t.owner = owner;
  t.flags = flags;
  const bool notify = !(flags & TPM_NONOTIFY);
  if (notify) {
    SendMessage(owner, WM_ENTERMENULOOP, 1, 0);
    // The owner may destroy itself while handling WM_ENTERMENULOOP, so it is checked again before
    // the next message.
    if (IsWindow(owner)) {
      SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WParam>(&t.menu),
                  MakeLParam(0, menu.IsSystemMenu() ? 1 : 0));
    }
  }
  const auto exitLoop = [&] {
    if (notify && IsWindow(owner)) SendMessage(owner, WM_EXITMENULOOP, 1, 0);
  };
  // Checked again after the notifications: the owner may be gone, or it may have emptied the menu.
  // In either case WM_EXITMENULOOP still balances WM_ENTERMENULOOP.
  if (!IsWindow(owner) || t.menu.Empty()) {
    exitLoop();
    return 0;
  }

  const Size size = Layout(t);
  const Point at = PlaceOnWorkArea(screen, size, flags);
  t.popup = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuClass, "", WS_POPUP, at.x, at.y,
                           size.cx, size.cy, owner);
  if (!t.popup) {
    exitLoop();
    return 0;
  }
  // Until this line TrackerOf answers null, so any messages from creation meet handlers that do
  // nothing.
  SetUserData(t.popup, reinterpret_cast<std::intptr_t>(&t));
  ShowWindow(t.popup, SW_SHOWNA);
  UpdateWindow(t.popup);
  // With the capture, every mouse message comes to the pop-up, including presses outside it, which
  // is how an outside click dismisses the menu.
  SetCapture(t.popup);

  Msg m;
  while (!t.done && IsWindow(t.popup) && IsWindow(owner)) {
    // When no modal message can be fetched, tracking ends with nothing chosen.
    if (!GetModalMessage(&m)) break;
    // The keyboard belongs to the menu while it is up, whichever window has the focus.
    if (IsKeyMessage(m.message)) HandleKey(t, m);
    else DispatchMessage(m);
  }

  // This is set before ReleaseCapture so the WM_CAPTURECHANGED it causes is known as the tracker's
  // own.
  t.ending = true;
  if (IsWindow(t.popup)) {
    if (GetCapture() == t.popup) ReleaseCapture();
    // The user data is cleared before destruction so that messages sent during it see no tracker,
    // since `t` is about to go out of scope.
    SetUserData(t.popup, 0);
    DestroyWindow(t.popup);
  }
  exitLoop();
  // With no choice the answer is 0 under TPM_RETURNCMD, and otherwise 1, meaning the menu was
  // shown.
  if (!t.chosen) return (flags & TPM_RETURNCMD) ? 0 : 1;
  const std::uintptr_t command = t.chosen->command;
  if (flags & TPM_RETURNCMD) return command;
  // The command is posted rather than sent, so the owner handles it after TrackPopupMenu has
  // returned.
  if (IsWindow(owner)) PostMessage(owner, menu.IsSystemMenu() ? WM_SYSCOMMAND : WM_COMMAND, command, 0);
  return 1;
}

const Menu* PopupMenuOf(Hwnd popup) {
  // The class check keeps the user data of other windows from being read as a Tracker; the result
  // is non-null only while the menu is being tracked.
  if (!IsWindow(popup) || GetClassName(popup) != kMenuClass) return nullptr;
  const Tracker* tracker = TrackerOf(popup);
  return tracker ? &tracker->menu : nullptr;
}

Menu GetSystemMenu(Hwnd hwnd) {
  Menu menu;
  menu.SetSystemMenu(true);
  const std::uint32_t style = GetStyle(hwnd);
  const bool minimized = IsIconic(hwnd), maximized = IsZoomed(hwnd);
  // Each third argument grays the item. Restore is grayed for a normal window, Move for a
  // maximized one, and Size without a thick frame or when minimized or maximized. Minimize and
  // Maximize are grayed without their box style or when the window is already in that state.
  menu.AppendItem(SC_RESTORE, "&Restore", !(minimized || maximized));
  menu.AppendItem(SC_MOVE, "&Move", maximized);
  menu.AppendItem(SC_SIZE, "&Size", !(style & WS_THICKFRAME) || minimized || maximized);
  menu.AppendItem(SC_MINIMIZE, "Mi&nimize", !(style & WS_MINIMIZEBOX) || minimized);
  menu.AppendItem(SC_MAXIMIZE, "Ma&ximize", !(style & WS_MAXIMIZEBOX) || maximized);
  menu.AppendSeparator();
  // Close is grayed only when the window's class has CS_NOCLOSE.
  menu.AppendItem(SC_CLOSE, "&Close\tAlt+F4", (GetClassStyle(hwnd) & CS_NOCLOSE) != 0);
  return menu;
}

Point SystemMenuAnchor(Hwnd hwnd) {
  const Hwnd root = GetAncestorRoot(hwnd);
  const Rect r = GetWindowRect(root);
  const FrameMetrics m = GetFrameMetrics(GetStyle(root), GetExStyle(root), r.GetSize());
  // The anchor is the frame's left edge, one border plus the caption height below the window's
  // top, in screen coordinates.
  return {r.left + m.border, r.top + m.border + m.caption};
}

void ShowSystemMenu(Hwnd hwnd, Point screen) {
  const Hwnd root = GetAncestorRoot(hwnd);
  if (!root || !(GetStyle(root) & WS_SYSMENU)) return;
  // With TPM_RETURNCMD the command is sent synchronously below rather than posted, and
  // TPM_RIGHTBUTTON lets a right-button release choose.
  const std::uintptr_t command = TrackPopupMenu(GetSystemMenu(root), screen, root, TPM_RETURNCMD | TPM_RIGHTBUTTON);
  if (command && IsWindow(root)) SendMessage(root, WM_SYSCOMMAND, command, 0);
}

}  // namespace pf
