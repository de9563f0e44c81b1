// The standard scroll bars: scroll information per window, geometry, the classic look and the mouse.
//
// A press on a bar is followed by a small hidden window that holds the mouse capture until the button goes up,
// so the scrolled window's own procedure never sees the mouse messages of the drag, and its timer drives the
// auto-repeat. Nothing blocks: every step is one message.
#include "platform/scroll_bar.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/color.h"
#include "platform/frame_metrics.h"
#include "platform/system.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace pf {
namespace {

// The parts of a bar; for the arrows and pages the number is also the scroll code they send.
enum Part : int { kNone = -1, kArrowBefore = 0, kArrowAfter = 1, kPageBefore = 2, kPageAfter = 3, kThumb = 5 };

struct BarData {
  bool set = false;  // information was given at least once
  int min = 0;
  int max = 100;
  unsigned page = 0;
  int pos = 0;
  unsigned disabledArrows = 0;  // ESB_DISABLE_LTUP / ESB_DISABLE_RTDN
};

struct WindowBars {
  BarData bars[2];  // SB_HORZ, SB_VERT
};

std::unordered_map<Hwnd, WindowBars>& AllBars() {
  static std::unordered_map<Hwnd, WindowBars> bars;
  return bars;
}

// Handles are never reused, so the records of windows that are gone only take room; they are dropped now and
// then rather than on every destruction.
void ForgetDeadWindows() {
  static std::size_t pruneAt = 64;
  auto& bars = AllBars();
  if (bars.size() < pruneAt) return;
  for (auto it = bars.begin(); it != bars.end();) it = IsWindow(it->first) ? std::next(it) : bars.erase(it);
  pruneAt = std::max<std::size_t>(64, bars.size() * 2);
}

const BarData& BarOf(Hwnd hwnd, int bar) {
  static const BarData kDefault;
  auto& bars = AllBars();
  auto it = bars.find(hwnd);
  return it == bars.end() ? kDefault : it->second.bars[bar];
}

BarData& MutableBarOf(Hwnd hwnd, int bar) {
  ForgetDeadWindows();
  return AllBars()[hwnd].bars[bar];
}

std::uint32_t StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }
bool IsStandardBar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }

// The highest position the thumb can reach.
std::int64_t MaxPosition(const BarData& d) {
  const std::int64_t page = std::max<std::int64_t>(d.page, 1);
  return std::max<std::int64_t>(d.min, static_cast<std::int64_t>(d.max) - page + 1);
}

// The pressed or dragged part of one bar; at most one at a time.
struct Tracking {
  Hwnd hwnd = 0;
  Hwnd tracker = 0;  // the hidden window holding the capture
  int bar = SB_VERT;
  Part pressed = kNone;
  Part shownPressed = kNone;
  // Dragging the thumb.
  int grabOffset = 0;  // pointer's distance from the thumb's start at the press
  int thumbStart = 0;  // where the dragged thumb is drawn, along the bar from its start
  int trackPos = 0;
  bool ending = false;
};
std::optional<Tracking>& Track() {
  static std::optional<Tracking> tracking;
  return tracking;
}

// A bar laid out along its length: offsets from the bar's start (top or left).
struct Layout {
  Rect bar;  // window coordinates
  bool vertical = true;
  int length = 0;
  int arrow = 0;  // length of each arrow button
  bool enabled = false;
  bool hasThumb = false;
  int thumbStart = 0;
  int thumbLength = 0;
};

bool BarEnabled(Hwnd hwnd, const BarData& d) {
  return IsWindowEnabled(hwnd) && d.disabledArrows != ESB_DISABLE_BOTH && MaxPosition(d) > d.min;
}

