// The control adapter of a skinned form on the headless desktop: plain labels take the skin's label colour and get
// their own back, edits named in a class list get the skin's edit handler, and only those: exact class names, the
// opt-out tag, one item per control, controls that come later or go, windows made again, and removals nested in
// one another.
#include "skin/frame/control_adapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "skin/controls/scroll_window.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"
#include "skin/protocol/command_broadcast.h"
#include "tests/skin/data/package_builder.h"
#include "tests/skin/manage/stored_skin_helpers.h"
#include "widget/forms.h"
#include "widget/stdctrls.h"

namespace skin {
namespace {

constexpr wg::TColor kSkinLabel = 0x604020;  // the skin's FONTCOLOR, as stored (0x00BBGGRR)
constexpr wg::TColor kSkinEdit = 0xF0FFF0, kSkinEditText = 0x102030;
constexpr wg::TColor kOwnEdit = 0x00FFFF, kOwnEditText = 0x0000FF;

std::vector<std::uint8_t> Package() {
  return testing::MakePackage({{"Options.dat",
                                "[GLOBALINFO]\r\nVERSION=8.00\r\nCOLOR=$ECECEC\r\nFONTCOLOR=$604020\r\n"
                                "[FORM]\r\nSTATES=1\r\nCOLOR=$ECECEC\r\nTRANSPARENCY=0\r\n"
                                "[EDIT]\r\nSTATES=1\r\nCOLOR=$F0FFF0\r\nFONTCOLOR=$102030\r\nTRANSPARENCY=0\r\n"}});
}

class ControlAdapter : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({800, 600});
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    RegisterSkinFrameClasses();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    manager_ = wg::Make<TsSkinManager>(app_.get());
    testing::UseStoredSkin(*manager_, "Test", Package());
    ASSERT_TRUE(manager_->SkinActive());
  }
  void TearDown() override {
    app_.reset();
    pf::PumpMessages();
  }

  wg::TForm* NewForm(int left) {
    auto* form = app_->CreateForm<wg::TForm>();
    form->SetBounds(left, 100, 300, 200);
    form->Font().SetColor(wg::clWindowText);
    return form;
  }
  template <class T>
  T* Add(wg::TForm& form, int top) {
    auto* control = wg::Make<T>(&form);
    control->SetParent(&form);
    control->SetBounds(10, top, 120, 21);
    return control;
  }
  wg::TLabel* AddLabel(wg::TForm& form, int top, wg::TColor own) {
    auto* label = Add<wg::TLabel>(form, top);
    label->SetCaption("Label");
    if (own != wg::clNone) label->Font().SetColor(own);
    return label;
  }
  wg::TEdit* AddEdit(wg::TForm& form, int top) {
    auto* edit = Add<wg::TEdit>(form, top);
    edit->SetColor(kOwnEdit);
    edit->Font().SetColor(kOwnEditText);
    edit->HandleNeeded();
    return edit;
  }
  // A provider made at run time with its own class lists: the edit list as given, every other list a blank.
  TsSkinProvider& Provide(wg::TForm& form, const std::string& edits) {
    TsSkinProvider& provider = *AttachFrameProvider(form);
    for (std::string& list : provider.ThirdParty().lists) list = " ";
    provider.ThirdParty().lists[kThirdEdits] = edits;
    provider.MirrorOwnThirdLists();
    form.Show();
    driver_->Settle();
    return provider;
  }
  static bool Hooked(const wg::TWinControl& control) {
    return TacMainWnd::FromWindow(control.WindowHandle()) != nullptr && IsSkinnedWindow(control.WindowHandle());
  }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<pf::UiDriver> driver_;
  std::unique_ptr<wg::TApplication> app_;
  TsSkinManager* manager_ = nullptr;
};

TEST_F(ControlAdapter, PlainLabelsTakeTheSkinsLabelColourUnlessOptedOutAndGetTheirOwnBack) {
  wg::TForm& form = *NewForm(100);
  wg::TLabel* navy = AddLabel(form, 10, wg::clNavy);
  wg::TLabel* optedOut = AddLabel(form, 40, wg::clNavy);
  optedOut->SetTag(256);
  wg::TLabel* following = AddLabel(form, 70, wg::clNone);  // takes the form's font
  ASSERT_TRUE(following->ParentFont());
  TsSkinProvider& provider = Provide(form, " ");
  ASSERT_NE(provider.Adapter(), nullptr);

  EXPECT_EQ(navy->Font().Color(), kSkinLabel);
  EXPECT_TRUE(navy->Transparent()) << "the skin's face shows behind the text";
  EXPECT_EQ(following->Font().Color(), kSkinLabel);
  EXPECT_EQ(optedOut->Font().Color(), wg::clNavy);
  EXPECT_FALSE(optedOut->Transparent());
  EXPECT_EQ(provider.SavedLabelColors().size(), 2u);

  manager_->SetActive(false);
  EXPECT_EQ(provider.Adapter(), nullptr);
  EXPECT_EQ(navy->Font().Color(), wg::clNavy);
  EXPECT_FALSE(navy->ParentFont());
  EXPECT_EQ(following->Font().Color(), wg::clWindowText);
  EXPECT_TRUE(following->ParentFont()) << "the label follows its form's font again";
  EXPECT_TRUE(provider.SavedLabelColors().empty());

  manager_->SetActive(true);
  EXPECT_NE(provider.Adapter(), nullptr);
  EXPECT_EQ(navy->Font().Color(), kSkinLabel);
}

