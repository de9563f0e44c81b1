// The skinned push button on a form of the headless desktop: its section's looks in the normal, hot, pressed and
// default states, the caption's colours and place, the focus dots, the keyboard, the disabled look, the classic
// look without a skin, and what a skin change costs it.
#include "skin/controls/skinned_button.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "skin/controls/registration.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/glow_effect.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/state_fade.h"
#include "skin/render/bitmap32.h"
#include "skin/render/recolor.h"
#include "tests/skin/data/image_builder.h"
#include "tests/skin/data/package_builder.h"
#include "tests/skin/manage/stored_skin_helpers.h"
#include "widget/forms.h"
#include "widget/layout_reader.h"
#include "widget/sysutils.h"

namespace skin {
namespace {

// As the screen shows them, 0xRRGGBB.
constexpr std::uint32_t kFace = 0xC0C0C0, kHotFace = 0xE0E0E0, kText = 0x202020, kHotText = 0x800000;

// The skin has a three-state BUTTON section and a four-state FOURSTATES section. Its colours are
// written blue first: HOTFONTCOLOR $000080 appears on screen as kHotText 0x800000, while the greys
// read the same either way round.
std::vector<std::uint8_t> Package() {
  return testing::MakePackage(
      {{"Options.dat",
        "[GLOBALINFO]\r\nVERSION=8.00\r\nCOLOR=$ECECEC\r\nFONTCOLOR=$282828\r\n"
        "[BUTTON]\r\nSTATES=3\r\nCOLOR=$C0C0C0\r\nHOTCOLOR=$E0E0E0\r\nFONTCOLOR=$202020\r\nHOTFONTCOLOR=$000080\r\n"
        "TRANSPARENCY=0\r\nHOTTRANSPARENCY=0\r\n"
        "[FOURSTATES]\r\nSTATES=4\r\nCOLOR=$C0C0C0\r\nHOTCOLOR=$E0E0E0\r\n"}});
}

// Each test starts with a shown 320 x 200 form on a 1024 x 768 headless desktop. The form holds a
// focused edit box and one 120 x 30 button, button_, under a skin manager that uses the test
// package.
class SkinnedButton : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({1024, 768});
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    // The skinned control classes are registered before any form or control is made.
    RegisterSkinControlClasses();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    form_ = wg::Make<wg::TForm>(app_.get());
    form_->SetBounds(100, 100, 320, 200);
    // The edit box comes first in the tab order and takes the focus, so that a button shows its state from the
    // mouse alone.
    edit_ = wg::Make<wg::TEdit>(form_);
    edit_->SetParent(form_);
    edit_->SetBounds(200, 140, 80, 21);
    manager_ = wg::Make<TsSkinManager>(form_);
    // The skin is in use before the button is made and the form shown, so the first paint already
    // has the skinned look.
    testing::UseStoredSkin(*manager_, "Test", Package());
    button_ = Button("HIllH", 20, 20);
    form_->Show();
    // Settle lets the showing and focusing finish before the focus is checked.
    driver_->Settle();
    ASSERT_TRUE(edit_->Focused());
  }
  void TearDown() override {
    // Dropping the application frees the form and everything on it; the pump then handles the
    // messages their going leaves behind.
    app_.reset();
    pf::PumpMessages();
  }

