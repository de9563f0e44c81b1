// Controls and forms on the headless desktop.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/button.h"
#include "platform/edit.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/scroll_bar.h"
#include "widget/forms.h"
#include "widget/menus.h"
#include "widget/registration.h"
#include "widget/stdctrls.h"
#include "widget/sysutils.h"

namespace wg {
namespace {

// Each test gets a fresh 1024x768 headless desktop, an application titled "Probe" and one form
// with bounds 100, 100, 300, 200 that is not yet shown. The fixture never deletes form_ itself,
// because TearDown only resets app_.
class FormsTest : public ::testing::Test {
 protected:
  // The desktop is installed before anything can make a window, and the widget classes are
  // registered before the application is built. The driver works on that same desktop.
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({1024, 768});
    RegisterWidgetClasses();
    app_ = std::make_unique<TApplication>(nullptr);
    app_->SetTitle("Probe");
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    form_ = app_->CreateForm<TForm>();
    form_->SetBounds(100, 100, 300, 200);
  }
  // Destroying the application takes its forms with it. The pump then handles whatever that
  // destruction posted, so nothing is left queued on the desktop.
  void TearDown() override {
    app_.reset();
    pf::PumpMessages();
  }
  // Clicks the control's centre, converted from client to screen coordinates. For example, an
  // 80x25 button is clicked at client point (40, 12).
  void Click(TControl& c) { driver_->Click(c.ClientToScreen({c.Width() / 2, c.Height() / 2})); }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<TApplication> app_;
  std::unique_ptr<pf::UiDriver> driver_;
  TForm* form_ = nullptr;
};

// Perform sends a message straight to the control's handler without making a window, so it answers
// 0 and HandleAllocated stays false. Once the form is shown, a replaced WindowProc must still see
// a message sent to the real window, exactly once.
TEST_F(FormsTest, PerformNeverMakesAWindowAndTheWindowMethodCanBeTakenOver) {
  auto* edit = Make<TEdit>(form_);
  edit->SetParent(form_);
  EXPECT_EQ(edit->Perform(pf::WM_USER + 5), 0);
  EXPECT_FALSE(edit->HandleAllocated());
  std::vector<pf::Message> seen;
  // The old WindowProc is captured by value so the replacement can chain to it. Without the
  // previous(m) call the edit would stop handling its own messages.
  auto previous = edit->WindowProc;
  edit->WindowProc = [&, previous](TMessage& m) {
    if (m.Msg == pf::WM_USER + 5) seen.push_back(m.Msg);
    previous(m);
  };
  form_->Show();
  driver_->Settle();
  EXPECT_TRUE(edit->HandleAllocated());
  // The message goes through the platform by window handle rather than Perform, so it takes the
  // real window's path to WindowProc.
  pf::SendMessage(edit->WindowHandle(), pf::WM_USER + 5);
  EXPECT_EQ(seen.size(), 1u);
}

// Changing the scroll bars alters the window style, so the memo's window is destroyed and made
// anew. The text, with its CRLF, has to be carried over to the new handle.
TEST_F(FormsTest, RecreatingAWindowKeepsItsText) {
  auto* memo = Make<TMemo>(form_);
  memo->SetParent(form_);
  form_->Show();
  memo->SetText("kept\r\ntext");
  pf::Hwnd before = memo->WindowHandle();
  memo->SetScrollBars(TScrollStyle::ssVertical);  // needs a new window
  EXPECT_NE(memo->WindowHandle(), before);
  EXPECT_FALSE(pf::IsWindow(before));
  EXPECT_EQ(memo->GetText(), "kept\r\ntext");
  // The new window really has the vertical scroll bar style bit.
  EXPECT_TRUE(pf::GetStyle(memo->WindowHandle()) & pf::WS_VSCROLL);
}

// A colour change alone must leave the memo's layout and scroll position alone. A new font height
// relays the text and scrolls back to the caret.
TEST_F(FormsTest, AMemoKeepsItsScrollPositionWhenOnlyItsTextColourChanges) {
  auto* memo = Make<TMemo>(form_);
  memo->SetParent(form_);
  memo->SetBounds(10, 10, 150, 60);
  memo->SetScrollBars(TScrollStyle::ssVertical);
  form_->Show();
  std::vector<std::string> lines(30, "line");
  memo->SetLines(lines);
  const pf::Hwnd window = memo->WindowHandle();
  pf::SendMessage(window, pf::EM_SETSEL, 0, 0);
  pf::SendMessage(window, pf::WM_VSCROLL, pf::MakeWParam(pf::SB_THUMBPOSITION, 12), 0);
  memo->Font().SetColor(clNavy);
  driver_->Settle();
  EXPECT_EQ(pf::SendMessage(window, pf::EM_GETFIRSTVISIBLELINE), 12);
  // Another face is laid out anew, the caret brought into view as the platform does.
  memo->Font().SetHeight(-20);
  EXPECT_EQ(pf::SendMessage(window, pf::EM_GETFIRSTVISIBLELINE), 0);
}

// An autosizing label keeps its left edge when left-aligned and its right edge when
// right-justified. The right-justified one must end at 20 + 100 = 120 whatever width "x" needs.
TEST_F(FormsTest, LabelsSizeToTheirTextKeepingTheirLeftOrRightEdge) {
  auto* left = Make<TLabel>(form_);
  left->SetParent(form_);
  left->SetBounds(20, 10, 100, 13);
  left->SetCaption("Tool Corner radius (mm)");
  EXPECT_EQ(left->Left(), 20);
  // The caption needs more than the 100 pixels set by SetBounds, so the label grows to the right,
  // though by no more than 20.
  EXPECT_GT(left->Width(), 100);
  EXPECT_LE(left->Width(), 120);
  auto* right = Make<TLabel>(form_);
  right->SetParent(form_);
  right->SetAlignment(TAlignment::taRightJustify);
  right->SetBounds(20, 40, 100, 13);
  right->SetCaption("x");
  EXPECT_EQ(right->Left() + right->Width(), 120);
}

// A label has no window of its own, so mouse enter, leave and click must reach it through its
// form. The form is told of the entry by CM_MOUSEENTER, with the label's pointer in LParam.
TEST_F(FormsTest, NonWindowedControlsHearTheMouseEnterLeaveAndClick) {
  auto* label = Make<TLabel>(form_);
  label->SetParent(form_);
  label->SetBounds(20, 20, 80, 20);
  label->SetCaption("hover me");
  std::vector<std::string> events;
  label->OnMouseEnter = [&](TComponent*) { events.push_back("enter"); };
  label->OnMouseLeave = [&](TComponent*) { events.push_back("leave"); };
  label->OnClick = [&](TComponent*) { events.push_back("click"); };
  std::vector<TControl*> told;
  auto previous = form_->WindowProc;
  form_->WindowProc = [&, previous](TMessage& m) {
    // Only entries that name a control are recorded; the test expects exactly one, for the label.
    if (m.Msg == CM_MOUSEENTER && m.LParam) told.push_back(reinterpret_cast<TControl*>(m.LParam));
    previous(m);
  };
  form_->Show();
  driver_->Settle();
  Click(*label);
  // The point (-10, 50) lies left of and below the 80x20 label, so the mouse leaves it.
  driver_->MoveTo(label->ClientToScreen({-10, 50}));
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "click", "leave"}));
  EXPECT_EQ(told, (std::vector<TControl*>{label}));
}

