// The main window's and the explanation window's labels under the stored skin, as the user sees them: the
// headings and captions in the skin's label colour, the web address with its hover look and its address, the
// result line, and a change of hue.
#include <gtest/gtest.h>

#include <string>

#include "platform/window.h"
#include "program_fixture.h"
#include "skin/controls/skinned_labels.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"
#include "skin/render/recolor.h"
#include "widget/graphics.h"

namespace app {
namespace {

class SkinnedWindowLabels : public ProgramTest {
 protected:
  skin::TsSkinManager& Manager() { return *skin::DefaultManager; }
  // A palette colour as the screen shows it (0xRRGGBB).
  std::uint32_t Shown(skin::TacPaletteColors index) {
    const auto c = static_cast<std::uint32_t>(Manager().CommonData().Palette[index]);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  // The darkest pixel the screen shows over a control: where its letters cover a pixel fully.
  std::uint32_t Darkest(const wg::TControl& c) {
    driver_->Settle();
    const std::unique_ptr<pf::Bitmap> screen = driver_->Screen();
    std::uint32_t best = 0xFFFFFF;
    int bestSum = 1000;
    for (int y = 0; y < c.Height(); ++y) {
      for (int x = 0; x < c.Width(); ++x) {
        const pf::Point at = c.ClientToScreen({x, y});
        const std::uint32_t p = screen->Pixel(at.x, at.y) & 0xFFFFFF;
        const int sum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
        if (sum < bestSum) {
          bestSum = sum;
          best = p;
        }
      }
    }
    return best;
  }
  pf::Point Over(const wg::TControl& c) { return c.ClientToScreen({c.Width() / 2, c.Height() / 2}); }
};

// Small letters may cover no pixel fully: their darkest pixel is then a little lighter than the text colour, but
// never darker, and grey like it.
::testing::AssertionResult InLabelColour(std::uint32_t darkest) {
  const int r = static_cast<int>(darkest >> 16), g = static_cast<int>((darkest >> 8) & 0xFF),
            b = static_cast<int>(darkest & 0xFF);
  if (r == g && g == b && r >= 0x28 && r <= 0x38) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hex << "the darkest pixel is " << darkest;
}

TEST_F(SkinnedWindowLabels, TheHeadingsAndCaptionsDrawInTheSkinsLabelColour) {
  ASSERT_TRUE(Manager().SkinActive());
  ASSERT_EQ(Shown(skin::pcLabelText), 0x282828u);  // the stored skin's FONTCOLOR, not black
  for (const char* name : {"sLabel4", "sLabel5", "sLabel6"}) EXPECT_EQ(Darkest(Control(name)), 0x282828u) << name;
  for (const char* name : {"sLabel2", "sLabel3"}) EXPECT_TRUE(InLabelColour(Darkest(Control(name)))) << name;
}

TEST_F(SkinnedWindowLabels, TheWebAddressTakesItsHotColourAndTheHandWhileThePointerIsOverIt) {
  auto& web = dynamic_cast<skin::TsWebLabel&>(Control("sWebLabel1"));
  EXPECT_EQ(web.URL(), "www.tornavel.example");
  EXPECT_EQ(Darkest(web), Shown(skin::pcWebText));
  EXPECT_EQ(Shown(skin::pcWebText), 0x225CAAu);

  driver_->MoveTo(Over(web));
  EXPECT_EQ(Darkest(web), Shown(skin::pcWebTextHot));
  EXPECT_EQ(Shown(skin::pcWebTextHot), 0xD6342Cu);
  EXPECT_EQ(pf::GetCurrentCursor(), pf::Cursor::Hand);

  driver_->MoveTo(Over(Control("sButton1")));
  EXPECT_EQ(Darkest(web), Shown(skin::pcWebText));
  EXPECT_EQ(pf::GetCurrentCursor(), pf::Cursor::Arrow);

  Click(web);
  Click(web);
  EXPECT_EQ(desktop_->OpenedUrls(), std::vector<std::string>(2, "www.tornavel.example"));
}

TEST_F(SkinnedWindowLabels, TheResultLineKeepsItsLeftEdgeFollowsItsTextAndTakesTheLabelColour) {
  auto& result = dynamic_cast<skin::TsLabel&>(Control("sLabel1"));
  const int left = result.Left();
  Click(Control("sButton1"));
  ASSERT_EQ(result.Caption(), "3.0625 µm");
  EXPECT_EQ(result.Left(), left);
  wg::TBitmap measure(1, 1);
  measure.Canvas().Font().Assign(result.Font());
  EXPECT_EQ(result.Width(), measure.Canvas().TextWidth("3.0625 µm"));
  EXPECT_EQ(Darkest(result), 0x282828u);
}

TEST_F(SkinnedWindowLabels, AHueChangeReloadsTheSkinAndRepaintsTheLabelsInTheNewColour) {
  auto& web = Control("sWebLabel1");
  const std::uint32_t before = Darkest(web);
  Manager().SetHueOffset(120);
  const std::uint32_t after = Darkest(web);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, Shown(skin::pcWebText));
  // The web colour turned by 120 degrees, as every colour of the skin.
  const std::uint32_t turned = skin::ShiftHue(120, before);
  EXPECT_EQ(after, turned & 0xFFFFFF);
  EXPECT_EQ(Darkest(Control("sLabel4")), 0x282828u) << "grey has no hue to turn";
}

TEST_F(SkinnedWindowLabels, TheExplanationWindowsFormulaAndLegendTakeTheSkinsColours) {
  auto& form2 = program_->ExplanationForm();
  std::vector<std::pair<std::string, std::uint32_t>> seen;
  desktop_->WhenIdle([&] {
    for (const char* name : {"sLabel1", "sLabel5", "sLabel6", "sLabel7", "sLabel8", "sLabel9"}) {
      seen.emplace_back(name, Darkest(Control(name, &form2)));
    }
    seen.emplace_back("sWebLabel1", Darkest(Control("sWebLabel1", &form2)));
    pf::PostMessage(form2.Handle(), pf::WM_CLOSE, 0, 0);
  });
  Click(Control("sButton2"));
  ASSERT_EQ(seen.size(), 7u);
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_TRUE(InLabelColour(seen[i].second)) << seen[i].first;
  EXPECT_EQ(seen.back().second, Shown(skin::pcWebText));
}

}  // namespace
}  // namespace app
