// Pop-up menus: choosing by mouse and keys, grayed items, dismissing, placement and the system menu.
#include "desktop_fixture.h"
#include "screen_ink.h"

#include "platform/input.h"
#include "platform/menu.h"
#include "platform/system.h"

namespace pf::testing {
namespace {

// Input queued without handling it, so that the menu's own loop is the one that reads it.
void QueueKey(int vk) {
  // Queues a key-down and then a key-up for the same virtual key. It reuses one event and changes
  // only its kind, so the menu loop reading the queue sees a whole press.
  InputEvent e;
  e.kind = InputEvent::Kind::KeyDown;
  e.virtualKey = vk;
  QueueInput(e);
  e.kind = InputEvent::Kind::KeyUp;
  QueueInput(e);
}

// Queues the whole string as one Text event. The tests send a single underlined letter this way,
// such as x for Exit or c for Close.
void QueueText(const std::string& text) {
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = text;
  QueueInput(e);
}

// The open pop-up is looked up by its window class, so a result of 0 means no menu is showing.
Hwnd OpenPopup() { return FindWindow("#32768"); }

// "Open", "Grayed", separator, "Exit" with a shortcut.
Menu FileMenu() {
  // Entries by index: 0 is command 1, 1 is command 2 (grayed), 2 is the separator and 3 is command
  // 3. ItemPoint and the key cases rely on this order.
  Menu m;
  m.AppendItem(1, "&Open");
  // The true argument grays the item: a click, Enter on it, or its underlined g all leave it
  // unchosen in the tests below.
  m.AppendItem(2, "&Grayed", true);
  m.AppendSeparator();
  // The ampersand makes x the underlined key, and the text after the tab is the shortcut caption.
  m.AppendItem(3, "E&xit\tAlt+X");
  return m;
}

class MenuTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // The owner is made active so the tests can check that the menu loop leaves it active.
    owner_ = TopLevel({100, 100, 500, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetActiveWindow(owner_);
  }
  void TearDown() override {
    // A quit request a test left behind must not reach the next test.
    PumpMessages();
    Msg m;
    if (PeekMessage(&m, false) && m.message == WM_QUIT) PeekMessage(&m, true);
    DesktopTest::TearDown();
  }

  // The screen point in the middle of item `index` of the open menu, counting rows of the items as laid out:
  // items share one height and separators another, inside a 3-pixel border.
  Point ItemPoint(const Menu& menu, int index) const {
    const Hwnd popup = OpenPopup();
    const Rect r = GetWindowRect(popup);
    int separators = 0, items = 0;
    // The conditional picks which counter, separators or items, is bumped for each entry.
    for (const MenuItem& i : menu.Items()) (i.separator ? separators : items) += 1;
    // Worked example for FileMenu with a 75-pixel pop-up: three items and one separator give (75 -
    // 6 - 9) / 3 = 20 pixels per item, where 6 is the 3-pixel border at top and bottom.
    const int itemHeight = (r.Height() - 6 - 9 * separators) / items;
    int y = r.top + 3;
    // Rows above the index are summed. With 20-pixel items, index 3 starts at top + 3 + 20 + 20 +
    // 9 = top + 52, so the point returned is at top + 62.
    for (int i = 0; i < index; ++i) y += menu.Items()[static_cast<std::size_t>(i)].separator ? 9 : itemHeight;
    // The x offset of 30 keeps the point inside the item, clear of the left border.
    return {r.left + 30, y + itemHeight / 2};
  }

  Hwnd owner_ = 0;
};

TEST_F(MenuTest, AClickOnAnEnabledItemChoosesItButGrayedItemsAndSeparatorsDoNot) {
  const Menu menu = FileMenu();
  bool stillOpenAfterGrayed = false, stillOpenAfterSeparator = false;
  std::uint32_t hotPixel = 0;
  // The idle action runs only once the loop inside the TrackPopupMenu call below is waiting, so
  // these moves and clicks reach the open pop-up.
  desktop_->WhenIdle([&] {
    driver_->MoveTo(ItemPoint(menu, 0));
    // The pixel is sampled 6 pixels in from the pop-up's left edge, on the row of the item the
    // mouse rests on.
    hotPixel = driver_->ScreenPixel({GetWindowRect(OpenPopup()).left + 6, ItemPoint(menu, 0).y});
    // Clicks on the grayed item and on the separator must leave the pop-up open; only the click on
    // Exit ends the loop.
    driver_->Click(ItemPoint(menu, 1));
    stillOpenAfterGrayed = IsWindow(OpenPopup());
    driver_->Click(ItemPoint(menu, 2));
    stillOpenAfterSeparator = IsWindow(OpenPopup());
    driver_->Click(ItemPoint(menu, 3));
  });
  // With TPM_RETURNCMD the chosen command, 3 for Exit, is the return value rather than a posted
  // message.
  const std::uintptr_t chosen = TrackPopupMenu(menu, {150, 150}, owner_, TPM_RETURNCMD);
  EXPECT_EQ(chosen, 3u);
  EXPECT_EQ(hotPixel, Shown(GetSysColor(COLOR_HIGHLIGHT)));  // the hot item shows the highlight bar
  EXPECT_TRUE(stillOpenAfterGrayed);
  EXPECT_TRUE(stillOpenAfterSeparator);
  // After the loop the pop-up is gone and no window holds the mouse capture.
  EXPECT_EQ(OpenPopup(), 0u);
  EXPECT_EQ(GetCapture(), 0u);
  // The owner hears about the loop, and stays the active window throughout.
  const auto owned = Log().For(owner_);
  // Gives the index of the first logged occurrence. A message never logged gives owned.size(),
  // which the last check rules out for WM_EXITMENULOOP.
  auto at = [&](Message m) { return std::find(owned.begin(), owned.end(), m) - owned.begin(); };
  EXPECT_LT(at(WM_ENTERMENULOOP), at(WM_INITMENUPOPUP));
  EXPECT_LT(at(WM_INITMENUPOPUP), at(WM_EXITMENULOOP));
  EXPECT_LT(at(WM_EXITMENULOOP), static_cast<std::ptrdiff_t>(owned.size()));
  EXPECT_EQ(GetActiveWindow(), owner_);
}

TEST_F(MenuTest, KeysMoveTheHotItemAndChooseOrDismiss) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string text;
    std::uintptr_t expected;
  };
  // Traced on FileMenu: no item is hot at first, so the first Down lands on Open and Up wraps to
  // Exit. Down stops on the grayed item but passes over the separator. An Enter that chooses
  // nothing leaves the loop running, so Escape then ends it with 0.
  const std::vector<Case> cases = {
      {"down and enter", {VK_DOWN, VK_RETURN}, "", 1},
      {"down skips the separator", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, "", 3},
      {"up wraps to the last item", {VK_UP, VK_RETURN}, "", 3},
      {"enter on a grayed item chooses nothing", {VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, "", 0},
      {"enter with no hot item chooses nothing", {VK_RETURN, VK_ESCAPE}, "", 0},
      {"escape", {VK_DOWN, VK_ESCAPE}, "", 0},
      {"underlined key", {}, "x", 3},
      {"underlined key of a grayed item", {VK_ESCAPE}, "g", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Text is queued before the keys, so in the grayed case g comes first and Escape then closes
    // the menu.
    desktop_->WhenIdle([&] {
      if (!c.text.empty()) QueueText(c.text);
      for (int vk : c.keys) QueueKey(vk);
    });
    // Each round uses a fresh FileMenu and must also close its pop-up.
    EXPECT_EQ(TrackPopupMenu(FileMenu(), {150, 150}, owner_, TPM_RETURNCMD), c.expected);
    EXPECT_EQ(OpenPopup(), 0u);
  }
}

TEST_F(MenuTest, AClickOutsideDismissesAndAChoiceIsPostedWithoutReturnCmd) {
  // The click at 650, 200 lands inside this window and outside the pop-up opened at 150, 150.
  const Hwnd other = TopLevel({600, 100, 750, 300});
  desktop_->WhenIdle([&] { driver_->Click({650, 200}); });
  EXPECT_EQ(TrackPopupMenu(FileMenu(), {150, 150}, owner_, TPM_RETURNCMD), 0u);
  EXPECT_EQ(Log().Count(other, WM_LBUTTONDOWN), 0);  // the dismissing click goes nowhere else

  std::vector<std::pair<Message, WParam>> commands;
  // Returning true for WM_SYSCOMMAND keeps the chosen Close from the owner's default handling, so
  // owner_ survives. WM_COMMAND still falls through.
  On(owner_, [&](Hwnd, Message m, WParam wp, LParam, LResult*) {
    if (m == WM_COMMAND || m == WM_SYSCOMMAND) commands.emplace_back(m, wp);
    return m == WM_SYSCOMMAND;
  });
  desktop_->WhenIdle([&] {
    QueueKey(VK_DOWN);
    QueueKey(VK_RETURN);
  });
  // Without TPM_RETURNCMD only a non-zero return is checked; the command itself must arrive as a
  // message.
  EXPECT_NE(TrackPopupMenu(FileMenu(), {150, 150}, owner_, 0), 0u);
  EXPECT_TRUE(commands.empty());  // posted, not sent
  // Settle handles the queue and delivers the single posted WM_COMMAND, with id 1 for Open.
  driver_->Settle();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], (std::pair<Message, WParam>{WM_COMMAND, 1}));

