// The message box: modality, the keys and buttons that answer it, its icons, its layout and placement.
#include "desktop_fixture.h"
#include "screen_ink.h"

#include "platform/frame_metrics.h"
#include "platform/message_box.h"
#include "platform/system.h"

namespace pf::testing {
namespace {

class MessageBoxTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    main_ = TopLevel({100, 100, 500, 400});
    field_ = Child(main_, {20, 20, 120, 40}, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    other_ = TopLevel({550, 100, 750, 300});
    SetFocus(field_);
  }
  void TearDown() override {
    PumpMessages();
    Msg m;
    if (PeekMessage(&m, false) && m.message == WM_QUIT) PeekMessage(&m, true);
    DesktopTest::TearDown();
  }
  Hwnd OkButton(Hwnd box) const { return FindChildByClass(box, "Button"); }

  Hwnd main_ = 0, field_ = 0, other_ = 0;
};

TEST_F(MessageBoxTest, WhileUpTheOtherWindowsAreDisabledAndAfterwardsFocusComesBack) {
  Hwnd box = 0, owner = 0, focus = 0, ok = 0;
  std::uintptr_t okId = 0;
  bool mainEnabled = true, otherEnabled = true;
  std::string text, caption;
  int fieldClicks = 0;
  On(field_, [&](Hwnd, Message m, WParam, LParam, LResult*) {
    fieldClicks += m == WM_LBUTTONDOWN;
    return false;
  });
  desktop_->WhenIdle([&] {
    box = FindMessageBox();
    owner = GetOwner(box);
    focus = GetFocus();
    ok = OkButton(box);
    okId = GetWindowId(ok);
    mainEnabled = IsWindowEnabled(main_);
    otherEnabled = IsWindowEnabled(other_);
    text = MessageBoxText(box);
    caption = GetWindowText(box);
    // A click on the disabled window goes nowhere and leaves the box in front with its button focused.
    driver_->Click(driver_->CentreOf(field_));
    focus = focus == GetFocus() ? focus : 0;
    driver_->Key(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(field_, "Division by zero.", "Tornavel", MB_OK | MB_ICONSTOP), IDOK);
  ASSERT_NE(box, 0u);
  EXPECT_EQ(owner, main_);  // owned by the top-level window holding the given one
  EXPECT_EQ(focus, ok);
  EXPECT_EQ(okId, static_cast<std::uintptr_t>(IDOK));
  EXPECT_FALSE(mainEnabled);
  EXPECT_FALSE(otherEnabled);
  EXPECT_EQ(text, "Division by zero.");
  EXPECT_EQ(caption, "Tornavel");
  EXPECT_EQ(fieldClicks, 0);

  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(FindMessageBox(), 0u);
  EXPECT_TRUE(IsWindowEnabled(main_));
  EXPECT_TRUE(IsWindowEnabled(other_));
  EXPECT_EQ(GetActiveWindow(), main_);
  EXPECT_EQ(GetFocus(), field_);

  // A window that was disabled before stays disabled.
  EnableWindow(other_, false);
  desktop_->WhenIdle([&] { driver_->Key(VK_ESCAPE); });
  MessageBox(main_, "Again", "Tornavel", MB_OK);
  EXPECT_FALSE(IsWindowEnabled(other_));
}

TEST_F(MessageBoxTest, EnterEscapeSpaceTheOkButtonAndTheCloseBoxAnswerIt) {
  auto closeBox = [] {
    const Hwnd box = FindMessageBox();
    const Rect r = GetWindowRect(box);
    const Rect c = GetFrameMetrics(GetStyle(box), GetExStyle(box), r.GetSize()).closeButton;
    return Point{r.left + (c.left + c.right) / 2, r.top + (c.top + c.bottom) / 2};
  };
  struct Case {
    const char* name;
    std::function<void()> answer;
  };
  const std::vector<Case> cases = {
      {"Enter", [&] { driver_->Key(VK_RETURN); }},
      {"Escape", [&] { driver_->Key(VK_ESCAPE); }},
      {"Space", [&] { driver_->Key(VK_SPACE); }},
      {"OK clicked", [&] { driver_->Click(driver_->CentreOf(OkButton(FindMessageBox()))); }},
      {"close box", [&] { driver_->Click(closeBox()); }},
      {"Alt+F4", [&] { driver_->Key(VK_F4, {VK_MENU}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desktop_->WhenIdle([&] { c.answer(); });
    // Runs only if the box is still waiting after the answer.
    bool stillWaiting = false;
    desktop_->WhenIdle([&] {
      stillWaiting = FindMessageBox() != 0;
      driver_->Key(VK_ESCAPE);
    });
    EXPECT_EQ(MessageBox(main_, "Skin does not exists.", "Tornavel", MB_ICONERROR), IDOK);
    EXPECT_FALSE(stillWaiting);
    if (desktop_->HasIdleActions()) desktop_->WaitForEvents(-1);  // the unused second action
    EXPECT_TRUE(IsWindow(main_));                                 // answering the box closes nothing else
    EXPECT_EQ(GetFocus(), field_);
  }
}

TEST_F(MessageBoxTest, TheStopAndWarningIconsAreDrawnAndThePlainBoxHasNone) {
  auto red = [](int r, int g, int b) { return r > 200 && g < 40 && b < 40; };
  auto yellow = [](int r, int g, int b) { return r > 240 && g > 240 && b < 40; };
  struct Case {
    unsigned type;
    int reds, yellows;
  };
  for (const Case& c :
       {Case{MB_ICONSTOP, 1, 0}, Case{MB_ICONWARNING, 0, 1}, Case{MB_OK, 0, 0}, Case{MB_ICONINFORMATION, 0, 0}}) {
    SCOPED_TRACE(c.type);
    int reds = 0, yellows = 0, textLeft = 0;
    desktop_->WhenIdle([&] {
      const Hwnd box = FindMessageBox();
      const Rect client = Rect::FromSize(ClientToScreen(box, {0, 0}).x, ClientToScreen(box, {0, 0}).y,
                                         GetClientRect(box).Width(), GetClientRect(box).Height());
      reds = CountWhere(*driver_, client, red);
      yellows = CountWhere(*driver_, client, yellow);
      textLeft = GetWindowRect(FindChildByClass(box, "Static")).left - client.left;
      driver_->Key(VK_RETURN);
    });
    MessageBox(main_, "Loaded data is not a packed file", "Tornavel", c.type);
    // A 32-pixel disc or triangle covers hundreds of pixels; nothing else in the box is red or yellow.
    EXPECT_EQ(reds > 300, c.reds == 1);
    EXPECT_EQ(yellows > 200, c.yellows == 1);
    EXPECT_EQ(textLeft > 32, c.reds + c.yellows > 0);  // the text stands right of an icon
  }
}

TEST_F(MessageBoxTest, LongTextWrapsTheBoxIsCentredAndStaysOnTheWorkArea) {
  const std::string longText =
      "Internal format error in the \"Aluminium\" skin. Please, update this skin to latest version. "
      "Internal format error in the \"Aluminium\" skin. Please, update this skin to latest version.";
  Rect boxRect, textRect;
  desktop_->WhenIdle([&] {
    boxRect = GetWindowRect(FindMessageBox());
    textRect = GetWindowRect(FindChildByClass(FindMessageBox(), "Static"));
    driver_->Key(VK_RETURN);
  });
  MessageBox(main_, longText, "Tornavel", MB_ICONWARNING);
  const Rect owner = GetWindowRect(main_);
  EXPECT_LE(textRect.Width(), GetSystemMetrics(SM_CXSCREEN) * 3 / 5);
  EXPECT_GT(textRect.Height(), 20);  // more than one line
  EXPECT_NEAR((boxRect.left + boxRect.right) / 2.0, (owner.left + owner.right) / 2.0, 1.0);
  EXPECT_NEAR((boxRect.top + boxRect.bottom) / 2.0, (owner.top + owner.bottom) / 2.0, 1.0);

  // Without an owner it is centred over the work area; a huge text or an unbroken word never pushes it off.
  const Rect work = GetWorkArea();
  for (const std::string& text : {std::string("Quorvane v10.15"), std::string(200000, 'W'), std::string(20000, '\n')}) {
    desktop_->WhenIdle([&] {
      boxRect = GetWindowRect(FindMessageBox());
      driver_->Key(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(0, text, "", MB_OK), IDOK);
    EXPECT_GE(boxRect.left, work.left);
    EXPECT_GE(boxRect.top, work.top);
    EXPECT_LE(boxRect.right, work.right);
    EXPECT_LE(boxRect.bottom, work.bottom);
    if (text.size() < 100) {
      EXPECT_NEAR((boxRect.left + boxRect.right) / 2.0, (work.left + work.right) / 2.0, 1.0);
    }
  }
}

TEST_F(MessageBoxTest, TheLoopEndsWhenNothingCanArriveOrTheProgramQuits) {
  EXPECT_EQ(MessageBox(main_, "Nobody answers", "Tornavel", MB_OK), IDOK);  // an idle desktop: no hang
  EXPECT_TRUE(IsWindowEnabled(main_));
  EXPECT_EQ(FindMessageBox(), 0u);
  EXPECT_EQ(GetFocus(), field_);

  desktop_->WhenIdle([] { PostQuitMessage(4); });
  EXPECT_EQ(MessageBox(main_, "Quitting", "Tornavel", MB_OK), IDOK);
  EXPECT_TRUE(IsWindowEnabled(other_));
  Msg m;
  ASSERT_TRUE(PeekMessage(&m, true));
  EXPECT_EQ(m.message, static_cast<Message>(WM_QUIT));
  EXPECT_EQ(m.wParam, 4u);

  // The owner destroyed while the box is up takes the box with it.
  desktop_->WhenIdle([&] { DestroyWindow(main_); });
  EXPECT_EQ(MessageBox(main_, "Owner goes", "Tornavel", MB_OK), IDOK);
  EXPECT_EQ(FindMessageBox(), 0u);
  EXPECT_TRUE(IsWindowEnabled(other_));
}

}  // namespace
}  // namespace pf::testing
