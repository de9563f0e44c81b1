#pragma once
// Forms (top-level windows made of controls) and the application object with its message loop and default
// error handling.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widget/controls.h"

namespace wg {

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                              mrNo = 7;

using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TComponent* sender, bool& canClose)>;

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;
  std::string ClassName() const override { return "TCustomForm"; }

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  unsigned BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(unsigned icons);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  bool AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(bool on);
  int AlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(int value);
  // The opacity the form shows with: its alpha blend value when it blends, else fully opaque.
  std::uint8_t OwnOpacity() const {
    return alphaBlend_ ? static_cast<std::uint8_t>(std::clamp(alphaBlendValue_, 0, 255)) : 255;
  }
  bool Active() const;
  bool Modal() const { return modal_; }
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style) { formStyle_ = style; }
  // The window that holds an MDI parent form's child forms; 0 for any other form, and while no client window
  // exists.
  virtual pf::Hwnd ClientHandle() const { return 0; }

  void Show();
  void Close();
  // Shows the form with every other window disabled and answers its modal result when it closes.
  TModalResult ShowModal();
  void SetVisible(bool visible) override;
  bool Showing() const override;
  void SetFocus() override;

  std::function<void(TComponent*)> OnPaint;
  TNotifyEvent OnCreate, OnShow, OnHide, OnActivate, OnDeactivate, OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void WndProc(TMessage& message) override;
  void Loaded() override;
  void ChangeScale(int multiplier, int divisor) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void PaintWindow(pf::Dc& dc) override;
  void CreateHandleDone() override;
  virtual bool CloseQuery();
  // Where the form goes when it is first shown, by its Position.
  void PlaceOnFirstShow();
  // The first control in tab order that can take the focus.
  TWinControl* FirstFocusable(TWinControl* parent) const;
  static void BroadcastFocusChange(TWinControl* parent, TWinControl* focused);

 public:
  // Offers a typed character that the focused control does not take as text to every control of the form
  // (accelerators; Space for a focused button); true when one of them used it.
  static bool DialogChar(TWinControl* parent, char32_t ch);

 protected:
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = TPosition::poDesigned;
  TWinControl* activeControl_ = nullptr;
  TModalResult modalResult_ = mrNone;
  bool alphaBlend_ = false;
  int alphaBlendValue_ = 255;
  bool modal_ = false;
  bool placed_ = false;
  bool minimized_ = false;
  TFormStyle formStyle_ = TFormStyle::fsNormal;
  TCanvas canvasForPaint_;

 public:
  TCanvas& Canvas() { return canvasForPaint_; }
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}
  std::string ClassName() const override { return "TForm"; }
};

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;
  std::string ClassName() const override { return "TApplication"; }

  // The hidden application window; made on first use.
  pf::Hwnd Handle();
  // A hook sees every message of the application window before the application does; true when handled.
  using TWindowHook = std::function<bool(TMessage&)>;
  int HookMainWindow(TWindowHook hook);
  void UnhookMainWindow(int id);

  TCustomForm* MainForm() const { return mainForm_; }
  void SetMainForm(TCustomForm* form) { mainForm_ = form; }
  // Creates a form owned by the application; the first one becomes the main form.
  template <class T>
  T* CreateForm() {
    T* form = Make<T>(this);
    if (!mainForm_) mainForm_ = form;
    return form;
  }
  bool MainFormOnTaskBar() const { return mainFormOnTaskBar_; }
  void SetMainFormOnTaskBar(bool on) { mainFormOnTaskBar_ = on; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  // The program's icon, shown for every form's window.
  const std::shared_ptr<const pf::Bitmap>& Icon() const { return icon_; }
  void SetIcon(std::shared_ptr<const pf::Bitmap> icon) { icon_ = std::move(icon); }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool on) { showHint_ = on; }
  TCustomForm* ActiveForm() const;
  int ModalLevel() const { return modalLevel_; }

  // Shows the main form and runs the message loop until the program is to end.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles one message, waiting for it; false when the loop must end (WM_QUIT, or nothing can ever arrive).
  bool HandleMessage();
  void ProcessMessages();

  // The default error handling: the message of the error (the innermost one of a chain, with a final "."
  // added) in a stop-icon box captioned with the title; a silent abort shows nothing.
  void HandleException(const std::exception& e);
  std::function<void(const std::exception&)> OnException;
  TNotifyEvent OnRestore, OnMinimize;

  void EnterModal() { ++modalLevel_; }
  void LeaveModal() { --modalLevel_; }

 private:
  static pf::LResult WindowProcedure(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam);
  pf::Hwnd handle_ = 0;
  std::vector<std::pair<int, TWindowHook>> hooks_;
  int nextHookId_ = 1;
  TCustomForm* mainForm_ = nullptr;
  bool mainFormOnTaskBar_ = true;
  std::string title_;
  bool showHint_ = true;
  std::shared_ptr<const pf::Bitmap> icon_;
  bool terminated_ = false;
  int modalLevel_ = 0;
};

// The one application object of the program (made by the program's start-up; null before).
extern TApplication* Application;

// Whether message dialogs may take the platform's newer task-dialog style. The skin manager turns it off while its
// skin is to reach the standard dialogs. The platform's message boxes look the same either way.
extern bool UseLatestCommonDialogs;

// "Rough" for an executable named ROUGH.V2: the file name without folder, cut at its first ".", every
// character after the first in lower case.
std::string ApplicationTitleFromExeName(const std::string& path);

}  // namespace wg