Layout LayOut(Hwnd hwnd, int bar, const Rect& barRect) {
  Layout l;
  l.bar = barRect;
  l.vertical = bar == SB_VERT;
  l.length = l.vertical ? barRect.Height() : barRect.Width();
  const int arrowSize = GetSystemMetrics(l.vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
  l.arrow = std::min(arrowSize, l.length / 2);
  const BarData& d = BarOf(hwnd, bar);
  l.enabled = BarEnabled(hwnd, d);
  const int track = l.length - 2 * l.arrow;
  if (!l.enabled || track <= 0) return l;
  const std::int64_t span = static_cast<std::int64_t>(d.max) - d.min + 1;
  std::int64_t thumb = d.page == 0 ? arrowSize : static_cast<std::int64_t>(d.page) * track / span;
  thumb = std::max<std::int64_t>(thumb, kMinScrollThumb);
  if (thumb > track) return l;  // too short for a thumb: only the arrows work
  l.hasThumb = true;
  l.thumbLength = static_cast<int>(thumb);
  const std::int64_t reach = MaxPosition(d) - d.min;
  const std::int64_t free = track - thumb;
  std::int64_t offset = reach > 0 ? (static_cast<std::int64_t>(d.pos) - d.min) * free / reach : 0;
  offset = std::clamp<std::int64_t>(offset, 0, free);
  l.thumbStart = l.arrow + static_cast<int>(offset);
  return l;
}

// The rectangle of a span along the bar, in window coordinates.
Rect Span(const Layout& l, int from, int to) {
  return l.vertical ? Rect{l.bar.left, l.bar.top + from, l.bar.right, l.bar.top + to}
                    : Rect{l.bar.left + from, l.bar.top, l.bar.left + to, l.bar.bottom};
}

Part PartAt(const Layout& l, Point windowPoint) {
  if (!l.bar.Contains(windowPoint)) return kNone;
  const int along = l.vertical ? windowPoint.y - l.bar.top : windowPoint.x - l.bar.left;
  if (along < l.arrow) return kArrowBefore;
  if (along >= l.length - l.arrow) return kArrowAfter;
  if (!l.enabled) return kNone;
  if (!l.hasThumb) return kNone;
  if (along < l.thumbStart) return kPageBefore;
  if (along >= l.thumbStart + l.thumbLength) return kPageAfter;
  return kThumb;
}

Rect BarRectOf(Hwnd hwnd, int bar) {
  const Rect window = GetWindowRect(hwnd);
  const FrameMetrics m = GetFrameMetrics(GetStyle(hwnd), GetExStyle(hwnd), window.GetSize());
  return bar == SB_VERT ? m.vScroll : m.hScroll;
}

Point ToWindow(Hwnd hwnd, Point screen) {
  const Rect window = GetWindowRect(hwnd);
  return {screen.x - window.left, screen.y - window.top};
}

bool ArrowDisabled(const BarData& d, Part part) {
  return (part == kArrowBefore && (d.disabledArrows & ESB_DISABLE_LTUP)) ||
         (part == kArrowAfter && (d.disabledArrows & ESB_DISABLE_RTDN));
}

// Repaints the frame, where the bars are, through the window's own non-client painting.
void RedrawBars(Hwnd hwnd, bool now) {
  const Rect none{};
  RedrawWindow(hwnd, &none, nullptr, RDW_INVALIDATE | RDW_FRAME | (now ? RDW_UPDATENOW : 0));
}

// ---- Painting ----

enum class Direction { Up, Down, Left, Right };

// A small filled triangle, drawn row by row so that it comes out the same size on every button.
void DrawArrowGlyph(Dc& dc, const Rect& button, Direction dir, int colorIndex, int dx, int dy) {
  const int base = std::max(1, std::min(button.Width(), button.Height()) / 2 - 1) | 1;  // odd, so it has a tip
  const int height = (base + 1) / 2;
  const Brush brush = GetSysColorBrush(colorIndex);
  const int cx = (button.left + button.right) / 2 + dx, cy = (button.top + button.bottom) / 2 + dy;
  for (int i = 0; i < height; ++i) {
    const int half = i;  // row i from the tip is 2i+1 pixels wide
    switch (dir) {
      case Direction::Up: {
        const int y = cy - height / 2 + i;
        dc.FillRect({cx - half, y, cx + half + 1, y + 1}, brush);
        break;
      }
      case Direction::Down: {
        const int y = cy + height / 2 - i;
        dc.FillRect({cx - half, y, cx + half + 1, y + 1}, brush);
        break;
      }
      case Direction::Left: {
        const int x = cx - height / 2 + i;
        dc.FillRect({x, cy - half, x + 1, cy + half + 1}, brush);
        break;
      }
      case Direction::Right: {
        const int x = cx + height / 2 - i;
        dc.FillRect({x, cy - half, x + 1, cy + half + 1}, brush);
        break;
      }
    }
  }
}

// The track: the scroll bar colour, or, while that is the button face itself, the classic checkerboard of face
// and highlight so that the thumb stands out. The pattern is anchored to the window, so it does not crawl.
void FillTrack(Dc& dc, const Rect& r) {
  if (r.IsEmpty()) return;
  dc.FillRect(r, GetSysColorBrush(COLOR_SCROLLBAR));
  if (GetSysColor(COLOR_SCROLLBAR) != GetSysColor(COLOR_BTNFACE)) return;
  const Color light = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left + ((r.left + y) & 1); x < r.right; x += 2) dc.SetPixel(x, y, light);
  }
}

