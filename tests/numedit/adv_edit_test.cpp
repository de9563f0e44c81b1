// The numeric edit field on a form of its own on the headless desktop: typing, pasting, focus, mouse, window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "numedit/adv_edit.h"
#include "numedit/registration.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/edit.h"
#include "platform/system.h"
#include "platform/window.h"
#include "widget/forms.h"
#include "widget/layout_reader.h"
#include "widget/stdctrls.h"
#include "widget/sysutils.h"

namespace numedit {
namespace {

// The fixture builds a fresh 800 by 600 headless desktop for each test, with one form holding a
// right-aligned float field of three decimals that shows "0.070" and a button that can take the
// focus from it.
class AdvEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({800, 600});
    RegisterNumEditClasses();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    // A decimal point with a comma for thousands, the format behind every expected string in this
    // fixture unless a test sets another one.
    pf::SetNumberFormat({".", ","});
    // The driver is built on the desktop just installed, so the desktop has to be in place first.
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    form_ = app_->CreateForm<wg::TForm>();
    form_->SetBounds(100, 100, 300, 200);
    edit_ = wg::Make<TAdvEdit>(form_);
    edit_->SetParent(form_);
    edit_->SetBounds(20, 20, 120, 21);
    edit_->SetEditAlign(TEditAlign::eaRight);
    edit_->SetEditType(TAdvEditType::etFloat);
    edit_->SetPrecision(3);
    edit_->SetText("0.070");
    button_ = wg::Make<wg::TButton>(form_);
    button_->SetParent(form_);
    button_->SetBounds(20, 60, 80, 25);
    button_->SetCaption("Other");
    form_->Show();
    // The driver settles after the form is shown, so each test starts from a form that is already
    // on the desktop.
    driver_->Settle();
  }
  void TearDown() override {
    // The application owns the form and its controls, so resetting it destroys them; messages
    // still pending afterwards are pumped so they do not reach the next test.
    app_.reset();
    pf::PumpMessages();
  }

  // Puts a text into the window as it is, bypassing the field's formatting, with the selection given.
  void Prepare(const std::string& text, int selStart, int selEnd) {
    // The focus is given first and settled, so the raw text and selection set next are what the
    // field holds when typing or pasting starts.
    edit_->SetFocus();
    driver_->Settle();
    pf::SetWindowText(edit_->Handle(), text);
    pf::SendMessage(edit_->Handle(), pf::EM_SETSEL, static_cast<pf::WParam>(selStart), selEnd);
  }
  std::string Shown() { return pf::GetWindowText(edit_->Handle()); }
  // The selection is returned as a start and end pair, so it can be compared directly with the
  // expected caret pairs in the tables.
  std::pair<int, int> Sel() { return {edit_->SelStart(), edit_->SelStart() + edit_->SelLength()}; }
  // Moving the focus to the button makes the field leave, which is when it rewrites its value with
  // its decimals.
  void FocusElsewhere() {
    button_->SetFocus();
    driver_->Settle();
  }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<wg::TApplication> app_;
  std::unique_ptr<pf::UiDriver> driver_;
  wg::TForm* form_ = nullptr;
  TAdvEdit* edit_ = nullptr;
  wg::TButton* button_ = nullptr;
};

