/*
 * Implements a control tree on top of the platform window layer. TControl is the windowless base:
 * it turns mouse messages into virtual calls and events, follows its parent's font and colour, and
 * keeps its bounds in parent client coordinates. TGraphicControl paints into its parent's device
 * context. TWinControl owns a platform window: it makes the window lazily (parent first), sends
 * platform messages through the static Dispatch into WindowProc, and routes mouse and paint
 * messages to its windowless children by hit testing. A handle-to-control map and the
 * creatingControl pointer are shared by every window, and they tie each new window to its control
 * while the window is being created.
 */
#include "widget/controls.h"

#include <algorithm>
#include <unordered_map>

#include "platform/builtin_classes.h"
#include "platform/button.h"
#include "platform/color.h"
#include "widget/forms.h"
#include "widget/menus.h"
#include "widget/sysutils.h"

namespace wg {
namespace {

// Maps each live window handle to its control. Dispatch fills it on the first message for windows
// of our own classes, and CreateWindowHandle fills it for platform classes. WM_NCDESTROY and
// DestroyHandle remove entries. It is a function-local static, so it exists before its first use.
std::unordered_map<pf::Hwnd, TWinControl*>& HandleMap() {
  static std::unordered_map<pf::Hwnd, TWinControl*> map;
  return map;
}

TWinControl* creatingControl = nullptr;  // the control whose window is being made right now

// Treats the whole contiguous message range as client-area mouse input: the move message, the end
// of the range and every button message numbered between them.
bool IsClientMouseMessage(pf::Message m) { return m >= pf::WM_MOUSEMOVE && m <= pf::WM_MBUTTONDBLCLK; }

pf::Point MessagePoint(const TMessage& m) { return pf::PointFromLParam(m.LParam); }

}  // namespace

// Builds the shift state from the key flags carried by a mouse message; e.g. MK_SHIFT|MK_LBUTTON
// gives ssShift|ssLeft. Alt is not among those flags, so it is read from the keyboard, where a
// negative GetKeyState marks a pressed key.
TShiftState KeysToShiftState(pf::WParam keys) {
  TShiftState s = 0;
  if (keys & pf::MK_SHIFT) s |= ssShift;
  if (keys & pf::MK_CONTROL) s |= ssCtrl;
  if (keys & pf::MK_LBUTTON) s |= ssLeft;
  if (keys & pf::MK_RBUTTON) s |= ssRight;
  if (keys & pf::MK_MBUTTON) s |= ssMiddle;
  if (pf::GetKeyState(pf::VK_MENU) < 0) s |= ssAlt;
  return s;
}

// Holds only modifier keys and no mouse buttons, for use with keyboard messages.
TShiftState KeyboardShiftState() {
  TShiftState s = 0;
  if (pf::GetKeyState(pf::VK_SHIFT) < 0) s |= ssShift;
  if (pf::GetKeyState(pf::VK_CONTROL) < 0) s |= ssCtrl;
  if (pf::GetKeyState(pf::VK_MENU) < 0) s |= ssAlt;
  return s;
}

// ---- TControl ----

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // Perform always goes through WindowProc, so replacing this function intercepts every message
  // the control gets, both those sent by code and those sent by the platform.
  WindowProc = [this](TMessage& m) { WndProc(m); };
  // A font change made from outside means the control now has its own font, so it stops following
  // its parent. Changes made internally set updatingFont_ so that following survives. Either way
  // CM_FONTCHANGED goes out, and that repaints.
  font_.OnChange = [this] {
    if (!updatingFont_) parentFont_ = false;
    Perform(CM_FONTCHANGED);
  };
}

TControl::~TControl() {
  // Detaching here keeps the parent's controls_ and tab list from holding a pointer to a destroyed
  // object.
  if (parent_) parent_->RemoveControl(this);
}

// Delivers the message at once, with no queue in between. Result starts at 0, so the call returns
// 0 when no WindowProc is set or no handler writes a result.
pf::LResult TControl::Perform(pf::Message msg, pf::WParam wParam, pf::LParam lParam) {
  TMessage m{msg, wParam, lParam, 0};
  if (WindowProc) WindowProc(m);
  return m.Result;
}

void TControl::DefaultHandler(TMessage& message) { message.Result = 0; }

void TControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case pf::WM_LBUTTONDOWN:
    case pf::WM_LBUTTONDBLCLK: {
      pf::Point p = MessagePoint(m);
      // OnDblClick runs before MouseDown, and the double-click also reaches MouseDown with
      // ssDouble added to the shift state.
      if (m.Msg == pf::WM_LBUTTONDBLCLK && OnDblClick) OnDblClick(this);
      // Marks a press on this control. The matching left-button-up turns this into a Click.
      clicked_ = true;
      MouseDown(TMouseButton::mbLeft,
                KeysToShiftState(m.WParam) | (m.Msg == pf::WM_LBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{0}),
                p.x, p.y);
      break;
    }
    case pf::WM_RBUTTONDOWN:
      MouseDown(TMouseButton::mbRight, KeysToShiftState(m.WParam), MessagePoint(m).x, MessagePoint(m).y);
      break;
    case pf::WM_LBUTTONUP: {
      pf::Point p = MessagePoint(m);
      const bool wasClicked = clicked_;
      clicked_ = false;
      MouseUp(TMouseButton::mbLeft, KeysToShiftState(m.WParam), p.x, p.y);
      // A Click needs both a press here and a release inside the client rect. For example, on a
      // control 100 wide, a press at (5,5) released at (200,5) calls MouseUp but not Click.
      if (wasClicked && ClientRect().Contains(p)) Click();
      break;
    }
    case pf::WM_RBUTTONUP:
      MouseUp(TMouseButton::mbRight, KeysToShiftState(m.WParam), MessagePoint(m).x, MessagePoint(m).y);
      break;
    case pf::WM_MOUSEMOVE: MouseMove(KeysToShiftState(m.WParam), MessagePoint(m).x, MessagePoint(m).y); break;
    case CM_MOUSEENTER:
      // Acts only when LParam is 0 or this control's own address. A child forwards the notice with
      // its own address, so a parent receiving it leaves its own mouseInControl_ and events
      // untouched and only passes the notice upward.
      if (m.LParam == 0 || m.LParam == reinterpret_cast<pf::LParam>(this)) {
        mouseInControl_ = true;
        if (OnMouseEnter) OnMouseEnter(this);
        if (parent_) parent_->Perform(CM_MOUSEENTER, 0, reinterpret_cast<pf::LParam>(this));
      }
      break;
    case CM_MOUSELEAVE:
      if (m.LParam == 0 || m.LParam == reinterpret_cast<pf::LParam>(this)) {
        mouseInControl_ = false;
        if (OnMouseLeave) OnMouseLeave(this);
        if (parent_) parent_->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<pf::LParam>(this));
      }
      break;
    case CM_FONTCHANGED: FontChanged(); break;
    case CM_COLORCHANGED: ColorChanged(); break;
    case CM_PARENTFONTCHANGED: ParentFontChanged(); break;
    case CM_PARENTCOLORCHANGED: ParentColorChanged(); break;
    // A result of 1 claims the whole bounds. ControlAtPos skips any control that answers 0, so an
    // override can let parts of a control pass the mouse through.
    case CM_HITTEST: m.Result = 1; break;
    case pf::WM_CONTEXTMENU:
      if (popupMenu_) {
        // lParam -1: asked from the keyboard; the menu opens over the control.
        pf::Point at = m.LParam == -1 ? ClientToScreen({width_ / 2, height_ / 2}) : pf::PointFromLParam(m.LParam);
        // Records this control on the menu before it opens.
        popupMenu_->SetPopupComponent(this);
        popupMenu_->Popup(at.x, at.y);
        m.Result = 1;
      } else {
        DefaultHandler(m);
      }
      break;
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
    // Text, enabled and visible changes only trigger a repaint at this level.
    case CM_VISIBLECHANGED: Invalidate(); break;
    default: DefaultHandler(m); break;
  }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

// Once loading ends, controls that follow their parent take its font and colour again.
void TControl::Loaded() {
  TComponent::Loaded();
  if (parentFont_ && parent_) ParentFontChanged();
  if (parentColor_ && parent_) ParentColorChanged();
}

void TControl::FontChanged() { Invalidate(); }

// Scales the bounds by multiplier/divisor through pf::MulDiv; e.g. width 100 at 144/96 becomes
// 150. Equal factors or a zero divisor do nothing. The font is scaled only when the control does
// not follow its parent, because a followed font arrives already scaled through ParentFontChanged.
void TControl::ChangeScale(int multiplier, int divisor) {
  if (multiplier == divisor || divisor == 0) return;
  auto scale = [&](int v) { return pf::MulDiv(v, multiplier, divisor); };
  SetBounds(scale(left_), scale(top_), scale(width_), scale(height_));
  if (!parentFont_) {
    updatingFont_ = true;
    font_.SetHeight(scale(font_.Height()));
    updatingFont_ = false;
  }
}
void TControl::ColorChanged() { Invalidate(); }

void TControl::ParentFontChanged() {
  // Copies the parent's font with updatingFont_ raised, so the font's OnChange keeps parentFont_
  // set while still sending CM_FONTCHANGED.
  if (!parentFont_ || !parent_) return;
  updatingFont_ = true;
  font_.Assign(parent_->Font());
  updatingFont_ = false;
  parentFont_ = true;
}

void TControl::ParentColorChanged() {
  if (!parentColor_ || !parent_) return;
  // SetColor clears parentColor_, which is why the flag is set again after the call.
  SetColor(parent_->Color());
  parentColor_ = true;
}

void TControl::SetParentFont(bool on) {
  parentFont_ = on;
  if (on) ParentFontChanged();
}

void TControl::SetParentColor(bool on) {
  parentColor_ = on;
  if (on) ParentColorChanged();
}

void TControl::SetBiDiMode(TBiDiMode mode) {
  if (mode == bidiMode_) return;
  bidiMode_ = mode;
  Perform(CM_BIDIMODECHANGED);
  Invalidate();
}