  commands.clear();
  // c is the underlined letter of the system menu's Close caption, so the choice arrives as
  // WM_SYSCOMMAND with SC_CLOSE, not as WM_COMMAND.
  desktop_->WhenIdle([&] { QueueText("c"); });
  TrackPopupMenu(GetSystemMenu(owner_), {150, 150}, owner_, 0);
  driver_->Settle();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], (std::pair<Message, WParam>{WM_SYSCOMMAND, SC_CLOSE}));
}

TEST_F(MenuTest, TheOwnerMayChangeTheItemsWhenThePopUpIsAboutToShow) {
  On(owner_, [&](Hwnd, Message m, WParam wp, LParam, LResult*) {
    // The wParam of WM_INITMENUPOPUP carries the menu being shown. Enabling command 2 here, before
    // the loop reads input, is what lets g choose it.
    if (m == WM_INITMENUPOPUP) reinterpret_cast<Menu*>(wp)->EnableItem(2, true);
    return false;
  });
  desktop_->WhenIdle([&] { QueueText("g"); });
  EXPECT_EQ(TrackPopupMenu(FileMenu(), {150, 150}, owner_, TPM_RETURNCMD), 2u);
}

TEST_F(MenuTest, TheMenuStaysOnTheWorkAreaNearTheEdges) {
  const Rect work = GetWorkArea();
  // The anchors are near the bottom-right corner, above and left of the screen, and past the right
  // edge; each pop-up must be moved onto the work area.
  for (Point at : {Point{work.right - 2, work.bottom - 2}, Point{-50, -50}, Point{work.right + 100, 10}}) {
    Rect shown;
    desktop_->WhenIdle([&] {
      // The rect is read while the pop-up is open; an empty rect would mean no pop-up was found.
      shown = GetWindowRect(OpenPopup());
      QueueKey(VK_ESCAPE);
    });
    TrackPopupMenu(FileMenu(), at, owner_, TPM_RETURNCMD);
    EXPECT_FALSE(shown.IsEmpty());
    EXPECT_GE(shown.left, work.left);
    EXPECT_GE(shown.top, work.top);
    EXPECT_LE(shown.right, work.right);
    EXPECT_LE(shown.bottom, work.bottom);
  }
  // Where there is room, the top-left corner is at the point.
  Rect shown;
  desktop_->WhenIdle([&] {
    shown = GetWindowRect(OpenPopup());
    QueueKey(VK_ESCAPE);
  });
  // At 200, 210 the whole menu fits, so it is not shifted.
  TrackPopupMenu(FileMenu(), {200, 210}, owner_, TPM_RETURNCMD);
  EXPECT_EQ(shown.TopLeft(), (Point{200, 210}));
}

