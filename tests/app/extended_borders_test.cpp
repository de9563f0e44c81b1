// The program's windows with the skin manager's extended borders turned on (the program keeps them off): the skin's
// own frame and a soft shadow on a layered window right behind each form, the form showing only its client area
// through it. Driven as a user would on the headless desktop: the shadow seen around the window, a click on the
// shadow reaching the window below, the caption dragged, the close button, and the border window going with the
// option, with the form hidden and through the show and hide animations. The main window's look is saved beside the
// tests as extended-borders.png for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/main_form.h"
#include "platform/screen.h"
#include "program_fixture.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/window_animation.h"
#include "widget/forms.h"

namespace app {
namespace {

int Brightness(std::uint32_t rgb) {
  return static_cast<int>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF));
}

class ExtendedBorders : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    manager_ = skin::DefaultManager;
    ASSERT_NE(manager_, nullptr);
    ASSERT_FALSE(manager_->ExtendedBorders()) << "the program keeps them off";
    manager_->SetExtendedBorders(true);
    driver_->Advance(500);  // a skin-change animation, if any, plays first
  }
  skin::TsSkinProvider* ProviderOf(wg::TCustomForm& form) {
    return reinterpret_cast<skin::TsSkinProvider*>(
        form.Perform(skin::SKM_COMMAND, skin::SkinCommandWParam(skin::SKC_GET_PROVIDER)));
  }
  pf::Hwnd BorderOf(wg::TCustomForm& form) {
    skin::TsSkinProvider* provider = ProviderOf(form);
    return provider && provider->BorderForm() ? provider->BorderForm()->Handle() : 0;
  }
  wg::TCustomForm& Main() { return program_->MainForm(); }
  wg::TCustomForm& Explanation() { return program_->ExplanationForm(); }
  // The skin's frame of a form on the screen: the client area with the skin's title and borders around it.
  pf::Rect FrameOnScreen(wg::TCustomForm& form) {
    const skin::ExBorderGeometry g = ProviderOf(form)->BorderGeometry();
    const pf::Rect border = pf::GetWindowRect(BorderOf(form));
    return g.FrameRect().Offset(border.left, border.top);
  }
  // A point of the shadow right of the frame, `out` pixels from it, at the frame's vertical middle.
  pf::Point RightShadow(wg::TCustomForm& form, int out) {
    const pf::Rect frame = FrameOnScreen(form);
    return {frame.right - 1 + out, (frame.top + frame.bottom) / 2};
  }
  std::uint32_t Desktop() { return driver_->ScreenPixel({2, 790}); }

  skin::TsSkinManager* manager_ = nullptr;
};

TEST_F(ExtendedBorders, TheBorderWindowLiesRightBehindTheFormWithTheSkinsFrameAndTheFormShowsItsClientAreaOnly) {
  wg::TCustomForm& form = Main();
  skin::TsSkinProvider* provider = ProviderOf(form);
  ASSERT_NE(provider, nullptr);
  const pf::Hwnd border = BorderOf(form);
  ASSERT_NE(border, 0u);
  EXPECT_EQ(manager_->FormShadowSize, (pf::Rect{17, 17, 17, 17})) << "XB.PNG's 26 pixels less the 9 under the frame";

  const std::vector<pf::Hwnd> tops = pf::GetTopLevelWindows();
  const auto at = std::find(tops.begin(), tops.end(), form.WindowHandle());
  ASSERT_NE(at, tops.end());
  ASSERT_NE(at + 1, tops.end());
  EXPECT_EQ(*(at + 1), border) << "right behind the form";
  EXPECT_TRUE(pf::GetExStyle(border) & pf::WS_EX_LAYERED);
  EXPECT_TRUE(pf::GetExStyle(border) & pf::WS_EX_NOACTIVATE);
  EXPECT_EQ(pf::GetOwner(border), form.WindowHandle());

  // The skin's title of 26 pixels and its borders of 4 around the form's client area.
  const skin::ExBorderGeometry g = provider->BorderGeometry();
  EXPECT_EQ(provider->Layout().HeaderHeight, 26);
  EXPECT_EQ(provider->Layout().BorderWidth, 4);
  const pf::Rect window = pf::GetWindowRect(form.WindowHandle());
  const pf::Point client = pf::ClientToScreen(form.WindowHandle(), {0, 0});
  const pf::Rect frame = FrameOnScreen(form);
  EXPECT_EQ(frame.left, client.x - 4);
  EXPECT_EQ(frame.top, client.y - 26);
  EXPECT_EQ(pf::GetWindowRect(border).TopLeft(), (pf::Point{window.left - g.OffsetX(), window.top - g.OffsetY()}));
  EXPECT_EQ(pf::GetWindowRect(border).GetSize(), g.ImageSize());

  // The form's own window is cut to its client area.
  const std::optional<pf::Region> shape = pf::GetWindowRgn(form.WindowHandle());
  ASSERT_TRUE(shape.has_value());
  const pf::Point offset = pf::GetClientOffset(form.WindowHandle());
  EXPECT_EQ(*shape, pf::Region(pf::GetClientRect(form.WindowHandle()).Offset(offset.x, offset.y)));

  // What the screen shows at the title: the skin's title band, not the desktop and not the platform's caption.
  const std::uint32_t title = driver_->ScreenPixel({frame.left + 60, frame.top + 13});
  EXPECT_NE(title, Desktop());
  EXPECT_EQ(pf::SendMessage(border, pf::WM_NCHITTEST, 0, pf::PointToLParam({frame.left + 60, frame.top + 13})),
            pf::HTCAPTION);
  driver_->SaveScreen("extended-borders.png");
}

