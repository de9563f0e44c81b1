// The skin's minimize and restore animation on the real main window: pictures shrinking towards the panel while
// they fade out, growing back while they fade in, steps on the timer, and the window's own look given back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/main_form.h"
#include "platform/system.h"
#include "platform/window.h"
#include "platform/window_styles.h"
#include "program_fixture.h"
#include "skin/frame/border_form.h"
#include "skin/frame/min_animation.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/window_animation.h"
#include "widget/forms.h"

namespace app {
namespace {

class MinimizeAnimationTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    desktop_->SetComposition(true);
    Minimizing() = {true, 120, skin::TacAnimType::atAero};
    skin::SetMinimizeStepObserver([this](const skin::MinimizeStepPicture& step) { steps_.push_back(step); });
  }
  void TearDown() override {
    skin::SetMinimizeStepObserver(nullptr);
    ProgramTest::TearDown();
  }

  skin::TacFormAnimation& Minimizing() { return program_->MainForm().SkinManager()->AnimEffects().Minimizing; }
  pf::Hwnd Main() { return program_->MainForm().WindowHandle(); }
  // The system command as the window manager or the system menu gives it.
  void Command(pf::Hwnd hwnd, pf::WParam command) {
    pf::PostMessage(hwnd, pf::WM_SYSCOMMAND, command, 0);
    driver_->Settle();
  }
  std::vector<skin::MinimizeStepPicture> TakeSteps() {
    std::vector<skin::MinimizeStepPicture> steps = std::move(steps_);
    steps_.clear();
    return steps;
  }
  int Opacity(pf::Hwnd hwnd) {
    std::uint8_t alpha = 255;
    std::uint32_t key = 0, flags = 0;
    if (!(pf::GetExStyle(hwnd) & pf::WS_EX_LAYERED)) return 255;
    pf::GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags);
    return alpha;
  }
  static pf::Point Centre(const pf::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  std::vector<skin::MinimizeStepPicture> steps_;
};

struct Panel {
  const char* name;
  pf::Rect workArea;
  bool vertical;  // the target lies on a vertical edge (left or right): x is fixed, y the window's centre
  int edge;       // that x, or the y of a horizontal edge
};

TEST_F(MinimizeAnimationTest, ShrinksTowardsThePanelAndGrowsBack) {
  const Panel panels[] = {{"bottom", {0, 0, 1280, 760}, false, 760},
                          {"left", {48, 0, 1280, 800}, true, 48},
                          {"top", {0, 30, 1280, 800}, false, 30},
                          {"right", {0, 0, 1200, 800}, true, 1200},
                          {"none", {0, 0, 1280, 800}, false, 800}};
  const pf::Rect window = pf::GetWindowRect(Main());
  const pf::Point from = Centre(window);
  for (const Panel& panel : panels) {
    SCOPED_TRACE(panel.name);
    desktop_->SetWorkArea(panel.workArea);
    const std::size_t windows = pf::GetWindowCount();
    const pf::Point target = panel.vertical ? pf::Point{panel.edge, from.y} : pf::Point{from.x, panel.edge};

    const std::uint32_t start = pf::GetTickCount();
    Command(Main(), pf::SC_MINIMIZE);
    // The first step comes with the command, the others on the 10 ms timer: nothing waited for them.
    EXPECT_EQ(pf::GetTickCount(), start);
    EXPECT_EQ(steps_.size(), 1u);
    EXPECT_TRUE(pf::IsIconic(Main()));
    driver_->Advance(200);
    std::vector<skin::MinimizeStepPicture> steps = TakeSteps();
    ASSERT_EQ(steps.size(), 12u);
    // 63 (a quarter of the window's opacity) down by 63 / 11 a step.
    for (std::size_t i = 0; i < steps.size(); ++i) {
      EXPECT_TRUE(steps[i].minimizing);
      EXPECT_EQ(steps[i].opacity, std::lround(std::max(0.0, 63 - 63.0 / 11 * static_cast<double>(i + 1)))) << i;
    }
    // Ever smaller and nearer the panel's edge, ending as nothing on it.
    for (std::size_t i = 1; i + 1 < steps.size(); ++i) {
      EXPECT_LT(steps[i].screenRect.Width(), steps[i - 1].screenRect.Width()) << i;
      const pf::Point a = Centre(steps[i - 1].screenRect), b = Centre(steps[i].screenRect);
      EXPECT_LE(std::abs(b.x - target.x) + std::abs(b.y - target.y),
                std::abs(a.x - target.x) + std::abs(a.y - target.y))
          << i;
    }
    // Nothing, on the edge: the window's centre is taken to the whole pixel below it, so the picture's may end
    // half a pixel past.
    const pf::Rect last = steps.back().screenRect;
    EXPECT_TRUE(last.IsEmpty());
    EXPECT_NEAR(last.left, target.x, 1);
    EXPECT_NEAR(last.top, target.y, 1);
    EXPECT_TRUE(pf::IsIconic(Main()));
    EXPECT_EQ(pf::GetWindowCount(), windows) << "the animation window is left";
    EXPECT_FALSE(pf::GetExStyle(Main()) & pf::WS_EX_LAYERED);

    Command(Main(), pf::SC_RESTORE);
    driver_->Advance(200);
    steps = TakeSteps();
    ASSERT_EQ(steps.size(), 11u);
    for (std::size_t i = 1; i < steps.size(); ++i) {
      EXPECT_FALSE(steps[i].minimizing);
      EXPECT_GT(steps[i].opacity, steps[i - 1].opacity) << i;
      EXPECT_GT(steps[i].screenRect.Width(), steps[i - 1].screenRect.Width()) << i;
    }
    // The last picture is the window whole, at 63, where the window is; then the window itself.
    EXPECT_EQ(steps.back().opacity, 63);
    EXPECT_EQ(steps.back().screenRect, window);
    EXPECT_FALSE(pf::IsIconic(Main()));
    EXPECT_TRUE(pf::IsWindowVisible(Main()));
    EXPECT_EQ(pf::GetWindowRect(Main()), window);
    EXPECT_EQ(pf::GetActiveWindow(), Main());
    EXPECT_EQ(Opacity(Main()), 255);
    EXPECT_EQ(pf::GetWindowCount(), windows);
  }
}

