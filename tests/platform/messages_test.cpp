// Sending, posting, timers, subclassing and the clock on the headless desktop.
#include <chrono>

#include "desktop_fixture.h"
#include "platform/desktop.h"
#include "platform/window_internal.h"

namespace pf::testing {
namespace {

// A message number the default procedure does not know, so it answers 0 unless a handler changes
// that.
constexpr Message kProbe = WM_USER + 1;

class MessagesTest : public DesktopTest {};

TEST_F(MessagesTest, PostedMessagesComeFirstThenPaintThenMergedTimerTicks) {
  Hwnd w = TopLevel({10, 10, 200, 100});
  // Pumped before the handler is hooked, so the window's own startup messages are not recorded.
  PumpMessages();
  std::vector<std::pair<Message, WParam>> seen;
  On(w, [&](Hwnd, Message m, WParam wp, LParam, LResult*) {
    // WM_PAINT is stored with 0 because its wParam plays no part in the expected order.
    if (m == WM_TIMER || m == kProbe || m == WM_PAINT) seen.emplace_back(m, m == WM_PAINT ? 0 : wp);
    return false;
  });
  SetTimer(w, 7, 10);
  desktop_->Sleep(35);  // three intervals pass unhandled: they merge into one tick
  InvalidateRect(w, nullptr, true);
  PostMessage(w, kProbe, 1);
  PostMessage(w, kProbe, 2);
  PumpMessages();
  // Posted messages come in the order they were posted, then the paint, then a single WM_TIMER
  // carrying timer id 7.
  std::vector<std::pair<Message, WParam>> expected{{kProbe, 1}, {kProbe, 2}, {WM_PAINT, 0}, {WM_TIMER, 7}};
  EXPECT_EQ(seen, expected);
}

TEST_F(MessagesTest, AdvancingOverATenMillisecondTimerGivesExactlyTenTicks) {
  Hwnd w = TopLevel({10, 10, 200, 100});
  int ticks = 0;
  std::vector<std::uint32_t> times;
  On(w, [&](Hwnd, Message m, WParam, LParam, LResult*) {
    if (m == WM_TIMER) {
      ++ticks;
      times.push_back(GetTickCount());
    }
    return false;
  });
  const std::uint32_t start = GetTickCount();
  SetTimer(w, 1, 10);
  // Ticks fall at 10, 20 and so on up to 100 milliseconds after start, ten in all, and each sees
  // the tick count of its own moment.
  driver_->Advance(100);
  EXPECT_EQ(ticks, 10);
  EXPECT_EQ(times.front(), start + 10);
  EXPECT_EQ(times.back(), start + 100);
  // The first kill finds timer 1 and returns true. After that no tick comes, and a second kill
  // returns false.
  EXPECT_TRUE(KillTimer(w, 1));
  driver_->Advance(100);
  EXPECT_EQ(ticks, 10);
  EXPECT_FALSE(KillTimer(w, 1));
}

TEST_F(MessagesTest, BusyWaitOnTheTickCounterEndsAtOnceInRealTime) {
  const auto realStart = std::chrono::steady_clock::now();
  const std::uint32_t start = GetTickCount();
  while (GetTickCount() - start < 100) Sleep(1);
  // Sleep(1) must move the counter forward by exactly one millisecond without a real wait: the
  // loop has to exit at exactly 100, in under a second of real time.
  EXPECT_EQ(GetTickCount() - start, 100u);
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(1));
}

TEST_F(MessagesTest, SubclassChainsCallThePreviousProcedureAndUnknownMessagesAnswerZero) {
  Hwnd w = TopLevel({10, 10, 200, 100});
  EXPECT_EQ(SendMessage(w, kProbe), 0);  // the default procedure knows nothing of it
  std::vector<std::string> order;
  // Swapping in nullptr returns the original procedure, which the inner wrapper then calls as
  // first.
  WndProc first = SetWindowProc(w, nullptr);
  WndProc second;
  SetWindowProc(w, [&, first](Hwnd h, Message m, WParam wp, LParam lp) -> LResult {
    if (m == kProbe) order.push_back("inner");
    // Worked result: the default answers 0 for kProbe, the inner wrapper adds 1, and the outer
    // multiplies by 10, giving 10. The outer wrapper is recorded before the inner one.
    return CallWindowProc(first, h, m, wp, lp) + (m == kProbe ? 1 : 0);
  });
  // second holds the inner wrapper, read back before the outer one replaces it.
  second = GetWindowProc(w);
  SetWindowProc(w, [&, second](Hwnd h, Message m, WParam wp, LParam lp) -> LResult {
    if (m == kProbe) order.push_back("outer");
    return CallWindowProc(second, h, m, wp, lp) * 10;
  });
  EXPECT_EQ(SendMessage(w, kProbe), 10);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(MessagesTest, InvalidAndDestroyedHandlesAnswerNothingAndNeverCrash) {
  Hwnd w = TopLevel({10, 10, 200, 100});
  Hwnd c = Child(w, {0, 0, 50, 50});
  EXPECT_TRUE(DestroyWindow(w));
  // The handles are 0, an arbitrary number, the destroyed window, and its child, which was
  // destroyed with it.
  for (Hwnd h : {Hwnd{0}, Hwnd{12345}, w, c}) {
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(SendMessage(h, WM_SETTEXT), 0);
    EXPECT_EQ(PostMessage(h, kProbe), h == 0);  // 0 posts to the thread itself
    EXPECT_FALSE(SetWindowPos(h, 0, 1, 2, 3, 4, 0));
    EXPECT_EQ(GetWindowRect(h), Rect{});
    // Only handle 0 still gets a DC; every other handle here gives nullptr.
    EXPECT_EQ(GetDC(h) == nullptr, h != 0);
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_EQ(SetTimer(h, 1, 10), 0u);
  }
  // Handles are never handed out again.
  Hwnd next = TopLevel({0, 0, 10, 10});
  EXPECT_NE(next, w);
  EXPECT_NE(next, c);
}

TEST_F(MessagesTest, AWindowDestroyedInsideItsOwnHandlerIsSafe) {
  Hwnd w = TopLevel({10, 10, 200, 100});
  Hwnd c = Child(w, {0, 0, 50, 50});
  On(c, [&](Hwnd h, Message m, WParam, LParam, LResult* r) {
    if (m != kProbe) return false;
    DestroyWindow(w);  // the parent, and with it this very window
    *r = IsWindow(h) ? 1 : 2;
    return true;
  });
  EXPECT_EQ(SendMessage(c, kProbe), 2);
  EXPECT_FALSE(IsWindow(w));
  // Posting to the thread and pumping afterwards must not reach the destroyed windows.
  PostMessage(0, kProbe);
  PumpMessages();
}

// A handler that opens and closes a window of its own, as a fade's ticker does on every button, leaves no record
// behind once the outermost message, posted or sent, has been handled: thousands of them must not pile up.
TEST_F(MessagesTest, WindowsDestroyedInsideAHandlerAreFreedWhenTheOutermostMessageIsDone) {
  Hwnd w = TopLevel({10, 10, 200, 100});
  On(w, [&](Hwnd, Message m, WParam, LParam, LResult* r) {
    if (m != kProbe) return false;
    // Each kProbe creates and destroys a window inside the handler. The graveyard still holds it
    // while the handler runs, so the answer is 1.
    DestroyWindow(TopLevel({0, 0, 10, 10}));
    *r = static_cast<LResult>(detail::S().graveyard.size());
    return true;
  });
  EXPECT_EQ(SendMessage(w, kProbe), 1) << "kept while the handler runs";
  // Once the outermost send has returned, the record is freed. The posted path below is checked
  // the same way.
  EXPECT_TRUE(detail::S().graveyard.empty());
  PostMessage(w, kProbe);
  PumpMessages();
  EXPECT_TRUE(detail::S().graveyard.empty());
}

TEST_F(MessagesTest, CreationHookSeesTheNewWindowAndCanRefuseIt) {
  std::vector<std::string> created;
  int id = SetCbtHook([&](int code, WParam wp, LParam lp) -> LResult {
    // Only creation matters here. Returning 1 for the window named refused makes CreateWindowEx
    // fail with 0, after the hook has already recorded its name.
    if (code != HCBT_CREATEWND) return 0;
    auto* cs = FromLParam<CreateStruct>(lp);
    created.push_back(std::string(cs->name));
    return std::string(cs->name) == "refused" ? 1 : 0;
  });
  Hwnd ok = CreateWindowEx(0, "TestWindow", "fine", WS_POPUP, 0, 0, 10, 10, 0);
  Hwnd refused = CreateWindowEx(0, "TestWindow", "refused", WS_POPUP, 0, 0, 10, 10, 0);
  RemoveCbtHook(id);
  EXPECT_TRUE(IsWindow(ok));
  EXPECT_EQ(refused, 0u);
  EXPECT_EQ(created, (std::vector<std::string>{"fine", "refused"}));
}

TEST_F(MessagesTest, ChildCreationAndDestructionNotifyTheParent) {
  Hwnd w = TopLevel({10, 10, 200, 100});
  std::vector<int> events;
  On(w, [&](Hwnd, Message m, WParam wp, LParam, LResult*) {
    // The low word of wParam names the event: WM_CREATE on creation and WM_DESTROY on destruction.
    if (m == WM_PARENTNOTIFY) events.push_back(LoWord(wp));
    return false;
  });
  Hwnd c = Child(w, {0, 0, 10, 10});
  DestroyWindow(c);
  EXPECT_EQ(events, (std::vector<int>{WM_CREATE, WM_DESTROY}));
}

TEST(MulDivHelper, AnswersMinusOneForAZeroDivisor) { EXPECT_EQ(MulDiv(5, 3, 0), -1); }

}  // namespace
}  // namespace pf::testing
