// The skinned labels on a form of the headless desktop: the skin's label colour, a section's colours, the
// disabled look, sizing to the text, and the web label's hover look, pointer and address.
#include "skin/controls/skinned_labels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "skin/controls/registration.h"
#include "skin/data/skin_common_data.h"
#include "skin/protocol/skin_command.h"
#include "skin/render/blend.h"
#include "tests/skin/data/package_builder.h"
#include "tests/skin/manage/stored_skin_helpers.h"
#include "widget/forms.h"

namespace skin {
namespace {

// kLabelText is the global FONTCOLOR. The web colours are TCBOTTOM and TCTOP of the package with
// the blue and red bytes swapped, as the screen shows them.
constexpr std::uint32_t kLabelText = 0x282828, kWebText = 0x225CAA, kWebTextHot = 0xD6342C;  // as shown, RRGGBB

// The PANEL section has its own font and background colours and GIVEOWNFONT=1.
std::vector<std::uint8_t> Package() {
  return testing::MakePackage({{"Options.dat",
                                "[GLOBALINFO]\r\nVERSION=8.00\r\nCOLOR=$ECECEC\r\nFONTCOLOR=$282828\r\n"
                                "TCBOTTOM=$AA5C22\r\nTCTOP=$2C34D6\r\n"
                                "[PANEL]\r\nFONTCOLOR=$000080\r\nCOLOR=$00FF00\r\nGIVEOWNFONT=1\r\n"}});
}

// Each test starts with a shown form on a headless desktop and a skin manager whose test skin must
// be active.
class SkinnedLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({1024, 768});
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    RegisterSkinControlClasses();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    form_ = wg::Make<wg::TForm>(app_.get());
    form_->SetBounds(100, 100, 320, 200);
    form_->Show();
    manager_ = wg::Make<TsSkinManager>(form_);
    testing::UseStoredSkin(*manager_, "Test", Package());
    ASSERT_TRUE(manager_->SkinActive());
  }
  void TearDown() override {
    app_.reset();
    pf::PumpMessages();
  }

