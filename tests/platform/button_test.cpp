// The push button: click rules by mouse, Space, Enter and BM_CLICK; its classic look; owner drawing.
#include "desktop_fixture.h"
#include "screen_ink.h"

#include "platform/button.h"
#include "platform/font.h"

namespace pf::testing {
namespace {

constexpr std::uintptr_t kId = 7;

class ButtonTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    parent_ = TopLevel({0, 0, 400, 300}, WS_POPUP | WS_VISIBLE);
    On(parent_, [this](Hwnd, Message m, WParam wp, LParam lp, LResult*) {
      if (m == WM_COMMAND && HiWord(wp) == BN_CLICKED && LoWord(wp) == static_cast<int>(kId)) {
        clickedBy_.push_back(static_cast<Hwnd>(lp));
      }
      return false;
    });
    button_ = Make(BS_PUSHBUTTON);
    driver_->Settle();
  }

  Hwnd Make(std::uint32_t kind, Rect r = {50, 50, 150, 80}) {
    return CreateWindowEx(0, "Button", "&OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, r.left, r.top, r.Width(),
                          r.Height(), parent_, kId);
  }
  bool Pushed() const { return SendMessage(button_, BM_GETSTATE) & BST_PUSHED; }
  int Clicks() const { return static_cast<int>(clickedBy_.size()); }
  Point Centre() const { return driver_->CentreOf(button_); }

  Hwnd parent_ = 0;
  Hwnd button_ = 0;
  std::vector<Hwnd> clickedBy_;
};

