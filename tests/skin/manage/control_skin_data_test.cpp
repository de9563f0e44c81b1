// A control's skin data on real forms of the headless desktop: which section it resolves, whether its background
// is its parent's, what it answers a child asking for the background under it in each of the cases, and the
// common messages that change its state.
#include "skin/manage/control_skin_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"
#include "skin/paint/mask_drawing.h"
#include "skin/paint/section_painting.h"
#include "skin/render/bitmap32.h"
#include "tests/skin/data/package_builder.h"
#include "tests/skin/manage/stored_skin_helpers.h"
#include "widget/forms.h"
#include "widget/registration.h"

namespace skin {
namespace {

// A windowed control with skin data of its own, as the skinned controls have: it paints its section into its
// cache when asked and answers its children through the common handler.
class SkinnedBox : public wg::TCustomControl {
 public:
  SkinnedBox(wg::TComponent* owner, int kind) : wg::TCustomControl(owner), data(*this, kind, true) {}
  std::string ClassName() const override { return "TSkinnedBox"; }

  TsCommonData data;
  int prepared = 0;            // how often the cache was painted
  int defaultSection = -1;     // what the control names as its section when asked
  bool cannotPrepare = false;  // the parent cannot serve its background yet

  bool Prepare() {
    if (cannotPrepare || !Parent()) return false;
    BackgroundInfo info;
    RequestParentBackground(info, *Parent(), false);
    if (info.BGType == BackgroundInfo::btNotReady) return false;
    data.SizeCacheToOwner();
    PaintControlSkin(data.View(), BackgroundToCache(info), true, data.Cache().Image(), {Left(), Top()},
                     {0, 0, Width(), Height()}, 0);
    data.BGChanged = false;
    ++prepared;
    return true;
  }
  void WndProc(wg::TMessage& m) override {
    if (m.Msg == SKM_COMMAND) {
      switch (SubCommandOf(m.WParam)) {
        case SKC_PREPARE_CACHE: m.Result = Prepare(); return;
        case SKC_GET_DEFAULT_SECTION: m.Result = defaultSection + 1; return;
        default:
          if (data.CommandHandler(m)) return;
      }
    } else if (data.WindowMessageHandler(m)) {
      return;
    }
    wg::TCustomControl::WndProc(m);
  }

 protected:
  void Paint() override {
    if (data.BGChanged) Prepare();
    if (data.CacheEmpty()) return;
    pf::Dc source(data.Cache().Image());
    Canvas().Handle()->BitBlt(0, 0, Width(), Height(), source, 0, 0, pf::SRCCOPY);
  }
};

constexpr const char* kSections =
    "[BUTTON]\r\nSTATES=3\r\nCOLOR=$F0F0F0\r\nTRANSPARENCY=0\r\n"
    "[PLAIN]\r\nSTATES=2\r\nCOLOR=$112233\r\nHOTCOLOR=$445566\r\nTRANSPARENCY=0\r\nHOTTRANSPARENCY=0\r\n"
    "[GRADIENT]\r\nSTATES=1\r\nCOLOR=$808080\r\nTRANSPARENCY=0\r\nGRADIENTPERCENT=100\r\n"
    "GRADIENTDATA=$FFFFFF;$000000;100;0;0\r\n"
    "[HALF]\r\nSTATES=1\r\nCOLOR=$0000FF\r\nTRANSPARENCY=50\r\n"
    "[CLEAR]\r\nSTATES=1\r\nCOLOR=$00FF00\r\nTRANSPARENCY=100\r\n"
    "[SLIDER_OFF]\r\nCOLOR=$101010\r\n"
    "[TSKINNEDBOX]\r\nCOLOR=$654321\r\n";

class ControlSkinData : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({1024, 768});
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    wg::RegisterWidgetClasses();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    form_ = wg::Make<wg::TForm>(app_.get());
    form_->SetBounds(100, 100, 300, 200);
    form_->SetColor(0x00336699);
    manager_ = wg::Make<TsSkinManager>(form_);
    testing::UseStoredSkin(
        *manager_, "Test",
        testing::MakePackage({{"Options.dat", std::string("[GLOBALINFO]\r\nVERSION=8.00\r\n") + kSections}}));
    form_->Show();
    driver_->Settle();
  }
  void TearDown() override {
    app_.reset();
    pf::PumpMessages();
  }

