// The arithmetic of the window animations: how many pictures a time gives, and each picture's opacity and
// rectangle when a form is shown (fading in, growing) and hidden (fading out, shrinking).
#include "skin/manage/window_animation.h"

#include <gtest/gtest.h>

namespace skin {
namespace {

TEST(WindowAnimationArithmetic, ATimeGivesOneFramePerTenMilliseconds) {
  for (auto [time, frames] : {std::pair{0u, 0}, {9u, 0}, {10u, 1}, {150u, 15}, {199u, 19}, {200u, 20}, {65535u, 6553}})
    EXPECT_EQ(AnimationFrames(time), frames) << time;
}

TEST(WindowAnimationArithmetic, WithoutFramesAShowIsOneFinalPictureAndAHideNone) {
  const auto show = ShowPictures({100, 80}, 0, 200, TacAnimType::atAero);
  ASSERT_EQ(show.size(), 1u);
  EXPECT_EQ(show[0], (AnimationPicture{200, {0, 0, 100, 80}}));
  EXPECT_TRUE(HidePictures({100, 80}, 0, 255, TacAnimType::atAero).empty());
}

TEST(WindowAnimationArithmetic, AFadingShowRisesBySteadyStepsToTheFinalOpacity) {
  const auto pictures = ShowPictures({100, 80}, 20, 255, TacAnimType::atFading);
  ASSERT_EQ(pictures.size(), 21u);
  // 12.75, 25.5, 38.25 ... rounded to the nearest; the last two at full opacity.
  const int expected[] = {13,  26,  38,  51,  64,  77,  89,  102, 115, 128, 140,
                          153, 166, 179, 191, 204, 217, 230, 242, 255, 255};
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(pictures[i].opacity, expected[i]) << i;
    EXPECT_EQ(pictures[i].rect, (pf::Rect{0, 0, 100, 80})) << i;
  }
}

TEST(WindowAnimationArithmetic, AShowEndsAtTheFormsOwnOpacity) {
  const auto pictures = ShowPictures({100, 80}, 10, 200, TacAnimType::atFading);
  ASSERT_EQ(pictures.size(), 11u);
  EXPECT_EQ(pictures[0].opacity, 20);
  EXPECT_EQ(pictures[9].opacity, 200);
  EXPECT_EQ(pictures[10].opacity, 200);
  for (const auto& picture : pictures) EXPECT_LE(picture.opacity, 200);
}

TEST(WindowAnimationArithmetic, AZoomedShowGrowsFromAnEighthInsideEachEdgeToTheWholeImage) {
  const auto pictures = ShowPictures({160, 80}, 4, 255, TacAnimType::atAero);
  ASSERT_EQ(pictures.size(), 5u);
  // W/8 = 20 and H/8 = 10, moved out by a quarter of that after each picture.
  EXPECT_EQ(pictures[0].rect, (pf::Rect{20, 10, 140, 70}));
  EXPECT_EQ(pictures[1].rect, (pf::Rect{15, 8, 145, 73}));  // 7.5 and 72.5 round away from zero
  EXPECT_EQ(pictures[2].rect, (pf::Rect{10, 5, 150, 75}));
  EXPECT_EQ(pictures[4].rect, (pf::Rect{0, 0, 160, 80}));
}

TEST(WindowAnimationArithmetic, AZoomedHideShrinksToAnEighthInsideEachEdgeAndFadesToNothing) {
  const auto pictures = HidePictures({160, 80}, 15, 255, TacAnimType::atAero);
  ASSERT_EQ(pictures.size(), 16u);
  EXPECT_EQ(pictures[0].opacity, 238);
  EXPECT_EQ(pictures[0].rect, (pf::Rect{0, 0, 160, 80}));
  EXPECT_EQ(pictures[14].opacity, 0);
  EXPECT_EQ(pictures[15].opacity, 0);
  EXPECT_EQ(pictures[15].rect, (pf::Rect{20, 10, 140, 70}));
  for (std::size_t i = 1; i < pictures.size(); ++i) {
    EXPECT_LE(pictures[i].opacity, pictures[i - 1].opacity) << i;
    EXPECT_GE(pictures[i].rect.left, pictures[i - 1].rect.left) << i;
  }
}

TEST(WindowAnimationArithmetic, AFadingHideKeepsTheWholeImage) {
  for (const auto& picture : HidePictures({30, 20}, 3, 255, TacAnimType::atFading))
    EXPECT_EQ(picture.rect, (pf::Rect{0, 0, 30, 20}));
  const auto pictures = HidePictures({30, 20}, 3, 255, TacAnimType::atFading);
  EXPECT_EQ(pictures[0].opacity, 170);
  EXPECT_EQ(pictures[1].opacity, 85);
  EXPECT_EQ(pictures[2].opacity, 0);
}

}  // namespace
}  // namespace skin