// While the dialog is modal the main form is disabled. The OK button's mrOk closes the dialog and
// becomes ShowModal's answer, after which the main form is enabled again and the dialog hidden.
TEST_F(FormsTest, ShowModalDisablesTheOthersAndAnswersTheButtonsModalResult) {
  form_->Show();
  auto* dialog = app_->CreateForm<TForm>();
  dialog->SetBounds(0, 0, 200, 100);
  dialog->SetPosition(TPosition::poMainFormCenter);
  auto* ok = Make<TButton>(dialog);
  ok->SetParent(dialog);
  ok->SetModalResult(mrOk);
  bool mainDisabled = false;
  // ShowModal does not return until the dialog closes, so the check and the click are queued
  // beforehand to run inside its message loop.
  desktop_->WhenIdle([&] {
    mainDisabled = !pf::IsWindowEnabled(form_->WindowHandle());
    Click(*ok);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_TRUE(mainDisabled);
  EXPECT_TRUE(pf::IsWindowEnabled(form_->WindowHandle()));
  EXPECT_FALSE(dialog->Showing());
  // Centred over the main form.
  pf::Rect main = pf::GetWindowRect(form_->WindowHandle());
  pf::Rect placed = pf::GetWindowRect(dialog->WindowHandle());
  // With poMainFormCenter, a 300-wide main window at left 100 and a 200-wide dialog would put the
  // dialog's left at 100 + (300 - 200) / 2 = 150.
  EXPECT_EQ(placed.left, main.left + (main.Width() - placed.Width()) / 2);
  // A form that is already showing cannot be made modal.
  EXPECT_THROW(
      {
        dialog->Show();
        dialog->ShowModal();
      },
      EInvalidOperation);
}

// HandleException blocks while its box is up, so each case queues an idle callback that reads the
// box and then dismisses it. The cases show a full stop added after a letter or digit, but none
// after '.', '!', a quote or an empty message.
TEST_F(FormsTest, TheErrorHandlerShowsTheInnermostMessageWithAFinalFullStop) {
  form_->Show();
  struct Case {
    std::string message;
    std::string shown;
  };
  for (const Case& c :
       {Case{"Floating point overflow", "Floating point overflow."}, Case{"Ends with a stop.", "Ends with a stop."},
        Case{"Excited!", "Excited!"}, Case{"Quoted 'x'", "Quoted 'x'"}, Case{"Ends in a digit 7", "Ends in a digit 7."},
        Case{"Ends in a letter", "Ends in a letter."}, Case{"", ""}}) {
    // If no box ever appeared, this marker is what the comparison shows.
    std::string seen = "(no box)";
    desktop_->WhenIdle([&] {
      if (pf::Hwnd box = pf::FindMessageBox()) {
        // The box's title is the application title, so every expected text starts with "Probe | ".
        seen = pf::GetWindowText(box) + " | " + pf::MessageBoxText(box);
        // Posting IDOK closes the box, which lets HandleException return.
        pf::PostMessage(box, pf::WM_COMMAND, pf::IDOK, 0);
      }
    });
    app_->HandleException(Exception(c.message));
    EXPECT_EQ(seen, "Probe | " + c.shown) << c.message;
  }
  // A silent abort shows nothing at all.
  bool boxShown = false;
  desktop_->WhenIdle([&] { boxShown = pf::FindMessageBox() != 0; });
  app_->HandleException(EAbort());
  EXPECT_FALSE(boxShown);
  // The title is the file's base name cut at its first dot, with the first letter raised and the
  // rest lowered. For example, "my.tool.exe" gives "my" and then "My".
  EXPECT_EQ(ApplicationTitleFromExeName("/opt/bin/ROUGH.V2"), "Rough");
  EXPECT_EQ(ApplicationTitleFromExeName("tornavel"), "Tornavel");
  EXPECT_EQ(ApplicationTitleFromExeName("./bin/my.tool.exe"), "My");
  // Every letter after the first goes to lower case, not only the ASCII ones.
  EXPECT_EQ(ApplicationTitleFromExeName("/usr/bin/\u00C0\u00C9\u00CE.x"), "\u00C0\u00E9\u00EE");
  // The first letter is raised even when it is not ASCII.
  EXPECT_EQ(ApplicationTitleFromExeName("\u00E9T\u00C9"), "\u00C9t\u00E9");
}

}  // namespace
}  // namespace wg

