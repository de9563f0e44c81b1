// The platform's own plain frame: client area, hit test and painting of borders, caption and title buttons.
#include <algorithm>

#include "platform/color.h"
#include "platform/frame_metrics.h"
#include "platform/system.h"
#include "platform/window_internal.h"

namespace pf {

// The border width comes from the first matching style only: a thick frame wins over a dialog
// frame, which wins over a thin border, and no bit leaves 0. A caption needs both bits of the
// WS_CAPTION mask. Title buttons are laid out right to left from two pixels inside the caption
// with two-pixel gaps. For example, a border of 4, a caption of 19 and a button metric of 18 on a
// 200-wide window give a caption of {4,4,196,22}, close {178,6,194,20}, maximise from 160 to 176
// and minimise from 144 to 160.
FrameMetrics GetFrameMetrics(std::uint32_t style, std::uint32_t exStyle, Size size) {
  FrameMetrics m;
  const bool child = style & WS_CHILD;
  m.sizable = style & WS_THICKFRAME;
  if (m.sizable) m.border = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) m.border = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER) m.border = GetSystemMetrics(SM_CXBORDER);
  if ((style & WS_CAPTION) == WS_CAPTION) {
    m.caption = (exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
  }
  if (exStyle & WS_EX_CLIENTEDGE) m.clientEdge = GetSystemMetrics(SM_CXEDGE);
  else if (exStyle & WS_EX_STATICEDGE) m.clientEdge = 1;
  if (m.caption) {
    // The bottom stops one row short of the caption height; PaintFrameInto fills that last row in
    // the button-face colour as a separator.
    m.captionRect = {m.border, m.border, size.cx - m.border, m.border + m.caption - 1};
    const bool tool = exStyle & WS_EX_TOOLWINDOW;
    const int bw = (tool ? GetSystemMetrics(SM_CXSMSIZE) : GetSystemMetrics(SM_CXSIZE)) - 2;
    const int bh = m.caption - 5;
    int right = m.captionRect.right - 2;
    const int top = m.captionRect.top + 2;
    if (style & WS_SYSMENU) {
      m.closeButton = Rect::FromSize(right - bw, top, bw, bh);
      right -= bw + 2;
      // Either box bit places both minimise and maximise, and the help button appears only when
      // neither bit is set.
      if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        m.maxButton = Rect::FromSize(right - bw, top, bw, bh);
        m.minButton = Rect::FromSize(right - 2 * bw, top, bw, bh);
        right -= 2 * bw + 2;
      } else if (exStyle & WS_EX_CONTEXTHELP) {
        m.helpButton = Rect::FromSize(right - bw, top, bw, bh);
      }
      if (!tool && !child) m.sysMenuIcon = Rect::FromSize(m.captionRect.left + 2, top, bh + 2, bh);
    }
  }
  const int inner = m.border + m.clientEdge;
  const int clientTop = inner + m.caption;
  const int sb = GetSystemMetrics(SM_CXVSCROLL);
  const bool left = exStyle & WS_EX_LEFTSCROLLBAR;
  // The vertical bar ends where a horizontal bar begins, and the horizontal bar stops short of the
  // vertical one on whichever side it sits. This leaves a square corner in between, which
  // PaintFrameInto fills.
  const int bottom = size.cy - inner - ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  if (style & WS_VSCROLL) {
    m.vScroll = left ? Rect{inner, clientTop, inner + sb, bottom}
                     : Rect{size.cx - inner - sb, clientTop, size.cx - inner, bottom};
  }
  if (style & WS_HSCROLL) {
    int l = inner + ((style & WS_VSCROLL) && left ? sb : 0);
    int r = size.cx - inner - ((style & WS_VSCROLL) && !left ? sb : 0);
    m.hScroll = {l, bottom, r, bottom + GetSystemMetrics(SM_CYHSCROLL)};
  }
  return m;
}

