/*
 * Carries out forms and the application object. TCustomForm derives its window styles from its
 * border style, border icons and alpha settings, and takes its owner window from the application's
 * main form. It places itself on first show, runs its own message loop in ShowModal through
 * Application->HandleMessage, and on activation hands the focus to a child. TApplication keeps a
 * hidden window whose procedure runs registered hooks before its own handling; it drives the main
 * loop until terminated and shows uncaught errors in a message box. Forms reach the application
 * through the global Application pointer, and a form whose window is made while no Application
 * exists gets no owner.
 */
#include "widget/forms.h"

#include <algorithm>

#include "platform/message_box.h"
#include "platform/system.h"
#include "platform/utf8.h"
#include "widget/sysutils.h"

namespace wg {

// Set by the first TApplication constructed and cleared by its destructor; forms read it for
// ownership, closing and restoring.
TApplication* Application = nullptr;
bool UseLatestCommonDialogs = true;

// ---- TCustomForm ----

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  // Forms start hidden: the window appears only through Show, SetVisible(true) or ShowModal.
  visible_ = false;
  color_ = clBtnFace;
  parentFont_ = false;
}

TCustomForm::~TCustomForm() {
  // The form's components hear that it goes before its window does: a component that watches the form's messages
  // then leaves them alone while the window is taken down.
  if (!IsDestroying()) BeforeDestruction();
  // Clearing MainForm also ends Run's loop, which goes on only while a main form is set.
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  // OnDestroy is skipped for a form destroyed while it is still loading.
  if (OnDestroy && !IsLoading()) OnDestroy(this);
}

void TCustomForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // Assigned rather than or-ed, so no style or extended style from the inherited parameters
  // reaches a form's top-level window.
  params.style = pf::WS_CLIPCHILDREN | pf::WS_CLIPSIBLINGS;
  params.exStyle = 0;
  params.parent = 0;
  switch (borderStyle_) {
    case TFormBorderStyle::bsNone: params.style |= pf::WS_POPUP; break;
    case TFormBorderStyle::bsSingle: params.style |= pf::WS_CAPTION; break;
    case TFormBorderStyle::bsSizeable: params.style |= pf::WS_CAPTION | pf::WS_THICKFRAME; break;
    case TFormBorderStyle::bsDialog:
      params.style |= pf::WS_POPUP | pf::WS_CAPTION;
      params.exStyle |= pf::WS_EX_DLGMODALFRAME;
      break;
    case TFormBorderStyle::bsToolWindow:
      params.style |= pf::WS_CAPTION;
      params.exStyle |= pf::WS_EX_TOOLWINDOW;
      break;
    case TFormBorderStyle::bsSizeToolWin:
      params.style |= pf::WS_CAPTION | pf::WS_THICKFRAME;
      params.exStyle |= pf::WS_EX_TOOLWINDOW;
      break;
  }
  // Example: bsSingle with biSystemMenu | biMinimize gives WS_CAPTION | WS_SYSMENU |
  // WS_MINIMIZEBOX; bsNone gets no system menu at all.
  if (borderStyle_ != TFormBorderStyle::bsNone && (borderIcons_ & biSystemMenu)) {
    params.style |= pf::WS_SYSMENU;
    // A dialog frame has a close box only.
    if (borderStyle_ != TFormBorderStyle::bsDialog && borderStyle_ != TFormBorderStyle::bsToolWindow &&
        borderStyle_ != TFormBorderStyle::bsSizeToolWin) {
      if (borderIcons_ & biMinimize) params.style |= pf::WS_MINIMIZEBOX;
      if (borderIcons_ & biMaximize) params.style |= pf::WS_MAXIMIZEBOX;
    }
    // A help box is asked for only when neither minimize nor maximize is among the icons.
    if ((borderIcons_ & biHelp) && !(borderIcons_ & (biMinimize | biMaximize))) {
      params.exStyle |= pf::WS_EX_CONTEXTHELP;
    }
  }
  // CreateHandleDone then applies the alpha value to the new layered window.
  if (alphaBlend_) params.exStyle |= pf::WS_EX_LAYERED;
  // The main form stands on its own on the taskbar; every other form is owned by it (or by the application).
  if (Application && Application->MainForm() != this) {
    TCustomForm* main = Application->MainForm();
    params.parent = main && main->HandleAllocated() && Application->MainFormOnTaskBar() ? main->WindowHandle()
                                                                                        : Application->Handle();
  } else if (Application && !Application->MainFormOnTaskBar()) {
    params.parent = Application->Handle();
  }
  // The window is made hidden; SetVisible shows it after placement and OnShow.
  params.style &= ~pf::WS_VISIBLE;
  params.winClassName = ClassName();
}

