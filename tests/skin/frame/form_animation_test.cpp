// A skinned form's show and hide animations on the headless desktop, with the times a test sets: the pictures
// put on the animation window (how many, their opacity and place, 10 ms apart on the clock), what the screen shows
// while a hide fades, and that nothing is left behind. With the times of 0 the form just appears and goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/window.h"
#include "platform/window_styles.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/app_window_hook.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/window_animation.h"
#include "tests/skin/data/image_builder.h"
#include "tests/skin/data/package_builder.h"
#include "widget/forms.h"

namespace skin {
namespace {

constexpr std::uint32_t kFace = 0x4080C0;  // as the screen shows it, 0xRRGGBB

const char* const kOptions =
    "[GLOBALINFO]\r\nVERSION=8.00\r\nMASTERBITMAP=MASTER.BMP\r\nCOLOR=$C0C0C0\r\n"
    "[FORM]\r\nSTATES=2\r\nCOLOR=$C08040\r\nHOTCOLOR=$C08040\r\nTRANSPARENCY=0\r\nHOTTRANSPARENCY=0\r\n"
    "[FORMTITLE]\r\nSTATES=2\r\nTRANSPARENCY=100\r\nHOTTRANSPARENCY=100\r\n";

struct Shown {
  pf::Hwnd window;
  AnimationPicture picture;
  std::uint32_t tick;
};

class FormAnimation : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({800, 600});
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    RegisterSkinFrameClasses();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    manager_ = wg::Make<TsSkinManager>(app_.get());
    TsStoredSkin& stored = *manager_->InternalSkins().Add();
    stored.Name = "Test";
    const std::vector<std::uint8_t> master = testing::SolidBmp24(8, 8, 0x000000);
    stored.PackedData() = wg::TMemoryStream(
        testing::MakePackage({{"Options.dat", kOptions}, {"MASTER.BMP", std::string(master.begin(), master.end())}}));
    manager_->SetSkinName("Test");
    ASSERT_TRUE(manager_->SkinActive());
    form_ = app_->CreateForm<wg::TForm>();
    form_->SetBorderStyle(wg::TFormBorderStyle::bsDialog);
    form_->SetCaption("Tornavel");
    form_->SetBounds(100, 100, 240, 160);
    provider_ = AttachFrameProvider(*form_);
    provider_->OnAfterAnimation = [this](TsSkinProvider&, int which) { after_.push_back(which); };
    SetPictureObserver([this](pf::Hwnd window, const AnimationPicture& picture) {
      shown_.push_back({window, picture, pf::GetTickCount()});
    });
  }
  void TearDown() override {
    SetPictureObserver(nullptr);
    StopHideAnimation();
    app_.reset();
    pf::PumpMessages();
  }
  void ShowForm() {
    form_->Show();
    driver_->Settle();
  }
  std::uint32_t ScreenAt(int x, int y) const { return driver_->ScreenPixel({x, y}) & 0xFFFFFF; }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<pf::UiDriver> driver_;
  std::unique_ptr<wg::TApplication> app_;
  TsSkinManager* manager_ = nullptr;
  wg::TForm* form_ = nullptr;
  TsSkinProvider* provider_ = nullptr;
  std::vector<Shown> shown_;
  std::vector<int> after_;
};

TEST_F(FormAnimation, WithTheProgramsTimesOfZeroTheFormAppearsAndGoesAtOnce) {
  form_->Handle();
  const std::size_t windows = pf::GetWindowCount();
  ShowForm();
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(pf::GetExStyle(form_->WindowHandle()) & pf::WS_EX_LAYERED);
  EXPECT_EQ(ScreenAt(220, 200), kFace);
  form_->Hide();
  driver_->Settle();
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(HideAnimationRunning());
  EXPECT_EQ(pf::GetWindowCount(), windows);
}

