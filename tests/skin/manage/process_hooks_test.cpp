// The default manager's process hooks: the window hook that gives a form without a frame one at its first
// activation (once, and never to a form that asks to keep the platform's frame), and the system colours taken from
// the skin's palette while the manager's ChangeSysColors option is on.
#include "skin/manage/process_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/window.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/manager_seams.h"
#include "skin/manage/skin_manager.h"
#include "skin/protocol/command_broadcast.h"
#include "tests/skin/data/package_builder.h"
#include "tests/skin/manage/stored_skin_helpers.h"
#include "widget/forms.h"
#include "widget/registration.h"

namespace skin {
namespace {

// A palette whose entries can be told apart.
TacPalette TestPalette() {
  // Value-initialised, so every palette entry not set below is zero; the six set entries all
  // differ, so a wrong mapping from a system index to a palette entry shows up as a wrong colour.
  TacPalette p{};
  p[pcMainColor] = 0x00C8C8C8;
  p[pcEditBG] = 0x00F0E0D0;
  p[pcEditText] = 0x00102030;
  p[pcBorder] = 0x00405060;
  p[pcSelectionBG_Focused] = 0x00804020;
  p[pcSelectionText_Focused] = 0x00FEFDFC;
  return p;
}

TEST(SkinSystemColours, TheSkinAnswersItsIndexesAndLeavesTheRestToThePlatform) {
  const TacPalette p = TestPalette();
  struct Case {
    int index;
    std::optional<pf::Color> colour;
  };
  // Shadows: 200 * 0.8 = 160; light: 200 * 0.8 + 255 * 0.2, which the colour mix's truncation makes 210.
  for (const Case& c : {Case{pf::COLOR_WINDOW, 0x00F0E0D0}, Case{pf::COLOR_WINDOWFRAME, 0x00405060},
                        Case{pf::COLOR_WINDOWTEXT, 0x00102030}, Case{pf::COLOR_HIGHLIGHT, 0x00804020},
                        Case{pf::COLOR_HIGHLIGHTTEXT, 0x00FEFDFC}, Case{pf::COLOR_BTNSHADOW, 0x00A0A0A0},
                        Case{pf::COLOR_3DDKSHADOW, 0x00A0A0A0}, Case{pf::COLOR_3DLIGHT, 0x00D2D2D2},
                        Case{pf::COLOR_BTNFACE, std::nullopt}, Case{pf::COLOR_ACTIVECAPTION, std::nullopt}}) {
    // The main colour 0x00C8C8C8 has 200 in each channel, which gives the 0xA0A0A0 shadows and
    // 0xD2D2D2 light above. A nullopt result means the skin gives no colour for that index and the
    // platform's own value stays in force, as with the button face and the active caption here.
    EXPECT_EQ(SkinSysColor(p, c.index), c.colour) << "index " << c.index;
  }
  // Brushes follow the colours for the window, its text and the highlight only.
  EXPECT_EQ(SkinSysBrushColor(p, pf::COLOR_WINDOW), 0x00F0E0D0u);
  EXPECT_EQ(SkinSysBrushColor(p, pf::COLOR_HIGHLIGHTTEXT), 0x00FEFDFCu);
  // The brush set is narrower than the colour set: the button shadow has a skin colour above, but
  // it has no skin brush and keeps the platform's.
  EXPECT_EQ(SkinSysBrushColor(p, pf::COLOR_BTNSHADOW), std::nullopt);
  EXPECT_EQ(SkinSysBrushColor(p, pf::COLOR_WINDOWFRAME), std::nullopt);
}

TEST(SkinSystemColours, PensAreRecolouredByTheValueTheyAskFor) {
  const TacPalette p = TestPalette();
  struct Case {
    pf::Color asked, given;
  };
  // 0xC0C0C0 and 0xF0F0F0: the edit text mixed with its background 0.15 : 0.85, channel by channel, truncated.
  for (const Case& c :
       {Case{5, 0x00F0E0D0}, Case{pf::SysColorValue(5), 0x00F0E0D0}, Case{6, 0x00405060}, Case{13, 0x00804020},
        Case{14, 0x00FEFDFC}, Case{15, 0x00C8C8C8}, Case{16, 0x00A0A0A0}, Case{21, 0x00A0A0A0}, Case{22, 0x00D2D2D2},
        Case{0xC0C0C0, 0x00CEC3B8}, Case{0xF0F0F0, 0x00CEC3B8}, Case{0x123456, 0x123456}, Case{7, 7}}) {
    // A pen asked by raw index (5) or by its SysColorValue form gives the same colour. Index 7 is
    // not redirected, so it comes back as 7, and 0x123456 is neither an index nor a redirected
    // value, so it passes through. For the mix, the low channel is 0x30 (48) against 0xD0 (208):
    // 48 * 0.15 + 208 * 0.85 = 184 = 0xB8. The middle channel is 32 and 224, giving 195.2,
    // truncated to 0xC3. The high channel is 16 and 240, giving 206.4, truncated to 0xCE. Together
    // they make 0xCEC3B8.
    EXPECT_EQ(SkinPenColor(p, c.asked), c.given) << std::hex << c.asked;
  }
}

TEST(SkinSystemColours, APaletteThatNamesSystemColoursIsReadFromThePlatformsOwnTable) {
  // A palette entry "clWindow" must not ask the redirection for the window colour again.
  TacPalette p = TestPalette();
  // The edit background now holds an encoded system colour rather than a plain one. The expected
  // result is the classic table's window colour, not GetSysColor, which the skin may be answering
  // at that moment.
  p[pcEditBG] = static_cast<wg::TColor>(pf::SysColorValue(pf::COLOR_WINDOW));
  EXPECT_EQ(SkinSysColor(p, pf::COLOR_WINDOW), pf::GetClassicSysColor(pf::COLOR_WINDOW));
}

class ProcessHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({800, 600});
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    wg::RegisterWidgetClasses();
    RegisterSkinDataClasses();
    RegisterProcessHooks();
    // The maker records each form it is handed instead of building a frame, so tests count frames
    // through framed_ and never depend on a real frame provider.
    SetFrameProviderMaker([this](wg::TCustomForm& form) { framed_.push_back(&form); });
    app_ = std::make_unique<wg::TApplication>(nullptr);
    manager_ = wg::Make<TsSkinManager>(app_.get());
    testing::AddStoredSkin(
        *manager_, "Palette",
        testing::MakePackage(
            {{"Options.dat",
              "[GLOBALINFO]\r\nVERSION=8.00\r\nCOLOR=$C8C8C8\r\n[EDIT]\r\nCOLOR=$D0E0F0\r\nFONTCOLOR=$302010\r\n"}}));
  }
  void TearDown() override {
    app_.reset();
    pf::PumpMessages();
    // Cleared only after the application and its forms are freed and their messages pumped, so the
    // maker that captures this fixture is dropped last. The seams then go back to their defaults
    // for the next test.
    SetFrameProviderMaker(nullptr);
    Seams() = ManagerSeams{};
  }
  wg::TForm* NewForm() {
    // The application owns the form, so TearDown's reset of app_ frees it.
    auto* form = app_->CreateForm<wg::TForm>();
    form->SetBorderStyle(wg::TFormBorderStyle::bsDialog);
    form->SetBounds(100, 100, 200, 150);
    return form;
  }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<pf::UiDriver> driver_;
  std::unique_ptr<wg::TApplication> app_;
  TsSkinManager* manager_ = nullptr;
  std::vector<wg::TCustomForm*> framed_;
};

