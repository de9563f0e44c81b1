// The explanation window as the user first sees it: the formula's labels, the copyright line, the notice.
#include <gtest/gtest.h>

#include <string>

#include "platform/edit.h"
#include "platform/scroll_bar.h"
#include "platform/system.h"
#include "program_fixture.h"
#include "skin/controls/skinned_memo.h"
#include "widget/graphics.h"
#include "widget/stdctrls.h"

namespace app {
namespace {

class ExplanationWindowTest : public ProgramTest {
 protected:
  // Runs `look` while the explanation window is up, then closes it.
  void WhileShown(const std::function<void()>& look) {
    desktop_->WhenIdle([&] {
      look();
      pf::PostMessage(program_->ExplanationForm().Handle(), pf::WM_CLOSE, 0, 0);
    });
    Click(Control("sButton2"));
  }
  // How many pixels of a control's area, from `left` on, are dark on the screen, as letters drawn in the window's
  // text colour are.
  int DarkPixelsOver(const pf::Bitmap& screen, wg::TControl& c, int left = 0) {
    int dark = 0;
    for (int y = 0; y < c.Height(); ++y) {
      for (int x = left; x < c.Width(); ++x) {
        const pf::Point at = c.ClientToScreen({x, y});
        const std::uint32_t p = screen.Pixel(at.x, at.y);
        if (((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100) ++dark;
      }
    }
    return dark;
  }
};

TEST_F(ExplanationWindowTest, TheFormulasLabelsHideNoneOfOneAnother) {
  auto& form2 = program_->ExplanationForm();
  // "F" and its raised "2" sit above the fraction bar, whose label is made after them and overlaps both.
  WhileShown([&] {
    const auto screen = driver_->Screen();
    for (const char* name : {"sLabel6", "sLabel7", "sLabel8", "sLabel9"}) {
      EXPECT_GT(DarkPixelsOver(*screen, Control(name, &form2)), 4) << name << " shows no letter";
    }
    // The "x" of "x 1000 (µm)" lies under the bar's label too, in its last few pixels.
    auto& line = Control("sLabel5", &form2);
    auto& bar = Control("sLabel8", &form2);
    const int barEnd = bar.Left() + bar.Width() - line.Left();
    EXPECT_GT(DarkPixelsOver(*screen, line, barEnd - 6) - DarkPixelsOver(*screen, line, barEnd), 2)
        << "the x under the fraction bar's label is hidden";
  });
}

TEST_F(ExplanationWindowTest, TheCopyrightLineFitsItsWidth) {
  auto& label = dynamic_cast<wg::TLabel&>(Control("Label2", &program_->ExplanationForm()));
  wg::TBitmap measure(1, 1);
  measure.Canvas().Font().Assign(label.Font());
  EXPECT_LE(measure.Canvas().TextWidth(label.Caption()), label.Width()) << label.Caption();
}

TEST_F(ExplanationWindowTest, TheNoticeKeepsItsCaretWhenTabBringsTheFocus) {
  auto& form2 = program_->ExplanationForm();
  auto& memo = dynamic_cast<wg::TCustomMemo&>(Control("sMemo1", &form2));
  std::string focused;
  long selection = -1;
  WhileShown([&] {
    // Close has the focus first; Tab goes to the notice, whose caret stays at its start.
    driver_->Key(pf::VK_TAB);
    focused = FocusName();
    selection = static_cast<long>(pf::SendMessage(memo.WindowHandle(), pf::EM_GETSEL, 0, 0));
    driver_->Type("A");
  });
  EXPECT_EQ(focused, "sMemo1");
  EXPECT_EQ(selection, 0) << "the notice was selected";
  EXPECT_EQ(memo.Lines().size(), 27u);
  EXPECT_EQ(memo.Lines()[0].substr(0, 2), "AL");
}

TEST_F(ExplanationWindowTest, TheNoticeShowsTheSkinsBarWithSquareArrowsAsWideAsThePlatformsAndAThumbOfSixteen) {
  auto& memo = dynamic_cast<skin::TsMemo&>(Control("sMemo1", &program_->ExplanationForm()));
  pf::Rect window, up, down, thumb, client;
  std::unique_ptr<pf::Bitmap> screen;
  bool handled = false;
  WhileShown([&] {
    handled = memo.Handler() != nullptr;
    const pf::Hwnd h = memo.WindowHandle();
    window = pf::GetWindowRect(h);
    up = skin::ScrollPartRect(h, true, skin::spArrowBefore).Offset(window.left, window.top);
    down = skin::ScrollPartRect(h, true, skin::spArrowAfter).Offset(window.left, window.top);
    thumb = skin::ScrollPartRect(h, true, skin::spThumb).Offset(window.left, window.top);
    client = pf::GetClientRect(h);
    screen = driver_->Screen();
  });
  ASSERT_TRUE(handled) << "the notice is not skinned";
  const int width = pf::GetSystemMetrics(pf::SM_CXVSCROLL);
  EXPECT_EQ(up.Width(), width);
  EXPECT_EQ(up.Height(), width);
  EXPECT_EQ(down.Width(), width);
  EXPECT_EQ(down.Height(), width);
  EXPECT_GE(thumb.Height(), 16);
  // Inside the memo's border, which the skin's edit section draws two pixels wide.
  EXPECT_EQ(up.right, window.right - 2);
  EXPECT_EQ(up.top, window.top + 2);
  EXPECT_EQ(down.bottom, window.bottom - 2);
  EXPECT_EQ(client.Width(), window.Width() - 4 - width);
  // None of the platform's classic bar shows: its face and its light checkers are nowhere on the bar.
  const pf::Rect bar = pf::Union(up, down);
  for (int y = bar.top; y < bar.bottom; ++y) {
    for (int x = bar.left; x < bar.right; ++x) {
      ASSERT_NE(screen->Pixel(x, y) & 0xFFFFFF, 0xD4D0C8u) << x - bar.left << "," << y - bar.top;
    }
  }
  // The skin's edit colour wins over the colour the layout gives the memo: white, not the layout's light grey.
  EXPECT_EQ(memo.Color(), 0xFFFFFF);
  EXPECT_EQ(screen->Pixel(window.left + 200, window.top + 60) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ExplanationWindowTest, TheNoticeDraggedToItsEndStaysThereWithItsSelectionWhenTheWindowOpensAgain) {
  auto& form2 = program_->ExplanationForm();
  auto& memo = dynamic_cast<skin::TsMemo&>(Control("sMemo1", &form2));
  int first = -1, again = -1;
  pf::Rect thumb, thumbAgain;
  std::uint32_t start = 0, end = 0, startAgain = 0, endAgain = 0;
  auto thumbRect = [&] {
    const pf::Rect window = pf::GetWindowRect(memo.WindowHandle());
    return skin::ScrollPartRect(memo.WindowHandle(), true, skin::spThumb).Offset(window.left, window.top);
  };
  auto selection = [&](std::uint32_t& a, std::uint32_t& b) {
    pf::SendMessage(memo.WindowHandle(), pf::EM_GETSEL, reinterpret_cast<pf::WParam>(&a), pf::ToLParam(&b));
  };
  WhileShown([&] {
    // The user selects a word of the first line, then drags the thumb all the way down.
    const pf::Point word = memo.ClientToScreen({5, 5});
    driver_->DoubleClick(word);
    const pf::Rect grab = thumbRect();
    const pf::Point from{(grab.left + grab.right) / 2, (grab.top + grab.bottom) / 2};
    driver_->Press(from);
    driver_->MoveTo({from.x, from.y + 20});
    driver_->MoveTo({from.x, from.y + 200});
    driver_->Release({from.x, from.y + 200});
    first = static_cast<int>(pf::SendMessage(memo.WindowHandle(), pf::EM_GETFIRSTVISIBLELINE));
    thumb = thumbRect();
    selection(start, end);
  });
  WhileShown([&] {
    again = static_cast<int>(pf::SendMessage(memo.WindowHandle(), pf::EM_GETFIRSTVISIBLELINE));
    thumbAgain = thumbRect();
    selection(startAgain, endAgain);
  });
  EXPECT_GT(first, 20);
  EXPECT_EQ(again, first);
  EXPECT_EQ(thumbAgain, thumb);
  EXPECT_LT(start, end) << "the double click selected nothing";
  EXPECT_EQ(startAgain, start);
  EXPECT_EQ(endAgain, end);
}

}  // namespace
}  // namespace app