TEST_F(MenuTest, TheLoopEndsWhenNothingCanArriveTheOwnerGoesOrTheProgramQuits) {
  EXPECT_EQ(TrackPopupMenu(FileMenu(), {150, 150}, owner_, TPM_RETURNCMD), 0u);  // an idle desktop: no hang
  // An empty menu has nothing to choose and also returns 0.
  EXPECT_EQ(TrackPopupMenu(Menu(), {150, 150}, owner_, TPM_RETURNCMD), 0u);
  EXPECT_EQ(TrackPopupMenu(FileMenu(), {150, 150}, 9999, TPM_RETURNCMD), 0u);

  // Destroying the owner from inside the loop ends it with 0 and takes the pop-up down with it.
  desktop_->WhenIdle([&] { DestroyWindow(owner_); });
  EXPECT_EQ(TrackPopupMenu(FileMenu(), {150, 150}, owner_, TPM_RETURNCMD), 0u);
  EXPECT_EQ(OpenPopup(), 0u);

  // owner_ is gone, so a new window owns the next menu.
  const Hwnd again = TopLevel({100, 100, 300, 300});
  // The quit is posted while the menu is up. The loop ends with 0 yet leaves WM_QUIT queued with
  // its exit code 7 for the caller.
  desktop_->WhenIdle([] { PostQuitMessage(7); });
  EXPECT_EQ(TrackPopupMenu(FileMenu(), {150, 150}, again, TPM_RETURNCMD), 0u);
  Msg m;
  ASSERT_TRUE(PeekMessage(&m, true));  // the quit is still there for the outer loop
  EXPECT_EQ(m.message, static_cast<Message>(WM_QUIT));
  EXPECT_EQ(m.wParam, 7u);
}

