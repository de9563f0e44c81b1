// The edit control driven as a person would: keys, mouse, clipboard, undo, limits, notifications, alignment,
// wrapping and scrolling, on the headless desktop.
#include "desktop_fixture.h"

#include <algorithm>
#include <sstream>

#include "platform/edit.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/scroll_bar.h"
#include "platform/system.h"

namespace pf::testing {
namespace {

// Control identifier given to every edit that MakeEdit creates. The form's hook keeps a WM_COMMAND
// only when the low word of wParam equals it, so notifications from other children never reach
// codes_.
constexpr std::uintptr_t kId = 7;

// Packs a colour into 0xRRGGBB, the layout that driver_->ScreenPixel results are compared in.
// Yellow, Rgb(255, 255, 0), gives 0xFFFF00, the literal the last check of the read-only test
// expects.
std::uint32_t Shown(Color c) { return (static_cast<std::uint32_t>(RedOf(c)) << 16) | (GreenOf(c) << 8) | BlueOf(c); }

// Text input queued without handling it, so that a menu's own loop reads it.
void QueueText(const std::string& text) {
  // Called from WhenIdle callbacks, so it runs only once the context menu is open and waiting. The
  // menu then takes the character as a mnemonic: "p" picks "&Paste", "a" picks "Select &All", "d"
  // picks "&Delete".
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = text;
  QueueInput(e);
}

// Queues a whole press, down then up. The same event is reused, so the release keeps virtualKey.
// It closes a menu with Escape without choosing anything.
void QueueKey(int vk) {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyDown;
  e.virtualKey = vk;
  QueueInput(e);
  e.kind = InputEvent::Kind::KeyUp;
  QueueInput(e);
}

// The pair EM_GETSEL writes through its two pointer arguments. The defaulted == and the stream
// operator below let EXPECT_EQ compare two selections and print them when they differ.
struct Selection {
  std::uint32_t start = 0, end = 0;
  friend bool operator==(const Selection&, const Selection&) = default;
};

// Used by gtest failure messages, e.g. "(5, 6)" for a selection from 5 to 6.
std::ostream& operator<<(std::ostream& os, const Selection& s) { return os << "(" << s.start << ", " << s.end << ")"; }

class EditTest : public DesktopTest {
 protected:
  // Every test gets a 400x300 form at (50, 50) to parent its edits. The base SetUp runs first,
  // because it installs the desktop and clears the handler list that On appends to.
  void SetUp() override {
    DesktopTest::SetUp();
    form_ = TopLevel({50, 50, 450, 350}, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    // Always answers false, so the form's messages still reach DefWindowProc; it only records
    // them. The lp != 0 check keeps control notifications, which carry the sender's handle, and
    // drops commands without a sender.
    On(form_, [this](Hwnd, Message m, WParam wp, LParam lp, LResult*) {
      if (m == WM_COMMAND && lp != 0 && static_cast<std::uintptr_t>(LoWord(wp)) == kId) codes_.push_back(HiWord(wp));
      return false;
    });
    // Starting with an empty clipboard matters: the context-menu test expects "&Paste" grayed
    // until it sets some text itself.
    SetClipboardText("");
  }
  // Procedures are restored newest first. Each entry holds the procedure that was in place when
  // its hook went in, so unwinding in reverse leaves a window that was subclassed twice with its
  // own procedure. The base TearDown then destroys the windows.
  void TearDown() override {
    // Hooks may hold on to a finished test's locals: they go before anything else can reach them.
    for (auto it = restore_.rbegin(); it != restore_.rend(); ++it) {
      // Skips windows already gone, such as the edit its parent destroys from EN_CHANGE.
      if (IsWindow(it->first)) SetWindowProc(it->first, *it->second);
    }
    restore_.clear();
    DesktopTest::TearDown();
  }

  // Puts `hook` in front of a window's procedure, as a subclass does; it answers true when it took the message.
  void Subclass(Hwnd hwnd, std::function<bool(Message, WParam, LParam, LResult*)> hook) {
    // Shared because the lambda must capture it before SetWindowProc hands back the old procedure.
    // The returned value is stored into it afterwards, and restore_ keeps the same object for
    // undoing the hook.
    auto previous = std::make_shared<WndProc>();
    *previous = SetWindowProc(hwnd, [hook, previous](Hwnd h, Message m, WParam wp, LParam lp) -> LResult {
      LResult result = 0;
      // When the hook takes a message, the edit never sees it. Swallowing WM_PASTE this way leaves
      // the text unchanged.
      if (hook(m, wp, lp, &result)) return result;
      return CallWindowProc(*previous, h, m, wp, lp);
    });
    restore_.emplace_back(hwnd, previous);
  }
  // Restores the first entry found for hwnd and stops. This undoes only that one hook, and it
  // leaves the window right only when that hook is the outermost one on the window.
  void Unsubclass(Hwnd hwnd) {
    for (auto it = restore_.begin(); it != restore_.end(); ++it) {
      if (it->first != hwnd) continue;
      SetWindowProc(hwnd, *it->second);
      // The return right after erase means the loop never steps the invalidated iterator.
      restore_.erase(it);
      return;
    }
  }

  // The default rectangle gives a 200x21 child of form_ with identifier kId. WS_TABSTOP lets Tab
  // and Shift+Tab reach it. Settle lets creation, colour messages and painting finish before a
  // test reads the log or the screen.
  Hwnd MakeEdit(std::uint32_t style, Rect r = {10, 10, 210, 31}, const std::string& text = "",
                std::uint32_t exStyle = WS_EX_CLIENTEDGE) {
    const Hwnd e = CreateWindowEx(exStyle, "Edit", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r.left, r.top,
                                  r.Width(), r.Height(), form_, kId);
    driver_->Settle();
    return e;
  }
  // Settling delivers EN_SETFOCUS and the caret update before the next check.
  void Focus(Hwnd e) {
    SetFocus(e);
    driver_->Settle();
  }
  // EM_GETSEL fills start and end through the two pointers passed as wParam and lParam.
  static Selection Sel(Hwnd e) {
    Selection s;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WParam>(&s.start), ToLParam(&s.end));
    return s;
  }
  // EM_POSFROMCHAR packs client coordinates into its result. x can be negative once the text is
  // scrolled left, as the caret test expects for character 0.
  static Point CharPoint(Hwnd e, int index) {
    return PointFromLParam(SendMessage(e, EM_POSFROMCHAR, static_cast<WParam>(index), 0));
  }
  // The screen point just inside character `index`'s left half.
  Point OnChar(Hwnd e, int index) const {
    // Only y moves, 3 pixels down into the line. x stays at the character's left edge, which the
    // edit maps to the position before that character. OnClient turns the client point into the
    // screen point the driver clicks.
    const Point p = CharPoint(e, index);
    return driver_->OnClient(e, {p.x, p.y + 3});
  }
  // For a multi-line edit this is the top line. In a one-line field the caret test expects it
  // above zero once the text scrolls left, so there it counts characters.
  static int FirstVisible(Hwnd e) { return static_cast<int>(SendMessage(e, EM_GETFIRSTVISIBLELINE)); }
  static ScrollInfo VScroll(Hwnd e) {
    ScrollInfo si;
    // SIF_ALL so that min, max, page and pos are all filled in.
    si.mask = SIF_ALL;
    GetScrollInfo(e, SB_VERT, &si);
    return si;
  }
  // Columns of the client area that hold text ink (anything far from the background).
  std::pair<int, int> InkColumns(Hwnd e) const {
    // The bottom-right client pixel is taken as the background, on the assumption that no text
    // reaches that corner. Each column is scanned top to bottom, and the first hit ends it, since
    // only the column matters. With no ink both ends stay -1, which the alignment test asserts
    // against.
    const auto screen = driver_->Screen();
    const Rect c = GetClientRect(e);
    const Point origin = ClientToScreen(e, {0, 0});
    // The mask drops the top byte, so only red, green and blue are compared.
    const std::uint32_t background = screen->Pixel(origin.x + c.Width() - 1, origin.y + c.Height() - 1) & 0xFFFFFF;
    int first = -1, last = -1;
    for (int x = 0; x < c.Width(); ++x) {
      for (int y = 0; y < c.Height(); ++y) {
        const std::uint32_t p = screen->Pixel(origin.x + x, origin.y + y) & 0xFFFFFF;
        // Bits 16 to 23 are the red channel, as in Shown's layout. Requiring it below 160 counts
        // dark text pixels and ignores pale anti-aliased fringes.
        if (p != background && ((p >> 16) & 0xFF) < 160) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    }
    return {first, last};
  }

  Hwnd form_ = 0;
  // Notification codes (the high word of wParam) from the kId edits, oldest first; tests clear it
  // before the step they check.
  std::vector<int> codes_;
  // Windows with a Subclass hook and the procedure each hook replaced, in the order they were
  // added.
  std::vector<std::pair<Hwnd, std::shared_ptr<WndProc>>> restore_;
};

TEST_F(EditTest, KeysTypeDeleteAndMoveTheCaretBySelectionCharacterAndWord) {
  const Hwnd e = MakeEdit(ES_AUTOHSCROLL);
  Focus(e);
  driver_->Type("hello world");
  EXPECT_EQ(GetWindowText(e), "hello world");
  EXPECT_EQ(Sel(e), (Selection{11, 11}));
  // Ctrl+Left from 11 in "hello world" lands on 6, the start of "world". Shift+Left then moves
  // only the caret end to 5, giving (5, 6).
  driver_->Key(VK_LEFT, {VK_CONTROL});
  EXPECT_EQ(Sel(e), (Selection{6, 6}));
  driver_->Key(VK_LEFT, {VK_SHIFT});
  EXPECT_EQ(Sel(e), (Selection{5, 6}));
  driver_->Type("_");  // replaces the selected blank
  EXPECT_EQ(GetWindowText(e), "hello_world");
  driver_->Key(VK_HOME);
  driver_->Key(VK_END, {VK_SHIFT});
  EXPECT_EQ(Sel(e), (Selection{0, 11}));
  driver_->Key(VK_LEFT);  // a selection collapses to its start
  EXPECT_EQ(Sel(e), (Selection{0, 0}));
  // Delete at 0 removes the "h" and Backspace at the end removes the "d", leaving 9 characters. Up
  // from 9 gives 8 and Down gives 9 again.
  driver_->Key(VK_DELETE);
  driver_->Key(VK_END);
  driver_->Key(VK_BACK);
  EXPECT_EQ(GetWindowText(e), "ello_worl");
  driver_->Key(VK_UP);  // a one-line field takes Up and Down as Left and Right
  EXPECT_EQ(Sel(e), (Selection{8, 8}));
  driver_->Key(VK_DOWN);
  EXPECT_EQ(Sel(e), (Selection{9, 9}));

  SetWindowText(e, "ab  cd ef");
  // SetWindowText left the caret at 0. Ctrl+Right skips "ab" and both blanks to 4;
  // Ctrl+Shift+Right extends to 7, the start of "ef". Ctrl+Backspace at the end removes "ef" but
  // keeps the blank before it.
  driver_->Key(VK_RIGHT, {VK_CONTROL});
  EXPECT_EQ(Sel(e), (Selection{4, 4}));  // the start of the next word
  driver_->Key(VK_RIGHT, {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(Sel(e), (Selection{4, 7}));
  driver_->Key(VK_END);
  driver_->Key(VK_BACK, {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "ab  cd ");
  driver_->Key('A', {VK_CONTROL});
  EXPECT_EQ(Sel(e), (Selection{0, 7}));
  driver_->Type("x");
  EXPECT_EQ(GetWindowText(e), "x");

  // Positions count characters, not bytes; control characters other than the editing ones insert nothing.
  SetWindowText(e, "");
  driver_->Type("h\xC3\xA9llo \xE2\x86\x92");
  // Ctrl+B reaches the field as a control character, and the test expects it to add nothing.
  driver_->Key('B', {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "h\xC3\xA9llo \xE2\x86\x92");
  EXPECT_EQ(Sel(e), (Selection{7, 7}));
  // The length agrees with the caret position of 7, so the text is measured in characters as well.
  EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH), 7);
  driver_->Key(VK_LEFT);
  // Left moves the caret to 6, and Backspace removes character 5, the blank, as the expected text
  // shows.
  driver_->Key(VK_BACK);
  EXPECT_EQ(GetWindowText(e), "h\xC3\xA9llo\xE2\x86\x92");
}

TEST_F(EditTest, SetSelAndGetSelFollowTheConventions) {
  const Hwnd e = MakeEdit(0, {10, 10, 210, 31}, "abcdefgh");
  struct Case {
    std::int32_t start, end;
    Selection want;
  } const cases[] = {
      {2, 5, {2, 5}}, {5, 2, {2, 5}}, {0, -1, {0, 8}}, {3, 100, {3, 8}}, {100, 100, {8, 8}}, {-1, 0, {8, 8}},
  };
  for (const Case& c : cases) {
    SendMessage(e, EM_SETSEL, static_cast<WParam>(c.start), c.end);
    EXPECT_EQ(Sel(e), c.want) << c.start << ", " << c.end;
  }
  // The selection becomes 1..6 with the caret at 1. Shift+Right moves the caret to 2 while the
  // anchor stays at 6.
  SendMessage(e, EM_SETSEL, 6, 1);  // the caret goes to the end given, so Shift+Right shrinks from the left
  Focus(e);
  driver_->Key(VK_RIGHT, {VK_SHIFT});
  EXPECT_EQ(Sel(e), (Selection{2, 6}));
  SendMessage(e, EM_SETSEL, 300, 301);
  // Both ends are clamped to 8. With no pointers, EM_GETSEL returns start in the low word and end
  // in the high word.
  EXPECT_EQ(SendMessage(e, EM_GETSEL), MakeLParam(8, 8));
}

TEST_F(EditTest, TheMousePlacesTheCaretDragsASelectionAndDoubleClickTakesAWord) {
  const Hwnd e = MakeEdit(0, {10, 10, 260, 31}, "alpha beta gamma");
  for (int i : {0, 6, 11, 16}) {
    // Mapping each character's own position back must give its index, including 16, the position
    // after the last character.
    EXPECT_EQ(LoWord(static_cast<std::uintptr_t>(SendMessage(e, EM_CHARFROMPOS, 0, PointToLParam(CharPoint(e, i))))),
              i);
  }
  driver_->Click(OnChar(e, 6));
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(Sel(e), (Selection{6, 6}));
  driver_->Drag(OnChar(e, 0), OnChar(e, 5));
  EXPECT_EQ(Sel(e), (Selection{0, 5}));
  // The drag must release mouse capture when the button goes up.
  EXPECT_EQ(GetCapture(), 0u);
  // Waiting longer than the double-click time keeps the next click from pairing with the last one
  // of the drag.
  driver_->Advance(GetDoubleClickTime() + 1);
  driver_->DoubleClick(OnChar(e, 8));
  // Double-clicking at 8, inside "beta", selects 6..10: the word without the blank that follows
  // it.
  EXPECT_EQ(Sel(e), (Selection{6, 10}));
  driver_->Advance(GetDoubleClickTime() + 1);
  driver_->Click(OnChar(e, 2));
  driver_->KeyDown(VK_SHIFT);
  // The earlier click set the anchor at 2, and the Shift+click extends the selection from there to
  // 13.
  driver_->Click(OnChar(e, 13));
  driver_->KeyUp(VK_SHIFT);
  EXPECT_EQ(Sel(e), (Selection{2, 13}));
  // Past the end of the text the caret goes to the end.
  driver_->Click(driver_->OnClient(e, {240, 5}));
  EXPECT_EQ(Sel(e), (Selection{16, 16}));
}

TEST_F(EditTest, ClipboardKeysAndTheContextMenuGoThroughTheWindowProcedure) {
  const Hwnd e = MakeEdit(0, {10, 10, 210, 31}, "abc");
  Focus(e);
  int pastes = 0;
  // Counts WM_PASTE and swallows it. Ctrl+V, Shift+Insert and the context menu's Paste must each
  // arrive as exactly one WM_PASTE, which makes three.
  Subclass(e, [&](Message m, WParam, LParam, LResult*) {
    pastes += m == WM_PASTE;
    return m == WM_PASTE;  // taken over: nothing pasted
  });
  SetClipboardText("XY");
  driver_->Key('V', {VK_CONTROL});
  driver_->Key(VK_INSERT, {VK_SHIFT});
  desktop_->WhenIdle([] { QueueText("p"); });  // "&Paste"
  driver_->Click(driver_->CentreOf(e), MouseButton::Right);
  EXPECT_EQ(pastes, 3);
  EXPECT_EQ(GetWindowText(e), "abc");

  Unsubclass(e);
  SendMessage(e, EM_SETSEL, 0, 2);
  // Ctrl+C copies "ab", and pasting at the end gives "abcab". Cutting 1..3, which is "bc", leaves
  // "aab". Ctrl+Insert copies "a", Shift+Delete cuts it to leave "ab", and Shift+Insert pastes it
  // back at 0.
  driver_->Key('C', {VK_CONTROL});
  EXPECT_EQ(GetClipboardText(), "ab");
  driver_->Key(VK_END);
  driver_->Key('V', {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "abcab");
  SendMessage(e, EM_SETSEL, 1, 3);
  driver_->Key('X', {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "aab");
  EXPECT_EQ(GetClipboardText(), "bc");
  SendMessage(e, EM_SETSEL, 0, 1);
  driver_->Key(VK_INSERT, {VK_CONTROL});
  EXPECT_EQ(GetClipboardText(), "a");
  driver_->Key(VK_DELETE, {VK_SHIFT});
  EXPECT_EQ(GetWindowText(e), "ab");
  driver_->Key(VK_INSERT, {VK_SHIFT});
  EXPECT_EQ(GetWindowText(e), "aab");

  // A password field shows stars and gives nothing away.
  const Hwnd secret = MakeEdit(ES_PASSWORD, {10, 40, 210, 61}, "hunter2");
  SendMessage(secret, EM_SETSEL, 0, -1);
  SendMessage(secret, WM_COPY);
  SendMessage(secret, WM_CUT);
  // The clipboard still holds "a" from before, so neither copy nor cut of the password field put
  // anything there, and the cut removed nothing.
  EXPECT_EQ(GetClipboardText(), "a");
  EXPECT_EQ(GetWindowText(secret), "hunter2");
}

TEST_F(EditTest, TheContextMenuGraysWhatCannotBeDoneAndRunsTheChoice) {
  const Hwnd e = MakeEdit(0, {10, 10, 210, 31}, "abc");
  std::vector<MenuItem> items;
  Subclass(e, [&](Message m, WParam wp, LParam, LResult*) {
    // wParam carries the popup being set up. Its items are copied as the hook sees them, and the
    // hook answers false so the edit still handles the message.
    if (m == WM_INITMENUPOPUP) items = reinterpret_cast<const Menu*>(wp)->Items();
    return false;
  });
  // Looks an item up by its caption, mnemonic ampersand included. A missing caption is a test
  // failure and counts as not grayed.
  auto grayed = [&](const std::string& caption) {
    for (const MenuItem& i : items) {
      if (i.caption == caption) return i.grayed;
    }
    ADD_FAILURE() << caption << " missing";
    return false;
  };
  // Escape closes the modal menu without a choice, so the SendMessage below returns.
  desktop_->WhenIdle([] { QueueKey(VK_ESCAPE); });
  SendMessage(e, WM_CONTEXTMENU, e, PointToLParam(driver_->CentreOf(e)));
  // Six commands around two separators, at positions 1 and 6.
  ASSERT_EQ(items.size(), 8u);
  EXPECT_TRUE(items[1].separator);
  EXPECT_TRUE(items[6].separator);
  EXPECT_TRUE(grayed("&Undo"));
  EXPECT_TRUE(grayed("Cu&t"));
  EXPECT_TRUE(grayed("&Copy"));
  EXPECT_TRUE(grayed("&Paste"));  // the clipboard is empty
  EXPECT_TRUE(grayed("&Delete"));
  EXPECT_FALSE(grayed("Select &All"));

  desktop_->WhenIdle([] { QueueText("a"); });
  // An lParam of -1 marks the menu as opened from the keyboard. "a" then picks "Select &All",
  // selecting 0..3.
  SendMessage(e, WM_CONTEXTMENU, e, -1);  // from the keyboard, at the caret
  EXPECT_EQ(Sel(e), (Selection{0, 3}));
  EXPECT_EQ(GetFocus(), e);

  SetClipboardText("z");
  // The grayed checks that follow read the items copied when the menu opened, before "d" deleted
  // the whole selection.
  desktop_->WhenIdle([] { QueueText("d"); });
  SendMessage(e, WM_CONTEXTMENU, e, PointToLParam(driver_->CentreOf(e)));
  EXPECT_FALSE(grayed("Cu&t"));
  EXPECT_FALSE(grayed("&Paste"));
  EXPECT_TRUE(grayed("Select &All"));  // everything is selected already
  EXPECT_EQ(GetWindowText(e), "");

  SetWindowText(e, "abc");
  // A read-only edit with 0..1 selected offers only Copy among the editing commands.
  SendMessage(e, EM_SETREADONLY, 1);
  SendMessage(e, EM_SETSEL, 0, 1);
  desktop_->WhenIdle([] { QueueKey(VK_ESCAPE); });
  SendMessage(e, WM_CONTEXTMENU, e, PointToLParam(driver_->CentreOf(e)));
  EXPECT_TRUE(grayed("Cu&t"));
  EXPECT_FALSE(grayed("&Copy"));
  EXPECT_TRUE(grayed("&Paste"));
  EXPECT_TRUE(grayed("&Delete"));
}

TEST_F(EditTest, UndoTakesBackTheLastChangeAndUndoAgainRedoesIt) {
  const Hwnd e = MakeEdit(0);
  Focus(e);
  // A new edit has nothing to undo.
  EXPECT_EQ(SendMessage(e, EM_CANUNDO), 0);
  driver_->Type("abc");
  driver_->Key('Z', {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "");  // a run of typing undoes as one
  driver_->Key('Z', {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "abc");
  EXPECT_EQ(Sel(e), (Selection{0, 3}));  // what came back is selected
  driver_->Key(VK_END);
  driver_->Type(" de");
  // The typed " de" and the two Backspaces are separate steps. Undo takes back only the
  // Backspaces, giving "abc de", not "abc".
  driver_->Key(VK_BACK);
  driver_->Key(VK_BACK);
  EXPECT_EQ(GetWindowText(e), "abc ");
  SendMessage(e, WM_UNDO);
  EXPECT_EQ(GetWindowText(e), "abc de");  // the run of Backspaces comes back whole

  SetClipboardText("XYZ");
  SendMessage(e, EM_SETSEL, 0, 3);
  driver_->Key('V', {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "XYZ de");
  // EM_UNDO answers 1 when it undid something, here the paste over 0..3.
  EXPECT_EQ(SendMessage(e, EM_UNDO), 1);
  EXPECT_EQ(GetWindowText(e), "abc de");

  // A wParam of 0 asks for a replacement that cannot be undone, so EM_CANUNDO turns 0; a wParam of
  // 1 makes it undoable again.
  SendMessage(e, EM_REPLACESEL, 0, ToLParam("!"));  // a replacement that cannot be undone
  EXPECT_EQ(SendMessage(e, EM_CANUNDO), 0);
  SendMessage(e, EM_REPLACESEL, 1, ToLParam("?"));
  EXPECT_EQ(SendMessage(e, EM_CANUNDO), 1);
  SendMessage(e, EM_EMPTYUNDOBUFFER);
  // After EM_EMPTYUNDOBUFFER there is nothing to undo, and WM_UNDO answers 0.
  EXPECT_EQ(SendMessage(e, WM_UNDO), 0);
  driver_->Type("q");
  SetWindowText(e, "new");
  EXPECT_EQ(SendMessage(e, EM_CANUNDO), 0);
}

TEST_F(EditTest, TheMaximumLengthCutsPastesAndTypingToWhatFits) {
  const Hwnd e = MakeEdit(0, {10, 10, 210, 31}, "ab");
  SendMessage(e, EM_LIMITTEXT, 5);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT), 5);
  Focus(e);
  driver_->Key(VK_END);
  codes_.clear();
  SetClipboardText("123456");
  // With "ab" and a limit of 5 there is room for 3, so the paste keeps "123" and sends one
  // EN_MAXTEXT. Typing into the full field adds nothing and sends a second one.
  driver_->Key('V', {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "ab123");
  EXPECT_EQ(std::count(codes_.begin(), codes_.end(), EN_MAXTEXT), 1);
  driver_->Type("z");
  EXPECT_EQ(GetWindowText(e), "ab123");
  EXPECT_EQ(std::count(codes_.begin(), codes_.end(), EN_MAXTEXT), 2);
  // Removing the 2 selected characters leaves 3, room for 2, so only "xy" goes in: "a" + "xy" +
  // "23".
  SendMessage(e, EM_SETSEL, 1, 3);  // replacing "b1" leaves room for two
  SetClipboardText("xyz");
  driver_->Key('V', {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "axy23");
  // The limit does not cut what the program sets itself.
  SetWindowText(e, "longer than five");
  EXPECT_EQ(GetWindowText(e), "longer than five");

  // A line break is never cut in half.
  const Hwnd memo = MakeEdit(ES_MULTILINE, {10, 40, 210, 120}, "ab");
  SendMessage(memo, EM_LIMITTEXT, 4);
  SendMessage(memo, EM_SETSEL, 2, 2);
  SetClipboardText("c\r\nd");
  // "ab" plus "c" makes 3. The two-character line break would bring it to 5, past the limit of 4,
  // so the paste stops after "c".
  SendMessage(memo, WM_PASTE);
  EXPECT_EQ(GetWindowText(memo), "abc");

  // Without a limit a huge paste is taken whole.
  const Hwnd big = MakeEdit(ES_MULTILINE | ES_AUTOHSCROLL, {10, 130, 210, 200});
  std::string huge;
  for (int i = 0; i < 20000; ++i) huge += "0123456789";
  SetClipboardText(huge);
  SendMessage(big, WM_PASTE);
  // 20000 copies of 10 characters make 200000, and the limit still reads as kEditMaxLimit.
  EXPECT_EQ(SendMessage(big, WM_GETTEXTLENGTH), 200000);
  EXPECT_EQ(SendMessage(big, EM_GETLIMITTEXT), static_cast<LResult>(kEditMaxLimit));
}

TEST_F(EditTest, LineBreaksArriveAsOneKindAndAOneLineFieldKeepsTheFirstLineOfAPaste) {
  const Hwnd field = MakeEdit(0, {10, 10, 210, 31}, "x");
  SendMessage(field, EM_SETSEL, 0, -1);
  SetClipboardText("12\r\n34");
  // The field keeps only the first line of the paste, "12", in place of the selected "x". The next
  // paste's first line is empty, so it adds nothing, and Return in a one-line field inserts
  // nothing either.
  SendMessage(field, WM_PASTE);
  EXPECT_EQ(GetWindowText(field), "12");
  SetClipboardText("\n5");
  SendMessage(field, WM_PASTE);
  EXPECT_EQ(GetWindowText(field), "12");
  Focus(field);
  driver_->Key(VK_RETURN);
  EXPECT_EQ(GetWindowText(field), "12");

  const Hwnd memo = MakeEdit(ES_MULTILINE | ES_WANTRETURN, {10, 40, 210, 140});
  SetClipboardText("a\nb\rc");
  SendMessage(memo, WM_PASTE);
  // A lone "\n" and a lone "\r" each become "\r\n", giving 3 lines.
  EXPECT_EQ(GetWindowText(memo), "a\r\nb\r\nc");
  EXPECT_EQ(SendMessage(memo, EM_GETLINECOUNT), 3);
  Focus(memo);
  // After the paste the caret is at 7. Home goes to 6, the start of "c", and Left goes to 4,
  // skipping both characters of the break.
  driver_->Key(VK_HOME);
  driver_->Key(VK_LEFT);  // over the whole line break
  EXPECT_EQ(Sel(memo), (Selection{4, 4}));
  driver_->Key(VK_RETURN);
  EXPECT_EQ(GetWindowText(memo), "a\r\nb\r\n\r\nc");
  // Return inserted "\r\n" at 4 and left the caret at 6. Backspace removes 4..6 in one go, and
  // Delete at 4 removes the next break whole, joining "b" and "c".
  driver_->Key(VK_BACK);  // takes the whole line break
  EXPECT_EQ(GetWindowText(memo), "a\r\nb\r\nc");
  SendMessage(memo, EM_SETSEL, 4, 4);
  driver_->Key(VK_DELETE);
  EXPECT_EQ(GetWindowText(memo), "a\r\nbc");
  // A position between the two characters of a line break is taken as the one before it.
  SendMessage(memo, EM_SETSEL, 2, 2);
  EXPECT_EQ(Sel(memo), (Selection{1, 1}));
  SetWindowText(memo, "one\ntwo");
  EXPECT_EQ(GetWindowText(memo), "one\r\ntwo");
}

TEST_F(EditTest, ReadOnlyAllowsCopyOnlyAndIsGreyThroughTheStaticColourMessage) {
  const Hwnd e = MakeEdit(ES_READONLY, {10, 10, 210, 31}, "fixed");
  // A read-only edit asks its parent for colours with WM_CTLCOLORSTATIC. The WM_CTLCOLOREDIT count
  // is saved so that a later check can show that none are sent while it stays read-only.
  EXPECT_EQ(Log().Count(form_, WM_CTLCOLORSTATIC) > 0, true);
  const int editColours = Log().Count(form_, WM_CTLCOLOREDIT);
  Focus(e);
  SetClipboardText("paste");
  SendMessage(e, EM_SETSEL, 0, 2);
  driver_->Type("z");
  driver_->Key(VK_BACK);
  driver_->Key(VK_DELETE);
  driver_->Key('V', {VK_CONTROL});
  driver_->Key('X', {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "fixed");
  // None of the editing keys changed the text, so the modification flag stays 0.
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY), 0);
  driver_->Key('C', {VK_CONTROL});
  EXPECT_EQ(GetClipboardText(), "fi");
  EXPECT_EQ(Log().Count(form_, WM_CTLCOLOREDIT), editColours);
  const Rect c = GetClientRect(e);
  // A pixel just inside the bottom-right corner shows the button-face colour while read-only, and
  // the window colour once editable.
  EXPECT_EQ(driver_->ScreenPixel(driver_->OnClient(e, {c.Width() - 2, c.Height() - 2})),
            Shown(GetSysColor(COLOR_BTNFACE)));

  // EM_SETREADONLY answers 1 on success and clears ES_READONLY from the style.
  EXPECT_EQ(SendMessage(e, EM_SETREADONLY, 0), 1);
  EXPECT_FALSE(GetStyle(e) & ES_READONLY);
  driver_->Key(VK_END);
  driver_->Type("!");
  EXPECT_EQ(GetWindowText(e), "fixed!");
  driver_->Settle();
  EXPECT_EQ(driver_->ScreenPixel(driver_->OnClient(e, {c.Width() - 2, c.Height() - 2})),
            Shown(GetSysColor(COLOR_WINDOW)));

  // The parent's brush and text colour win.
  static const Brush yellow = SolidBrush(Rgb(255, 255, 0));
  // Handlers run in the order they were added. The codes_ recorder answers false first, so this
  // one is reached and its result is used.
  On(form_, [](Hwnd, Message m, WParam wp, LParam, LResult* r) {
    if (m != WM_CTLCOLOREDIT) return false;
    reinterpret_cast<Dc*>(wp)->SetTextColor(Rgb(0, 0, 255));
    *r = reinterpret_cast<LResult>(&yellow);
    return true;
  });
  // Erasing repaints the background, so the parent's brush shows.
  InvalidateRect(e, nullptr, true);
  driver_->Settle();
  EXPECT_EQ(driver_->ScreenPixel(driver_->OnClient(e, {c.Width() - 2, c.Height() - 2})), 0xFFFF00u);
}

TEST_F(EditTest, ChangesNotifyTheParentAndUserEditsSetTheModificationFlag) {
  const Hwnd e = MakeEdit(0);
  codes_.clear();
  SetWindowText(e, "start");
  // Setting the text from the program notifies EN_UPDATE then EN_CHANGE but leaves the
  // modification flag at 0; typing sets it to 1.
  EXPECT_EQ(codes_, (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY), 0);
  Focus(e);
  EXPECT_EQ(codes_.back(), EN_SETFOCUS);
  codes_.clear();
  driver_->Type("x");
  EXPECT_EQ(codes_, (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY), 1);
  SendMessage(e, EM_SETMODIFY, 0);
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY), 0);
  codes_.clear();
  driver_->Key(VK_LEFT);     // moving the caret changes nothing
  SendMessage(e, WM_CLEAR);  // nor does clearing an empty selection
  EXPECT_TRUE(codes_.empty());
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY), 0);
  SetWindowText(e, "again");
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY), 0);
  SetFocus(form_);
  driver_->Settle();
  EXPECT_EQ(codes_.back(), EN_KILLFOCUS);

  // A parent may destroy the edit from its change notification.
  On(form_, [e](Hwnd, Message m, WParam wp, LParam, LResult*) {
    if (m == WM_COMMAND && HiWord(wp) == EN_CHANGE) DestroyWindow(e);
    return false;
  });
  Focus(e);
  driver_->Type("boom");
  EXPECT_FALSE(IsWindow(e));
}

TEST_F(EditTest, AlignmentPlacesTheTextOfAOneLineMultiLineField) {
  struct Case {
    std::uint32_t align;
    const char* name;
  } const cases[] = {{ES_RIGHT, "right"}, {ES_CENTER, "centre"}, {ES_LEFT, "left"}};
  for (const Case& c : cases) {
    // The numeric field's shape: multi-line only so that the alignment takes effect, 21 pixels high.
    const Hwnd e = MakeEdit(ES_MULTILINE | c.align, {10, 10, 170, 31}, "0.070");
    const int width = GetClientRect(e).Width();
    const auto [first, last] = InkColumns(e);
    ASSERT_GE(first, 0) << c.name;
    if (c.align == ES_RIGHT) {
      EXPECT_GE(last, width - 5) << c.name;
      EXPECT_GT(first, width / 2) << c.name;
    } else if (c.align == ES_CENTER) {
      EXPECT_LE(std::abs((first + last) / 2 - width / 2), 2) << c.name;
    } else {
      // Right alignment puts the last ink within 5 pixels of the right edge and the first ink past
      // the middle. Centring keeps the midpoint of the ink within 2 pixels of the client's middle.
      // Left alignment puts the first ink within 3 pixels.
      EXPECT_LE(first, 3) << c.name;
    }
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT), 1) << c.name;
    // Destroyed each round because the next field takes the same rectangle, and InkColumns reads
    // the screen.
    DestroyWindow(e);
  }
  // Typing at the end of a right-aligned field keeps its end at the right edge.
  const Hwnd e = MakeEdit(ES_MULTILINE | ES_RIGHT, {10, 10, 170, 31}, "0.07");
  Focus(e);
  SendMessage(e, EM_SETSEL, 4, 4);
  const int before = InkColumns(e).first;
  // The caret is at the end, 4. The new digit makes the text grow leftwards: the first ink column
  // moves left while the last stays at the right edge.
  driver_->Type("5");
  const auto [first, last] = InkColumns(e);
  EXPECT_LT(first, before);
  EXPECT_GE(last, GetClientRect(e).Width() - 5);
}

TEST_F(EditTest, AMultiLineEditWrapsWordsAtItsWidth) {
  const Hwnd e = MakeEdit(ES_MULTILINE, {10, 10, 130, 150});
  const std::string text = "The quick brown fox jumps over the lazy dog again and again";
  SetWindowText(e, text);
  const int lines = static_cast<int>(SendMessage(e, EM_GETLINECOUNT));
  EXPECT_GE(lines, 3);
  Rect format;
  SendMessage(e, EM_GETRECT, 0, ToLParam(&format));
  std::string joined;
  std::istringstream words(text);
  for (int i = 0; i < lines; ++i) {
    std::string line;
    // Each line comes back through EM_GETLINE. Joined together they must give the text back
    // exactly, so wrapping neither adds nor drops a character.
    SendMessage(e, EM_GETLINE, static_cast<WParam>(i), ToLParam(&line));
    joined += line;
    // Lines break after a blank, never inside a word, and their last letter fits.
    if (i + 1 < lines) {
      EXPECT_EQ(line.back(), ' ') << line;
    }
    const int start = static_cast<int>(SendMessage(e, EM_LINEINDEX, static_cast<WParam>(i)));
    // EM_LINELENGTH takes a character index, the line's start, not a line number.
    const int length = static_cast<int>(SendMessage(e, EM_LINELENGTH, static_cast<WParam>(start)));
    int letters = length;
    while (letters > 0 && line[static_cast<std::size_t>(letters - 1)] == ' ') --letters;
    EXPECT_LE(CharPoint(e, start + letters).x, format.right) << line;
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, static_cast<WParam>(start)), i);
  }
  EXPECT_EQ(joined, text);

  // A word wider than the line is broken between characters; hard breaks start lines of their own.
  SetWindowText(e, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\r\n\r\nz");
  const int count = static_cast<int>(SendMessage(e, EM_GETLINECOUNT));
  EXPECT_GE(count, 4);
  std::string last;
  SendMessage(e, EM_GETLINE, static_cast<WParam>(count - 1), ToLParam(&last));
  EXPECT_EQ(last, "z");
  // Starts as "x" so that the check proves EM_GETLINE overwrote it with the empty line.
  std::string empty = "x";
  SendMessage(e, EM_GETLINE, static_cast<WParam>(count - 2), ToLParam(&empty));
  EXPECT_EQ(empty, "");

  // Up and Down keep to the column.
  SetWindowText(e, "aaaa\r\nb\r\ncccc");
  Focus(e);
  SendMessage(e, EM_SETSEL, 3, 3);
  driver_->Key(VK_DOWN);
  EXPECT_EQ(Sel(e), (Selection{7, 7}));  // end of the short line
  driver_->Key(VK_DOWN);
  EXPECT_EQ(Sel(e), (Selection{12, 12}));  // back at the column
}

