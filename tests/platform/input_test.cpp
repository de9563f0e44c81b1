// Mouse capture and leave tracking, focus, dialog navigation and modal disabling.
#include "desktop_fixture.h"

namespace pf::testing {
namespace {

class InputTest : public DesktopTest {};

TEST_F(InputTest, CaptureKeepsTheMouseAndLeaveTrackingReportsOnce) {
  Hwnd w = TopLevel({0, 0, 400, 300}, WS_POPUP | WS_VISIBLE);
  Hwnd a = Child(w, {10, 10, 110, 110});
  Hwnd b = Child(w, {200, 10, 300, 110});
  driver_->MoveTo({50, 50});
  TrackMouseEvent({TME_LEAVE, a});
  driver_->MoveTo({60, 60});
  EXPECT_EQ(Log().Count(a, WM_MOUSELEAVE), 0);
  driver_->MoveTo({250, 50});
  EXPECT_EQ(Log().Count(a, WM_MOUSELEAVE), 1);
  driver_->MoveTo({50, 50});
  driver_->MoveTo({250, 50});
  EXPECT_EQ(Log().Count(a, WM_MOUSELEAVE), 1);  // tracking ends with the message it sends

  Point seen{-1, -1};
  On(a, [&](Hwnd, Message m, WParam, LParam lp, LResult*) {
    if (m == WM_MOUSEMOVE) seen = PointFromLParam(lp);
    return false;
  });
  SetCapture(a);
  const int bMoves = Log().Count(b, WM_MOUSEMOVE);
  driver_->MoveTo({260, 70});
  EXPECT_EQ(seen, (Point{250, 60}));  // over b, but in a's client coordinates
  EXPECT_EQ(Log().Count(b, WM_MOUSEMOVE), bMoves);
  ReleaseCapture();
  EXPECT_EQ(Log().Count(a, WM_CAPTURECHANGED), 1);
  driver_->MoveTo({261, 70});
  EXPECT_EQ(Log().Count(b, WM_MOUSEMOVE), bMoves + 1);
}

TEST_F(InputTest, AWindowThatGoesOutOfSightLetsGoOfTheMouseAndSoDoItsChildren) {
  Hwnd w = TopLevel({0, 0, 400, 300}, WS_POPUP | WS_VISIBLE);
  Hwnd inner = Child(w, {10, 10, 110, 110});
  Hwnd other = TopLevel({500, 0, 600, 100}, WS_POPUP | WS_VISIBLE);
  // A child holding the mouse when its window is hidden: the one a held scroll bar repeats from.
  SetCapture(inner);
  ShowWindow(w, SW_HIDE);
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_EQ(Log().Count(inner, WM_CAPTURECHANGED), 1);
  // A window that hides lets go of its own capture too; another window's capture stays.
  ShowWindow(w, SW_SHOW);
  SetCapture(w);
  ShowWindow(w, SW_HIDE);
  EXPECT_EQ(GetCapture(), 0u);
  SetCapture(other);
  ShowWindow(w, SW_SHOW);
  ShowWindow(w, SW_HIDE);
  EXPECT_EQ(GetCapture(), other);
  ReleaseCapture();
}

TEST_F(InputTest, LeavingEveryWindowIsReportedByTheSamePump) {
  Hwnd w = TopLevel({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
  driver_->MoveTo({50, 50});
  TrackMouseEvent({TME_LEAVE, w});
  driver_->MoveTo({600, 500});  // over no window at all
  EXPECT_EQ(Log().Count(w, WM_MOUSELEAVE), 1);
}

TEST_F(InputTest, TabWalksTheTabOrderAndAMultiLineFieldKeepsEnterButGivesUpTab) {
  Hwnd w = TopLevel({0, 0, 400, 300});
  Hwnd first = Child(w, {10, 10, 50, 30}, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  Hwnd skipped = Child(w, {10, 40, 50, 60}, WS_CHILD | WS_VISIBLE);
  Hwnd memo = Child(w, {10, 70, 50, 90}, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  Hwnd disabled = Child(w, {10, 100, 50, 120}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED);
  Hwnd last = Child(w, {10, 130, 50, 150}, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  (void)skipped;
  (void)disabled;
  std::vector<WParam> memoChars;
  On(memo, [&](Hwnd, Message m, WParam wp, LParam, LResult* r) {
    if (m == WM_GETDLGCODE) {
      // A multi-line field wants every key but Tab.
      *r = (wp == VK_TAB) ? 0 : DLGC_WANTALLKEYS;
      return true;
    }
    if (m == WM_CHAR) memoChars.push_back(wp);
    return false;
  });
  SetFocus(first);
  driver_->Key(VK_TAB);
  EXPECT_EQ(GetFocus(), memo);
  driver_->Key(VK_RETURN);
  EXPECT_EQ(GetFocus(), memo);
  EXPECT_EQ(memoChars, (std::vector<WParam>{13}));
  driver_->Key(VK_TAB);
  EXPECT_EQ(GetFocus(), last);
  driver_->Key(VK_TAB);
  EXPECT_EQ(GetFocus(), first);
  driver_->Key(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(GetFocus(), last);
  EXPECT_EQ(memoChars.size(), 1u);  // no Tab character leaked into the field
}

TEST_F(InputTest, KeysBecomeCharactersWithControlCodes) {
  Hwnd w = TopLevel({0, 0, 400, 300});
  Hwnd field = Child(w, {10, 10, 100, 30}, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  std::vector<WParam> chars;
  On(field, [&](Hwnd, Message m, WParam wp, LParam, LResult* r) {
    if (m == WM_GETDLGCODE) {
      *r = DLGC_WANTALLKEYS;
      return true;
    }
    if (m == WM_CHAR) chars.push_back(wp);
    return false;
  });
  SetFocus(field);
  driver_->Type("a\xC2\xB5\xFF");  // a, micro sign, and a byte that is no UTF-8
  driver_->Key('V', {VK_CONTROL});
  driver_->Key(VK_BACK);
  driver_->Key(VK_ESCAPE);
  EXPECT_EQ(chars, (std::vector<WParam>{'a', 0xB5, 0xFFFD, 22, 8, 27}));
}

TEST_F(InputTest, AModalWindowDisablesTheOthersAndAClickOnThemBringsItForward) {
  Hwnd main = TopLevel({0, 0, 400, 300});
  Hwnd other = TopLevel({420, 0, 700, 300});
  Hwnd dialog = TopLevel({100, 100, 300, 200}, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, main);
  std::vector<Hwnd> disabled = DisableTaskWindows(dialog);
  EXPECT_EQ(disabled.size(), 2u);
  EXPECT_FALSE(IsWindowEnabled(main));
  EXPECT_FALSE(IsWindowEnabled(other));
  SetActiveWindow(dialog);
  const int clicksBefore = Log().Count(main, WM_LBUTTONDOWN);
  SetActiveWindow(0);
  driver_->Click({20, 250});
  EXPECT_EQ(Log().Count(main, WM_LBUTTONDOWN), clicksBefore);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EnableTaskWindows(disabled);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_TRUE(IsWindowEnabled(other));
}

TEST_F(InputTest, ActivationSendsNonClientActivateAndMovesTheFocus) {
  Hwnd a = TopLevel({0, 0, 200, 100});
  Hwnd field = Child(a, {10, 10, 100, 30});
  Hwnd b = TopLevel({300, 0, 500, 100});
  EXPECT_EQ(GetActiveWindow(), b);
  driver_->Click(driver_->CentreOf(field));
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_GE(Log().Count(b, WM_NCACTIVATE), 2);  // on when shown, off now
  EXPECT_EQ(GetFocus(), a);                     // the default procedure focuses the activated window
  const int killsBefore = Log().Count(a, WM_KILLFOCUS);
  SetFocus(field);
  EXPECT_EQ(Log().Count(a, WM_KILLFOCUS), killsBefore + 1);
  EXPECT_EQ(Log().Count(field, WM_SETFOCUS), 1);
}

TEST_F(InputTest, EveryTopLevelWindowHearsWhenTheProgramGainsOrLosesTheActivation) {
  Hwnd a = TopLevel({0, 0, 200, 100});
  Hwnd hidden = TopLevel({0, 0, 0, 0}, WS_POPUP);
  Hwnd b = TopLevel({300, 0, 500, 100});
  std::vector<WParam> heard;
  On(hidden, [&](Hwnd, Message m, WParam wp, LParam, LResult*) {
    if (m == WM_ACTIVATEAPP) heard.push_back(wp);
    return false;
  });
  ASSERT_EQ(GetActiveWindow(), b);
  // Activation moving between the program's own windows is no news to the program, nor is an active window that
  // hides or goes before another is activated.
  SetActiveWindow(a);
  ShowWindow(a, SW_HIDE);
  SetActiveWindow(b);
  Hwnd passing = TopLevel({0, 0, 50, 50});
  DestroyWindow(passing);
  ShowWindow(a, SW_SHOW);
  SetActiveWindow(a);
  EXPECT_TRUE(heard.empty());
  // Another program takes it: every top-level window, shown or not, hears it once, after the window lost it.
  SetActiveWindow(0);
  EXPECT_EQ(heard, (std::vector<WParam>{0}));
  const std::vector<Message> aSaw = Log().For(a);
  const auto deactivated = std::find(aSaw.rbegin(), aSaw.rend(), WM_ACTIVATE);
  const auto told = std::find(aSaw.rbegin(), aSaw.rend(), WM_ACTIVATEAPP);
  ASSERT_NE(told, aSaw.rend());
  EXPECT_LT(told, deactivated);  // seen from the end: the news came after the deactivation
  EXPECT_EQ(Log().Count(b, WM_ACTIVATEAPP), 1);
  // It comes back: the news comes before the window is activated.
  SetActiveWindow(b);
  EXPECT_EQ(heard, (std::vector<WParam>{0, 1}));
  const std::vector<Message> bSaw = Log().For(b);
  EXPECT_LT(std::find(bSaw.rbegin(), bSaw.rend(), WM_ACTIVATE), std::find(bSaw.rbegin(), bSaw.rend(), WM_ACTIVATEAPP));
}

}  // namespace
}  // namespace pf::testing