TEST_F(MenuTest, SystemMenuItemsFollowTheWindowsStylesAndState) {
  // Lists, in menu order, the commands of the entries that are neither separators nor grayed.
  auto enabled = [](Hwnd h) {
    std::vector<WParam> out;
    const Menu menu = GetSystemMenu(h);
    for (const MenuItem& i : menu.Items()) {
      if (!i.separator && !i.grayed) out.push_back(i.command);
    }
    return out;
  };
  const Hwnd sizable = TopLevel({0, 0, 300, 200}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // This window has a caption, a system-menu box and a dialog frame, but no sizing, minimize or
  // maximize styles, so only Move and Close are enabled.
  const Hwnd dialog = TopLevel({0, 0, 300, 200}, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, WS_EX_DLGMODALFRAME);
  const Hwnd maximized = TopLevel({0, 0, 300, 200}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // When maximized, Restore joins the enabled list while Move, Size and Maximize drop out of it.
  ShowWindow(maximized, SW_MAXIMIZE);
  const Hwnd minimized = TopLevel({0, 0, 300, 200}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // When minimized, Restore, Move and Maximize are enabled, and Size and Minimize drop out of the
  // list.
  ShowWindow(minimized, SW_MINIMIZE);

  EXPECT_EQ(enabled(sizable), (std::vector<WParam>{SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE}));
  EXPECT_EQ(enabled(dialog), (std::vector<WParam>{SC_MOVE, SC_CLOSE}));
  EXPECT_EQ(enabled(maximized), (std::vector<WParam>{SC_RESTORE, SC_MINIMIZE, SC_CLOSE}));
  EXPECT_EQ(enabled(minimized), (std::vector<WParam>{SC_RESTORE, SC_MOVE, SC_MAXIMIZE, SC_CLOSE}));

  const Menu menu = GetSystemMenu(dialog);
  EXPECT_TRUE(menu.IsSystemMenu());
  ASSERT_NE(menu.FindItem(SC_CLOSE), nullptr);
  EXPECT_EQ(menu.FindItem(SC_CLOSE)->caption, "&Close\tAlt+F4");
  EXPECT_TRUE(menu.Items()[5].separator);
}

TEST_F(MenuTest, TheDefaultProcedureOpensTheSystemMenuAndRunsTheChosenCommand) {
  const Rect frame = GetWindowRect(owner_);
  // Opening by keyboard or by the icon places the pop-up at this anchor.
  const Point anchor = SystemMenuAnchor(owner_);
  // This point is 150 pixels in and 12 down from the frame's top; the right click on the caption
  // uses it.
  const Point caption{frame.left + 150, frame.top + 12};
  struct Opener {
    const char* name;
    std::function<void()> open;
    Point expectedAt;
  };
  // Each opener comes with the top-left corner expected for the pop-up: the anchor for Alt+Space
  // and the icon, the lParam point for WM_POPUPSYSTEMMENU, and the clicked point for a right click
  // on the caption.
  const std::vector<Opener> openers = {
      {"Alt+Space", [&] { driver_->Key(VK_SPACE, {VK_MENU}); }, anchor},
      {"pop-up request",
       [&] {
         SendMessage(owner_, WM_POPUPSYSTEMMENU, 0, PointToLParam({250, 260}));
       },
       {250, 260}},
      {"click on the icon",
       [&] {
         driver_->Click({frame.left + 8, frame.top + 12});
       },
       anchor},
      {"right click on the caption", [&] { driver_->Click(caption, MouseButton::Right); }, caption},
  };
  for (const Opener& o : openers) {
    SCOPED_TRACE(o.name);
    Rect shown;
    desktop_->WhenIdle([&] {
      shown = GetWindowRect(OpenPopup());
      // Escape dismisses the menu, and the owner must still exist afterwards.
      QueueKey(VK_ESCAPE);
    });
    o.open();
    EXPECT_EQ(shown.TopLeft(), o.expectedAt);
    EXPECT_TRUE(IsWindow(owner_));
  }
  // A right click in the client area is no request for the system menu.
  bool opened = false;
  desktop_->WhenIdle([&] {
    opened = OpenPopup() != 0;
    QueueKey(VK_ESCAPE);
  });
  // This right click falls inside the client area, 150 pixels below the frame's top.
  driver_->Click({frame.left + 150, frame.top + 150}, MouseButton::Right);
  EXPECT_FALSE(opened);
  desktop_ = &InstallHeadlessDesktop({800, 600});  // drops the unused idle action
  // The driver is rebuilt against the newly installed desktop.
  driver_ = std::make_unique<UiDriver>(*desktop_);

  // No handler intercepts WM_SYSCOMMAND in this test, so choosing Close with c lets the default
  // procedure destroy owner_.
  desktop_->WhenIdle([&] { QueueText("c"); });
  driver_->Key(VK_SPACE, {VK_MENU});
  EXPECT_FALSE(IsWindow(owner_));  // Close ran through WM_SYSCOMMAND
}

}  // namespace
}  // namespace pf::testing