// Each case starts from a raw text and selection and types one string into it. For example, with
// "0.070", the caret at 3 and three decimals already full, typing "5" overwrites the digit after
// the caret to give "0.050" and moves the caret to 4. A second separator typed at the end moves
// the caret to 2, just behind the separator already there.
TEST_F(AdvEditTest, TypedCharactersFollowTheFloatSteps) {
  struct Case {
    const char* name;
    const char* text;
    int selStart, selEnd;
    const char* typed;
    const char* result;
    int caretStart, caretEnd;
  };
  for (Case c : {
           Case{"second separator jumps behind the first", "0.070", 5, 5, ".", "0.070", 2, 2},
           Case{"separator over a selection holding one", "0.070", 0, 5, ".", ".", 1, 1},
           Case{"separator over part holding one", "0.070", 1, 3, ".", "0.70", 2, 2},
           Case{"full decimals at the end", "0.070", 5, 5, "5", "0.070", 5, 5},
           Case{"full decimals overwrite", "0.070", 3, 3, "5", "0.050", 4, 4},
           Case{"full decimals right after the separator", "0.070", 2, 2, "9", "0.970", 3, 3},
           Case{"decimals not yet full", "0.07", 4, 4, "5", "0.075", 5, 5},
           Case{"integer part grows without limit", "0.070", 0, 0, "12", "120.070", 2, 2},
           Case{"separator into the empty field", "", 0, 0, ".", "0.", 2, 2},
           Case{"separator into the integer part", "12345", 1, 1, ".", "1.2345", 2, 2},
           Case{"signs, letters, blanks and tabs", "0.070", 5, 5, "-+eA x\t", "0.070", 5, 5},
           Case{"the other separator", "0.070", 1, 1, ",", "0.070", 1, 1},
           Case{"Enter and Ctrl+J", "1", 1, 1, "\r\n", "1", 1, 1},
           Case{"Backspace", "0.070", 5, 5, "\b", "0.07", 4, 4},
           Case{"Ctrl+A selects all", "0.070", 2, 2, "\x01", "0.070", 0, 5},
       }) {
    // Each case prepares its own text and selection, so no case depends on the one before it.
    Prepare(c.text, c.selStart, c.selEnd);
    driver_->Type(c.typed);
    EXPECT_EQ(Shown(), c.result) << c.name;
    EXPECT_EQ(Sel(), std::make_pair(c.caretStart, c.caretEnd)) << c.name;
  }
}

// A "5" typed at the end of a field whose decimals are full is refused, as are "x" and "-", so the
// text stays the same and Modified stays false. A "." typed into the empty field turns it into
// "0.", and that change sets the flag.
TEST_F(AdvEditTest, TypingMarksTheFieldModifiedOnlyWhenItChanges) {
  Prepare("0.070", 5, 5);
  edit_->SetModified(false);
  driver_->Type("5x-");
  EXPECT_FALSE(edit_->Modified());
  Prepare("", 0, 0);
  edit_->SetModified(false);
  driver_->Type(".");
  EXPECT_TRUE(edit_->Modified());
}

// With precision 0 the "." is dropped and only the "5" is added, giving "125".
TEST_F(AdvEditTest, WithoutDecimalsNoSeparatorIsTaken) {
  edit_->SetPrecision(0);
  Prepare("12", 2, 2);
  driver_->Type(".5");
  EXPECT_EQ(Shown(), "125");
}

// Under this locale "." is refused, and "," behaves as the decimal separator: typed at the end it
// moves the caret to 2. Typed into the empty field, ",5" gives "0,5", and leaving the field pads
// it to three decimals.
TEST_F(AdvEditTest, UnderACommaLocaleTheCommaIsTheSeparator) {
  pf::SetNumberFormat({",", "."});
  Prepare("0,070", 5, 5);
  driver_->Type(".");
  EXPECT_EQ(Shown(), "0,070");
  driver_->Type(",");
  EXPECT_EQ(Sel(), std::make_pair(2, 2));
  Prepare("", 0, 0);
  driver_->Type(",5");
  EXPECT_EQ(Shown(), "0,5");
  FocusElsewhere();
  EXPECT_EQ(Shown(), "0,500");
}

// Only the plain Enter reaches the key-press event, as '\r'. It changes nothing and does not click
// the default button.
TEST_F(AdvEditTest, EnterReachesTheKeyPressEventButNothingElse) {
  std::vector<char32_t> seen;
  edit_->OnKeyPress = [&](wg::TComponent*, char32_t& key) { seen.push_back(key); };
  int clicks = 0;
  button_->OnClick = [&](wg::TComponent*) { ++clicks; };
  button_->SetDefault(true);
  Prepare("1.000", 5, 5);
  driver_->Key(pf::VK_RETURN);
  driver_->Key(pf::VK_RETURN, {pf::VK_CONTROL});
  EXPECT_EQ(seen, std::vector<char32_t>{U'\r'});  // Ctrl+Enter is dropped before the event
  EXPECT_EQ(Shown(), "1.000");
  EXPECT_EQ(clicks, 0);
  // The key-press event may still turn a character into another one, which is then filtered.
  edit_->OnKeyPress = [](wg::TComponent*, char32_t& key) {
    if (key == U'x') key = U'7';
    else if (key == U'1') key = U'q';
  };
  Prepare("", 0, 0);
  // The handler turns "x" into "7", which is kept, and "1" into "q", which the filter refuses, so
  // only "7" is shown.
  driver_->Type("x1");
  EXPECT_EQ(Shown(), "7");
}

