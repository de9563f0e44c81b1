// Calculate, "?" and Close under the stored skin, as the user sees them: the button section's faces in the normal,
// hot and pressed states, the captions' colours, the focus dots, the active button following the focus, the Close
// button of the explanation window, and the classic look once the skin is taken away.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/region.h"
#include "platform/window.h"
#include "program_fixture.h"
#include "skin/controls/skinned_button.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"
#include "skin/render/bitmap32.h"
#include "widget/graphics.h"

namespace app {
namespace {

class SkinnedButtons : public ProgramTest {
 protected:
  skin::TsSkinManager& Manager() { return *skin::DefaultManager; }
  skin::TsButton& Button(const char* name, wg::TComponent* form = nullptr) {
    return dynamic_cast<skin::TsButton&>(Control(name, form));
  }
  pf::Point Over(const wg::TControl& c) { return c.ClientToScreen({c.Width() / 2, c.Height() / 2}); }
  pf::Point Away() { return program_->MainForm().ClientToScreen({5, 5}); }
  // State changes fade; the longest fade, back to normal, takes 20 frames of 10 ms.
  void LetFadesEnd() { driver_->Advance(250); }
  // Focus in the feed field, the pointer over the window's top left: the buttons show their normal faces.
  void Rest() {
    Click(Control("edFeed"));
    driver_->MoveTo(Away());
    LetFadesEnd();
  }

