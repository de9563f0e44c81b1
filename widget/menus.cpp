/*
 * Builds menu item trees and shows a pop-up menu through the platform. Each item takes a fresh
 * command number when constructed, keeps a parent link and an ordered child list, and unlinks both
 * sides when destroyed. Popup lists the root item's visible children in a platform menu, waits for
 * the choice, maps the returned command back to an item with FindByCommand and runs that item's
 * Click.
 */
#include "widget/menus.h"

#include <algorithm>

#include "platform/menu.h"
#include "widget/forms.h"

namespace wg {
namespace {
// The first item constructed gets 0x7000, the next 0x7001, and so on.
std::uintptr_t nextCommand = 0x7000;  // below the platform's system commands, never reused
}  // namespace

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(nextCommand++) {}

TMenuItem::~TMenuItem() {
  // Unlinking both ways leaves no parent or child holding a pointer to this item once it is gone.
  if (parent_) parent_->Remove(this);
  for (TMenuItem* item : items_) item->parent_ = nullptr;
}

void TMenuItem::Click() {
  if (enabled_ && OnClick) OnClick(this);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this) return;
  // Detaching first keeps an item in one child list only; when the move is within the same parent,
  // Count shrinks before the index is clamped.
  if (item->parent_) item->parent_->Remove(item);
  // With three children, Insert(10, x) appends x at index 3 and Insert(-2, x) puts x first.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Searches depth-first and checks this item before its children, so the first match in menu order
// wins.
TMenuItem* TMenuItem::FindByCommand(std::uintptr_t command) {
  if (command_ == command) return this;
  for (TMenuItem* item : items_) {
    if (TMenuItem* found = item->FindByCommand(command)) return found;
  }
  return nullptr;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(Make<TMenuItem>(this)) {}

pf::Hwnd TPopupMenu::OwnerWindow() const {
  if (auto* control = dynamic_cast<TControl*>(popupComponent_)) {
    if (auto* form = control->ParentForm(); form && form->HandleAllocated()) return form->WindowHandle();
  }
  return Application ? Application->Handle() : 0;
}

TMenuItem* TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
  pf::Menu menu;
  // Only the root item's direct children are listed; hidden ones are skipped and separators carry
  // no command.
  for (int i = 0; i < items_->Count(); ++i) {
    TMenuItem* item = items_->Items(i);
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      menu.AppendSeparator();
      continue;
    }
    std::string caption = item->Caption();
    if (!item->ShortCutText().empty()) caption += "\t" + item->ShortCutText();
    menu.AppendItem(item->Command(), caption, !item->Enabled());
  }
  const std::uintptr_t chosen = pf::TrackPopupMenu(menu, {x, y}, OwnerWindow(), pf::TPM_RETURNCMD);
  // A zero result means nothing was chosen, and then null is returned without any click.
  TMenuItem* item = chosen ? items_->FindByCommand(chosen) : nullptr;
  if (item) item->Click();
  return item;
}

}  // namespace wg