// Each paste starts with Modified cleared. For example, "1.2345" pasted over the whole of "0.070"
// is rounded to three decimals, giving "1.235", and the selection stays at 0 to 5.
TEST_F(AdvEditTest, PastesAreScreenedAndFormatted) {
  struct Case {
    const char* name;
    const char* clip;
    const char* text;
    int selStart, selEnd;
    const char* result;
    int afterStart, afterEnd;
  };
  for (Case c : {
           Case{"rounded to the decimals", "1.2345", "0.070", 0, 5, "1.235", 0, 5},
           Case{"inserted at the caret", "12", "0.070", 0, 0, "120.070", 2, 2},
           Case{"a line break ends the text", "2\r\n3", "0.070", 0, 0, "20.070", 1, 1},
           Case{"blanks around are dropped", " 7 \n", "0.070", 0, 5, "7.000", 0, 4},
           Case{"thousands separators read", "1,234", "0.070", 0, 5, "1234.000", 0, 5},
           Case{"letters refused", "abc", "0.070", 0, 5, "0.070", 0, 3},
           Case{"a sign refused", "-1", "0.070", 0, 5, "0.070", 0, 2},
           Case{"a second separator refused", "1.5", "0.070", 5, 5, "0.070", 5, 5},
           Case{"a blank inside refused", "1 2", "0.070", 0, 5, "0.070", 0, 3},
           Case{"nothing before the line break", "\r\n5", "0.070", 0, 5, "0.070", 0, 0},
       }) {
    Prepare(c.text, c.selStart, c.selEnd);
    pf::SetClipboardText(c.clip);
    edit_->SetModified(false);
    driver_->Key('V', {pf::VK_CONTROL});
    EXPECT_EQ(Shown(), c.result) << c.name;
    EXPECT_EQ(Sel(), std::make_pair(c.afterStart, c.afterEnd)) << c.name;
    // Because Modified was cleared before the paste, the flag should be set exactly when the shown
    // text differs from the starting text.
    EXPECT_EQ(edit_->Modified(), std::string(c.result) != c.text) << c.name;
  }
}

TEST_F(AdvEditTest, ShiftInsertPastesTheSameWayAndLimitsStopAPasteWhole) {
  pf::SetClipboardText("0.125");
  edit_->SetPrecision(2);
  Prepare("0.20", 0, 4);
  driver_->Key(pf::VK_INSERT, {pf::VK_SHIFT});
  // With two decimals, "0.125" rounds half away from zero to "0.13".
  EXPECT_EQ(Shown(), "0.13");

  edit_->SetMaxLength(6);
  Prepare("0.20", 4, 4);
  pf::SetClipboardText("123");  // 4 + 3 > 6: nothing at all, not even the caret moves
  driver_->Key('V', {pf::VK_CONTROL});
  EXPECT_EQ(Shown(), "0.20");
  EXPECT_EQ(Sel(), std::make_pair(4, 4));
  // 0 is the default limit, as the layout test shows, so the parts below run without a length
  // limit.
  edit_->SetMaxLength(0);

  edit_->SetReadOnly(true);
  Prepare("0.20", 0, 4);
  driver_->Key('V', {pf::VK_CONTROL});
  EXPECT_EQ(Shown(), "0.20");
  edit_->SetReadOnly(false);

  // With no decimals, a pasted "1.5" is refused whole, while "15" replaces the selected "1".
  edit_->SetPrecision(0);
  Prepare("1", 0, 1);
  pf::SetClipboardText("1.5");  // no separator in a field without decimals
  driver_->Key('V', {pf::VK_CONTROL});
  EXPECT_EQ(Shown(), "1");
  pf::SetClipboardText("15");
  driver_->Key('V', {pf::VK_CONTROL});
  EXPECT_EQ(Shown(), "15");
}

