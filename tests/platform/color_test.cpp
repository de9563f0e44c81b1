/*
 * Tests the system colour table and its redirect hook. ResolveColor turns values naming a system
 * colour into RGB and passes every other value through. A SysColorRedirect can override single
 * entries for GetSysColor, for system brushes and for pen colours, until ClearSysColorRedirect
 * restores the classic set. The fixture clears the redirect after every test so an override cannot
 * leak into the next one.
 */
#include "platform/color.h"

#include <gtest/gtest.h>

namespace pf {
namespace {

class SysColors : public ::testing::Test {
 protected:
  void TearDown() override { ClearSysColorRedirect(); }
};

TEST_F(SysColors, ResolveTurnsSystemColourValuesIntoTheirRgbAndKeepsEverythingElse) {
  struct Case {
    Color in;
    Color out;
  };
  for (const Case& c :
       {Case{0xFF00000F, Rgb(212, 208, 200)},  // button face, as skins store it
        Case{SysColorValue(COLOR_WINDOW), Rgb(255, 255, 255)}, Case{SysColorValue(COLOR_HIGHLIGHT), Rgb(10, 36, 106)},
        Case{SysColorValue(COLOR_3DDKSHADOW), Rgb(64, 64, 64)}, Case{SysColorValue(COLOR_INFOBK), Rgb(255, 255, 225)},
        Case{0xFF000019, 0},  // 25 names no colour
        Case{0xFF0000FF, 0}, Case{Rgb(1, 2, 3), Rgb(1, 2, 3)},
        Case{CLR_NONE, CLR_NONE},  // still recognisable as "no colour" after resolving
        Case{CLR_KEY, CLR_KEY}}) {
    EXPECT_EQ(ResolveColor(c.in), c.out) << std::hex << c.in;
  }
  // Indices outside the table read as 0 rather than failing.
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColor(31), 0u);
  EXPECT_EQ(RedOf(Rgb(10, 36, 106)), 10);
  EXPECT_EQ(GreenOf(Rgb(10, 36, 106)), 36);
  EXPECT_EQ(BlueOf(Rgb(10, 36, 106)), 106);
}

TEST_F(SysColors, RedirectAnswersOnlyForWhatItNamesAndClearingRestoresTheClassicSet) {
  SysColorRedirect redirect;
  redirect.sysColor = [](int index) -> std::optional<Color> {
    if (index == COLOR_WINDOW) return Rgb(1, 2, 3);
    return std::nullopt;
  };
  redirect.brushColor = [](int index) -> std::optional<Color> {
    if (index == COLOR_HIGHLIGHT) return Rgb(4, 5, 6);
    return std::nullopt;
  };
  // penColor sees every colour passed to CreatePen. Here 15 becomes Rgb(7, 8, 9), while 16 is
  // returned unchanged.
  redirect.penColor = [](Color c) { return c == 15 ? Rgb(7, 8, 9) : c; };
  SetSysColorRedirect(redirect);

  EXPECT_EQ(GetSysColor(COLOR_WINDOW), Rgb(1, 2, 3));
  EXPECT_EQ(ResolveColor(SysColorValue(COLOR_WINDOW)), Rgb(1, 2, 3));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Rgb(212, 208, 200));
  // GetClassicSysColor bypasses the redirect and always answers from the built-in table.
  EXPECT_EQ(GetClassicSysColor(COLOR_WINDOW), Rgb(255, 255, 255));
  EXPECT_EQ(GetSysColorBrush(COLOR_HIGHLIGHT), SolidBrush(Rgb(4, 5, 6)));
  // A brush the redirect does not name keeps the classic colour, even where the system colour is redirected.
  EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), SolidBrush(Rgb(255, 255, 255)));
  EXPECT_EQ(CreatePen(PS_SOLID, 1, 15).color, Rgb(7, 8, 9));
  EXPECT_EQ(CreatePen(PS_SOLID, 1, 16).color, 16u);

  ClearSysColorRedirect();
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), Rgb(255, 255, 255));
  EXPECT_EQ(GetSysColorBrush(COLOR_HIGHLIGHT), SolidBrush(Rgb(10, 36, 106)));
  EXPECT_EQ(CreatePen(PS_SOLID, 1, 15).color, 15u);
}

TEST_F(SysColors, RedirectMayClearItselfWhileAnswering) {
  SysColorRedirect redirect;
  redirect.sysColor = [](int) -> std::optional<Color> {
    // The redirect clears itself during its own call. Its answer is still used for this lookup,
    // and the next lookup falls back to the classic colour.
    ClearSysColorRedirect();
    return Rgb(9, 9, 9);
  };
  SetSysColorRedirect(redirect);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), Rgb(9, 9, 9));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), Rgb(255, 255, 255));
}

TEST_F(SysColors, NoColourMakesNullBrushesAndPens) {
  EXPECT_TRUE(SolidBrush(CLR_NONE).null);
  EXPECT_FALSE(SolidBrush(0).null);
  EXPECT_TRUE(NullBrush().null);
  EXPECT_EQ(CreatePen(PS_SOLID, 1, CLR_NONE).style, PS_NULL);
  // A pen width of 0 is raised to 1.
  EXPECT_EQ(CreatePen(PS_DOT, 0, 0).width, 1);
}

}  // namespace
}  // namespace pf