namespace detail {

// The rectangle stays in the coordinates of windowRect, inset by border plus client edge, with the
// caption taken off the top and any scroll bar's thickness off the matching side. A minimised
// window gets an empty rectangle at its top-left corner.
Rect DefaultClientRect(const WindowData& w, const Rect& windowRect) {
  FrameMetrics m = GetFrameMetrics(w.style, w.exStyle, windowRect.GetSize());
  if (w.style & WS_MINIMIZE) return {windowRect.left, windowRect.top, windowRect.left, windowRect.top};
  const int inner = m.border + m.clientEdge;
  Rect c{windowRect.left + inner, windowRect.top + inner + m.caption, windowRect.right - inner,
         windowRect.bottom - inner};
  if (!m.vScroll.IsEmpty() || (w.style & WS_VSCROLL)) {
    if (w.exStyle & WS_EX_LEFTSCROLLBAR) c.left += GetSystemMetrics(SM_CXVSCROLL);
    else c.right -= GetSystemMetrics(SM_CXVSCROLL);
  }
  if (w.style & WS_HSCROLL) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // Clamping keeps a window too small for its frame at zero size: with a width of 10, an inset of
  // 4 and a 16-pixel bar, the right edge would fall to -10 and is lifted to the left edge at 4.
  c.right = std::max(c.left, c.right);
  c.bottom = std::max(c.top, c.bottom);
  return c;
}

// Tests run in a fixed order, so earlier areas win over later ones. The order is outside the
// window, then the client area, then a minimised window as all caption, then the border band, the
// caption row and the scroll bars; anything left answers HTBORDER.
LResult DefaultHitTest(Hwnd hwnd, Point screen) {
  const WindowData* w = Find(hwnd);
  if (!w) return HTNOWHERE;
  Point origin = WindowOriginOnScreen(*w);
  Point p{screen.x - origin.x, screen.y - origin.y};
  const Size size = w->rect.GetSize();
  if (!Rect{0, 0, size.cx, size.cy}.Contains(p)) return HTNOWHERE;
  // client and rect share one coordinate system, so subtracting the window's origin gives the
  // client area relative to the window's top-left corner, the same frame as p.
  Rect client = Rect::FromSize(w->client.left - w->rect.left, w->client.top - w->rect.top, w->client.Width(),
                               w->client.Height());
  if (client.Contains(p)) return HTCLIENT;
  FrameMetrics m = GetFrameMetrics(w->style, w->exStyle, size);
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  if (p.x < m.border || p.y < m.border || p.x >= size.cx - m.border || p.y >= size.cy - m.border) {
    // A fixed frame or a maximised window answers a plain border, so no resize can start from it.
    if (!m.sizable || (w->style & WS_MAXIMIZE)) return HTBORDER;
    // Corners reach the button metric's length along each edge: with a metric of 18, a point at x
    // 5 on the top border answers HTTOPLEFT, and one at x 100 answers HTTOP.
    const int corner = GetSystemMetrics(SM_CXSIZE);
    const bool left = p.x < corner, right = p.x >= size.cx - corner;
    const bool top = p.y < corner, bottom = p.y >= size.cy - corner;
    if (p.y < m.border) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (p.y >= size.cy - m.border) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (p.x < m.border) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  // The row test uses the full caption height from its top, so the separator row under the caption
  // also counts as caption.
  if (m.caption && p.y >= m.captionRect.top && p.y < m.captionRect.top + m.caption) {
    if (m.closeButton.Contains(p)) return HTCLOSE;
    if (m.maxButton.Contains(p)) return HTMAXBUTTON;
    if (m.minButton.Contains(p)) return HTMINBUTTON;
    if (m.helpButton.Contains(p)) return HTHELP;
    if (m.sysMenuIcon.Contains(p)) return HTSYSMENU;
    return HTCAPTION;
  }
  if (m.vScroll.Contains(p)) return HTVSCROLL;
  if (m.hScroll.Contains(p)) return HTHSCROLL;
  return HTBORDER;
}

namespace {

// An empty rectangle means the metrics placed no such button, so nothing is drawn. Glyphs are
// centred on the button's midpoint; the close cross is two diagonals, each two pixels wide and
// seven steps long.
void DrawTitleButton(Dc& dc, const Rect& r, LResult which) {
  if (r.IsEmpty()) return;
  dc.FillRect(r, GetSysColorBrush(COLOR_BTNFACE));
  dc.DrawEdge(r, EDGE_RAISED, BF_RECT);
  Pen pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  dc.SelectPen(pen);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  if (which == HTCLOSE) {
    for (int d = -3; d <= 3; ++d) {
      dc.SetPixel(cx + d, cy + d, GetSysColor(COLOR_BTNTEXT));
      dc.SetPixel(cx + d - 1, cy + d, GetSysColor(COLOR_BTNTEXT));
      dc.SetPixel(cx + d, cy - d, GetSysColor(COLOR_BTNTEXT));
      dc.SetPixel(cx + d - 1, cy - d, GetSysColor(COLOR_BTNTEXT));
    }
  } else if (which == HTMINBUTTON) {
    dc.FillRect({cx - 4, cy + 2, cx + 2, cy + 4}, GetSysColor(COLOR_BTNTEXT));
  } else if (which == HTMAXBUTTON) {
    dc.FrameRect({cx - 4, cy - 4, cx + 5, cy + 4}, SolidBrush(GetSysColor(COLOR_BTNTEXT)));
    dc.FillRect({cx - 4, cy - 4, cx + 5, cy - 2}, GetSysColor(COLOR_BTNTEXT));
  } else if (which == HTHELP) {
    dc.FillRect({cx - 1, cy + 2, cx + 1, cy + 4}, GetSysColor(COLOR_BTNTEXT));
    dc.FillRect({cx - 1, cy - 1, cx + 1, cy + 1}, GetSysColor(COLOR_BTNTEXT));
    dc.FillRect({cx - 3, cy - 4, cx + 3, cy - 2}, GetSysColor(COLOR_BTNTEXT));
  }
}

}  // namespace

// Each of these is a function-local static built on first use and left empty until assigned; the
// frame code tests each one before calling it.
CaptionTextPainter& CaptionPainter() {
  static CaptionTextPainter painter;
  return painter;
}

ScrollBarFramePainter& ScrollBarPainter() {
  static ScrollBarFramePainter painter;
  return painter;
}

ScrollBarPressHandler& ScrollBarPress() {
  static ScrollBarPressHandler handler;
  return handler;
}

// Draws in window-relative coordinates with (0,0) at the window's top-left corner. A border of two
// or more pixels gets a raised edge, then one button-face ring per remaining pixel, so a border of
// 4 adds rings at insets 2 and 3. A client edge sits inside the border, below the caption.
void PaintFrameInto(Dc& dc, const WindowData& w) {
  const Size size = w.rect.GetSize();
  FrameMetrics m = GetFrameMetrics(w.style, w.exStyle, size);
  Rect r{0, 0, size.cx, size.cy};
  if (m.border >= 2) {
    dc.DrawEdge(r, EDGE_RAISED, BF_RECT);
    Rect inner = r.Inflate(-2, -2);
    for (int i = 2; i < m.border; ++i, inner = inner.Inflate(-1, -1)) {
      dc.FrameRect(inner, GetSysColorBrush(COLOR_BTNFACE));
    }
  } else if (m.border == 1) {
    dc.FrameRect(r, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  if (m.clientEdge) {
    Rect edge{m.border, m.border + m.caption, size.cx - m.border, size.cy - m.border};
    dc.DrawEdge(edge, m.clientEdge == 1 ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  }
  if (m.caption) {
    const bool active = w.frameActive;
    Rect bar = m.captionRect;
    dc.FillRect(bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    dc.FillRect({bar.left, bar.bottom, bar.right, bar.bottom + 1}, GetSysColorBrush(COLOR_BTNFACE));
    // Caption text runs from just past the system-menu icon, or 4 pixels in, to 2 pixels before
    // the leftmost title button.
    Rect textRect{
        bar.left + (m.sysMenuIcon.IsEmpty() ? 4 : m.sysMenuIcon.right + 2), bar.top,
        (m.minButton.IsEmpty() ? (m.helpButton.IsEmpty() ? m.closeButton.left : m.helpButton.left) : m.minButton.left) -
            2,
        bar.bottom};
    // Without a close button there are no title buttons at all, and the empty close rectangle's
    // left edge marks no position, so the text runs to the bar's end instead.
    if (m.closeButton.IsEmpty()) textRect.right = bar.right - 2;
    if (CaptionPainter()) {
      CaptionPainter()(dc, textRect, w.text, active, (w.exStyle & WS_EX_TOOLWINDOW) != 0);
    }
    DrawTitleButton(dc, m.closeButton, HTCLOSE);
    DrawTitleButton(dc, m.maxButton, HTMAXBUTTON);
    DrawTitleButton(dc, m.minButton, HTMINBUTTON);
    DrawTitleButton(dc, m.helpButton, HTHELP);
  }
  if (!m.vScroll.IsEmpty() || !m.hScroll.IsEmpty()) {
    // The standard scroll bars paint themselves when their half of the platform is linked in; without it the
    // plain frame fills their place so no stale pixels show.
    if (ScrollBarPainter()) {
      ScrollBarPainter()(dc, w.hwnd, m.vScroll, m.hScroll);
    } else {
      if (!m.vScroll.IsEmpty()) dc.FillRect(m.vScroll, GetSysColorBrush(COLOR_SCROLLBAR));
      if (!m.hScroll.IsEmpty()) dc.FillRect(m.hScroll, GetSysColorBrush(COLOR_SCROLLBAR));
    }
    // Both bars present leave the corner square between them, which gets the button-face colour.
    if (!m.vScroll.IsEmpty() && !m.hScroll.IsEmpty()) {
      dc.FillRect({m.vScroll.left, m.hScroll.top, m.vScroll.right, m.hScroll.bottom}, GetSysColorBrush(COLOR_BTNFACE));
    }
  }
}

// Frameless windows, whose client rectangle equals the window rectangle, are skipped. The frame
// DC's clip excludes the client area, so no frame drawing can spill into it.
void DefaultPaintFrame(Hwnd hwnd) {
  WindowData* w = Find(hwnd);
  if (!w || w->client == w->rect) return;
  WindowDcPtr dc = GetFrameDC(hwnd);
  if (dc) PaintFrameInto(*dc, *w);
}

}  // namespace detail
}  // namespace pf
