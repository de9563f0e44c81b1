// Glow windows around skinned controls on the headless desktop, with a small skin whose sections carry a glow
// mask: made when the pointer enters a control whose section glows, faded in and out by a fade of the glow alone,
// sized to the part of the control its parent shows, and made only where the section has a glow and its mask.
#include "skin/manage/glow_effect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/window.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/control_skin_data.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/state_fade.h"
#include "tests/skin/data/image_builder.h"
#include "tests/skin/data/package_builder.h"
#include "tests/skin/manage/stored_skin_helpers.h"
#include "widget/forms.h"
#include "widget/registration.h"

namespace skin {
namespace {

// A windowed control of a kind that glows under the pointer, handing its messages to its skin data.
class GlowBox : public wg::TCustomControl {
 public:
  explicit GlowBox(wg::TComponent* owner) : wg::TCustomControl(owner), data(*this, 500, true) {}
  std::string ClassName() const override { return "TGlowBox"; }
  TsCommonData data;

  void WndProc(wg::TMessage& m) override {
    if (m.Msg == SKM_COMMAND ? data.CommandHandler(m) : data.WindowMessageHandler(m)) return;
    wg::TCustomControl::WndProc(m);
  }
};

// A red glow picture of 20 x 10 with 4-pixel borders over a grey mask half, in two sections: one that glows 1 pixel
// inside the borders, one that names its mask but no glow, and one that glows without a mask.
std::vector<std::uint8_t> GlowingPackage() {
  std::unique_ptr<pf::Bitmap> master = pf::Bitmap::Create(20, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) master->SetPixel(x, y, y < 10 ? 0xFF0000 : 0x404040);
  }
  const std::vector<std::uint8_t> bmp = testing::MakeBmp24(*master);
  const std::string mask = "GLOW0=^0000^0000^0020^0020^0004^0004^0004^0004^1^1^0^0\r\n";
  return testing::MakePackage(
      {{"Options.dat",
        "[GLOBALINFO]\r\nVERSION=8.00\r\nMASTERBITMAP=MASTER.BMP\r\n"
        "[GLOWING]\r\nCOLOR=$C0C0C0\r\nGLOW=1\r\nGLOWMARGIN=1\r\n" +
            mask + "[DULL]\r\nCOLOR=$C0C0C0\r\nGLOW=0\r\n" + mask + "[MASKLESS]\r\nCOLOR=$C0C0C0\r\nGLOW=1\r\n"},
       {"Master.bmp", std::string(bmp.begin(), bmp.end())}});
}

class Glow : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({1024, 768});
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    wg::RegisterWidgetClasses();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    form_ = wg::Make<wg::TForm>(app_.get());
    form_->SetBounds(100, 100, 300, 200);
    manager_ = wg::Make<TsSkinManager>(form_);
    testing::UseStoredSkin(*manager_, "Glowing", GlowingPackage());
    form_->Show();
    driver_->Settle();
  }
  void TearDown() override {
    app_.reset();
    pf::PumpMessages();
  }

  GlowBox* Box(const std::string& section, int left, int top, int width = 60, int height = 30) {
    auto* box = wg::Make<GlowBox>(form_);
    box->SetParent(form_);
    box->SetBounds(left, top, width, height);
    box->data.SetSkinSection(section);
    box->data.Loaded();
    driver_->Settle();
    return box;
  }
  pf::Point Centre(const wg::TControl& c) { return c.ClientToScreen({c.Width() / 2, c.Height() / 2}); }
  pf::Point Away() { return form_->ClientToScreen({290, 5}); }
  static pf::Hwnd WindowOf(const GlowBox& box) {
    const TacGlowEffect* glow = GlowEffect(box.data.GlowID);
    return glow ? glow->Window() : 0;
  }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<pf::UiDriver> driver_;
  std::unique_ptr<wg::TApplication> app_;
  wg::TForm* form_ = nullptr;
  TsSkinManager* manager_ = nullptr;
};

