// The extended border's pieces that the program's own skin does not reach: the shadow's nine slices laid into a
// picture (corners kept, edges stretched, nothing written outside the area or the picture whatever the margins),
// the built-in shadow of skins without one, and a skin with absurd frame values, whose border window stays bounded
// and whose form still works.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/window.h"
#include "skin/frame/border_form.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"
#include "tests/skin/data/image_builder.h"
#include "tests/skin/data/package_builder.h"
#include "tests/skin/manage/stored_skin_helpers.h"
#include "widget/forms.h"

namespace skin {
namespace {

// A 6 x 6 shadow picture whose every pixel tells where it came from: alpha 0x80, red x, green y.
std::unique_ptr<pf::Bitmap> Numbered() {
  auto picture = pf::Bitmap::Create(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) picture->SetPixel(x, y, 0x80000000u | (static_cast<std::uint32_t>(x) << 16) | (y << 8));
  return picture;
}

constexpr std::uint32_t kUntouched = 0x12345678;

std::unique_ptr<pf::Bitmap> Target(int w, int h) {
  auto target = pf::Bitmap::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) target->SetPixel(x, y, kUntouched);
  return target;
}

int SourceX(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int SourceY(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }

TEST(ShadowSlices, CornersStayWholeAndEdgesStretchBetweenThem) {
  const auto shadow = Numbered();
  auto target = Target(20, 14);
  // The 6 x 6 picture with margins 2 on each side gives 2 x 2 corners and a middle slice of
  // columns and rows 2..3. Target pixels 0..1 and 18..19 across, and 0..1 and 12..13 down, are
  // corners. The rest stretches the middle slice over 16 columns and 10 rows.
  DrawShadowSlices(*target, {0, 0, 20, 14}, *shadow, {2, 2, 2, 2});
  // Corners one to one.
  EXPECT_EQ(SourceX(target->Pixel(1, 1)), 1);
  EXPECT_EQ(SourceY(target->Pixel(1, 1)), 1);
  // Target (19,13) is the last pixel of the bottom-right corner block 18..19 x 12..13. That block
  // maps one to one onto source 4..5, so it reads source (5,5).
  EXPECT_EQ(SourceX(target->Pixel(19, 13)), 5);
  EXPECT_EQ(SourceY(target->Pixel(19, 13)), 5);
  // Target column 18 is the first of the top-right corner, so it reads source column 4 unscaled.
  EXPECT_EQ(SourceX(target->Pixel(18, 0)), 4);
  // The top edge stretched: the middle of the area takes the middle of the picture.
  EXPECT_EQ(SourceY(target->Pixel(10, 0)), 0);
  EXPECT_GE(SourceX(target->Pixel(10, 0)), 2);
  EXPECT_LE(SourceX(target->Pixel(10, 0)), 3);
  // (10,7) lies in the centre slice. Only its alpha is checked, which shows the middle is filled
  // and not left at kUntouched.
  EXPECT_EQ(target->Pixel(10, 7) >> 24, 0x80u);
}

TEST(ShadowSlices, NothingIsWrittenOutsideTheAreaOrThePictureWhateverTheMargins) {
  const auto shadow = Numbered();
  struct Case {
    const char* name;
    pf::Rect area, margins;
  };
  // Each case stresses one limit of the slicing: margins over both sizes, negative margins, an
  // area running off every side of the target, and a 1 x 1 area smaller than any corner.
  const Case cases[] = {
      {"margins larger than picture and area", {3, 3, 9, 8}, {500, 500, 500, 500}},
      {"negative margins", {3, 3, 9, 8}, {-40, -1, -7, -3}},
      {"area reaching past the picture's edges", {-30, -30, 40, 40}, {2, 2, 2, 2}},
      {"an area of one pixel", {5, 5, 6, 6}, {2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto target = Target(12, 10);
    DrawShadowSlices(*target, c.area, *shadow, c.margins);
    // Pixels that may be written are the area clipped to the 12 x 10 target. Each one must hold a
    // picture pixel, with alpha 0x80 and a source inside 0..5. Every other pixel must still equal
    // kUntouched.
    const pf::Rect inside = pf::Intersect(c.area, {0, 0, 12, 10});
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 12; ++x) {
        const std::uint32_t p = target->Pixel(x, y);
        if (inside.Contains({x, y})) {
          EXPECT_EQ(p >> 24, 0x80u) << x << "," << y;
          EXPECT_LT(SourceX(p), 6);
          EXPECT_LT(SourceY(p), 6);
        } else {
          EXPECT_EQ(p, kUntouched) << x << "," << y;
        }
      }
    }
  }
}

TEST(ShadowSlices, TheBuiltInShadowFadesOutwardsAndLeavesTheFrameClear) {
  for (const bool active : {false, true}) {
    // For a shadow size of 9 and the second argument 4, the picture is expected to be 28 wide,
    // whether active or not.
    const auto shadow = BuiltInShadow(9, 4, active);
    ASSERT_EQ(shadow->Width(), 28);
    const int middle = shadow->Height() / 2;
    // Reads the alpha byte at column x of the middle row. Column `middle` is taken as lying under
    // the frame.
    const auto alpha = [&](int x) { return static_cast<int>(shadow->Pixel(x, middle) >> 24); };
    EXPECT_EQ(alpha(middle), 0) << "under the frame";
    // Alpha must rise from column 0 through 4 to 8, the column next to the frame. It must also
    // stay below 128 there, so even the darkest part is half-transparent at most.
    EXPECT_GT(alpha(8), alpha(4)) << "darker near the frame";
    EXPECT_GT(alpha(4), alpha(0));
    EXPECT_LT(alpha(8), 128) << "soft";
  }
  // At the same pixel the active shadow must be more opaque than the inactive one.
  EXPECT_GT(BuiltInShadow(9, 4, true)->Pixel(8, 14) >> 24, BuiltInShadow(9, 4, false)->Pixel(8, 14) >> 24);
}

// A skin whose frame values are absurd: the extended border's image widths and the title and border sizes far too
// large, the content offset negative.
std::string AbsurdOptions() {
  // Lines are joined with CRLF as in the stored Options.dat. Border width and centre offset are
  // far over range, title height and form offset are negative, and the EXBORDER entry carries 9999
  // widths.
  return "[GLOBALINFO]\r\nVERSION=8.00\r\nMASTERBITMAP=MASTER.BMP\r\nCOLOR=$C0C0C0\r\n"
         "BORDERWIDTH=99999\r\nTITLEHEIGHT=-5\r\nFORMOFFSET=-400\r\nCENTEROFFSET=77777\r\n"
         "EXBORDER=!XB.PNG!2!0!3!9999!9999!9999!9999!1\r\n"
         "[FORM]\r\nSTATES=2\r\nCOLOR=$C0C0C0\r\nHOTCOLOR=$C0C0C0\r\n"
         "[FORMTITLE]\r\nSTATES=2\r\nCOLOR=$808080\r\nHOTCOLOR=$808080\r\n";
}

TEST(ExtendedBorderSkin, AbsurdFrameValuesGiveABoundedBorderWindowAndAWorkingForm) {
  pf::HeadlessDesktop& desktop = pf::InstallHeadlessDesktop({1600, 1200});
  pf::UiDriver driver(desktop);
  RegisterSkinFrameClasses();
  auto app = std::make_unique<wg::TApplication>(nullptr);
  auto* manager = wg::Make<TsSkinManager>(app.get());
  const std::vector<std::uint8_t> master = testing::SolidBmp24(20, 20, 0x808080);
  // The 16 x 8 picture, all alpha 0x40, is PNG-encoded and stored under the name the EXBORDER line
  // refers to.
  auto xb = pf::Bitmap::Create(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) xb->SetPixel(x, y, 0x40000000u);
  const std::vector<std::uint8_t> png = testing::MakePng(*xb);
  testing::UseStoredSkin(*manager, "Absurd",
                         testing::MakePackage({{"Options.dat", AbsurdOptions()},
                                               {"MASTER.BMP", std::string(master.begin(), master.end())},
                                               {"XB.PNG", std::string(png.begin(), png.end())}}));
  ASSERT_TRUE(manager->SkinActive());
  // Once extended borders are on, the manager must bring each of the 9999 shadow widths into
  // 0..255.
  manager->SetExtendedBorders(true);
  for (int side : {manager->FormShadowSize.left, manager->FormShadowSize.top, manager->FormShadowSize.right,
                   manager->FormShadowSize.bottom}) {
    EXPECT_GE(side, 0);
    EXPECT_LE(side, 255);
  }
  auto* form = app->CreateForm<wg::TForm>();
  form->SetBorderStyle(wg::TFormBorderStyle::bsDialog);
  form->SetBorderIcons(wg::biSystemMenu);
  form->SetCaption("Absurd");
  form->SetBounds(500, 400, 240, 160);
  // The provider is attached before Show, so showing the form creates the border window. Settle
  // runs the queued messages so the border window exists when it is checked.
  TsSkinProvider* provider = AttachFrameProvider(*form);
  form->Show();
  driver.Settle();
  ASSERT_NE(provider->BorderForm(), nullptr);
  const pf::Hwnd border = provider->BorderForm()->Handle();
  const ExBorderGeometry g = provider->BorderGeometry();
  EXPECT_LE(g.BorderWidth, 255);
  EXPECT_GE(g.TitleHeight, 0);
  EXPECT_LE(g.TitleHeight, 255);
  // The border window must be exactly as big as the geometry's image. The cached skin image must
  // be as wide as the frame, so the clamped values are the ones actually used.
  EXPECT_EQ(pf::GetWindowRect(border).GetSize(), g.ImageSize());
  EXPECT_EQ(provider->SkinData().Cache().Width(), g.FrameSize().cx);
  // The form's client area still answers the mouse, and the border goes with the form.
  driver.Click(driver.CentreOf(form->WindowHandle()));
  EXPECT_EQ(pf::GetActiveWindow(), form->WindowHandle());
  form->Hide();
  driver.Settle();
  // Hiding the form must destroy the border window, not merely hide it.
  EXPECT_FALSE(pf::IsWindow(border));
  // The application is freed before pumping, so messages posted while its forms are destroyed are
  // handled before the next test.
  app.reset();
  pf::PumpMessages();
}

// A sizeable form under a plain skin without an extended-border picture of its own (the built-in shadow of 9
// pixels), its frame on a border window.
class SizeableBorderedForm : public ::testing::Test {
 protected:
  // The skin has no EXBORDER entry, which is why the assertion below expects the built-in shadow
  // of 9 on each side.
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({1000, 700});
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    RegisterSkinFrameClasses();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    manager_ = wg::Make<TsSkinManager>(app_.get());
    const std::vector<std::uint8_t> master = testing::SolidBmp24(20, 20, 0x808080);
    testing::UseStoredSkin(
        *manager_, "Plain",
        testing::MakePackage(
            {{"Options.dat",
              "[GLOBALINFO]\r\nVERSION=8.00\r\nMASTERBITMAP=MASTER.BMP\r\nBORDERWIDTH=4\r\nTITLEHEIGHT=24\r\n"
              "[FORM]\r\nCOLOR=$C0C0C0\r\n[FORMTITLE]\r\nCOLOR=$808080\r\n"},
             {"MASTER.BMP", std::string(master.begin(), master.end())}}));
    ASSERT_TRUE(manager_->SkinActive());
    manager_->SetExtendedBorders(true);
    // A failed ASSERT in SetUp ends the test before its body runs.
    ASSERT_EQ(manager_->FormShadowSize, (pf::Rect{9, 9, 9, 9})) << "the built-in shadow";
    form_ = app_->CreateForm<wg::TForm>();
    form_->SetBorderStyle(wg::TFormBorderStyle::bsSizeable);
    form_->SetCaption("Sizeable");
    form_->SetBounds(200, 150, 300, 200);
    provider_ = AttachFrameProvider(*form_);
    form_->Show();
    driver_->Settle();
    ASSERT_NE(provider_->BorderForm(), nullptr);
  }
  void TearDown() override {
    app_.reset();
    pf::PumpMessages();
  }
  pf::Hwnd Window() const { return form_->WindowHandle(); }
  // The skin's frame on the screen.
  pf::Rect Frame() const {
    // FrameRect is relative to the border window. Offsetting it by that window's top-left gives
    // screen coordinates, matching the points the driver and WM_NCHITTEST use.
    const pf::Rect border = pf::GetWindowRect(provider_->BorderForm()->Handle());
    return provider_->BorderGeometry().FrameRect().Offset(border.left, border.top);
  }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<pf::UiDriver> driver_;
  std::unique_ptr<wg::TApplication> app_;
  TsSkinManager* manager_ = nullptr;
  wg::TForm* form_ = nullptr;
  TsSkinProvider* provider_ = nullptr;
};

TEST_F(SizeableBorderedForm, TheSizingBandsLieInTheShadowAndDragTheFormsEdge) {
  const pf::Rect frame = Frame();
  const pf::Hwnd border = provider_->BorderForm()->Handle();
  const int midY = (frame.top + frame.bottom) / 2;
  // The hit test goes straight to the border window, because the sizing bands lie in its shadow
  // outside the form.
  const auto hit = [&](pf::Point p) { return pf::SendMessage(border, pf::WM_NCHITTEST, 0, pf::PointToLParam(p)); };
  // With the 9-pixel shadow, 2 or 3 pixels outside the frame are sizing band. At 8 pixels the
  // point is shadow only, so the test expects HTTRANSPARENT.
  EXPECT_EQ(hit({frame.right + 2, midY}), pf::HTRIGHT);
  EXPECT_EQ(hit({frame.left - 3, midY}), pf::HTLEFT);
  EXPECT_EQ(hit({frame.right + 8, midY}), pf::HTTRANSPARENT) << "past the band: shadow";
  const pf::Rect before = pf::GetWindowRect(Window());
  // A 40-pixel drag from the right band must widen the form by exactly 40. The recomputed frame
  // must move its right edge by the same amount.
  driver_->Drag({frame.right + 2, midY}, {frame.right + 42, midY});
  EXPECT_EQ(pf::GetWindowRect(Window()).Width(), before.Width() + 40);
  EXPECT_EQ(Frame().right, frame.right + 40) << "the frame follows the new size";
}

TEST_F(SizeableBorderedForm, DoubleClickingASideBandStretchesTheFormAcrossTheWorkAreaAndASecondOneGivesItBack) {
  const pf::Rect before = pf::GetWindowRect(Window());
  const pf::Rect frame = Frame();
  const pf::Point band{frame.right + 2, (frame.top + frame.bottom) / 2};
  // After the double click the frame's left and right edges must meet the work area's, the
  // window's top must stay put, and the stretched-width flag must be set.
  driver_->DoubleClick(band);
  const pf::Rect work = pf::GetWorkArea();
  EXPECT_EQ(Frame().left, work.left) << "the skin's frame fills the work area's width";
  EXPECT_EQ(Frame().right, work.right);
  EXPECT_EQ(pf::GetWindowRect(Window()).top, before.top);
  EXPECT_TRUE(provider_->FormState & fsStretchedWidth);
  // The second double click comes a second later, on the band of the stretched frame. It must
  // restore the exact earlier window rect and clear the flag.
  driver_->Advance(1000);
  const pf::Rect stretched = Frame();
  driver_->DoubleClick({stretched.right + 2, (stretched.top + stretched.bottom) / 2});
  EXPECT_EQ(pf::GetWindowRect(Window()), before);
  EXPECT_FALSE(provider_->FormState & fsStretchedWidth);
}

TEST_F(SizeableBorderedForm, DraggingTheCaptionOfAMaximizedFormRestoresItUnderTheCursorAfterSixPixels) {
  const pf::Size normal = pf::GetWindowRect(Window()).GetSize();
  pf::ShowWindow(Window(), pf::SW_MAXIMIZE);
  driver_->Settle();
  ASSERT_TRUE(pf::IsZoomed(Window()));
  ASSERT_NE(provider_->BorderForm(), nullptr);
  const pf::Rect frame = Frame();
  // 300 pixels in from the left and 10 down from the top of the maximized frame lies on the
  // caption, as the assertion checks.
  const pf::Point start{frame.left + 300, frame.top + 10};
  ASSERT_EQ(pf::SendMessage(provider_->BorderForm()->Handle(), pf::WM_NCHITTEST, 0, pf::PointToLParam(start)),
            pf::HTCAPTION);
  driver_->Press(start);
  driver_->MoveTo({start.x + 3, start.y + 2});
  EXPECT_TRUE(pf::IsZoomed(Window())) << "5 pixels are not a drag";
  // A move of (6,40) from the press restores the form at its normal size. Its frame's middle is
  // within a pixel of the cursor's x, and its top is 8 above the cursor's y.
  driver_->MoveTo({start.x + 6, start.y + 40});
  EXPECT_FALSE(pf::IsZoomed(Window()));
  const pf::Rect restored = Frame();
  EXPECT_EQ(pf::GetWindowRect(Window()).GetSize(), normal);
  EXPECT_NEAR((restored.left + restored.right) / 2, start.x + 6, 1) << "its middle under the cursor";
  EXPECT_EQ(restored.top, start.y + 40 - 8);
  // A further (20,20) move must shift the frame by (20,20), so the press that restored the form
  // keeps moving it.
  driver_->MoveTo({start.x + 26, start.y + 60});
  EXPECT_EQ(Frame().TopLeft(), (pf::Point{restored.left + 20, restored.top + 20})) << "and the drag goes on";
  driver_->Release({start.x + 26, start.y + 60});
  EXPECT_FALSE(pf::IsZoomed(Window()));
}

TEST_F(SizeableBorderedForm, AMinimizedFormAndAMaximizedOneWithNativeBordersHaveNoBorderWindowUntilRestored) {
  struct Case {
    const char* name;
    int show;
    bool nativeBordersMaximized;
    bool bordered;
  };
  const Case cases[] = {
      {"minimized", pf::SW_MINIMIZE, false, false},
      {"maximized with native borders", pf::SW_MAXIMIZE, true, false},
      {"maximized with the skin's borders", pf::SW_MAXIMIZE, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The option is set before ShowWindow, because it decides whether a maximized form keeps the
    // border window.
    manager_->Options().NativeBordersMaximized = c.nativeBordersMaximized;
    // Each case starts with a border window. The first gets it from SetUp, later ones from the
    // previous case's restore.
    const pf::Hwnd before = provider_->BorderForm() ? provider_->BorderForm()->Handle() : 0;
    ASSERT_NE(before, 0u);
    pf::ShowWindow(Window(), c.show);
    driver_->Settle();
    EXPECT_EQ(provider_->BorderForm() != nullptr, c.bordered);
    if (!c.bordered) {
      EXPECT_FALSE(pf::IsWindow(before)) << "its window went";
      // Without the border window, the provider's image must cover the form's whole window rect.
      EXPECT_EQ(provider_->ImageSize(), pf::GetWindowRect(Window()).GetSize()) << "the form's own frame is back";
    }
    // Restoring must bring the border window back and make it visible; the next case needs it
    // there.
    pf::ShowWindow(Window(), pf::SW_RESTORE);
    driver_->Settle();
    ASSERT_NE(provider_->BorderForm(), nullptr) << "back when restored";
    EXPECT_TRUE(pf::IsWindowVisible(provider_->BorderForm()->Handle()));
  }
}

}  // namespace
}  // namespace skin
