// The non-client protocol: hit codes, frame painting by a subclass, frame recalculation, moving and sizing.
#include "desktop_fixture.h"
#include "platform/system.h"

namespace pf::testing {
namespace {

class FrameTest : public DesktopTest {};

constexpr Color kOwnFrame = Rgb(200, 30, 40);

TEST_F(FrameTest, ASubclassAnsweringHtCloseGetsTheButtonMessagesWhileHtCaptionMovesTheWindow) {
  Hwnd w = TopLevel({100, 100, 400, 300});
  // The subclass owns the top 20 rows: a close button at the right, caption elsewhere, and paints it itself.
  WndProc old = SetWindowProc(w, nullptr);
  std::vector<std::pair<Message, WParam>> nc;
  SetWindowProc(w, [&, old](Hwnd h, Message m, WParam wp, LParam lp) -> LResult {
    switch (m) {
      case WM_NCHITTEST: {
        Point p = PointFromLParam(lp);
        Rect r = GetWindowRect(h);
        if (p.y < r.top + 20) return p.x >= r.right - 20 ? HTCLOSE : HTCAPTION;
        return CallWindowProc(old, h, m, wp, lp);
      }
      case WM_NCPAINT: {
        auto dc = GetFrameDC(h);
        dc->FillRect({0, 0, 200, 100}, kOwnFrame);
        return 0;
      }
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONUP:
        nc.emplace_back(m, wp);
        if (wp == HTCLOSE) return 0;  // its own button: not passed on, so no move starts
        break;
    }
    return CallWindowProc(old, h, m, wp, lp);
  });
  RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(driver_->ScreenPixel({101, 101}), 0xC81E28u);  // the subclass's frame colour, as 0xRRGGBB

  driver_->Click({395, 105});
  EXPECT_EQ(nc, (std::vector<std::pair<Message, WParam>>{{WM_NCLBUTTONDOWN, HTCLOSE}, {WM_NCLBUTTONUP, HTCLOSE}}));
  EXPECT_EQ(GetWindowRect(w).TopLeft(), (Point{100, 100}));

  driver_->Drag({150, 105}, {180, 125});
  EXPECT_EQ(GetWindowRect(w).TopLeft(), (Point{130, 120}));
}

TEST_F(FrameTest, ThePlainFrameClosesFromItsCloseBoxAndFromAltF4) {
  Hwnd w = TopLevel({100, 100, 400, 300});
  PumpMessages();
  Rect r = GetWindowRect(w);
  // The close box of the plain frame sits at the right of the caption.
  Point close{r.right - 3 - 8, r.top + 3 + 8};
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, PointToLParam(close)), HTCLOSE);
  driver_->Click(close);
  EXPECT_FALSE(IsWindow(w));

  Hwnd other = TopLevel({100, 100, 400, 300});
  SetFocus(other);
  driver_->Key(VK_F4, {VK_MENU});
  EXPECT_FALSE(IsWindow(other));
}

TEST_F(FrameTest, DefaultHitCodesCoverTheFrame) {
  Hwnd w = TopLevel({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  struct Case {
    Point p;
    LResult hit;
  };
  for (Case c : {Case{{101, 150}, HTLEFT}, Case{{399, 150}, HTRIGHT}, Case{{250, 101}, HTTOP},
                 Case{{101, 101}, HTTOPLEFT}, Case{{399, 299}, HTBOTTOMRIGHT}, Case{{200, 112}, HTCAPTION},
                 Case{{250, 200}, HTCLIENT}, Case{{50, 50}, HTNOWHERE}}) {
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, PointToLParam(c.p)), c.hit) << c.p.x << "," << c.p.y;
  }
  driver_->Drag({399, 299}, {419, 319});
  EXPECT_EQ(GetWindowRect(w), (Rect{100, 100, 420, 320}));
}

TEST_F(FrameTest, FrameChangedRecalculatesTheClientAreaOfAChild) {
  Hwnd w = TopLevel({100, 100, 400, 300});
  Hwnd c = Child(w, {10, 10, 110, 60});
  int border = 0;
  int calcs = 0;
  On(c, [&](Hwnd, Message m, WParam, LParam lp, LResult* r) {
    if (m != WM_NCCALCSIZE) return false;
    ++calcs;
    auto* p = FromLParam<NcCalcSizeParams>(lp);
    p->rgrc[0] = p->rgrc[0].Inflate(-border, -border);
    *r = 0;
    return true;
  });
  border = 5;
  SetWindowPos(c, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(calcs, 1);
  EXPECT_EQ(GetClientRect(c), (Rect{0, 0, 90, 40}));
  EXPECT_EQ(GetClientOffset(c), (Point{5, 5}));
  // Without the flag, and without a move or size, the frame is not recalculated.
  SetWindowPos(c, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(calcs, 1);
}

TEST_F(FrameTest, AFrameLaidOutAnewThatChangesTheClientSizeIsASizeChangeForTheWindow) {
  Hwnd w = TopLevel({100, 100, 400, 300});
  Hwnd c = Child(w, {10, 10, 110, 60});
  int border = 0;
  std::vector<Point> sizes;
  On(c, [&](Hwnd, Message m, WParam, LParam lp, LResult* r) {
    if (m == WM_SIZE)
      sizes.push_back({LoWord(static_cast<std::uintptr_t>(lp)), HiWord(static_cast<std::uintptr_t>(lp))});
    if (m != WM_NCCALCSIZE) return false;
    auto* p = FromLParam<NcCalcSizeParams>(lp);
    p->rgrc[0] = p->rgrc[0].Inflate(-border, -border);
    *r = 0;
    return true;
  });
  // The window keeps its size; its client area, and what is laid out in it, does not.
  border = 5;
  SetWindowPos(c, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(sizes, (std::vector<Point>{{90, 40}}));
  // A frame laid out the same again changes nothing.
  SetWindowPos(c, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(sizes.size(), 1u);
}

TEST_F(FrameTest, MouseActivateAnswerNoActivateKeepsTheWindowInactive) {
  Hwnd a = TopLevel({10, 10, 200, 100});
  Hwnd b = TopLevel({300, 10, 500, 100});
  EXPECT_EQ(GetActiveWindow(), b);
  On(a, [](Hwnd, Message m, WParam, LParam, LResult* r) {
    if (m != WM_MOUSEACTIVATE) return false;
    *r = MA_NOACTIVATE;
    return true;
  });
  driver_->Click({100, 60});
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(Log().Count(a, WM_LBUTTONDOWN), 1);
}

}  // namespace
}  // namespace pf::testing
