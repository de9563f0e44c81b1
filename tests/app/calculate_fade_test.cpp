// Calculate under the stored skin fades between its looks as the pointer comes and goes: the frames in between lie
// between the two looks, every fade ends exactly on its new look, a fade that replaces another goes on from the
// frame last shown, and with animation switched off in the skin effects the look changes at once. The stored skin
// has no glow masks: no glow window is ever made.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/window.h"
#include "program_fixture.h"
#include "skin/controls/skinned_button.h"
#include "skin/manage/glow_effect.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/state_fade.h"

namespace app {
namespace {

// Calculate's pixels as the screen shows them, 0xRRGGBB, row by row.
using Look = std::vector<std::uint32_t>;

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

class CalculateFade : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    calculate_ = &dynamic_cast<skin::TsButton&>(Control("sButton1"));
    // The focus in the feed field, so that Calculate is hot from the pointer alone; the pointer away from it.
    Click(Control("edFeed"));
    driver_->MoveTo(Away());
    driver_->Advance(300);
    normal_ = Shown();
    driver_->MoveTo(Over());
    driver_->Advance(300);
    hot_ = Shown();
    driver_->MoveTo(Away());
    driver_->Advance(300);
  }

  pf::Point Over() { return calculate_->ClientToScreen({calculate_->Width() / 2, calculate_->Height() / 2}); }
  pf::Point Away() { return program_->MainForm().ClientToScreen({5, 5}); }

  Look Shown() {
    driver_->Settle();
    const std::unique_ptr<pf::Bitmap> screen = driver_->Screen();
    Look look;
    for (int y = 0; y < calculate_->Height(); ++y) {
      for (int x = 0; x < calculate_->Width(); ++x) {
        const pf::Point at = calculate_->ClientToScreen({x, y});
        look.push_back(screen->Pixel(at.x, at.y) & 0xFFFFFF);
      }
    }
    return look;
  }

