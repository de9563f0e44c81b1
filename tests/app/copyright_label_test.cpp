// The explanation window's copyright line, a plain label: under the stored skin it draws in the skin's label
// colour on the skin's face, and when the skin is removed it draws in its own navy again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "program_fixture.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"
#include "widget/stdctrls.h"

namespace app {
namespace {

// 0xRRGGBB as the screen shows a stored colour (0x00BBGGRR).
std::uint32_t Shown(wg::TColor color) {
  const auto c = static_cast<std::uint32_t>(color);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

::testing::AssertionResult Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) {
      return ::testing::AssertionFailure() << std::hex << a << " is not " << b;
    }
  }
  return ::testing::AssertionSuccess();
}

class CopyrightLine : public ProgramTest {
 protected:
  wg::TLabel& Label() { return dynamic_cast<wg::TLabel&>(Control("Label2", &program_->ExplanationForm())); }
  // Runs `look` while the explanation window is up, then closes it.
  void WhileShown(const std::function<void()>& look) {
    bool looked = false;
    desktop_->WhenIdle([&] {
      look();
      looked = true;
      pf::PostMessage(program_->ExplanationForm().Handle(), pf::WM_CLOSE, 0, 0);
    });
    Click(Control("sButton2"));
    ASSERT_TRUE(looked);
  }
  // The darkest pixel over the label on the screen: where its letters cover a pixel most.
  std::uint32_t Darkest() {
    driver_->Settle();
    const auto screen = driver_->Screen();
    wg::TLabel& label = Label();
    std::uint32_t best = 0xFFFFFF;
    int bestSum = 1000;
    for (int y = 0; y < label.Height(); ++y) {
      for (int x = 0; x < label.Width(); ++x) {
        const pf::Point at = label.ClientToScreen({x, y});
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
  // The screen's pixel at a point of the label; its bottom row lies below the letters.
  std::uint32_t At(int x, int y) {
    driver_->Settle();
    return driver_->ScreenPixel(Label().ClientToScreen({x, y})) & 0xFFFFFF;
  }
};

TEST_F(CopyrightLine, DrawsInTheSkinsLabelColourOnTheSkinsFaceAndInItsOwnColourWithoutTheSkin) {
  skin::TsSkinManager& manager = *skin::DefaultManager;
  ASSERT_TRUE(manager.SkinActive());
  const wg::TColor skinColour = manager.CommonData().GetGlobalFontColor();
  ASSERT_NE(skinColour, wg::clNavy);
  WhileShown([&] {
    EXPECT_EQ(Label().Font().Color(), skinColour);
    // Small letters may cover no pixel fully: the darkest is then a little lighter than the text colour and grey
    // like it, never navy.
    const std::uint32_t darkest = Darkest();
    const int r = static_cast<int>(darkest >> 16), g = static_cast<int>((darkest >> 8) & 0xFF),
              b = static_cast<int>(darkest & 0xFF);
    EXPECT_TRUE(r == g && g == b && r >= static_cast<int>(Shown(skinColour) & 0xFF) && r < 0x60) << std::hex << darkest;
    // No box of the label's own colour: its corners show what the form's face shows just beside the label (the
    // face is a gradient, so a pixel away may differ by a step).
    const int bottom = Label().Height() - 1, right = Label().Width() - 1;
    EXPECT_TRUE(Near(At(0, bottom), At(-2, bottom)));
    EXPECT_TRUE(Near(At(right, bottom), At(right + 2, bottom)));
    if (const char* dir = std::getenv("TORNAVEL_SHOTS")) {
      driver_->SaveWindow(program_->ExplanationForm().WindowHandle(), std::string(dir) + "/copyright_skinned.png");
    }

    manager.SetActive(false);
    EXPECT_EQ(Label().Font().Color(), wg::clNavy);
    const std::uint32_t navy = Darkest();
    EXPECT_LT(navy >> 16, 0x40u) << std::hex << navy;
    EXPECT_GT(navy & 0xFF, (navy >> 16) + 0x30) << "blue, not grey: " << std::hex << navy;
    if (const char* dir = std::getenv("TORNAVEL_SHOTS")) {
      driver_->SaveWindow(program_->ExplanationForm().WindowHandle(), std::string(dir) + "/copyright_plain.png");
    }

    manager.SetActive(true);
    EXPECT_EQ(Label().Font().Color(), skinColour);
  });
}

}  // namespace
}  // namespace app
