#pragma once
// The process-wide lists the application-wide broadcast walks beside the application's forms: the forms that
// have a frame provider, and the native dialogs the engine hooked.
#include <vector>

#include "platform/messages.h"
#include "widget/forms.h"

namespace skin {

// The skinned forms registry. A frame provider appends its form when it is made (not at design time) and removes
// it when it goes. Removal moves the last entry into the freed slot, so the order of the list is not stable.
// A form that is freed while still listed leaves the list by itself, so the list never names a freed form.
const std::vector<wg::TCustomForm*>& SkinnedFormList();
void AddSkinnedForm(wg::TCustomForm* form);
// Removes one entry of the form; nothing when it is not listed.
void RemoveSkinnedForm(wg::TCustomForm* form);
bool IsSkinnedFormListed(const wg::TCustomForm* form);

// A native dialog window the engine hooked; the application-wide broadcast also reaches the visible ones.
struct HookedDialog {
  pf::Hwnd Handle = 0;
};
const std::vector<HookedDialog>& HookedDialogList();
// Hooking a dialog twice lists it once.
void AddHookedDialog(pf::Hwnd dialog);
void RemoveHookedDialog(pf::Hwnd dialog);

}  // namespace skin