// Leaving the field rewrites what it holds with three decimals: "0.0705" rounds to "0.071", "-"
// and "" become "0.000", and "1,234" loses its thousands separator to become "1234.000". That
// rewrite alone leaves Modified false, but a change typed earlier keeps the flag set after
// leaving.
TEST_F(AdvEditTest, LeavingTheFieldWritesItsValueWithItsDecimalsAndKeepsModified) {
  struct Case {
    const char* text;
    const char* left;
  };
  for (Case c : {Case{"12.", "12.000"}, Case{"", "0.000"}, Case{".5", "0.500"}, Case{"0.0705", "0.071"},
                 Case{"-", "0.000"}, Case{"1,234", "1234.000"}}) {
    Prepare(c.text, 0, 0);
    edit_->SetModified(false);
    FocusElsewhere();
    EXPECT_EQ(Shown(), c.left) << c.text;
    EXPECT_FALSE(edit_->Modified()) << c.text;
  }
  Prepare("3", 1, 1);
  driver_->Type("4");
  FocusElsewhere();
  EXPECT_EQ(Shown(), "34.000");
  EXPECT_TRUE(edit_->Modified());
  // The text the field had when it gained the focus.
  edit_->SetFocus();
  driver_->Settle();
  // The leaving before this wrote "34.000", and that is the text the field had when it gained the
  // focus again.
  EXPECT_EQ(edit_->OldString(), "34.000");
}

TEST_F(AdvEditTest, TextAndFloatValueAssignments) {
  struct Case {
    const char* assigned;
    int precision;
    bool allowNull;
    const char* shown;
  };
  // An empty text becomes 0 with the precision's decimals, unless null values are allowed. Text
  // that does not read, such as "abc", also becomes 0. A line break ends the assigned text, and
  // thousands separators are dropped.
  for (Case c : {Case{"2", 3, false, "2.000"}, Case{"", 3, false, "0.000"}, Case{"", 3, true, ""},
                 Case{"abc", 2, false, "0.00"}, Case{"", 0, false, "0"}, Case{"1.23456", 0, false, "1.23456"},
                 Case{"1,234.5", 1, false, "1234.5"}, Case{"7\r\n8", 0, false, "7"}}) {
    edit_->SetPrecision(static_cast<std::int16_t>(c.precision));
    edit_->SetAllowNumericNullValue(c.allowNull);
    edit_->SetText(c.assigned);
    EXPECT_EQ(Shown(), c.shown) << c.assigned << " " << c.precision;
    EXPECT_EQ(edit_->GetText(), c.shown);
  }
  edit_->SetAllowNumericNullValue(false);
  edit_->SetPrecision(3);
  // 2.0005 rounds to 2.001 with three decimals. Assigning a float value marks the field modified,
  // while SetText clears the flag again.
  edit_->SetFloatValue(2.0005L);
  EXPECT_EQ(Shown(), "2.001");
  EXPECT_TRUE(edit_->Modified());
  EXPECT_EQ(edit_->FloatValue(), 2.001L);
  edit_->SetText("5");
  EXPECT_FALSE(edit_->Modified());
  pf::SetWindowText(edit_->Handle(), "-");
  // A raw "-" put straight into the window reads back as 0.
  EXPECT_EQ(edit_->FloatValue(), 0);
  // A new precision writes the value again.
  edit_->SetText("1.25");
  edit_->SetPrecision(1);
  // 1.25 at one decimal rounds half away from zero to "1.3".
  EXPECT_EQ(Shown(), "1.3");
}