TEST_F(MinimizeAnimationTest, WithoutTheAnimationOrCompositionNothingIsPlayed) {
  struct Case {
    const char* name;
    bool active;
    bool composition;
  };
  for (const Case c : {Case{"inactive", false, true}, Case{"no composition", true, false}}) {
    SCOPED_TRACE(c.name);
    Minimizing().Active = c.active;
    desktop_->SetComposition(c.composition);
    const std::size_t windows = pf::GetWindowCount();
    for (const bool platformAnimation : {true, false}) {
      pf::SetMinimizeAnimation(platformAnimation);
      Command(Main(), pf::SC_MINIMIZE);
      driver_->Advance(200);
      EXPECT_TRUE(pf::IsIconic(Main()));
      EXPECT_EQ(pf::GetWindowCount(), windows);
      Command(Main(), pf::SC_RESTORE);
      driver_->Advance(200);
      EXPECT_FALSE(pf::IsIconic(Main()));
      EXPECT_EQ(Opacity(Main()), 255) << "the window is left transparent";
      EXPECT_EQ(pf::GetActiveWindow(), Main());
      // The platform's own setting is given back whatever it was.
      EXPECT_EQ(pf::GetMinimizeAnimation(), platformAnimation);
    }
    EXPECT_TRUE(TakeSteps().empty());
  }
}