void TControl::SetColor(TColor color) {
  // Any SetColor call stops parent-following, even one that passes the current colour.
  parentColor_ = false;
  if (color == color_) return;
  color_ = color;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // RemoveControl and InsertControl are what actually change parent_ and the sibling lists.
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // The parent repaints both the old area and the new one, so the control leaves no trace where it
  // was.
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  Invalidate();
}

// A windowless control has no frame, so its client size equals its bounds.
void TControl::SetClientSize(int width, int height) { SetBounds(left_, top_, width, height); }

// Adds the offsets of each ancestor. TWinControl overrides this with its window's screen position,
// which ends the chain. For example, a parent origin of (300,200) plus left 10 and top 20 gives
// (310,220).
pf::Point TControl::ClientOrigin() const {
  if (!parent_) return {left_, top_};
  pf::Point p = parent_->ClientOrigin();
  return {p.x + left_, p.y + top_};
}

pf::Point TControl::ClientToScreen(pf::Point p) const {
  pf::Point o = ClientOrigin();
  return {p.x + o.x, p.y + o.y};
}

pf::Point TControl::ScreenToClient(pf::Point p) const {
  pf::Point o = ClientOrigin();
  return {p.x - o.x, p.y - o.y};
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  VisibleChanging();
  // The area is invalidated before hiding and after showing, so both disappearing and appearing
  // get painted.
  if (!visible) Invalidate();
  visible_ = visible;
  Perform(CM_VISIBLECHANGED, visible ? 1 : 0);
  if (visible) Invalidate();
}

// The control shows only when it is visible and its parent shows. A control without a parent never
// shows.
bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Perform(CM_TEXTCHANGED);
}

void TControl::Invalidate() {
  // A windowless control has no window to invalidate, so it marks its bounds on the parent's
  // window. Until that window exists there is nothing to do.
  if (!parent_ || !parent_->HandleAllocated()) return;
  pf::Rect r = BoundsRect();
  pf::InvalidateRect(parent_->WindowHandle(), &r, true);
}

void TControl::Update() {
  if (parent_) parent_->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// Moves the control to the end of the parent's controls_. The end is painted last and is the first
// place ControlAtPos looks. tabList_ and window stacking are left unchanged.
void TControl::BringToFront() {
  if (!parent_) return;
  auto& list = parent_->controls_;
  std::erase(list, this);
  list.push_back(this);
  Invalidate();
}

// Walks up to the topmost parent. The result is null when that topmost control is not a
// TWinControl.
TWinControl* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return const_cast<TWinControl*>(dynamic_cast<const TWinControl*>(c));
}

// ---- TGraphicControl ----

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

// PaintControls passes the parent's DC in WParam, already offset and clipped to this control. The
// canvas holds the DC only while Paint runs, and nothing is painted when the DC is null.
void TGraphicControl::WndProc(TMessage& m) {
  if (m.Msg == pf::WM_PAINT) {
    auto* dc = reinterpret_cast<pf::Dc*>(m.WParam);
    canvas_.SetHandle(dc);
    if (dc) Paint();
    canvas_.SetHandle(nullptr);
    return;
  }
  TControl::WndProc(m);
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner) { color_ = clBtnFace; }

TWinControl::~TWinControl() {
  // Children that this control owns are destroyed by the owner; those it only parents are let go.
  for (TControl* c : std::vector<TControl*>(controls_)) c->parent_ = nullptr;
  controls_.clear();
  // controls_ is already empty here, so DestroyHandle only destroys this control's own window.
  DestroyHandle();
}

// Returns null for any handle that no control has bound, including foreign windows.
TWinControl* TWinControl::FromHandle(pf::Hwnd hwnd) {
  auto it = HandleMap().find(hwnd);
  return it == HandleMap().end() ? nullptr : it->second;
}

// Creates the window on first use. The parent's window is made first so that the parent handle in
// the creation parameters is valid. Making the parent's window can already create this control's
// window, hence the second check.
pf::Hwnd TWinControl::Handle() {
  if (!handle_) {
    if (parent_) parent_->Handle();
    if (!handle_) CreateWnd();
  }
  return handle_;
}

// Derives the window from the current fields and is virtual, so subclasses can change style, class
// or caption before creation. A window with no parent gets parent 0. The window class is named
// after ClassName().
void TWinControl::CreateParams(TCreateParams& params) {
  params.caption = text_;
  params.style = pf::WS_CHILD | pf::WS_CLIPSIBLINGS | pf::WS_CLIPCHILDREN;
  if (visible_) params.style |= pf::WS_VISIBLE;
  if (tabStop_) params.style |= pf::WS_TABSTOP;
  if (!enabled_) params.style |= pf::WS_DISABLED;
  params.x = left_;
  params.y = top_;
  params.width = width_;
  params.height = height_;
  params.parent = parent_ ? parent_->WindowHandle() : 0;
  params.winClassName = ClassName();
}