TEST_F(ButtonTest, AMouseClickCountsOnlyWhenReleasedOverTheButton) {
  driver_->Click(Centre());
  ASSERT_EQ(Clicks(), 1);
  EXPECT_EQ(clickedBy_[0], button_);
  EXPECT_EQ(GetFocus(), button_);  // a click takes the focus
  EXPECT_FALSE(Pushed());

  // Pushed while held over it, not while the pointer is away; back over it and released: a click.
  driver_->Press(Centre());
  EXPECT_TRUE(Pushed());
  EXPECT_EQ(GetCapture(), button_);
  driver_->MoveTo({300, 250});
  EXPECT_FALSE(Pushed());
  driver_->MoveTo(Centre());
  EXPECT_TRUE(Pushed());
  driver_->Release(Centre());
  EXPECT_EQ(Clicks(), 2);

  // Released outside: no click, and the button lets the mouse go.
  driver_->Press(Centre());
  driver_->Release({300, 250});
  EXPECT_EQ(Clicks(), 2);
  EXPECT_FALSE(Pushed());
  EXPECT_EQ(GetCapture(), 0u);

  // A press elsewhere released over the button is no click either.
  driver_->Press({300, 250});
  driver_->Release(Centre());
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(ButtonTest, SpaceEnterAndBmClickClickTheFocusedButton) {
  SetFocus(button_);
  driver_->KeyDown(VK_SPACE);
  EXPECT_TRUE(Pushed());
  EXPECT_EQ(Clicks(), 0);      // nothing until Space comes up
  driver_->KeyDown(VK_SPACE);  // auto-repeat
  driver_->KeyUp(VK_SPACE);
  EXPECT_FALSE(Pushed());
  EXPECT_EQ(Clicks(), 1);

  driver_->Key(VK_RETURN);
  EXPECT_EQ(Clicks(), 2);

  SendMessage(button_, BM_CLICK);
  EXPECT_EQ(Clicks(), 3);

  // Space pressed, then the focus moves away: the press is cancelled.
  const Hwnd other = CreateWindowEx(0, "Button", "Other", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 200, 50, 80, 30, parent_,
                                    8);
  driver_->KeyDown(VK_SPACE);
  SetFocus(other);
  EXPECT_FALSE(Pushed());
  SetFocus(button_);
  driver_->KeyUp(VK_SPACE);
  EXPECT_EQ(Clicks(), 3);
}

TEST_F(ButtonTest, ADisabledButtonNeverClicks) {
  SetFocus(button_);
  EnableWindow(button_, false);
  driver_->Click(Centre());
  SendMessage(button_, BM_CLICK);
  SetFocus(button_);
  driver_->Key(VK_SPACE);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_FALSE(Pushed());

  // Disabled half way through a press: it comes up without clicking, even when enabled before the release.
  EnableWindow(button_, true);
  driver_->Press(Centre());
  EnableWindow(button_, false);
  EXPECT_FALSE(Pushed());
  EnableWindow(button_, true);
  driver_->Release(Centre());
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(ButtonTest, DialogCodesStatesAndStylesByMessage) {
  const Hwnd def = Make(BS_DEFPUSHBUTTON, {200, 100, 280, 130});
  EXPECT_EQ(SendMessage(button_, WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(SendMessage(def, WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  SendMessage(def, BM_SETSTYLE, BS_PUSHBUTTON, 1);
  EXPECT_EQ(SendMessage(def, WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(GetStyle(def) & (WS_CHILD | WS_TABSTOP), WS_CHILD | WS_TABSTOP);  // only the kind changed

  EXPECT_EQ(SendMessage(button_, BM_GETSTATE), 0);
  SendMessage(button_, BM_SETSTATE, 1);
  SetFocus(button_);
  EXPECT_EQ(SendMessage(button_, BM_GETSTATE), BST_PUSHED | BST_FOCUS);
  SendMessage(button_, BM_SETSTATE, 0);
  EXPECT_EQ(SendMessage(button_, BM_GETSTATE), BST_FOCUS);
  EXPECT_EQ(Clicks(), 0);  // setting the state is no click

  // Enter in a window whose focus is not on a button clicks the default button.
  const Hwnd plain = Child(parent_, {10, 200, 60, 220}, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  SendMessage(def, BM_SETSTYLE, BS_DEFPUSHBUTTON, 0);
  std::vector<Hwnd> clicked;
  On(parent_, [&](Hwnd, Message m, WParam wp, LParam lp, LResult*) {
    if (m == WM_COMMAND && HiWord(wp) == BN_CLICKED) clicked.push_back(static_cast<Hwnd>(lp));
    return false;
  });
  SetFocus(plain);
  driver_->Key(VK_RETURN);
  EXPECT_EQ(clicked, std::vector<Hwnd>{def});
}

TEST_F(ButtonTest, TheClassicLookShowsRaisedPushedDefaultFocusedAndDisabled) {
  const Rect r = GetWindowRect(button_);
  auto at = [&](int x, int y) { return driver_->ScreenPixel({r.left + x, r.top + y}); };
  EXPECT_EQ(at(1, 1), Shown(GetSysColor(COLOR_BTNHIGHLIGHT)));  // raised: light top-left
  EXPECT_EQ(at(r.Width() - 1, r.Height() - 1), Shown(GetSysColor(COLOR_3DDKSHADOW)));
  EXPECT_EQ(at(5, 5), Shown(GetSysColor(COLOR_BTNFACE)));

  SendMessage(button_, BM_SETSTATE, 1);
  driver_->Settle();
  EXPECT_EQ(at(0, 0), Shown(GetSysColor(COLOR_BTNSHADOW)));  // pushed: a flat shadow frame
  SendMessage(button_, BM_SETSTATE, 0);

  SetFocus(button_);
  driver_->Settle();
  EXPECT_EQ(at(0, 0), Shown(GetSysColor(COLOR_WINDOWFRAME)));  // the dark frame of the default
  EXPECT_EQ(at(2, 2), Shown(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_NE(at(4, 4), Shown(GetSysColor(COLOR_BTNFACE)));  // the dotted focus rectangle starts here

  // The caption sits in the middle; pushing moves it one pixel right and down.
  const Rect inner = r.Inflate(-6, -6);
  const Rect caption = InkBounds(*driver_, inner, GetSysColor(COLOR_BTNFACE));
  ASSERT_FALSE(caption.IsEmpty());
  EXPECT_NEAR((caption.left + caption.right) / 2.0, (r.left + r.right) / 2.0, 2.0);
  EXPECT_NEAR((caption.top + caption.bottom) / 2.0, (r.top + r.bottom) / 2.0, 3.0);
  SendMessage(button_, BM_SETSTATE, 1);
  driver_->Settle();
  EXPECT_EQ(InkBounds(*driver_, inner, GetSysColor(COLOR_BTNFACE)), caption.Offset(1, 1));
  SendMessage(button_, BM_SETSTATE, 0);

  // Disabled text is embossed: its highlight copy shows.
  SetFocus(0);
  EXPECT_EQ(CountShown(*driver_, inner, GetSysColor(COLOR_BTNHIGHLIGHT)), 0);
  EnableWindow(button_, false);
  driver_->Settle();
  EXPECT_GT(CountShown(*driver_, inner, GetSysColor(COLOR_BTNHIGHLIGHT)), 0);
}

TEST_F(ButtonTest, TheParentsColourAnswerPaintsTheBackground) {
  static const Brush teal = SolidBrush(Rgb(0, 128, 128));
  On(parent_, [&](Hwnd, Message m, WParam wp, LParam lp, LResult* r) {
    if (m != WM_CTLCOLORBTN || static_cast<Hwnd>(lp) != button_) return false;
    EXPECT_NE(wp, 0u);
    *r = reinterpret_cast<LResult>(&teal);
    return true;
  });
  InvalidateRect(button_, nullptr, true);
  driver_->Settle();
  const Rect r = GetWindowRect(button_);
  EXPECT_EQ(driver_->ScreenPixel({r.left + 5, r.top + 5}), Shown(Rgb(0, 128, 128)));
}

TEST_F(ButtonTest, AnOwnerDrawnButtonAsksItsParentToDrawWithTheRightState) {
  DestroyWindow(button_);
  std::vector<DrawItemStruct> requests;
  On(parent_, [&](Hwnd, Message m, WParam wp, LParam lp, LResult* r) {
    if (m != WM_DRAWITEM) return false;
    auto* item = FromLParam<DrawItemStruct>(lp);
    EXPECT_EQ(wp, kId);
    item->dc->FillRect(item->rcItem, Rgb(200, 0, 0));
    requests.push_back(*item);
    *r = 1;
    return true;
  });
  button_ = Make(BS_OWNERDRAW);
  driver_->Settle();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().ctlType, ODT_BUTTON);
  EXPECT_EQ(requests.back().ctlId, kId);
  EXPECT_EQ(requests.back().hwndItem, button_);
  EXPECT_EQ(requests.back().itemAction, ODA_DRAWENTIRE);
  EXPECT_EQ(requests.back().itemState, 0u);
  EXPECT_EQ(requests.back().rcItem, (Rect{0, 0, 100, 30}));
  EXPECT_EQ(driver_->ScreenPixel(Centre()), Shown(Rgb(200, 0, 0)));  // the button itself drew nothing over it

  struct Step {
    const char* name;
    std::function<void()> act;
    unsigned action;
    unsigned state;
  };
  const std::vector<Step> steps = {
      {"focus", [&] { SetFocus(button_); }, ODA_FOCUS, ODS_FOCUS},
      {"press", [&] { driver_->Press(Centre()); }, ODA_SELECT, ODS_FOCUS | ODS_SELECTED},
      {"release", [&] { driver_->Release(Centre()); }, ODA_SELECT, ODS_FOCUS},
      {"disable",
       [&] {
         EnableWindow(button_, false);
         driver_->Settle();
       },
       ODA_DRAWENTIRE, ODS_DISABLED},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    requests.clear();
    s.act();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().itemAction, s.action);
    EXPECT_EQ(requests.back().itemState, s.state);
  }
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonTest, CreatedWithoutRegisteringAndFontsAreKeptByTheButton) {
  EXPECT_TRUE(IsClassRegistered("Button"));
  EXPECT_EQ(SendMessage(button_, WM_GETFONT), 0);  // the default GUI font
  {
    auto font = Font::Create("Liberation Sans", -20);
    SendMessage(button_, WM_SETFONT, reinterpret_cast<WParam>(&font), 1);
  }
  const auto* stored = reinterpret_cast<const std::shared_ptr<const Font>*>(SendMessage(button_, WM_GETFONT));
  ASSERT_NE(stored, nullptr);
  ASSERT_NE(*stored, nullptr);
  EXPECT_EQ((*stored)->Height(), -20);
  // A bigger font gives a taller caption.
  driver_->Settle();
  const Rect r = GetWindowRect(button_);
  EXPECT_GT(InkBounds(*driver_, r.Inflate(-6, -3), GetSysColor(COLOR_BTNFACE)).Height(), 12);
}

}  // namespace
}  // namespace pf::testing