TEST_F(MinimizeAnimationTest, ASkinRemovedARestoreByTheProgramOrAMaximizeNeverLeaveTheWindowTransparent) {
  // Without composition the window is only made transparent while it is minimized.
  desktop_->SetComposition(false);
  Command(Main(), pf::SC_MINIMIZE);
  EXPECT_EQ(Opacity(Main()), 0);
  program_->MainForm().SkinManager()->SetActive(false);
  driver_->Settle();
  EXPECT_EQ(Opacity(Main()), 255) << "the skin went and left the window transparent";
  Command(Main(), pf::SC_RESTORE);
  EXPECT_FALSE(pf::IsIconic(Main()));
  EXPECT_EQ(Opacity(Main()), 255);

  // Restored by the program itself rather than by its restore command: the window gets its look back all the same.
  program_->MainForm().SkinManager()->SetActive(true);
  driver_->Settle();
  Command(Main(), pf::SC_MINIMIZE);
  EXPECT_EQ(Opacity(Main()), 0);
  pf::ShowWindow(Main(), pf::SW_RESTORE);
  driver_->Settle();
  EXPECT_FALSE(pf::IsIconic(Main()));
  EXPECT_EQ(Opacity(Main()), 255);

  // A maximize of the minimized window restores it with the animation, to its maximized size.
  desktop_->SetComposition(true);
  driver_->Settle();
  Command(Main(), pf::SC_MINIMIZE);
  driver_->Advance(200);
  TakeSteps();
  Command(Main(), pf::SC_MAXIMIZE);
  driver_->Advance(200);
  const std::vector<skin::MinimizeStepPicture> steps = TakeSteps();
  ASSERT_FALSE(steps.empty());
  EXPECT_FALSE(steps.back().minimizing);
  EXPECT_EQ(steps.back().opacity, 63);
  EXPECT_TRUE(pf::IsZoomed(Main()));
  EXPECT_EQ(Opacity(Main()), 255);
}

TEST_F(MinimizeAnimationTest, AWindowWithExtendedBordersLeavesNoFrameBehindAndGetsItBackWhenWhole) {
  skin::TsSkinManager& manager = *program_->MainForm().SkinManager();
  manager.SetExtendedBorders(true);
  driver_->Advance(500);
  auto* provider = reinterpret_cast<skin::TsSkinProvider*>(
      program_->MainForm().Perform(skin::SKM_COMMAND, skin::SkinCommandWParam(skin::SKC_GET_PROVIDER)));
  ASSERT_NE(provider, nullptr);
  ASSERT_NE(provider->BorderForm(), nullptr);
  // Minimized while another window is active (no activation message reaches it): its frame goes all the same.
  pf::ShowWindow(program_->ExplanationForm().WindowHandle(), pf::SW_SHOW);
  pf::SetActiveWindow(program_->ExplanationForm().WindowHandle());
  driver_->Settle();
  pf::ShowWindow(Main(), pf::SW_MINIMIZE);
  driver_->Settle();
  EXPECT_EQ(provider->BorderForm(), nullptr);
  pf::ShowWindow(Main(), pf::SW_RESTORE);
  driver_->Settle();
  pf::ShowWindow(program_->ExplanationForm().WindowHandle(), pf::SW_HIDE);
  driver_->Advance(200);
  ASSERT_NE(provider->BorderForm(), nullptr);

  Command(Main(), pf::SC_MINIMIZE);
  EXPECT_EQ(provider->BorderForm(), nullptr) << "a frame around a transparent window";
  driver_->Advance(200);
  TakeSteps();
  // While the picture grows back no frame stands around the still transparent window; it comes when it is whole.
  Command(Main(), pf::SC_RESTORE);
  EXPECT_EQ(provider->BorderForm(), nullptr);
  driver_->Advance(200);
  EXPECT_EQ(TakeSteps().size(), 11u);
  EXPECT_EQ(Opacity(Main()), 255);
  ASSERT_NE(provider->BorderForm(), nullptr);
  EXPECT_TRUE(pf::IsWindowVisible(provider->BorderForm()->Handle()));
}

TEST_F(MinimizeAnimationTest, AWindowMadeAgainBetweenTwoMinimizesComesBackWhole) {
  Command(Main(), pf::SC_MINIMIZE);
  driver_->Advance(200);
  Command(Main(), pf::SC_RESTORE);
  driver_->Advance(200);
  TakeSteps();
  // Changing the border style makes the form's window again; the animation's timer is kept.
  const pf::Hwnd before = Main();
  program_->MainForm().SetBorderStyle(wg::TFormBorderStyle::bsSingle);
  driver_->Settle();
  ASSERT_NE(Main(), before);
  Command(Main(), pf::SC_MINIMIZE);
  driver_->Advance(200);
  EXPECT_EQ(TakeSteps().size(), 12u);
  Command(Main(), pf::SC_RESTORE);
  driver_->Advance(200);
  EXPECT_EQ(TakeSteps().size(), 11u);
  EXPECT_FALSE(pf::IsIconic(Main()));
  EXPECT_EQ(Opacity(Main()), 255) << "the new window was left transparent";
}

