#pragma once
// The standard scroll bars a window gets from WS_VSCROLL and WS_HSCROLL: their scroll information, their place in
// the frame, their classic look and their mouse handling.
//
// A scroll bar only reports: arrows, page clicks and thumb drags arrive at the window as WM_VSCROLL / WM_HSCROLL
// (low word of wParam the scroll code, high word the position for the thumb codes), and the window's own
// procedure does the scrolling by calling SetScrollInfo. A bar whose range holds nothing to scroll stays visible,
// drawn disabled; only ShowScrollBar adds or removes it.
#include <cstdint>

#include "platform/geometry.h"
#include "platform/messages.h"

namespace pf {

// Which bar.
inline constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
// ScrollInfo::mask.
inline constexpr unsigned SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8,
                          SIF_TRACKPOS = 0x10, SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
// Scroll codes (low word of wParam of WM_VSCROLL / WM_HSCROLL).
inline constexpr int SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
                     SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6,
                     SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
// EnableScrollBar arrows.
inline constexpr unsigned ESB_ENABLE_BOTH = 0, ESB_DISABLE_LTUP = 1, ESB_DISABLE_LEFT = 1, ESB_DISABLE_UP = 1,
                          ESB_DISABLE_RTDN = 2, ESB_DISABLE_RIGHT = 2, ESB_DISABLE_DOWN = 2, ESB_DISABLE_BOTH = 3;
// ScrollBarInfo::state bits.
inline constexpr unsigned STATE_SYSTEM_UNAVAILABLE = 0x1, STATE_SYSTEM_PRESSED = 0x8, STATE_SYSTEM_INVISIBLE = 0x8000,
                          STATE_SYSTEM_OFFSCREEN = 0x10000;

// The auto-repeat of a held arrow or page click: the first repeat after the delay, then one every interval.
inline constexpr std::uint32_t kScrollRepeatDelayMs = 300;
inline constexpr std::uint32_t kScrollRepeatIntervalMs = 50;
// The shortest thumb drawn, in pixels.
inline constexpr int kMinScrollThumb = 8;

struct ScrollInfo {
  unsigned size = sizeof(ScrollInfo);
  unsigned mask = 0;
  int min = 0;
  int max = 0;
  unsigned page = 0;
  int pos = 0;
  int trackPos = 0;
};

// Sets the parts of the information that mask names. The page is limited to the range (max - min + 1), a max
// below min becomes min, and the position is limited to min .. max - page + 1 (max for page 0). Answers the
// position that results; 0 for an invalid window or bar (only SB_HORZ and SB_VERT are standard bars).
// A standard bar that was never set has the range 0 .. 100.
int SetScrollInfo(Hwnd hwnd, int bar, const ScrollInfo& info, bool redraw);
// Fills the parts mask names; trackPos is the position being dragged while the thumb of that bar is held, else
// the position. False for an invalid window or bar, or a window that has neither the bar's style nor any
// information set for it.
bool GetScrollInfo(Hwnd hwnd, int bar, ScrollInfo* info);
// Disables (ESB_DISABLE_*) or enables the arrows of one bar or of both (SB_BOTH). False when nothing changed.
bool EnableScrollBar(Hwnd hwnd, int bar, unsigned arrows);
// Adds or removes the bar's style (SB_BOTH: both) and recalculates the frame.
bool ShowScrollBar(Hwnd hwnd, int bar, bool show);

// rcScrollBar in screen coordinates; the thumb's ends are relative to its top (vertical) or left (horizontal)
// edge. state: [0] the bar, [1] the arrow before, [2] the page before, [3] the thumb, [4] the page after, [5] the
// arrow after.
struct ScrollBarInfo {
  Rect rcScrollBar;
  int dxyLineButton = 0;
  int xyThumbTop = 0;
  int xyThumbBottom = 0;
  unsigned state[6] = {};
};
bool GetScrollBarInfo(Hwnd hwnd, int bar /* SB_VERT or SB_HORZ */, ScrollBarInfo* info);

}  // namespace pf
