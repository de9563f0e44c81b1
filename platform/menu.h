#pragma once
// Pop-up menus: a list of commands shown in a pop-up window of class "#32768" and tracked in a nested modal
// loop, and the system menu of a top-level window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/messages.h"

namespace pf {

// TrackPopupMenu flags. Without TPM_RETURNCMD the chosen command is posted to the owner; TPM_RIGHTBUTTON lets
// the right mouse button choose too; TPM_NONOTIFY sends the owner none of the menu-loop messages.
inline constexpr unsigned TPM_LEFTALIGN = 0x0, TPM_RIGHTBUTTON = 0x2, TPM_RIGHTALIGN = 0x8, TPM_TOPALIGN = 0x0,
                          TPM_BOTTOMALIGN = 0x20, TPM_NONOTIFY = 0x80, TPM_RETURNCMD = 0x100;
// Item flags of the classic menu calls, for callers that build items from them.
inline constexpr unsigned MF_STRING = 0x0, MF_GRAYED = 0x1, MF_SEPARATOR = 0x800;

struct MenuItem {
  std::uintptr_t command = 0;
  // "&x" underlines x and makes it the item's key; a "\t" starts the shortcut text, drawn right-aligned.
  std::string caption;
  bool grayed = false;
  bool separator = false;
};

class Menu {
 public:
  Menu() = default;

  const std::vector<MenuItem>& Items() const { return items_; }
  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }

  void AppendItem(MenuItem item) { items_.push_back(std::move(item)); }
  void AppendItem(std::uintptr_t command, std::string caption, bool grayed = false);
  void AppendSeparator();
  // Inserts before the item at `index`; an index past the end appends.
  void InsertItem(std::size_t index, MenuItem item);
  // By command: the first item that carries it. False when no item does.
  bool RemoveItem(std::uintptr_t command);
  bool EnableItem(std::uintptr_t command, bool enable);
  const MenuItem* FindItem(std::uintptr_t command) const;
  MenuItem* FindItem(std::uintptr_t command);

  // A system menu reports its choice as WM_SYSCOMMAND rather than WM_COMMAND.
  bool IsSystemMenu() const { return system_; }
  void SetSystemMenu(bool system) { system_ = system; }

 private:
  std::vector<MenuItem> items_;
  bool system_ = false;
};

// Shows `menu` at the screen point (kept on the work area) and tracks it until an enabled item is chosen by a
// click or Enter (or its underlined key), or the menu is dismissed by Escape, a click outside it or the owner
// going away. With TPM_RETURNCMD it answers the chosen command, 0 when none was chosen. Without it, a chosen
// command is posted to the owner as WM_COMMAND (WM_SYSCOMMAND for a system menu), and the answer is nonzero
// when the menu was shown.
//
// The owner gets WM_ENTERMENULOOP (wParam 1), then WM_INITMENUPOPUP with wParam the Menu* about to be shown (a
// copy of `menu` that it may still change) and lParam MakeLParam(0, system menu ? 1 : 0), and WM_EXITMENULOOP
// (wParam 1) at the end. Answers 0 at once for an empty menu or an owner that is not a window.
std::uintptr_t TrackPopupMenu(const Menu& menu, Point screen, Hwnd owner, unsigned flags);

// The menu a pop-up menu window ("#32768") shows while it is tracked; null for any other window.
const Menu* PopupMenuOf(Hwnd popup);

// The system menu of a top-level window: Restore, Move, Size, Minimize, Maximize, a separator and Close, with
// the items that the window's styles and state do not allow grayed.
Menu GetSystemMenu(Hwnd hwnd);

// Shows the system menu of hwnd's top-level window at the screen point and runs the chosen command through
// WM_SYSCOMMAND. Nothing for a window without WS_SYSMENU.
void ShowSystemMenu(Hwnd hwnd, Point screen);
// Where the system menu drops when opened from the keyboard or the caption icon: the frame's left edge, just
// below the caption, on the screen.
Point SystemMenuAnchor(Hwnd hwnd);

}  // namespace pf