// Creates in a fixed order: parameters, class registration with Dispatch as the procedure, this
// window, tab stacking, child windows, the parent's stacking (which now includes this window), any
// pending client size, then the font.
void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // The platform's own classes ("Edit", "Button") are known before ours are made up.
  pf::EnsureBuiltInClasses();
  if (!pf::IsClassRegistered(params.winClassName)) {
    pf::RegisterClass(
        {params.winClassName, &TWinControl::Dispatch, params.classStyle, pf::Cursor::Arrow, params.backgroundSysColor});
  }
  CreateWindowHandle(params);
  if (!handle_) throw EOutOfResources("Error creating window of class " + params.winClassName);
  UpdateTabOrder();
  // Walks a copy, so handlers that run while child windows are created may change controls_
  // without breaking the loop.
  for (TControl* c : std::vector<TControl*>(controls_)) {
    if (auto* w = dynamic_cast<TWinControl*>(c); w && !w->handle_) w->CreateWnd();
  }
  if (parent_) parent_->UpdateTabOrder();
  // A client size asked for before the window existed could not account for the frame. It is
  // applied again now that ClientRect comes from the real window.
  if (pendingClientSize_) {
    pf::Size wanted = *pendingClientSize_;
    pendingClientSize_.reset();
    SetClientSize(wanted.cx, wanted.cy);
  }
  SendFontToWindow();
  CreateHandleDone();
}

void TWinControl::SendFontToWindow() {
  // Only platform-class windows receive WM_SETFONT. Windows of our own classes paint with font_
  // themselves.
  if (!handle_ || ownClass_) return;
  std::shared_ptr<const pf::Font> font = font_.Handle();
  if (font == sentFont_ && handle_ == sentFontWindow_) {
    // Only the colour changed: the control paints its text again, but lays nothing out anew, so a text box keeps
    // its scroll position instead of scrolling back to its caret.
    pf::InvalidateRect(handle_, nullptr, true);
    return;
  }
  // Records which font was sent to which window. A recreated window has a new handle, so it
  // receives the font again.
  sentFont_ = font;
  sentFontWindow_ = handle_;
  pf::SendMessage(handle_, pf::WM_SETFONT, reinterpret_cast<pf::WParam>(&font), 1);
}

void TWinControl::CreateWindowHandle(const TCreateParams& params) {
  // creatingControl lets Dispatch bind the messages that arrive while CreateWindowEx runs for our
  // own classes. Restoring the previous value keeps nested creations working.
  TWinControl* previous = creatingControl;
  creatingControl = this;
  pf::Hwnd hwnd = pf::CreateWindowEx(params.exStyle, params.winClassName, params.caption, params.style, params.x,
                                     params.y, params.width, params.height, params.parent, 0, this);
  creatingControl = previous;
  if (!hwnd) return;
  // When handle_ already equals hwnd, Dispatch bound the window during creation, so its class is
  // ours. Otherwise the window is subclassed here, and messages it handled during creation never
  // reached this control.
  if (handle_ != hwnd) {
    // A window of a class that is not ours (an edit box, a push button): ours goes in front of its procedure.
    handle_ = hwnd;
    ownClass_ = false;
    HandleMap()[hwnd] = this;
    // The replaced procedure becomes defWndProc_, which DefaultHandler calls so the platform
    // control keeps its own behaviour.
    defWndProc_ = pf::SetWindowProc(hwnd, &TWinControl::Dispatch);
  }
}

pf::LResult TWinControl::Dispatch(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam) {
  TWinControl* control = FromHandle(hwnd);
  // A window not yet in the map, arriving while a control without a handle is being created,
  // belongs to that control. Our own classes fall back to the platform's default procedure.
  if (!control && creatingControl && !creatingControl->handle_) {
    control = creatingControl;
    control->handle_ = hwnd;
    control->defWndProc_ = &pf::DefWindowProc;
    control->ownClass_ = true;
    HandleMap()[hwnd] = control;
  }
  // Messages for windows no control has bound get default handling only.
  if (!control) return pf::DefWindowProc(hwnd, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  // An error raised by a handler ends there: it is shown, and the platform never sees it.
  try {
    control->WindowProc(m);
  } catch (const std::exception& e) {
    if (Application) Application->HandleException(e);
  }
  if (msg == pf::WM_NCDESTROY) {
    // The window is gone; the control may make a new one later.
    HandleMap().erase(hwnd);
    // The handle is cleared only if the control still holds this very window.
    if (control->handle_ == hwnd) {
      control->handle_ = 0;
      control->defWndProc_ = nullptr;
    }
  }
  return m.Result;
}

void TWinControl::DefaultHandler(TMessage& m) {
  // CM_ and CN_ messages, numbered from CM_BASE up, are internal and never reach the platform.
  // Without a window the result is 0.
  if (handle_ && defWndProc_ && m.Msg < CM_BASE) {
    m.Result = pf::CallWindowProc(defWndProc_, handle_, m.Msg, m.WParam, m.LParam);
  } else {
    m.Result = 0;
  }
}

void TWinControl::DestroyWnd() {
  if (handle_) {
    // Saves the window's text into text_ so it outlives the window and goes into the next one
    // through CreateParams.
    text_ = GetText();
    pf::DestroyWindow(handle_);
  }
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  // Child windows are destroyed before their parent.
  for (TControl* c : controls_) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  }
  DestroyWnd();
  // Clears the handle in case WM_NCDESTROY did not already do so through Dispatch.
  if (handle_) {
    HandleMap().erase(handle_);
    handle_ = 0;
  }
}

