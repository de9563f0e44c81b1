// The explanation window as the user first sees it: the formula's labels, the copyright line, the notice.
#include <gtest/gtest.h>

#include <string>

#include "platform/edit.h"
#include "program_fixture.h"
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

}  // namespace
}  // namespace app