TEST_F(AdvEditTest, PrefixAndSuffixStayOutOfTheTextAndTheSelection) {
  edit_->SetPrefix("Øa ");
  edit_->SetSuffix(" mm");
  edit_->SetText("1.5");
  EXPECT_EQ(Shown(), "Øa 1.500 mm");
  EXPECT_EQ(edit_->GetText(), "1.500");
  EXPECT_EQ(edit_->FloatValue(), 1.5L);
  // Positions count characters, not bytes.
  edit_->SelectAll();
  // The prefix "Øa " is three characters, so the number "1.500" runs from 3 to 8. The caret is
  // placed at 4 before the separator and at 5 after it.
  EXPECT_EQ(Sel(), std::make_pair(3, 8));
  edit_->SelectBeforeDecimal();
  EXPECT_EQ(Sel(), std::make_pair(4, 4));
  edit_->SelectAfterDecimal();
  EXPECT_EQ(Sel(), std::make_pair(5, 5));
  pf::SetWindowText(edit_->Handle(), "ØA 2 mm");  // the prefix matches without regard to case
  EXPECT_EQ(edit_->GetText(), "2");
  edit_->SelectAfterDecimal();  // no separator: just after the prefix
  EXPECT_EQ(Sel(), std::make_pair(3, 3));
}

TEST_F(AdvEditTest, APressInsideTheSelectionClearsItOnRelease) {
  int clicks = 0;
  edit_->OnClick = [&](wg::TComponent*) { ++clicks; };
  Prepare("0.070", 0, 5);
  // EM_POSFROMCHAR gives the x of character 2. One pixel further right, at y 10 inside the
  // 21-pixel-high field, lies inside that character, and so inside the selection 0 to 5.
  const pf::LResult zero = pf::SendMessage(edit_->Handle(), pf::EM_POSFROMCHAR, 2, 0);
  const pf::Point inside = edit_->ClientToScreen({pf::GetXParam(zero) + 1, 10});
  driver_->Press(inside);
  EXPECT_EQ(Sel(), std::make_pair(0, 5));  // the platform edit never saw the press
  driver_->Release(inside);
  EXPECT_EQ(edit_->SelLength(), 0);
  EXPECT_EQ(edit_->SelStart(), 2);
  // The release collapses the selection to a caret at 2 and fires OnClick once.
  EXPECT_EQ(clicks, 1);
  // Outside the selection the platform edit handles the press: a drag selects.
  driver_->Advance(2000);  // no double click
  Prepare("0.070", 0, 1);
  const pf::LResult end = pf::SendMessage(edit_->Handle(), pf::EM_POSFROMCHAR, 5, 0);
  // The drag starts at character 2, outside the selection 0 to 1, so the platform edit handles it
  // and selects from 2 to 5.
  driver_->Drag(edit_->ClientToScreen({pf::GetXParam(zero), 10}), edit_->ClientToScreen({pf::GetXParam(end), 10}));
  EXPECT_EQ(Sel(), std::make_pair(2, 5));
}

TEST_F(AdvEditTest, TheWindowIsARightAlignedMultiLineEditRemadeForANewAlignment) {
  const std::uint32_t style = pf::GetStyle(edit_->Handle());
  EXPECT_TRUE(style & pf::ES_MULTILINE);
  EXPECT_TRUE(style & pf::ES_RIGHT);
  pf::Rect format;
  pf::SendMessage(edit_->Handle(), pf::EM_GETRECT, 0, pf::ToLParam(&format));
  // The formatting rectangle matches the client rectangle, both here and after a resize.
  EXPECT_EQ(format, pf::GetClientRect(edit_->Handle()));
  edit_->SetText("4.5");
  edit_->SetFocus();
  edit_->SetModified(true);
  const pf::Hwnd before = edit_->Handle();
  // A new alignment recreates the window, so its handle changes. The text, the Modified flag and
  // the focus all carry over to the new window.
  edit_->SetEditAlign(TEditAlign::eaCenter);
  EXPECT_NE(edit_->Handle(), before);
  EXPECT_TRUE(pf::GetStyle(edit_->Handle()) & pf::ES_CENTER);
  EXPECT_FALSE(pf::GetStyle(edit_->Handle()) & pf::ES_RIGHT);
  EXPECT_EQ(Shown(), "4.500");
  EXPECT_TRUE(edit_->Modified());
  EXPECT_TRUE(edit_->Focused());
  // The formatting rectangle follows a new size.
  edit_->SetBounds(20, 20, 90, 25);
  pf::SendMessage(edit_->Handle(), pf::EM_GETRECT, 0, pf::ToLParam(&format));
  EXPECT_EQ(format, pf::GetClientRect(edit_->Handle()));
}