// Runs after RecreateWnd too, so the icon and alpha survive a change of border style.
void TCustomForm::CreateHandleDone() {
  if (Application && Application->Icon()) pf::SetWindowIcon(handle_, Application->Icon());
  if (alphaBlend_)
    pf::SetLayeredWindowAttributes(handle_, 0, static_cast<std::uint8_t>(alphaBlendValue_), pf::LWA_ALPHA);
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  // Layouts are written at 96 pixels per inch; a denser screen gets everything larger in proportion.
  if (const int dpi = pf::GetDpi(); dpi > 0 && dpi != 96) ChangeScale(dpi, 96);
  if (OnCreate) OnCreate(this);
}

void TCustomForm::ChangeScale(int multiplier, int divisor) {
  // The zero check keeps MulDiv from dividing by zero; an equal ratio changes nothing.
  if (multiplier == divisor || divisor == 0) return;
  // A form keeps its place; its client area, controls and fonts grow.
  const pf::Rect client = ClientRect();
  const pf::Size wanted{pf::MulDiv(client.Width(), multiplier, divisor),
                        pf::MulDiv(client.Height(), multiplier, divisor)};
  updatingFont_ = true;
  font_.SetHeight(pf::MulDiv(font_.Height(), multiplier, divisor));
  updatingFont_ = false;
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(multiplier, divisor);
  // Applied last; without a window, TWinControl keeps it as a pending client size until the frame
  // is known.
  SetClientSize(wanted.cx, wanted.cy);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  // The minimize and maximize icons dropped here are not given back when the style later changes
  // away from bsDialog.
  if (borderStyle_ == TFormBorderStyle::bsDialog) borderIcons_ &= ~(biMinimize | biMaximize);
  // Styles are read only when the window is made, through CreateParams, so the window is rebuilt.
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(unsigned icons) {
  if (icons == borderIcons_) return;
  borderIcons_ = icons;
  RecreateWnd();
}

void TCustomForm::SetAlphaBlend(bool on) {
  if (on == alphaBlend_) return;
  alphaBlend_ = on;
  // Without a window only the flag changes; CreateParams and CreateHandleDone apply it later.
  if (!handle_) return;
  std::uint32_t ex = pf::GetExStyle(handle_);
  pf::SetExStyle(handle_, on ? ex | pf::WS_EX_LAYERED : ex & ~pf::WS_EX_LAYERED);
  if (on) pf::SetLayeredWindowAttributes(handle_, 0, static_cast<std::uint8_t>(alphaBlendValue_), pf::LWA_ALPHA);
}

void TCustomForm::SetAlphaBlendValue(int value) {
  // Example: 300 is stored as 255 and -5 as 0, so the byte cast below cannot wrap.
  alphaBlendValue_ = std::clamp(value, 0, 255);
  if (alphaBlend_ && handle_) {
    pf::SetLayeredWindowAttributes(handle_, 0, static_cast<std::uint8_t>(alphaBlendValue_), pf::LWA_ALPHA);
  }
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  // Kept even when the control cannot take the focus now; activation looks at it again later.
  activeControl_ = control;
  if (control && handle_ && Active() && control->CanFocus()) control->SetFocus();
}

bool TCustomForm::Active() const { return handle_ && pf::GetActiveWindow() == handle_; }

// A form counts as showing whenever its own window is visible; no parent chain is consulted.
bool TCustomForm::Showing() const { return handle_ && pf::IsWindowVisible(handle_); }

void TCustomForm::PlaceOnFirstShow() {
  // Marked before the position check, so the placement runs once even for positions that place
  // nothing.
  if (placed_) return;
  placed_ = true;
  const pf::Rect desktop = pf::GetDesktopRect();
  pf::Rect centre = desktop;
  if (position_ == TPosition::poMainFormCenter || position_ == TPosition::poOwnerFormCenter) {
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    // Falls back to the desktop when this is the main form or the main form has no window yet.
    if (main && main != this && main->HandleAllocated()) centre = pf::GetWindowRect(main->WindowHandle());
  } else if (position_ != TPosition::poScreenCenter && position_ != TPosition::poDesktopCenter) {
    return;
  }
  if (position_ == TPosition::poScreenCenter) {
    // The screen's size from system metrics is used, not the desktop rectangle.
    centre = pf::Rect{0, 0, pf::GetSystemMetrics(pf::SM_CXSCREEN), pf::GetSystemMetrics(pf::SM_CYSCREEN)};
  }
  // Example: centre 0, 0, 1920 x 1080 and a form 800 x 600 give left 560, top 240.
  int left = centre.left + (centre.Width() - width_) / 2;
  int top = centre.top + (centre.Height() - height_) / 2;
  // Only the left and top are clamped: a form wider than a 600-wide main form at left 100 gets
  // -50, which becomes desktop.left.
  left = std::max(left, desktop.left);
  top = std::max(top, desktop.top);
  SetBounds(left, top, width_, height_);
}

void TCustomForm::SetVisible(bool visible) {
  // Returns when hiding a hidden form, or when showing a form whose window is already visible; a
  // form flagged visible whose window is hidden is shown again.
  if (visible == visible_ && (!visible || (handle_ && pf::IsWindowVisible(handle_)))) return;
  visible_ = visible;
  if (visible) {
    // The window is made and placed before OnShow and ShowWindow, so the form appears at its final
    // position.
    Handle();
    PlaceOnFirstShow();
    if (OnShow) OnShow(this);
    pf::ShowWindow(handle_, pf::SW_SHOW);
  } else if (handle_) {
    if (OnHide) OnHide(this);
    pf::ShowWindow(handle_, pf::SW_HIDE);
  }
  Perform(CM_VISIBLECHANGED, visible ? 1 : 0);
  UpdateShowing();
}

void TCustomForm::Show() {
  SetVisible(true);
  pf::SetActiveWindow(Handle());
}

// A form takes the focus by activating its window; a form that cannot focus raises
// EInvalidOperation.
void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  pf::SetActiveWindow(Handle());
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // A modal form is not hidden here: a result is set, keeping one already there or using mrCancel,
  // and ShowModal's loop then asks CloseQuery and OnClose again before ending.
  if (modal_) {
    if (CloseQuery()) {
      TCloseAction action = TCloseAction::caHide;
      if (OnClose) OnClose(this, action);
      if (action != TCloseAction::caNone) modalResult_ = modalResult_ ? modalResult_ : mrCancel;
    }
    return;
  }
  if (!CloseQuery()) return;
  // By default the main form frees and any other form hides.
  TCloseAction action = (Application && Application->MainForm() == this) ? TCloseAction::caFree : TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) return;
  // Closing the main form terminates the application unless OnClose chose caNone.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  if (action == TCloseAction::caMinimize) {
    if (handle_) pf::ShowWindow(handle_, pf::SW_MINIMIZE);
  } else {
    SetVisible(false);
  }
}

