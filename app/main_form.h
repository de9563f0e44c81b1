#pragma once
// The main window: headings, the two inputs, Calculate and "?", the result line and the web address.
#include "skin/controls/skinned_labels.h"
#include "skin/manage/skin_manager.h"
#include "widget/forms.h"
#include "widget/stdctrls.h"

namespace app {

class TForm2;

class TForm1 : public wg::TForm {
 public:
  explicit TForm1(wg::TComponent* owner);
  std::string ClassName() const override { return "TForm1"; }
  std::function<void(wg::TComponent*)> FindMethod(std::string_view name) const override;

  // Calculate: reads both fields, computes h and shows it in the result line.
  void sButton1Click(wg::TComponent* sender);
  // "?": shows the explanation window modally.
  void sButton2Click(wg::TComponent* sender);

  void SetExplanation(TForm2* form) { explanation_ = form; }
  skin::TsLabel* ResultLabel() const;
  // The window's skin manager (sSkinManager1), which owns the program's skin; null for a layout without one.
  skin::TsSkinManager* SkinManager() const;

 private:
  TForm2* explanation_ = nullptr;
};

class TForm2 : public wg::TForm {
 public:
  explicit TForm2(wg::TComponent* owner) : wg::TForm(owner) {}
  std::string ClassName() const override { return "TForm2"; }
};

// Registers the program's form classes with the layout reader.
void RegisterAppClasses();

}  // namespace app
