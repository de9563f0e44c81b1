// The skinned frame of a form on the headless desktop, under a small skin whose pictures are flat blocks of colour
// that tell one element from another: the title layout of a dialog-style form and of a single-frame form, the cut
// corners, the caption (ellipsis, right to left), the frame of an inactive form, the background the children get, a
// printed window, a resize, absurd skin values, and how providers replace one another and leave a form.
#include "skin/frame/skin_provider.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/color.h"
#include "platform/font.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"
#include "skin/render/bitmap32.h"
#include "tests/skin/data/image_builder.h"
#include "tests/skin/data/package_builder.h"
#include "tests/skin/manage/stored_skin_helpers.h"
#include "widget/forms.h"
#include "widget/layout_reader.h"

namespace skin {
namespace {

// Colours as the screen shows them, 0xRRGGBB.
constexpr std::uint32_t kFace = 0xC0C0C0;            // the form section's colour
// The two border colours let one pixel of the frame tell an active form from an inactive one: the
// inactive-form test reads column 1, row 40 and expects this colour once another form holds the
// activation.
constexpr std::uint32_t kInactiveBorder = 0xA0A0A0;  // the border's first picture
constexpr std::uint32_t kActiveBorder = 0x606060;    // its second
// Each button picture is one flat colour that appears nowhere else in the title rows, so Block can
// find a button's bounding box by its colour alone.
constexpr std::uint32_t kSmallClose = 0x0000FF, kSmallHelp = 0x00FF00;
constexpr std::uint32_t kBigClose = 0xFF0000, kBigMax = 0xFFFF00, kBigMin = 0x00FFFF;
// The application icon is filled with this colour at full alpha (0xFF000000 | kIcon) in the icon
// tests, so it can only show where the skin draws the icon.
constexpr std::uint32_t kIcon = 0x8000FF;
// kOptions gives these as FONTCOLOR (inactive) and HOTFONTCOLOR (active) with the red and blue
// bytes swapped, so $000080 there shows as 0x800000 here.
constexpr std::uint32_t kActiveText = 0x800000, kInactiveText = 0x404040;
// Pixels painted in this colour at the border picture's corners are the see-through ones: the
// window shape must leave them out so the desktop shows there.
constexpr std::uint32_t kKey = 0xFF00FF;

// Turns a pf::Color into 0xRRGGBB by swapping its low and high bytes after ResolveColor; for
// example 0x00C08040 gives 0x40 << 16 | 0x8000 | 0xC0 = 0x4080C0.
std::uint32_t Shown(pf::Color color) {
  const pf::Color c = pf::ResolveColor(color);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
// What the screen shows where no window lies; the cut-corner and absurd-skin tests compare against
// it.
const std::uint32_t kDesktop = Shown(pf::kDesktopBackground);

// The master bitmap: at (0, 0) the border's two 10 x 10 pictures with see-through pixels at three corners, at
// (0, 10) the same without any; the title button pictures, three states each, side by side.
std::string Master() {
  // Two rows of ten pixels: the top row holds the border pictures with cut corners and four button
  // pictures, the bottom row the plain border pictures and the big minimize button.
  auto bmp = pf::Bitmap::Create(80, 20);
  auto fill = [&](int x, int y, int w, int h, std::uint32_t c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) bmp->SetPixel(i, j, c);
  };
  // A black ground matches none of the test colours, so unfilled parts of the bitmap can never be
  // taken for a border or a button.
  fill(0, 0, 80, 20, 0x000000);
  // Picture 0 (x 0) is the inactive border and picture 1 (x 10) the active one, matching the order
  // of the two constants above.
  for (int picture = 0; picture < 2; ++picture) {
    const std::uint32_t border = picture == 0 ? kInactiveBorder : kActiveBorder;
    const int x = picture * 10;
    fill(x, 0, 10, 10, border);
    // The copy in rows 10 to 19 gets no key pixels, because the loop below sets only rows 0 and 9;
    // SQUARE's border uses it.
    fill(x, 10, 10, 10, border);
    // Three key pixels at the top-left corner, one at the top-right and one at the bottom-right;
    // the bottom-left corner (0, 9) stays solid, which the shape test checks at (0, h - 1).
    for (auto [i, j] : {std::pair{0, 0}, {1, 0}, {0, 1}, {9, 0}, {9, 9}}) bmp->SetPixel(x + i, j, kKey);
  }
  // Each button picture spans three states side by side in one colour, so whatever state shows,
  // the colour is the same; 12 pixels over 3 states gives the 4-pixel-wide small buttons the tests
  // expect.
  fill(20, 0, 12, 6, kSmallClose);
  fill(32, 0, 12, 6, kSmallHelp);
  // The big pictures are 18 wide, 6 pixels per state; with 80 pixels used up in the top row, the
  // big minimize goes into the bottom row at (20, 10).
  fill(44, 0, 18, 8, kBigClose);
  fill(62, 0, 18, 8, kBigMax);
  fill(20, 10, 18, 8, kBigMin);
  // Encoded as a 24-bit BMP and carried as a string, the form the package builder takes for
  // MASTER.BMP.
  const std::vector<std::uint8_t> bytes = testing::MakeBmp24(*bmp);
  return std::string(bytes.begin(), bytes.end());
}

// The skin every test runs under unless it switches; FORM is the section a provider starts with,
// while SQUARE and TEXTURED are sections a test sets on a provider's SkinData itself.
const char* const kOptions =
    "[GLOBALINFO]\r\nVERSION=8.00\r\nMASTERBITMAP=MASTER.BMP\r\nBIRIGHT=2\r\nBISPACE=3\r\nCOLOR=$C0C0C0\r\n"
    "SICONCLOSE=@0020@0000@0032@0006@3@0\r\nSICONHELP=@0032@0000@0044@0006@3@0\r\n"
    "BICONCLOSE=@0044@0000@0062@0008@3@0\r\nBICONMAX=@0062@0000@0080@0008@3@0\r\n"
    "BICONMIN=@0020@0010@0038@0018@3@0\r\n"
    "[FORM]\r\nSTATES=2\r\nCOLOR=$C0C0C0\r\nHOTCOLOR=$C0C0C0\r\nTRANSPARENCY=0\r\nHOTTRANSPARENCY=0\r\n"
    "BORDERSMASK=^0000^0000^0020^0010^0003^0003^0003^0003^2^0^1^0\r\n"
    "[SQUARE]\r\nSTATES=2\r\nCOLOR=$C0C0C0\r\nHOTCOLOR=$C0C0C0\r\n"
    "BORDERSMASK=^0000^0010^0020^0020^0003^0003^0003^0003^2^0^1^0\r\n"
    "[TEXTURED]\r\nSTATES=2\r\nIMAGEPERCENT=100\r\nHOTIMAGEPERCENT=100\r\nPATTERN=~0044~0000~0080~0008~00~0\r\n"
    "HOTPATTERN=~0044~0000~0080~0008~00~0\r\n"
    "[FORMTITLE]\r\nSTATES=2\r\nTRANSPARENCY=100\r\nHOTTRANSPARENCY=100\r\nFONTCOLOR=$404040\r\n"
    "HOTFONTCOLOR=$000080\r\n";

// A skin whose numbers make no sense: margins that push the buttons off the window and the caption left of it,
// border widths far larger than any window, a button picture larger than the whole master bitmap.
const char* const kAbsurdOptions =
    "[GLOBALINFO]\r\nVERSION=8.00\r\nMASTERBITMAP=MASTER.BMP\r\nBIRIGHT=-500\r\nBILEFT=-300\r\nBISPACE=9000\r\n"
    "SICONCLOSE=@0020@0000@9999@9999@1@0\r\n"
    "[FORM]\r\nSTATES=2\r\nCOLOR=$C0C0C0\r\nHOTCOLOR=$C0C0C0\r\n"
    "BORDERSMASK=^0000^0000^0020^0010^9999^9999^9999^9999^2^0^1^0\r\n"
    "[FORMTITLE]\r\nSTATES=2\r\nTRANSPARENCY=100\r\nHOTTRANSPARENCY=100\r\n";

// Both stored skins share the same master bitmap and differ only in their options text.
std::vector<std::uint8_t> Package(const char* options) {
  return testing::MakePackage({{"Options.dat", options}, {"MASTER.BMP", Master()}});
}

class SkinnedFrame : public ::testing::Test {
 protected:
  // Each test starts from a fresh 800 x 600 headless desktop, with the frame's window classes
  // registered before any form is made.
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({800, 600});
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    RegisterSkinFrameClasses();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    manager_ = wg::Make<TsSkinManager>(app_.get());
    // Both skins are stored up front so the absurd-skin test only has to change the skin's name;
    // "Test" is the active one.
    for (const auto& [name, options] : {std::pair{"Test", kOptions}, {"Absurd", kAbsurdOptions}}) {
      testing::AddStoredSkin(*manager_, name, Package(options));
    }
    manager_->SetSkinName("Test");
    // An ASSERT in SetUp ends the test at once when the skin fails to load, so no test runs
    // unskinned by mistake.
    ASSERT_TRUE(manager_->SkinActive());
    // The form is neither provided nor shown here, so each test chooses when the provider arrives;
    // one shows the platform's frame first.
    form_ = NewForm("Tornavel", 100, 100, 260, 160);
  }
  void TearDown() override {
    // Freeing the application frees the forms and their providers; pumping afterwards empties the
    // queue of whatever the teardown posted, so the next test starts clean.
    app_.reset();
    pf::PumpMessages();
  }

