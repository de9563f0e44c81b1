// Painting, printing, regions and layered windows as the screen shows them.
#include "desktop_fixture.h"
#include "platform/screen.h"
#include "platform/system.h"

namespace pf::testing {
namespace {

class PaintTest : public DesktopTest {
 protected:
  // A window that paints its client area in one colour, on screen and when printed.
  void PaintsIn(Hwnd h, Color color) {
    // On WM_PAINT the fill goes through the DC that BeginPaint hands out; on WM_PRINTCLIENT it
    // goes through the DC passed in wParam. Both handled messages answer 0, and any other message
    // returns false for default handling.
    On(h, [color](Hwnd hwnd, Message m, WParam wp, LParam, LResult* r) {
      if (m == WM_PAINT) {
        PaintStruct ps;
        BeginPaint(hwnd, &ps);
        ps.dc->FillRect(GetClientRect(hwnd), color);
        EndPaint(hwnd, &ps);
      } else if (m == WM_PRINTCLIENT) {
        reinterpret_cast<Dc*>(wp)->FillRect(GetClientRect(hwnd), color);
      } else {
        return false;
      }
      *r = 0;
      return true;
    });
  }
  // Packs a colour as 0xRRGGBB to compare with ScreenPixel; for example, Rgb(20, 160, 60) gives
  // 0x14A03C.
  static std::uint32_t Rgb24(Color c) { return (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c); }
};

TEST_F(PaintTest, PrintingAWindowWithChildrenGivesWhatTheScreenShows) {
  Hwnd w = TopLevel({50, 50, 350, 250});
  Hwnd a = Child(w, {10, 10, 110, 80});
  // A grandchild with a border, so printing must draw children of children together with their
  // non-client parts.
  Hwnd b = Child(a, {20, 20, 60, 50}, WS_CHILD | WS_VISIBLE | WS_BORDER);
  PaintsIn(w, Rgb(10, 120, 200));
  PaintsIn(a, Rgb(240, 200, 20));
  PaintsIn(b, Rgb(20, 160, 60));
  InvalidateRect(w, nullptr, true);
  // The frames and every child are repainted, so the screen holds the full picture before the
  // comparison.
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  PumpMessages();

  Rect wr = GetWindowRect(w);
  // The bitmap is sized to the whole window rect, frame included, because PRF_NONCLIENT asks for
  // the non-client area too.
  auto printed = Bitmap::Create(wr.Width(), wr.Height());
  Dc dc(printed.get());
  SendMessage(w, WM_PRINT, ToLParam(&dc), PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
  auto screen = driver_->Screen();
  int differing = 0;
  for (int y = 0; y < wr.Height(); ++y) {
    for (int x = 0; x < wr.Width(); ++x) {
      // The 0xFFFFFF mask compares colour only and ignores the top byte. Printed pixel x, y is
      // compared with the screen pixel at the window's offset.
      differing += (printed->Row(y)[x] & 0xFFFFFF) != (screen->Row(wr.top + y)[wr.left + x] & 0xFFFFFF);
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(driver_->ScreenPixel(ClientToScreen(b, {5, 5})), Rgb24(Rgb(20, 160, 60)));
}

TEST_F(PaintTest, AWindowRegionCutsBothPaintingAndHitTesting) {
  Hwnd below = TopLevel({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
  Hwnd shaped = TopLevel({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
  PaintsIn(below, Rgb(0, 0, 255));
  PaintsIn(shaped, Rgb(255, 0, 0));
  // Only the left half of the shaped window remains.
  SetWindowRgn(shaped, Region(Rect{0, 0, 150, 300}), true);
  PumpMessages();
  // Left of x 150 shows the shaped window's red; right of it shows the blue window underneath.
  EXPECT_EQ(driver_->ScreenPixel({100, 100}), 0xFF0000u);
  EXPECT_EQ(driver_->ScreenPixel({200, 100}), 0x0000FFu);
  EXPECT_EQ(WindowFromPoint({100, 100}), shaped);
  EXPECT_EQ(WindowFromPoint({200, 100}), below);
  // Painting outside the region reaches nothing.
  auto dc = GetDC(shaped);
  // PtVisible follows the region, so a point outside it cannot be drawn.
  EXPECT_FALSE(dc->PtVisible(200, 100));
  EXPECT_TRUE(dc->PtVisible(100, 100));
}

TEST_F(PaintTest, TransparentHitCodesPassTheMouseToTheWindowBelow) {
  Hwnd below = TopLevel({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
  Hwnd glass = TopLevel({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
  // Answering HTTRANSPARENT to WM_NCHITTEST makes the mouse go to the next window under the point.
  On(glass, [](Hwnd, Message m, WParam, LParam, LResult* r) {
    if (m != WM_NCHITTEST) return false;
    *r = HTTRANSPARENT;
    return true;
  });
  driver_->Click({100, 100});
  EXPECT_EQ(Log().Count(below, WM_LBUTTONDOWN), 1);
  EXPECT_EQ(Log().Count(glass, WM_LBUTTONDOWN), 0);
  // WS_EX_TRANSPARENT, with no hit-test handler, passes the click through as well.
  Hwnd ghost = TopLevel({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE, WS_EX_TRANSPARENT);
  driver_->Advance(1000);  // not a double click
  driver_->Click({100, 100});
  // Counts are cumulative, so the second click brings the lower window's count to 2.
  EXPECT_EQ(Log().Count(below, WM_LBUTTONDOWN), 2);
  EXPECT_EQ(Log().Count(ghost, WM_LBUTTONDOWN), 0);
}

TEST_F(PaintTest, AClickOnASoftShadowThatAnswersTransparentActivatesTheWindowBelow) {
  // A shadow: a per-pixel-alpha window of half-transparent pixels, in front of a window of another owner.
  ASSERT_TRUE(LayeredWindowsAvailable()) << "the headless desktop blends per-pixel alpha itself";
  Hwnd below = TopLevel({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
  Hwnd owner = TopLevel({400, 0, 500, 100}, WS_POPUP | WS_VISIBLE);
  // The shadow is layered and no-activate, and stays hidden until SW_SHOWNA shows it without
  // activating it.
  Hwnd shadow = TopLevel({0, 0, 300, 300}, WS_POPUP, WS_EX_LAYERED | WS_EX_NOACTIVATE);
  SetOwner(shadow, owner);
  auto image = Bitmap::Create(300, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) image->SetPixel(x, y, 0x40000000u);
  UpdateLayeredWindow(shadow, nullptr, *image, {0, 0}, 255);
  ShowWindow(shadow, SW_SHOWNA);
  // The owner is active before the click, so a change to the lower window proves the click
  // activated it.
  SetActiveWindow(owner);
  On(shadow, [](Hwnd, Message m, WParam, LParam, LResult* r) {
    if (m != WM_NCHITTEST) return false;
    *r = HTTRANSPARENT;
    return true;
  });
  // Hit testing already skips the shadow, which answers HTTRANSPARENT.
  ASSERT_EQ(WindowFromPoint({100, 100}), below);
  driver_->Click({100, 100});
  EXPECT_EQ(GetActiveWindow(), below);
  EXPECT_EQ(Log().Count(below, WM_LBUTTONDOWN), 1);
  // The shadow gets neither a client nor a non-client button-down.
  EXPECT_EQ(Log().Count(shadow, WM_NCLBUTTONDOWN) + Log().Count(shadow, WM_LBUTTONDOWN), 0);
}

TEST_F(PaintTest, LayeredWindowsBlendWithConstantAndPerPixelAlpha) {
  Hwnd back = TopLevel({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
  PaintsIn(back, Rgb(0, 0, 200));
  Hwnd faded = TopLevel({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED | WS_EX_NOACTIVATE);
  PaintsIn(faded, Rgb(200, 0, 0));
  // A constant alpha of 128 out of 255 applies to the whole window.
  SetLayeredWindowAttributes(faded, 0, 128, LWA_ALPHA);
  PumpMessages();
  // 200 * 128/255 over 200 * 127/255, rounded.
  EXPECT_EQ(driver_->ScreenPixel({50, 50}), (100u << 16) | 100u);

  Hwnd picture = TopLevel({100, 100, 120, 120}, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED | WS_EX_NOACTIVATE);
  auto image = Bitmap::Create(20, 20);
  // Premultiplied: half-transparent green, and a fully transparent column that the mouse passes through.
  for (int y = 0; y < 20; ++y) {
    // The left ten columns get the premultiplied half-transparent green; the right ten stay 0,
    // fully transparent.
    for (int x = 0; x < 20; ++x) image->Row(y)[x] = x < 10 ? 0x80008000u : 0;
  }
  Point where{150, 150};
  // The position moves the window to 150, 150, and the bitmap's 20 by 20 size sets its extent.
  ASSERT_TRUE(UpdateLayeredWindow(picture, &where, *image, {0, 0}, 255));
  EXPECT_EQ(GetWindowRect(picture), (Rect{150, 150, 170, 170}));
  // Green 0x80 is added unchanged because it is premultiplied. Blue is back's 200 scaled by
  // 127/255 and rounded: (25400 + 127) / 255 = 100.
  EXPECT_EQ(driver_->ScreenPixel({155, 155}), (0x80u << 8) | ((200u * 127 + 127) / 255));
  EXPECT_EQ(WindowFromPoint({155, 155}), picture);
  // At x 165, fifteen columns into the image, the pixel is fully transparent, so the hit goes to
  // back.
  EXPECT_EQ(WindowFromPoint({165, 155}), back);
}

TEST_F(PaintTest, InvalidationCoalescesAndBeginPaintErasesOnlyWhenAsked) {
  Hwnd w = TopLevel({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
  PumpMessages();
  int paints = 0, erases = 0;
  Rect painted;
  On(w, [&](Hwnd h, Message m, WParam, LParam, LResult* r) {
    if (m == WM_ERASEBKGND) ++erases;
    if (m != WM_PAINT) return false;
    ++paints;
    PaintStruct ps;
    BeginPaint(h, &ps);
    painted = ps.paint;
    EndPaint(h, &ps);
    *r = 0;
    return true;
  });
  Rect a{10, 10, 20, 20}, b{30, 30, 40, 40};
  // Two invalidations without erase merge into one paint whose rect bounds both, from 10, 10 to
  // 40, 40.
  InvalidateRect(w, &a, false);
  InvalidateRect(w, &b, false);
  PumpMessages();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(erases, 0);
  EXPECT_EQ(painted, (Rect{10, 10, 40, 40}));
  // RDW_UPDATENOW paints inside the call, and RDW_ERASE brings one WM_ERASEBKGND before it.
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(erases, 1);
  // A handler that never paints is not asked forever.
  Handlers().clear();
  // This handler claims WM_PAINT without calling BeginPaint, so it never validates the window
  // itself.
  On(w, [](Hwnd, Message m, WParam, LParam, LResult* r) {
    *r = 0;
    return m == WM_PAINT;
  });
  InvalidateRect(w, nullptr, true);
  PumpMessages();
  // The update region is empty after pumping anyway, so the paint is not requested over and over.
  EXPECT_FALSE(GetUpdateRect(w, nullptr));
}

}  // namespace
}  // namespace pf::testing

namespace pf::testing {
namespace {

class ReentrantPaintTest : public DesktopTest {};

TEST_F(ReentrantPaintTest, SendsAndDestructionDuringPaintingNeitherCrashNorHang) {
  Hwnd a = TopLevel({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
  Hwnd b = TopLevel({300, 0, 500, 200}, WS_POPUP | WS_VISIBLE);
  PumpMessages();
  int aPaints = 0, bPaints = 0;
  On(a, [&](Hwnd h, Message m, WParam, LParam, LResult* r) {
    if (m != WM_PAINT) return false;
    ++aPaints;
    PaintStruct ps;
    BeginPaint(h, &ps);
    // Painting makes another window paint at once, which in turn asks this one to paint again.
    InvalidateRect(b, nullptr, true);
    UpdateWindow(b);
    EndPaint(h, &ps);
    *r = 0;
    return true;
  });
  On(b, [&](Hwnd h, Message m, WParam, LParam, LResult* r) {
    if (m != WM_PAINT) return false;
    ++bPaints;
    PaintStruct ps;
    BeginPaint(h, &ps);
    // Only the first two of b's paints ask a to repaint, which bounds the back-and-forth.
    if (bPaints < 3) {
      InvalidateRect(a, nullptr, true);
      UpdateWindow(a);
    }
    EndPaint(h, &ps);
    *r = 0;
    return true;
  });
  InvalidateRect(a, nullptr, true);
  PumpMessages();
  EXPECT_GE(aPaints, 1);
  EXPECT_GE(bPaints, 1);
  // The pair must settle, with at most eight paints in all.
  EXPECT_LE(aPaints + bPaints, 8);

  Hwnd doomed = TopLevel({0, 300, 200, 400}, WS_POPUP | WS_VISIBLE);
  Hwnd child = Child(doomed, {0, 0, 50, 50});
  On(child, [&](Hwnd h, Message m, WParam, LParam, LResult* r) {
    if (m != WM_PAINT) return false;
    PaintStruct ps;
    BeginPaint(h, &ps);
    DestroyWindow(doomed);  // the whole window goes while its child paints
    // Drawing through the DC taken before the window was destroyed must not crash.
    ps.dc->FillRect({0, 0, 10, 10}, Rgb(1, 2, 3));
    EndPaint(h, &ps);
    *r = 0;
    return true;
  });
  InvalidateRect(child, nullptr, true);
  PumpMessages();
  EXPECT_FALSE(IsWindow(doomed));
  EXPECT_FALSE(IsWindow(child));
}

}  // namespace
}  // namespace pf::testing

namespace pf::testing {
namespace {

class HugeWindowTest : public DesktopTest {};

TEST_F(HugeWindowTest, AWindowTooLargeForAnImageShowsNothingAndKeepsWorking) {
  Hwnd huge = TopLevel({0, 0, 100000, 100000}, WS_POPUP | WS_VISIBLE);
  ASSERT_TRUE(IsWindow(huge));
  // A window of 100000 by 100000 pixels gets no backing surface at all.
  EXPECT_EQ(GetSurface(huge), nullptr);
  auto dc = GetDC(huge);
  // A DC is still handed out, though drawing through it reaches nothing.
  ASSERT_NE(dc, nullptr);
  dc->FillRect({0, 0, 50, 50}, Rgb(255, 0, 0));  // reaches nothing
  InvalidateRect(huge, nullptr, true);
  PumpMessages();
  // Shrinking to 300 by 200 gives the window a surface of that width.
  EXPECT_TRUE(MoveWindow(huge, 0, 0, 300, 200));
  ASSERT_NE(GetSurface(huge), nullptr);
  EXPECT_EQ(GetSurface(huge)->Width(), 300);
}

}  // namespace
}  // namespace pf::testing