  SkinnedBox* Box(const std::string& section, wg::TWinControl* parent, int left, int top, int width, int height,
                  int kind = 500) {
    auto* box = wg::Make<SkinnedBox>(form_, kind);
    box->SetParent(parent);
    box->SetBounds(left, top, width, height);
    box->data.SetSkinSection(section);
    box->data.Loaded();
    return box;
  }
  int Index(const char* section) const { return manager_->CommonData().GetSkinIndex(section); }
  // The background a child at `at` in the box gets.
  static BackgroundInfo Asked(SkinnedBox& box, pf::Point at = {}) {
    BackgroundInfo info;
    info.X = at.x;
    info.Y = at.y;
    box.Perform(SKM_COMMAND, SkinCommandWParam(SKC_GET_BG), pf::ToLParam(&info));
    return info;
  }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<pf::UiDriver> driver_;
  std::unique_ptr<wg::TApplication> app_;
  wg::TForm* form_ = nullptr;
  TsSkinManager* manager_ = nullptr;
};

TEST(ControlKinds, EachKindHasItsDefaultSection) {
  TacSkinCommonData withSlider, without;
  TsGeneralData slider;
  slider.ClassName = "SLIDER_OFF";
  withSlider.gd.push_back(slider);
  struct Case {
    int kind;
    const TacSkinCommonData* skin;
    const char* section;
  } const cases[] = {
      {3, nullptr, "EDIT"},
      {ckAdapterGraphic, nullptr, "EDIT"},
      {17, nullptr, "COMBOBOX"},
      {19, nullptr, "BAR"},
      {34, &withSlider, "SLIDER_OFF"},
      {34, &without, "PANEL_LOW"},
      {59, nullptr, "PANEL"},
      {226, nullptr, "GROUPBOX"},
      {ckPushButton, nullptr, ""},
      {ckMemo, nullptr, "EDIT"},
      {141, nullptr, ""},
      {400, nullptr, "TSSOMETHING"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultSectionOf(c.kind, "TsSomething", c.skin), c.section) << c.kind;
  }
  EXPECT_TRUE(IsNoHoverKind(60) && !IsNoHoverKind(ckPushButton));
  EXPECT_TRUE(IsStaticKind(57) && !IsStaticKind(ckPushButton));
  EXPECT_TRUE(IsFrameKind(ckMemo) && !IsFrameKind(ckPushButton));
  EXPECT_TRUE(IsFocusEditKind(ckAdapterEdit) && !IsFocusEditKind(85) && IsHoverEditKind(85));
}

