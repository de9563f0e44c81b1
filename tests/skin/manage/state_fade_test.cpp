// The animation timer of the state fades on the headless desktop's clock: the frame counts, steps and starting
// frames a fade is prepared with, the shared platform timer that drives every running fade and exists only while
// one runs, and the rounding the fade's arithmetic uses.
#include "skin/manage/state_fade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/window.h"
#include "skin/render/bitmap32.h"
#include "widget/controls.h"
#include "widget/forms.h"

namespace skin {
namespace {

class FadeTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({800, 600});
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
  }
  void TearDown() override { pf::PumpMessages(); }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<pf::UiDriver> driver_;
  // What the timers animate; the counting frame procedures never look at it.
  wg::TCustomControl control_{nullptr};
  TsCommonData data_{control_, 0, false};
};

// Frames seen by the counting frame procedure, and the frame number at which it answers that the fade is over.
std::vector<int> framesSeen;
int lastFrame = 1000;

bool CountFrames(TsCommonData&, int iteration) {
  framesSeen.push_back(iteration);
  return iteration < lastFrame;
}

struct InitCase {
  const char* what;
  // The timer before.
  double glow;
  int state;
  int iteration;
  bool hasFrame;  // a frame was shown before (BmpOut)
  // The call.
  int startIteration;
  bool fast;
  int newState;
  // What it prepares.
  int iterations;
  double glowStep;
  int firstIteration;
};

TEST_F(FadeTimer, InitDataPreparesTheFramesOfEachKindOfFade) {
  const InitCase cases[] = {
      // To hot: only the frames the level still has to climb, at 25.5 a frame, from the first frame.
      {"hot from rest", 0, -1, 0, false, 10, false, 1, 10, 25.5, 0},
      {"hot from rest, fast: the hot fade keeps its pace", 0, -1, 0, false, 10, true, 1, 10, 25.5, 0},
      {"hot again while a fade back to normal is under way", 51, 0, 16, true, 0, false, 1, 8, 25.5, 0},
      {"hot once the hot look is reached: one frame", 255, -1, 10, true, 0, false, 1, 1, 0, 0},
      {"hot while pressed: ten frames", 100, 2, 3, true, 0, true, 1, 10, 15.5, 0},
      // Back to normal: twice the frames; from a hot fade under way, where its level says.
      {"normal from the hot look", 255, -1, 10, true, 0, false, 0, 20, 12.75, 0},
      {"normal, fast", 255, -1, 10, true, 0, true, 0, 10, 25.5, 0},
      {"normal while a hot fade is under way", 51, 1, 2, true, 8, false, 0, 20, 2.55, 16},
      {"normal while a hot fade has not started", 0, 1, 0, true, 8, false, 0, 20, 0, 0},
      {"normal without a frame shown before", 0, -1, 0, false, 10, false, 0, 20, 0, 10},
      // Pressed: the level falls to 0 in 10 or 5 frames.
      {"pressed from the hot look, fast", 255, -1, 10, true, 0, true, 2, 5, 51, 0},
      {"pressed from the hot look", 255, -1, 10, true, 0, false, 2, 10, 25.5, 0},
      // A fade always draws at least its last frame.
      {"pressed with a start beyond its frames", 0, -1, 0, false, 10, true, 2, 5, 0, 4},
      // A level outside 0..255 starts again from 0.
      {"a level above the range", 300, -1, 0, false, 10, false, 1, 10, 25.5, 0},
      {"a level below the range", -4, -1, 0, false, 10, false, 1, 10, 25.5, 0},
      {"no level at all", std::numeric_limits<double>::quiet_NaN(), -1, 0, false, 10, false, 1, 10, 25.5, 0},
  };
  for (const InitCase& c : cases) {
    SCOPED_TRACE(c.what);
    TacThreadedTimer timer;
    timer.Glow = c.glow;
    timer.State = c.state;
    timer.Iteration = c.iteration;
    if (c.hasFrame) timer.BmpOut = pf::Bitmap::Create(4, 2);
    timer.InitData(&data_, c.startIteration, c.fast, c.newState, CountFrames);
    EXPECT_EQ(timer.Iterations, c.iterations);
    EXPECT_DOUBLE_EQ(timer.GlowStep, c.glowStep);
    EXPECT_EQ(timer.Iteration, c.firstIteration);
    EXPECT_EQ(timer.State, c.newState);
    EXPECT_EQ(timer.OldState, c.state);
    EXPECT_EQ(timer.Value, 0);
    EXPECT_DOUBLE_EQ(timer.ValueStep, 255.0 / c.iterations);
    EXPECT_EQ(timer.Interval(), 10u);
    EXPECT_TRUE(timer.Running());
    EXPECT_EQ(timer.ThreadType, 0);
  }
  EXPECT_FALSE(FadeTimerRunning()) << "the last fade gone, the shared timer goes";
}