TEST_F(AdvEditTest, TabKeepsTheSelectionWithoutAutoSelectAndSelectsAllWithIt) {
  edit_->SetAutoSelect(false);
  Prepare("0.070", 5, 5);
  FocusElsewhere();
  // The form has only the field and the button, so Shift+Tab from the button goes back to the
  // field.
  driver_->Key(pf::VK_TAB, {pf::VK_SHIFT});
  EXPECT_TRUE(edit_->Focused());
  EXPECT_EQ(Sel(), std::make_pair(5, 5));
  edit_->SetAutoSelect(true);
  FocusElsewhere();
  driver_->Key(pf::VK_TAB, {pf::VK_SHIFT});
  EXPECT_TRUE(edit_->Focused());
  EXPECT_EQ(Sel(), std::make_pair(0, 5));
}

TEST_F(AdvEditTest, AFocusFontColourShowsOnlyWhileFocused) {
  edit_->Font().SetColor(wg::clRed);
  edit_->SetFocusFontColor(wg::clBlue);
  FocusElsewhere();
  edit_->SetFocus();
  driver_->Settle();
  // The focus colour replaces the font colour while the field has the focus, and the red comes
  // back when it leaves.
  EXPECT_EQ(edit_->Font().Color(), wg::clBlue);
  FocusElsewhere();
  EXPECT_EQ(edit_->Font().Color(), wg::clRed);
  // A colour chosen while the field has the focus is kept when it leaves.
  edit_->SetFocus();
  driver_->Settle();
  edit_->Font().SetColor(wg::clGreen);
  FocusElsewhere();
  EXPECT_EQ(edit_->Font().Color(), wg::clGreen);
}

// This test has no fixture, so it sets up its own desktop, classes and number format before
// reading the layout.
TEST(AdvEditLayout, SettingsApplyInStoredOrderWithoutMarkingTheFieldModified) {
  pf::InstallHeadlessDesktop({800, 600});
  RegisterNumEditClasses();
  pf::SetNumberFormat({".", ","});
  wg::ReloadFormatSettings();
  wg::TForm form(nullptr);
  wg::ReadLayout(form, R"(object Form: TForm
  object ed: TAdvEdit
    EditAlign = eaRight
    EditType = etFloat
    Precision = 2
    Version = '9.9'
    Text = '3.14159'
  end
  object plain: TAdvEdit
    Text = ''
  end
end)");
  auto* ed = dynamic_cast<TAdvEdit*>(form.FindComponent("ed"));
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->GetText(), "3.14");
  EXPECT_EQ(ed->Version(), "3.1.1.1");
  EXPECT_EQ(ed->EditAlign(), TEditAlign::eaRight);
  // Neither reading the layout nor showing the form marks the field modified.
  EXPECT_FALSE(ed->Modified());
  form.Show();
  EXPECT_EQ(pf::GetWindowText(ed->Handle()), "3.14");
  EXPECT_FALSE(ed->Modified());
  // The defaults: a plain string field keeps an empty text.
  auto* plain = dynamic_cast<TAdvEdit*>(form.FindComponent("plain"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->EditType(), TAdvEditType::etString);
  EXPECT_EQ(plain->Precision(), 0);
  EXPECT_EQ(plain->EditAlign(), TEditAlign::eaLeft);
  EXPECT_TRUE(plain->AutoSelect());
  EXPECT_FALSE(plain->Signed());
  EXPECT_FALSE(plain->AllowNumericNullValue());
  EXPECT_TRUE(plain->DefaultHandling());
  EXPECT_FALSE(plain->ExcelStyleDecimalSeparator());
  EXPECT_TRUE(plain->AutoThousandSeparator());
  EXPECT_EQ(plain->MaxLength(), 0);
  EXPECT_EQ(plain->GetText(), "");
  // Precision is held as a 16-bit signed value (the fixture casts to std::int16_t), and 40000 is
  // above its limit of 32767, so reading this layout throws EReadError.
  EXPECT_THROW(wg::ReadLayout(form, "object Form: TForm\n  object e2: TAdvEdit\n    Precision = 40000\n  end\nend"),
               wg::EReadError);
}

}  // namespace
}  // namespace numedit