  // A dialog-style form with only the system menu icon; tests change its style and icons before
  // attaching a provider when they need another layout.
  wg::TForm* NewForm(const std::string& caption, int left, int top, int width, int height) {
    auto* form = app_->CreateForm<wg::TForm>();
    form->SetBorderStyle(wg::TFormBorderStyle::bsDialog);
    form->SetBorderIcons(wg::biSystemMenu);
    form->SetCaption(caption);
    form->SetBounds(left, top, width, height);
    return form;
  }
  // AttachFrameProvider hands back a pointer; tests here take it as present and keep a reference.
  TsSkinProvider& Provide(wg::TForm& form) { return *AttachFrameProvider(form); }
  // Goes through the fixture's Settle, not the driver's, so the cached screen is taken again on
  // the next read.
  void ShowForm(wg::TForm& form) {
    form.Show();
    Settle();
  }
  pf::Rect WindowRect(const wg::TForm& form) const { return pf::GetWindowRect(form.WindowHandle()); }
  // A pixel of the window as the screen shows it, in window coordinates; the screen is read again after every
  // action of the test (Settle).
  std::uint32_t At(const wg::TForm& form, int x, int y) {
    // One capture per generation: Block reads every pixel of up to 22 rows, and grabbing the whole
    // screen for each would be needlessly slow. Anything that changes the screen without Settle is
    // read from the stale picture.
    if (!screen_ || screenFor_ != Generation()) {
      screen_ = driver_->Screen();
      screenFor_ = Generation();
    }
    const pf::Rect r = WindowRect(form);
    // The top byte is dropped so only the colour is compared.
    return screen_->Pixel(r.left + x, r.top + y) & 0xFFFFFF;
  }
  // A pixel of the screen, anywhere.
  std::uint32_t ScreenAt(pf::Point p) {
    // Converts a screen point to form_'s window coordinates because At works in those; points
    // outside form_ still read correctly, as At looks them up in the whole-screen capture.
    const pf::Rect r = WindowRect(*form_);
    return At(*form_, p.x - r.left, p.y - r.top);
  }
  int Generation() const { return generation_; }
  void Settle() {
    driver_->Settle();
    // Raising the generation marks the cached screen as out of date.
    ++generation_;
  }
  // Where a colour shows in the window's rows [top, bottom): its bounding box, empty when it does not show.
  pf::Rect Block(const wg::TForm& form, std::uint32_t colour, int top, int bottom) {
    const pf::Rect r = WindowRect(form);
    // For example, a 4-wide close button in rows 7 to 12 ending at x 252 gives {248, 7, 252, 13},
    // whose top plus bottom, 20, is twice the title's centre row.
    pf::Rect box;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < r.Width(); ++x) {
        if (At(form, x, y) == colour) box = pf::Union(box, {x, y, x + 1, y + 1});
      }
    }
    return box;
  }
  // The caption as it must show: the caption font in `colour` over the face, laid out in `rect` with `flags`.
  std::unique_ptr<pf::Bitmap> ExpectedCaption(const std::string& text, pf::Size size, unsigned flags,
                                              std::uint32_t colour) {
    std::unique_ptr<pf::Bitmap> image = NewBitmap32(size.cx, size.cy);
    // An opaque face-coloured ground, as the title shows under the caption, so antialiased text
    // edges blend into the same colour they meet on screen.
    FillPixels(*image, image->Bounds(), 0xC0C0C0, 255);
    pf::Dc dc(image.get());
    pf::SelectFont(dc, pf::CaptionFont());
    // The colour is swapped back into pf::Color byte order, the reverse of Shown.
    dc.SetTextColor(((colour & 0xFF) << 16) | (colour & 0xFF00) | (colour >> 16));
    // A transparent background leaves the face showing between the letters.
    dc.SetBkMode(pf::TRANSPARENT);
    pf::Rect r{0, 0, size.cx, size.cy};
    pf::DrawText(dc, text, &r, flags);
    return image;
  }
  // How many pixels of the window at `origin` differ from the picture.
  int Differing(const wg::TForm& form, pf::Point origin, const pf::Bitmap& picture) {
    // A count rather than a yes or no, so a failure says how far off the picture is; every pixel
    // is compared, antialiased ones included.
    int differing = 0;
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x)
        differing += At(form, origin.x + x, origin.y + y) != (picture.Pixel(x, y) & 0xFFFFFF);
    }
    return differing;
  }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<pf::UiDriver> driver_;
  std::unique_ptr<wg::TApplication> app_;
  TsSkinManager* manager_ = nullptr;
  wg::TForm* form_ = nullptr;
  // The last screen capture and the generation it belongs to; screenFor_ starts at -1, which no
  // generation equals, so the first At captures.
  std::unique_ptr<pf::Bitmap> screen_;
  int screenFor_ = -1, generation_ = 0;
};

