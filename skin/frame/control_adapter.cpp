#include "skin/frame/control_adapter.h"

#include <algorithm>

#include "skin/controls/scroll_window.h"
#include "skin/controls/skinned_labels.h"
#include "skin/data/skin_common_data.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"
#include "skin/protocol/command_broadcast.h"
#include "widget/forms.h"
#include "widget/stdctrls.h"

namespace skin {
namespace {

bool OptedOut(const wg::TComponent& component) { return (component.Tag() & kAdapterOptOutTag) != 0; }

bool AnswersSkinned(wg::TWinControl& control) {
  return control.HandleAllocated() && IsSkinnedWindow(control.WindowHandle());
}

// A label of the widget layer that is not one of the skin engine's own, which colour themselves.
wg::TCustomLabel* PlainLabel(wg::TComponent* component) {
  auto* label = dynamic_cast<wg::TCustomLabel*>(component);
  return label && !dynamic_cast<TsCustomLabel*>(label) ? label : nullptr;
}

TacHandlerParams HandlerParams(const TacSkinParams& params) {
  TacHandlerParams h;
  h.SkinSection = params.SkinSection;
  h.UseSkinColor = params.UseSkinColor;
  h.UseSkinFontColor = params.UseSkinFontColor;
  h.VertScrollWidth = params.VertScrollSize;
  h.HorzScrollWidth = params.HorzScrollSize;
  h.VertButtonsSize = params.VertScrollBtnSize;
  h.HorzButtonsSize = params.HorzScrollBtnSize;
  return h;
}

// Sets a flag for the length of a scope, whatever leaves it.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

int FindThirdList(const ThirdLists& lists, const std::string& className) {
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const std::vector<std::string>& lines = lists[i].Items();
    if (std::find(lines.begin(), lines.end(), className) != lines.end()) return static_cast<int>(i);
  }
  return -1;
}

// ---- TacAdapterItem ----

TacAdapterItem::~TacAdapterItem() {
  if (!ScrollWnd) return;
  // The handler may be at a message of its window: it finishes that, but the control has its method back now.
  const std::shared_ptr<TacMainWnd> handler = std::move(ScrollWnd);
  handler->Detach();
}

bool TacAdapterItem::HandlerAlive() const { return ScrollWnd && !ScrollWnd->Destroyed; }

void TacAdapterItem::ForgetControl() {
  if (ScrollWnd) ScrollWnd->ForgetControl();
  ScrollWnd.reset();
}

void TacAdapterItem::DoHook(wg::TWinControl* control, const TacSkinParams& params) {
  if (!control || OptedOut(*control) || !control->HandleAllocated() || AnswersSkinned(*control)) return;
  TsSkinManager* manager = Adapter->Provider.SkinData().SkinManager();
  if (!manager) return;
  WinCtrl = control;
  TacSkinParams own = params;
  own.Control = control;
  const ThirdLists* lists = Adapter->Lists();
  const int kind = lists ? FindThirdList(*lists, control->ClassName()) : -1;
  // Only the edit kind has a handler here; the other kinds' controls stay as they are.
  if (kind == kThirdEdits || kind == kThirdSpeedButton) {
    ScrollWnd = TacEditWnd::Create(*control, nullptr, manager, HandlerParams(own));
  }
}

// ---- TacCtrlAdapter ----

TacCtrlAdapter::TacCtrlAdapter(TsSkinProvider& provider) : Provider(provider) {}

TacCtrlAdapter::~TacCtrlAdapter() {
  CleanItems();
  RemoveAllItems();
}

const ThirdLists* TacCtrlAdapter::Lists() const {
  if (Provider.OwnThirdLists()) return &Provider.ThirdLists();
  const TsSkinManager* manager = Provider.SkinData().SkinManager();
  return manager ? &manager->ThirdLists() : nullptr;
}

bool TacCtrlAdapter::AskItemEvents(wg::TComponent* item, TacSkinParams& params) const {
  if (Provider.OnSkinItem) Provider.OnSkinItem(item, params.CanBeAdded, params.SkinSection);
  if (Provider.OnSkinItemEx) Provider.OnSkinItemEx(item, params.CanBeAdded, &params);
  return params.CanBeAdded;
}

bool TacCtrlAdapter::IsControlSupported(wg::TComponent* component) const {
  auto* control = dynamic_cast<wg::TControl*>(component);
  if (!control || OptedOut(*control)) return false;
  auto* windowed = dynamic_cast<wg::TWinControl*>(control);
  if (!windowed) {
    // Of the non-windowed controls only labels are ours to colour; the widget layer has no speed buttons.
    if (!dynamic_cast<wg::TCustomLabel*>(control)) return false;
    TacSkinParams params;
    params.Control = control;
    return AskItemEvents(control, params) && params.UseSkinFontColor;
  }
  if (!windowed->HandleAllocated() || AnswersSkinned(*windowed)) return false;
  // The widget layer has no frames, and its forms are always top-level windows that get providers of their own.
  if (dynamic_cast<wg::TCustomForm*>(windowed)) return false;
  const ThirdLists* lists = Lists();
  return lists && FindThirdList(*lists, windowed->ClassName()) >= 0;
}

void TacCtrlAdapter::AddAllItems(wg::TWinControl* ownerCtrl) {
  if (!Provider.AllowSkin3rdParty || bFlag) return;
  const TsSkinManager* manager = Provider.SkinData().SkinManager();
  if (!manager || !(manager->SkinningRules() & srThirdParty)) return;
  wg::TWinControl* owner = ownerCtrl ? ownerCtrl : Provider.Form();
  if (!owner) return;
  // The flag holds for the whole walk, levels below included: a walk started by what this one causes waits.
  FlagScope walking(bFlag);
  CleanItems();
  WalkBelow(*owner);
}

void TacCtrlAdapter::WalkBelow(wg::TWinControl& owner) {
  // A form's controls are usually both owned by it and its children: the second offer finds them done. Counts are
  // read again at every step, since what an offer causes may add or remove controls.
  for (int i = 0; i < owner.ComponentCount(); ++i) OfferControl(owner.Components(i));
  for (int i = 0; i < owner.ControlCount(); ++i) OfferControl(owner.Controls(i));
}

void TacCtrlAdapter::OfferControl(wg::TComponent* component) {
  auto* windowed = dynamic_cast<wg::TWinControl*>(component);
  if (IsControlSupported(component)) {
    if (windowed) {
      AddNewItem(windowed, "");
    } else if (wg::TCustomLabel* label = PlainLabel(component)) {
      Provider.InitLabel(label, true);
    }
  }
  if (windowed && windowed->HandleAllocated() && windowed->Parent() && !windowed->IsDestroying()) {
    WalkBelow(*windowed);
  }
}

void TacCtrlAdapter::AddNewItem(wg::TWinControl* control) { AddNewItem(control, DefaultSection); }

void TacCtrlAdapter::AddNewItem(wg::TWinControl* control, const std::string& section) {
  if (!Provider.AllowSkin3rdParty || !control || OptedOut(*control) || !control->Parent() || AnswersSkinned(*control)) {
    return;
  }
  TacSkinParams params;
  params.Control = control;
  params.SkinSection = section;
  if (!AskItemEvents(control, params) || dynamic_cast<wg::TCustomForm*>(control)) return;
  if (const int index = IndexOf(control); index >= 0) {
    if (GetItem(index)->HandlerAlive()) return;
    // The window the handler served went (it was made again): the item goes, and the new window is hooked anew.
    RemoveItem(index);
  }
  // The item is hooked before it joins the list: hooking sends messages, and what they cause may change the list.
  auto item = std::make_unique<TacAdapterItem>(*this);
  item->WinCtrl = control;
  item->Component = control;
  item->DoHook(control, params);
  if (!item->ScrollWnd || IndexOf(control) >= 0) return;
  // The item must not outlive its control.
  control->FreeNotification(&Provider);
  Items.push_back(std::move(item));
}

void TacCtrlAdapter::CleanItems() {
  std::vector<std::unique_ptr<TacAdapterItem>> gone;
  for (auto it = Items.begin(); it != Items.end();) {
    if ((*it)->HandlerAlive()) {
      ++it;
    } else {
      gone.push_back(std::move(*it));
      it = Items.erase(it);
    }
  }
  // Freed once the list is whole again: what freeing causes may look at it.
  gone.clear();
}

void TacCtrlAdapter::RemoveAllItems() {
  // Guarded per adapter: another adapter's removal that this one's causes (a form freed meanwhile) must still run
  // in full, or its handlers would outlive it.
  if (removingItems_) return;
  FlagScope removing(removingItems_);
  while (!Items.empty()) {
    std::unique_ptr<TacAdapterItem> last = std::move(Items.back());
    Items.pop_back();
    last.reset();
  }
}

void TacCtrlAdapter::RemoveItem(int index) {
  if (index < 0 || index >= Count()) return;
  std::unique_ptr<TacAdapterItem> item = std::move(Items[static_cast<std::size_t>(index)]);
  if (static_cast<std::size_t>(index) + 1 != Items.size())
    Items[static_cast<std::size_t>(index)] = std::move(Items.back());
  Items.pop_back();
  item.reset();
}

int TacCtrlAdapter::IndexOf(const wg::TControl* control) const {
  for (std::size_t i = 0; i < Items.size(); ++i) {
    if (Items[i] && Items[i]->WinCtrl == control) return static_cast<int>(i);
  }
  return -1;
}

TacAdapterItem* TacCtrlAdapter::GetItem(int index) const {
  return index >= 0 && index < Count() ? Items[static_cast<std::size_t>(index)].get() : nullptr;
}

void TacCtrlAdapter::WndProc(wg::TMessage& m) {
  // The windows are gathered first: a receiver may change the items.
  std::vector<pf::Hwnd> windows;
  for (const auto& item : Items) {
    if (item->HandlerAlive() && item->WinCtrl->Parent() && item->WinCtrl->HandleAllocated()) {
      windows.push_back(item->WinCtrl->WindowHandle());
    }
  }
  for (pf::Hwnd window : windows) {
    if (pf::IsWindow(window)) pf::SendMessage(window, m.Msg, m.WParam, m.LParam);
  }
}

void TacCtrlAdapter::ControlGone(const wg::TComponent* component) {
  for (std::size_t i = 0; i < Items.size(); ++i) {
    if (Items[i]->Component != component) continue;
    Items[i]->ForgetControl();
    RemoveItem(static_cast<int>(i));
    return;
  }
}

// ---- The provider's side ----

void TsSkinProvider::InitLabel(wg::TControl* control, bool skinned) {
  auto* label = dynamic_cast<wg::TCustomLabel*>(control);
  if (!label) return;
  auto saved = std::find_if(FSavedLabelColors.begin(), FSavedLabelColors.end(),
                            [label](const TacLabelColor& entry) { return entry.Control == label; });
  if (skinned) {
    if (OptedOut(*label)) return;
    if (saved == FSavedLabelColors.end()) {
      FSavedLabelColors.push_back({label->Font().Color(), label, label->ParentFont(), label});
      // The entry must not outlive its label.
      label->FreeNotification(this);
      TsSkinManager* manager = FCommonData->SkinManager();
      // The label shows the skin's face behind its text, not a box of its own colour.
      if (label->Transparent() || (manager && manager->LabelsOptions().TransparentAlways)) {
        label->SetTransparent(true);
      }
    }
    const TsSkinManager* colours = DefaultManager ? DefaultManager : FCommonData->SkinManager();
    if (colours) label->Font().SetColor(colours->CommonData().GetGlobalFontColor());
    return;
  }
  if (saved == FSavedLabelColors.end()) return;
  const TacLabelColor entry = *saved;
  *saved = FSavedLabelColors.back();
  FSavedLabelColors.pop_back();
  if (!entry.ParentFont) {
    label->Font().SetColor(entry.Color);
  } else if (label->ParentFont()) {
    if (label->Parent()) label->Font().SetColor(label->Parent()->Font().Color());
  } else {
    label->SetParentFont(true);
  }
}

void TsSkinProvider::Notification(wg::TComponent* component, wg::TOperation operation) {
  wg::TComponent::Notification(component, operation);
  // A component is announced to its owner before it is built, so its coming tells nothing yet: the control list
  // change and the walks offer a control once it has a parent and a window.
  if (operation != wg::TOperation::opRemove || !component->IsDestroying()) return;
  if (FAdapter) FAdapter->ControlGone(component);
  std::erase_if(FSavedLabelColors, [component](const TacLabelColor& entry) { return entry.Component == component; });
}

void TsSkinProvider::RestoreLabels() {
  const std::vector<TacLabelColor> saved = FSavedLabelColors;
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) InitLabel(it->Control, false);
  FSavedLabelColors.clear();
}