TEST_F(ControlAdapter, ListsOfSingleSpacesHookNothingButTheLabelsStillTakeTheSkinsColour) {
  wg::TForm& form = *NewForm(100);
  wg::TEdit* edit = AddEdit(form, 10);
  auto* button = Add<wg::TButton>(form, 40);
  button->HandleNeeded();
  wg::TLabel* label = AddLabel(form, 70, wg::clNavy);
  TsSkinProvider& provider = Provide(form, " ");
  ASSERT_TRUE(provider.OwnThirdLists());

  EXPECT_EQ(provider.Adapter()->Count(), 0);
  EXPECT_FALSE(Hooked(*edit));
  EXPECT_FALSE(Hooked(*button));
  EXPECT_EQ(edit->Color(), kOwnEdit);
  EXPECT_EQ(label->Font().Color(), kSkinLabel);
  manager_->SetActive(false);
  EXPECT_EQ(label->Font().Color(), wg::clNavy);
}

TEST_F(ControlAdapter, AClassNameMatchesAListLineOnlyExactly) {
  struct Case {
    const char* line;
    std::intptr_t tag;
    bool hooked;
  };
  const Case cases[] = {
      {"TEdit", 0, true},        {"TMemo\r\nTEdit", 0, true},  // any line of the list
      {"tedit", 0, false},                                     // letter case counts
      {"TCustomEdit", 0, false},                               // a class it derives from is another name
      {" TEdit", 0, false},                                    // so does a blank
      {"TEdit", 256, false},                                   // the opt-out tag wins
  };
  int left = 0;
  for (const Case& c : cases) {
    wg::TForm& form = *NewForm(left += 20);
    wg::TEdit* edit = AddEdit(form, 10);
    edit->SetTag(c.tag);
    TsSkinProvider& provider = Provide(form, c.line);
    EXPECT_EQ(Hooked(*edit), c.hooked) << c.line << " tag " << c.tag;
    EXPECT_EQ(provider.Adapter()->Count(), c.hooked ? 1 : 0) << c.line;
    EXPECT_EQ(edit->Color(), c.hooked ? kSkinEdit : kOwnEdit) << c.line;
  }
  EXPECT_EQ(FindThirdList(manager_->ThirdLists(), "TButton"), 1) << "the manager's own default";
  EXPECT_EQ(FindThirdList(manager_->ThirdLists(), "TBitBtn"), -1);
}

TEST_F(ControlAdapter, AHookedEditTakesTheSkinsColoursAndGetsItsOwnBackWhenTheSkinGoes) {
  wg::TForm& form = *NewForm(100);
  wg::TEdit* edit = AddEdit(form, 10);
  TsSkinProvider& provider = Provide(form, "TEdit");
  ASSERT_TRUE(Hooked(*edit));
  EXPECT_EQ(edit->Color(), kSkinEdit);
  EXPECT_EQ(edit->Font().Color(), kSkinEditText);

  manager_->SetActive(false);
  EXPECT_FALSE(Hooked(*edit));
  EXPECT_EQ(edit->Color(), kOwnEdit);
  EXPECT_EQ(edit->Font().Color(), kOwnEditText);
  EXPECT_EQ(provider.Adapter(), nullptr);

  manager_->SetActive(true);
  EXPECT_TRUE(Hooked(*edit));
  EXPECT_EQ(edit->Color(), kSkinEdit);
}

TEST_F(ControlAdapter, TheSameControlOfferedTwiceMakesOneItemAndALabelKeepsTheColourSavedFirst) {
  wg::TForm& form = *NewForm(100);
  wg::TEdit* edit = AddEdit(form, 10);
  wg::TLabel* label = AddLabel(form, 40, wg::clNavy);
  TsSkinProvider& provider = Provide(form, "TEdit");
  TacCtrlAdapter& adapter = *provider.Adapter();
  ASSERT_EQ(adapter.Count(), 1);
  adapter.AddNewItem(edit);
  adapter.AddNewItem(edit, "EDIT");
  adapter.AddAllItems();
  provider.InitLabel(label, true);
  EXPECT_EQ(adapter.Count(), 1);
  EXPECT_EQ(adapter.IndexOf(edit), 0);
  ASSERT_EQ(provider.SavedLabelColors().size(), 1u);
  EXPECT_EQ(provider.SavedLabelColors()[0].Color, wg::clNavy);

  // A window made again loses its handler: offered again, the item hooks the new window with a new handler.
  edit->RecreateWnd();
  adapter.AddNewItem(edit);
  EXPECT_EQ(adapter.Count(), 1);
  EXPECT_TRUE(Hooked(*edit));
  EXPECT_EQ(adapter.GetItem(0)->ScrollWnd.get(), TacMainWnd::FromWindow(edit->WindowHandle()));
}