TEST_F(ExtendedBorders, TheShadowDarkensTheDesktopAroundTheFrameFadingOutwards) {
  wg::TCustomForm& form = Main();
  ASSERT_NE(BorderOf(form), 0u);
  const int desktop = Brightness(Desktop());
  const pf::Rect frame = FrameOnScreen(form);
  // Right of the frame, below it and above it: darker than the desktop near the frame, lighter further out, the
  // desktop itself past the shadow.
  struct Side {
    const char* name;
    pf::Point near, middle, past;
  };
  const int midX = (frame.left + frame.right) / 2, midY = (frame.top + frame.bottom) / 2;
  const Side sides[] = {
      {"right", {frame.right + 1, midY}, {frame.right + 8, midY}, {frame.right + 18, midY}},
      {"bottom", {midX, frame.bottom + 1}, {midX, frame.bottom + 8}, {midX, frame.bottom + 18}},
      {"left", {frame.left - 2, midY}, {frame.left - 9, midY}, {frame.left - 19, midY}},
  };
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    const int near = Brightness(driver_->ScreenPixel(side.near));
    const int middle = Brightness(driver_->ScreenPixel(side.middle));
    const int past = Brightness(driver_->ScreenPixel(side.past));
    EXPECT_LT(near, desktop) << "the shadow darkens";
    EXPECT_GT(near, desktop / 3) << "but is not opaque";
    EXPECT_LT(near, middle) << "darkest next to the frame";
    EXPECT_LT(middle, desktop);
    EXPECT_EQ(past, desktop) << "nothing past the shadow";
  }
}

TEST_F(ExtendedBorders, AClickOnTheShadowReachesTheWindowBelowAndCutsNoHole) {
  wg::TCustomForm& main = Main();
  // Another window, of no form's (the program's forms all stay above the main window), stands behind the main
  // window's right shadow.
  pf::RegisterClass({"ShadowTestWindow", &pf::DefWindowProc, 0, pf::Cursor::Arrow, pf::COLOR_WINDOW});
  const pf::Point shadow = RightShadow(main, 5);
  const pf::Hwnd other = pf::CreateWindowEx(0, "ShadowTestWindow", "below", pf::WS_POPUP | pf::WS_VISIBLE,
                                            shadow.x - 30, shadow.y - 60, 200, 120, 0);
  ASSERT_NE(other, 0u);
  driver_->Settle();
  driver_->Click(driver_->CentreOf(main.WindowHandle()));
  ASSERT_EQ(pf::GetActiveWindow(), main.WindowHandle());
  const pf::Hwnd border = BorderOf(main);
  ASSERT_NE(border, 0u);
  ASSERT_EQ(pf::WindowFromPoint(shadow), other);
  const std::optional<pf::Region> shape = pf::GetWindowRgn(border);
  EXPECT_EQ(pf::SendMessage(border, pf::WM_NCHITTEST, 0, pf::PointToLParam(shadow)), pf::HTTRANSPARENT);
  // The shadow shows over the other window.
  EXPECT_LT(Brightness(driver_->ScreenPixel(shadow)), Brightness(driver_->ScreenPixel({shadow.x + 40, shadow.y})));

  driver_->MoveTo(shadow);
  driver_->Click(shadow);
  EXPECT_EQ(pf::GetActiveWindow(), other) << "the window below took the click";
  EXPECT_EQ(pf::GetWindowRgn(border), shape) << "no hole was cut for the mouse";
  pf::DestroyWindow(other);
  driver_->Settle();
}