TEST_F(ControlSkinData, AControlResolvesItsSectionItsDefaultOrWhatItsControlNames) {
  SkinnedBox* named = Box("plain", form_, 10, 10, 60, 30);
  EXPECT_EQ(named->data.SkinSection(), "PLAIN") << "kept in upper case";
  EXPECT_EQ(named->data.SkinIndex, Index("PLAIN"));
  EXPECT_TRUE(named->data.Skinned(true));

  SkinnedBox* byClass = Box("", form_, 10, 50, 60, 30);
  EXPECT_EQ(byClass->data.SkinSection(), "TSKINNEDBOX") << "a kind without a default of its own takes its class";
  EXPECT_EQ(byClass->data.SkinIndex, Index("TSKINNEDBOX"));

  SkinnedBox* asking = Box("", form_, 10, 90, 60, 30, ckPushButton);
  asking->defaultSection = Index("GRADIENT");
  asking->data.UpdateIndexes(true);
  EXPECT_EQ(asking->data.SkinSection(), "");
  EXPECT_EQ(asking->data.SkinIndex, Index("GRADIENT")) << "a push button asks its control";
  asking->defaultSection = 1000;  // a wrong answer names no section
  asking->data.UpdateIndexes(true);
  EXPECT_EQ(asking->data.SkinIndex, -1);
  EXPECT_FALSE(asking->data.Skinned());

  // A section the skin does not have: that control alone is not skinned.
  SkinnedBox* missing = Box("NOSUCHSECTION", form_, 100, 10, 60, 30);
  EXPECT_EQ(missing->data.SkinIndex, -1);
  EXPECT_FALSE(missing->data.Skinned());
  EXPECT_TRUE(named->data.Skinned());
  EXPECT_EQ(missing->data.Texture, -1);
  EXPECT_EQ(missing->data.BorderIndex, -1);

  // The same name again changes nothing; a name differing only in case resolves again to the same section.
  named->data.BGChanged = false;
  named->data.SetSkinSection("PLAIN");
  EXPECT_FALSE(named->data.BGChanged);
  named->data.SetSkinSection("Plain");
  EXPECT_TRUE(named->data.BGChanged);
  EXPECT_EQ(named->data.SkinSection(), "PLAIN");
  EXPECT_EQ(named->data.SkinIndex, Index("PLAIN"));

  // Without a skin nothing is skinned.
  manager_->SetActive(false);
  EXPECT_EQ(named->data.SkinIndex, -1);
  EXPECT_FALSE(named->data.Skinned());
  named->data.UpdateIndexes(true);
  EXPECT_EQ(named->data.SkinIndex, -1);
}

TEST_F(ControlSkinData, TheBackgroundIsTheParentsOnlyWhereNothingOfTheSectionCoversIt) {
  SkinnedBox* clearParent = Box("CLEAR", form_, 10, 10, 120, 120);
  SkinnedBox* opaqueParent = Box("GRADIENT", form_, 140, 10, 120, 120);
  struct Case {
    const char* section;
    wg::TWinControl* parent;
    int expected;
  } const cases[] = {
      {"PLAIN", form_, 1},          // a plain colour without corner images: no image of its own is needed
      {"GRADIENT", form_, 0},       // a gradient covers everything
      {"HALF", form_, 0},           // half transparent: painted over the parent's pixels, into its own cache
      {"CLEAR", form_, 1},          // fully transparent on a form that is not skinned
      {"CLEAR", clearParent, 1},    // in a transparent parent: the parent's state says it
      {"CLEAR", opaqueParent, 0},   // in an opaque one
      {"NOSUCHSECTION", form_, 1},  // not skinned
  };
  for (const Case& c : cases) {
    SkinnedBox* box = Box(c.section, c.parent, 5, 5, 40, 20);
    EXPECT_EQ(box->data.BackgroundTransparency(), c.expected) << c.section;
    if (box->data.Skinned()) {
      EXPECT_EQ(box->data.CtrlSkinState & kStateTransparent, c.expected == 1 ? kStateTransparent : 0) << c.section;
    }
  }
  SkinnedBox* bordered = Box("PLAIN", form_, 5, 150, 40, 20);
  TacSkinCommonData& skin = manager_->CommonData();
  TsMaskData border;
  border.DrawMode = bdCentre;
  skin.ma.push_back(border);
  skin.gd[static_cast<std::size_t>(Index("PLAIN"))].BorderIndex = static_cast<int>(skin.ma.size()) - 1;
  bordered->data.UpdateIndexes(true);
  EXPECT_EQ(bordered->data.BackgroundTransparency(), 0) << "a border that draws its centre covers everything";
  manager_->Effects().SetAllowOuterEffects(true);
  SkinnedBox* outer = Box("CLEAR", form_, 50, 150, 40, 20);
  EXPECT_EQ(outer->data.BackgroundTransparency(), 0) << "outer effects need a control's own image";
}