void DrawArrowButton(Dc& dc, const Rect& r, Direction dir, bool pressed, bool disabled) {
  if (r.IsEmpty()) return;
  dc.FillRect(r, GetSysColorBrush(COLOR_BTNFACE));
  if (pressed) {
    dc.FrameRect(r, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    dc.DrawEdge(r, EDGE_RAISED, BF_RECT);
  }
  const int shift = pressed ? 1 : 0;
  if (disabled) {
    DrawArrowGlyph(dc, r, dir, COLOR_BTNHIGHLIGHT, 1, 1);
    DrawArrowGlyph(dc, r, dir, COLOR_BTNSHADOW, 0, 0);
  } else {
    DrawArrowGlyph(dc, r, dir, COLOR_BTNTEXT, shift, shift);
  }
}

void PaintBar(Dc& dc, Hwnd hwnd, int bar, const Rect& barRect) {
  if (barRect.IsEmpty()) return;
  Layout l = LayOut(hwnd, bar, barRect);
  const BarData& d = BarOf(hwnd, bar);
  const auto& t = Track();
  const bool tracked = t && t->hwnd == hwnd && t->bar == bar;
  const Part shown = tracked ? t->shownPressed : kNone;
  if (tracked && t->pressed == kThumb && l.hasThumb) l.thumbStart = t->thumbStart;

  const Brush pressedTrack = GetSysColorBrush(COLOR_3DDKSHADOW);
  auto track = [&](const Rect& r, bool pressed) {
    if (pressed) dc.FillRect(r, pressedTrack);
    else FillTrack(dc, r);
  };
  if (!l.hasThumb) {
    track(Span(l, l.arrow, l.length - l.arrow), false);
  } else {
    track(Span(l, l.arrow, l.thumbStart), shown == kPageBefore);
    track(Span(l, l.thumbStart + l.thumbLength, l.length - l.arrow), shown == kPageAfter);
    const Rect thumb = Span(l, l.thumbStart, l.thumbStart + l.thumbLength);
    dc.FillRect(thumb, GetSysColorBrush(COLOR_BTNFACE));
    dc.DrawEdge(thumb, EDGE_RAISED, BF_RECT);
  }
  const bool vertical = l.vertical;
  DrawArrowButton(dc, Span(l, 0, l.arrow), vertical ? Direction::Up : Direction::Left, shown == kArrowBefore,
                  !l.enabled || ArrowDisabled(d, kArrowBefore));
  DrawArrowButton(dc, Span(l, l.length - l.arrow, l.length), vertical ? Direction::Down : Direction::Right,
                  shown == kArrowAfter, !l.enabled || ArrowDisabled(d, kArrowAfter));
}

void PaintBars(Dc& dc, Hwnd hwnd, const Rect& vScroll, const Rect& hScroll) {
  PaintBar(dc, hwnd, SB_VERT, vScroll);
  PaintBar(dc, hwnd, SB_HORZ, hScroll);
}

// ---- Mouse ----

constexpr std::uintptr_t kDelayTimer = 1, kRepeatTimer = 2;
constexpr char kTrackerClass[] = "#ScrollBarTracker";

void SendScroll(Hwnd hwnd, int bar, int code, int pos) {
  const int high = std::clamp(pos, 0, 0xFFFF);
  SendMessage(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MakeWParam(code, high), 0);
}

// Lets go of the mouse and tells the window that scrolling has ended.
void EndTracking(bool finished) {
  auto& t = Track();
  if (!t || t->ending) return;
  t->ending = true;
  const Tracking done = *t;
  KillTimer(done.tracker, kDelayTimer);
  KillTimer(done.tracker, kRepeatTimer);
  if (GetCapture() == done.tracker) ReleaseCapture();
  t.reset();
  if (IsWindow(done.hwnd)) {
    if (finished && done.pressed == kThumb) SendScroll(done.hwnd, done.bar, SB_THUMBPOSITION, done.trackPos);
    if (IsWindow(done.hwnd)) SendScroll(done.hwnd, done.bar, SB_ENDSCROLL, 0);
    if (IsWindow(done.hwnd)) RedrawBars(done.hwnd, false);
  }
  DestroyWindow(done.tracker);
}

// The part under the pointer of the bar being tracked, shown pressed while it is the pressed one.
void FollowPointer(Point screen) {
  auto& t = Track();
  const Hwnd hwnd = t->hwnd;
  const Layout l = LayOut(hwnd, t->bar, BarRectOf(hwnd, t->bar));
  if (t->pressed == kThumb) {
    if (!l.hasThumb) return;
    const Point p = ToWindow(hwnd, screen);
    const int along = l.vertical ? p.y - l.bar.top : p.x - l.bar.left;
    const int free = l.length - 2 * l.arrow - l.thumbLength;
    const int start = std::clamp(along - t->grabOffset, l.arrow, l.arrow + free);
    const BarData& d = BarOf(hwnd, t->bar);
    const std::int64_t reach = MaxPosition(d) - d.min;
    const int pos = free > 0 ? static_cast<int>(d.min +
                                                (static_cast<std::int64_t>(start - l.arrow) * reach + free / 2) / free)
                             : d.pos;
    const bool moved = start != t->thumbStart;
    t->thumbStart = start;
    if (moved) RedrawBars(hwnd, true);
    if (Track() && pos != Track()->trackPos) {
      Track()->trackPos = pos;
      SendScroll(hwnd, Track()->bar, SB_THUMBTRACK, pos);
    }
    return;
  }
  const Part under = PartAt(l, ToWindow(hwnd, screen));
  const Part shown = under == t->pressed ? t->pressed : kNone;
  if (shown != t->shownPressed) {
    t->shownPressed = shown;
    RedrawBars(hwnd, true);
  }
}

LResult TrackerProc(Hwnd self, Message msg, WParam wParam, LParam lParam) {
  auto& t = Track();
  const bool mine = t && t->tracker == self;
  if (mine && !IsWindow(t->hwnd)) {
    EndTracking(false);
    return DefWindowProc(self, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_MOUSEMOVE:
      if (mine) FollowPointer(ClientToScreen(self, PointFromLParam(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (mine) EndTracking(true);
      return 0;
    case WM_CAPTURECHANGED:
      if (mine) EndTracking(false);
      return 0;
    case WM_DESTROY:
      // Gone with its owner: the scrolled window is going too, so there is nobody left to tell.
      if (mine && !t->ending) t.reset();
      return 0;
    case WM_TIMER: {
      if (!mine) return 0;
      if (wParam == kDelayTimer) {
        KillTimer(self, kDelayTimer);
        SetTimer(self, kRepeatTimer, kScrollRepeatIntervalMs);
      } else if (wParam != kRepeatTimer) {
        return 0;
      }
      // The thumb may have moved under a held page click, so the part under the pointer is found again first.
      FollowPointer(GetCursorPos());
      auto& now = Track();
      if (now && now->tracker == self && now->shownPressed != kNone) {
        SendScroll(now->hwnd, now->bar, now->shownPressed, 0);
        if (Track() && Track()->tracker == self) FollowPointer(GetCursorPos());
      }
      return 0;
    }
    default: return DefWindowProc(self, msg, wParam, lParam);
  }
}

void PressBar(Hwnd hwnd, LResult hit, Point screen) {
  if (Track()) EndTracking(false);
  const int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
  const Layout l = LayOut(hwnd, bar, BarRectOf(hwnd, bar));
  const Point p = ToWindow(hwnd, screen);
  const Part part = PartAt(l, p);
  const BarData& d = BarOf(hwnd, bar);
  if (part == kNone || !l.enabled || ArrowDisabled(d, part)) return;
  if (!GetKeyState(VK_LBUTTON)) return;  // the button is already up again: nothing to follow
  if (!IsClassRegistered(kTrackerClass)) RegisterClass({kTrackerClass, TrackerProc});
  const Hwnd tracker = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kTrackerClass, "", WS_POPUP, 0, 0, 0, 0,
                                      GetAncestorRoot(hwnd));
  if (!tracker) return;
  Tracking t;
  t.hwnd = hwnd;
  t.tracker = tracker;
  t.bar = bar;
  t.pressed = part;
  if (part == kThumb) {
    const int along = l.vertical ? p.y - l.bar.top : p.x - l.bar.left;
    t.grabOffset = along - l.thumbStart;
    t.thumbStart = l.thumbStart;
    t.trackPos = d.pos;
  } else {
    t.shownPressed = part;
  }
  Track() = t;
  SetCapture(tracker);
  if (part == kThumb) {
    RedrawBars(hwnd, true);
    return;
  }
  SetTimer(tracker, kDelayTimer, kScrollRepeatDelayMs);
  RedrawBars(hwnd, true);
  if (IsWindow(hwnd)) SendScroll(hwnd, bar, part, 0);
}

const bool kHooksInstalled = [] {
  detail::ScrollBarPainter() = PaintBars;
  detail::ScrollBarPress() = PressBar;
  return true;
}();

}  // namespace

int SetScrollInfo(Hwnd hwnd, int bar, const ScrollInfo& info, bool redraw) {
  if (!IsWindow(hwnd) || !IsStandardBar(bar)) return 0;
  BarData& d = MutableBarOf(hwnd, bar);
  const BarData before = d;
  d.set = true;
  if (info.mask & SIF_RANGE) {
    d.min = info.min;
    d.max = std::max(info.min, info.max);
  }
  if (info.mask & SIF_PAGE) d.page = info.page;
  const std::int64_t span = static_cast<std::int64_t>(d.max) - d.min + 1;
  if (d.page > span) d.page = static_cast<unsigned>(span);
  if (info.mask & SIF_POS) d.pos = info.pos;
  d.pos = static_cast<int>(std::clamp<std::int64_t>(d.pos, d.min, MaxPosition(d)));
  const bool changed = before.min != d.min || before.max != d.max || before.page != d.page || before.pos != d.pos;
  if (redraw && changed && (GetStyle(hwnd) & StyleBit(bar))) RedrawBars(hwnd, false);
  return d.pos;
}

bool GetScrollInfo(Hwnd hwnd, int bar, ScrollInfo* info) {
  if (!info || !IsWindow(hwnd) || !IsStandardBar(bar)) return false;
  const BarData& d = BarOf(hwnd, bar);
  if (!d.set && !(GetStyle(hwnd) & StyleBit(bar))) return false;
  if (info->mask & SIF_RANGE) {
    info->min = d.min;
    info->max = d.max;
  }
  if (info->mask & SIF_PAGE) info->page = d.page;
  if (info->mask & SIF_POS) info->pos = d.pos;
  if (info->mask & SIF_TRACKPOS) {
    const auto& t = Track();
    const bool dragging = t && t->hwnd == hwnd && t->bar == bar && t->pressed == kThumb;
    info->trackPos = dragging ? t->trackPos : d.pos;
  }
  return true;
}

bool EnableScrollBar(Hwnd hwnd, int bar, unsigned arrows) {
  if (!IsWindow(hwnd) || (!IsStandardBar(bar) && bar != SB_BOTH)) return false;
  bool changed = false;
  for (int b : {SB_HORZ, SB_VERT}) {
    if (bar != SB_BOTH && bar != b) continue;
    BarData& d = MutableBarOf(hwnd, b);
    const unsigned next = arrows & ESB_DISABLE_BOTH;
    if (d.disabledArrows != next) {
      d.disabledArrows = next;
      changed = true;
    }
  }
  if (changed) RedrawBars(hwnd, false);
  return changed;
}

bool ShowScrollBar(Hwnd hwnd, int bar, bool show) {
  if (!IsWindow(hwnd)) return false;
  std::uint32_t bits = 0;
  if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
  if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
  if (!bits) return false;
  const std::uint32_t style = GetStyle(hwnd);
  const std::uint32_t next = show ? (style | bits) : (style & ~bits);
  if (next == style) return true;
  SetStyle(hwnd, next);
  SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

bool GetScrollBarInfo(Hwnd hwnd, int bar, ScrollBarInfo* info) {
  if (!info || !IsWindow(hwnd) || !IsStandardBar(bar)) return false;
  *info = ScrollBarInfo{};
  if (!(GetStyle(hwnd) & StyleBit(bar))) {
    info->state[0] = STATE_SYSTEM_INVISIBLE;
    return true;
  }
  const Rect barRect = BarRectOf(hwnd, bar);
  const Rect window = GetWindowRect(hwnd);
  info->rcScrollBar = barRect.Offset(window.left, window.top);
  if (barRect.IsEmpty()) {
    info->state[0] = STATE_SYSTEM_OFFSCREEN;
    return true;
  }
  Layout l = LayOut(hwnd, bar, barRect);
  const auto& t = Track();
  const bool tracked = t && t->hwnd == hwnd && t->bar == bar;
  if (tracked && t->pressed == kThumb && l.hasThumb) l.thumbStart = t->thumbStart;
  info->dxyLineButton = l.arrow;
  if (l.hasThumb) {
    info->xyThumbTop = l.thumbStart;
    info->xyThumbBottom = l.thumbStart + l.thumbLength;
  }
  const BarData& d = BarOf(hwnd, bar);
  if (!l.enabled) info->state[0] |= STATE_SYSTEM_UNAVAILABLE;
  if (!l.enabled || ArrowDisabled(d, kArrowBefore)) info->state[1] |= STATE_SYSTEM_UNAVAILABLE;
  if (!l.enabled || ArrowDisabled(d, kArrowAfter)) info->state[5] |= STATE_SYSTEM_UNAVAILABLE;
  if (!l.hasThumb) {
    info->state[2] = info->state[3] = info->state[4] = STATE_SYSTEM_INVISIBLE;
  }
  if (tracked) {
    const Part shown = t->pressed == kThumb ? kThumb : t->shownPressed;
    const int index = shown == kArrowBefore  ? 1
                      : shown == kPageBefore ? 2
                      : shown == kThumb      ? 3
                      : shown == kPageAfter  ? 4
                      : shown == kArrowAfter ? 5
                                             : -1;
    if (index >= 0) info->state[index] |= STATE_SYSTEM_PRESSED;
  }
  return true;
}

}  // namespace pf
