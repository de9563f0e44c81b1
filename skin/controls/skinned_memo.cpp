/*
 * Keeps the platform's multi-line edit box and, while the skin data reports the memo skinned, puts
 * a TacEditWnd handler in front of its window. The handler is made after loading, after each new
 * window and after showing changes. It is let go when the memo's manager removes its skin, and
 * before the skin data on destruction. Skin commands are routed through SkinCommand; any other
 * message goes to the skin data first and reaches the memo only when the data does not take it.
 */
#include "skin/controls/skinned_memo.h"

#include "platform/edit.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"

namespace skin {
namespace {

constexpr std::uint32_t kRedrawFrame = pf::RDW_INVALIDATE | pf::RDW_FRAME;

}  // namespace

TsMemo::TsMemo(wg::TComponent* owner) : wg::TMemo(owner) {
  FCommonData = std::make_unique<TsScrollWndData>(*this, ckMemo, true);
  if (FCommonData->SkinSection().empty()) FCommonData->FSkinSection = "EDIT";
  FCommonData->Loaded();
}

TsMemo::~TsMemo() {
  // The handler goes first, then the skin data it reads.
  FreeHandler();
  std::unique_ptr<TsScrollWndData> data = std::move(FCommonData);
  data.reset();
}

void TsMemo::Loaded() {
  wg::TMemo::Loaded();
  FCommonData->Loaded();
  AttachHandler();
}

void TsMemo::CreateHandleDone() {
  wg::TMemo::CreateHandleDone();
  // While loading, Loaded attaches the handler instead, once all properties are read.
  if (!IsLoading()) AttachHandler();
}

void TsMemo::SetDisabledKind(unsigned kind) {
  FDisabledKind = kind;
  // The live handler keeps its own copy of the disabled look, so it is updated here too.
  if (ListSW) ListSW->DisabledKind = static_cast<int>(kind);
  if (!IsLoading()) FCommonData->Invalidate(false);
}

void TsMemo::AttachHandler() {
  if (!Skinned()) {
    FreeHandler();
    return;
  }
  if (!HandleAllocated()) return;
  // A handler that was let go, or that belongs to an earlier window handle, is dropped so that one
  // is made for the current window.
  if (ListSW && (ListSW->Destroyed || ListSW->Window() != WindowHandle())) ListSW.reset();
  if (ListSW) return;
  ListSW = TacEditWnd::Create(*this, FCommonData.get(), FCommonData->SkinManager());
  if (ListSW) ListSW->DisabledKind = static_cast<int>(FDisabledKind);
}

void TsMemo::FreeHandler() {
  if (!ListSW) return;
  // ListSW is already null while Detach runs, so a nested FreeHandler call finds no handler.
  std::shared_ptr<TacEditWnd> handler = std::move(ListSW);
  handler->Detach();
}

bool TsMemo::SkinCommand(wg::TMessage& m) {
  TsScrollWndData& data = *FCommonData;
  // Commands from another manager only reach the skin data; the handler is left as it is.
  const bool ours = reinterpret_cast<const TsSkinManager*>(m.LParam) == data.SkinManager();
  switch (SubCommandOf(m.WParam)) {
    case SKC_SKIN_LOADED: return data.CommandHandler(m);
    case SKC_SKIN_REMOVED:
      // The handler goes and the platform lays out and paints its own frame again. The window is kept: the
      // text, caret, selection, scroll position and undo stay as the user left them.
      if (ours) FreeHandler();
      data.CommandHandler(m);
      // False lets the memo's own WndProc see the command as well.
      return false;
    case SKC_APPLY_SKIN:
      data.CommandHandler(m);
      if (!ours) return true;
      AttachHandler();
      // The frame is included so that the border is repainted in the new skin.
      if (HandleAllocated()) pf::RedrawWindow(WindowHandle(), nullptr, nullptr, kRedrawFrame);
      return true;
    case SKC_PREPARE_CACHE:
      if (ListSW && Skinned()) {
        m.Result = ListSW->PrepareWindowCache() ? 1 : 0;
        return true;
      }
      return data.CommandHandler(m);
    default: return data.CommandHandler(m);
  }
}

void TsMemo::WndProc(wg::TMessage& m) {
  // Before the constructor sets the data, and after the destructor moves it out, messages go
  // straight to the memo.
  if (!FCommonData) {
    wg::TMemo::WndProc(m);
    return;
  }
  TsScrollWndData& data = *FCommonData;
  if (m.Msg == SKM_COMMAND) {
    if (!SkinCommand(m)) wg::TMemo::WndProc(m);
    return;
  }
  const bool skinned = Skinned();
  switch (m.Msg) {
    case pf::WM_PAINT:
      if (!skinned) break;
      if (ListSW) ListSW->SetSkinParams();
      // While the data is updating, validating the window drops the paint without drawing
      // anything.
      if (data.Updating()) {
        pf::ValidateRect(WindowHandle(), nullptr);
        return;
      }
      break;
    case wg::CM_FONTCHANGED:
      data.WindowMessageHandler(m);
      wg::TMemo::WndProc(m);
      if (skinned && Showing()) pf::RedrawWindow(WindowHandle(), nullptr, nullptr, kRedrawFrame);
      return;
    case wg::CM_VISIBLECHANGED:
    case wg::CM_ENABLEDCHANGED:
      data.WindowMessageHandler(m);
      wg::TMemo::WndProc(m);
      if (skinned) data.Invalidate(false);
      return;
    case wg::CM_SHOWINGCHANGED:
      data.WindowMessageHandler(m);
      wg::TMemo::WndProc(m);
      AttachHandler();
      return;
    case pf::EM_SCROLLCARET:
      wg::TMemo::WndProc(m);
      if (OnScrollCaret) OnScrollCaret(this);
      return;
    case pf::WM_VSCROLL:
      wg::TMemo::WndProc(m);
      if (OnVScroll) OnVScroll(this);
      return;
    case wg::CN_COMMAND:
      wg::TMemo::WndProc(m);
      // A changed text may have changed what there is to scroll.
      if (pf::HiWord(m.WParam) == pf::EN_CHANGE && ListSW && skinned) ListSW->RefreshBars();
      return;
    default: break;
  }
  // The skin data returns true when it has handled the message alone.
  if (!data.WindowMessageHandler(m)) wg::TMemo::WndProc(m);
}

}  // namespace skin