TEST_F(ProcessHooks, AFormWithoutAFrameGetsOneAtItsFirstActivationOnly) {
  wg::TForm* form = NewForm();
  manager_->SetSkinName("Palette");
  ASSERT_TRUE(WindowHookInstalled()) << "the announcing default manager installs the hook";
  // Making the window alone must not frame it; only activation counts.
  form->HandleNeeded();
  EXPECT_TRUE(framed_.empty()) << "a window that exists is not yet a window being activated";
  form->Show();
  driver_->Settle();
  ASSERT_EQ(framed_, std::vector<wg::TCustomForm*>{form});
  form->Hide();
  form->Show();
  // Deactivating first makes the next call a real change of activation, so the hook sees a second
  // activation of the same form.
  pf::SetActiveWindow(0);
  pf::SetActiveWindow(form->WindowHandle());
  driver_->Settle();
  EXPECT_EQ(framed_.size(), 1u) << "shown and activated again, the form keeps its one frame";
}

TEST_F(ProcessHooks, TheFrameIsGivenBeforeTheWindowFirstPaints) {
  wg::TForm* form = NewForm();
  std::vector<std::string> order;
  // Wraps the form's window procedure to log every paint-type message into the same list as the
  // frame event, passing each message on to the previous procedure.
  form->WindowProc = [&order, previous = form->WindowProc](wg::TMessage& m) {
    if (m.Msg == pf::WM_NCPAINT || m.Msg == pf::WM_PAINT || m.Msg == pf::WM_ERASEBKGND) order.push_back("paint");
    previous(m);
  };
  // Replaces the fixture's maker so that frame events and paint messages land in one ordered list;
  // a front entry of "frame" means no paint or erase came first.
  SetFrameProviderMaker([&order](wg::TCustomForm&) { order.push_back("frame"); });
  manager_->SetSkinName("Palette");
  form->Show();
  driver_->Settle();
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "frame");
  EXPECT_EQ(std::count(order.begin(), order.end(), "frame"), 1);
}