TEST_F(ControlSkinData, AParentAnswersTheBackgroundUnderAChildInEachCase) {
  // Not skinned, or keeping its own colour: the control's colour.
  SkinnedBox* unskinned = Box("NOSUCHSECTION", form_, 10, 10, 80, 40);
  unskinned->SetColor(0x00102030);
  BackgroundInfo info = Asked(*unskinned);
  EXPECT_EQ(info.BGType, BackgroundInfo::btColor);
  EXPECT_EQ(info.Color, 0x00102030u);
  SkinnedBox* custom = Box("PLAIN", form_, 10, 60, 80, 40);
  custom->data.SetCustomColor(true);
  custom->SetColor(0x00405060);
  EXPECT_EQ(Asked(*custom).Color, 0x00405060u);

  // A plain face: its colour in the state it shows; hot while the mouse is over it.
  SkinnedBox* plain = Box("PLAIN", form_, 100, 10, 80, 40);
  info = Asked(*plain);
  EXPECT_EQ(info.BGType, BackgroundInfo::btColor);
  EXPECT_EQ(info.Color, 0x00112233u);
  EXPECT_EQ(info.Bmp, nullptr) << "no border strips without a border";
  plain->data.FMouseAbove = true;
  EXPECT_EQ(Asked(*plain).Color, 0x00445566u);

  // A gradient: the cache, painted now, from the control's own origin.
  SkinnedBox* gradient = Box("GRADIENT", form_, 100, 60, 80, 40);
  info = Asked(*gradient, {7, 9});
  EXPECT_EQ(info.BGType, BackgroundInfo::btBitmap);
  EXPECT_EQ(info.Bmp, gradient->data.Cache().Image());
  EXPECT_EQ(info.X, 0);
  EXPECT_EQ(info.Y, 0);
  EXPECT_EQ(gradient->prepared, 1);
  EXPECT_EQ(info.Bmp->Pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu) << "the gradient's first row";
  gradient->cannotPrepare = true;
  gradient->data.EmptyCache();
  EXPECT_EQ(Asked(*gradient).BGType, BackgroundInfo::btNotReady) << "a cache that cannot be painted yet";

  // Half transparent: its cache, or "not ready" while the cache is empty, or no colour without a cache.
  SkinnedBox* half = Box("HALF", form_, 190, 10, 80, 40);
  half->data.EmptyCache();
  EXPECT_EQ(Asked(*half).BGType, BackgroundInfo::btNotReady);
  EXPECT_TRUE(half->data.FUpdating) << "the child paints again when the parent is done";
  half->Prepare();
  EXPECT_EQ(Asked(*half).BGType, BackgroundInfo::btBitmap);
  half->data.FCacheBmp.reset();
  info = Asked(*half);
  EXPECT_EQ(info.BGType, BackgroundInfo::btColor);
  EXPECT_EQ(info.Color, pf::CLR_KEY);

  // Fully transparent: without an image of its own, the question goes on to its parent, the position moved into
  // the parent's frame ...
  SkinnedBox* holder = Box("GRADIENT", form_, 10, 110, 200, 80);
  SkinnedBox* clear = Box("CLEAR", holder, 30, 20, 80, 40);
  EXPECT_EQ(clear->data.CtrlSkinState & kStateTransparent, 0) << "in an opaque parent";
  clear->data.FCacheBmp.reset();
  info = Asked(*clear, {3, 4});
  EXPECT_EQ(info.BGType, BackgroundInfo::btBitmap);
  EXPECT_EQ(info.Bmp, holder->data.Cache().Image());
  EXPECT_EQ(info.X, 30);
  EXPECT_EQ(info.Y, 20);
  // ... and so it does in a parent whose background is its own parent's ...
  SkinnedBox* plainHolder = Box("PLAIN", form_, 220, 110, 60, 60);
  SkinnedBox* clearInPlain = Box("CLEAR", plainHolder, 5, 5, 20, 20);
  EXPECT_EQ(clearInPlain->data.CtrlSkinState & kStateTransparent, kStateTransparent);
  info = Asked(*clearInPlain);
  EXPECT_EQ(info.BGType, BackgroundInfo::btColor);
  EXPECT_EQ(info.Color, 0x00112233u);
  // ... while with an image of its own in an opaque parent it answers with that image, painted now.
  clear->data.Cache();
  clear->data.BGChanged = true;
  const int before = clear->prepared;
  info = Asked(*clear);
  EXPECT_EQ(info.Bmp, clear->data.Cache().Image());
  EXPECT_EQ(clear->prepared, before + 1);
  // On a form without a skin of its own, nothing answers: the child then takes the colour behind it.
  SkinnedBox* onForm = Box("CLEAR", form_, 220, 60, 40, 40);
  info.BGType = BackgroundInfo::btNotAnswered;
  RequestParentBackground(info, *onForm, false);
  EXPECT_EQ(info.BGType, BackgroundInfo::btColor);
  EXPECT_EQ(info.Color, 0x00336699u) << "the form's colour";
}

