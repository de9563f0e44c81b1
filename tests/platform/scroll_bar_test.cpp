// The standard scroll bars: information rules, geometry, the look, and the mouse on a plain window that scrolls
// itself through SetScrollInfo.
#include "desktop_fixture.h"

#include <memory>

#include "platform/scroll_bar.h"
#include "platform/system.h"

namespace pf::testing {
namespace {

std::uint32_t Shown(Color c) { return (static_cast<std::uint32_t>(RedOf(c)) << 16) | (GreenOf(c) << 8) | BlueOf(c); }

struct ScrollEvent {
  int code;
  int position;  // high word of wParam
  friend bool operator==(const ScrollEvent&, const ScrollEvent&) = default;
};

// A 200 x 200 pop-up at (100, 100) with a vertical bar: range 0..99, page 10. Its procedure scrolls by the
// messages it gets, as an application would.
class ScrollBarTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    window_ = TopLevel({100, 100, 300, 300}, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
    ScrollInfo si;
    si.mask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.min = 0;
    si.max = 99;
    si.page = 10;
    SetScrollInfo(window_, SB_VERT, si, true);
    On(window_, [this](Hwnd h, Message m, WParam wp, LParam, LResult*) {
      if (m != WM_VSCROLL) return false;
      const int code = LoWord(wp);
      events_.push_back({code, HiWord(wp)});
      ScrollInfo info;
      info.mask = SIF_ALL;
      GetScrollInfo(h, SB_VERT, &info);
      int pos = info.pos;
      switch (code) {
        case SB_LINEUP: pos -= 1; break;
        case SB_LINEDOWN: pos += 1; break;
        case SB_PAGEUP: pos -= static_cast<int>(info.page); break;
        case SB_PAGEDOWN: pos += static_cast<int>(info.page); break;
        case SB_THUMBTRACK: pos = info.trackPos; break;
        case SB_THUMBPOSITION: pos = HiWord(wp); break;
        default: break;
      }
      info.mask = SIF_POS;
      info.pos = pos;
      SetScrollInfo(h, SB_VERT, info, true);
      return true;
    });
    driver_->Settle();
  }

  int Pos() const {
    ScrollInfo si;
    si.mask = SIF_POS;
    GetScrollInfo(window_, SB_VERT, &si);
    return si.pos;
  }
  ScrollBarInfo Info() const {
    ScrollBarInfo info;
    GetScrollBarInfo(window_, SB_VERT, &info);
    return info;
  }
  // Screen points on the bar (x 284..300).
  static Point DownArrow() { return {292, 292}; }
  static Point UpArrow() { return {292, 108}; }

  Hwnd window_ = 0;
  std::vector<ScrollEvent> events_;
};

TEST_F(ScrollBarTest, SetScrollInfoKeepsPageAndPositionWithinTheRange) {
  struct Case {
    int min, max;
    unsigned page;
    int pos;
    int wantMax;
    unsigned wantPage;
    int wantPos;
  };
  const Case cases[] = {
      {0, 99, 10, 50, 99, 10, 50},
      {0, 99, 10, 95, 99, 10, 90},  // the position stops at max - page + 1
      {0, 99, 0, 150, 99, 0, 99},   // without a page, at max
      {0, 9, 30, 5, 9, 10, 0},      // the page is at most the range, which leaves nothing to scroll
      {10, 5, 0, 0, 10, 0, 10},     // max below min becomes min; the position rises to min
      {-50, 50, 1, -80, 50, 1, -50},
      {INT32_MIN, INT32_MAX, 0x80000000u, INT32_MAX, INT32_MAX, 0x80000000u, 0},  // no overflow at the limits
  };
  for (const Case& c : cases) {
    ScrollInfo si;
    si.mask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.min = c.min;
    si.max = c.max;
    si.page = c.page;
    si.pos = c.pos;
    const int answered = SetScrollInfo(window_, SB_VERT, si, false);
    ScrollInfo got;
    got.mask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(window_, SB_VERT, &got));
    EXPECT_EQ(got.max, c.wantMax) << c.min << ".." << c.max;
    EXPECT_EQ(got.page, c.wantPage) << c.min << ".." << c.max;
    EXPECT_EQ(got.pos, c.wantPos) << c.min << ".." << c.max;
    EXPECT_EQ(answered, c.wantPos);
    EXPECT_EQ(got.trackPos, got.pos);  // nothing is being dragged
  }
  // Only the parts the mask names change.
  ScrollInfo posOnly;
  posOnly.mask = SIF_POS;
  posOnly.pos = 3;
  posOnly.max = 7;
  SetScrollInfo(window_, SB_VERT, posOnly, false);
  ScrollInfo got;
  got.mask = SIF_RANGE;
  GetScrollInfo(window_, SB_VERT, &got);
  EXPECT_EQ(got.max, INT32_MAX);