TEST_F(EditTest, ScrollInformationFollowsTheTextAndScrollMessagesFromOutsideAreObeyed) {
  std::string text;
  for (int i = 1; i <= 27; ++i) text += (i > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(i);
  const Hwnd e = MakeEdit(ES_MULTILINE | WS_VSCROLL, {10, 10, 260, 90}, text);
  const int visible = GetClientRect(e).Height() /
                      (CharPoint(e, static_cast<int>(SendMessage(e, EM_LINEINDEX, 1))).y - CharPoint(e, 0).y);
  ASSERT_GT(visible, 1);
  ScrollInfo si = VScroll(e);
  EXPECT_EQ(si.min, 0);
  // 27 lines give a range of 0..26 with one page of visible lines. bottom below is the highest
  // first line that still fills the page.
  EXPECT_EQ(si.max, 26);
  EXPECT_EQ(si.page, static_cast<unsigned>(visible));
  EXPECT_EQ(si.pos, 0);

  const int bottom = 27 - visible;
  struct Case {
    int code, thumb, want;
  } const cases[] = {
      {SB_LINEDOWN, 0, 1},
      {SB_PAGEDOWN, 0, 1 + visible},
      {SB_THUMBPOSITION, 20, std::min(20, bottom)},
      {SB_TOP, 0, 0},
      {SB_BOTTOM, 0, bottom},
      {SB_LINEDOWN, 0, bottom},
      {SB_LINEUP, 0, bottom - 1},
      {SB_THUMBTRACK, 5, 5},
      {SB_PAGEUP, 0, 0},
      {SB_ENDSCROLL, 0, 0},
  };
  for (const Case& c : cases) {
    SendMessage(e, WM_VSCROLL, MakeWParam(c.code, c.thumb), 0);
    EXPECT_EQ(FirstVisible(e), c.want) << "code " << c.code;
    EXPECT_EQ(VScroll(e).pos, c.want) << "code " << c.code;
  }
  // At least 9 of the 10 scroll messages must report EN_VSCROLL to the parent.
  EXPECT_GE(std::count(codes_.begin(), codes_.end(), EN_VSCROLL), 9);

  // The edit's own scroll bar, clicked, scrolls it; so do the wheel and the caret.
  ScrollBarInfo bar;
  GetScrollBarInfo(e, SB_VERT, &bar);
  // The cases ended at 0. A click 4 pixels above the bar's bottom end scrolls one line, to 1.
  driver_->Click({(bar.rcScrollBar.left + bar.rcScrollBar.right) / 2, bar.rcScrollBar.bottom - 4});
  EXPECT_EQ(FirstVisible(e), 1);
  Focus(e);
  // One notch (-120) scrolls down kEditWheelLines lines, and +120 scrolls back up.
  driver_->Wheel(driver_->CentreOf(e), -120);
  EXPECT_EQ(FirstVisible(e), 1 + kEditWheelLines);
  driver_->Wheel(driver_->CentreOf(e), 120);
  EXPECT_EQ(FirstVisible(e), 1);
  // Ctrl+End puts the caret on the last line, and keeping it in sight scrolls to bottom.
  driver_->Key(VK_END, {VK_CONTROL});
  EXPECT_EQ(FirstVisible(e), bottom);
  EXPECT_EQ(VScroll(e).pos, bottom);
  driver_->Key(VK_HOME, {VK_CONTROL});
  EXPECT_EQ(FirstVisible(e), 0);

  // Fewer lines than fit: the bar has nothing to scroll.
  SetWindowText(e, "short");
  si = VScroll(e);
  EXPECT_EQ(si.max, 0);
  GetScrollBarInfo(e, SB_VERT, &bar);
  // With fewer lines than fit, the range collapses to 0 and the bar is reported unavailable.
  EXPECT_EQ(bar.state[0], STATE_SYSTEM_UNAVAILABLE);
}

TEST_F(EditTest, DialogCodesLetTabMoveOnAndEnterBreakAMultiLineText) {
  const Hwnd field = MakeEdit(0, {10, 10, 210, 31}, "one");
  const Hwnd memo = MakeEdit(ES_MULTILINE, {10, 40, 210, 120}, "two");
  const LResult typing = DLGC_WANTCHARS | DLGC_WANTARROWS;
  // Only the one-line field adds DLGC_HASSETSEL. The multi-line edit claims all keys for Return
  // only, so Tab and Escape stay with dialog navigation.
  EXPECT_EQ(SendMessage(field, WM_GETDLGCODE, VK_RETURN), typing | DLGC_HASSETSEL);
  EXPECT_EQ(SendMessage(memo, WM_GETDLGCODE, VK_RETURN), typing | DLGC_WANTALLKEYS);
  EXPECT_EQ(SendMessage(memo, WM_GETDLGCODE, VK_TAB), typing);
  EXPECT_EQ(SendMessage(memo, WM_GETDLGCODE, VK_ESCAPE), typing);

  Focus(memo);
  SendMessage(memo, EM_SETSEL, 3, 3);
  // Return breaks the line even without ES_WANTRETURN.
  driver_->Key(VK_RETURN);
  EXPECT_EQ(GetWindowText(memo), "two\r\n");
  driver_->Key(VK_TAB);
  EXPECT_EQ(GetFocus(), field);
  EXPECT_EQ(Sel(field), (Selection{0, 3}));  // arriving by Tab selects the whole text
  EXPECT_EQ(GetWindowText(memo), "two\r\n");
  // Back into the text of many lines by Shift+Tab: its caret is where it was, nothing is selected.
  driver_->Key(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(GetFocus(), memo);
  // 5 is just after "two\r\n", where the caret was left when Tab moved focus away.
  EXPECT_EQ(Sel(memo), (Selection{5, 5}));
  driver_->Type("x");
  EXPECT_EQ(GetWindowText(memo), "two\r\nx");
}

TEST_F(EditTest, TheCaretStaysInSightAndFontAndMarginsShapeTheLayout) {
  const Hwnd e = MakeEdit(ES_AUTOHSCROLL, {10, 10, 110, 31});
  Focus(e);
  driver_->Type("a long line that is much wider than the field");
  const int width = GetClientRect(e).Width();
  // Typing kept the caret inside the 100-pixel-wide field by scrolling, which pushed character 0
  // to a negative x.
  const int caretX = CharPoint(e, static_cast<int>(Sel(e).end)).x;
  EXPECT_GE(caretX, 0);
  EXPECT_LT(caretX, width);
  EXPECT_LT(CharPoint(e, 0).x, 0);  // the start scrolled out on the left
  EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE), 0);
  driver_->Key(VK_HOME);
  EXPECT_EQ(CharPoint(e, 0).x, kEditDefaultMargin);

  // A new edit has no font set, so WM_GETFONT answers 0.
  EXPECT_EQ(SendMessage(e, WM_GETFONT), 0);
  const int narrow = CharPoint(e, 10).x;
  auto big = Font::Create("Liberation Sans", -24);
  SendMessage(e, WM_SETFONT, reinterpret_cast<WParam>(&big), 1);
  // WM_GETFONT answers with a pointer to the stored shared pointer. The font it points to must be
  // the same object that was passed in, and the larger font pushes character 10 to the right.
  const auto* stored = reinterpret_cast<const std::shared_ptr<const Font>*>(SendMessage(e, WM_GETFONT));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->get(), big.get());
  EXPECT_GT(CharPoint(e, 10).x, narrow);

  // Left margin 10 in the low word, right margin 4 in the high word. The formatting rectangle then
  // runs from 10 to width - 4, and character 0 starts at 10.
  SendMessage(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MakeLParam(10, 4));
  EXPECT_EQ(SendMessage(e, EM_GETMARGINS), MakeLParam(10, 4));
  Rect format;
  SendMessage(e, EM_GETRECT, 0, ToLParam(&format));
  EXPECT_EQ(format.left, 10);
  EXPECT_EQ(format.right, width - 4);
  EXPECT_EQ(CharPoint(e, 0).x, 10);
  const Rect custom{20, 2, 60, 15};
  SendMessage(e, EM_SETRECT, 0, ToLParam(&custom));
  SendMessage(e, EM_GETRECT, 0, ToLParam(&format));
  EXPECT_EQ(format, custom);
  // An lParam of 0 drops the custom rectangle and goes back to the one the margins give, so left
  // is 10 again.
  SendMessage(e, EM_SETRECT, 0, 0);
  SendMessage(e, EM_GETRECT, 0, ToLParam(&format));
  EXPECT_EQ(format.left, 10);
}

}  // namespace
}  // namespace pf::testing