void TsSkinProvider::MirrorOwnThirdLists() {
  MirrorThirdParty(FThirdParty, FThirdLists);
  FOwnThirdLists = std::any_of(FThirdParty.lists.begin(), FThirdParty.lists.end(),
                               [](const std::string& list) { return !list.empty(); });
}

void TsSkinProvider::CreateAdapter() {
  if (FAdapter || inert_ || IsDesigning() || IsDestroying() || !Skinned()) return;
  FAdapter = std::make_unique<TacCtrlAdapter>(*this);
  FAdapter->AddAllItems();
}

void TsSkinProvider::FreeAdapter() {
  // Taken out first: what freeing the items causes finds no adapter to walk with.
  std::unique_ptr<TacCtrlAdapter> adapter = std::move(FAdapter);
  adapter.reset();
}

void TsSkinProvider::AdapterSkinLoaded(bool wasSkinned) {
  if (!FAdapter) {
    CreateAdapter();
    return;
  }
  const TsSkinManager* manager = FCommonData->SkinManager();
  if (!wasSkinned && manager && !manager->IsLoading()) {
    // The form's own labels take the skin's colour even when the walk below skins nothing.
    for (int i = 0; i < form_->ControlCount(); ++i) {
      wg::TControl* child = form_->Controls(i);
      if (PlainLabel(child) && FAdapter->IsControlSupported(child)) InitLabel(child, true);
    }
  }
  if (FAdapter) FAdapter->AddAllItems();
}