TEST_F(ControlAdapter, RemovingAMiddleLabelEntryKeepsTheParentFontFlagOfTheEntryMovedIntoItsPlace) {
  wg::TForm& form = *NewForm(100);
  wg::TLabel* first = AddLabel(form, 10, wg::clNavy);
  wg::TLabel* middle = AddLabel(form, 40, wg::clMaroon);
  wg::TLabel* last = AddLabel(form, 70, wg::clNone);
  TsSkinProvider& provider = Provide(form, " ");
  const std::vector<TacLabelColor>& saved = provider.SavedLabelColors();
  ASSERT_EQ(saved.size(), 3u);
  ASSERT_EQ(saved[1].Control, middle);

  provider.InitLabel(middle, false);
  EXPECT_EQ(middle->Font().Color(), wg::clMaroon);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1].Control, last);
  EXPECT_TRUE(saved[1].ParentFont);
  provider.InitLabel(last, false);
  EXPECT_TRUE(last->ParentFont());
  EXPECT_EQ(last->Font().Color(), wg::clWindowText);
  EXPECT_EQ(first->Font().Color(), kSkinLabel);
}

TEST_F(ControlAdapter, ControlsThatComeLaterAreHookedAndOnesThatGoLeaveNoItem) {
  wg::TForm& form = *NewForm(100);
  TsSkinProvider& provider = Provide(form, "TEdit");
  ASSERT_EQ(provider.Adapter()->Count(), 0);
  wg::TEdit* later = AddEdit(form, 10);
  EXPECT_TRUE(Hooked(*later));
  EXPECT_EQ(provider.Adapter()->Count(), 1);

  wg::TLabel* label = AddLabel(form, 40, wg::clNavy);
  provider.InitLabel(label, true);
  wg::Free(label);
  wg::Free(later);
  EXPECT_EQ(provider.Adapter()->Count(), 0);
  EXPECT_TRUE(provider.SavedLabelColors().empty());
  manager_->SetActive(false);  // nothing of the freed controls is touched
}

// Freeing one form's adapter items may free another form's provider (a form closed by what the first causes):
// the other adapter's removal must run in full, not be taken for the one already running.
TEST_F(ControlAdapter, ARemovalNestedInAnotherAdaptersRemovalFreesItsHandlers) {
  wg::TForm& formA = *NewForm(20);
  wg::TForm& formB = *NewForm(400);
  wg::TEdit* editA = AddEdit(formA, 10);
  wg::TEdit* editB = AddEdit(formB, 10);
  // Beneath A's edit handler, for as long as the edit lives: once armed, the edit's next frame change asks A's
  // adapter to remove its items again from inside its own removal, has B's adapter remove its items, and frees B's
  // provider.
  struct Trigger {
    TsSkinProvider* a = nullptr;
    TsSkinProvider* b = nullptr;
    bool armed = false, fired = false;
    int leftInB = -1;
  };
  auto trigger = std::make_shared<Trigger>();
  editA->WindowProc = [trigger, old = editA->WindowProc](wg::TMessage& m) {
    if (trigger->armed && m.Msg == pf::WM_NCCALCSIZE) {
      trigger->armed = false;
      trigger->fired = true;
      trigger->a->Adapter()->RemoveAllItems();
      trigger->b->Adapter()->RemoveAllItems();
      trigger->leftInB = trigger->b->Adapter()->Count();
      wg::Free(trigger->b);
    }
    old(m);
  };
  TsSkinProvider* providerA = trigger->a = &Provide(formA, "TEdit");
  trigger->b = &Provide(formB, "TEdit");
  ASSERT_TRUE(Hooked(*editA));
  ASSERT_TRUE(Hooked(*editB));

  trigger->armed = true;
  providerA->Adapter()->RemoveAllItems();
  ASSERT_TRUE(trigger->fired);
  EXPECT_EQ(trigger->leftInB, 0) << "B's removal ran in full inside A's";
  EXPECT_EQ(providerA->Adapter()->Count(), 0);
  EXPECT_FALSE(Hooked(*editA));
  EXPECT_FALSE(Hooked(*editB));
  EXPECT_EQ(editB->Color(), kOwnEdit);
  // B's edit works on its own window procedure, with nothing of the freed adapter left in front of it.
  editB->SetText("after");
  EXPECT_EQ(editB->GetText(), "after");
  pf::SendMessage(editB->WindowHandle(), SKM_COMMAND, SkinCommandWParam(SKC_APPLY_SKIN),
                  reinterpret_cast<pf::LParam>(manager_));
  EXPECT_EQ(SendSkinCommand(editB->WindowHandle(), SKC_IS_SKINNED), 0);
}

}  // namespace
}  // namespace skin
