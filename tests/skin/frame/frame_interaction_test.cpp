// Working the skinned frame with the mouse on the headless desktop, under a small skin whose title buttons show a
// flat colour per look (normal, hot, pressed): the hit test from the title layout, the hot look fading in and out, a
// press that ends without acting (moved off, the mouse taken away, released in the client area with keys down that
// spell a hit code), the close button's click, the caption's double click, and the commands the system menu offers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/input.h"
#include "platform/window.h"
#include "skin/frame/skin_provider.h"
#include "skin/frame/system_menu.h"
#include "skin/manage/skin_manager.h"
#include "tests/skin/data/image_builder.h"
#include "tests/skin/data/package_builder.h"
#include "tests/skin/manage/stored_skin_helpers.h"
#include "widget/forms.h"

namespace skin {
namespace {

// The looks of the title buttons as the screen shows them, 0xRRGGBB: one colour per button and state.
constexpr std::uint32_t kCloseNormal = 0x0000C0, kCloseHot = 0x00C000, kClosePressed = 0xC00000;
constexpr std::uint32_t kBigClose[3] = {0x000080, 0x008000, 0x800000};
constexpr std::uint32_t kBigMax[3] = {0x000040, 0x004000, 0x400000};
constexpr std::uint32_t kBigMin[3] = {0x0000FF, 0x00FF00, 0xFF0000};

// The master bitmap: the border's two pictures at (0, 0), the small close button's three looks (8 x 6 each) at
// (20, 0), and the big close, maximize and minimize buttons' (10 x 8 each) in rows below.
std::string Master() {
  auto bmp = pf::Bitmap::Create(60, 40);
  auto fill = [&](int x, int y, int w, int h, std::uint32_t c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) bmp->SetPixel(i, j, c);
  };
  fill(0, 0, 60, 40, 0x808080);
  const std::uint32_t small[3] = {kCloseNormal, kCloseHot, kClosePressed};
  for (int state = 0; state < 3; ++state) {
    fill(20 + 8 * state, 0, 8, 6, small[state]);
    fill(10 * state, 10, 10, 8, kBigClose[state]);
    fill(10 * state, 20, 10, 8, kBigMax[state]);
    fill(10 * state, 30, 10, 8, kBigMin[state]);
  }
  const std::vector<std::uint8_t> bytes = testing::MakeBmp24(*bmp);
  return std::string(bytes.begin(), bytes.end());
}

const char* const kOptions =
    "[GLOBALINFO]\r\nVERSION=8.00\r\nMASTERBITMAP=MASTER.BMP\r\nBIRIGHT=2\r\nCOLOR=$C0C0C0\r\n"
    "SICONCLOSE=@0020@0000@0044@0006@3@0\r\nBICONCLOSE=@0000@0010@0030@0018@3@0\r\n"
    "BICONMAX=@0000@0020@0030@0028@3@0\r\nBICONNORM=@0000@0020@0030@0028@3@0\r\n"
    "BICONMIN=@0000@0030@0030@0038@3@0\r\n"
    "[FORM]\r\nSTATES=2\r\nCOLOR=$C0C0C0\r\nHOTCOLOR=$C0C0C0\r\n"
    "[FORMTITLE]\r\nSTATES=2\r\nTRANSPARENCY=100\r\nHOTTRANSPARENCY=100\r\n";

pf::Point Middle(const pf::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class FrameInteraction : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({800, 600});
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    RegisterSkinFrameClasses();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    manager_ = wg::Make<TsSkinManager>(app_.get());
    testing::UseStoredSkin(*manager_, "Buttons",
                           testing::MakePackage({{"Options.dat", kOptions}, {"MASTER.BMP", Master()}}));
    ASSERT_TRUE(manager_->SkinActive());
    form_ = NewForm(wg::TFormBorderStyle::bsDialog, wg::biSystemMenu, 100, 100);
    provider_ = AttachFrameProvider(*form_);
    form_->Show();
    driver_->Settle();
  }
  void TearDown() override {
    app_.reset();
    pf::PumpMessages();
  }