  const Hwnd plain = TopLevel({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
  EXPECT_FALSE(GetScrollInfo(plain, SB_VERT, &got));  // no bar and nothing set
  EXPECT_FALSE(GetScrollInfo(window_, SB_CTL, &got));
  EXPECT_FALSE(GetScrollInfo(0, SB_VERT, &got));
  EXPECT_EQ(SetScrollInfo(0, SB_VERT, posOnly, true), 0);
}

TEST_F(ScrollBarTest, BarInfoDescribesArrowsThumbAndStates) {
  ScrollBarInfo info = Info();
  EXPECT_EQ(info.rcScrollBar, (Rect{284, 100, 300, 300}));
  EXPECT_EQ(info.dxyLineButton, 16);
  // Track 168 pixels; the thumb is page / range of it, at the top.
  EXPECT_EQ(info.xyThumbTop, 16);
  EXPECT_EQ(info.xyThumbBottom, 16 + 10 * 168 / 100);
  for (unsigned s : info.state) EXPECT_EQ(s, 0u);

  ScrollInfo si;
  si.mask = SIF_POS;
  si.pos = 90;  // the last position puts the thumb against the lower arrow
  SetScrollInfo(window_, SB_VERT, si, false);
  info = Info();
  EXPECT_EQ(info.xyThumbBottom, 200 - 16);

  EXPECT_TRUE(EnableScrollBar(window_, SB_VERT, ESB_DISABLE_DOWN));
  EXPECT_FALSE(EnableScrollBar(window_, SB_VERT, ESB_DISABLE_DOWN));  // already so
  info = Info();
  EXPECT_EQ(info.state[5], STATE_SYSTEM_UNAVAILABLE);
  EXPECT_EQ(info.state[1], 0u);
  EnableScrollBar(window_, SB_VERT, ESB_ENABLE_BOTH);

  // A range with nothing to scroll leaves the bar shown but unavailable, without a thumb.
  si.mask = SIF_PAGE;
  si.page = 100;
  SetScrollInfo(window_, SB_VERT, si, false);
  info = Info();
  EXPECT_EQ(info.state[0], STATE_SYSTEM_UNAVAILABLE);
  EXPECT_EQ(info.state[3], STATE_SYSTEM_INVISIBLE);

  ScrollBarInfo horizontal;
  ASSERT_TRUE(GetScrollBarInfo(window_, SB_HORZ, &horizontal));
  EXPECT_EQ(horizontal.state[0], STATE_SYSTEM_INVISIBLE);
  EXPECT_FALSE(GetScrollBarInfo(window_, SB_CTL, &horizontal));
}

TEST_F(ScrollBarTest, ShowScrollBarChangesTheFrameAndTheLeftStylePutsTheBarLeft) {
  EXPECT_EQ(GetClientRect(window_).Width(), 184);
  EXPECT_TRUE(ShowScrollBar(window_, SB_VERT, false));
  EXPECT_FALSE(GetStyle(window_) & WS_VSCROLL);
  EXPECT_EQ(GetClientRect(window_).Width(), 200);
  EXPECT_EQ(Info().state[0], STATE_SYSTEM_INVISIBLE);
  EXPECT_TRUE(ShowScrollBar(window_, SB_BOTH, true));
  EXPECT_EQ(GetClientRect(window_).GetSize(), (Size{184, 184}));

  const Hwnd left = TopLevel({400, 100, 500, 200}, WS_POPUP | WS_VISIBLE | WS_VSCROLL, WS_EX_LEFTSCROLLBAR);
  ScrollBarInfo info;
  GetScrollBarInfo(left, SB_VERT, &info);
  EXPECT_EQ(info.rcScrollBar, (Rect{400, 100, 416, 200}));
  EXPECT_EQ(ClientToScreen(left, {0, 0}), (Point{416, 100}));
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsAfterADelayAndPausesWhileThePointerIsOffIt) {
  driver_->Press(DownArrow());
  EXPECT_EQ(events_, (std::vector<ScrollEvent>{{SB_LINEDOWN, 0}}));
  EXPECT_EQ(Pos(), 1);
  EXPECT_EQ(Info().state[5], STATE_SYSTEM_PRESSED);
  driver_->Advance(kScrollRepeatDelayMs - 1);
  EXPECT_EQ(Pos(), 1);
  driver_->Advance(1);
  EXPECT_EQ(Pos(), 2);
  driver_->Advance(kScrollRepeatIntervalMs * 3);
  EXPECT_EQ(Pos(), 5);

  const int movesSeen = Log().Count(window_, WM_MOUSEMOVE);
  driver_->MoveTo({150, 150});  // off the arrow, button still down
  driver_->Advance(kScrollRepeatIntervalMs * 4);
  EXPECT_EQ(Pos(), 5);
  EXPECT_EQ(Info().state[5], 0u);  // no longer shown pressed
  driver_->MoveTo(DownArrow());
  driver_->Advance(kScrollRepeatIntervalMs);
  EXPECT_EQ(Pos(), 6);
  EXPECT_EQ(Log().Count(window_, WM_MOUSEMOVE), movesSeen);  // the bar keeps the mouse to itself

  driver_->Release(DownArrow());
  EXPECT_EQ(events_.back(), (ScrollEvent{SB_ENDSCROLL, 0}));
  driver_->Advance(1000);
  EXPECT_EQ(Pos(), 6);
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_EQ(Log().Count(window_, WM_LBUTTONUP), 0);

  driver_->Click(UpArrow());
  EXPECT_EQ(Pos(), 5);
  // A quick second click is a second press, not a lost double-click.
  driver_->Click(UpArrow());
  driver_->Click(UpArrow());
  EXPECT_EQ(Pos(), 3);
}

TEST_F(ScrollBarTest, AHeldPageClickRepeatsUntilTheThumbReachesThePointer) {
  const Point below{292, 250};
  driver_->Press(below);
  EXPECT_EQ(events_.front(), (ScrollEvent{SB_PAGEDOWN, 0}));
  EXPECT_EQ(Pos(), 10);
  EXPECT_EQ(Info().state[4], STATE_SYSTEM_PRESSED);
  driver_->Advance(2000);
  const int stopped = Pos();
  driver_->Advance(1000);
  EXPECT_EQ(Pos(), stopped);
  EXPECT_LT(stopped, 90);  // it did not run on to the end
  const ScrollBarInfo info = Info();
  EXPECT_GT(info.rcScrollBar.top + info.xyThumbBottom, below.y);  // the thumb got to the pointer
  driver_->Release(below);
  EXPECT_EQ(events_.back().code, SB_ENDSCROLL);

  driver_->Click({292, 110 + 16});  // above the thumb now
  EXPECT_EQ(Pos(), stopped - 10);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenSetsThePosition) {
  // The thumb is 16 pixels at the top of the 168-pixel track; 152 pixels of travel cover positions 0..90.
  const Point grab{292, 124};
  driver_->Press(grab);
  EXPECT_TRUE(events_.empty());
  driver_->MoveTo({292, 124 + 38});
  ScrollInfo si;
  si.mask = SIF_TRACKPOS;
  GetScrollInfo(window_, SB_VERT, &si);
  EXPECT_EQ(si.trackPos, 23);  // 38 * 90 / 152 = 22.5, rounded
  driver_->MoveTo({292, 124 + 76});
  EXPECT_EQ(events_, (std::vector<ScrollEvent>{{SB_THUMBTRACK, 23}, {SB_THUMBTRACK, 45}}));
  EXPECT_EQ(Info().xyThumbTop, 16 + 76);  // the thumb follows the pointer
  EXPECT_EQ(Info().state[3], STATE_SYSTEM_PRESSED);
  driver_->MoveTo({292, 124 + 76});  // no movement, no message
  EXPECT_EQ(events_.size(), 2u);
  driver_->Release({292, 124 + 76});
  EXPECT_EQ(events_, (std::vector<ScrollEvent>{
                         {SB_THUMBTRACK, 23}, {SB_THUMBTRACK, 45}, {SB_THUMBPOSITION, 45}, {SB_ENDSCROLL, 0}}));
  EXPECT_EQ(Pos(), 45);
  EXPECT_EQ(Log().Count(window_, WM_MOUSEMOVE), 0);

  // Past the end of the track the thumb stops at the last position.
  events_.clear();
  driver_->Drag({292, Info().rcScrollBar.top + Info().xyThumbTop + 4}, {292, 590});
  EXPECT_EQ(events_[events_.size() - 2], (ScrollEvent{SB_THUMBPOSITION, 90}));
  EXPECT_EQ(Pos(), 90);
}

TEST_F(ScrollBarTest, DisabledArrowsAndBarsIgnorePresses) {
  EnableScrollBar(window_, SB_VERT, ESB_DISABLE_UP);
  SetScrollInfo(
      window_, SB_VERT,
      [] {
        ScrollInfo s;
        s.mask = SIF_POS;
        s.pos = 5;
        return s;
      }(),
      false);
  driver_->Click(UpArrow());
  EXPECT_TRUE(events_.empty());
  driver_->Click(DownArrow());
  EXPECT_EQ(Pos(), 6);

  // Nothing to scroll: the whole bar is off.
  EnableScrollBar(window_, SB_VERT, ESB_ENABLE_BOTH);
  SetScrollInfo(
      window_, SB_VERT,
      [] {
        ScrollInfo s;
        s.mask = SIF_PAGE;
        s.page = 100;
        return s;
      }(),
      false);
  events_.clear();
  driver_->Click(DownArrow());
  driver_->Click({292, 200});
  EXPECT_TRUE(events_.empty());
}

TEST_F(ScrollBarTest, TheBarIsDrawnInTheClassicLook) {
  driver_->Settle();
  // The arrow's glyph in button text, the thumb's raised edge dark at its bottom, the track checkered.
  EXPECT_EQ(driver_->ScreenPixel({292, 292}), Shown(GetSysColor(COLOR_BTNTEXT)));
  EXPECT_EQ(driver_->ScreenPixel({292, 108}), Shown(GetSysColor(COLOR_BTNTEXT)));
  EXPECT_EQ(driver_->ScreenPixel({292, 100 + 16 + 16 - 1}), Shown(GetSysColor(COLOR_3DDKSHADOW)));
  const std::uint32_t a = driver_->ScreenPixel({290, 200}), b = driver_->ScreenPixel({291, 200});
  EXPECT_NE(a, b);
  EXPECT_TRUE(a == Shown(GetSysColor(COLOR_BTNHIGHLIGHT)) || b == Shown(GetSysColor(COLOR_BTNHIGHLIGHT)));

  // After scrolling the thumb is drawn lower, and a bar with nothing to scroll greys its arrows.
  ScrollInfo si;
  si.mask = SIF_POS;
  si.pos = 90;
  SetScrollInfo(window_, SB_VERT, si, true);
  driver_->Settle();
  EXPECT_EQ(driver_->ScreenPixel({292, 300 - 16 - 1}), Shown(GetSysColor(COLOR_3DDKSHADOW)));
  EXPECT_NE(driver_->ScreenPixel({292, 100 + 16 + 16 - 1}), Shown(GetSysColor(COLOR_3DDKSHADOW)));
  si.mask = SIF_RANGE;
  si.min = si.max = 0;
  SetScrollInfo(window_, SB_VERT, si, true);
  driver_->Settle();
  EXPECT_EQ(driver_->ScreenPixel({292, 292}), Shown(GetSysColor(COLOR_BTNSHADOW)));
}

TEST_F(ScrollBarTest, DestroyingTheWindowWhileTheThumbIsHeldLetsGoOfTheMouse) {
  driver_->Press({292, 124});
  EXPECT_NE(GetCapture(), 0u);
  DestroyWindow(window_);
  driver_->MoveTo({292, 200});
  driver_->Release({292, 200});
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_EQ(FindWindow("#ScrollBarTracker"), 0u);

  const Hwnd again = TopLevel({100, 100, 300, 300}, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
  auto lines = std::make_shared<int>(0);  // the handler outlives the test body
  On(again, [lines](Hwnd, Message m, WParam wp, LParam, LResult*) {
    *lines += m == WM_VSCROLL && LoWord(wp) == SB_LINEDOWN;
    return false;
  });
  driver_->Click(DownArrow());
  EXPECT_EQ(*lines, 1);  // a bar that was never set scrolls 0..100
}

}  // namespace
}  // namespace pf::testing
