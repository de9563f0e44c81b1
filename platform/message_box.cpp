// The message box and the plain dialog class "#32770" it is made of.
#include "platform/message_box.h"

#include <algorithm>
#include <cmath>

#include "platform/builtin_classes.h"
#include "platform/button.h"
#include "platform/color.h"
#include "platform/frame_metrics.h"
#include "platform/modal_loop.h"
#include "platform/static_text.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/window.h"

namespace pf {
namespace {

constexpr const char* kDialogClass = "#32770";
// The property holds the Box pointer, and its presence is what tells a message box apart from any
// other window of the dialog class.
constexpr const char* kBoxProp = "pf.MessageBox";
// MessageBoxText finds the static text child by this id.
constexpr std::uintptr_t kTextId = 0xFFFF;
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75, kButtonHeight = 23;

enum class Icon { None, Stop, Warning };

// A Box lives on MessageBox's stack. DialogProc sets `done`, and MessageBox's loop ends when it
// sees it.
struct Box {
  Icon icon = Icon::None;
  Hwnd okButton = 0;
  bool done = false;
};

// This is null for a window created without a Box or after the property has been removed.
Box* BoxOf(Hwnd hwnd) { return reinterpret_cast<Box*>(GetProp(hwnd, kBoxProp)); }

Icon IconOf(unsigned type) {
  // Only these two icon types draw anything; any other icon bits give Icon::None, which also
  // leaves no icon space in the layout.
  switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return Icon::Stop;
    case MB_ICONWARNING: return Icon::Warning;
    default: return Icon::None;
  }
}

// The icons are pictures, not parts of the look, so they keep their own colours under any colour scheme.
void DrawStopIcon(Dc& dc, Point at) {
  const Color red = Rgb(224, 0, 0), white = Rgb(255, 255, 255);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      // Pixels are sampled at their centres, so dx and dy run from -15.5 to 15.5. The circle of
      // radius 15.5 fills the square, and the cross is two diagonal bands about 2 pixels from each
      // diagonal, limited to 8 pixels from the centre.
      const double dx = x + 0.5 - kIconSize / 2.0, dy = y + 0.5 - kIconSize / 2.0;
      if (dx * dx + dy * dy > 15.5 * 15.5) continue;
      const bool cross = std::abs(dx) <= 8 && std::abs(dy) <= 8 && (std::abs(dx - dy) <= 2 || std::abs(dx + dy) <= 2);
      dc.SetPixel(at.x + x, at.y + y, cross ? white : red);
    }
  }
}

void DrawWarningIcon(Dc& dc, Point at) {
  const Color yellow = Rgb(255, 255, 0), black = Rgb(0, 0, 0);
  const double apexX = kIconSize / 2.0, top = 1, base = kIconSize - 1;
  // (16 - 1) / 30 = 0.5, so row 1 is 0.25 pixels wide each side of the apex and row 30 is 14.75.
  const double slope = (kIconSize / 2.0 - 1) / (base - top);  // half-width gained per row
  for (int y = static_cast<int>(top); y < base; ++y) {
    const double half = (y + 0.5 - top) * slope;
    for (int x = 0; x < kIconSize; ++x) {
      const double offset = std::abs(x + 0.5 - apexX);
      if (offset > half) continue;
      // The outline is the outer 1.5 pixels of each side plus row 30, the last row drawn since
      // base is 31.
      const bool edge = offset > half - 1.5 || y >= base - 1;
      // The bar covers columns 15-16 of rows 10-21, and the dot rows 24-26, both on the vertical
      // centre line.
      const bool bar = x >= 15 && x < 17 && y >= 10 && y < 22;
      const bool dot = x >= 15 && x < 17 && y >= 24 && y < 27;
      dc.SetPixel(at.x + x, at.y + y, edge || bar || dot ? black : yellow);
    }
  }
}

void PaintBox(Hwnd hwnd, Dc& dc) {
  dc.FillRect(GetClientRect(hwnd), GetSysColorBrush(COLOR_BTNFACE));
  const Box* box = BoxOf(hwnd);
  if (!box) return;
  // Only the icon is painted here; the text and the OK button are child windows that paint
  // themselves.
  const Point at{kMargin, kMargin};
  if (box->icon == Icon::Stop) DrawStopIcon(dc, at);
  else if (box->icon == Icon::Warning) DrawWarningIcon(dc, at);
}

