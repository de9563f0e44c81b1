// Static text: aligned, word-wrapped text in the parent's colours.
#include "platform/static_text.h"

#include <memory>
#include <unordered_map>

#include "platform/color.h"
#include "platform/text.h"
#include "platform/window.h"

namespace pf {
namespace {

constexpr const char* kStaticClass = "Static";

// Fonts set by WM_SETFONT, keyed by window. A static with no entry paints with the default GUI
// font, and its entry is erased at WM_NCDESTROY.
std::unordered_map<Hwnd, std::shared_ptr<const Font>>& Fonts() {
  static std::unordered_map<Hwnd, std::shared_ptr<const Font>> fonts;
  return fonts;
}

void Paint(Hwnd hwnd, Dc& dc) {
  const Rect client = GetClientRect(hwnd);
  // The default colours are set before asking the parent, so its WM_CTLCOLORSTATIC handler can
  // override them on the same DC.
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
  const LResult answer = SendMessage(GetParent(hwnd), WM_CTLCOLORSTATIC, reinterpret_cast<WParam>(&dc), hwnd);
  // The parent's handler may have destroyed this static; if so, nothing more is painted.
  if (!IsWindow(hwnd)) return;
  // A non-zero answer is taken as a Brush* that the parent keeps alive.
  dc.FillRect(client, answer ? *reinterpret_cast<const Brush*>(answer) : GetSysColorBrush(COLOR_BTNFACE));

  const std::uint32_t style = GetStyle(hwnd);
  const std::uint32_t kind = style & SS_TYPEMASK;
  // Only SS_CENTER and SS_RIGHT change the alignment; any other type under SS_TYPEMASK draws
  // left-aligned. Text always wraps at words and expands tabs.
  unsigned format = DT_WORDBREAK | DT_EXPANDTABS |
                    (kind == SS_CENTER  ? DT_CENTER
                     : kind == SS_RIGHT ? DT_RIGHT
                                        : DT_LEFT);
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  auto font = Fonts().count(hwnd) ? Fonts()[hwnd] : nullptr;
  SelectFont(dc, font ? font : DefaultGuiFont());
  // Transparent, so the text lies on the background already filled.
  dc.SetBkMode(TRANSPARENT);
  Rect r = client;
  const std::string text = GetWindowText(hwnd);
  if (IsWindowEnabled(hwnd)) DrawText(dc, text, &r, format);
  else DrawDisabledText(dc, text, &r, format);
}

LResult StaticProc(Hwnd hwnd, Message msg, WParam wParam, LParam lParam) {
  // PaintOwnClient handles the painting messages; every other message falls through to the switch.
  if (auto painted = PaintOwnClient(hwnd, msg, wParam, [hwnd](Dc& dc) { Paint(hwnd, dc); })) return *painted;
  switch (msg) {
    case WM_NCDESTROY: Fonts().erase(hwnd); return 0;
    case WM_NCHITTEST:
      // Without SS_NOTIFY the mouse passes through to the parent.
      if (!(GetStyle(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
      // wParam points at a shared_ptr<const Font>, and the stored copy shares ownership of the
      // font. A zero wParam returns to the default font, and a non-zero lParam repaints at once.
      if (wParam) Fonts()[hwnd] = *reinterpret_cast<const std::shared_ptr<const Font>*>(wParam);
      else Fonts().erase(hwnd);
      if (lParam) InvalidateRect(hwnd, nullptr, true);
      return 0;
    case WM_GETFONT: {
      auto it = Fonts().find(hwnd);
      // Answers a pointer to the stored shared_ptr, valid until the font is replaced or the window
      // destroyed. It answers 0 when no font was set.
      return it == Fonts().end() ? 0 : reinterpret_cast<LResult>(&it->second);
    }
    case WM_SETTEXT: {
      // The default handler stores the text first, so the repaint it triggers sees the new text.
      const LResult r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, true);
      return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, true); return 0;
    case WM_SIZE:
      // Wrapped and aligned text moves as a whole when the width changes.
      InvalidateRect(hwnd, nullptr, true);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

namespace detail {

void RegisterStaticClass() {
  // A second registration is skipped, so repeated calls do nothing.
  if (IsClassRegistered(kStaticClass)) return;
  RegisterClass({kStaticClass, &StaticProc, 0, Cursor::Arrow, COLOR_BTNFACE});
}

}  // namespace detail
}  // namespace pf