TEST_F(ExtendedBorders, TheBorderCaptionMovesTheFormAndItsCloseButtonClosesIt) {
  wg::TCustomForm& form = Explanation();
  form.SetBounds(300, 200, form.Width(), form.Height());
  form.Show();
  driver_->Settle();
  skin::TsSkinProvider* provider = ProviderOf(form);
  ASSERT_NE(provider, nullptr);
  ASSERT_NE(BorderOf(form), 0u) << "the explanation window gets one too";
  const pf::Rect before = pf::GetWindowRect(form.WindowHandle());
  const pf::Rect frame = FrameOnScreen(form);
  const pf::Point caption{frame.left + 40, frame.top + 12};
  ASSERT_FALSE(before.Contains(caption) &&
               pf::GetWindowRgn(form.WindowHandle())->Contains({caption.x - before.left, caption.y - before.top}))
      << "the caption lies outside the form's own window";
  driver_->Drag(caption, {caption.x + 30, caption.y + 20});
  const pf::Rect after = pf::GetWindowRect(form.WindowHandle());
  EXPECT_EQ(after.TopLeft(), (pf::Point{before.left + 30, before.top + 20}));
  EXPECT_EQ(FrameOnScreen(form).TopLeft(), (pf::Point{frame.left + 30, frame.top + 20})) << "the border followed";

  // The close button, where the skin's layout put it in the border's frame.
  const skin::TsCaptionButton* close = provider->ButtonOf(pf::HTCLOSE);
  ASSERT_NE(close, nullptr);
  const pf::Point origin = provider->ImageOriginOnScreen();
  const pf::Point button{origin.x + (close->Rect.left + close->Rect.right) / 2,
                         origin.y + (close->Rect.top + close->Rect.bottom) / 2};
  EXPECT_EQ(pf::SendMessage(BorderOf(form), pf::WM_NCHITTEST, 0, pf::PointToLParam(button)), pf::HTCLOSE);
  driver_->MoveTo(button);
  driver_->Press(button);
  EXPECT_EQ(provider->ButtonOf(pf::HTCLOSE)->State, 2) << "pressed";
  EXPECT_TRUE(pf::IsWindowVisible(form.WindowHandle())) << "a press alone does not close";
  driver_->Release(button);
  driver_->Advance(500);
  EXPECT_FALSE(pf::IsWindowVisible(form.WindowHandle())) << "closed";
  EXPECT_EQ(BorderOf(form), 0u) << "and its border window went with it";
}

TEST_F(ExtendedBorders, TheBorderWindowGoesWithTheOptionAndWithTheFormAndNeverOutlivesAnAnimation) {
  wg::TCustomForm& form = Explanation();
  form.Show();
  driver_->Settle();
  const pf::Hwnd border = BorderOf(form);
  ASSERT_NE(border, 0u);
  form.Hide();
  driver_->Settle();
  EXPECT_FALSE(pf::IsWindow(border)) << "hiding the form frees it";
  const std::size_t windows = pf::GetWindowCount();

  // The show and hide animations: the border comes when the form has shown, and goes with it.
  skin::TacAnimEffects& effects = manager_->AnimEffects();
  effects.FormShow.Active = effects.FormHide.Active = true;
  effects.FormShow.Time = effects.FormHide.Time = 200;
  form.Show();
  driver_->Advance(400);
  ASSERT_NE(BorderOf(form), 0u);
  EXPECT_TRUE(pf::IsWindowVisible(BorderOf(form)));
  form.Hide();
  driver_->Advance(400);
  EXPECT_TRUE(skin::WaitForAnimations(1000));
  driver_->Settle();
  EXPECT_EQ(BorderOf(form), 0u);
  EXPECT_EQ(pf::GetWindowCount(), windows) << "no window left behind";

  // Turning the option off frees the main window's border window and gives it its own frame back.
  wg::TCustomForm& main = Main();
  const pf::Hwnd mainBorder = BorderOf(main);
  ASSERT_NE(mainBorder, 0u);
  manager_->SetExtendedBorders(false);
  driver_->Settle();
  EXPECT_FALSE(pf::IsWindow(mainBorder));
  EXPECT_EQ(BorderOf(main), 0u);
  EXPECT_EQ(ProviderOf(main)->ImageSize(), pf::GetWindowRect(main.WindowHandle()).GetSize());
  const std::optional<pf::Region> shape = pf::GetWindowRgn(main.WindowHandle());
  ASSERT_TRUE(shape.has_value()) << "the plain skinned frame's cut corners";
  EXPECT_TRUE(shape->Contains({10, 10})) << "the frame is the form's own again";
}

}  // namespace
}  // namespace app