// The platform's caption: 19 rows under a 3-pixel dialog frame, so the title's centre line is row 10.
constexpr int kHeader = 22, kCentre = 10;

TEST_F(SkinnedFrame, ADialogStyleFormShowsOnlySmallButtonsWithoutIconOrSpacingAndItsCaptionAtTheLeft) {
  // The icon is set on the application, which a single-frame form shows and a dialog-style form
  // must not.
  app_->SetIcon(std::shared_ptr<const pf::Bitmap>([] {
    auto icon = pf::Bitmap::Create(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) icon->SetPixel(x, y, 0xFF000000u | kIcon);
    return icon.release();
  }()));
  // All four icons are asked for, yet a dialog-style form shows only the small close and help
  // buttons.
  form_->SetBorderIcons(wg::biSystemMenu | wg::biMinimize | wg::biMaximize | wg::biHelp);
  Provide(*form_);
  ShowForm(*form_);
  const int width = WindowRect(*form_).Width();

  const pf::Rect close = Block(*form_, kSmallClose, 0, kHeader);
  ASSERT_FALSE(close.IsEmpty()) << "the small close button";
  // One state's share of the 12-pixel picture.
  EXPECT_EQ(close.Width(), 4);
  EXPECT_EQ(close.top + close.bottom, 2 * kCentre) << "centred on the title's centre line";
  // With the 260-pixel form, the button ends at x 252.
  EXPECT_EQ(close.right, width - 8) << "the right margin, the frame (at least 4) and 2 more for small buttons";
  const pf::Rect help = Block(*form_, kSmallHelp, 0, kHeader);
  ASSERT_FALSE(help.IsEmpty()) << "the small help button";
  // The close button's left edge minus the help button's right edge.
  EXPECT_EQ(close.left - help.right, 6) << "the help button's own gap, without the big buttons' spacing";
  // None of the big buttons or the icon may show anywhere in the title rows.
  for (std::uint32_t big : {kBigClose, kBigMax, kBigMin, kIcon}) {
    EXPECT_TRUE(Block(*form_, big, 0, kHeader).IsEmpty()) << std::hex << big << " shows";
  }
  const pf::Rect ink = Block(*form_, kActiveText, 0, kHeader);
  // Column 7 is the 3-pixel frame plus 4; a blank first column of the font's first letter may push
  // the ink to 8.
  EXPECT_GE(ink.left, 7);
  EXPECT_LE(ink.left, 8) << "the caption starts at the left, after the frame and 4 pixels";
}