TEST_F(ProcessHooks, AFormTaggedToKeepThePlatformFrameIsLeftAlone) {
  wg::TForm* plain = NewForm();
  // Both tags carry the 0x100 bit (256 is 0x100, and 0x300 is 0x100 plus 0x200), and neither form
  // is expected to be framed.
  plain->SetTag(256);
  wg::TForm* other = NewForm();
  other->SetTag(0x300);
  manager_->SetSkinName("Palette");
  plain->Show();
  other->Show();
  driver_->Settle();
  EXPECT_TRUE(framed_.empty());
}

TEST_F(ProcessHooks, AWindowThatIsSkinnedAlreadyIsNotFramedAgain) {
  wg::TForm* form = NewForm();
  form->WindowProc = [previous = form->WindowProc](wg::TMessage& m) {
    // The form answers the is-skinned query itself with 1 and stops there, so the hook takes it as
    // already skinned.
    if (m.Msg == SKM_COMMAND && SubCommandOf(m.WParam) == SKC_IS_SKINNED) {
      m.Result = 1;
      return;
    }
    previous(m);
  };
  manager_->SetSkinName("Palette");
  form->Show();
  driver_->Settle();
  EXPECT_TRUE(framed_.empty());
}

TEST_F(ProcessHooks, TheHookGoesWithTheSkinAndFramesNothingMore) {
  manager_->SetSkinName("Palette");
  // Deactivating the manager takes the hook away with the skin; forms shown afterwards get no
  // frame.
  manager_->SetActive(false);
  EXPECT_FALSE(WindowHookInstalled());
  NewForm()->Show();
  driver_->Settle();
  EXPECT_TRUE(framed_.empty());
}

TEST_F(ProcessHooks, SystemColoursFollowTheSkinOnlyWhileTheOptionIsOn) {
  const pf::Color classicWindow = pf::GetClassicSysColor(pf::COLOR_WINDOW);
  manager_->SetSkinName("Palette");
  EXPECT_FALSE(SysColorsRedirected()) << "off by default, as in the program";
  EXPECT_EQ(pf::GetSysColor(pf::COLOR_WINDOW), classicWindow);

  // Turning the option on redirects the colours at once, with no reload of the skin.
  manager_->Options().SetChangeSysColors(true);
  // Only the low three bytes are compared, since GetSysColor returns a plain RGB value while a
  // palette TColor may carry more.
  const pf::Color editBG = static_cast<pf::Color>(manager_->CommonData().Palette[pcEditBG]) & 0xFFFFFF;
  EXPECT_EQ(pf::GetSysColor(pf::COLOR_WINDOW), editBG);
  EXPECT_EQ(pf::GetSysColorBrush(pf::COLOR_WINDOW).color, editBG);
  // The button face has no skin colour, so the platform's value shows through even while the
  // redirection is on.
  EXPECT_EQ(pf::GetSysColor(pf::COLOR_BTNFACE), pf::GetClassicSysColor(pf::COLOR_BTNFACE));

  // The skin removed, the platform's colours are back; announced again with the option set, the skin's.
  manager_->SetActive(false);
  EXPECT_EQ(pf::GetSysColor(pf::COLOR_WINDOW), classicWindow);
  // Reactivating with the option still set brings the skin's colours back without setting the
  // option again.
  manager_->SetActive(true);
  EXPECT_EQ(pf::GetSysColor(pf::COLOR_WINDOW), editBG);
  manager_->Options().SetChangeSysColors(false);
  EXPECT_EQ(pf::GetSysColor(pf::COLOR_WINDOW), classicWindow);
}

}  // namespace
}  // namespace skin
