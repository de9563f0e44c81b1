/*
 * Sends SKM_COMMAND to single windows and controls and spreads it down control trees, to child
 * windows and to all forms. A receiver may free what the sender still holds, so each walk follows
 * the forms and controls it touches in a ComponentWatch and stops using one once Gone reports it.
 * FormBroadcast shares one watch and one reached list across the three steps BroadcastToForms runs
 * in order, so each form gets the message once.
 */
#include "skin/protocol/command_broadcast.h"

#include <algorithm>
#include <vector>

#include "platform/window.h"
#include "skin/protocol/component_watch.h"
#include "skin/protocol/skinned_forms.h"
#include "widget/forms.h"

namespace skin {
namespace {

void Send(pf::Hwnd window, const wg::TMessage& m) { pf::SendMessage(window, m.Msg, m.WParam, m.LParam); }

void Dispatch(wg::TControl& control, const wg::TMessage& m) { control.Perform(m.Msg, m.WParam, m.LParam); }

// Answers false when the whole walk must end.
bool WalkControls(wg::TWinControl& parent, const wg::TMessage& m, ComponentWatch& watch) {
  // Followed before any child is reached, so the checks after each child see a receiver that freed
  // this control.
  watch.Follow(&parent);
  for (int i = 0; i < parent.ControlCount(); ++i) {
    wg::TControl* child = parent.Controls(i);
    // Returning false unwinds every nested WalkControls call, not only this level.
    if (child->IsDestroying()) return false;
    auto* windowed = dynamic_cast<wg::TWinControl*>(child);
    if (!windowed || !windowed->HandleAllocated()) {
      Dispatch(*child, m);
    } else {
      const pf::Hwnd window = windowed->WindowHandle();
      // Followed before the skin question, since answering that message may already free the
      // child.
      watch.Follow(windowed);
      if (IsSkinnedWindow(window)) {
        Send(window, m);
      } else if (!watch.Gone(windowed) && !WalkControls(*windowed, m, watch)) {
        return false;
      }
    }
    if (watch.Gone(&parent)) return false;
  }
  return true;
}

// A form without a window is reached like a control without one: directly, so that no window is made.
void DeliverToForm(wg::TCustomForm& form, const wg::TMessage& m) {
  if (form.HandleAllocated()) {
    Send(form.WindowHandle(), m);
  } else {
    Dispatch(form, m);
  }
}

bool IsSkinnedForm(wg::TCustomForm& form) {
  if (form.HandleAllocated()) return IsSkinnedWindow(form.WindowHandle());
  // Without a window the question goes through Perform, so asking does not create one.
  return form.Perform(SKM_COMMAND, SkinCommandWParam(SKC_IS_SKINNED)) == 1;
}

class FormBroadcast {
 public:
  explicit FormBroadcast(const wg::TMessage& m) : m_(m) {}

  void ApplicationForms() {
    wg::TApplication* app = wg::Application;
    if (!app) return;
    watch_.Follow(app);
    for (int i = app->ComponentCount() - 1; i >= 0 && !watch_.Gone(app); --i) {
      // Receivers may free components meanwhile; an index now past the end is skipped rather than
      // read.
      if (i >= app->ComponentCount()) continue;
      auto* form = dynamic_cast<wg::TCustomForm*>(app->Components(i));
      if (!form || form->FormStyle() == wg::TFormStyle::fsMDIChild || form->IsDestroying() || form->IsLoading()) {
        continue;
      }
      // Forms with a frame provider come with the skinned forms, whether or not they answer yet. A form freed
      // meanwhile shifts the later ones down to indexes already passed.
      if (IsSkinnedFormListed(form) || Reached(form)) continue;
      // Followed before IsSkinnedForm, because that question is itself a message the form may
      // answer by freeing itself.
      watch_.Follow(form);
      if (IsSkinnedForm(*form) || watch_.Gone(form)) continue;
      Deliver(*form);
    }
  }

  void SkinnedForms() {
    // A copy: delivering may add or remove entries, and RemoveAt reorders the live list.
    const std::vector<wg::TCustomForm*> forms = SkinnedFormList();
    for (wg::TCustomForm* form : forms) {
      // A form that left the list meanwhile may be freed already: the list is asked, not the form.
      if (!IsSkinnedFormListed(form) || form->IsDestroying() || Reached(form)) continue;
      Deliver(*form);
    }
  }

  void HookedDialogs() {
    const std::vector<HookedDialog> dialogs = HookedDialogList();
    for (const HookedDialog& dialog : dialogs) {
      if (pf::IsWindowVisible(dialog.Handle)) Send(dialog.Handle, m_);
    }
  }

 private:
  void Deliver(wg::TCustomForm& form) {
    watch_.Follow(&form);
    reached_.push_back(&form);
    DeliverToForm(form, m_);
    if (watch_.Gone(&form)) return;
    BroadcastToControls(&form, m_);
    if (watch_.Gone(&form) || form.FormStyle() != wg::TFormStyle::fsMDIForm) return;
    if (pf::Hwnd client = form.ClientHandle()) Send(client, m_);
  }

  bool Reached(const wg::TCustomForm* form) const {
    // A reached form that has since been freed no longer counts, so a new form given the same
    // address is still delivered to.
    return !watch_.Gone(form) && std::find(reached_.begin(), reached_.end(), form) != reached_.end();
  }

  const wg::TMessage& m_;
  ComponentWatch watch_;
  std::vector<const wg::TCustomForm*> reached_;
};

}  // namespace

pf::LResult SendSkinCommand(pf::Hwnd window, SkinCommand command, pf::LParam lParam) {
  return pf::SendMessage(window, SKM_COMMAND, SkinCommandWParam(command), lParam);
}

pf::LResult SendSkinCommandToControl(wg::TControl* control, SkinCommand command, pf::LParam lParam) {
  if (!control || control->IsDestroying()) return 0;
  if (auto* windowed = dynamic_cast<wg::TWinControl*>(control)) {
    return windowed->HandleAllocated() ? SendSkinCommand(windowed->WindowHandle(), command, lParam) : 0;
  }
  return control->Perform(SKM_COMMAND, SkinCommandWParam(command), lParam);
}

bool AskSkinCommand(pf::Hwnd window, SkinCommand command) { return SendSkinCommand(window, command) == 1; }

bool IsSkinnedWindow(pf::Hwnd window) { return AskSkinCommand(window, SKC_IS_SKINNED); }

void BroadcastToControls(wg::TWinControl* control, const wg::TMessage& message) {
  if (!control) return;
  ComponentWatch watch;
  // A fresh watch for each call; a false result only cuts the walk short and is not reported.
  WalkControls(*control, message, watch);
}

void BroadcastToChildWindows(pf::Hwnd window, const wg::TMessage& message) {
  if (!window) return;
  // The child list is a snapshot, so each handle is checked again before its send: a receiver may
  // destroy a sibling or move it to another parent.
  for (pf::Hwnd child : pf::GetChildren(window)) {
    if (pf::IsWindow(child) && pf::GetParent(child) == window) Send(child, message);
  }
}

void BroadcastToForms(const wg::TMessage& message) {
  FormBroadcast broadcast(message);
  broadcast.ApplicationForms();
  broadcast.SkinnedForms();
  broadcast.HookedDialogs();
}

}  // namespace skin