void TWinControl::RecreateWnd() {
  // recreating_ stops re-entry while the window is being rebuilt. The flag is reset before an
  // exception from Handle() goes on.
  if (!handle_ || recreating_) return;
  recreating_ = true;
  const bool hadFocus = Focused();
  std::string text = GetText();
  DestroyHandle();
  text_ = text;
  try {
    Handle();
  } catch (...) {
    recreating_ = false;
    throw;
  }
  recreating_ = false;
  // Focus comes back only if the control still can take it.
  if (hadFocus && CanFocus()) SetFocus();
}

void TWinControl::InsertControl(TControl* control) {
  control->parent_ = this;
  controls_.push_back(control);
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    // A new windowed child goes last in the tab order. It gets its window at once if this control
    // already has one; otherwise it waits for this control's CreateWnd.
    tabList_.push_back(w);
    if (handle_ && !w->handle_) w->CreateWnd();
  } else {
    control->Invalidate();
  }
  control->ParentFontChanged();
  control->ParentColorChanged();
  // CM_CONTROLLISTCHANGE carries the child in WParam and 1 after an insertion, or 0 before a
  // removal.
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<pf::WParam>(control), 1);
}

void TWinControl::RemoveControl(TControl* control) {
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<pf::WParam>(control), 0);
  // Forgetting the child here keeps mouse tracking and capture from pointing at a control that has
  // left.
  if (mouseControl_ == control) mouseControl_ = nullptr;
  if (captureControl_ == control) captureControl_ = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    std::erase(tabList_, w);
    // A removed windowed child loses its window. InsertControl gives it a new one under a parent
    // that has a window.
    w->DestroyHandle();
  } else {
    control->Invalidate();
  }
  std::erase(controls_, control);
  control->parent_ = nullptr;
}

// Only windowless children are tested, since the platform delivers mouse input to windowed
// children directly. Testing runs from the end of controls_, so the topmost control wins. For
// example, p=(50,40) over a child at left 30, top 20 asks CM_HITTEST about (20,20).
TControl* TWinControl::ControlAtPos(pf::Point p, bool allowDisabled) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c)) continue;
    if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
    if (!c->BoundsRect().Contains(p)) continue;
    if (c->Perform(CM_HITTEST, 0, pf::PointToLParam({p.x - c->Left(), p.y - c->Top()})) == 0) continue;
    return c;
  }
  return nullptr;
}

void TWinControl::SetTabStop(bool on) {
  if (on == tabStop_) return;
  tabStop_ = on;
  if (handle_) {
    std::uint32_t style = pf::GetStyle(handle_);
    pf::SetStyle(handle_, on ? style | pf::WS_TABSTOP : style & ~pf::WS_TABSTOP);
  }
}

// Gives the position in the parent's tabList_, or -1 when the control has no parent or is not in
// that list.
int TWinControl::TabOrder() const {
  if (!parent_) return -1;
  const auto& list = parent_->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!parent_) return;
  auto& list = parent_->tabList_;
  std::erase(list, this);
  // Clamped against the list without this control; e.g. with 3 siblings, 10 becomes 3 (last) and
  // -2 becomes 0.
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
  parent_->UpdateTabOrder();
}

// The platform walks the tab order by window z-order, so the windows are stacked in tab order.
void TWinControl::UpdateTabOrder() {
  if (!handle_) return;
  // Starting from the top and placing each window after the previous one puts the first tabList_
  // entry on top. Children without a window are skipped.
  pf::Hwnd after = pf::HWND_TOP;
  for (TWinControl* w : tabList_) {
    if (!w->handle_) continue;
    pf::SetWindowPos(w->handle_, after, 0, 0, 0, 0,
                     pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOACTIVATE | pf::SWP_NOREDRAW);
    after = w->handle_;
  }
}

bool TWinControl::Focused() const { return handle_ && pf::GetFocus() == handle_; }

