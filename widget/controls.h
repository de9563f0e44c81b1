#pragma once
// Controls: the visible components. A windowed control (TWinControl) has a platform window, made when first
// needed; a non-windowed one (TGraphicControl) is painted by its parent and gets its mouse messages from it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"
#include "widget/classes.h"
#include "widget/graphics.h"
#include "widget/messages.h"

namespace wg {

class TWinControl;
class TPopupMenu;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
using TShiftState = unsigned;

using TNotifyEvent = std::function<void(TComponent* sender)>;
using TMouseEvent = std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TComponent* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TComponent* sender, int& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TComponent* sender, char32_t& key)>;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
// Which way a control's text reads and lines up: left to right, or right to left (text and alignment), right to left
// keeping its alignment, or right to left in its reading alone.
enum class TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum class TTextLayout { tlTop, tlCenter, tlBottom };

TShiftState KeysToShiftState(pf::WParam keys);
TShiftState KeyboardShiftState();

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }

  // Messages reach the control through WindowProc, which starts as WndProc; a component that takes it over keeps
  // the previous value and passes on what it does not handle.
  std::function<void(TMessage&)> WindowProc;
  virtual void WndProc(TMessage& message);
  // The control's last resort for a message nobody handled.
  virtual void DefaultHandler(TMessage& message);
  // Delivers a message straight to WindowProc; never makes a window.
  pf::LResult Perform(pf::Message msg, pf::WParam wParam = 0, pf::LParam lParam = 0);

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  pf::Rect BoundsRect() const { return pf::Rect::FromSize(left_, top_, width_, height_); }
  virtual pf::Rect ClientRect() const { return {0, 0, width_, height_}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  virtual void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetClientSize(int width, int height);
  pf::Point ClientToScreen(pf::Point p) const;
  pf::Point ScreenToClient(pf::Point p) const;
  // Where the client area's (0, 0) lies on the screen.
  virtual pf::Point ClientOrigin() const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible with every parent up to a shown form.
  virtual bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  const std::string& Caption() const { return text_; }
  void SetCaption(const std::string& text) { SetText(text); }
  virtual std::string GetText() const { return text_; }
  virtual void SetText(const std::string& text);

  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool on);
  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool on);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
  // The pointer's shape over the control; Arrow leaves it to the parent.
  pf::Cursor Cursor() const { return cursor_; }
  void SetCursor(pf::Cursor cursor) { cursor_ = cursor; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  TBiDiMode BiDiMode() const { return bidiMode_; }
  // A change tells the control (CM_BIDIMODECHANGED).
  void SetBiDiMode(TBiDiMode mode);
  bool UseRightToLeftReading() const { return bidiMode_ != TBiDiMode::bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return bidiMode_ == TBiDiMode::bdRightToLeft; }
  // An alignment as the control shows it: left and right trade places when it lines up right to left.
  TAlignment BiDiAlignment(TAlignment a) const {
    if (!UseRightToLeftAlignment() || a == TAlignment::taCenter) return a;
    return a == TAlignment::taLeftJustify ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
  }

  virtual void Invalidate();
  virtual void Update();
  void Repaint();
  void BringToFront();
  // Whether this control answers mouse messages itself (a label may be transparent to them).
  bool MouseCapture() const;
  void SetMouseCapture(bool on);
  bool MouseInControl() const { return mouseInControl_; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  virtual void Click();
  void Loaded() override;
  // Scales position, size and font height by multiplier / divisor (a screen density other than 96 per inch).
  virtual void ChangeScale(int multiplier, int divisor);
  // The form this control lies on.
  TWinControl* ParentForm() const;

 protected:
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void FontChanged();
  virtual void ColorChanged();
  // The parent's font or colour changed; a control that follows it takes it over.
  void ParentFontChanged();
  void ParentColorChanged();
  virtual void VisibleChanging() {}
  virtual void RequestAlign() {}
  bool clicked_ = false;
  bool mouseInControl_ = false;

  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::string text_;
  TFont font_;
  bool parentFont_ = true;
  TColor color_ = clWindow;
  bool parentColor_ = false;
  TPopupMenu* popupMenu_ = nullptr;
  std::string hint_;
  pf::Cursor cursor_ = pf::Cursor::Arrow;
  TBiDiMode bidiMode_ = TBiDiMode::bdLeftToRight;
  bool updatingFont_ = false;
};

// A control painted by its parent on the parent's canvas.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  std::string ClassName() const override { return "TGraphicControl"; }
  TCanvas& Canvas() { return canvas_; }
  // Draws the control on canvas, whose origin is the control's top-left corner.
  virtual void Paint() {}
  void WndProc(TMessage& message) override;

 protected:
  TCanvas canvas_;
};