namespace wg {
namespace {

// The default-button style follows the focus. It moves to the focused button, and back to the
// Default button when focus goes to a non-button. The "&" in "&Plain" makes p its accelerator.
TEST_F(FormsTest, TheFocusedButtonIsTheActiveOneAndAcceleratorsClickTheirButton) {
  auto* plain = Make<TButton>(form_);
  plain->SetParent(form_);
  plain->SetBounds(10, 10, 80, 25);
  plain->SetCaption("&Plain");
  auto* chosen = Make<TButton>(form_);
  chosen->SetParent(form_);
  chosen->SetBounds(10, 50, 80, 25);
  chosen->SetDefault(true);
  auto* edit = Make<TEdit>(form_);
  edit->SetParent(form_);
  edit->SetBounds(10, 90, 80, 21);
  int plainClicks = 0;
  plain->OnClick = [&](TComponent*) { ++plainClicks; };
  form_->Show();
  driver_->Settle();
  // The low four style bits hold the button type, compared here with BS_DEFPUSHBUTTON.
  auto isDefault = [](TButton* b) { return (pf::GetStyle(b->WindowHandle()) & 0xF) == pf::BS_DEFPUSHBUTTON; };
  plain->SetFocus();
  EXPECT_TRUE(isDefault(plain));
  EXPECT_FALSE(isDefault(chosen));
  edit->SetFocus();  // away from the buttons: the default button is the active one again
  EXPECT_FALSE(isDefault(plain));
  EXPECT_TRUE(isDefault(chosen));
  // "p" typed while a button has the focus is an accelerator; typed into the edit box it is text.
  chosen->SetFocus();
  // While a button has the focus, a bare "p" with no modifier clicks Plain.
  driver_->Type("p");
  EXPECT_EQ(plainClicks, 1);
  edit->SetFocus();
  driver_->Type("p");
  EXPECT_EQ(plainClicks, 1);
  EXPECT_EQ(edit->GetText(), "p");
}

// A button that paints itself: the platform asks it, through its parent, to draw.
class OwnerDrawnButton : public TButton {
 public:
  using TButton::TButton;
  // Holds the itemAction of each draw request received, in order.
  std::vector<unsigned> actions;  // what each draw request was for
  // Holds the last value given to SetButtonStyle, which is true when the button became the active
  // one.
  bool active = false;
  void SetButtonStyle(bool on) override {
    active = on;
    TButton::SetButtonStyle(on);
  }
  // Draw requests are answered here and never reach TButton. Each one is recorded, the item's
  // rectangle is filled green, and Result is set to 1. All other messages take the base path.
  void WndProc(TMessage& m) override {
    if (m.Msg == CN_DRAWITEM) {
      const auto* item = pf::FromLParam<pf::DrawItemStruct>(m.LParam);
      actions.push_back(item->itemAction);
      item->dc->FillRect(item->rcItem, pf::Rgb(10, 200, 30));
      m.Result = 1;
      return;
    }
    TButton::WndProc(m);
  }