  // The button section painted alone at the button's size, in a state, over the background its form gives it (the
  // form's skinned image under the button): what the button must show outside its caption.
  std::unique_ptr<pf::Bitmap> Expected(skin::TsButton& button, int state) {
    const skin::TacSkinCommonData& skin = Manager().CommonData();
    std::unique_ptr<pf::Bitmap> face = skin::NewBitmap32(button.Width(), button.Height());
    skin::BackgroundInfo info;
    skin::RequestParentBackground(info, *button.Parent(), false);
    skin::PaintSection(skin.GetSkinIndex("BUTTON"), skin::BackgroundToCache(info), -1, -1, &skin, face.get(),
                       {button.Left(), button.Top()}, face->Bounds(), state);
    return face;
  }
  // How many pixels of the button on the screen, outside the box around its caption (and its focus dots), differ
  // from the picture.
  int Differing(skin::TsButton& button, const pf::Bitmap& picture) {
    driver_->Settle();
    const std::unique_ptr<pf::Bitmap> screen = driver_->Screen();
    const pf::Rect caption = button.CaptionRect().Inflate(4, 3);
    int differing = 0;
    for (int y = 0; y < button.Height(); ++y) {
      for (int x = 0; x < button.Width(); ++x) {
        if (caption.Contains({x, y})) continue;
        const pf::Point at = button.ClientToScreen({x, y});
        differing += (screen->Pixel(at.x, at.y) & 0xFFFFFF) != (picture.Pixel(x, y) & 0xFFFFFF);
      }
    }
    return differing;
  }
  // The darkest pixel of the button's caption box on the screen, 0xRRGGBB.
  std::uint32_t CaptionInk(skin::TsButton& button) {
    driver_->Settle();
    const std::unique_ptr<pf::Bitmap> screen = driver_->Screen();
    const pf::Rect caption = button.CaptionRect();
    std::uint32_t best = 0xFFFFFF;
    int bestSum = 1000;
    for (int y = caption.top; y < caption.bottom; ++y) {
      for (int x = caption.left; x < caption.right; ++x) {
        const pf::Point at = button.ClientToScreen({x, y});
        const std::uint32_t p = screen->Pixel(at.x, at.y) & 0xFFFFFF;
        const int sum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
        if (sum < bestSum) bestSum = sum, best = p;
      }
    }
    return best;
  }
};

TEST_F(SkinnedButtons, CalculateShowsTheButtonSectionsNormalHotAndPressedFaces) {
  auto& calculate = Button("sButton1");
  Rest();
  ASSERT_EQ(calculate.ButtonState(), skin::csNormal);
  const auto normal = Expected(calculate, skin::csNormal), hot = Expected(calculate, skin::csHot),
             pressed = Expected(calculate, skin::csPressed);
  EXPECT_EQ(Differing(calculate, *normal), 0);
  EXPECT_GT(Differing(calculate, *hot), 100) << "the skin's hot face differs from its normal one";

  // No pixel of the classic button face is left inside the border.
  const pf::Color face = pf::ResolveColor(pf::SysColorValue(pf::COLOR_BTNFACE));
  const std::uint32_t classic = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
  const std::unique_ptr<pf::Bitmap> screen = driver_->Screen();
  for (int y = 3; y < calculate.Height() - 3; ++y) {
    for (int x = 3; x < calculate.Width() - 3; ++x) {
      const pf::Point at = calculate.ClientToScreen({x, y});
      ASSERT_NE(screen->Pixel(at.x, at.y) & 0xFFFFFF, classic) << x << ", " << y;
    }
  }

  driver_->MoveTo(Over(calculate));
  LetFadesEnd();
  EXPECT_EQ(calculate.ButtonState(), skin::csHot);
  EXPECT_EQ(Differing(calculate, *hot), 0);

  driver_->Press(Over(calculate));
  LetFadesEnd();
  EXPECT_EQ(calculate.ButtonState(), skin::csPressed);
  EXPECT_EQ(Differing(calculate, *pressed), 0);
  EXPECT_GT(Differing(calculate, *hot), 100) << "the skin's pressed face differs from its hot one";
  driver_->Release(Over(calculate));
  LetFadesEnd();
  EXPECT_EQ(dynamic_cast<wg::TControl&>(Control("sLabel1")).Caption(), "3.0625 µm");
  EXPECT_EQ(Differing(calculate, *hot), 0) << "back to hot under the pointer";
}

// The caption's small letters may cover no pixel fully: their darkest pixel is then a little lighter than the text
// colour, never darker, and grey like it.
::testing::AssertionResult InTextColour(std::uint32_t darkest, int text) {
  const int r = static_cast<int>(darkest >> 16), g = static_cast<int>((darkest >> 8) & 0xFF),
            b = static_cast<int>(darkest & 0xFF);
  if (r == g && g == b && r >= text && r <= text + 0x10) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hex << "the darkest pixel is " << darkest;
}

TEST_F(SkinnedButtons, TheCaptionIsInTheSectionsTextColourAndInItsHotColourUnderThePointer) {
  auto& calculate = Button("sButton1");
  const skin::TsGeneralData& section = *calculate.SkinData().Section();
  ASSERT_EQ(section.Props[0].FontColor.Color, 0x282828);
  ASSERT_EQ(section.Props[1].FontColor.Color, 0x000000);
  Rest();
  EXPECT_TRUE(InTextColour(CaptionInk(calculate), 0x28));
  driver_->MoveTo(Over(calculate));
  LetFadesEnd();
  EXPECT_TRUE(InTextColour(CaptionInk(calculate), 0x00));
  driver_->MoveTo(Away());
  LetFadesEnd();
  EXPECT_TRUE(InTextColour(CaptionInk(calculate), 0x28));
}

TEST_F(SkinnedButtons, TheFocusDotsSurroundTheCaptionOfTheFocusedButton) {
  driver_->MoveTo(Away());
  for (int i = 0; i < 3; ++i) driver_->Key(pf::VK_TAB);
  ASSERT_EQ(FocusName(), "sButton2");
  auto& question = Button("sButton2");
  driver_->Settle();
  // "?" measured in the button's font, centred with a pixel to spare on each side; the dots a pixel further out
  // at the sides (the focus margin and one more), the focus margin further above and below.
  wg::TBitmap measure(1, 1);
  measure.Canvas().Font().Assign(question.Font());
  const pf::Size text = measure.Canvas().TextExtent("?");
  const int left = (question.Width() - text.cx) / 2 - 1, top = (question.Height() - text.cy) / 2;
  const pf::Rect dots{left - 2, std::max(top - 1, 3), left + text.cx + 2 + 2,
                      std::min(question.Height() - top + 1, question.Height() - 3)};
  const std::unique_ptr<pf::Bitmap> screen = driver_->Screen();
  auto shown = [&](int x, int y) {
    const pf::Point at = question.ClientToScreen({x, y});
    return screen->Pixel(at.x, at.y) & 0xFFFFFF;
  };
  int dotsSeen = 0;
  for (int y = dots.top; y < dots.bottom; ++y) {
    for (int x = dots.left; x < dots.right; ++x) {
      const bool row = y == dots.top || y == dots.bottom - 1, column = x == dots.left || x == dots.right - 1;
      if (!row && !column) continue;
      const bool dot = (row && (x - dots.left) % 2 == 1) || (column && (y - dots.top) % 2 == 1);
      if (dot) {
        EXPECT_EQ(shown(x, y), 0x000000u) << "a dot in the hot text colour at " << x << ", " << y;
        ++dotsSeen;
      } else {
        EXPECT_GT(shown(x, y) & 0xFF, 0xC0u) << "the face between the dots at " << x << ", " << y;
      }
    }
  }
  EXPECT_GT(dotsSeen, 12);
  EXPECT_GT(shown(dots.left - 1, dots.top + 1) & 0xFF, 0xC0u) << "nothing outside the frame";
}

TEST_F(SkinnedButtons, TheActiveLookFollowsTheFocus) {
  auto& calculate = Button("sButton1");
  auto& question = Button("sButton2");
  driver_->MoveTo(Away());
  EXPECT_EQ(FocusName(), "sButton1");
  EXPECT_TRUE(calculate.IsFocused);
  EXPECT_EQ(calculate.ButtonState(), skin::csHot) << "a focused button is hot";
  EXPECT_EQ(Differing(question, *Expected(question, skin::csNormal)), 0);

  Click(Control("edFeed"));
  driver_->MoveTo(Away());
  EXPECT_FALSE(calculate.IsFocused) << "no button is the window's default";
  EXPECT_EQ(Differing(calculate, *Expected(calculate, skin::csNormal)), 0);

  driver_->Key(pf::VK_TAB);
  driver_->Key(pf::VK_TAB);
  EXPECT_TRUE(question.IsFocused);
  EXPECT_FALSE(calculate.IsFocused);
  EXPECT_EQ(Differing(question, *Expected(question, skin::csHot)), 0);
  EXPECT_EQ(Differing(calculate, *Expected(calculate, skin::csNormal)), 0);
}

TEST_F(SkinnedButtons, CloseIsSkinnedAndClosesTheExplanationWindow) {
  auto& form2 = program_->ExplanationForm();
  int differing = -1;
  bool skinned = false;
  desktop_->WhenIdle([&] {
    auto& close = Button("sButton1", &form2);
    skinned = close.SkinData().Skinned();
    differing = Differing(close, *Expected(close, skin::csHot));  // focused on showing: hot
    Click(close);
  });
  Click(Control("sButton2"));
  EXPECT_TRUE(skinned);
  EXPECT_EQ(differing, 0);
  EXPECT_FALSE(form2.Visible());
  EXPECT_EQ(form2.ModalResult(), 1);
}

TEST_F(SkinnedButtons, AParentThatAnswersWithItsImageShowsThroughTheButtonsCorners) {
  // As a form with a skinned frame answers: its whole image, with the client area's origin at (4, 22) in it.
  auto& form = program_->MainForm();
  std::unique_ptr<pf::Bitmap> image = skin::NewBitmap32(form.Width() + 8, form.Height() + 30);
  for (int y = 0; y < image->Height(); ++y) {
    for (int x = 0; x < image->Width(); ++x)
      image->SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x << 8 | y));
  }
  auto previous = form.WindowProc;
  form.WindowProc = [&, previous](wg::TMessage& m) {
    if (m.Msg == skin::SKM_COMMAND && skin::SubCommandOf(m.WParam) == skin::SKC_GET_BG) {
      auto* info = pf::FromLParam<skin::BackgroundInfo>(m.LParam);
      info->Bmp = image.get();
      info->X = 4;
      info->Y = 22;
      info->BGType = skin::BackgroundInfo::btBitmap;
      m.Result = 1;
      return;
    }
    previous(m);
  };
  auto& calculate = Button("sButton1");
  calculate.SkinData().Invalidate(true);
  driver_->Settle();
  const pf::Point corner = calculate.ClientToScreen({0, 0});
  EXPECT_EQ(driver_->ScreenPixel(corner), image->Pixel(4 + calculate.Left(), 22 + calculate.Top()) & 0xFFFFFF)
      << "the corner's see-through pixel shows the parent's image under it";
  form.WindowProc = previous;
}