TEST_F(Glow, ThePointerFadesAControlsGlowInAndOut) {
  GlowBox* box = Box("GLOWING", 20, 20);
  driver_->MoveTo(Centre(*box));
  const pf::Hwnd glow = WindowOf(*box);
  ASSERT_NE(glow, 0u);
  EXPECT_EQ(pf::GetLayeredImageAlpha(glow), 26) << "the first frame of the glow's fade, at once";
  EXPECT_EQ(box->data.AnimTimer->ThreadType, 1) << "the glow fades alone";
  // Around the box by the borders' widths less the margin: 4 - 1 on each side.
  EXPECT_EQ(pf::GetWindowRect(glow), pf::GetWindowRect(box->WindowHandle()).Inflate(3, 3));
  driver_->Advance(90);
  EXPECT_EQ(pf::GetLayeredImageAlpha(glow), 255);
  EXPECT_FALSE(FadeTimerRunning());

  driver_->MoveTo(Away());
  EXPECT_TRUE(pf::IsWindow(glow));
  EXPECT_EQ(pf::GetLayeredImageAlpha(glow), 242) << "out in twenty frames";
  driver_->Advance(180);
  EXPECT_TRUE(pf::IsWindow(glow));
  driver_->Advance(10);
  EXPECT_FALSE(pf::IsWindow(glow)) << "gone at the end of its fade";
  EXPECT_EQ(box->data.GlowID, -1);
  EXPECT_FALSE(FadeTimerRunning());
}

TEST_F(Glow, EachControlHasItsOwnGlowAndAGoneGlowsPlaceIsUsedAgain) {
  manager_->Effects().AllowAnimation = false;
  GlowBox* first = Box("GLOWING", 20, 20);
  GlowBox* second = Box("GLOWING", 20, 80);
  EXPECT_EQ(ShowGlow(first->data, first->WindowHandle(), first->data.SkinIndex, false, 255), 0);
  EXPECT_EQ(ShowGlow(second->data, second->WindowHandle(), second->data.SkinIndex, false, 255), 1);
  EXPECT_EQ(ShowGlow(first->data, first->WindowHandle(), first->data.SkinIndex, false, 255), 0)
      << "a control keeps its glow";
  EXPECT_EQ(LiveGlowCount(), 2);
  HideGlow(first->data, true);  // no animation: at once
  EXPECT_EQ(first->data.GlowID, -1);
  EXPECT_EQ(LiveGlowCount(), 1);
  EXPECT_EQ(GlowEffect(1)->SkinData, &second->data);
  GlowBox* third = Box("GLOWING", 100, 20);
  EXPECT_EQ(ShowGlow(third->data, third->WindowHandle(), third->data.SkinIndex, false, 255), 0);
  DestroyGlowWindows();
  EXPECT_EQ(LiveGlowCount(), 0);
  EXPECT_EQ(second->data.GlowID, -1);
  EXPECT_EQ(third->data.GlowID, -1);
}

TEST_F(Glow, AGlowCoversOnlyThePartOfTheControlItsParentShows) {
  GlowBox* box = Box("GLOWING", -20, 20);
  const pf::Rect client = form_->ClientRect().Offset(form_->ClientToScreen({0, 0}).x, form_->ClientToScreen({0, 0}).y);
  const pf::Rect shown = pf::Intersect(pf::GetWindowRect(box->WindowHandle()), client);
  ASSERT_LT(shown.Width(), box->Width());
  EXPECT_EQ(ShowGlow(box->data, box->WindowHandle(), box->data.SkinIndex, false, 255), 0);
  EXPECT_EQ(pf::GetWindowRect(WindowOf(*box)), shown.Inflate(3, 3));
}

TEST_F(Glow, NoGlowWithoutAGlowInTheSectionItsMaskOrThePermission) {
  GlowBox* dull = Box("DULL", 20, 20);
  GlowBox* maskless = Box("MASKLESS", 20, 80);
  GlowBox* glowing = Box("GLOWING", 100, 20);
  const std::size_t windows = pf::GetTopLevelWindows().size();
  EXPECT_EQ(ShowGlow(dull->data, dull->WindowHandle(), dull->data.SkinIndex, false, 255), -1);
  EXPECT_EQ(ShowGlow(maskless->data, maskless->WindowHandle(), maskless->data.SkinIndex, false, 255), -1);
  manager_->Effects().AllowGlowing = false;
  EXPECT_EQ(ShowGlow(glowing->data, glowing->WindowHandle(), glowing->data.SkinIndex, false, 255), -1);
  EXPECT_EQ(ShowGlow(glowing->data, 0, glowing->data.SkinIndex, false, 255), -1);
  EXPECT_EQ(pf::GetTopLevelWindows().size(), windows);
  EXPECT_EQ(LiveGlowCount(), 0);
  SetGlowOpacity(-1, 10);
  SetGlowOpacity(7, 10);  // ids that name no glow are let be
}

}  // namespace
}  // namespace skin