TEST_F(SkinnedFrame, ASingleFrameFormShowsTheBigButtonsSpacedAndTheIcon) {
  app_->SetIcon(std::shared_ptr<const pf::Bitmap>([] {
    auto icon = pf::Bitmap::Create(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) icon->SetPixel(x, y, 0xFF000000u | kIcon);
    return icon.release();
  }()));
  // A single frame lets the same form show the big buttons and the icon instead.
  form_->SetBorderStyle(wg::TFormBorderStyle::bsSingle);
  form_->SetBorderIcons(wg::biSystemMenu | wg::biMinimize | wg::biMaximize);
  Provide(*form_);
  ShowForm(*form_);
  const pf::Rect close = Block(*form_, kBigClose, 0, kHeader), max = Block(*form_, kBigMax, 0, kHeader),
                 min = Block(*form_, kBigMin, 0, kHeader);
  ASSERT_FALSE(close.IsEmpty() || max.IsEmpty() || min.IsEmpty());
  // With the 260-pixel form, the big close button ends at x 254.
  EXPECT_EQ(close.right, WindowRect(*form_).Width() - 6) << "big buttons start 2 pixels further right";
  // The big buttons' spacing separates close from maximize and maximize from minimize.
  EXPECT_EQ(close.left - max.right, 3);
  EXPECT_EQ(max.left - min.right, 3);
  EXPECT_TRUE(Block(*form_, kSmallClose, 0, kHeader).IsEmpty());
  const pf::Rect icon = Block(*form_, kIcon, 0, kHeader);
  // Row kCentre - 8 = 2 centres the 16-pixel icon on row 10, giving {3, 2, 19, 18}.
  EXPECT_EQ(icon, pf::Rect::FromSize(3, kCentre - 8, 16, 16)) << "the icon at the left, centred on the title";
  // Here the caption cannot start before x 23.
  EXPECT_GE(Block(*form_, kActiveText, 0, kHeader).left, icon.right + 4) << "the caption after the icon";
}

TEST_F(SkinnedFrame, TheWindowLosesTheBordersSeeThroughCornerPixelsAndNoOthers) {
  Provide(*form_);
  ShowForm(*form_);
  const pf::Rect r = WindowRect(*form_);
  const int w = r.Width(), h = r.Height();
  // A missing region means the window is a plain rectangle.
  const std::optional<pf::Region> shape = pf::GetWindowRgn(form_->WindowHandle());
  ASSERT_TRUE(shape.has_value());
  // These are the key pixels of the border picture moved to the window's corners: (9, 0) becomes
  // the top-right corner and (9, 9) the bottom-right one.
  for (pf::Point cut : {pf::Point{0, 0}, {1, 0}, {0, 1}, {w - 1, 0}, {w - 1, h - 1}}) {
    EXPECT_FALSE(shape->Contains(cut)) << cut.x << ", " << cut.y;
    EXPECT_EQ(At(*form_, cut.x, cut.y), kDesktop) << "the desktop shows at " << cut.x << ", " << cut.y;
  }
  // The neighbours of each cut pixel, and the solid bottom-left corner, stay part of the window
  // and show the active border.
  for (pf::Point kept : {pf::Point{2, 0}, {1, 1}, {0, 2}, {w - 2, 0}, {w - 1, 1}, {0, h - 1}, {w - 1, h - 2}}) {
    EXPECT_TRUE(shape->Contains(kept)) << kept.x << ", " << kept.y;
    EXPECT_EQ(At(*form_, kept.x, kept.y), kActiveBorder) << "the border at " << kept.x << ", " << kept.y;
  }
  // The kept corner pixels keep the region's bounds at the whole window.
  EXPECT_EQ(shape->Bounds(), (pf::Rect{0, 0, w, h}));

  // A border without see-through pixels leaves the window a plain rectangle.
  AttachFrameProvider(*form_)->SkinData().SetSkinSection("SQUARE");
  // The frame is repainted with RDW_FRAME so the new section's shape is set again before the
  // screen is read.
  pf::RedrawWindow(form_->WindowHandle(), nullptr, nullptr, pf::RDW_INVALIDATE | pf::RDW_FRAME | pf::RDW_UPDATENOW);
  Settle();
  EXPECT_FALSE(pf::GetWindowRgn(form_->WindowHandle()).has_value());
  EXPECT_EQ(At(*form_, 0, 0), kActiveBorder);
  EXPECT_EQ(At(*form_, w - 1, h - 1), kActiveBorder);
}

