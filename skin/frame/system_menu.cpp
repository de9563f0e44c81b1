/*
 * Builds a skinned form's own system menu as a popup menu that mirrors the platform's.
 * CommandStatesOf works out which standard commands show and which are enabled, from the form's
 * border style, border icons, window state and whether it is the main form. The constructor adds
 * the six standard items and a divider. Popup refreshes every item through UpdateItems before it
 * shows. Each item posts its command to the form as a system command. The window's own
 * non-standard commands are copied from the platform menu and placed before Close.
 */
#include "skin/frame/system_menu.h"

#include "platform/desktop.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "platform/window.h"

namespace skin {
namespace {

// The caption the platform's system menu gives a command, with its shortcut after a tab; ours when it has none.
std::pair<std::string, std::string> PlatformCaption(const pf::Menu& platform, std::uintptr_t command,
                                                    const char* fallback) {
  // The platform menu is empty when the form has no handle, so every item then falls back. A
  // caption such as "&Close\tAlt+F4" splits into "&Close" and the shortcut text "Alt+F4".
  const pf::MenuItem* item = platform.FindItem(command);
  const std::string text = item ? item->caption : fallback;
  const std::size_t tab = text.find('\t');
  if (tab == std::string::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

const char* FallbackCaption(std::uintptr_t command) {
  switch (command) {
    case pf::SC_RESTORE: return "&Restore";
    case pf::SC_MOVE: return "&Move";
    case pf::SC_SIZE: return "&Size";
    case pf::SC_MINIMIZE: return "Mi&nimize";
    case pf::SC_MAXIMIZE: return "Ma&ximize";
    // SC_CLOSE and every other command land here, so any unknown command is captioned as Close.
    default: return "&Close\tAlt+F4";
  }
}

bool SizeableStyle(wg::TFormBorderStyle style) {
  return style == wg::TFormBorderStyle::bsSingle || style == wg::TFormBorderStyle::bsSizeable;
}

}  // namespace

SystemCommandStates CommandStatesOf(const wg::TCustomForm& form) {
  SystemCommandStates s;
  // Without a handle the form counts as neither minimized nor maximized. The Close states are then
  // left as SystemCommandStates starts them.
  const pf::Hwnd hwnd = form.HandleAllocated() ? form.WindowHandle() : 0;
  const bool minimized = hwnd && pf::IsIconic(hwnd);
  const bool maximized = hwnd && pf::IsZoomed(hwnd);
  const bool mdiChild = form.FormStyle() == wg::TFormStyle::fsMDIChild;
  const bool mainForm = wg::Application && wg::Application->MainForm() == &form;
  const bool onTaskBar = mainForm && wg::Application->MainFormOnTaskBar();
  const unsigned icons = form.BorderIcons();
  const bool sysMenu = icons & wg::biSystemMenu;
  const wg::TFormBorderStyle style = form.BorderStyle();
  const bool framed = SizeableStyle(style);

  s.RestoreVisible = sysMenu && (mdiChild || framed);
  // Restore is enabled for any minimized form, and for a maximized one only when it has a maximize
  // icon.
  s.RestoreEnabled = ((icons & wg::biMaximize) && (minimized || maximized)) || minimized;
  s.MoveVisible = true;
  s.MoveEnabled = !maximized;
  s.SizeVisible = mdiChild || framed || style == wg::TFormBorderStyle::bsSizeToolWin;
  s.SizeEnabled = style != wg::TFormBorderStyle::bsSingle && !minimized;
  s.MinimizeVisible = sysMenu && (minimized || mdiChild || (framed && (icons & wg::biMinimize)));
  // A minimized form that is not the main form keeps Minimize disabled.
  s.MinimizeEnabled = (icons & wg::biMinimize) && !(minimized && !mainForm);
  // A minimized main form shown on the task bar gets no Maximize item, unless it is an MDI child
  // or a framed form with a maximize icon.
  s.MaximizeVisible = sysMenu && ((minimized && !onTaskBar) || mdiChild || (framed && (icons & wg::biMaximize)));
  s.MaximizeEnabled = (icons & wg::biMaximize) && (mdiChild || framed);
  if (hwnd) {
    const pf::Menu platform = pf::GetSystemMenu(hwnd);
    const pf::MenuItem* close = platform.FindItem(pf::SC_CLOSE);
    s.CloseVisible = sysMenu && close;
    s.CloseEnabled = close && !close->grayed;
  }
  return s;
}

TsSystemMenu::TsSystemMenu(wg::TComponent* owner, wg::TCustomForm& form) : wg::TPopupMenu(owner), form_(form) {
  SetName("acSysMenu" + std::to_string(pf::GetTickCount()));
  SetPopupComponent(&form);
  ItemRestore = AddCommand("acIR", pf::SC_RESTORE);
  ItemMove = AddCommand("acIM", pf::SC_MOVE);
  ItemSize = AddCommand("acIS", pf::SC_SIZE);
  ItemMinimize = AddCommand("acIN", pf::SC_MINIMIZE);
  ItemMaximize = AddCommand("acIX", pf::SC_MAXIMIZE);
  divider_ = wg::Make<wg::TMenuItem>(this);
  divider_->SetCaption("-");
  Items().Add(divider_);
  ItemClose = AddCommand("acIC", pf::SC_CLOSE);
}

wg::TMenuItem* TsSystemMenu::AddCommand(const char* name, std::uintptr_t command) {
  auto* item = wg::Make<wg::TMenuItem>(this);
  item->SetName(name);
  item->SetCommand(command);
  wg::TCustomForm* form = &form_;
  // Posted, not sent: the command runs once the menu is gone.
  item->OnClick = [form, command](wg::TComponent*) {
    if (form->HandleAllocated()) pf::PostMessage(form->WindowHandle(), pf::WM_SYSCOMMAND, command, 0);
  };
  Items().Add(item);
  return item;
}

void TsSystemMenu::RemoveExtraItems() {
  // This walks backwards, so freeing an item does not shift the items still to be visited.
  for (int i = Items().Count() - 1; i >= 0; --i) {
    wg::TMenuItem* item = Items().Items(i);
    if (item->Tag() == 1) wg::Free(item);
  }
  ExtItemsCount = 0;
}

void TsSystemMenu::UpdateItems() {
  const SystemCommandStates s = CommandStatesOf(form_);
  const pf::Menu platform = form_.HandleAllocated() ? pf::GetSystemMenu(form_.WindowHandle()) : pf::Menu{};
  const auto set = [&platform](wg::TMenuItem* item, bool visible, bool enabled) {
    auto [caption, shortcut] = PlatformCaption(platform, item->Command(), FallbackCaption(item->Command()));
    item->SetCaption(caption);
    item->SetShortCutText(shortcut);
    item->SetVisible(visible);
    item->SetEnabled(enabled);
  };
  set(ItemRestore, s.RestoreVisible, s.RestoreEnabled);
  set(ItemMove, s.MoveVisible, s.MoveEnabled);
  set(ItemSize, s.SizeVisible, s.SizeEnabled);
  set(ItemMinimize, s.MinimizeVisible, s.MinimizeEnabled);
  set(ItemMaximize, s.MaximizeVisible, s.MaximizeEnabled);
  set(ItemClose, s.CloseVisible, s.CloseEnabled);
  // The window's own commands, outside the platform's range, go before Close.
  RemoveExtraItems();
  // Extras go in at Close's index. Each insertion pushes Close one place down, and at++ keeps the
  // platform's order. For example, Close at 6 with two extras puts them at 6 and 7, and Close ends
  // at 8.
  int at = Items().IndexOf(ItemClose);
  for (const pf::MenuItem& extra : platform.Items()) {
    // Separators are dropped, and so is any command in 0xF000 to 0xF1FF, which the standard items
    // already cover.
    if (extra.separator || (extra.command >= 0xF000 && extra.command <= 0xF1FF)) continue;
    auto* item = wg::Make<wg::TMenuItem>(this);
    // Tag 1 marks the item as an extra, so the next RemoveExtraItems frees it before the extras
    // are added again.
    item->SetTag(1);
    const std::size_t tab = extra.caption.find('\t');
    item->SetCaption(extra.caption.substr(0, tab));
    if (tab != std::string::npos) item->SetShortCutText(extra.caption.substr(tab + 1));
    item->SetEnabled(!extra.grayed);
    const std::uintptr_t command = extra.command;
    wg::TCustomForm* form = &form_;
    item->OnClick = [form, command](wg::TComponent*) {
      if (form->HandleAllocated()) pf::PostMessage(form->WindowHandle(), pf::WM_SYSCOMMAND, command, 0);
    };
    Items().Insert(at++, item);
    ++ExtItemsCount;
  }
  // The line parts the window commands from Close, when there is something on both sides of it.
  bool above = false;
  for (wg::TMenuItem* item : {ItemRestore, ItemMove, ItemSize, ItemMinimize, ItemMaximize}) above |= item->Visible();
  // With only Close visible and no extras, the divider hides. One visible Move item above a
  // visible Close shows it.
  divider_->SetVisible((above || ExtItemsCount > 0) && ItemClose->Visible());
}

wg::TMenuItem* TsSystemMenu::Popup(int x, int y) {
  // The items are rebuilt at each popup, so captions and states follow the window as it is when
  // the menu opens.
  UpdateItems();
  return wg::TPopupMenu::Popup(x, y);
}

}  // namespace skin