TEST_F(FadeTimer, APressFadeStartsFromTheFrameShownLast) {
  TacThreadedTimer timer;
  timer.Glow = 153;
  timer.State = 1;
  timer.BmpOut = pf::Bitmap::Create(3, 1);
  timer.BmpOut->SetPixel(1, 0, 0xFF123456);
  timer.BmpFrom = pf::Bitmap::Create(3, 1);
  timer.InitData(&data_, 0, true, 2, CountFrames);
  ASSERT_TRUE(timer.BmpFrom);
  EXPECT_EQ(timer.BmpFrom->Pixel(1, 0), 0xFF123456u);
  EXPECT_NE(timer.BmpFrom.get(), timer.BmpOut.get()) << "a copy: the next frames write BmpOut";

  // Back to hot from a press under way starts from the last frame too.
  timer.BmpOut->SetPixel(2, 0, 0xFF654321);
  timer.InitData(&data_, 0, true, 1, CountFrames);
  EXPECT_EQ(timer.BmpFrom->Pixel(2, 0), 0xFF654321u);
}

TEST_F(FadeTimer, OnePlatformTimerDrivesEveryRunningFadeAndExistsOnlyWhileOneRuns) {
  EXPECT_FALSE(FadeTimerRunning());
  EXPECT_EQ(pf::NextTimerTick(), -1) << "an idle program has no timer at all";
  framesSeen.clear();
  lastFrame = 1000;
  auto first = std::make_unique<TacThreadedTimer>();
  TacThreadedTimer second;
  first->InitData(&data_, 0, false, 1, CountFrames);  // 10 frames
  second.InitData(&data_, 0, true, 2, CountFrames);   // 5 frames
  EXPECT_TRUE(FadeTimerRunning());
  EXPECT_EQ(pf::NextTimerTick(), static_cast<std::int64_t>(pf::GetTickCount()) + 10) << "one timer, 10 ms away";

  driver_->Advance(10);
  EXPECT_EQ(framesSeen, (std::vector<int>{1, 1})) << "one tick, a frame of each fade";
  driver_->Advance(40);
  EXPECT_EQ(first->Iteration, 5);
  EXPECT_EQ(second.Iteration, 5);
  driver_->Advance(10);
  EXPECT_FALSE(second.Running()) << "past its last frame the fast fade stops";
  EXPECT_EQ(second.State, -1);
  EXPECT_TRUE(first->Running());
  EXPECT_TRUE(FadeTimerRunning());

  // A timer that goes away in the middle of its fade leaves the others ticking, and the last one takes the
  // platform timer with it.
  first.reset();
  EXPECT_FALSE(FadeTimerRunning());
  EXPECT_EQ(pf::NextTimerTick(), -1);
  const std::size_t seen = framesSeen.size();
  driver_->Advance(100);
  EXPECT_EQ(framesSeen.size(), seen);
}

