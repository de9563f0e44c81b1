// The calculator on the headless desktop: start-up state, Calculate, its errors, focus and the explanation window.
#include <gtest/gtest.h>

#include "app/calculation.h"
#include "app/start_up.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/edit.h"
#include "platform/message_box.h"
#include "platform/scroll_bar.h"
#include "platform/system.h"
#include "program_fixture.h"
#include "widget/stdctrls.h"
#include "widget/sysutils.h"

namespace app {
namespace {

TEST(Calculation, GivesTheRoughnessInMicrometres) {
  struct Case {
    const char* feed;
    const char* radius;
    const char* separator;
    const char* shown;
  };
  // Each expected value matches feed² / (8 × radius) × 1000; for example 0.1² / 3.2 × 1000 =
  // 3.125, and the last case checks that the comma separator is used for both reading and writing.
  for (Case c : {Case{"0.070", "0.20", ".", "3.0625 \u00B5m"}, Case{"0.100", "0.40", ".", "3.125 \u00B5m"},
                 Case{"0.200", "0.40", ".", "12.5 \u00B5m"}, Case{"0.050", "0.80", ".", "0.390625 \u00B5m"},
                 Case{"0.000", "0.40", ".", "0 \u00B5m"}, Case{"0.001", "99.99", ".", "1.25012501250125E-6 \u00B5m"},
                 Case{"0,070", "0,20", ",", "3,0625 \u00B5m"}}) {
    EXPECT_EQ(CalculateRoughness(c.feed, c.radius, c.separator), c.shown) << c.feed << " " << c.radius;
  }
}

TEST(Calculation, RaisesTheErrorOfTheFirstFailingStep) {
  EXPECT_THROW(CalculateRoughness("0.070", "0.00", "."), wg::EZeroDivide);
  // 0/0 is an invalid operation, unlike a nonzero feed over a zero radius.
  EXPECT_THROW(CalculateRoughness("0.000", "0.00", "."), wg::EInvalidOp);
  // The overflow is expected, not the division error a tiny radius could lead to, because the
  // error of the first step that fails is the one raised.
  EXPECT_THROW(CalculateRoughness("1e4000", "1e-4000", "."), wg::EOverflow);
  try {
    CalculateRoughness("0,070", "0.20", ".");
    ADD_FAILURE();
  } catch (const wg::EConvertError& e) {
    EXPECT_STREQ(e.what(), "'0,070' is not a valid floating point value");
  }
}

class CalculatorTest : public ProgramTest {
 protected:
  CalculatorTest() { exePath_ = "/usr/bin/ROUGH.V2"; }

  // Clicks Calculate and answers what the error box said ("caption | text"), or "" when none came.
  std::string CalculateExpectingBox() {
    std::string seen;
    // The callback is registered before the click because Click does not return while the modal
    // box is up; if it runs with no box present, `seen` stays empty.
    desktop_->WhenIdle([&] {
      pf::Hwnd box = pf::FindMessageBox();
      if (!box) return;
      seen = pf::GetWindowText(box) + " | " + pf::MessageBoxText(box);
      pf::PostMessage(box, pf::WM_COMMAND, pf::IDOK, 0);
    });
    Click(Control("sButton1"));
    return seen;
  }
};

TEST_F(CalculatorTest, StartsWithTheDefaultsAndFocusOnCalculate) {
  EXPECT_EQ(Control("edFeed").GetText(), "0.070");
  EXPECT_EQ(Control("edCornerRad").GetText(), "0.20");
  EXPECT_EQ(Control("sLabel1").GetText(), "");
  EXPECT_EQ(FocusName(), "sButton1");
  EXPECT_EQ(program_->Application().Title(), "Rough");
  // Centred on the desktop.
  pf::Rect r = pf::GetWindowRect(program_->MainForm().Handle());
  // Centred means, for a 1280 by 800 desktop, that a window 300 wide sits at left (1280 − 300) / 2
  // = 490.
  EXPECT_EQ(r.left, (1280 - r.Width()) / 2);
  EXPECT_EQ(r.top, (800 - r.Height()) / 2);
  EXPECT_EQ(pf::GetClientRect(program_->MainForm().Handle()), (pf::Rect{0, 0, 267, 206}));
}

TEST_F(CalculatorTest, CalculateShowsTheResultByMouseSpaceAndEnter) {
  Click(Control("sButton1"));
  EXPECT_EQ(Control("sLabel1").GetText(), "3.0625 \u00B5m");
  Control("sLabel1").SetText("");
  driver_->Key(pf::VK_SPACE);
  EXPECT_EQ(Control("sLabel1").GetText(), "3.0625 \u00B5m");
  Control("sLabel1").SetText("");
  driver_->Key(pf::VK_RETURN);
  EXPECT_EQ(Control("sLabel1").GetText(), "3.0625 \u00B5m");
}

TEST_F(CalculatorTest, ErrorsShowTheirBoxCaptionedWithTheTitleAndKeepTheResult) {
  Click(Control("sButton1"));
  Control("edCornerRad").SetText("0.00");
  EXPECT_EQ(CalculateExpectingBox(), "Rough | Floating point division by zero.");
  EXPECT_EQ(Control("sLabel1").GetText(), "3.0625 \u00B5m");
  Control("edFeed").SetText("0.000");
  EXPECT_EQ(CalculateExpectingBox(), "Rough | Invalid floating point operation.");
  // The numeric field turns text that reads as no number into 0 with its decimals.
  Control("edFeed").SetText("abc");
  // The text is read back right after assignment, so the field's conversion happens when the text
  // is set.
  EXPECT_EQ(Control("edFeed").GetText(), "0.000");
  // The program carries on, with the main window usable again.
  EXPECT_TRUE(pf::IsWindowEnabled(program_->MainForm().Handle()));
  EXPECT_EQ(FocusName(), "sButton1");
}

TEST_F(CalculatorTest, ACommaLocaleReadsAndWritesCommas) {
  // The first string is the decimal separator, the one `CalculateRoughness` reads and writes.
  pf::SetNumberFormat({",", "."});
  // The old separator no longer reads after the settings change (the fields still show the texts written
  // before it: they only reformat when assigned or left).
  EXPECT_EQ(CalculateExpectingBox(), "Rough | '0.070' is not a valid floating point value.");
  Control("edFeed").SetText("0,070");
  Control("edCornerRad").SetText("0,20");
  Click(Control("sButton1"));
  EXPECT_EQ(Control("sLabel1").GetText(), "3,0625 \u00B5m");
}

TEST_F(CalculatorTest, TabWalksCalculateFeedRadiusAndQuestionMark) {
  std::vector<std::string> order{FocusName()};
  // Four presses go through all four controls and wrap back to Calculate; Shift+Tab then steps
  // back to the last one.
  for (int i = 0; i < 4; ++i) {
    driver_->Key(pf::VK_TAB);
    order.push_back(FocusName());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"sButton1", "edFeed", "edCornerRad", "sButton2", "sButton1"}));
  driver_->Key(pf::VK_TAB, {pf::VK_SHIFT});
  EXPECT_EQ(FocusName(), "sButton2");
}