TEST_F(MinimizeAnimationTest, AFormWithAlphaBlendingStartsFromItsOwnOpacityAndGetsItBack) {
  program_->MainForm().SetAlphaBlendValue(200);
  program_->MainForm().SetAlphaBlend(true);
  driver_->Settle();
  Command(Main(), pf::SC_MINIMIZE);
  driver_->Advance(200);
  std::vector<skin::MinimizeStepPicture> steps = TakeSteps();
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front().opacity, std::lround(50 - 50.0 / 11));  // from 200 / 4
  Command(Main(), pf::SC_RESTORE);
  driver_->Advance(200);
  steps = TakeSteps();
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().opacity, 50);
  EXPECT_EQ(Opacity(Main()), 200);
}

TEST_F(MinimizeAnimationTest, AnAnimationStartedDuringTheOtherReversesFromWhereItIs) {
  Command(Main(), pf::SC_MINIMIZE);
  driver_->Advance(200);
  TakeSteps();
  Command(Main(), pf::SC_RESTORE);
  driver_->Advance(50);
  std::vector<skin::MinimizeStepPicture> restore = TakeSteps();
  ASSERT_EQ(restore.size(), 5u);
  // Minimized again half way: it shrinks from where it is, retracing the restore.
  Command(Main(), pf::SC_MINIMIZE);
  std::vector<skin::MinimizeStepPicture> back = TakeSteps();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(back[0].minimizing);
  EXPECT_EQ(back[0].opacity, restore[3].opacity);
  EXPECT_NEAR(back[0].screenRect.Width(), restore[3].screenRect.Width(), 1);
  driver_->Advance(200);
  back = TakeSteps();
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.back().opacity, 0);
  EXPECT_TRUE(pf::IsIconic(Main()));

  // And restored during the minimize: it grows back from there and the window shows whole.
  Command(Main(), pf::SC_RESTORE);
  driver_->Advance(200);
  TakeSteps();
  Command(Main(), pf::SC_MINIMIZE);
  driver_->Advance(30);
  Command(Main(), pf::SC_RESTORE);
  driver_->Advance(200);
  const std::vector<skin::MinimizeStepPicture> steps = TakeSteps();
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().opacity, 63);
  EXPECT_FALSE(pf::IsIconic(Main()));
  EXPECT_EQ(Opacity(Main()), 255);
}

TEST_F(MinimizeAnimationTest, TheApplicationWindowsCommandsMinimizeAndRestoreTheMainForm) {
  const pf::Hwnd application = wg::Application->Handle();
  Command(application, pf::SC_MINIMIZE);
  driver_->Advance(200);
  EXPECT_TRUE(pf::IsIconic(Main()));
  EXPECT_FALSE(pf::IsIconic(application));
  EXPECT_EQ(TakeSteps().size(), 12u);
  Command(application, pf::SC_RESTORE);
  driver_->Advance(200);
  EXPECT_FALSE(pf::IsIconic(Main()));
  EXPECT_EQ(TakeSteps().size(), 11u);
  EXPECT_EQ(Opacity(Main()), 255);
}

int timerTicks = 0;
pf::LResult CountTicks(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam) {
  if (msg == pf::WM_TIMER) ++timerTicks;
  return pf::DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(MinimizeAnimationTest, TheWaitForAnotherAnimationIsBoundedAndTheProgramGoesOnAnswering) {
  pf::RegisterClass({"MinimizeWaitTicker", &CountTicks, 0, pf::Cursor::Arrow, -1});
  const pf::Hwnd ticker = pf::CreateWindowEx(0, "MinimizeWaitTicker", "", pf::WS_POPUP, 0, 0, 0, 0, 0);
  pf::SetTimer(ticker, 1, 100);
  timerTicks = 0;
  // Another window animation that never ends.
  skin::AnimationRunning = true;
  const std::uint32_t start = pf::GetTickCount();
  Command(Main(), pf::SC_MINIMIZE);
  const std::uint32_t waited = pf::GetTickCount() - start;
  skin::AnimationRunning = false;
  EXPECT_GE(waited, 1000u);
  EXPECT_LE(waited, 1100u);
  EXPECT_GE(timerTicks, 9);
  EXPECT_TRUE(pf::IsIconic(Main()));
  pf::DestroyWindow(ticker);
}

}  // namespace
}  // namespace app