TEST_F(FormAnimation, AFadingShowOf200MsPlays21PicturesTenMsApartEndingOnTheForm) {
  manager_->AnimEffects().FormShow = {true, 200, TacAnimType::atFading};
  form_->Handle();
  const std::size_t windows = pf::GetWindowCount();
  const std::uint32_t start = pf::GetTickCount();
  ShowForm();
  ASSERT_EQ(shown_.size(), 21u);
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    EXPECT_EQ(shown_[i].window, shown_[0].window);
    EXPECT_EQ(shown_[i].picture.rect, (pf::Rect{0, 0, 240, 160}));
    if (i > 0) {
      EXPECT_EQ(shown_[i].tick - shown_[i - 1].tick, 10u) << i;
    }
  }
  EXPECT_EQ(shown_[0].picture.opacity, 13);
  EXPECT_EQ(shown_[10].picture.opacity, 140);
  EXPECT_EQ(shown_[20].picture.opacity, 255);
  EXPECT_GE(pf::GetTickCount() - start, 200u);
  // The form has taken the picture's place: opaque, showing, and the animation window is gone.
  EXPECT_FALSE(pf::IsWindow(shown_[0].window));
  EXPECT_FALSE(pf::GetExStyle(form_->WindowHandle()) & pf::WS_EX_LAYERED);
  EXPECT_EQ(pf::GetWindowCount(), windows);
  EXPECT_EQ(ScreenAt(220, 200), kFace);
  EXPECT_EQ(after_, std::vector<int>{0});
  EXPECT_FALSE(AnimationRunning);
}