TEST_F(ControlSkinData, APlainFaceWithABorderHandsOverTheBorderStrips) {
  TacSkinCommonData& skin = manager_->CommonData();
  TsMaskData border;
  border.WL = 2, border.WT = 3, border.WR = 4, border.WB = 5;
  skin.ma.push_back(border);
  skin.gd[static_cast<std::size_t>(Index("PLAIN"))].BorderIndex = static_cast<int>(skin.ma.size()) - 1;
  SkinnedBox* plain = Box("PLAIN", form_, 10, 10, 80, 40);
  const BackgroundInfo info = Asked(*plain, {5, 5});
  EXPECT_EQ(info.BGType, BackgroundInfo::btColor);
  EXPECT_EQ(info.Color, 0x00112233u);
  EXPECT_EQ(info.Bmp, plain->data.Cache().Image());
  EXPECT_EQ(info.FillRect, (pf::Rect{2, 3, 4, 5}));
}

TEST_F(ControlSkinData, DrawingTheBackgroundForAChildCopiesOnlyWhatLiesInTheCache) {
  // A plain face needs no image of its own: a child asking it to draw gets its picture.
  SkinnedBox* plain = Box("PLAIN", form_, 10, 10, 20, 10);
  ASSERT_TRUE(plain->Prepare());
  FillPixels(*plain->data.Cache().Image(), {0, 0, 20, 10}, 0x00ABCDEF, 255);
  // A child's picture of 20 x 10, asked for from a place whose lower right part lies beyond the cache.
  std::unique_ptr<pf::Bitmap> target = NewBitmap32(20, 10);
  FillPixels(*target, target->Bounds(), 0x00010203, 255);
  pf::Dc dc(target.get());
  BackgroundInfo info;
  info.PleaseDraw = true;
  info.DC = &dc;
  info.R = {0, 0, 20, 10};
  info.X = 15;
  info.Y = 5;
  plain->Perform(SKM_COMMAND, SkinCommandWParam(SKC_GET_BG), pf::ToLParam(&info));
  EXPECT_EQ(info.BGType, BackgroundInfo::btBitmap);
  EXPECT_EQ(target->Pixel(0, 0) & 0xFFFFFF, 0xEFCDABu) << "the cache's pixel (15, 5)";
  EXPECT_EQ(target->Pixel(4, 4) & 0xFFFFFF, 0xEFCDABu);
  EXPECT_EQ(target->Pixel(5, 0) & 0xFFFFFF, 0x030201u) << "beyond the cache's right edge nothing is copied";
  EXPECT_EQ(target->Pixel(0, 5) & 0xFFFFFF, 0x030201u) << "nor below its bottom";
  // Wholly outside: nothing at all.
  info.X = -40;
  info.Y = 100;
  plain->Perform(SKM_COMMAND, SkinCommandWParam(SKC_GET_BG), pf::ToLParam(&info));
  EXPECT_EQ(target->Pixel(10, 8) & 0xFFFFFF, 0x030201u);

  // A control whose image covers what is behind it draws its colour into the asked rectangle.
  SkinnedBox* gradient = Box("GRADIENT", form_, 40, 10, 20, 10);
  info.X = info.Y = 0;
  gradient->Perform(SKM_COMMAND, SkinCommandWParam(SKC_GET_BG), pf::ToLParam(&info));
  EXPECT_EQ(info.BGType, BackgroundInfo::btColor);
  EXPECT_EQ(target->Pixel(10, 8) & 0xFFFFFF, 0x808080u);
}