TEST_F(SkinnedButtons, AButtonOfAShapedSectionTakesTheShapeOfItsBorder) {
  auto& calculate = Button("sButton1");
  const skin::TacSkinCommonData& skin = Manager().CommonData();
  const int huge = skin.GetSkinIndex("BUTTON_HUGE");
  ASSERT_GE(huge, 0);
  ASSERT_EQ(skin.ma[static_cast<std::size_t>(skin.gd[static_cast<std::size_t>(huge)].BorderIndex)].CornerType, 2);
  calculate.SkinData().SetSkinSection("BUTTON_HUGE");
  driver_->Settle();
  const std::optional<pf::Region> shape = pf::GetWindowRgn(calculate.WindowHandle());
  ASSERT_TRUE(shape.has_value());
  EXPECT_FALSE(shape->Contains({0, 0})) << "the rounded corner's outer pixel is no part of the button";
  EXPECT_FALSE(shape->Contains({calculate.Width() - 1, calculate.Height() - 1}));
  EXPECT_TRUE(shape->Contains({calculate.Width() / 2, calculate.Height() / 2}));
  EXPECT_TRUE(shape->Contains({calculate.Width() / 2, 0})) << "the top edge belongs to it";

  calculate.SkinData().SetSkinSection("BUTTON");
  driver_->Settle();
  EXPECT_FALSE(pf::GetWindowRgn(calculate.WindowHandle()).has_value()) << "a section without a shape takes it away";
}

TEST_F(SkinnedButtons, WithTheSkinRemovedTheButtonsLookClassicAndStillWork) {
  auto& calculate = Button("sButton1");
  Manager().SetActive(false);
  driver_->Settle();
  EXPECT_FALSE(calculate.SkinData().Skinned());
  const std::uint32_t face = pf::ResolveColor(pf::SysColorValue(pf::COLOR_BTNFACE));
  const std::uint32_t shownFace = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
  EXPECT_EQ(driver_->ScreenPixel(calculate.ClientToScreen({6, 12})), shownFace);
  EXPECT_EQ(driver_->ScreenPixel(calculate.ClientToScreen({0, 0})), 0x000000u) << "the focused button's dark frame";
  driver_->Key(pf::VK_SPACE);
  EXPECT_EQ(dynamic_cast<wg::TControl&>(Control("sLabel1")).Caption(), "3.0625 µm");

  Manager().SetActive(true);
  Rest();
  EXPECT_TRUE(calculate.SkinData().Skinned());
  EXPECT_EQ(Differing(calculate, *Expected(calculate, skin::csNormal)), 0);
}

}  // namespace
}  // namespace app
