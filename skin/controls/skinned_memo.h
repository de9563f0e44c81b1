#pragma once
// The memo in the skin's looks. Its text area stays the platform's multi-line edit box; its border, colours and
// scroll bars come from the skin through the window handler that stands in front of its window while a skin is
// active. Without a skin it is a plain memo.
#include <memory>
#include <string>

#include "skin/controls/scroll_window.h"
#include "skin/controls/skinned_button.h"
#include "skin/manage/scroll_wnd_data.h"
#include "widget/stdctrls.h"

namespace skin {

class TsMemo : public wg::TMemo {
 public:
  explicit TsMemo(wg::TComponent* owner);
  ~TsMemo() override;
  std::string ClassName() const override { return "TsMemo"; }

  TsScrollWndData& SkinData() { return *FCommonData; }
  const TsScrollWndData& SkinData() const { return *FCommonData; }
  // The disabled look: dkBlended, dkGrayed or both.
  unsigned DisabledKind() const { return FDisabledKind; }
  void SetDisabledKind(unsigned kind);
  // The window handler while the memo is skinned and has a window; null otherwise.
  TacEditWnd* Handler() const { return ListSW.get(); }

  // Told after the caret was scrolled into view, and after every vertical scroll.
  wg::TNotifyEvent OnScrollCaret;
  wg::TNotifyEvent OnVScroll;

  void Loaded() override;
  void WndProc(wg::TMessage& message) override;

 protected:
  void CreateHandleDone() override;

 private:
  bool Skinned() const { return FCommonData && FCommonData->Skinned(); }
  // While skinned and with a window: a handler that was let go is freed and, when there is none, one is made.
  // Without the skin, the handler goes.
  void AttachHandler();
  void FreeHandler();
  bool SkinCommand(wg::TMessage& m);

  std::unique_ptr<TsScrollWndData> FCommonData;
  std::shared_ptr<TacEditWnd> ListSW;
  unsigned FDisabledKind = dkBlended;
};

}  // namespace skin