TEST_F(CalculatorTest, TheExplanationWindowIsModalCentredOnceAndKeepsItsPlace) {
  auto& form2 = program_->ExplanationForm();
  pf::Rect main = pf::GetWindowRect(program_->MainForm().Handle());
  pf::Rect first;
  // The two idle callbacks run one after the other while the modal window from the click below is
  // up; the first measures, moves and sends Escape, and the second confirms the window is still
  // open.
  desktop_->WhenIdle([&] {
    first = pf::GetWindowRect(form2.Handle());
    EXPECT_FALSE(pf::IsWindowEnabled(program_->MainForm().Handle()));
    EXPECT_EQ(FocusName(), "sButton1");  // Close, the first in its tab order
    EXPECT_TRUE(&program_->MainForm() != nullptr);
    // Moved by the user, then closed with its Close button.
    form2.SetBounds(first.left + 40, first.top + 30, first.Width(), first.Height());
    pf::PostMessage(form2.Handle(), pf::WM_KEYDOWN, pf::VK_ESCAPE, 0);  // Escape does nothing
  });
  desktop_->WhenIdle([&] {
    EXPECT_TRUE(form2.Showing());
    auto& close = Control("sButton1", &form2);
    pf::Point p = close.ClientToScreen({5, 5});
    // The pointer is moved onto Close before the press and release, so the button sees both events
    // over itself.
    pf::InputEvent e;
    e.kind = pf::InputEvent::Kind::MouseMove;
    e.screen = p;
    pf::QueueInput(e);
    e.kind = pf::InputEvent::Kind::MouseDown;
    pf::QueueInput(e);
    e.kind = pf::InputEvent::Kind::MouseUp;
    pf::QueueInput(e);
  });
  Click(Control("sButton2"));
  EXPECT_FALSE(form2.Showing());
  // The first showing is centred on the main window, not on the desktop.
  EXPECT_EQ(first.left, main.left + (main.Width() - first.Width()) / 2);
  EXPECT_EQ(first.top, main.top + (main.Height() - first.Height()) / 2);
  EXPECT_TRUE(pf::IsWindowEnabled(program_->MainForm().Handle()));
  EXPECT_EQ(FocusName(), "sButton2");

  pf::Rect second;
  desktop_->WhenIdle([&] {
    second = pf::GetWindowRect(form2.Handle());
    pf::PostMessage(form2.Handle(), pf::WM_CLOSE, 0, 0);  // the close box
  });
  Click(Control("sButton2"));
  // The second showing opens where the user moved the first one, 40 right and 30 down, instead of
  // centring again.
  EXPECT_EQ(second.TopLeft(), (pf::Point{first.left + 40, first.top + 30}));
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(CalculatorDensity, ADenserScreenScalesPositionsSizesAndFonts) {
  auto& desktop = pf::InstallHeadlessDesktop({1920, 1200});
  desktop.SetDpi(144);
  StartOptions options;
  options.exePath = "tornavel";
  {
    Program program(options);
    program.MainForm().Show();
    pf::PumpMessages();
    // At 144 dpi everything scales by 1.5: 267 × 1.5 = 400.5, giving 401, and 206 × 1.5 = 309.
    EXPECT_EQ(pf::GetClientRect(program.MainForm().Handle()), (pf::Rect{0, 0, 401, 309}));
    auto& button = dynamic_cast<wg::TControl&>(*program.MainForm().FindComponent("sButton1"));
    EXPECT_EQ(button.BoundsRect(), (pf::Rect::FromSize(74, 186, 254, 38)));
    EXPECT_EQ(program.MainForm().Font().Height(), -17);
    auto& heading = dynamic_cast<wg::TControl&>(*program.MainForm().FindComponent("sLabel4"));
    EXPECT_EQ(heading.Font().Height(), -18);
  }
  // Messages left by the destroyed program are handled, and the density is reset to 96 for the
  // tests that follow.
  pf::PumpMessages();
  desktop.SetDpi(96);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(CalculatorStartUp, SlashAcverShowsTheEngineVersionBeforeTheMainWindowOnce) {
  auto& desktop = pf::InstallHeadlessDesktop({1280, 800});
  int boxes = 0;
  std::string seen;
  bool mainWindowShown = false;
  auto answer = [&] {
    if (pf::Hwnd box = pf::FindMessageBox()) {
      ++boxes;
      seen = pf::MessageBoxText(box);
      mainWindowShown = pf::FindWindow("TForm1") != 0;
      pf::PostMessage(box, pf::WM_COMMAND, pf::IDOK, 0);
    }
  };
  desktop.WhenIdle(answer);
  // Two answers are registered, so a second box would be counted instead of blocking the
  // constructor.
  desktop.WhenIdle(answer);
  StartOptions options;
  options.exePath = "tornavel";
  // The switch appears in two spellings plus an unrelated argument; a single box is expected in
  // spite of that.
  options.arguments = {"-x", "/ACVER", "/acver"};
  {
    // The box is shown and answered inside the constructor, before the main window exists.
    Program program(options);
    EXPECT_EQ(boxes, 1);  // only the first match counts
    EXPECT_EQ(seen, "Quorvane v10.15");
    EXPECT_FALSE(mainWindowShown);
  }
  pf::PumpMessages();
}

TEST_F(CalculatorTest, TheExplanationWindowKeepsItsNoticeCaretAndScrollBetweenShowings) {
  auto& form2 = program_->ExplanationForm();
  auto& memo = dynamic_cast<wg::TCustomMemo&>(Control("sMemo1", &form2));
  EXPECT_EQ(memo.Lines().size(), 27u);
  int firstLine = -1;
  desktop_->WhenIdle([&] {
    // The user scrolls the notice to its end, types into it, and closes the window.
    pf::SendMessage(memo.WindowHandle(), pf::WM_VSCROLL, pf::SB_BOTTOM, 0);
    pf::SetFocus(memo.WindowHandle());
    pf::SendMessage(memo.WindowHandle(), pf::EM_SETSEL, 0, 0);
    // A wParam of 1 makes the insertion undoable; the caret was first put at the start of the
    // text, so the words open the first line.
    pf::SendMessage(memo.WindowHandle(), pf::EM_REPLACESEL, 1, pf::ToLParam("Read me. "));
    // Inserting at the start brings the first line into view, so the view is scrolled back to the
    // end before its position is recorded.
    pf::SendMessage(memo.WindowHandle(), pf::WM_VSCROLL, pf::SB_BOTTOM, 0);
    firstLine = static_cast<int>(pf::SendMessage(memo.WindowHandle(), pf::EM_GETFIRSTVISIBLELINE, 0, 0));
    pf::PostMessage(form2.Handle(), pf::WM_CLOSE, 0, 0);
  });
  Click(Control("sButton2"));
  ASSERT_GT(firstLine, 0);
  int again = -1;
  std::string focusedAgain;
  desktop_->WhenIdle([&] {
    again = static_cast<int>(pf::SendMessage(memo.WindowHandle(), pf::EM_GETFIRSTVISIBLELINE, 0, 0));
    focusedAgain = FocusName();
    pf::PostMessage(form2.Handle(), pf::WM_CLOSE, 0, 0);
  });
  Click(Control("sButton2"));
  EXPECT_EQ(again, firstLine);
  EXPECT_EQ(focusedAgain, "sMemo1");  // the control that had the focus when it closed
  // rfind at position 0 returning 0 means the first line still begins with the typed words after
  // the window is reopened.
  EXPECT_EQ(memo.Lines().front().rfind("Read me. ", 0), 0u);
}

}  // namespace
}  // namespace app