TModalResult TCustomForm::ShowModal() {
  // Raises EInvalidOperation for a form that is already visible, disabled or modal.
  if (Visible() || !Enabled() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  pf::ReleaseCapture();
  const pf::Hwnd activeBefore = pf::GetActiveWindow();
  const pf::Hwnd focusBefore = pf::GetFocus();
  modal_ = true;
  modalResult_ = mrNone;
  if (Application) Application->EnterModal();
  // Handle() makes this form's window before the other windows are disabled; the returned list is
  // what Restore enables again.
  std::vector<pf::Hwnd> disabled = pf::DisableTaskWindows(Handle());
  // The destructor runs on every way out, including an exception from a handler inside the loop;
  // activation and focus return only to windows that still exist, and after the others are enabled
  // again.
  struct Restore {
    TCustomForm* form;
    std::vector<pf::Hwnd>& disabled;
    pf::Hwnd activeBefore, focusBefore;
    ~Restore() {
      pf::EnableTaskWindows(disabled);
      form->modal_ = false;
      if (Application) Application->LeaveModal();
      if (pf::IsWindow(activeBefore)) pf::SetActiveWindow(activeBefore);
      if (pf::IsWindow(focusBefore) && pf::IsWindowEnabled(focusBefore) && pf::IsWindowVisible(focusBefore)) {
        pf::SetFocus(focusBefore);
      }
    }
  } restore{this, disabled, activeBefore, focusBefore};
  Show();
  // Example: a button sets mrOk; the next pass saves and clears it, CloseQuery agrees, OnClose
  // leaves caHide, and mrOk is restored, ending the loop.
  while (modalResult_ == mrNone) {
    // A failed or quit message loop, a terminated application or no application forces mrCancel.
    if (!Application || !Application->HandleMessage() || Application->Terminated()) {
      if (modalResult_ == mrNone) modalResult_ = mrCancel;
    }
    if (modalResult_ != mrNone) {
      TModalResult result = modalResult_;
      // Closing may be refused; the modal result then clears and the loop goes on.
      modalResult_ = mrNone;
      if (CloseQuery()) {
        TCloseAction action = TCloseAction::caHide;
        if (OnClose) OnClose(this, action);
        // A terminated or absent application ends the loop even when OnClose answers caNone.
        if (action != TCloseAction::caNone || !Application || Application->Terminated()) {
          modalResult_ = result;
        }
      }
    }
  }
  // Hidden while modal_ is still true; Restore runs after, at the end of the function.
  SetVisible(false);
  return modalResult_;
}

// Depth first through all descendants, non-windowed ones included; the parent itself is not told.
void TCustomForm::BroadcastFocusChange(TWinControl* parent, TWinControl* focused) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    c->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<pf::LParam>(focused));
    if (auto* w = dynamic_cast<TWinControl*>(c)) BroadcastFocusChange(w, focused);
  }
}

