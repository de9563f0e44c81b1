/*
 * Keeps the skinned-form list and the hooked-dialog list as function-local statics made on first
 * use. The form list lives in a FormRegistry, a ComponentWatch whose Freed hook drops every entry
 * of a freed form; the dialog list changes only through its add and remove calls.
 */
#include "skin/protocol/skinned_forms.h"

#include <algorithm>

#include "skin/protocol/component_watch.h"

namespace skin {
namespace {

class FormRegistry : public ComponentWatch {
 public:
  std::vector<wg::TCustomForm*> forms;

  void RemoveAt(std::size_t index) {
    forms[index] = forms.back();
    forms.pop_back();
  }

 protected:
  void Freed(wg::TComponent* component) override {
    // Walks backwards, so the entry RemoveAt moves into slot i from the end has already been
    // checked, and every entry of the form goes.
    for (std::size_t i = forms.size(); i-- > 0;) {
      if (forms[i] == component) RemoveAt(i);
    }
  }
};

FormRegistry& Registry() {
  static FormRegistry registry;
  return registry;
}

std::vector<HookedDialog>& Dialogs() {
  static std::vector<HookedDialog> dialogs;
  return dialogs;
}

}  // namespace

const std::vector<wg::TCustomForm*>& SkinnedFormList() { return Registry().forms; }

void AddSkinnedForm(wg::TCustomForm* form) {
  if (!form) return;
  FormRegistry& registry = Registry();
  // A form added twice is listed twice; Follow registers the watch only once.
  registry.forms.push_back(form);
  registry.Follow(form);
}

void RemoveSkinnedForm(wg::TCustomForm* form) {
  FormRegistry& registry = Registry();
  auto& forms = registry.forms;
  auto it = std::find(forms.begin(), forms.end(), form);
  if (it == forms.end()) return;
  registry.RemoveAt(static_cast<std::size_t>(it - forms.begin()));
  // The watch is dropped only when no entry of the form is left.
  if (std::find(forms.begin(), forms.end(), form) == forms.end()) registry.Unfollow(form);
}

bool IsSkinnedFormListed(const wg::TCustomForm* form) {
  const auto& forms = Registry().forms;
  return std::find(forms.begin(), forms.end(), form) != forms.end();
}

const std::vector<HookedDialog>& HookedDialogList() { return Dialogs(); }

void AddHookedDialog(pf::Hwnd dialog) {
  auto& dialogs = Dialogs();
  if (!dialog ||
      std::any_of(dialogs.begin(), dialogs.end(), [dialog](const HookedDialog& d) { return d.Handle == dialog; })) {
    return;
  }
  dialogs.push_back(HookedDialog{dialog});
}

void RemoveHookedDialog(pf::Hwnd dialog) {
  std::erase_if(Dialogs(), [dialog](const HookedDialog& d) { return d.Handle == dialog; });
}

}  // namespace skin
