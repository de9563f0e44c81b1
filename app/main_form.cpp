/*
 * Implements the main window's two button handlers and registers the program's form classes with
 * the layout reader. The layout names its click handlers as text, and FindMethod turns those names
 * into calls on this form. The Calculate handler finds its fields and result line by component
 * name, so a layout must use exactly these names. RegisterAppClasses must run before a layout
 * naming TForm1 or TForm2 is read.
 */
#include "app/main_form.h"

#include "app/calculation.h"
#include "numedit/registration.h"
#include "skin/controls/registration.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"
#include "widget/registration.h"
#include "widget/sysutils.h"

namespace app {

TForm1::TForm1(wg::TComponent* owner) : wg::TForm(owner) {}

// Each returned function holds the form's pointer and calls the handler on it; an unknown name
// gives an empty function. The const_cast is needed because this lookup is const while the
// handlers change the form.
std::function<void(wg::TComponent*)> TForm1::FindMethod(std::string_view name) const {
  auto* self = const_cast<TForm1*>(this);
  if (name == "sButton1Click") return [self](wg::TComponent* sender) { self->sButton1Click(sender); };
  if (name == "sButton2Click") return [self](wg::TComponent* sender) { self->sButton2Click(sender); };
  return {};
}

// Null when no component is named sLabel1, or when that component is not a TsLabel.
skin::TsLabel* TForm1::ResultLabel() const { return dynamic_cast<skin::TsLabel*>(FindComponent("sLabel1")); }

// Answers the first skin manager in component order, so a second one in the layout is never found.
skin::TsSkinManager* TForm1::SkinManager() const {
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* manager = dynamic_cast<skin::TsSkinManager*>(Components(i))) return manager;
  }
  return nullptr;
}

void TForm1::sButton1Click(wg::TComponent*) {
  auto* feed = dynamic_cast<wg::TCustomEdit*>(FindComponent("edFeed"));
  auto* radius = dynamic_cast<wg::TCustomEdit*>(FindComponent("edCornerRad"));
  skin::TsLabel* result = ResultLabel();
  // A missing field or label, or one of another type, makes the click do nothing.
  if (!feed || !radius || !result) return;
  // The separator is the one in force now: the settings are re-read whenever the system announces a change.
  const std::string text = CalculateRoughness(feed->GetText(), radius->GetText(),
                                              wg::CurrentFormatSettings().decimalSeparator);
  result->SetCaption(text);
}

void TForm1::sButton2Click(wg::TComponent*) {
  // Does nothing until SetExplanation has given a form.
  if (explanation_) explanation_->ShowModal();
}

void RegisterAppClasses() {
  wg::RegisterWidgetClasses();
  numedit::RegisterNumEditClasses();
  skin::RegisterSkinDataClasses();
  skin::RegisterSkinControlClasses();
  skin::RegisterSkinFrameClasses();
  // The second name is the base class the layout reader is told each form derives from.
  wg::RegisterClass("TForm1", "TForm", [](wg::TComponent* owner) { return wg::Make<TForm1>(owner); });
  wg::RegisterClass("TForm2", "TForm", [](wg::TComponent* owner) { return wg::Make<TForm2>(owner); });
}

}  // namespace app