// The first visible, enabled control that answers non-zero wins; a windowed child is asked before
// its own children, and a hidden or disabled one is skipped with its whole subtree.
bool TCustomForm::DialogChar(TWinControl* parent, char32_t ch) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible() || !c->Enabled()) continue;
    if (c->Perform(CM_DIALOGCHAR, ch) != 0) return true;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && DialogChar(w, ch)) return true;
  }
  return false;
}

TWinControl* TCustomForm::FirstFocusable(TWinControl* parent) const {
  // Tab order is the stacking order of the child windows.
  for (pf::Hwnd h = pf::GetWindow(parent->WindowHandle(), pf::GW_CHILD); h; h = pf::GetWindow(h, pf::GW_HWNDNEXT)) {
    // A child window that is none of ours is skipped with its subtree; a focusable container
    // without a tab stop is searched inside.
    TWinControl* c = TWinControl::FromHandle(h);
    if (!c || !c->CanFocus()) continue;
    if (c->TabStop()) return c;
    if (TWinControl* inner = FirstFocusable(c)) return inner;
  }
  return nullptr;
}

void TCustomForm::PaintWindow(pf::Dc& dc) {
  TWinControl::PaintWindow(dc);
  if (OnPaint) {
    // The canvas is bound to the device context only for the handler, and its font and brush
    // colour are refreshed on each paint.
    canvasForPaint_.SetHandle(&dc);
    canvasForPaint_.Font().Assign(font_);
    canvasForPaint_.Brush().SetColor(color_);
    OnPaint(this);
    canvasForPaint_.SetHandle(nullptr);
  }
}

void TCustomForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case pf::WM_ACTIVATE:
      if (pf::LoWord(m.WParam) != pf::WA_INACTIVE) {
        // The form hands the focus to its active control, or the first control in tab order.
        TWinControl* target = activeControl_ && activeControl_->CanFocus() ? activeControl_ : FirstFocusable(this);
        if (target && target->HandleAllocated()) {
          pf::SetFocus(target->WindowHandle());
          target->Perform(CM_UIACTIVATE);
        } else {
          DefaultHandler(m);
        }
        if (OnActivate) OnActivate(this);
      } else if (OnDeactivate) {
        OnDeactivate(this);
      }
      // Activation never reaches the inherited handling.
      return;
    case CM_FOCUSCHANGED:
      // The control is recorded and every descendant is told; a message naming the form itself or
      // nothing is ignored.
      if (auto* control = reinterpret_cast<TWinControl*>(m.LParam); control && control != this) {
        activeControl_ = control;
        // Every control hears which one has the focus now: buttons decide from it which is the active one.
        BroadcastFocusChange(this, control);
      }
      return;
    // Goes through Close, so OnCloseQuery and OnClose decide, not the platform.
    case pf::WM_CLOSE: Close(); return;
    case pf::WM_COMMAND:
      // Enter and Escape that no control took arrive as IDOK and IDCANCEL: a form has no default or cancel
      // button of its own, so they do nothing.
      if (m.LParam == 0 && (pf::LoWord(m.WParam) == pf::IDOK || pf::LoWord(m.WParam) == pf::IDCANCEL)) {
        return;
      }
      break;
    // Bypasses TWinControl::WndProc entirely.
    case pf::WM_SETTINGCHANGE: DefaultHandler(m); return;
    case pf::WM_SIZE:
      // The main form coming back from the task bar is the application being restored.
      if (m.WParam == pf::SIZE_MINIMIZED) {
        minimized_ = true;
      } else if (minimized_) {
        minimized_ = false;
        if (Application && Application->MainForm() == this && Application->OnRestore) {
          // The inherited handling runs first, so the form already has its restored size when
          // OnRestore fires.
          TWinControl::WndProc(m);
          Application->OnRestore(Application);
          return;
        }
      }
      break;
    default: break;
  }
  TWinControl::WndProc(m);
}

// ---- TApplication ----

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  // Only the first TApplication becomes the global one; a later one makes no window here.
  if (!Application) Application = this;
  // The application window exists from the start: it hears the system's announcements for the program.
  if (Application == this) Handle();
}

TApplication::~TApplication() {
  BeforeDestruction();
  // Forms go before the application window they may be owned by.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  if (handle_) pf::DestroyWindow(handle_);
  if (Application == this) Application = nullptr;
}