struct CaptionCase {
  const char* name;
  std::string caption;
  wg::TBiDiMode bidi;
};

// Lets gtest print a case by its name rather than its raw bytes.
void PrintTo(const CaptionCase& c, std::ostream* out) { *out << c.name; }

class SkinnedCaption : public SkinnedFrame, public ::testing::WithParamInterface<CaptionCase> {};

// The caption in the title's active colour, in the room left of the buttons: a long one cut with an ellipsis,
// and with right-to-left reading the left alignment placing it at the right.
TEST_P(SkinnedCaption, ShowsAsTheCaptionFontLaysItOut) {
  // Each case sets the caption and reading order before the provider arrives, so the first paint
  // already uses them.
  const CaptionCase& c = GetParam();
  form_->SetCaption(c.caption);
  form_->SetBiDiMode(c.bidi);
  Provide(*form_);
  ShowForm(*form_);
  const int width = WindowRect(*form_).Width();
  // After the frame and 4 pixels; before the right margin (2), the close button (4) and 12 pixels.
  const int left = 3 + 4, right = width - 2 - 4 - 12;
  // The caption's whole width decides below whether it must be cut and where right-to-left text
  // sits.
  const pf::Size text = pf::MeasureText(*pf::CaptionFont(), c.caption);
  unsigned flags = pf::DT_SINGLELINE | pf::DT_VCENTER | pf::DT_NOPREFIX | pf::DT_END_ELLIPSIS;
  // The text's rows are centred on row 10: for a height of 13, rows 4 to 16.
  pf::Rect rect{left, kCentre - text.cy / 2, right, kCentre - text.cy / 2 + text.cy};
  // The room shrinks to the text's width plus 4 and moves to its right end; the ASSERT keeps that
  // narrower room from starting left of the real one.
  if (c.bidi == wg::TBiDiMode::bdRightToLeft) {
    flags |= pf::DT_RTLREADING;
    ASSERT_LT(text.cx + 4, rect.Width());
    rect.left = rect.right - (text.cx + 4);
  }
  const std::unique_ptr<pf::Bitmap> expected = ExpectedCaption(c.caption, rect.GetSize(), flags, kActiveText);
  // Zero differing pixels: the skin's caption must match the font's own layout exactly,
  // antialiasing included.
  EXPECT_EQ(Differing(*form_, rect.TopLeft(), *expected), 0);
  // The active colour may show nowhere right of the room, where the buttons are.
  EXPECT_TRUE(Block(*form_, kActiveText, 0, kHeader).right <= rect.right) << "nothing of it beyond its room";
  if (c.bidi == wg::TBiDiMode::bdRightToLeft) {
    // Read right to left: the part in brackets comes first, not as left-to-right reading would lay it out.
    const std::unique_ptr<pf::Bitmap> leftToRight = ExpectedCaption(c.caption, rect.GetSize(),
                                                                    flags & ~pf::DT_RTLREADING, kActiveText);
    // The same text laid out left to right must differ, or the reading order would be untested.
    EXPECT_GT(Differing(*form_, rect.TopLeft(), *leftToRight), 0);
  }
  // Only the long caption is wider than its room; for it the picture without the ellipsis must
  // differ too.
  if (text.cx > right - left) {
    // Cut: the last letters make way for three dots, so the picture is not the whole text's.
    const std::unique_ptr<pf::Bitmap> whole = ExpectedCaption(c.caption, rect.GetSize(), flags & ~pf::DT_END_ELLIPSIS,
                                                              kActiveText);
    EXPECT_GT(Differing(*form_, rect.TopLeft(), *whole), 0);
  }
}

// The name generator gives each instance its case name in the test's full name.
INSTANTIATE_TEST_SUITE_P(Captions, SkinnedCaption,
                         ::testing::Values(CaptionCase{"Short", "Tornavel", wg::TBiDiMode::bdLeftToRight},
                                           CaptionCase{"TooLong",
                                                       "A caption far longer than the narrow title bar can hold at all",
                                                       wg::TBiDiMode::bdLeftToRight},
                                           CaptionCase{"RightToLeft", "Tornavel (2)", wg::TBiDiMode::bdRightToLeft}),
                         [](const ::testing::TestParamInfo<CaptionCase>& info) { return info.param.name; });