  wg::TForm* NewForm(wg::TFormBorderStyle style, unsigned icons, int left, int top) {
    auto* form = app_->CreateForm<wg::TForm>();
    form->SetBorderStyle(style);
    form->SetBorderIcons(icons);
    form->SetCaption("Frame");
    form->SetBounds(left, top, 240, 160);
    return form;
  }
  // A point of a window in window coordinates, on the screen.
  static pf::Point OnWindow(const wg::TForm& form, pf::Point p) {
    const pf::Rect r = pf::GetWindowRect(form.WindowHandle());
    return {r.left + p.x, r.top + p.y};
  }
  pf::Point CloseCentre(TsSkinProvider& provider) {
    const TsCaptionButton* close = provider.ButtonOf(pf::HTCLOSE);
    EXPECT_NE(close, nullptr);
    return close ? Middle(close->Rect) : pf::Point{};
  }
  std::uint32_t ScreenAt(pf::Point screen) const { return driver_->ScreenPixel(screen) & 0xFFFFFF; }
  pf::LResult HitAt(const wg::TForm& form, pf::Point window) {
    return pf::SendMessage(form.WindowHandle(), pf::WM_NCHITTEST, 0, pf::PointToLParam(OnWindow(form, window)));
  }
  pf::Point ClientPoint() const { return driver_->CentreOf(form_->WindowHandle()); }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<pf::UiDriver> driver_;
  std::unique_ptr<wg::TApplication> app_;
  TsSkinManager* manager_ = nullptr;
  wg::TForm* form_ = nullptr;
  TsSkinProvider* provider_ = nullptr;
};

TEST_F(FrameInteraction, TheHitTestFollowsTheSkinsTitleLayout) {
  const pf::Point close = CloseCentre(*provider_);
  const pf::Rect window = pf::GetWindowRect(form_->WindowHandle());
  const pf::Point client = pf::GetClientOffset(form_->WindowHandle());
  struct Case {
    const char* where;
    pf::Point at;
    pf::LResult hit;
  };
  for (const Case& c :
       {Case{"the skin's close button", close, pf::HTCLOSE}, Case{"the caption", {60, client.y / 2}, pf::HTCAPTION},
        Case{"the top border", {60, 1}, pf::HTCAPTION},
        Case{"the client area", {window.Width() / 2, window.Height() / 2}, pf::HTCLIENT},
        Case{"a dialog's side border", {1, window.Height() / 2}, pf::HTBORDER},
        Case{"outside", {-3, -3}, pf::HTNOWHERE}}) {
    EXPECT_EQ(HitAt(*form_, c.at), c.hit) << c.where;
  }

  // A sizeable window: its edges and corners size it, and each of its three buttons answers for itself.
  wg::TForm* sizeable = NewForm(wg::TFormBorderStyle::bsSizeable, wg::biSystemMenu | wg::biMinimize | wg::biMaximize,
                                400, 100);
  TsSkinProvider& provider = *AttachFrameProvider(*sizeable);
  sizeable->Show();
  driver_->Settle();
  const pf::Size size = pf::GetWindowRect(sizeable->WindowHandle()).GetSize();
  for (const Case& c :
       {Case{"left edge", {0, size.cy / 2}, pf::HTLEFT}, Case{"right edge", {size.cx - 1, size.cy / 2}, pf::HTRIGHT},
        Case{"bottom right corner", {size.cx - 1, size.cy - 1}, pf::HTBOTTOMRIGHT},
        Case{"top edge", {size.cx / 2, 0}, pf::HTTOP},
        Case{"close", Middle(provider.ButtonOf(pf::HTCLOSE)->Rect), pf::HTCLOSE},
        Case{"maximize", Middle(provider.ButtonOf(pf::HTMAXBUTTON)->Rect), pf::HTMAXBUTTON},
        Case{"minimize", Middle(provider.ButtonOf(pf::HTMINBUTTON)->Rect), pf::HTMINBUTTON}}) {
    EXPECT_EQ(HitAt(*sizeable, c.at), c.hit) << c.where;
  }
}

