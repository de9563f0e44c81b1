// Both windows of the program in the stored skin's frame, as the user sees them on the headless desktop: the skin's
// title bar (the platform's navy caption nowhere), the caption in the title's active colour and in its inactive
// colour while an error box or the explanation window is up, the desktop showing through the cut top corners, and
// the close button in the skin's picture. Each look is also saved as a picture beside the tests
// (frame-main-active.png, frame-main-inactive.png, frame-explanation.png and frame-main-behind.png, the main window
// while the explanation window is up) for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/color.h"
#include "platform/message_box.h"
#include "platform/png_file.h"
#include "platform/screen.h"
#include "program_fixture.h"
#include "skin/data/skin_common_data.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"
#include "skin/paint/mask_drawing.h"

namespace app {
namespace {

std::uint32_t Shown(pf::Color color) {
  const pf::Color c = pf::ResolveColor(color);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// What one window shows on the screen, in its own coordinates.
struct WindowLook {
  std::unique_ptr<pf::Bitmap> screen;
  pf::Rect rect;
  std::unique_ptr<pf::Bitmap> window;  // the window alone
  std::uint32_t At(int x, int y) const { return screen->Pixel(rect.left + x, rect.top + y) & 0xFFFFFF; }
};

class SkinnedFrameOfTheProgram : public ProgramTest {
 protected:
  skin::TsSkinProvider* ProviderOf(wg::TCustomForm& form) {
    return reinterpret_cast<skin::TsSkinProvider*>(
        form.Perform(skin::SKM_COMMAND, skin::SkinCommandWParam(skin::SKC_GET_PROVIDER)));
  }
  WindowLook Look(wg::TCustomForm& form, const char* picture) {
    WindowLook look{driver_->Screen(), pf::GetWindowRect(form.WindowHandle()), pf::CaptureWindow(form.WindowHandle())};
    driver_->SaveWindow(form.WindowHandle(), picture);
    return look;
  }
  // How many pixels of the window itself (whatever lies over it left out) show the platform's navy caption.
  static int PlatformCaptionPixels(const WindowLook& look) {
    const std::uint32_t navy = Shown(pf::SysColorValue(pf::COLOR_ACTIVECAPTION));
    int found = 0;
    for (int y = 0; y < look.window->Height(); ++y) {
      for (int x = 0; x < look.window->Width(); ++x) found += (look.window->Pixel(x, y) & 0xFFFFFF) == navy;
    }
    return found;
  }
  // The darkest pixel of the caption's room in the title band.
  static std::uint32_t CaptionInk(const WindowLook& look, const skin::TsSkinProvider& provider) {
    const pf::Rect room = provider.Layout().CaptionTextRect(false);
    std::uint32_t darkest = 0xFFFFFF;
    int least = 1000;
    for (int y = room.top; y < room.bottom; ++y) {
      for (int x = room.left; x < room.right; ++x) {
        const std::uint32_t p = look.At(x, y);
        const int sum = static_cast<int>((p >> 16) + ((p >> 8) & 0xFF) + (p & 0xFF));
        if (sum < least) least = sum, darkest = p;
      }
    }
    return darkest;
  }
  // How many pixels of the close button's first picture (its see-through pixels left out) differ on the screen.
  int CloseGlyphDiffering(const WindowLook& look, const skin::TsSkinProvider& provider) {
    const skin::TacSkinCommonData& skin = skin::DefaultManager->CommonData();
    const skin::TsCaptionButton& close = provider.Layout().ButtonClose;
    EXPECT_EQ(close.ImageIndex, skin.ConstData.MaskCloseSmall) << "the small close picture";
    if (!skin.IsValidImgIndex(close.ImageIndex)) return -1;
    const skin::TsMaskData& mask = skin.ma[static_cast<std::size_t>(close.ImageIndex)];
    int differing = 0, drawn = 0;
    for (int y = 0; y < mask.PictureHeight(); ++y) {
      for (int x = 0; x < mask.PictureWidth(); ++x) {
        const std::uint32_t p = skin.MasterBitmap->Pixel(mask.R.left + x, mask.R.top + y) & 0xFFFFFF;
        if (p == 0xFF00FF) continue;
        ++drawn;
        differing += look.At(close.Origin.x + x, close.Origin.y + y) != p;
      }
    }
    EXPECT_GT(drawn, 10) << "the glyph has pixels of its own";
    return differing;
  }
  void ExpectCutTopCorners(const WindowLook& look) {
    const std::uint32_t desktop = Shown(pf::kDesktopBackground);
    EXPECT_EQ(look.At(0, 0), desktop) << "top left";
    EXPECT_EQ(look.At(look.rect.Width() - 1, 0), desktop) << "top right";
    EXPECT_NE(look.At(look.rect.Width() / 2, 0), desktop) << "the top edge between them is the window's";
  }
};

TEST_F(SkinnedFrameOfTheProgram, TheMainWindowWearsTheSkinsFrameFromItsLayoutPaintedOnce) {
  auto* provider = dynamic_cast<skin::TsSkinProvider*>(program_->MainForm().FindComponent("sSkinProvider1"));
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(ProviderOf(program_->MainForm()), provider);
  EXPECT_FALSE(provider->CreatedAtRunTime());
  EXPECT_EQ(provider->SkinData().SkinSection(), "FORM");
  EXPECT_TRUE(provider->FrameDrawn());
  EXPECT_EQ(provider->ImagePaints(), 1) << "the window image is painted once at start-up";
  EXPECT_EQ(Shown(static_cast<pf::Color>(program_->MainForm().Color())), 0xECECEC) << "the skin's global colour";

  const WindowLook look = Look(program_->MainForm(), "frame-main-active.png");
  EXPECT_EQ(PlatformCaptionPixels(look), 0);
  EXPECT_EQ(CaptionInk(look, *provider), 0x000000u) << "the title's active colour";
  ExpectCutTopCorners(look);
  EXPECT_EQ(CloseGlyphDiffering(look, *provider), 0);
}

TEST_F(SkinnedFrameOfTheProgram, WhileAnErrorBoxIsUpTheCaptionTakesTheTitlesInactiveColour) {
  Click(Control("edCornerRad"));
  driver_->Key('A', {pf::VK_CONTROL});
  driver_->Type("0");
  skin::TsSkinProvider* provider = ProviderOf(program_->MainForm());
  ASSERT_NE(provider, nullptr);
  std::optional<WindowLook> whileBoxed;
  desktop_->WhenIdle([&] {
    const pf::Hwnd box = pf::FindMessageBox();
    if (!box) return;
    whileBoxed = Look(program_->MainForm(), "frame-main-inactive.png");
    pf::PostMessage(box, pf::WM_COMMAND, pf::IDOK, 0);
  });
  Click(Control("sButton1"));
  ASSERT_TRUE(whileBoxed.has_value()) << "no error box came";
  EXPECT_EQ(PlatformCaptionPixels(*whileBoxed), 0);
  EXPECT_EQ(CaptionInk(*whileBoxed, *provider), 0x474747u);
  ExpectCutTopCorners(*whileBoxed);

  driver_->Settle();
  const WindowLook after = Look(program_->MainForm(), "frame-main-active.png");
  EXPECT_EQ(CaptionInk(after, *provider), 0x000000u) << "active again once the box is closed";
}

TEST_F(SkinnedFrameOfTheProgram, TheExplanationWindowGetsTheSameFrameAtItsFirstShowing) {
  auto& form2 = program_->ExplanationForm();
  std::optional<WindowLook> explanation, main;
  skin::TsSkinProvider* provider = nullptr;
  bool mainActive = true;
  desktop_->WhenIdle([&] {
    provider = ProviderOf(form2);
    explanation = Look(form2, "frame-explanation.png");
    main = Look(program_->MainForm(), "frame-main-behind.png");
    mainActive = ProviderOf(program_->MainForm())->FormActive;
    pf::PostMessage(form2.Handle(), pf::WM_CLOSE, 0, 0);
  });
  Click(Control("sButton2"));
  ASSERT_NE(provider, nullptr);
  EXPECT_TRUE(provider->CreatedAtRunTime());
  EXPECT_FALSE(provider->UseGlobalColor()) << "a provider made at run time leaves the form its colour";
  ASSERT_TRUE(explanation.has_value());
  EXPECT_EQ(PlatformCaptionPixels(*explanation), 0);
  EXPECT_EQ(CaptionInk(*explanation, *provider), 0x000000u);
  ExpectCutTopCorners(*explanation);
  EXPECT_EQ(CloseGlyphDiffering(*explanation, *provider), 0);
  // The main window behind it shows the inactive look.
  EXPECT_FALSE(mainActive);
  ASSERT_TRUE(main.has_value());
  EXPECT_EQ(PlatformCaptionPixels(*main), 0);
}

}  // namespace
}  // namespace app