  // A frame between two looks: every channel within them, and neither look itself.
  ::testing::AssertionResult Between(const Look& frame, const Look& from, const Look& to) {
    if (frame == from) return ::testing::AssertionFailure() << "the frame is the old look";
    if (frame == to) return ::testing::AssertionFailure() << "the frame is the new look";
    for (std::size_t i = 0; i < frame.size(); ++i) {
      for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t a = Channel(from[i], shift), b = Channel(to[i], shift), f = Channel(frame[i], shift);
        if (f < std::min(a, b) || f > std::max(a, b)) {
          return ::testing::AssertionFailure() << "pixel " << i << " leaves the two looks";
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // The largest difference of a channel between two looks.
  static int Distance(const Look& a, const Look& b) {
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      for (int shift = 0; shift < 24; shift += 8) {
        most = std::max(most,
                        std::abs(static_cast<int>(Channel(a[i], shift)) - static_cast<int>(Channel(b[i], shift))));
      }
    }
    return most;
  }

  skin::TsButton* calculate_ = nullptr;
  Look normal_, hot_;
};

TEST_F(CalculateFade, ThePointerFadesItToTheHotLookAndBack) {
  ASSERT_NE(normal_, hot_);
  EXPECT_EQ(Shown(), normal_);
  EXPECT_FALSE(skin::FadeTimerRunning()) << "no fade runs at rest";

  driver_->MoveTo(Over());
  driver_->Advance(10);
  const Look early = Shown();
  EXPECT_TRUE(Between(early, normal_, hot_));
  driver_->Advance(30);
  const Look later = Shown();
  EXPECT_TRUE(Between(later, normal_, hot_));
  EXPECT_LT(Distance(later, hot_), Distance(early, hot_)) << "each frame nearer the hot look";
  driver_->Advance(110);
  EXPECT_EQ(Shown(), hot_) << "the fade ends exactly on the hot look";
  EXPECT_FALSE(skin::FadeTimerRunning());

  driver_->MoveTo(Away());
  driver_->Advance(10);
  EXPECT_TRUE(Between(Shown(), hot_, normal_));
  driver_->Advance(300);
  EXPECT_EQ(Shown(), normal_) << "the fade back ends exactly on the normal look";
  EXPECT_FALSE(skin::FadeTimerRunning());
  EXPECT_EQ(calculate_->SkinData().AnimTimer, nullptr) << "after a fade back to normal the button lets its timer go";
}

TEST_F(CalculateFade, MovingInAndOutQuicklyGoesOnFromTheFrameLastShown) {
  driver_->MoveTo(Over());
  driver_->Advance(10);
  const Look lastShown = Shown();
  ASSERT_TRUE(Between(lastShown, normal_, hot_));
  driver_->MoveTo(Away());
  const Look firstBack = Shown();
  EXPECT_LE(Distance(firstBack, lastShown), 1) << "not from the hot look, which was never shown";
  EXPECT_GT(Distance(hot_, lastShown), 1);
  driver_->Advance(20);
  driver_->MoveTo(Over());  // and in again before the fade back is over
  const Look inAgain = Shown();
  EXPECT_TRUE(Between(inAgain, normal_, hot_));
  EXPECT_LT(Distance(inAgain, hot_), Distance(lastShown, hot_)) << "on from where the fade was, not from normal";
  driver_->Advance(200);
  EXPECT_EQ(Shown(), hot_);
  driver_->MoveTo(Away());
  driver_->Advance(300);
  EXPECT_EQ(Shown(), normal_);
}

TEST_F(CalculateFade, APressFadesQuicklyAndTheClickEndsOnTheHotLook) {
  driver_->MoveTo(Over());
  driver_->Advance(200);
  driver_->Press(Over());
  const Look pressing = Shown();
  driver_->Advance(50);
  const Look pressed = Shown();
  EXPECT_NE(pressed, hot_);
  EXPECT_TRUE(Between(pressing, hot_, pressed)) << "the press fades too";
  driver_->Release(Over());
  EXPECT_EQ(dynamic_cast<wg::TControl&>(Control("sLabel1")).Caption(), "3.0625 µm");
  driver_->Advance(200);
  EXPECT_FALSE(skin::FadeTimerRunning());
  // The click left Calculate focused: hot, with its focus dots, exactly as it paints itself afresh.
  EXPECT_EQ(calculate_->ButtonState(), skin::csHot);
  const Look end = Shown();
  EXPECT_NE(end, hot_);
  calculate_->SkinData().Invalidate(true);
  EXPECT_EQ(Shown(), end);
}

TEST_F(CalculateFade, AFadeWithFewFramesLeftStillEndsOnItsNewLook) {
  driver_->MoveTo(Over());
  driver_->Advance(10);
  // A new caption stops the fade: the button shows its hot look in full, and its fade has no frame to go on from.
  calculate_->SetCaption("Compute");
  driver_->Settle();
  EXPECT_FALSE(calculate_->SkinData().AnimationRunning());
  driver_->Press(Over());
  driver_->Advance(100);
  const Look end = Shown();
  EXPECT_NE(end, hot_);
  calculate_->SkinData().Invalidate(true);
  EXPECT_EQ(Shown(), end) << "the pressed look, as the button paints it afresh";
  driver_->Release(Over());
}

TEST_F(CalculateFade, WithAnimationOffInTheSkinEffectsTheLookChangesAtOnce) {
  skin::DefaultManager->Effects().AllowAnimation = false;
  driver_->MoveTo(Over());
  EXPECT_EQ(Shown(), hot_);
  EXPECT_FALSE(skin::FadeTimerRunning());
  EXPECT_EQ(calculate_->SkinData().AnimTimer, nullptr);
  driver_->MoveTo(Away());
  EXPECT_EQ(Shown(), normal_);
}

TEST_F(CalculateFade, TheStoredSkinMakesNoGlowWindow) {
  const std::size_t windows = pf::GetTopLevelWindows().size();
  driver_->MoveTo(Over());
  EXPECT_EQ(calculate_->SkinData().GlowID, -1);
  EXPECT_EQ(skin::LiveGlowCount(), 0);
  driver_->Advance(200);
  EXPECT_EQ(pf::GetTopLevelWindows().size(), windows) << "only the fade's own timer window came and went";
  driver_->Click(Over());
  driver_->MoveTo(Away());
  driver_->Advance(300);
  EXPECT_EQ(skin::LiveGlowCount(), 0);
  EXPECT_EQ(pf::GetTopLevelWindows().size(), windows);
}

}  // namespace
}  // namespace app