pf::LResult TApplication::WindowProcedure(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam) {
  TApplication* app = Application;
  // Messages for any other window, or with no application, get the platform default.
  if (!app || app->handle_ != hwnd) return pf::DefWindowProc(hwnd, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  // Copied so that a hook added or removed during a call does not disturb this pass.
  auto hooks = app->hooks_;
  // The newest hook runs first, and the first one that returns true ends handling with its Result.
  for (auto& [id, hook] : hooks) {
    if (hook(m)) return m.Result;
  }
  switch (msg) {
    case pf::WM_SETTINGCHANGE: ReloadFormatSettings(); return 0;
    case pf::WM_ACTIVATEAPP:
      // The program gaining or losing the activation is told to the application window's own watchers once the
      // activation has settled.
      pf::PostMessage(hwnd, wParam ? CM_ACTIVATE : CM_DEACTIVATE, 0, 0);
      return 0;
    case pf::WM_CLOSE:
      // Goes through the main form's Close, so its close rules and termination apply.
      if (app->mainForm_) app->mainForm_->Close();
      return 0;
    default: return pf::DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

pf::Hwnd TApplication::Handle() {
  if (!handle_) {
    // The class is registered once per process.
    if (!pf::IsClassRegistered("TApplication")) {
      pf::RegisterClass({"TApplication", &TApplication::WindowProcedure, 0, pf::Cursor::Arrow, -1});
    }
    // A hidden, empty window: it owns the program's other windows when the main form does not.
    handle_ = pf::CreateWindowEx(pf::WS_EX_TOOLWINDOW, "TApplication", title_,
                                 pf::WS_POPUP | pf::WS_CAPTION | pf::WS_SYSMENU | pf::WS_MINIMIZEBOX, 0, 0, 0, 0, 0);
  }
  return handle_;
}

int TApplication::HookMainWindow(TWindowHook hook) {
  int id = nextHookId_++;
  // Put in front, so the latest hook runs first; ids count up from nextHookId_.
  hooks_.insert(hooks_.begin(), {id, std::move(hook)});
  return id;
}

void TApplication::UnhookMainWindow(int id) {
  // An unknown id removes nothing.
  std::erase_if(hooks_, [id](const auto& entry) { return entry.first == id; });
}

TCustomForm* TApplication::ActiveForm() const {
  // Maps the root window of the active window back to a form; null when that window is none of
  // ours.
  TWinControl* control = TWinControl::FromHandle(pf::GetAncestorRoot(pf::GetActiveWindow()));
  return dynamic_cast<TCustomForm*>(control);
}

void TApplication::Terminate() {
  terminated_ = true;
  // The posted quit wakes any loop waiting in GetMessage.
  pf::PostQuitMessage(0);
}

bool TApplication::HandleMessage() {
  pf::Msg msg;
  if (!pf::GetMessage(&msg)) {
    // Once set, terminated_ stays set; a failure other than quit returns false without setting it.
    terminated_ = terminated_ || msg.message == pf::WM_QUIT;
    return false;
  }
  // A message taken by the platform's dialog handling is not dispatched again.
  if (!pf::IsDialogMessage(msg)) pf::DispatchMessage(msg);
  return true;
}

void TApplication::ProcessMessages() { pf::PumpMessages(); }

void TApplication::Run() {
  Handle();
  if (mainForm_) {
    mainForm_->Show();
  }
  // Ends on termination, on losing the main form, or when HandleMessage fails; with no main form
  // Run returns at once.
  while (!terminated_ && mainForm_) {
    if (!HandleMessage()) break;
  }
}

void TApplication::HandleException(const std::exception& e) {
  pf::ReleaseCapture();
  // EAbort ends quietly, and OnException, when set, replaces the message box.
  if (dynamic_cast<const EAbort*>(&e)) return;
  if (OnException) {
    OnException(e);
    return;
  }
  std::string message = InnermostMessage(e);
  // The final full stop: added unless the text already ends in one or in a character that sorts before it.
  if (!message.empty()) {
    std::u32string chars = pf::DecodeUtf8(message);
    // Example: "File not found" becomes "File not found."; "Error (42)" ends in ')', which sorts
    // before '.', and stays as is.
    if (chars.back() > U'.') message += ".";
  }
  pf::Hwnd owner = pf::GetActiveWindow();
  // Owner: the active window, else the main form's window, else the application window.
  if (!owner && mainForm_ && mainForm_->HandleAllocated()) owner = mainForm_->WindowHandle();
  pf::MessageBox(owner ? owner : Handle(), message, title_, pf::MB_OK | pf::MB_ICONSTOP);
}

std::string ApplicationTitleFromExeName(const std::string& path) {
  std::string name = path;
  if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  // Cut at the first dot: "C:\bin\my.tool.exe" gives "my".
  if (auto dot = name.find('.'); dot != std::string::npos) name = name.substr(0, dot);
  // Linux programs have lower-case names, so the first letter is raised: "tornavel" gives "Tornavel".
  std::u32string chars = pf::DecodeUtf8(name);
  for (std::size_t i = 0; i < chars.size(); ++i)
    chars[i] = i == 0 ? pf::UpperCaseOf(chars[i]) : pf::LowerCaseOf(chars[i]);
  return pf::EncodeUtf8(chars);
}

}  // namespace wg