void TsSkinProvider::AdapterApplySkin(wg::TMessage& m) {
  if (FAdapter) {
    FAdapter->AddAllItems();
  } else {
    CreateAdapter();
  }
  if (FAdapter) FAdapter->WndProc(m);
}

void TsSkinProvider::AdapterSkinRemoved(wg::TMessage& m) {
  // Every hooked window returns to its plain look before its handler goes.
  if (FAdapter) FAdapter->WndProc(m);
  FreeAdapter();
  RestoreLabels();
}

void TsSkinProvider::AdapterControlsAdded(wg::TMessage& m) {
  if (!FAdapter || form_->IsLoading()) return;
  auto* control = reinterpret_cast<wg::TControl*>(m.LParam);
  FAdapter->AddAllItems(dynamic_cast<wg::TWinControl*>(control));
}

bool TsSkinProvider::AdapterWindowMessage(wg::TMessage& m) {
  switch (m.Msg) {
    case pf::WM_PARENTNOTIFY: {
      const int event = pf::LoWord(m.WParam);
      const TsSkinManager* manager = FCommonData->SkinManager();
      if ((event != pf::WM_CREATE && event != pf::WM_DESTROY) || !FAdapter || IsLoading() || form_->IsLoading() ||
          !manager || !(manager->SkinningRules() & srThirdParty)) {
        return false;
      }
      CallOld(m);
      if (event == pf::WM_CREATE && FAdapter) {
        wg::TWinControl* control = m.LParam ? wg::TWinControl::FromHandle(static_cast<pf::Hwnd>(m.LParam)) : nullptr;
        if (control) {
          FAdapter->AddNewItem(control);
        } else {
          FAdapter->AddAllItems();
        }
      }
      BroadcastToControls(form_, {SKM_COMMAND, SkinCommandWParam(SKC_GET_SKIN_STATE), 1, 0});
      return true;
    }
    case wg::CM_CONTROLLISTCHANGE: {
      auto* control = reinterpret_cast<wg::TControl*>(m.WParam);
      // Only a control coming in is offered; one on its way out is left alone.
      if (!FAdapter || !control || m.LParam != 1) return false;
      CallOld(m);
      if (auto* windowed = dynamic_cast<wg::TWinControl*>(control); windowed && FAdapter) {
        FAdapter->AddNewItem(windowed);
        BroadcastToControls(windowed, {SKM_COMMAND, SkinCommandWParam(SKC_GET_SKIN_STATE), 1, 0});
      }
      SendSkinCommandToControl(control, SKC_GET_SKIN_STATE, 1);
      return true;
    }
    case wg::CM_SHOWINGCHANGED:
      if (!FAdapter || m.WParam != 1) return false;
      CallOld(m);
      if (FAdapter) FAdapter->AddAllItems();
      return true;
    // The widget layer has no tab controls and no MDI forms: no tab selection change to follow.
    default: return false;
  }
}

}  // namespace skin