TEST_F(FormAnimation, AFormThatBlendsFadesInToItsOwnOpacity) {
  manager_->AnimEffects().FormShow = {true, 100, TacAnimType::atFading};
  form_->SetAlphaBlendValue(200);
  form_->SetAlphaBlend(true);
  ShowForm();
  ASSERT_EQ(shown_.size(), 11u);
  EXPECT_EQ(shown_.back().picture.opacity, 200);
  std::uint8_t alpha = 0;
  ASSERT_TRUE(pf::GetLayeredWindowAttributes(form_->WindowHandle(), nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 200);
}

TEST_F(FormAnimation, AZoomedHideOf150MsPlays16PicturesOnATimerShrinkingToAnEighthAtOpacityZero) {
  ShowForm();
  manager_->AnimEffects().FormHide = {true, 150, TacAnimType::atAero};
  const std::size_t windows = pf::GetWindowCount();
  form_->Hide();
  // The first picture comes at once and the program goes on; the form itself is hidden.
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_TRUE(HideAnimationRunning());
  EXPECT_FALSE(pf::IsWindowVisible(form_->WindowHandle()));
  EXPECT_EQ(shown_[0].picture.opacity, 238);
  // What the screen shows: the face's picture over the desktop, most of the way to the face.
  const std::uint32_t desktopColour = ScreenAt(700, 500);
  const std::uint32_t fading = ScreenAt(220, 200);
  EXPECT_NE(fading, kFace);
  EXPECT_NE(fading, desktopColour);
  driver_->Advance(200);
  ASSERT_EQ(shown_.size(), 16u);
  EXPECT_EQ(shown_.back().picture.opacity, 0);
  EXPECT_EQ(shown_.back().picture.rect, (pf::Rect{30, 20, 210, 140}));
  for (std::size_t i = 1; i < shown_.size(); ++i) EXPECT_GE(shown_[i].tick - shown_[i - 1].tick, 10u) << i;
  EXPECT_FALSE(HideAnimationRunning());
  EXPECT_FALSE(pf::IsWindow(shown_[0].window));
  // Only the hide timer's own hidden window stays, for the next hide.
  EXPECT_LE(pf::GetWindowCount(), windows + 1);
  EXPECT_EQ(ScreenAt(220, 200), desktopColour);
  EXPECT_EQ(after_, std::vector<int>{1});
}

TEST_F(FormAnimation, ASecondHideEndsTheFirstWhereItIs) {
  auto* other = app_->CreateForm<wg::TForm>();
  other->SetBounds(400, 100, 200, 120);
  AttachFrameProvider(*other)->OnAfterAnimation = [this](TsSkinProvider&, int which) { after_.push_back(which); };
  ShowForm();
  other->Show();
  driver_->Settle();
  manager_->AnimEffects().FormHide = {true, 150, TacAnimType::atFading};
  form_->Hide();
  driver_->Advance(30);
  const pf::Hwnd first = HideAnimationWindow();
  ASSERT_TRUE(pf::IsWindow(first));
  other->Hide();
  EXPECT_FALSE(pf::IsWindow(first));
  EXPECT_EQ(after_, std::vector<int>{1});
  driver_->Advance(200);
  EXPECT_EQ(after_, (std::vector<int>{1, 1}));
  EXPECT_FALSE(HideAnimationRunning());
}

TEST_F(FormAnimation, AtProgramEndTheMainFormsHidePlaysToItsEndBeforeTheApplicationWindowGoes) {
  app_->SetMainForm(form_);
  ShowForm();
  manager_->AnimEffects().FormHide = {true, 150, TacAnimType::atAero};
  const std::uint32_t start = pf::GetTickCount();
  pf::WindowPos pos{};
  pos.flags = pf::SWP_HIDEWINDOW;
  wg::TMessage hiding{pf::WM_WINDOWPOSCHANGING, 0, reinterpret_cast<pf::LParam>(&pos), 0};
  // Not while the program goes on.
  EXPECT_FALSE(HandleApplicationWindowMessage(*manager_, hiding));
  EXPECT_TRUE(shown_.empty());
  app_->Terminate();
  EXPECT_FALSE(HandleApplicationWindowMessage(*manager_, hiding));
  ASSERT_EQ(shown_.size(), 16u);
  EXPECT_EQ(shown_.back().picture.opacity, 0);
  EXPECT_GE(pf::GetTickCount() - start, 150u);
  EXPECT_FALSE(HideAnimationRunning());
  EXPECT_FALSE(AnimationRunning);
  EXPECT_FALSE(pf::IsWindowVisible(form_->WindowHandle()));
  EXPECT_EQ(after_, std::vector<int>{1});
  // Once only: the form is not animated again.
  form_->Show();
  form_->Hide();
  EXPECT_EQ(shown_.size(), 16u);
  // The quit message the ending left is not for the tests that follow.
  pf::Msg message;
  while (pf::PeekMessage(&message, true)) {
  }
}

TEST_F(FormAnimation, AHueChangeFadesToTheNewLookWithinItsTimeAndLeavesNoWindowBehind) {
  ShowForm();
  const std::size_t windows = pf::GetWindowCount();
  const std::uint32_t start = pf::GetTickCount();
  std::vector<std::uint32_t> seen;  // the face as the screen shows it with each picture
  SetPictureObserver([&](pf::Hwnd window, const AnimationPicture& picture) {
    shown_.push_back({window, picture, pf::GetTickCount()});
    seen.push_back(ScreenAt(220, 200));
  });
  manager_->SetHueOffset(180);  // the skin's own setting: 100 ms of fading
  ASSERT_EQ(shown_.size(), 11u);
  EXPECT_EQ(pf::GetTickCount() - start, 100u);
  const std::uint32_t newFace = ScreenAt(220, 200);
  EXPECT_NE(newFace, kFace);
  // From (nearly) the old look, through looks in between, to the new one.
  auto red = [](std::uint32_t c) { return static_cast<int>(c >> 16); };
  EXPECT_LT(std::abs(red(seen.front()) - red(kFace)), std::abs(red(seen.front()) - red(newFace)));
  EXPECT_NE(seen[5], kFace);
  EXPECT_NE(seen[5], newFace);
  EXPECT_EQ(seen.back(), newFace);
  EXPECT_FALSE(pf::IsWindow(shown_[0].window));
  EXPECT_EQ(pf::GetWindowCount(), windows);
  EXPECT_FALSE(AnimationRunning);
  // Without animation the look changes at once.
  shown_.clear();
  manager_->AnimEffects().SkinChanging.Active = false;
  manager_->SetHueOffset(0);
  EXPECT_TRUE(shown_.empty());
  driver_->Settle();
  EXPECT_EQ(ScreenAt(220, 200), kFace);
}

TEST_F(FormAnimation, AMinimizedOrUnskinnedFormIsNotAnimated) {
  manager_->AnimEffects().FormShow = {true, 100, TacAnimType::atFading};
  manager_->Effects().AllowAnimation = false;
  ShowForm();
  EXPECT_TRUE(shown_.empty());
  form_->Hide();
  manager_->Effects().AllowAnimation = true;
  provider_->AllowAnimation = false;
  ShowForm();
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(ScreenAt(220, 200), kFace);
}

}  // namespace
}  // namespace skin