TEST_F(ControlSkinData, TheCommonMessagesKeepTheStateAndAnswerTheQuestions) {
  SkinnedBox* box = Box("PLAIN", form_, 10, 10, 80, 40);
  auto send = [&](SkinCommand command, pf::LParam lParam = 0, std::uint16_t argument = 0) {
    return box->Perform(SKM_COMMAND, SkinCommandWParam(command, argument), lParam);
  };
  EXPECT_EQ(send(SKC_IS_SKINNED), 1);
  EXPECT_EQ(send(SKC_GET_COLOR), 0x00112233);
  EXPECT_EQ(send(SKC_GET_SKIN_DATA), reinterpret_cast<pf::LResult>(&box->data));
  int index = -5;
  send(SKC_GET_SKIN_INDEX, pf::ToLParam(&index));
  EXPECT_EQ(index, Index("PLAIN"));
  pf::Rect bounds;
  send(SKC_GET_BOUNDS, pf::ToLParam(&bounds));
  EXPECT_EQ(bounds, (pf::Rect{10, 10, 90, 50}));
  send(SKC_SET_UPDATING, 0, 1);
  EXPECT_TRUE(box->data.FUpdating);
  EXPECT_TRUE(box->data.Updating());
  EXPECT_EQ(send(SKC_IS_UPDATING), 1);
  send(SKC_SET_UPDATING, 0, 0);
  EXPECT_FALSE(box->data.Updating());
  const std::string name = "GRADIENT";
  EXPECT_EQ(send(SKC_SET_SECTION, pf::ToLParam(name.c_str())), 1);
  EXPECT_EQ(box->data.SkinIndex, Index("GRADIENT"));
  EXPECT_EQ(send(SKC_SET_SECTION, 0), 0);

  // The manager's announcements: only its own; a removal is left to the control's procedure as well.
  box->data.BGChanged = false;
  TsSkinManager other(nullptr);
  EXPECT_EQ(send(SKC_SKIN_LOADED, pf::ToLParam(&other)), 0);
  EXPECT_FALSE(box->data.BGChanged);
  EXPECT_EQ(send(SKC_SKIN_LOADED, pf::ToLParam(manager_)), 1);
  EXPECT_TRUE(box->data.CacheEmpty());
  wg::TMessage removed{SKM_COMMAND, SkinCommandWParam(SKC_SKIN_REMOVED), pf::ToLParam(manager_), 0};
  EXPECT_FALSE(box->data.CommandHandler(removed));
  EXPECT_EQ(box->data.SkinIndex, -1);
  EXPECT_TRUE(box->data.FUpdating);
  EXPECT_EQ(send(SKC_APPLY_SKIN, pf::ToLParam(manager_)), 1);
  EXPECT_FALSE(box->data.FUpdating);

  // Focus and the mouse make a control hot.
  box->data.UpdateIndexes(true);
  EXPECT_FALSE(box->data.HotState());
  box->Perform(wg::CM_MOUSEENTER);
  EXPECT_TRUE(box->data.FMouseAbove);
  EXPECT_TRUE(box->data.HotState());
  manager_->Options().NoMouseHover = true;
  EXPECT_FALSE(box->data.HotState());
  manager_->Options().NoMouseHover = false;
  box->SetEnabled(false);
  EXPECT_FALSE(box->data.FMouseAbove) << "disabling forgets the mouse";
  EXPECT_FALSE(box->data.HotState());
}

TEST_F(ControlSkinData, AFreedOwnManagerIsForgottenForTheDefaultOne) {
  SkinnedBox* box = Box("PLAIN", form_, 10, 10, 80, 40);
  auto* own = wg::Make<TsSkinManager>(form_);
  box->data.SetSkinManager(own);
  EXPECT_EQ(box->data.SkinManager(), own);
  EXPECT_FALSE(box->data.Skinned()) << "the own manager has no skin";
  wg::Free(own);
  EXPECT_EQ(box->data.OwnSkinManager(), nullptr);
  box->data.UpdateIndexes(true);
  EXPECT_EQ(box->data.SkinManager(), manager_);
  EXPECT_TRUE(box->data.Skinned());
}

}  // namespace
}  // namespace skin