TEST_F(FadeTimer, AFrameProcedureThatAnswersNoEndsItsFadeAtOnce) {
  framesSeen.clear();
  lastFrame = 3;
  TacThreadedTimer timer;
  timer.InitData(&data_, 0, false, 0, CountFrames);  // 20 frames asked for
  driver_->Advance(200);
  EXPECT_EQ(framesSeen, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(timer.Running());
  EXPECT_EQ(timer.State, -1);
  EXPECT_FALSE(FadeTimerRunning());
}

TEST_F(FadeTimer, AStoppedFadeHasReachedItsLookAndLetsItsBitmapsGo) {
  TacThreadedTimer timer;
  timer.InitData(&data_, 0, false, 1, CountFrames);
  timer.BmpFrom = pf::Bitmap::Create(2, 2);
  timer.BmpTo = pf::Bitmap::Create(2, 2);
  timer.BmpOut = pf::Bitmap::Create(2, 2);
  timer.Glow = 76.5;
  timer.Stop();
  EXPECT_FALSE(timer.Running());
  EXPECT_EQ(timer.State, -1);
  EXPECT_EQ(timer.Glow, 255) << "the control shows the hot look in full after the stop";
  EXPECT_FALSE(timer.BmpFrom || timer.BmpTo || timer.BmpOut);
  EXPECT_FALSE(FadeTimerRunning());

  timer.InitData(&data_, 0, false, 0, CountFrames);
  timer.Glow = 100;
  timer.Stop();
  EXPECT_EQ(timer.Glow, 0) << "and the normal look after a fade back to it";
}

// A frame that ticks its own timer again: the inner tick is dropped.
TacThreadedTimer* reentered = nullptr;
bool TickAgain(TsCommonData&, int iteration) {
  framesSeen.push_back(iteration);
  reentered->TimeHandler();
  return true;
}

TEST_F(FadeTimer, ATickThatComesWhileOneIsHandledIsDropped) {
  framesSeen.clear();
  TacThreadedTimer timer;
  reentered = &timer;
  timer.InitData(&data_, 0, false, 1, TickAgain);
  timer.TimeHandler();
  EXPECT_EQ(framesSeen, (std::vector<int>{1}));
  EXPECT_EQ(timer.Iteration, 1);
  EXPECT_FALSE(timer.Executing);
}

TEST_F(FadeTimer, APlainHandlerTicksAtItsOwnInterval) {
  int ticks = 0;
  TacThreadedTimer timer;
  timer.SetOnTimer([&] { ++ticks; });
  EXPECT_FALSE(timer.Running()) << "not enabled yet";
  EXPECT_FALSE(FadeTimerRunning());
  timer.SetEnabled(true);
  EXPECT_EQ(timer.Interval(), 1000u);
  driver_->Advance(990);
  EXPECT_EQ(ticks, 0);
  driver_->Advance(20);
  EXPECT_EQ(ticks, 1);
  timer.SetInterval(0);
  EXPECT_FALSE(timer.Running()) << "an interval of 0 never ticks";
  EXPECT_FALSE(FadeTimerRunning());
}

// A control's fade frames shown in its window: a red old look fading into a blue new one.
class FadeFrames : public FadeTimer {
 protected:
  void SetUp() override {
    FadeTimer::SetUp();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    form_ = wg::Make<wg::TForm>(app_.get());
    form_->SetBounds(100, 100, 200, 100);
    box_ = wg::Make<wg::TCustomControl>(form_);
    box_->SetParent(form_);
    box_->SetBounds(10, 10, 40, 20);
    form_->Show();
    driver_->Settle();
    boxData_ = std::make_unique<TsCommonData>(*box_, 500, true);
    boxData_->Cache().SetSize(40, 20);
  }
  void TearDown() override {
    boxData_.reset();
    app_.reset();
    FadeTimer::TearDown();
  }
  // A look of one colour, 0xRRGGBB as the screen shows it.
  static std::unique_ptr<pf::Bitmap> Solid(std::uint32_t rgb) {
    std::unique_ptr<pf::Bitmap> bitmap = NewBitmap32(40, 20);
    FillPixels(*bitmap, bitmap->Bounds(), ColorToPixel(rgb), 255);
    return bitmap;
  }
  std::uint32_t Shown() { return driver_->ScreenPixel(box_->ClientToScreen({20, 10})); }

  std::unique_ptr<wg::TApplication> app_;
  wg::TForm* form_ = nullptr;
  wg::TCustomControl* box_ = nullptr;
  std::unique_ptr<TsCommonData> boxData_;
};

TEST_F(FadeFrames, EveryFadeEndsExactlyOnItsNewLook) {
  struct Case {
    const char* what;
    double glow;
    int state;
    int iteration;
    int newState;
    bool fast;
    int startIteration;
  };
  const Case cases[] = {
      {"to hot from rest", 0, -1, 0, 1, false, 10},
      {"to hot while a fade back is under way", 51, 0, 17, 1, false, 13},
      {"back to normal from hot", 255, -1, 10, 0, false, 10},
      {"back to normal while a hot fade is under way", 51, 1, 2, 0, false, 18},
      {"back to normal just after a hot fade began", 3, 1, 1, 0, false, 19},
      {"pressed, starting from its last frame", 255, -1, 2, 2, true, 18},
      {"a state of its own", 0, -1, 0, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxData_->AnimTimer = std::make_unique<TacThreadedTimer>();
    TacThreadedTimer& timer = *boxData_->AnimTimer;
    timer.Glow = c.glow;
    timer.State = c.state;
    timer.Iteration = c.iteration;
    timer.BmpFrom = Solid(0xFF0000);
    timer.BmpTo = Solid(0x0000FF);
    timer.InitData(boxData_.get(), c.startIteration, c.fast, c.newState, StateFadeFrame);
    StepStateFade(*boxData_);
    driver_->Advance(500);
    EXPECT_EQ(Shown(), 0x0000FFu);
    EXPECT_FALSE(FadeTimerRunning());
    EXPECT_EQ(boxData_->AnimTimer == nullptr, c.newState == 0) << "only a fade back to normal lets its timer go";
  }
}

TEST(FadeArithmetic, HalvesRoundToTheEvenNeighbour) {
  const std::pair<double, int> cases[] = {{0.5, 0},     {1.5, 2},  {2.5, 2},  {25.5, 26}, {76.5, 76}, {127.5, 128},
                                          {254.5, 254}, {0.49, 0}, {0.51, 1}, {-0.5, 0},  {-1.5, -2}, {255, 255}};
  for (const auto& [value, rounded] : cases) EXPECT_EQ(RoundHalfEven(value), rounded) << value;
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), 0);
}

}  // namespace
}  // namespace skin