TEST_F(FrameInteraction, TheHotLookFadesInOverTheButtonAndOutWhenThePointerGoes) {
  const pf::Point close = OnWindow(*form_, CloseCentre(*provider_));
  EXPECT_EQ(ScreenAt(close), kCloseNormal);
  driver_->MoveTo(close);
  EXPECT_EQ(provider_->CurrentHT, pf::HTCLOSE);
  const TitleButtonFade* fade = provider_->ButtonFade(pf::HTCLOSE);
  ASSERT_NE(fade, nullptr);
  EXPECT_TRUE(fade->Running());
  EXPECT_LT(fade->Opacity(), 255) << "the first of ten steps";
  driver_->Advance(100);
  EXPECT_FALSE(fade->Running());
  EXPECT_EQ(fade->Opacity(), 255);
  EXPECT_EQ(ScreenAt(close), kCloseHot);

  // Onto the caption: back to normal over ten steps, and the fade's window goes.
  driver_->MoveTo(OnWindow(*form_, {40, 10}));
  EXPECT_TRUE(fade->FadingOut());
  driver_->Advance(100);
  EXPECT_EQ(fade->Window(), 0u);
  EXPECT_EQ(ScreenAt(close), kCloseNormal);

  // A window that hides while a button is lit takes the lit look with it: nothing stays on the screen.
  driver_->MoveTo(close);
  driver_->Advance(100);
  ASSERT_NE(provider_->ButtonFade(pf::HTCLOSE), nullptr);
  form_->Hide();
  driver_->Settle();
  EXPECT_EQ(provider_->ButtonFade(pf::HTCLOSE), nullptr);
  EXPECT_EQ(ScreenAt(close), ScreenAt({close.x, 590}));
}

TEST_F(FrameInteraction, WithoutGlowingTheButtonChangesInPlaceAtOnce) {
  manager_->Effects().AllowGlowing = false;
  const pf::Point close = OnWindow(*form_, CloseCentre(*provider_));
  driver_->MoveTo(close);
  EXPECT_EQ(provider_->ButtonFade(pf::HTCLOSE), nullptr);
  EXPECT_EQ(ScreenAt(close), kCloseHot);
  driver_->Press(close);
  EXPECT_EQ(ScreenAt(close), kClosePressed);
}

TEST_F(FrameInteraction, APressThatEndsOffTheButtonLeavesTheWindowOpenAndTheButtonNormal) {
  bool closed = false;
  form_->OnClose = [&](wg::TComponent*, wg::TCloseAction&) { closed = true; };
  const pf::Point close = OnWindow(*form_, CloseCentre(*provider_));
  driver_->MoveTo(close);
  driver_->Press(close);
  driver_->Advance(20);
  EXPECT_TRUE(TitleButtonPressed());
  EXPECT_EQ(pf::GetCapture(), form_->WindowHandle()) << "the press holds the mouse";
  EXPECT_EQ(ScreenAt(close), kClosePressed);

  // Off the button it shows normal; back on it, pressed.
  driver_->MoveTo(OnWindow(*form_, {40, 10}));
  EXPECT_EQ(provider_->ButtonOf(pf::HTCLOSE)->State, 0);
  driver_->MoveTo(close);
  EXPECT_EQ(provider_->ButtonOf(pf::HTCLOSE)->State, 2);
  driver_->MoveTo(OnWindow(*form_, {40, 10}));
  driver_->Release(OnWindow(*form_, {40, 10}));
  driver_->Advance(200);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(pf::IsWindowVisible(form_->WindowHandle()));
  EXPECT_FALSE(TitleButtonPressed());
  EXPECT_EQ(pf::GetCapture(), 0u);
  EXPECT_EQ(ScreenAt(close), kCloseNormal);
}

TEST_F(FrameInteraction, AReleaseInTheClientAreaWithKeysThatSpellTheCloseCodeDoesNotClose) {
  // Shift (4) with the middle button (16) held make the release's key flags 20, the close button's hit code.
  bool closed = false;
  form_->OnClose = [&](wg::TComponent*, wg::TCloseAction&) { closed = true; };
  const pf::Point close = OnWindow(*form_, CloseCentre(*provider_));
  driver_->Press(close);
  driver_->MoveTo(ClientPoint());
  driver_->KeyDown(pf::VK_SHIFT);
  driver_->Press(ClientPoint(), pf::MouseButton::Middle);
  driver_->Release(ClientPoint());
  driver_->Release(ClientPoint(), pf::MouseButton::Middle);
  driver_->KeyUp(pf::VK_SHIFT);
  driver_->Advance(200);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(pf::IsWindowVisible(form_->WindowHandle()));
  EXPECT_FALSE(TitleButtonPressed());

  // The same keys on a release that no title button press started, sent as the platform would: nothing either.
  pf::SendMessage(form_->WindowHandle(), pf::WM_LBUTTONUP, pf::MK_SHIFT | pf::MK_MBUTTON, pf::MakeLParam(20, 20));
  driver_->Settle();
  EXPECT_FALSE(closed);
}

