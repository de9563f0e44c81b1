// The push button: the classic raised look, the click rules and owner drawing.
#include "platform/button.h"

#include <memory>
#include <unordered_map>

#include "platform/color.h"
#include "platform/text.h"
#include "platform/window_internal.h"

namespace pf {
namespace {

constexpr const char* kButtonClass = "Button";

// Per-button state, kept in Buttons() from WM_NCCREATE until WM_NCDESTROY. `pushed` is what is
// drawn; `tracking` and `spaceDown` are two independent press sources, and the button stays pushed
// while either of them holds.
struct ButtonData {
  bool pushed = false;
  bool tracking = false;  // a left press on the button has not been released yet
  bool spaceDown = false;
  // Null means drawing uses DefaultGuiFont() and WM_GETFONT answers 0.
  std::shared_ptr<const Font> font;
};

// One map shared by every button. Erasing a button's entry invalidates pointers to it, so callers
// fetch again with DataOf after any call that can run other windows' code.
std::unordered_map<Hwnd, ButtonData>& Buttons() {
  static std::unordered_map<Hwnd, ButtonData> buttons;
  return buttons;
}

// Null for a window that has no entry, such as one already past WM_NCDESTROY or a window of
// another class.
ButtonData* DataOf(Hwnd hwnd) {
  auto it = Buttons().find(hwnd);
  return it == Buttons().end() ? nullptr : &it->second;
}

// The kind is the low four style bits: style 0x2001 (BS_MULTILINE | BS_DEFPUSHBUTTON) gives
// BS_DEFPUSHBUTTON.
std::uint32_t Kind(Hwnd hwnd) { return GetStyle(hwnd) & BS_TYPEMASK; }
bool OwnerDrawn(Hwnd hwnd) { return Kind(hwnd) == BS_OWNERDRAW; }

// Whether drawing now would reach the screen: shown, and nobody switched redrawing off (a skinned button does
// that while the platform handles a focus change, so nothing flickers through).
bool DrawsNow(Hwnd hwnd) {
  if (!IsWindowVisible(hwnd)) return false;
  // The window and each of its ancestors must have redrawing enabled.
  for (const detail::WindowData* w = detail::Find(hwnd); w; w = detail::Find(w->parent)) {
    if (!w->redrawEnabled) return false;
  }
  return true;
}

unsigned ItemState(Hwnd hwnd, const ButtonData& d) {
  unsigned state = 0;
  if (d.pushed) state |= ODS_SELECTED;
  if (GetFocus() == hwnd) state |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
  if (Kind(hwnd) == BS_DEFPUSHBUTTON) state |= ODS_DEFAULT;
  return state;
}

void DrawOwner(Hwnd hwnd, Dc& dc, unsigned action) {
  const ButtonData* d = DataOf(hwnd);
  if (!d) return;
  // The struct points at the caller's DC, so the parent may draw only while it handles
  // WM_DRAWITEM.
  DrawItemStruct item{ODT_BUTTON, GetWindowId(hwnd), action, ItemState(hwnd, *d), hwnd, &dc, GetClientRect(hwnd)};
  SendMessage(GetParent(hwnd), WM_DRAWITEM, GetWindowId(hwnd), ToLParam(&item));
}

void DrawClassic(Hwnd hwnd, Dc& dc) {
  const ButtonData* d = DataOf(hwnd);
  if (!d) return;
  const bool focused = GetFocus() == hwnd;
  const bool enabled = IsWindowEnabled(hwnd);
  const bool pushed = d->pushed;
  const auto font = d->font ? d->font : DefaultGuiFont();
  Rect r = GetClientRect(hwnd);

  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
  const LResult answer = SendMessage(GetParent(hwnd), WM_CTLCOLORBTN, reinterpret_cast<WParam>(&dc), hwnd);
  // The parent's handler may have destroyed the button, so nothing more is drawn with it.
  if (!IsWindow(hwnd)) return;
  // A non-zero answer is read as a Brush* owned by the parent; 0 falls back to the button face.
  const Brush face = answer ? *reinterpret_cast<const Brush*>(answer) : GetSysColorBrush(COLOR_BTNFACE);
  dc.FillRect(r, face);

  // The default button, and the one with the focus, which acts as the default while it has it, wear a dark frame.
  if (Kind(hwnd) == BS_DEFPUSHBUTTON || focused) {
    dc.FrameRect(r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // The border then sits one pixel inside the frame: a client rectangle of 0,0,75,23 becomes
    // 1,1,74,22.
    r = r.Inflate(-1, -1);
  }
  if (pushed) dc.FrameRect(r, GetSysColorBrush(COLOR_BTNSHADOW));
  else dc.DrawEdge(r, EDGE_RAISED, BF_RECT);

  const std::string caption = GetWindowText(hwnd);
  // Text keeps 4 pixels off each side. A pushed button shifts it 1 pixel right and down so it
  // looks pressed in.
  Rect textRect = GetClientRect(hwnd).Inflate(-4, -4);
  if (pushed) textRect = textRect.Offset(1, 1);
  const unsigned format = DT_CENTER | ((GetStyle(hwnd) & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  if (format & DT_WORDBREAK) {
    // Several lines are centred as a block.
    Rect measure = textRect;
    SelectFont(dc, font);
    DrawText(dc, caption, &measure, format | DT_CALCRECT);
    // The block is centred by measuring first: an area 40 high holding text 30 high moves down 5.
    // The max(0, …) keeps text taller than the area from moving up.
    textRect.top += std::max(0, (textRect.Height() - measure.Height()) / 2);
  }
  SelectFont(dc, font);
  dc.SetBkMode(TRANSPARENT);
  if (enabled) DrawText(dc, caption, &textRect, format);
  else DrawDisabledText(dc, caption, &textRect, format);
  // This uses the unshifted rectangle, so the focus frame stays put while the button is pushed.
  if (focused) dc.DrawFocusRect(GetClientRect(hwnd).Inflate(-4, -4));
}

void Paint(Hwnd hwnd, Dc& dc) {
  if (OwnerDrawn(hwnd)) DrawOwner(hwnd, dc, ODA_DRAWENTIRE);
  else DrawClassic(hwnd, dc);
}

// Shows a change of the pushed state or the focus at once where it can, else when the window paints next.
void Redraw(Hwnd hwnd, unsigned ownerAction) {
  // Only a visible owner-drawn button gets a partial ODA_SELECT or ODA_FOCUS request. Every other
  // case repaints the whole client area without erasing, and does it at once through UpdateWindow.
  if (OwnerDrawn(hwnd) && DrawsNow(hwnd)) {
    if (WindowDcPtr dc = GetDC(hwnd)) {
      DrawOwner(hwnd, *dc, ownerAction);
      return;
    }
  }
  InvalidateRect(hwnd, nullptr, false);
  UpdateWindow(hwnd);
}

void SetPushed(Hwnd hwnd, bool pushed) {
  ButtonData* d = DataOf(hwnd);
  // An unchanged state draws nothing, so mouse moves that keep the same state cost nothing.
  if (!d || d->pushed == pushed) return;
  d->pushed = pushed;
  Redraw(hwnd, ODA_SELECT);
}

void Clicked(Hwnd hwnd) {
  if (!IsWindowEnabled(hwnd)) return;
  // Every click, whether by mouse, Space or BM_CLICK, ends here, so a disabled button never
  // notifies.
  SendMessage(GetParent(hwnd), WM_COMMAND, MakeWParam(static_cast<int>(GetWindowId(hwnd)), BN_CLICKED), hwnd);
}

bool Inside(Hwnd hwnd, LParam lParam) { return GetClientRect(hwnd).Contains(PointFromLParam(lParam)); }

LResult ButtonProc(Hwnd hwnd, Message msg, WParam wParam, LParam lParam) {
  // When PaintOwnClient answers the message, Paint does the drawing and the switch is skipped.
  if (auto painted = PaintOwnClient(hwnd, msg, wParam, [hwnd](Dc& dc) { Paint(hwnd, dc); })) return *painted;
  switch (msg) {
    // The entry exists before default creation runs, so messages sent during creation find it.
    case WM_NCCREATE: Buttons()[hwnd] = ButtonData{}; return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY: Buttons().erase(hwnd); return 0;
    case WM_GETDLGCODE:
      return DLGC_BUTTON | (Kind(hwnd) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_SETFONT:
      if (ButtonData* d = DataOf(hwnd)) {
        // The shared_ptr is copied, so the button keeps the font alive. A wParam of 0 returns to
        // the default font.
        d->font = wParam ? *reinterpret_cast<const std::shared_ptr<const Font>*>(wParam) : nullptr;
        if (lParam) InvalidateRect(hwnd, nullptr, true);
      }
      return 0;
    case WM_GETFONT: {
      const ButtonData* d = DataOf(hwnd);
      // The pointer is valid until the next WM_SETFONT or until the button is destroyed.
      return d && d->font ? reinterpret_cast<LResult>(&d->font) : 0;
    }
    case WM_SETTEXT: {
      const LResult r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, true);
      return r;
    }
    case WM_ENABLE:
      if (!wParam) {
        // A button disabled while pushed comes up without clicking.
        if (ButtonData* d = DataOf(hwnd)) d->tracking = d->spaceDown = false;
        // Both press sources are cleared before the capture is released, so WM_CAPTURECHANGED
        // finds nothing to cancel and no click follows.
        if (GetCapture() == hwnd) ReleaseCapture();
        SetPushed(hwnd, false);
      }
      InvalidateRect(hwnd, nullptr, true);
      return 0;
    case WM_SETFOCUS: Redraw(hwnd, ODA_FOCUS); return 0;
    case WM_KILLFOCUS:
      if (ButtonData* d = DataOf(hwnd)) {
        // Losing the focus half way through a Space press cancels it.
        if (d->spaceDown) {
          d->spaceDown = false;
          // While a mouse press is still tracked, the mouse decides the pushed state.
          if (!d->tracking) SetPushed(hwnd, false);
        }
      }
      // SetPushed may have sent messages that destroyed the button.
      if (IsWindow(hwnd)) Redraw(hwnd, ODA_FOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      ButtonData* d = DataOf(hwnd);
      if (!d) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // SetFocus runs other windows' focus handlers, which may destroy or disable this button, so
      // its data is fetched again.
      if ((d = DataOf(hwnd)) == nullptr || !IsWindowEnabled(hwnd)) return 0;
      d->tracking = true;
      SetCapture(hwnd);
      SetPushed(hwnd, true);
      return 0;
    }
    case WM_MOUSEMOVE: {
      const ButtonData* d = DataOf(hwnd);
      // Press, drag out and the button comes up; drag back in and it goes down again. A held Space
      // keeps it down throughout.
      if (d && d->tracking) SetPushed(hwnd, Inside(hwnd, lParam) || d->spaceDown);
      return 0;
    }
    case WM_LBUTTONUP: {
      ButtonData* d = DataOf(hwnd);
      if (!d || !d->tracking) return 0;  // a release without a press here is no click
      d->tracking = false;
      // The click depends only on where the release happens. If Space is still held, the button
      // stays pushed until the Space key comes up.
      const bool click = Inside(hwnd, lParam);
      if (!d->spaceDown) SetPushed(hwnd, false);
      if (GetCapture() == hwnd) ReleaseCapture();
      if (click && IsWindow(hwnd)) Clicked(hwnd);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window taking the capture cancels the press without a click. An lParam equal to
      // the button means it still holds the capture.
      if (ButtonData* d = DataOf(hwnd); d && d->tracking && static_cast<Hwnd>(lParam) != hwnd) {
        d->tracking = false;
        if (!d->spaceDown) SetPushed(hwnd, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        ButtonData* d = DataOf(hwnd);
        // Held-down Space repeats its key-down; only the first one counts.
        if (d && !d->spaceDown && !d->tracking && IsWindowEnabled(hwnd)) {
          // Space is ignored while a mouse press is tracked or the button is disabled.
          d->spaceDown = true;
          SetPushed(hwnd, true);
        }
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE) {
        ButtonData* d = DataOf(hwnd);
        if (!d || !d->spaceDown) return 0;
        d->spaceDown = false;
        // A release by BM_SETSTATE during the press cancels the click.
        const bool click = d->pushed;
        // The button comes up before WM_COMMAND, so the parent sees it released.
        SetPushed(hwnd, false);
        if (click && IsWindow(hwnd)) Clicked(hwnd);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CHAR: return 0;  // Space works through its key messages; no character does anything here
    // BM_CLICK neither pushes nor redraws the button.
    case BM_CLICK: Clicked(hwnd); return 0;
    case BM_GETSTATE: {
      const ButtonData* d = DataOf(hwnd);
      return (d && d->pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    }
    case BM_SETSTATE: SetPushed(hwnd, wParam != 0); return 0;
    case BM_SETSTYLE:
      // Only the kind bits are replaced, so BS_MULTILINE and other style bits are kept.
      SetStyle(hwnd, (GetStyle(hwnd) & ~BS_TYPEMASK) | (static_cast<std::uint32_t>(wParam) & BS_TYPEMASK));
      if (lParam) InvalidateRect(hwnd, nullptr, true);
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

namespace detail {

void RegisterButtonClass() {
  if (IsClassRegistered(kButtonClass)) return;
  // CS_DBLCLKS delivers a fast second press as WM_LBUTTONDBLCLK, which the procedure treats as
  // another press.
  RegisterClass({kButtonClass, &ButtonProc, CS_DBLCLKS, Cursor::Arrow, COLOR_BTNFACE});
}

}  // namespace detail
}  // namespace pf