  // Every button made here has the same font and counts its clicks in clicks_, so the caption's
  // pixels and the click checks mean the same in each test.
  TsButton* Button(const std::string& caption, int left, int top, int width = 120, int height = 30) {
    auto* button = wg::Make<TsButton>(form_);
    button->SetParent(form_);
    button->SetBounds(left, top, width, height);
    // Letters with upright strokes in a size where they cover whole pixels.
    button->Font().SetName("Tahoma");
    button->Font().SetHeight(-16);
    button->SetCaption(caption);
    button->OnClick = [this](wg::TComponent*) { ++clicks_; };
    return button;
  }
  // Turns a point in a control's client area into screen coordinates for the driver and the screen
  // pixels.
  pf::Point At(const wg::TControl& c, int x, int y) { return c.ClientToScreen({x, y}); }
  // State changes fade; the longest fade, back to normal, takes 20 frames of 10 ms.
  void LetFadesEnd() { driver_->Advance(250); }
  pf::Point Centre(const wg::TControl& c) { return At(c, c.Width() / 2, c.Height() / 2); }
  // The face away from the caption.
  std::uint32_t Face(const wg::TControl& c) { return driver_->ScreenPixel(At(c, 4, c.Height() / 2)); }
  // The darkest pixel over the control and the column it is first seen in.
  std::pair<std::uint32_t, int> Darkest(const wg::TControl& c) {
    // One screen capture is taken and scanned, instead of asking the driver pixel by pixel.
    const std::unique_ptr<pf::Bitmap> screen = driver_->Screen();
    std::uint32_t best = 0xFFFFFF;
    // 1000 is above the largest channel sum, 3 * 255 = 765, so the first pixel always becomes the
    // first best.
    int bestSum = 1000, column = -1;
    // Columns run in the outer loop and only a strictly smaller sum replaces the best, so on a tie
    // the leftmost column is kept. This makes the returned column the caption's left edge.
    for (int x = 0; x < c.Width(); ++x) {
      for (int y = 0; y < c.Height(); ++y) {
        const pf::Point p = At(c, x, y);
        const std::uint32_t v = screen->Pixel(p.x, p.y) & 0xFFFFFF;
        const int sum = static_cast<int>(((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF));
        if (sum < bestSum) bestSum = sum, best = v, column = x;
      }
    }
    return {best, column};
  }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<pf::UiDriver> driver_;
  std::unique_ptr<wg::TApplication> app_;
  wg::TForm* form_ = nullptr;
  wg::TEdit* edit_ = nullptr;
  TsSkinManager* manager_ = nullptr;
  TsButton* button_ = nullptr;
  int clicks_ = 0;
};

TEST_F(SkinnedButton, TheMouseMakesItHotPressesItAndClicksItOnReleaseOverIt) {
  button_->SetShowFocus(false);  // the press focuses it: its dots would be the darkest pixels
  EXPECT_EQ(button_->SkinData().SkinIndex, manager_->CommonData().GetSkinIndex("BUTTON")) << "the button section";
  EXPECT_EQ(Face(*button_), kFace);
  // The column of the normal caption is the reference for the one-pixel shift of the pressed look.
  const auto [normalText, normalColumn] = Darkest(*button_);
  EXPECT_EQ(normalText, kText);

  // Moving the pointer over the button starts the fade to hot; the checks wait for it to end.
  driver_->MoveTo(Centre(*button_));
  LetFadesEnd();
  EXPECT_EQ(button_->ButtonState(), csHot);
  EXPECT_EQ(Face(*button_), kHotFace);
  EXPECT_EQ(Darkest(*button_).first, kHotText);

  driver_->Press(Centre(*button_));
  LetFadesEnd();
  EXPECT_EQ(button_->ButtonState(), csPressed);
  EXPECT_EQ(Face(*button_), kHotFace) << "the pressed state takes the hot look";
  EXPECT_EQ(Darkest(*button_).second, normalColumn + 1) << "the caption moves one pixel to the right";
  EXPECT_EQ(clicks_, 0);

  driver_->Release(Centre(*button_));
  LetFadesEnd();
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(button_->ButtonState(), csHot) << "focused by the press, and under the pointer";
  EXPECT_EQ(Darkest(*button_).second, normalColumn);

  // Both steps are needed to get back to normal: the pointer leaves, and the press's focus goes to
  // the edit box, since a focused button stays hot.
  driver_->MoveTo(At(*form_, 300, 5));
  edit_->SetFocus();
  LetFadesEnd();
  EXPECT_EQ(button_->ButtonState(), csNormal);
  EXPECT_EQ(Face(*button_), kFace);
}

TEST_F(SkinnedButton, ReleasedAwayFromItItDoesNotClickAndGoesBackToNormal) {
  // With the edit box also out of the tab order, nothing is left for the press to move the focus
  // to.
  edit_->SetTabStop(false);
  button_->SetTabStop(false);  // the press must not leave it focused, and so hot
  driver_->Press(Centre(*button_));
  EXPECT_EQ(button_->ButtonState(), csPressed);
  // The pointer is dragged off while still held, so the release lands on the form, outside the
  // button.
  driver_->Drag(Centre(*button_), At(*form_, 300, 5));
  driver_->Release(At(*form_, 300, 5));
  EXPECT_EQ(clicks_, 0);
  edit_->SetFocus();
  driver_->Settle();
  EXPECT_EQ(button_->ButtonState(), csNormal);
  EXPECT_EQ(Face(*button_), kFace);
}

TEST_F(SkinnedButton, AFocusedButtonIsHotWithDotsAroundItsCaption) {
  // Here the button takes the focus from code, not from a press.
  button_->SetFocus();
  driver_->Settle();
  EXPECT_TRUE(button_->IsFocused) << "the active button of its form";
  EXPECT_EQ(Face(*button_), kHotFace);

  // The caption's box: the text's size centred, a pixel wider on each side; the dots a margin further out.
  wg::TBitmap measure(1, 1);
  measure.Canvas().Font().Assign(button_->Font());
  const pf::Size text = measure.Canvas().TextExtent("HIllH");
  // Worked example: for text 40 x 19, left = (120 - 40) / 2 - 1 = 39 and top = 5, giving the
  // caption box 39..81 across and 5..25 down.
  const int left = (120 - text.cx) / 2 - 1, top = (30 - text.cy) / 2;
  const pf::Rect caption{left, top, left + text.cx + 2, 30 - top};
  EXPECT_EQ(button_->CaptionRect(), caption);
  // The dots' frame is two pixels wider than the caption box on each side and one row taller, but
  // held between rows 3 and 27 of the 30-pixel button.
  const pf::Rect dots{caption.left - 2, std::max(caption.top - 1, 3), caption.right + 2,
                      std::min(caption.bottom + 1, 27)};
  auto shown = [&](int x, int y) { return driver_->ScreenPixel(At(*button_, x, y)); };
  // Along the top and bottom rows every pixel at an odd distance from the left edge, down the sides every pixel at
  // an odd distance from the top edge.
  auto dot = [&](int x, int y) {
    // A pixel is a dot when it lies on the top or bottom row at an odd offset from the frame's
    // left, or on the left or right column at an odd offset from its top.
    const bool row = y == dots.top || y == dots.bottom - 1, column = x == dots.left || x == dots.right - 1;
    return (row && (x - dots.left) % 2 == 1) || (column && (y - dots.top) % 2 == 1);
  };
  for (int y = dots.top; y < dots.bottom; ++y) {
    for (int x = dots.left; x < dots.right; ++x) {
      // Only the frame's own pixels are checked, because the caption fills the inside.
      const bool onFrame = y == dots.top || y == dots.bottom - 1 || x == dots.left || x == dots.right - 1;
      if (onFrame) {
        EXPECT_EQ(shown(x, y), dot(x, y) ? kHotText : kHotFace) << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(shown(dots.left - 1, dots.top + 1), kHotFace) << "nothing outside the frame";

  button_->SetShowFocus(false);
  driver_->Settle();
  EXPECT_EQ(shown(dots.left, dots.top + 1), kHotFace) << "without ShowFocus no dots";
}

TEST_F(SkinnedButton, SpaceShowsThePressedLookWhileHeldAndClicksOnReleaseEnterClicksAtOnce) {
  button_->SetFocus();
  driver_->Settle();
  const int column = Darkest(*button_).second;
  // The key goes down and its character is typed. The button should take the pressed look and move
  // its caption, but must not click until the key comes up.
  driver_->KeyDown(pf::VK_SPACE);
  driver_->Type(" ");
  EXPECT_EQ(button_->ButtonState(), csPressed);
  EXPECT_EQ(Darkest(*button_).second, column + 1);
  EXPECT_EQ(clicks_, 0);
  driver_->KeyUp(pf::VK_SPACE);
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(Darkest(*button_).second, column);
  // Key sends the whole press and release of Enter, which clicks at once without a pressed look
  // being waited for.
  driver_->Key(pf::VK_RETURN);
  EXPECT_EQ(clicks_, 2);
}

TEST_F(SkinnedButton, TheDefaultButtonShowsTheDefaultStateOnlyWhereItsSectionHasOne) {
  button_->SetDefault(true);
  // ButtonState reports csDefault whatever the section has, while PaintedState reports the look
  // actually drawn.
  EXPECT_EQ(button_->ButtonState(), csDefault);
  EXPECT_EQ(button_->PaintedState(), csHot) << "three states: the hot look stands in";
  driver_->Settle();
  EXPECT_EQ(Face(*button_), kHotFace);
  // FOURSTATES has STATES=4, so it has a look of its own for the default state.
  button_->SkinData().SetSkinSection("FOURSTATES");
  EXPECT_EQ(button_->PaintedState(), csDefault);
  button_->SetDefault(false);
  EXPECT_EQ(button_->PaintedState(), csNormal);
}

TEST_F(SkinnedButton, ADisabledButtonIsItsNormalLookFadedIntoTheParent) {
  button_->SetEnabled(false);
  driver_->Settle();
  // The expected face comes from putting the skin's button face into a 1 x 1 32-bit bitmap and
  // dimming it with DimFade against the parent's button-face colour, the same way the button's
  // disabled look is made.
  std::unique_ptr<pf::Bitmap> expected = NewBitmap32(1, 1);
  FillPixels(*expected, {0, 0, 1, 1}, 0xC0C0C0, 255);
  const pf::Color parent = pf::ResolveColor(pf::SysColorValue(pf::COLOR_BTNFACE));
  DimDisabled(*expected, DimFade, parent, {0, 0}, TCacheInfo{nullptr, 0, 0, parent, {}, false});
  EXPECT_EQ(Face(*button_), expected->Pixel(0, 0) & 0xFFFFFF);
  // This check makes sure the dimming changed the colour at all, so the equality above cannot pass
  // with the face left untouched.
  EXPECT_NE(Face(*button_), kFace);
}

TEST_F(SkinnedButton, WithoutASkinItHasTheClassicLookAndStillClicks) {
  manager_->SetActive(false);
  driver_->Settle();
  EXPECT_FALSE(button_->SkinData().Skinned());
  // A form pixel far from both controls gives the classic button-face colour as the screen shows
  // it.
  const std::uint32_t btnFace = driver_->ScreenPixel(At(*form_, 300, 5));
  EXPECT_EQ(Face(*button_), btnFace);
  EXPECT_EQ(driver_->ScreenPixel(At(*button_, 1, 1)), 0xFFFFFFu) << "the raised edge's highlight";
  EXPECT_EQ(Darkest(*button_).first, 0x000000u) << "the caption in the button text colour";
  driver_->Click(Centre(*button_));
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(driver_->ScreenPixel(At(*button_, 0, 0)), 0x000000u) << "focused, it wears the dark frame";

  // Turning the skin back on with the pointer away and the focus in the edit box should bring back
  // the normal skinned face.
  manager_->SetActive(true);
  edit_->SetFocus();
  driver_->MoveTo(At(*form_, 300, 5));
  EXPECT_TRUE(button_->SkinData().Skinned());
  EXPECT_EQ(Face(*button_), kFace);
}

TEST_F(SkinnedButton, ASkinChangePaintsEachButtonOnce) {
  TsButton* second = Button("HIH", 20, 80);
  driver_->Settle();
  int asked = 0;
  // The form's WindowProc is wrapped to count each SKC_GET_BG request it receives, then the
  // message goes on to the original handler.
  auto formProc = form_->WindowProc;
  form_->WindowProc = [&, formProc](wg::TMessage& m) {
    if (m.Msg == SKM_COMMAND && SubCommandOf(m.WParam) == SKC_GET_BG) ++asked;
    formProc(m);
  };
  std::map<TsButton*, int> paints;
  // Each button's WindowProc is wrapped to count its WM_PAINT messages. Each wrapper captures its
  // own previous handler by value, so the chain goes on after this loop.
  for (TsButton* b : {button_, second}) {
    auto previous = b->WindowProc;
    b->WindowProc = [&, b, previous](wg::TMessage& m) {
      if (m.Msg == pf::WM_PAINT) ++paints[b];
      previous(m);
    };
  }
  // A hue turn of 180 changes the skin, so every button must rebuild its look.
  manager_->SetHueOffset(180);
  driver_->Settle();
  EXPECT_EQ(paints[button_], 1);
  EXPECT_EQ(paints[second], 1);
  EXPECT_EQ(asked, 2) << "each button asked for its background once, to paint its cache";
  EXPECT_EQ(Face(*second), kFace) << "grey turned round stays grey";
  // Worked value: the text colour 0x202020 with its hue turned 180, turned into a pixel and masked
  // to 0xRRGGBB.
  EXPECT_EQ(Darkest(*second).first, ColorToPixel(ShiftColorHue(180, 0x202020)) & 0xFFFFFF);

  // Nothing changed: the form paints again, the buttons copy their caches.
  asked = 0;
  // The form is invalidated, and RedrawWindow with RDW_ALLCHILDREN repaints every child as well,
  // while nothing in the skin has changed.
  form_->Invalidate();
  pf::RedrawWindow(form_->WindowHandle(), nullptr, nullptr, pf::RDW_INVALIDATE | pf::RDW_ALLCHILDREN);
  driver_->Settle();
  // One more paint with no background request shows that the button copied the cache it already
  // had.
  EXPECT_EQ(paints[button_], 2);
  EXPECT_EQ(asked, 0);
}

TEST_F(SkinnedButton, ANewCaptionIsPaintedCentred) {
  button_->SetCaption("A much longer caption");
  driver_->Settle();
  int first = -1, last = -1;
  const std::unique_ptr<pf::Bitmap> screen = driver_->Screen();
  for (int x = 0; x < button_->Width(); ++x) {
    for (int y = 0; y < button_->Height(); ++y) {
      const pf::Point p = At(*button_, x, y);
      // Any pixel that is not the face counts as caption, which gives the leftmost and rightmost
      // caption columns.
      if ((screen->Pixel(p.x, p.y) & 0xFFFFFF) != kFace) {
        if (first < 0) first = x;
        last = x;
      }
    }
  }
  ASSERT_GE(first, 0);
  // For a centred caption first + last is close to Width - 1. On the 120-pixel button, columns
  // 10..109 give 119; up to 3 of rounding is allowed.
  EXPECT_NEAR(first + last, button_->Width() - 1, 3) << first << ".." << last;
}

TEST_F(SkinnedButton, ALayoutSetsTheButtonsOwnSettingsAndItsSkinData) {
  auto* panel = wg::Make<wg::TForm>(app_.get());
  // The layout text sets the button's own properties and, through the SkinData prefix, the
  // properties of its skin data.
  wg::ReadLayout(*panel,
                 "object Panel: TForm\n"
                 "  object b: TsButton\n"
                 "    Caption = 'Stored'\n"
                 "    AnimatEvents = [aeMouseEnter, aeMouseUp]\n"
                 "    DisabledKind = [dkBlended, dkGrayed]\n"
                 "    FocusMargin = 3\n"
                 "    ContentMargin = 4\n"
                 "    ShowFocus = False\n"
                 "    SkinData.SkinSection = 'fourstates'\n"
                 "    SkinData.HUEOffset = 20\n"
                 "  end\n"
                 "end\n");
  auto* b = dynamic_cast<TsButton*>(panel->FindComponent("b"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->AnimatEvents(), unsigned{aeMouseEnter | aeMouseUp});
  EXPECT_EQ(b->DisabledKind(), unsigned{dkBlended | dkGrayed});
  EXPECT_EQ(b->FocusMargin(), 3);
  EXPECT_EQ(b->ContentMargin(), 4);
  EXPECT_FALSE(b->ShowFocus());
  // The section is written in lower case but stored in upper case, and it resolves to the same
  // index as FOURSTATES.
  EXPECT_EQ(b->SkinData().SkinSection(), "FOURSTATES");
  EXPECT_EQ(b->SkinData().SkinIndex, manager_->CommonData().GetSkinIndex("FOURSTATES"));
  EXPECT_EQ(b->SkinData().HUEOffset(), 20);
  // A set member that does not exist makes the reader throw EReadError instead of skipping it.
  EXPECT_THROW(wg::ReadLayout(*wg::Make<wg::TForm>(app_.get()),
                              "object P: TForm\n  object c: TsButton\n    AnimatEvents = [aeSideways]\n  end\nend\n"),
               wg::EReadError);
}

// ---- Fades ----

// A frame of a fade between the faces C0C0C0 and E0E0E0 keeps `weight` / 256 of the first:
// ((first - second) * weight + second * 256) >> 8 in each channel.
std::uint32_t FadeFrame(std::uint32_t first, std::uint32_t second, int weight) {
  // Only the lowest channel is computed and copied to all three, which is enough for the grey
  // faces here. Example for weight 229 (255 - 26): a = 192, b = 224, ((-32 * 229) + 224 * 256) >>
  // 8 = 50016 >> 8 = 195, which is 0xC3.
  const int a = static_cast<int>(first & 0xFF), b = static_cast<int>(second & 0xFF);
  const auto channel = static_cast<std::uint32_t>(((a - b) * weight + b * 256) >> 8);
  return channel << 16 | channel << 8 | channel;
}

TEST_F(SkinnedButton, EnteringFadesTheFaceFrameByFrameToTheHotLook) {
  driver_->MoveTo(Centre(*button_));
  // Ten frames: the fade level climbs 25.5 a frame, rounded halves to even (26, 51, 76, 102, ...), and the old
  // face keeps 255 - level of the weight.
  EXPECT_EQ(Face(*button_), 0xC3C3C3u) << "the first frame at once";
  // The first frame is drawn as soon as the pointer enters, at level 26, giving 0xC3C3C3 as worked
  // out in FadeFrame.
  EXPECT_EQ(Face(*button_), FadeFrame(kFace, kHotFace, 255 - 26));
  // One 10 ms frame gives the second level, 51.
  driver_->Advance(10);
  EXPECT_EQ(Face(*button_), FadeFrame(kFace, kHotFace, 255 - 51));
  // Three more frames: level 5 * 25.5 = 127.5, which rounds to the even 128.
  driver_->Advance(30);
  EXPECT_EQ(Face(*button_), FadeFrame(kFace, kHotFace, 255 - 128));
  EXPECT_TRUE(button_->SkinData().AnimationRunning());
  // Frames six to ten reach level 255, and with that the animation and the shared fade timer stop.
  driver_->Advance(50);
  EXPECT_EQ(Face(*button_), kHotFace) << "the tenth frame is the hot face itself";
  EXPECT_FALSE(button_->SkinData().AnimationRunning());
  EXPECT_FALSE(FadeTimerRunning());
}

TEST_F(SkinnedButton, LeavingFadesBackInTwentyFramesThatEndOnTheNormalFace) {
  driver_->MoveTo(Centre(*button_));
  LetFadesEnd();
  driver_->MoveTo(At(*form_, 300, 5));
  // From level 255 down 12.75 a frame; the level is now the hot face's weight.
  EXPECT_EQ(Face(*button_), FadeFrame(kHotFace, kFace, 242));
  // 18 more frames make the nineteenth: 255 - 19 * 12.75 = 12.75, which rounds to 13.
  driver_->Advance(180);
  EXPECT_EQ(Face(*button_), FadeFrame(kHotFace, kFace, 13)) << "the nineteenth frame";
  EXPECT_NE(button_->SkinData().AnimTimer, nullptr);
  driver_->Advance(10);
  EXPECT_EQ(Face(*button_), kFace) << "the last frame has the normal face's whole weight";
  EXPECT_EQ(button_->SkinData().AnimTimer, nullptr) << "the fade back to normal lets the timer go";
  EXPECT_FALSE(FadeTimerRunning());
}

TEST_F(SkinnedButton, AChangeThatDoesNotFadeEndsARunningFadeOnItsOwnLook) {
  // Only aeMouseEnter is left in AnimatEvents.
  button_->SetAnimatEvents(aeMouseEnter);  // entering fades, leaving does not
  driver_->MoveTo(Centre(*button_));
  // Two frames into the fade to hot, the pointer leaves. That change has no fade, so it must show
  // the normal face at once and end the running fade.
  driver_->Advance(20);
  driver_->MoveTo(At(*form_, 300, 5));
  EXPECT_EQ(Face(*button_), kFace) << "at once";
  driver_->Advance(200);
  EXPECT_EQ(Face(*button_), kFace) << "the fade to hot did not go on";
  EXPECT_FALSE(FadeTimerRunning());
}

TEST_F(SkinnedButton, AButtonGoneInTheMiddleOfItsFadeTakesItsFadeWithIt) {
  driver_->MoveTo(Centre(*button_));
  ASSERT_TRUE(FadeTimerRunning());
  // The button is freed halfway through its fade, while the fade timer is running.
  wg::Free(button_);
  button_ = nullptr;
  EXPECT_FALSE(FadeTimerRunning());
  // Time goes on after the free with no fade timer left.
  driver_->Advance(100);
}

TEST_F(SkinnedButton, ASkinAnnouncedAgainStopsTheFadeOnTheLookOfTheState) {
  driver_->MoveTo(Centre(*button_));
  driver_->Advance(20);
  // The skin is announced again two frames into the fade to hot. The fade stops and the button
  // shows the full hot look of the state it is in.
  manager_->UpdateSkin(true);
  driver_->Settle();
  EXPECT_FALSE(button_->SkinData().AnimationRunning());
  EXPECT_EQ(Face(*button_), kHotFace);
  driver_->MoveTo(At(*form_, 300, 5));
  LetFadesEnd();
  EXPECT_EQ(Face(*button_), kFace);
}

// ---- Glow ----

// The button section of this skin glows: a red glow picture of 20 x 10 with 4-pixel borders over a grey mask that
// lets a quarter of the background through, drawn 2 pixels inside its borders' widths around the button.
std::vector<std::uint8_t> GlowingPackage() {
  // The upper ten rows hold the red glow picture and the lower ten the grey mask. 0x40 out of 0xFF
  // is the quarter of the background that the checks on the glow's pixels expect.
  std::unique_ptr<pf::Bitmap> master = pf::Bitmap::Create(20, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) master->SetPixel(x, y, y < 10 ? 0xFF0000 : 0x404040);
  }
  // The master picture is stored in the package as a 24-bit BMP beside Options.dat.
  const std::vector<std::uint8_t> bmp = testing::MakeBmp24(*master);
  return testing::MakePackage(
      {{"Options.dat",
        "[GLOBALINFO]\r\nVERSION=8.00\r\nMASTERBITMAP=MASTER.BMP\r\nCOLOR=$ECECEC\r\n"
        "[BUTTON]\r\nSTATES=3\r\nCOLOR=$C0C0C0\r\nHOTCOLOR=$E0E0E0\r\nTRANSPARENCY=0\r\nHOTTRANSPARENCY=0\r\n"
        "GLOW=1\r\nGLOWMARGIN=2\r\nGLOW0=^0000^0000^0020^0020^0004^0004^0004^0004^1^1^0^0\r\n"},
       {"Master.bmp", std::string(bmp.begin(), bmp.end())}});
}

// The fixture is the same as SkinnedButton, but after the base setup the glowing skin replaces the
// test skin.
class GlowingButton : public SkinnedButton {
 protected:
  void SetUp() override {
    SkinnedButton::SetUp();
    testing::UseStoredSkin(*manager_, "Glowing", GlowingPackage());
    driver_->Settle();
  }
  pf::Hwnd GlowWindow() {
    // GlowWindow answers 0 when the button's GlowID has no live glow effect.
    const TacGlowEffect* glow = GlowEffect(button_->SkinData().GlowID);
    return glow ? glow->Window() : 0;
  }
};

TEST_F(GlowingButton, ThePointerBringsAGlowWindowAroundTheButtonThatFollowsTheFade) {
  // The glow needs the section's GLOW0 mask to exist in the common data.
  ASSERT_GE(manager_->CommonData().GetMaskIndex(button_->SkinData().SkinIndex, "BUTTON", "GLOW0"), 0);
  EXPECT_EQ(LiveGlowCount(), 0);
  // This point is one pixel left of the button, at mid height. It lies inside the glow window,
  // which reaches two pixels past the button.
  const pf::Point beside = At(*button_, -1, 15);
  const std::uint32_t form = driver_->ScreenPixel(beside);
  driver_->MoveTo(Centre(*button_));
  const pf::Hwnd glow = GlowWindow();
  ASSERT_NE(glow, 0u);
  EXPECT_EQ(LiveGlowCount(), 1);
  const std::uint32_t ex = pf::GetExStyle(glow);
  for (std::uint32_t style : {pf::WS_EX_LAYERED, pf::WS_EX_TRANSPARENT, pf::WS_EX_TOOLWINDOW, pf::WS_EX_NOACTIVATE}) {
    EXPECT_TRUE(ex & style) << std::hex << style;
  }
  EXPECT_TRUE(pf::IsWindowVisible(glow));
  EXPECT_EQ(pf::GetOwner(glow), form_->WindowHandle());
  EXPECT_EQ(pf::GetActiveWindow(), form_->WindowHandle()) << "showing the glow activates nothing";
  // The button's rectangle grown on each side by the border's width less the margin: 4 - 2.
  EXPECT_EQ(pf::GetWindowRect(glow), pf::GetWindowRect(button_->WindowHandle()).Inflate(2, 2));

  // The glow's layered alpha follows the face's fade levels: 26 on the first frame, then 51.
  EXPECT_EQ(pf::GetLayeredImageAlpha(glow), 26) << "the first frame's level";
  driver_->Advance(10);
  EXPECT_EQ(pf::GetLayeredImageAlpha(glow), 51);
  LetFadesEnd();
  EXPECT_EQ(pf::GetLayeredImageAlpha(glow), 255);
  // Around the button the glow's red shows over the form, three quarters of it.
  const std::uint32_t shown = driver_->ScreenPixel(beside);
  // Red channel: the glow's 255 at 191/255 plus the form's red at 64/255, within 2 for rounding.
  EXPECT_NEAR(static_cast<int>(shown >> 16), (0xFF * 191 + static_cast<int>(form >> 16) * 64) / 255, 2);
  // The glow has no blue, so the blue channel is only the form's quarter.
  EXPECT_NEAR(static_cast<int>(shown & 0xFF), static_cast<int>(form & 0xFF) * 64 / 255, 2);
  // The pointer goes through it.
  EXPECT_EQ(pf::WindowFromPoint(beside), form_->WindowHandle());

  driver_->MoveTo(At(*form_, 300, 5));
  // Leaving does not close the glow at once; its alpha fades down with the face.
  EXPECT_TRUE(pf::IsWindow(glow)) << "the glow fades out with the face";
  EXPECT_LT(pf::GetLayeredImageAlpha(glow), 255);
  LetFadesEnd();
  // When the fade back ends, the glow window is closed and the button's GlowID goes back to -1.
  EXPECT_FALSE(pf::IsWindow(glow));
  EXPECT_EQ(button_->SkinData().GlowID, -1);
  EXPECT_EQ(LiveGlowCount(), 0);
}

TEST_F(GlowingButton, WithoutAnimationTheGlowComesAndGoesWhole) {
  // Without animation the glow opens at full alpha and the face turns hot at once.
  manager_->Effects().AllowAnimation = false;
  driver_->MoveTo(Centre(*button_));
  const pf::Hwnd glow = GlowWindow();
  ASSERT_NE(glow, 0u);
  EXPECT_EQ(pf::GetLayeredImageAlpha(glow), 255);
  EXPECT_EQ(Face(*button_), kHotFace);
  driver_->MoveTo(At(*form_, 300, 5));
  EXPECT_FALSE(pf::IsWindow(glow));
  EXPECT_EQ(LiveGlowCount(), 0);
}

TEST_F(GlowingButton, NoGlowWhereGlowingIsNotAllowed) {
  manager_->Effects().AllowGlowing = false;
  // The number of top-level windows is counted before the hover, to show that no glow window was
  // made.
  const std::size_t windows = pf::GetTopLevelWindows().size();
  driver_->MoveTo(Centre(*button_));
  LetFadesEnd();
  EXPECT_EQ(button_->SkinData().GlowID, -1);
  EXPECT_EQ(pf::GetTopLevelWindows().size(), windows);
}

TEST_F(GlowingButton, ASkinAnnouncedAgainClosesEveryGlow) {
  driver_->MoveTo(Centre(*button_));
  const pf::Hwnd glow = GlowWindow();
  ASSERT_NE(glow, 0u);
  // Announcing the skin again closes the glow window at once, with no fade.
  manager_->UpdateSkin(true);
  EXPECT_FALSE(pf::IsWindow(glow));
  EXPECT_EQ(button_->SkinData().GlowID, -1);
}

TEST_F(GlowingButton, AButtonGoneTakesItsGlowWithIt) {
  driver_->MoveTo(Centre(*button_));
  const pf::Hwnd glow = GlowWindow();
  ASSERT_NE(glow, 0u);
  wg::Free(button_);
  button_ = nullptr;
  EXPECT_FALSE(pf::IsWindow(glow));
  EXPECT_EQ(LiveGlowCount(), 0);
  driver_->Advance(100);
}

}  // namespace
}  // namespace skin