TEST_F(FrameInteraction, APressEndsWhenTheMouseIsTakenFromIt) {
  const pf::Point close = OnWindow(*form_, CloseCentre(*provider_));
  driver_->Press(close);
  ASSERT_TRUE(TitleButtonPressed());
  wg::TForm* other = NewForm(wg::TFormBorderStyle::bsDialog, wg::biSystemMenu, 400, 300);
  other->Show();
  driver_->Settle();
  pf::SetCapture(other->WindowHandle());
  EXPECT_FALSE(TitleButtonPressed()) << "the press cannot stay stuck";
  EXPECT_EQ(provider_->ButtonOf(pf::HTCLOSE)->State, 0);
  pf::ReleaseCapture();
  bool closed = false;
  form_->OnClose = [&](wg::TComponent*, wg::TCloseAction&) { closed = true; };
  driver_->Release(close);
  EXPECT_FALSE(closed) << "a release without its press does nothing";
}

TEST_F(FrameInteraction, ClickingCloseClosesTheWindowEvenWhenTheFormGoesWithIt) {
  // Not the main form, whose closing would end the application's message loop.
  wg::TForm* form = NewForm(wg::TFormBorderStyle::bsDialog, wg::biSystemMenu, 400, 100);
  TsSkinProvider& provider = *AttachFrameProvider(*form);
  form->Show();
  driver_->Settle();
  // The form goes while the close command runs: nothing may touch it, or its provider, afterwards.
  bool closed = false;
  form->OnClose = [&](wg::TComponent* sender, wg::TCloseAction& action) {
    closed = true;
    action = wg::TCloseAction::caNone;
    wg::Free(sender);
  };
  const pf::Point close = OnWindow(*form, CloseCentre(provider));
  const int components = app_->ComponentCount();
  driver_->MoveTo(close);
  driver_->Advance(50);
  driver_->Click(close);
  driver_->Advance(200);
  EXPECT_TRUE(closed);
  EXPECT_EQ(app_->ComponentCount(), components - 1) << "the form was freed";
  EXPECT_FALSE(TitleButtonPressed());
  EXPECT_EQ(pf::GetCapture(), 0u);
  EXPECT_EQ(ScreenAt(close), ScreenAt({close.x, 590})) << "no fade is left on the screen where the window was";
}

TEST_F(FrameInteraction, DoubleClickingTheCaptionMaximizesOnlyAWindowThatMayBe) {
  const pf::Rect before = pf::GetWindowRect(form_->WindowHandle());
  driver_->DoubleClick(OnWindow(*form_, {40, 10}));
  EXPECT_EQ(pf::GetWindowRect(form_->WindowHandle()), before) << "a dialog's caption does nothing";
  EXPECT_FALSE(pf::IsZoomed(form_->WindowHandle()));

  wg::TForm* sizeable = NewForm(wg::TFormBorderStyle::bsSizeable, wg::biSystemMenu | wg::biMaximize, 400, 100);
  AttachFrameProvider(*sizeable);
  sizeable->Show();
  driver_->Settle();
  driver_->DoubleClick(OnWindow(*sizeable, {40, 12}));
  EXPECT_TRUE(pf::IsZoomed(sizeable->WindowHandle()));
}

TEST_F(FrameInteraction, TheSystemMenuOffersWhatTheFormAllows) {
  const auto shown = [](TsSystemMenu& menu) {
    menu.UpdateItems();
    std::string items;
    for (int i = 0; i < menu.Items().Count(); ++i) {
      const wg::TMenuItem* item = menu.Items().Items(i);
      if (!item->Visible()) continue;
      items += (items.empty() ? "" : ", ") + std::string(item->IsLine() ? "-" : item->Name()) +
               (item->Enabled() || item->IsLine() ? "" : " (grayed)");
    }
    return items;
  };
  EXPECT_EQ(shown(provider_->SystemMenu()), "acIM, -, acIC") << "a dialog: Move and Close";

  wg::TForm* sizeable = NewForm(wg::TFormBorderStyle::bsSizeable, wg::biSystemMenu | wg::biMinimize | wg::biMaximize,
                                400, 100);
  TsSkinProvider& provider = *AttachFrameProvider(*sizeable);
  sizeable->Show();
  driver_->Settle();
  EXPECT_EQ(shown(provider.SystemMenu()), "acIR (grayed), acIM, acIS, acIN, acIX, -, acIC");
  pf::ShowWindow(sizeable->WindowHandle(), pf::SW_MAXIMIZE);
  EXPECT_EQ(shown(provider.SystemMenu()), "acIR, acIM (grayed), acIS, acIN, acIX, -, acIC");
}

}  // namespace
}  // namespace skin