  // Each label is made on the form with the same font and place rules, so the darkest-pixel checks
  // compare like with like.
  template <class Label>
  Label* Make(const std::string& caption, int left = 20, int top = 20) {
    auto* label = wg::Make<Label>(form_);
    label->SetParent(form_);
    label->Font().SetName("Tahoma");
    label->Font().SetHeight(-16);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(caption);
    return label;
  }
  // The darkest pixel the screen shows over a control, 0xRRGGBB: where its letters cover a pixel fully.
  std::uint32_t Darkest(const wg::TControl& c) {
    // Darkest settles first, so callers get the screen after every paint that is pending.
    driver_->Settle();
    const std::unique_ptr<pf::Bitmap> screen = driver_->Screen();
    std::uint32_t best = 0xFFFFFF;
    int bestSum = 1000;
    for (int y = 0; y < c.Height(); ++y) {
      for (int x = 0; x < c.Width(); ++x) {
        const pf::Point at = c.ClientToScreen({x, y});
        const std::uint32_t p = screen->Pixel(at.x, at.y) & 0xFFFFFF;
        const int sum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
        if (sum < bestSum) {
          bestSum = sum;
          best = p;
        }
      }
    }
    return best;
  }
  // A pf::Color keeps red in its low byte; Shown swaps the low and high bytes. For example,
  // 0x0000FF shows as 0xFF0000.
  static std::uint32_t Shown(pf::Color color) {  // a colour value as the screen shows it
    const pf::Color c = pf::ResolveColor(color);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  pf::Point Over(const wg::TControl& c) { return c.ClientToScreen({c.Width() / 2, c.Height() / 2}); }
  pf::Point Away() { return form_->ClientToScreen({250, 5}); }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<pf::UiDriver> driver_;
  std::unique_ptr<wg::TApplication> app_;
  wg::TForm* form_ = nullptr;
  TsSkinManager* manager_ = nullptr;
};

TEST_F(SkinnedLabels, ALabelDrawsInTheSkinsLabelColourOrInItsOwnWithoutIt) {
  TsLabel* label = Make<TsLabel>("HIllH");
  // The font's own colour is set, but while the label uses the skin colour, the skin's label
  // colour wins.
  label->Font().SetColor(0x0000FF);
  EXPECT_EQ(Darkest(*label), kLabelText);

  label->SetUseSkinColor(false);
  EXPECT_EQ(Darkest(*label), 0xFF0000u) << "its font's own colour";
  label->SetUseSkinColor(true);

  manager_->SetActive(false);
  EXPECT_EQ(Darkest(*label), 0xFF0000u) << "without a skin, a plain label";
  label->SetEnabled(false);
  EXPECT_EQ(Darkest(*label), Shown(pf::SysColorValue(pf::COLOR_BTNSHADOW))) << "the plain disabled look";
}

TEST_F(SkinnedLabels, ADisabledLabelIsFortyPercentTextAndSixtyPercentWhatIsBehindIt) {
  TsLabel* label = Make<TsLabel>("HIllH");
  label->SetEnabled(false);
  // 0.4 is the weight of the text colour 0x282828 against the parent's button-face colour.
  const pf::Color expected = WeighColors(0x282828, pf::ResolveColor(pf::SysColorValue(pf::COLOR_BTNFACE)), 0.4);
  EXPECT_EQ(Darkest(*label), Shown(expected));
}

TEST_F(SkinnedLabels, TheParentsTextSectionAndTheLabelsOwnSectionGiveTheirColours) {
  TsLabel* label = Make<TsLabel>("HIllH");
  const int panel = manager_->CommonData().GetSkinIndex("PANEL");
  ASSERT_GT(panel, 0);
  // A parent that gives its own font colours answers the question with its section.
  pf::Rect asked;
  auto previous = form_->WindowProc;
  // The form answers SKC_GET_FONT_SECTION itself. It records the bounds it was asked with, answers
  // with the PANEL index, sets Result to 1 and does not pass the message on.
  form_->WindowProc = [&, previous](wg::TMessage& m) {
    if (m.Msg == SKM_COMMAND && SubCommandOf(m.WParam) == SKC_GET_FONT_SECTION) {
      auto* query = pf::FromLParam<FontSectionQuery>(m.LParam);
      asked = query->Bounds;
      query->SkinIndex = panel;
      m.Result = 1;
      return;
    }
    previous(m);
  };
  EXPECT_EQ(Darkest(*label), 0x800000u);
  EXPECT_EQ(asked, label->BoundsRect()) << "the label asks with its bounds";
  // The original handler is put back so that the second label gets no answer from the wrapper.
  form_->WindowProc = previous;

  // A label of a section takes the section's font colour and paints the section's background under itself.
  TsLabel* own = Make<TsLabel>("HIllH", 20, 80);
  own->SetSkinSection("PANEL");
  driver_->Settle();
  // The label's font takes the section's FONTCOLOR value as a pf::Color, which shows as 0x800000.
  EXPECT_EQ(own->Font().Color(), 0x000080);
  EXPECT_EQ(Darkest(*own), 0x800000u);
  EXPECT_EQ(driver_->ScreenPixel(own->ClientToScreen({0, 0})), 0x00FF00u) << "the section's background";
}

TEST_F(SkinnedLabels, TheResultLineKeepsItsLeftEdgeAndFollowsItsText) {
  // An empty, centred caption placed at 92, 157 is the starting size for the growth checks.
  TsLabel* result = Make<TsLabel>("", 92, 157);
  result->SetAlignment(wg::TAlignment::taCenter);
  result->SetLayout(wg::TTextLayout::tlCenter);
  const int blank = result->Width();
  EXPECT_GT(result->Height(), 10) << "an empty caption keeps one line's height";
  result->SetCaption("3.0625 µm");
  const int shortWidth = result->Width();
  result->SetCaption("1.25012501250125E-6 µm");
  EXPECT_EQ(result->Left(), 92);
  EXPECT_GT(result->Width(), shortWidth);
  EXPECT_GT(shortWidth, blank);
  wg::TBitmap measure(1, 1);
  measure.Canvas().Font().Assign(result->Font());
  // The label's width equals the caption's width measured with the same font.
  EXPECT_EQ(result->Width(), measure.Canvas().TextWidth("1.25012501250125E-6 µm"));
}

TEST_F(SkinnedLabels, TheWebLabelHoversWithItsColourAndHandAndOpensItsAddressOncePerPress) {
  TsWebLabel* web = Make<TsWebLabel>("www.tornavel.example", 20, 120);
  web->SetURL("www.tornavel.example");
  EXPECT_EQ(Darkest(*web), kWebText);

  driver_->MoveTo(Over(*web));
  EXPECT_TRUE(web->MouseAbove());
  EXPECT_EQ(Darkest(*web), kWebTextHot);
  EXPECT_EQ(pf::GetCurrentCursor(), pf::Cursor::Hand);

  driver_->MoveTo(Away());
  EXPECT_FALSE(web->MouseAbove());
  EXPECT_EQ(Darkest(*web), kWebText);
  EXPECT_EQ(pf::GetCurrentCursor(), pf::Cursor::Arrow);
  // Leaving the window altogether ends the hover look too.
  driver_->MoveTo(Over(*web));
  driver_->MoveTo({900, 700});
  EXPECT_FALSE(web->MouseAbove());

  // Two clicks and one press each open the address once, three times in all.
  driver_->Click(Over(*web));
  driver_->Click(Over(*web));
  driver_->Press(Over(*web));
  EXPECT_EQ(desktop_->OpenedUrls(), std::vector<std::string>(3, "www.tornavel.example"));
  driver_->Release(Over(*web));
  EXPECT_EQ(desktop_->OpenedUrls().size(), 3u) << "opened on the press, not on the release";

  // With an empty URL a click opens nothing.
  web->SetURL("");
  driver_->Click(Over(*web));
  EXPECT_EQ(desktop_->OpenedUrls().size(), 3u);
}

TEST_F(SkinnedLabels, WithoutASkinTheWebLabelTakesItsHoverFont) {
  manager_->SetActive(false);
  TsWebLabel* web = Make<TsWebLabel>("www.tornavel.example", 20, 120);
  // The font colour 0x800000 shows as 0x000080, and the hover colour 0x0000FF shows as 0xFF0000.
  web->Font().SetColor(0x800000);
  web->HoverFont().Assign(web->Font());
  web->HoverFont().SetColor(0x0000FF);
  EXPECT_EQ(Darkest(*web), 0x000080u);
  driver_->MoveTo(Over(*web));
  EXPECT_EQ(Darkest(*web), 0xFF0000u);
}

TEST_F(SkinnedLabels, ALabelForgetsAManagerThatGoes) {
  TsLabel* label = Make<TsLabel>("HIllH");
  // This manager has no owner and no skin, so the label drawn with it falls back on its font's
  // black.
  auto* own = wg::Make<TsSkinManager>(nullptr);
  label->SetSkinManager(own);
  EXPECT_EQ(label->Manager(), own);
  EXPECT_EQ(Darkest(*label), 0x000000u) << "a manager without a skin: the label's own colour";
  // Once the manager is freed, the label clears its own manager and draws with the form's manager
  // again.
  wg::Free(own);
  EXPECT_EQ(label->SkinManager(), nullptr);
  EXPECT_EQ(label->Manager(), manager_);
  EXPECT_EQ(Darkest(*label), kLabelText);
}

}  // namespace
}  // namespace skin