bool TWinControl::CanFocus() const {
  // Checks this control and every ancestor. The window itself need not exist yet.
  for (const TControl* c = this; c; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return true;
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // Handle() creates the window if needed before it takes focus.
  pf::SetFocus(Handle());
}

bool TWinControl::Showing() const { return handle_ && pf::IsWindowVisible(handle_); }

void TWinControl::SetBounds(int left, int top, int width, int height) {
  // Clamping happens before the comparison, so a negative size equal to a clamped 0 changes
  // nothing.
  width = std::max(0, width);
  height = std::max(0, height);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // WM_WINDOWPOSCHANGED then reads the real placement back into these fields.
  if (handle_) pf::SetWindowPos(handle_, 0, left, top, width, height, pf::SWP_NOZORDER | pf::SWP_NOACTIVATE);
}

pf::Rect TWinControl::ClientRect() const {
  // Without a window the whole bounds count as client area.
  if (handle_) return pf::GetClientRect(handle_);
  return {0, 0, width_, height_};
}

pf::Point TWinControl::ClientOrigin() const {
  if (handle_) return pf::ClientToScreen(handle_, {0, 0});
  return TControl::ClientOrigin();
}

void TWinControl::SetClientSize(int width, int height) {
  if (!handle_) pendingClientSize_ = pf::Size{width, height};
  pf::Rect client = ClientRect();
  // Adds the gap between the wanted and current client size to the outer size; e.g. bounds 200x150
  // with client 184x111, asked for 300x200, become 316x239.
  SetBounds(left_, top_, width_ + width - client.Width(), height_ + height - client.Height());
}

void TWinControl::SetText(const std::string& text) {
  if (handle_) {
    // Skips only when both the window text and text_ already match.
    if (pf::GetWindowText(handle_) == text && text_ == text) return;
    pf::SetWindowText(handle_, text);
    text_ = text;
    Perform(CM_TEXTCHANGED);
    return;
  }
  TControl::SetText(text);
}

std::string TWinControl::GetText() const { return handle_ ? pf::GetWindowText(handle_) : text_; }

void TWinControl::Invalidate() {
  if (handle_) pf::InvalidateRect(handle_, nullptr, true);
}

void TWinControl::Update() {
  if (handle_) pf::UpdateWindow(handle_);
}

void TWinControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Perform(CM_VISIBLECHANGED, visible ? 1 : 0);
  // SW_SHOWNA shows the window without activating it.
  if (handle_) pf::ShowWindow(handle_, visible ? pf::SW_SHOWNA : pf::SW_HIDE);
  UpdateShowing();
}

// Sends CM_SHOWINGCHANGED only on a real change and carries it down through the windowed children.
void TWinControl::UpdateShowing() {
  const bool showing = Showing();
  if (showing == showing_) return;
  showing_ = showing;
  Perform(CM_SHOWINGCHANGED, showing ? 1 : 0);
  for (TControl* c : std::vector<TControl*>(controls_)) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
  }
}

void TWinControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (handle_) pf::EnableWindow(handle_, enabled);
  Perform(CM_ENABLEDCHANGED);
}

void TWinControl::SetBorderWidth(int width) {
  borderWidth_ = std::max(0, width);
  if (handle_) {
    // SWP_FRAMECHANGED makes the platform send WM_NCCALCSIZE again, where the new margin is taken
    // out of the client area.
    pf::SetWindowPos(handle_, 0, 0, 0, 0, 0,
                     pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOZORDER | pf::SWP_NOACTIVATE | pf::SWP_FRAMECHANGED);
  }
}

void TWinControl::Loaded() {
  TControl::Loaded();
  for (TControl* c : controls_) {
    // After loading, children that follow this control's font are told to take it again.
    if (c->ParentFont()) c->Perform(CM_PARENTFONTCHANGED);
  }
}

void TWinControl::ChangeScale(int multiplier, int divisor) {
  // Returns early so that children are not visited when scaling changes nothing. Each child then
  // scales its own bounds, which are relative to this control.
  if (multiplier == divisor || divisor == 0) return;
  TControl::ChangeScale(multiplier, divisor);
  for (TControl* c : std::vector<TControl*>(controls_)) c->ChangeScale(multiplier, divisor);
}

// Fills the background with color_. TCustomControl replaces this with its own Paint.
void TWinControl::PaintWindow(pf::Dc& dc) { dc.FillRect(ClientRect(), static_cast<pf::Color>(color_)); }