TEST_F(SkinnedFrame, AnInactiveFormShowsTheInactiveBorderCaptionAndAFadedCloseButton) {
  Provide(*form_);
  ShowForm(*form_);
  // Column 1, row 40 is the left border below the title.
  EXPECT_EQ(At(*form_, 1, 40), kActiveBorder);
  // Showing a second form takes the activation from the first.
  wg::TForm* other = NewForm("Other", 400, 300, 200, 120);
  Provide(*other);
  ShowForm(*other);
  ASSERT_FALSE(form_->Active());
  EXPECT_EQ(At(*form_, 1, 40), kInactiveBorder);
  EXPECT_FALSE(Block(*form_, kInactiveText, 0, kHeader).IsEmpty()) << "the caption in the title's inactive colour";
  EXPECT_TRUE(Block(*form_, kActiveText, 0, kHeader).IsEmpty());
  // The faded close button blends into the title, so its own pure colour shows in no pixel.
  EXPECT_TRUE(Block(*form_, kSmallClose, 0, kHeader).IsEmpty()) << "the close button half faded into the title";
  // Showing the form again makes it active once more, bringing back the active border and the full
  // close button.
  form_->Show();
  Settle();
  EXPECT_EQ(At(*form_, 1, 40), kActiveBorder);
  EXPECT_FALSE(Block(*form_, kSmallClose, 0, kHeader).IsEmpty());
}

TEST_F(SkinnedFrame, TheWindowImageIsPaintedOnceWhenTheFormFirstShows) {
  TsSkinProvider& provider = Provide(*form_);
  ShowForm(*form_);
  // A single image paint for the first show; any further paint would be repeated work.
  EXPECT_EQ(provider.ImagePaints(), 1);
}

TEST_F(SkinnedFrame, ChildrenOfAPlainFormGetItsColour) {
  Provide(*form_);
  ShowForm(*form_);
  BackgroundInfo info;
  // SKC_GET_BG fills the structure with what children should draw beneath themselves.
  pf::SendMessage(form_->WindowHandle(), SKM_COMMAND, SkinCommandWParam(SKC_GET_BG), pf::ToLParam(&info));
  EXPECT_EQ(info.BGType, BackgroundInfo::btColor);
  EXPECT_EQ(Shown(info.Color), kFace);
  EXPECT_EQ(At(*form_, 20, 40), kFace);
}

TEST_F(SkinnedFrame, ChildrenOfATexturedFormGetTheFormsImageUnderThem) {
  TsSkinProvider& provider = Provide(*form_);
  provider.SkinData().SetSkinSection("TEXTURED");
  ShowForm(*form_);
  BackgroundInfo info;
  pf::SendMessage(form_->WindowHandle(), SKM_COMMAND, SkinCommandWParam(SKC_GET_BG), pf::ToLParam(&info));
  ASSERT_EQ(info.BGType, BackgroundInfo::btBitmap);
  ASSERT_NE(info.Bmp, nullptr);
  // X and Y are where the client area starts in the form's image.
  EXPECT_EQ((pf::Point{info.X, info.Y}), pf::GetClientOffset(form_->WindowHandle())) << "the client area's place";
  // A client corner, an inner point and the opposite corner: at each, the image's pixel must be
  // the one the screen shows.
  for (pf::Point p : {pf::Point{0, 0}, {5, 7}, {form_->ClientWidth() - 1, form_->ClientHeight() - 1}}) {
    const pf::Point screen = form_->ClientToScreen(p);
    EXPECT_EQ(info.Bmp->Pixel(info.X + p.x, info.Y + p.y) & 0xFFFFFF, ScreenAt(screen));
  }

  // Drawn straight into a device context: the part of the image at the asker's place.
  std::unique_ptr<pf::Bitmap> target = NewBitmap32(10, 10);
  pf::Dc dc(target.get());
  BackgroundInfo draw;
  // With PleaseDraw set, the form paints the part of its image at the asker's place into DC
  // instead of only describing it.
  draw.PleaseDraw = true;
  draw.DC = &dc;
  draw.X = 5;
  draw.Y = 3;
  draw.R = {0, 0, 10, 10};
  pf::SendMessage(form_->WindowHandle(), SKM_COMMAND, SkinCommandWParam(SKC_GET_BG), pf::ToLParam(&draw));
  EXPECT_EQ(draw.BGType, BackgroundInfo::btBitmap);
  const pf::Point offset = pf::GetClientOffset(form_->WindowHandle());
  const pf::Bitmap& image = *provider.SkinData().Cache().Image();
  // The target's (0, 0) is the image at the client offset plus (5, 3), and its (9, 9) at plus (14,
  // 12), ten pixels on in both directions.
  EXPECT_EQ(target->Pixel(0, 0) & 0xFFFFFF, image.Pixel(offset.x + 5, offset.y + 3) & 0xFFFFFF);
  EXPECT_EQ(target->Pixel(9, 9) & 0xFFFFFF, image.Pixel(offset.x + 14, offset.y + 12) & 0xFFFFFF);
}