struct TCreateParams {
  std::string caption;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  int x = 0, y = 0, width = 0, height = 0;
  pf::Hwnd parent = 0;
  std::string winClassName;  // the platform class the window is made of
  std::uint32_t classStyle = pf::CS_DBLCLKS;
  int backgroundSysColor = -1;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  std::string ClassName() const override { return "TWinControl"; }

  pf::Hwnd Handle();  // makes the window when there is none yet
  pf::Hwnd WindowHandle() const { return handle_; }
  bool HandleAllocated() const { return handle_ != 0; }
  void HandleNeeded() { Handle(); }
  // Makes the window again, keeping its text.
  void RecreateWnd();
  virtual void DestroyHandle();
  // The control that owns a window, if it is one of ours.
  static TWinControl* FromHandle(pf::Hwnd hwnd);

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // The non-windowed child under a client point, if any.
  TControl* ControlAtPos(pf::Point p, bool allowDisabled) const;

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool on);
  int TabOrder() const;
  void SetTabOrder(int order);
  bool Focused() const;
  virtual bool CanFocus() const;
  virtual void SetFocus();
  bool Showing() const override;
  void SetBounds(int left, int top, int width, int height) override;
  pf::Rect ClientRect() const override;
  pf::Point ClientOrigin() const override;
  void SetClientSize(int width, int height) override;
  void SetText(const std::string& text) override;
  std::string GetText() const override;
  void Invalidate() override;
  void Update() override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  bool DoubleBuffered() const { return doubleBuffered_; }
  void SetDoubleBuffered(bool on) { doubleBuffered_ = on; }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);

  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void Loaded() override;
  void ChangeScale(int multiplier, int divisor) override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // Paints the non-windowed children on a device context whose origin is this control's client area.
  void PaintControls(pf::Dc& dc, TControl* first);

 protected:
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& params);
  virtual void DestroyWnd();
  // Paints the client area (windows of our own classes); the default fills it with the control's colour.
  virtual void PaintWindow(pf::Dc& dc);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(int& key, TShiftState shift);
  virtual void KeyPress(char32_t& key);
  // Called once the window exists (and again after RecreateWnd).
  virtual void CreateHandleDone() {}
  void UpdateTabOrder();
  void UpdateShowing();

  pf::Hwnd handle_ = 0;
  pf::WndProc defWndProc_;           // the platform procedure beneath ours
  bool ownClass_ = false;            // the window is of our own class, not a platform control we sit in front of
  std::vector<TControl*> controls_;  // every child control, in insertion order
  std::vector<TWinControl*> tabList_;
  bool tabStop_ = false;
  bool doubleBuffered_ = false;
  int borderWidth_ = 0;
  bool showing_ = false;
  bool recreating_ = false;
  TControl* mouseControl_ = nullptr;    // the non-windowed child the pointer is over
  TControl* captureControl_ = nullptr;  // the non-windowed child that took the mouse on a button press
  pf::Brush ctlBrush_;                  // the background handed to a platform control that asks for colours
  // Hands the control's font to a platform control beneath.
  void SendFontToWindow();
  // The font last handed to which window.
  std::shared_ptr<const pf::Font> sentFont_;
  pf::Hwnd sentFontWindow_ = 0;
  // A client size asked for before the window existed: the window gets it once its frame is known.
  std::optional<pf::Size> pendingClientSize_;

 private:
  friend class TControl;
  static pf::LResult Dispatch(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam);
  void PaintHandler();
  void MouseMessage(TMessage& message);
  void TrackMouse(pf::Point client);
};

// A windowed control that paints itself through a canvas.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  std::string ClassName() const override { return "TCustomControl"; }
  TCanvas& Canvas() { return canvas_; }

 protected:
  virtual void Paint() {}
  void PaintWindow(pf::Dc& dc) override;
  TCanvas canvas_;
};

}  // namespace wg