void TWinControl::PaintControls(pf::Dc& dc, TControl* first) {
  auto it = controls_.begin();
  // Given first, painting starts at that child and covers those after it. If first is not a child,
  // nothing is painted.
  if (first) it = std::find(controls_.begin(), controls_.end(), first);
  for (; it != controls_.end(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
    pf::Rect bounds = c->BoundsRect();
    pf::Rect clip;
    // Children outside the clip box are skipped without a call.
    if (dc.GetClipBox(&clip) == pf::NULLREGION || pf::Intersect(clip, bounds).IsEmpty()) continue;
    // Each child paints at its own (0,0) inside a clip of its size. Restore undoes the offset and
    // clip before the next child.
    const int saved = dc.Save();
    dc.OffsetViewportOrg(bounds.left, bounds.top);
    dc.IntersectClipRect({0, 0, bounds.Width(), bounds.Height()});
    c->Perform(pf::WM_PAINT, reinterpret_cast<pf::WParam>(&dc));
    dc.Restore(saved);
  }
}

void TWinControl::PaintHandler() {
  pf::PaintStruct ps;
  if (!pf::BeginPaint(handle_, &ps)) return;
  // Paints into an off-screen bitmap and copies the finished picture to the window in one step.
  if (doubleBuffered_) {
    pf::Rect client = ClientRect();
    TBitmap buffer(client.Width(), client.Height());
    pf::Dc memory(buffer.Image());
    PaintWindow(memory);
    PaintControls(memory, nullptr);
    ps.dc->BitBlt(0, 0, client.Width(), client.Height(), memory, 0, 0, pf::SRCCOPY);
  } else {
    PaintWindow(*ps.dc);
    PaintControls(*ps.dc, nullptr);
  }
  pf::EndPaint(handle_, &ps);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::KeyDown(int& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char32_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// On the first move into this control it raises its own enter and asks for a WM_MOUSELEAVE. It
// then moves enter and leave between windowless children as the one under the pointer changes.
void TWinControl::TrackMouse(pf::Point client) {
  TControl* over = ControlAtPos(client, false);
  if (!mouseInControl_) {
    Perform(CM_MOUSEENTER);
    if (handle_) pf::TrackMouseEvent({pf::TME_LEAVE, handle_});
  }
  if (over != mouseControl_) {
    TControl* old = mouseControl_;
    mouseControl_ = over;
    if (old) old->Perform(CM_MOUSELEAVE);
    if (over) over->Perform(CM_MOUSEENTER);
  }
}

void TWinControl::MouseMessage(TMessage& m) {
  pf::Point p = MessagePoint(m);
  if (m.Msg == pf::WM_MOUSEMOVE) TrackMouse(p);
  // While a button is held, the child that took the press keeps getting the moves and the release,
  // even outside its bounds.
  TControl* target = captureControl_ ? captureControl_ : ControlAtPos(p, false);
  if (m.Msg == pf::WM_LBUTTONDOWN || m.Msg == pf::WM_RBUTTONDOWN || m.Msg == pf::WM_LBUTTONDBLCLK) {
    captureControl_ = target;
    if (handle_ && ownClass_) pf::SetCapture(handle_);
  }
  if (m.Msg == pf::WM_LBUTTONUP || m.Msg == pf::WM_RBUTTONUP) {
    captureControl_ = nullptr;
    // Only the capture taken above is let go; a platform control beneath keeps its own until it is done.
    if (handle_ && ownClass_ && pf::GetCapture() == handle_) pf::ReleaseCapture();
  }
  if (target) {
    // The point is passed on in the target's own coordinates. A message that finds a target
    // reaches neither this control's handlers nor the platform.
    target->Perform(m.Msg, m.WParam, pf::PointToLParam({p.x - target->Left(), p.y - target->Top()}));
    return;
  }
  TControl::WndProc(m);
  // The platform control beneath (an edit box's selection, a button's push) still sees the mouse.
  DefaultHandler(m);
}

void TWinControl::WndProc(TMessage& m) {
  // Painting and erasing are handled here only for our own classes. Platform-class windows keep
  // their own painting.
  const bool ownClass = handle_ && ownClass_;
  switch (m.Msg) {
    case pf::WM_PAINT:
      if (ownClass) {
        PaintHandler();
        return;
      }
      break;
    case pf::WM_ERASEBKGND:
      if (ownClass) {
        m.Result = 1;  // the paint handler fills the whole client area
        return;
      }
      break;
    case pf::WM_PRINTCLIENT:
      // WM_PRINTCLIENT paints into the DC given in WParam, without BeginPaint.
      if (ownClass && m.WParam) {
        auto* dc = reinterpret_cast<pf::Dc*>(m.WParam);
        PaintWindow(*dc);
        PaintControls(*dc, nullptr);
        return;
      }
      break;
    case pf::WM_SETFOCUS:
      // The platform handles the focus change first. Then CM_ENTER, OnEnter and the form's
      // CM_FOCUSCHANGED, with this control in LParam, follow.
      DefaultHandler(m);
      Perform(CM_ENTER);
      DoEnter();
      if (TWinControl* form = ParentForm()) form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<pf::LParam>(this));
      return;
    case pf::WM_KILLFOCUS:
      DefaultHandler(m);
      Perform(CM_EXIT);
      DoExit();
      return;
    case pf::WM_KEYDOWN:
    case pf::WM_SYSKEYDOWN: {
      int key = static_cast<int>(m.WParam);
      KeyDown(key, KeyboardShiftState());
      // KeyDown may change the key or set it to 0. A 0 swallows the key, and a changed key goes on
      // to the platform.
      if (key == 0) return;
      m.WParam = static_cast<pf::WParam>(key);
      break;
    }
    case pf::WM_KEYUP:
    case pf::WM_SYSKEYUP: {
      int key = static_cast<int>(m.WParam);
      if (OnKeyUp) OnKeyUp(this, key, KeyboardShiftState());
      // OnKeyUp may also swallow the key by setting it to 0, but it cannot replace the key.
      if (key == 0) return;
      break;
    }
    case pf::WM_CHAR: {
      char32_t key = static_cast<char32_t>(m.WParam);
      KeyPress(key);
      if (key == 0) return;
      m.WParam = key;
      // A character the control does not take as text is offered to the form's controls first.
      if (handle_ && key >= 32 && !(pf::SendMessage(handle_, pf::WM_GETDLGCODE, 0, 0) & pf::DLGC_WANTCHARS)) {
        if (auto* form = dynamic_cast<TCustomForm*>(ParentForm()); form && TCustomForm::DialogChar(form, key)) return;
      }
      break;
    }
    case pf::WM_COMMAND:
    case pf::WM_CTLCOLOREDIT:
    case pf::WM_CTLCOLORBTN:
    case pf::WM_CTLCOLORSTATIC:
      // These messages name the sending child window in LParam and are passed back to that child
      // as CN_BASE plus the message. Colour messages always end there. WM_COMMAND goes on to
      // default handling only when the child returns 0.
      if (TWinControl* child = FromHandle(static_cast<pf::Hwnd>(m.LParam)); child && child != this) {
        m.Result = child->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
        if (m.Msg != pf::WM_COMMAND || m.Result) return;
      }
      break;
    case pf::WM_DRAWITEM:
      // An owner-drawn child asks to be painted: the control it belongs to paints itself.
      if (const auto* item = pf::FromLParam<pf::DrawItemStruct>(m.LParam)) {
        if (TWinControl* child = FromHandle(item->hwndItem); child && child != this) {
          m.Result = child->Perform(CN_DRAWITEM, m.WParam, m.LParam);
          return;
        }
      }
      break;
    case pf::WM_WINDOWPOSCHANGED: {
      // The real placement is read back, so the fields match the window even when the platform
      // moved or sized it. Without a parent window the origin is (0,0), so screen coordinates are
      // stored.
      DefaultHandler(m);
      if (handle_) {
        pf::Rect r = pf::GetWindowRect(handle_);
        pf::Point origin = parent_ && parent_->handle_ ? pf::ClientToScreen(parent_->handle_, {0, 0}) : pf::Point{};
        left_ = r.left - origin.x;
        top_ = r.top - origin.y;
        width_ = r.Width();
        height_ = r.Height();
      }
      UpdateShowing();
      return;
    }
    case pf::WM_SHOWWINDOW: DefaultHandler(m); return;
    case pf::WM_SETCURSOR:
      // Over the client area the child without a window under the pointer, or this control, may have a shape of
      // its own.
      if (handle_ && m.WParam == static_cast<pf::WParam>(handle_) &&
          pf::LoWord(static_cast<std::uintptr_t>(m.LParam)) == pf::HTCLIENT) {
        const TControl* over = ControlAtPos(pf::ScreenToClient(handle_, pf::GetCursorPos()), false);
        const pf::Cursor shape = over && over->Cursor() != pf::Cursor::Arrow ? over->Cursor() : cursor_;
        if (shape != pf::Cursor::Arrow) {
          pf::SetCursor(shape);
          m.Result = 1;
          return;
        }
      }
      break;
    case pf::WM_NCCALCSIZE:
      DefaultHandler(m);
      // BorderWidth: a plain margin inside the frame that children do not cover.
      if (borderWidth_ > 0 && m.LParam) {
        pf::Rect& client = pf::FromLParam<pf::NcCalcSizeParams>(m.LParam)->rgrc[0];
        // For example, client (0,0,100,80) with border 5 becomes (5,5,95,75). With border 60 on a
        // width of 100, left 60 and right 40 are clamped to an empty width.
        client = client.Inflate(-borderWidth_, -borderWidth_);
        if (client.right < client.left) client.right = client.left;
        if (client.bottom < client.top) client.bottom = client.top;
      }
      return;
    case pf::WM_MOUSELEAVE:
      // The child's leave comes first, then this control's own. Clearing mouseInControl_ lets the
      // next move in TrackMouse raise enter and ask for tracking again.
      if (mouseControl_) {
        TControl* old = mouseControl_;
        mouseControl_ = nullptr;
        old->Perform(CM_MOUSELEAVE);
      }
      if (mouseInControl_) Perform(CM_MOUSELEAVE);
      DefaultHandler(m);
      return;
    case CM_FONTCHANGED:
      SendFontToWindow();
      // After telling the children, control goes on to TControl::WndProc, where FontChanged
      // repaints.
      for (TControl* c : std::vector<TControl*>(controls_)) c->Perform(CM_PARENTFONTCHANGED);
      break;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC:
    case CN_CTLCOLORBTN:
      if (auto* dc = reinterpret_cast<pf::Dc*>(m.WParam)) {
        dc->SetTextColor(static_cast<pf::Color>(font_.Color()));
        dc->SetBkColor(static_cast<pf::Color>(color_));
      }
      // The brush is kept in a member so the pointer returned as the result stays valid after this
      // handler ends.
      ctlBrush_ = pf::SolidBrush(static_cast<pf::Color>(color_));
      m.Result = reinterpret_cast<pf::LResult>(&ctlBrush_);
      return;
    case CM_COLORCHANGED:
      // Children are told first, then control goes on to ColorChanged.
      for (TControl* c : std::vector<TControl*>(controls_)) c->Perform(CM_PARENTCOLORCHANGED);
      break;
    default: break;
  }
  if (IsClientMouseMessage(m.Msg)) {
    MouseMessage(m);
    return;
  }
  TControl::WndProc(m);
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

// The canvas gets the control's font and brush colour and holds the DC only while Paint runs. The
// base background fill is not done, so Paint draws the whole area.
void TCustomControl::PaintWindow(pf::Dc& dc) {
  canvas_.SetHandle(&dc);
  canvas_.Font().Assign(font_);
  canvas_.Brush().SetColor(color_);
  Paint();
  canvas_.SetHandle(nullptr);
}

}  // namespace wg