TEST_F(SkinnedFrame, APrintedWindowIsTheWindowAsShown) {
  Provide(*form_);
  ShowForm(*form_);
  const pf::Rect r = WindowRect(*form_);
  std::unique_ptr<pf::Bitmap> printed = NewBitmap32(r.Width(), r.Height());
  pf::Dc dc(printed.get());
  // WM_PRINT takes the device context in its first parameter and what to print in the second.
  pf::SendMessage(form_->WindowHandle(), pf::WM_PRINT, pf::ToLParam(&dc),
                  pf::PRF_NONCLIENT | pf::PRF_CLIENT | pf::PRF_ERASEBKGND | pf::PRF_CHILDREN);
  const std::optional<pf::Region> shape = pf::GetWindowRgn(form_->WindowHandle());
  int differing = 0;
  for (int y = 0; y < r.Height(); ++y) {
    for (int x = 0; x < r.Width(); ++x) {
      // Pixels outside the window's shape are skipped: the screen shows the desktop there, not the
      // window.
      if (shape && !shape->Contains({x, y})) continue;
      differing += (printed->Pixel(x, y) & 0xFFFFFF) != At(*form_, x, y);
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(SkinnedFrame, AResizedWindowHasItsFrameAndShapeAtItsNewSize) {
  Provide(*form_);
  ShowForm(*form_);
  // 320 x 200 is wider and taller than before, so a frame or shape left at the old size shows.
  form_->SetBounds(form_->Left(), form_->Top(), 320, 200);
  Settle();
  const pf::Rect r = WindowRect(*form_);
  ASSERT_EQ(r.Width(), 320);
  // 320 - 8 = 312, the same right-edge rule as at 260 pixels.
  EXPECT_EQ(Block(*form_, kSmallClose, 0, kHeader).right, 320 - 8);
  const std::optional<pf::Region> shape = pf::GetWindowRgn(form_->WindowHandle());
  ASSERT_TRUE(shape.has_value());
  // The corners cut at the new size, while (318, 0) beside them keeps the border.
  EXPECT_FALSE(shape->Contains({319, 0}));
  EXPECT_FALSE(shape->Contains({319, 199}));
  EXPECT_EQ(At(*form_, 318, 0), kActiveBorder);
  EXPECT_EQ(At(*form_, 1, 190), kActiveBorder);
}

TEST_F(SkinnedFrame, ANarrowWindowKeepsTheButtonAreasSavedPictureInsideIt) {
  // 12 pixels wide leaves too little room for the button area, which would start left of the
  // window.
  form_->SetBounds(100, 100, 12, 80);
  TsSkinProvider& provider = Provide(*form_);
  ShowForm(*form_);
  const pf::Rect r = WindowRect(*form_);
  const pf::Rect saved = provider.TempBmpRect();
  EXPECT_FALSE(saved.IsEmpty());
  EXPECT_EQ(saved.left, 0) << "the button area would start left of the window";
  EXPECT_LE(saved.right, r.Width());
  // The saved picture has exactly the clipped rectangle's size.
  EXPECT_EQ(provider.TempBmp().Width(), saved.Width());
  EXPECT_EQ(provider.TempBmp().Height(), saved.Height());
}

TEST_F(SkinnedFrame, ASkinWithAbsurdNumbersDrawsInsideTheWindowOnly) {
  manager_->SetSkinName("Absurd");
  ASSERT_EQ(manager_->SkinName(), "Absurd");
  TsSkinProvider& provider = Provide(*form_);
  ShowForm(*form_);
  const pf::Rect r = WindowRect(*form_);
  const pf::Rect window{0, 0, r.Width(), r.Height()};
  // A one-pixel ring around the window, two columns wider on each side along the top and bottom,
  // must show the desktop: nothing of the frame spills out.
  for (int x = r.left - 2; x < r.right + 2; ++x) {
    EXPECT_EQ(ScreenAt({x, r.top - 1}), kDesktop);
    EXPECT_EQ(ScreenAt({x, r.bottom}), kDesktop);
  }
  for (int y = r.top; y < r.bottom; ++y) {
    EXPECT_EQ(ScreenAt({r.left - 1, y}), kDesktop);
    EXPECT_EQ(ScreenAt({r.right, y}), kDesktop);
  }
  const FrameLayout& layout = provider.Layout();
  // Every system button, the saved button-area picture, the caption's room and any shape lie
  // inside the window despite the skin's numbers.
  for (const TsCaptionButton* button : layout.SystemButtons()) {
    EXPECT_EQ(pf::Intersect(button->Rect, window), button->Rect);
  }
  EXPECT_EQ(pf::Intersect(provider.TempBmpRect(), window), provider.TempBmpRect());
  EXPECT_EQ(pf::Intersect(layout.CaptionTextRect(false), window), layout.CaptionTextRect(false));
  if (const std::optional<pf::Region> shape = pf::GetWindowRgn(form_->WindowHandle())) {
    EXPECT_EQ(pf::Intersect(shape->Bounds(), window), shape->Bounds());
  }
}

TEST_F(SkinnedFrame, ANewRunTimeProviderTakesTheFormFromTheOldOne) {
  TsSkinProvider& first = Provide(*form_);
  ShowForm(*form_);
  // A second provider made at run time takes over the form rather than standing aside.
  auto* second = wg::Make<TsSkinProvider>(form_);
  EXPECT_FALSE(second->Inert());
  // Counting the form's components shows the first provider is freed; it is not touched
  // afterwards.
  int providers = 0;
  for (int i = 0; i < form_->ComponentCount(); ++i)
    providers += dynamic_cast<TsSkinProvider*>(form_->Components(i)) != nullptr;
  EXPECT_EQ(providers, 1) << "the first one is freed";
  // The form answers the provider query with the new provider's address.
  EXPECT_EQ(form_->Perform(SKM_COMMAND, SkinCommandWParam(SKC_GET_PROVIDER)), pf::ToLParam(second));
  (void)first;
  pf::RedrawWindow(form_->WindowHandle(), nullptr, nullptr, pf::RDW_INVALIDATE | pf::RDW_FRAME | pf::RDW_UPDATENOW);
  Settle();
  // After a full frame repaint the skin's small close button still shows, drawn by the new
  // provider.
  EXPECT_FALSE(Block(*form_, kSmallClose, 0, kHeader).IsEmpty()) << "the frame is still the skin's";
}

TEST_F(SkinnedFrame, AProviderFromTheLayoutKeepsTheFormAndALaterOneStaysInert) {
  auto* form = app_->CreateForm<wg::TForm>();
  // ReadLayout creates provider P as part of the form, not at run time.
  wg::ReadLayout(*form,
                 "object F: TForm\n  BorderStyle = bsDialog\n  Caption = 'Laid out'\n  Left = 50\n  Top = 50\n"
                 "  Width = 200\n  Height = 120\n  object P: TsSkinProvider\n    SkinData.SkinSection = 'FORM'\n"
                 "    TitleButtons = <>\n  end\nend\n");
  auto* laidOut = dynamic_cast<TsSkinProvider*>(form->FindComponent("P"));
  ASSERT_NE(laidOut, nullptr);
  EXPECT_FALSE(laidOut->CreatedAtRunTime());
  // Attaching returns the laid-out provider instead of making a new one.
  EXPECT_EQ(AttachFrameProvider(*form), laidOut);
  auto* later = wg::Make<TsSkinProvider>(form);
  // A provider made after a laid-out one stays inert, and the form keeps answering with the
  // laid-out one.
  EXPECT_TRUE(later->Inert());
  EXPECT_EQ(form->Perform(SKM_COMMAND, SkinCommandWParam(SKC_GET_PROVIDER)), pf::ToLParam(laidOut));
  // Freeing the inert provider leaves the laid-out one drawing the frame.
  wg::Free(later);
  ShowForm(*form);
  EXPECT_FALSE(Block(*form, kSmallClose, 0, kHeader).IsEmpty());
}

TEST_F(SkinnedFrame, AProviderThatGoesGivesTheFormItsPlatformFrameBack) {
  // Shown with the platform's frame first: the skin manager's window hook leaves a form so tagged alone.
  form_->SetTag(256);
  ShowForm(*form_);
  // The caption pixel under the platform's frame, compared against after the provider arrives and
  // after it goes.
  const std::uint32_t platformCaption = At(*form_, 120, 10);
  // A provider attached to a form already showing skins it with no new show.
  TsSkinProvider& provider = Provide(*form_);
  Settle();
  EXPECT_NE(At(*form_, 120, 10), platformCaption);
  // Freeing the provider ends the skinning, drops the shape and repaints the platform's caption
  // exactly as before.
  wg::Free(&provider);
  Settle();
  EXPECT_EQ(form_->Perform(SKM_COMMAND, SkinCommandWParam(SKC_IS_SKINNED)), 0);
  EXPECT_FALSE(pf::GetWindowRgn(form_->WindowHandle()).has_value());
  EXPECT_EQ(At(*form_, 120, 10), platformCaption);
}

TEST_F(SkinnedFrame, AProviderUnderALaterProcedureStaysInTheChainPassingEverythingOn) {
  TsSkinProvider& provider = Provide(*form_);
  ShowForm(*form_);
  int seen = 0;
  auto previous = form_->WindowProc;
  // A procedure installed after the provider wraps whatever was there, counting WM_SETTEXT before
  // passing each message on.
  form_->WindowProc = [&seen, previous](wg::TMessage& m) {
    if (m.Msg == pf::WM_SETTEXT) ++seen;
    previous(m);
  };
  wg::Free(&provider);
  // Setting the caption sends WM_SETTEXT once through the chain: the wrapper must see it and the
  // form's own procedure must still set the text.
  form_->SetCaption("Still here");
  EXPECT_EQ(seen, 1) << "the later procedure keeps its place";
  EXPECT_EQ(pf::GetWindowText(form_->WindowHandle()), "Still here") << "and the form's own procedure its work";
  EXPECT_EQ(form_->Perform(SKM_COMMAND, SkinCommandWParam(SKC_IS_SKINNED)), 0);
}

TEST_F(SkinnedFrame, WithTheSkinRemovedThePlatformsFrameComesBackAndWithItAgainTheSkins) {
  Provide(*form_);
  ShowForm(*form_);
  // With the skin inactive the form loses its shape and shows the platform's active caption
  // colour.
  manager_->SetActive(false);
  Settle();
  EXPECT_FALSE(pf::GetWindowRgn(form_->WindowHandle()).has_value());
  EXPECT_EQ(At(*form_, 120, 10), Shown(pf::SysColorValue(pf::COLOR_ACTIVECAPTION)));
  // Turning the skin back on returns the shape and the skin's buttons to the same form without a
  // new provider.
  manager_->SetActive(true);
  Settle();
  EXPECT_TRUE(pf::GetWindowRgn(form_->WindowHandle()).has_value());
  EXPECT_FALSE(Block(*form_, kSmallClose, 0, kHeader).IsEmpty());
}

}  // namespace
}  // namespace skin
