#pragma once
// The skinned window's system menu: the platform's system menu commands (restore, move, size, minimize, maximize,
// the window's own extra commands, close) shown or hidden, enabled or grayed by the form's border style, border
// icons and state, so that a dialog-style form offers only Move and Close.
#include <cstdint>
#include <string>

#include "widget/forms.h"
#include "widget/menus.h"

namespace skin {

// Which system commands a form offers and which of them may run now.
struct SystemCommandStates {
  bool RestoreVisible = false, RestoreEnabled = false;
  bool MoveVisible = true, MoveEnabled = false;
  bool SizeVisible = false, SizeEnabled = false;
  bool MinimizeVisible = false, MinimizeEnabled = false;
  bool MaximizeVisible = false, MaximizeEnabled = false;
  bool CloseVisible = false, CloseEnabled = false;
};
SystemCommandStates CommandStatesOf(const wg::TCustomForm& form);

class TsSystemMenu : public wg::TPopupMenu {
 public:
  // Owned by `owner` (the frame provider), for `form`.
  TsSystemMenu(wg::TComponent* owner, wg::TCustomForm& form);
  std::string ClassName() const override { return "TsSystemMenu"; }

  // Items shown and enabled again for the form as it is now; the platform menu's extra commands copied anew.
  void UpdateItems();
  // Shows the menu at the screen point; the chosen command is posted to the form as WM_SYSCOMMAND.
  wg::TMenuItem* Popup(int x, int y) override;

  wg::TCustomForm& Form() const { return form_; }
  wg::TMenuItem* ItemRestore = nullptr;
  wg::TMenuItem* ItemMove = nullptr;
  wg::TMenuItem* ItemSize = nullptr;
  wg::TMenuItem* ItemMinimize = nullptr;
  wg::TMenuItem* ItemMaximize = nullptr;
  wg::TMenuItem* ItemClose = nullptr;
  int ExtItemsCount = 0;

 private:
  wg::TMenuItem* AddCommand(const char* name, std::uintptr_t command);
  void RemoveExtraItems();
  wg::TCustomForm& form_;
  wg::TMenuItem* divider_ = nullptr;
};

}  // namespace skin