 protected:
  // Swaps only the button-type bits of the creation style for BS_OWNERDRAW and keeps the others.
  void CreateParams(TCreateParams& params) override {
    TButton::CreateParams(params);
    params.style = (params.style & ~pf::BS_TYPEMASK) | pf::BS_OWNERDRAW;
  }
};

// Showing the form must bring a full draw request whose green lands on screen. Becoming the active
// button must not turn the type bits back from owner-drawn, and a press must bring a select
// request.
TEST_F(FormsTest, AnOwnerDrawnButtonDrawsItselfAndStaysOwnerDrawnAsTheActiveButton) {
  auto* button = Make<OwnerDrawnButton>(form_);
  button->SetParent(form_);
  button->SetBounds(10, 10, 80, 25);
  auto* edit = Make<TEdit>(form_);
  edit->SetParent(form_);
  edit->SetBounds(10, 50, 80, 21);
  form_->Show();
  driver_->Settle();
  EXPECT_NE(std::find(button->actions.begin(), button->actions.end(), pf::ODA_DRAWENTIRE), button->actions.end());
  const pf::Point inside = button->ClientToScreen({40, 12});
  // 0x0AC81E is Rgb(10, 200, 30) read back as red, green and blue bytes, from high to low: 0x0A,
  // 0xC8, 0x1E.
  EXPECT_EQ(driver_->ScreenPixel(inside), 0x0AC81Eu);

  // Focus goes to the edit first, so that focusing the button afterwards makes it the active one
  // anew.
  edit->SetFocus();
  button->SetFocus();
  EXPECT_TRUE(button->active);
  EXPECT_EQ(pf::GetStyle(button->WindowHandle()) & pf::BS_TYPEMASK, pf::BS_OWNERDRAW);
  button->actions.clear();
  driver_->Press(inside);
  EXPECT_NE(std::find(button->actions.begin(), button->actions.end(), pf::ODA_SELECT), button->actions.end());
  driver_->Release(inside);
}

// A right click opens the popup on the button. Up then Return chooses the last item, and the menu
// records the button as the one it opened on.
TEST_F(FormsTest, APopupMenuOpensOnTheControlAndRunsTheChosenItem) {
  auto* panel = Make<TButton>(form_);
  panel->SetParent(form_);
  panel->SetBounds(10, 10, 120, 40);
  auto* menu = Make<TPopupMenu>(form_);
  std::vector<std::string> ran;
  // The "-" item sits at index 1, so Items(2) is "Second".
  for (const char* caption : {"First", "-", "Second"}) {
    auto* item = Make<TMenuItem>(menu);
    item->SetCaption(caption);
    // caption is a pointer to a string literal, so capturing it by value stays valid after the
    // loop ends.
    item->OnClick = [&ran, caption](TComponent*) { ran.push_back(caption); };
    menu->Items().Add(item);
  }
  menu->Items().Items(2)->SetShortCutText("Ctrl+S");
  panel->SetPopupMenu(menu);
  form_->Show();
  driver_->Settle();
  // The menu's tracking loop holds the right click until a choice is made. The keys are therefore
  // queued from an idle callback while the menu is up, each with a key-down and a key-up.
  desktop_->WhenIdle([&] {
    // The menu is up: choose its last item from the keyboard.
    for (int vk : {pf::VK_UP, pf::VK_RETURN}) {
      pf::InputEvent e;
      e.kind = pf::InputEvent::Kind::KeyDown;
      e.virtualKey = vk;
      pf::QueueInput(e);
      e.kind = pf::InputEvent::Kind::KeyUp;
      pf::QueueInput(e);
    }
  });
  driver_->Click(panel->ClientToScreen({20, 20}), pf::MouseButton::Right);
  EXPECT_EQ(ran, (std::vector<std::string>{"Second"}));
  EXPECT_EQ(menu->PopupComponent(), panel);
}

}  // namespace
}  // namespace wg

namespace wg {
namespace {

// A border width of 8 takes 8 pixels from each side, 16 from each dimension. Minimising raises no
// restore event; restoring raises exactly one.
TEST_F(FormsTest, BorderWidthKeepsAMarginAndRestoringTheMainFormRaisesTheRestoreEvent) {
  form_->Show();
  driver_->Settle();
  const pf::Rect before = form_->ClientRect();
  form_->SetBorderWidth(8);
  EXPECT_EQ(form_->ClientRect().Width(), before.Width() - 16);
  EXPECT_EQ(form_->ClientRect().Height(), before.Height() - 16);
  int restores = 0;
  app_->OnRestore = [&](TComponent*) { ++restores; };
  pf::SendMessage(form_->WindowHandle(), pf::WM_SYSCOMMAND, pf::SC_MINIMIZE, 0);
  EXPECT_TRUE(pf::IsIconic(form_->WindowHandle()));
  EXPECT_EQ(restores, 0);
  pf::SendMessage(form_->WindowHandle(), pf::WM_SYSCOMMAND, pf::SC_RESTORE, 0);
  EXPECT_FALSE(pf::IsIconic(form_->WindowHandle()));
  EXPECT_EQ(restores, 1);
}

}  // namespace
}  // namespace wg