LResult DialogProc(Hwnd hwnd, Message msg, WParam wParam, LParam lParam) {
  if (auto painted = PaintOwnClient(hwnd, msg, wParam, [hwnd](Dc& dc) { PaintBox(hwnd, dc); })) return *painted;
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = FromLParam<CreateStruct>(lParam);
      // createParams is the Box that MessageBox passes to CreateWindowEx. A window of this class
      // created without one gets no property and behaves as a plain dialog.
      if (cs && cs->createParams) SetProp(hwnd, kBoxProp, reinterpret_cast<std::intptr_t>(cs->createParams));
      return 0;
    }
    case WM_NCDESTROY: RemoveProp(hwnd, kBoxProp); return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_COMMAND:
      // The OK button, Enter and Escape all answer the box.
      if (Box* box = BoxOf(hwnd); box && (LoWord(wParam) == IDOK || LoWord(wParam) == IDCANCEL)) box->done = true;
      return 0;
    case WM_CLOSE:
      // Closing, for example through the system menu, only answers the box; the window is
      // destroyed afterwards by MessageBox.
      if (Box* box = BoxOf(hwnd)) {
        box->done = true;
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_ACTIVATE: {
      // Coming back to the front (say after a click on the disabled owner), the OK button gets the focus again.
      const Box* box = BoxOf(hwnd);
      if (box && LoWord(wParam) != WA_INACTIVE && IsWindow(box->okButton)) {
        SetFocus(box->okButton);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

struct Layout {
  Size window;
  Rect text, button;  // client coordinates
};

// Text is wrapped at three fifths of the screen width (768 on a 1280-wide screen), but never less
// than 100 pixels.
Layout LayOut(std::string_view text, std::string_view caption, Icon icon, std::uint32_t style, std::uint32_t exStyle) {
  const Rect work = GetWorkArea();
  // Frame sizes depend only on the styles here, so the size passed is zero.
  const FrameMetrics frame = GetFrameMetrics(style, exStyle, {0, 0});
  const int frameWidth = 2 * frame.border, frameHeight = 2 * frame.border + frame.caption;

  Dc measure;
  SelectFont(measure, DefaultGuiFont());
  const int maxTextWidth = std::max(100, GetSystemMetrics(SM_CXSCREEN) * 3 / 5);
  Rect textRect{0, 0, maxTextWidth, 0};
  // With DT_CALCRECT nothing is drawn; the right and bottom of textRect grow to the size that the
  // wrapped text needs.
  DrawText(measure, text, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  // A word wider than the limit is cut rather than widening the box past the screen.
  const int maxClientWidth = std::max(kButtonWidth + 2 * kMargin, work.Width() - frameWidth);
  const int maxClientHeight = std::max(kButtonHeight + 3 * kMargin, work.Height() - frameHeight);
  const int textLeft = kMargin + (icon == Icon::None ? 0 : kIconSize + kMargin);
  const int textWidth = std::min(textRect.Width(), maxClientWidth - textLeft - kMargin);
  // The text height is capped so that the button and three margins still fit on the work area.
  const int textHeight = std::min(textRect.Height(), maxClientHeight - kButtonHeight - 3 * kMargin);
  const int iconHeight = icon == Icon::None ? 0 : kIconSize;
  // Text shorter than the icon is centred against it: with a 13-pixel line, the top is 12 + (32 -
  // 13) / 2 = 21. Taller text starts at the margin.
  const int textTop = kMargin + std::max(0, (iconHeight - textHeight) / 2);

  SelectFont(measure, CaptionFont());
  Rect captionRect{0, 0, 0, 0};
  DrawText(measure, caption, &captionRect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  // Room for the title plus two caption-button widths and a margin, so the title is not cut off by
  // a narrow text.
  const int captionRoom = captionRect.Width() + 2 * GetSystemMetrics(SM_CXSIZE) + kMargin;

  const int contentBottom = std::max(textTop + textHeight, kMargin + iconHeight);
  // The client width is the widest of the text row, the button with its margins and the title,
  // then capped to the work area.
  int clientWidth = std::max({textLeft + textWidth + kMargin, kButtonWidth + 2 * kMargin, captionRoom});
  clientWidth = std::min(clientWidth, maxClientWidth);
  const int buttonTop = contentBottom + kMargin;
  const int clientHeight = buttonTop + kButtonHeight + kMargin;

  Layout layout;
  layout.window = {clientWidth + frameWidth, clientHeight + frameHeight};
  layout.text = Rect::FromSize(textLeft, textTop, std::max(0, textWidth), std::max(0, textHeight));
  // The button is centred horizontally below the taller of the text and the icon.
  layout.button = Rect::FromSize((clientWidth - kButtonWidth) / 2, buttonTop, kButtonWidth, kButtonHeight);
  return layout;
}

// Centred over the owner, or over the work area without one, and kept on the work area.
Point Place(Size size, Hwnd owner) {
  const Rect work = GetWorkArea();
  const Rect over = owner ? GetWindowRect(owner) : work;
  // Example: a 200-wide box over an owner spanning x 100 to 700 gets x = 100 + (600 - 200) / 2 =
  // 300.
  int x = over.left + (over.Width() - size.cx) / 2;
  int y = over.top + (over.Height() - size.cy) / 2;
  // If the box is larger than the work area, the left and top edges win the clamp.
  x = std::max(work.left, std::min(x, work.right - size.cx));
  y = std::max(work.top, std::min(y, work.bottom - size.cy));
  return {x, y};
}

}  // namespace

namespace detail {

void RegisterMessageBoxClass() {
  if (IsClassRegistered(kDialogClass)) return;
  RegisterClass({kDialogClass, &DialogProc, CS_SAVEBITS, Cursor::Arrow, COLOR_BTNFACE});
}

}  // namespace detail

int MessageBox(Hwnd owner, std::string_view text, std::string_view caption, unsigned type) {
  // The "Static" and "Button" classes used below come from here.
  EnsureBuiltInClasses();
  const Hwnd ownerRoot = IsWindow(owner) ? GetAncestorRoot(owner) : 0;
  // These are saved so they can be restored once the box is gone.
  const Hwnd previousActive = GetActiveWindow();
  const Hwnd previousFocus = GetFocus();

  Box box;
  box.icon = IconOf(type);
  constexpr std::uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  constexpr std::uint32_t exStyle = WS_EX_DLGMODALFRAME;
  const Layout layout = LayOut(text, caption, box.icon, style, exStyle);
  const Point at = Place(layout.window, ownerRoot);
  // The Box's address goes in as the creation parameter, which DialogProc's WM_CREATE stores as
  // the property.
  const Hwnd hwnd = CreateWindowEx(exStyle, kDialogClass, caption, style, at.x, at.y, layout.window.cx,
                                   layout.window.cy, ownerRoot, 0, &box);
  if (!hwnd) return 0;
  const std::string textCopy(text);
  CreateWindowEx(0, "Static", textCopy, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, layout.text.left,
                 layout.text.top, layout.text.Width(), layout.text.Height(), hwnd, kTextId);
  box.okButton = CreateWindowEx(0, "Button", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                layout.button.left, layout.button.top, layout.button.Width(), layout.button.Height(),
                                hwnd, IDOK);

  // The list returned here is exactly what EnableTaskWindows turns back on afterwards.
  const std::vector<Hwnd> disabled = DisableTaskWindows(hwnd);
  ShowWindow(hwnd, SW_SHOW);
  if (IsWindow(box.okButton)) SetFocus(box.okButton);
  UpdateWindow(hwnd);

  Msg m;
  while (!box.done && IsWindow(hwnd)) {
    if (!GetModalMessage(&m)) break;
    // Any message IsDialogMessage does not consume is dispatched as usual.
    if (!IsDialogMessage(m)) DispatchMessage(m);
  }

  // The others come back before the box goes, so that activation does not wander off to an unrelated window.
  EnableTaskWindows(disabled);
  if (IsWindow(hwnd)) {
    // The property is removed before destruction, so FindMessageBox and MessageBoxText stop
    // reporting this window and DialogProc no longer sees the Box.
    RemoveProp(hwnd, kBoxProp);
    DestroyWindow(hwnd);
  }
  if (IsWindow(previousActive)) SetActiveWindow(previousActive);
  // Focus goes back only to a window that still exists and is enabled and visible.
  if (IsWindow(previousFocus) && IsWindowEnabled(previousFocus) && IsWindowVisible(previousFocus)) {
    SetFocus(previousFocus);
  }
  // There is only an OK button, so OK, Enter, Escape and closing all answer IDOK; 0 means the box
  // could not be created.
  return IDOK;
}

Hwnd FindMessageBox() {
  for (Hwnd h : GetTopLevelWindows()) {
    // The first visible top-level window of the dialog class that carries the box property is
    // returned.
    if (GetClassName(h) == kDialogClass && GetProp(h, kBoxProp) && IsWindowVisible(h)) return h;
  }
  return 0;
}

std::string MessageBoxText(Hwnd box) {
  // A window without the box property answers an empty string, as does a box whose text child
  // cannot be found.
  if (!GetProp(box, kBoxProp)) return {};
  for (Hwnd child : GetChildren(box)) {
    if (GetWindowId(child) == kTextId) return GetWindowText(child);
  }
  return {};
}

}  // namespace pf
