#pragma once
// Pop-up menus as components: items with captions, commands and click events, shown by the platform's menu.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/messages.h"
#include "widget/classes.h"
#include "widget/controls.h"

namespace wg {

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  std::string ClassName() const override { return "TMenuItem"; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  // "-" as a caption makes a separator.
  bool IsLine() const { return caption_ == "-"; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool Visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }
  // The text drawn right-aligned after the caption (a key such as "Alt+F4").
  const std::string& ShortCutText() const { return shortCut_; }
  void SetShortCutText(const std::string& text) { shortCut_ = text; }
  // The number the platform menu reports for this item; unique while the item lives.
  std::uintptr_t Command() const { return command_; }
  void SetCommand(std::uintptr_t command) { command_ = command; }
  TNotifyEvent OnClick;
  virtual void Click();

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  int IndexOf(const TMenuItem* item) const;
  TMenuItem* Parent() const { return parent_; }
  TMenuItem* FindByCommand(std::uintptr_t command);
  ~TMenuItem() override;

 private:
  std::string caption_;
  std::string shortCut_;
  bool enabled_ = true;
  bool visible_ = true;
  std::uintptr_t command_;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;  // owned by their owner component, listed here in menu order
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  std::string ClassName() const override { return "TPopupMenu"; }
  TMenuItem& Items() { return *items_; }
  // The control the menu was last shown for.
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
  TNotifyEvent OnPopup;
  // Shows the menu at a screen point and runs the chosen item's click; answers the chosen item or null.
  virtual TMenuItem* Popup(int x, int y);
  // The platform window that owns the shown menu (the popup component's form, else the application window).
  pf::Hwnd OwnerWindow() const;

 private:
  TMenuItem* items_;
  TComponent* popupComponent_ = nullptr;
};

}  // namespace wg
