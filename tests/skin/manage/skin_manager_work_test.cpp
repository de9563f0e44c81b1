// The skin manager at work on real forms of the headless desktop: announcing a skin and removing it, update
// blocks, re-tinting, a failed load that leaves the skin in use whole, the hooks and the standard-dialog switch,
// and the control under the mouse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
#include "skin/render/recolor.h"
#include "tests/skin/data/package_builder.h"
#include "tests/skin/manage/stored_skin_helpers.h"
#include "widget/forms.h"
#include "widget/layout_reader.h"
#include "widget/registration.h"
#include "widget/stdctrls.h"

namespace skin {
namespace {

namespace fs = std::filesystem;
using testing::MakePackage;
using testing::MessageCatcher;

std::vector<std::uint8_t> Package(const std::string& sections) {
  return MakePackage(
      {{"Options.dat", "[GLOBALINFO]\r\nVERSION=8.00\r\nFONTCOLOR=$282828\r\nTCBOTTOM=$AA5C22\r\n" + sections}});
}

// A sub-command a control heard, with the lParam it came with.
struct Heard {
  std::string who;
  unsigned command;
  pf::LParam lParam;
  friend bool operator==(const Heard&, const Heard&) = default;
};

class ManagerAtWork : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id, and remove_all clears whatever an earlier run with
    // the same id left behind before it is made again.
    root_ = fs::path(::testing::TempDir()) / ("manager_at_work_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Builds a package whose Options.dat always starts with the same GLOBALINFO section and
    // appends the given sections, so "Good" (BUTTON) and "Other" (EDIT) can be told apart later by
    // asking GetSkinIndex for those section names.
    const char* old = std::getenv("XDG_DATA_HOME");
    hadDataHome_ = old != nullptr;
    oldDataHome_ = old ? old : "";
    setenv("XDG_DATA_HOME", root_.c_str(), 1);

    desktop_ = &pf::InstallHeadlessDesktop({1024, 768});
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    // Widget and skin-data classes are registered before any component is made.
    wg::RegisterWidgetClasses();
    RegisterSkinDataClasses();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    form_ = wg::Make<wg::TForm>(app_.get());
    form_->SetBounds(100, 100, 300, 200);
    label_ = wg::Make<wg::TLabel>(form_);
    label_->SetParent(form_);
    label_->SetBounds(10, 10, 80, 20);
    label_->SetCaption("label");
    // The listeners are installed before a skin exists, so heard_ holds every skin command from
    // the first load on.
    Listen(form_, "form");
    Listen(label_, "label");
    form_->Show();
    // Settling after Show means an update region found later in a test comes from what the test
    // itself did.
    driver_->Settle();

    manager_ = wg::Make<TsSkinManager>(form_);
    AddStored("Good", Package("[BUTTON]\r\nFONTCOLOR=$000080\r\n"));
    AddStored("Other", Package("[EDIT]\r\nFONTCOLOR=$008000\r\n"));
  }
  void TearDown() override {
    // Resetting to a default-constructed ManagerSeams drops any hook a test installed, so it
    // cannot reach the next test.
    Seams() = ManagerSeams{};
    // Destroying the application frees the form and everything it owns, including the manager; the
    // pump then handles what is still queued.
    app_.reset();
    pf::PumpMessages();
    if (hadDataHome_) {
      setenv("XDG_DATA_HOME", oldDataHome_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(root_);
  }

  void AddStored(const std::string& name, std::vector<std::uint8_t> data) {
    testing::AddStoredSkin(*manager_, name, std::move(data));
  }
  // Makes a control write down every skin command it hears, apart from the question whether it is skinned.
  void Listen(wg::TControl* control, std::string name) {
    // The previous window procedure is captured by value and always called afterwards, so the
    // control still handles every message; the lambda also captures this, so the fixture must
    // outlive the control, which TearDown ensures by resetting app_ first.
    auto previous = control->WindowProc;
    control->WindowProc = [this, previous, name](wg::TMessage& m) {
      if (m.Msg == SKM_COMMAND && SubCommandOf(m.WParam) != SKC_IS_SKINNED) {
        heard_.push_back({name, SubCommandOf(m.WParam), m.LParam});
      }
      previous(m);
    };
  }
  // What one listener heard, sub-commands only.
  std::vector<unsigned> HeardBy(const std::string& name) const {
    // Keeps the order in which the commands arrived, so tests can check the sequence and not just
    // the set.
    std::vector<unsigned> out;
    for (const Heard& h : heard_) {
      if (h.who == name) out.push_back(h.command);
    }
    return out;
  }
  // The lParam every announcement is expected to carry: the manager itself.
  pf::LParam Self() const { return pf::ToLParam(manager_); }

  fs::path root_;
  bool hadDataHome_ = false;
  std::string oldDataHome_;
  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<pf::UiDriver> driver_;
  std::unique_ptr<wg::TApplication> app_;
  wg::TForm* form_ = nullptr;
  wg::TLabel* label_ = nullptr;
  TsSkinManager* manager_ = nullptr;
  std::vector<Heard> heard_;
};

TEST_F(ManagerAtWork, ASkinIsAnnouncedToEveryFormAndControlAndRemovedAgain) {
  int deactivations = 0;
  manager_->OnDeactivate = [&](wg::TComponent*) { ++deactivations; };
  manager_->SetSkinName("Good");
  EXPECT_TRUE(manager_->SkinActive());
  // Expected order for a fresh skin: loaded, then animation stopped, then applied.
  const std::vector<unsigned> announced = {SKC_SKIN_LOADED, SKC_STOP_ANIMATION, SKC_APPLY_SKIN};
  EXPECT_EQ(HeardBy("form"), announced);
  EXPECT_EQ(HeardBy("label"), announced);
  for (const Heard& h : heard_) EXPECT_EQ(h.lParam, Self()) << h.who << " " << h.command;
  pf::Rect update;
  EXPECT_TRUE(pf::GetUpdateRect(form_->Handle(), &update)) << "the form paints again with the skin";

  // Clearing and settling first makes the checks below see only what deactivation does.
  heard_.clear();
  driver_->Settle();
  manager_->SetActive(false);
  EXPECT_EQ(HeardBy("form"), std::vector<unsigned>{SKC_SKIN_REMOVED});
  EXPECT_EQ(HeardBy("label"), std::vector<unsigned>{SKC_SKIN_REMOVED});
  EXPECT_FALSE(manager_->SkinActive());
  // Deactivating drops the skin's info but keeps its name, so activating again has a name to load.
  EXPECT_EQ(manager_->SkinInfo(), "N/A");
  EXPECT_EQ(manager_->SkinName(), "Good");
  EXPECT_EQ(deactivations, 1);
  EXPECT_TRUE(pf::GetUpdateRect(form_->Handle(), &update)) << "the form paints again without the skin";
}

TEST_F(ManagerAtWork, ANameSetOnAnInactiveManagerLoadsNothingUntilItIsActive) {
  manager_->SetActive(false);
  int loads = 0;
  manager_->OnSkinLoading = [&](wg::TComponent*) { ++loads; };
  // The name is only remembered here: no loading event, no info and no message to any control.
  manager_->SetSkinName("Other");
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(manager_->SkinInfo(), "N/A");
  EXPECT_TRUE(heard_.empty());
  manager_->SetActive(true);
  EXPECT_EQ(loads, 1);
  // Activation loads the remembered name once and announces it like a fresh skin.
  EXPECT_EQ(manager_->SkinInfo(), "8");
  EXPECT_GE(manager_->CommonData().GetSkinIndex("EDIT"), 0);
  EXPECT_EQ(HeardBy("label"), (std::vector<unsigned>{SKC_SKIN_LOADED, SKC_STOP_ANIMATION, SKC_APPLY_SKIN}));
}

TEST_F(ManagerAtWork, AFailedLoadLeavesTheSkinInUseWholeAndAnnounced) {
  manager_->SetSkinName("Good");
  const TacSkinCommonData* inUse = &manager_->CommonData();
  heard_.clear();
  // The second skin's records are complete when the load fails.
  manager_->LoadSkinData = [](TsSkinManager&, TacSkinCommonData& loading) {
    if (loading.GetSkinIndex("EDIT") >= 0) throw wg::Exception("The skin's images are damaged");
  };
  MessageCatcher messages;
  manager_->SetSkinName("Other");
  // The exception's text is shown exactly once, together with the flag value the catcher recorded.
  EXPECT_EQ(messages.shown, (std::vector<std::pair<std::string, unsigned>>{{"The skin's images are damaged", 0x10}}));
  EXPECT_EQ(manager_->SkinName(), "Good");
  // The same records object is still in use, which shows the failed load worked on separate
  // records.
  EXPECT_EQ(&manager_->CommonData(), inUse) << "the records in use were replaced";
  EXPECT_GE(manager_->CommonData().GetSkinIndex("BUTTON"), 0);
  EXPECT_EQ(manager_->CommonData().GetSkinIndex("EDIT"), -1);
  EXPECT_EQ(manager_->CommonData().gd.size(), 3u);  // GLOBALINFO, BUTTON and the added TRANSPARENT
  EXPECT_TRUE(manager_->SkinActive());
  // The changing flag is cleared even though the load ended in an exception.
  EXPECT_FALSE(SkinChangingFlag);
  // The kept skin is announced again, in the same order as a fresh load.
  EXPECT_EQ(HeardBy("label"), (std::vector<unsigned>{SKC_SKIN_LOADED, SKC_STOP_ANIMATION, SKC_APPLY_SKIN}));

  // With the hook removed, the same switch succeeds, so the earlier failure came from the hook
  // alone.
  manager_->LoadSkinData = nullptr;
  manager_->SetSkinName("Other");
  EXPECT_EQ(manager_->SkinName(), "Other");
  EXPECT_GE(manager_->CommonData().GetSkinIndex("EDIT"), 0);
}

TEST_F(ManagerAtWork, BrightnessIsLimitedAndReloadsOnlyWhenItChanges) {
  manager_->SetSkinName("Good");
  int loads = 0;
  manager_->OnSkinLoading = [&](wg::TComponent*) { ++loads; };
  heard_.clear();
  // 250 is cut to the upper limit 100, and the change from 0 costs one reload.
  manager_->SetBrightness(250);
  EXPECT_EQ(manager_->Brightness(), 100);
  EXPECT_EQ(manager_->CommonData().Brightness, 100);
  EXPECT_EQ(loads, 1);
  // A re-tint is repainted but not announced as a new skin: no SKC_SKIN_LOADED.
  EXPECT_EQ(HeardBy("label"), (std::vector<unsigned>{SKC_STOP_ANIMATION, SKC_APPLY_SKIN})) << "repainted";
  // Setting the value it already has reloads nothing.
  manager_->SetBrightness(100);
  EXPECT_EQ(loads, 1);
  // -300 is cut to -100; that is a change, so it makes the second reload.
  manager_->SetBrightness(-300);
  EXPECT_EQ(manager_->Brightness(), -100);
  EXPECT_EQ(loads, 2);
}

TEST_F(ManagerAtWork, AHueChangeReloadsTheSkinTintedAndRepaintsEveryForm) {
  manager_->SetSkinName("Good");
  // The colour is taken before the shift, so the expected value is the old colour run through
  // ShiftColorHue with the same offset.
  const wg::TColor web = manager_->CommonData().Palette[pcWebText];
  // Settling here makes the update rect checked below come from the hue change alone.
  driver_->Settle();
  heard_.clear();
  int changes = 0;
  manager_->OnAfterChange = [&](wg::TComponent*) { ++changes; };
  manager_->SetHueOffset(120);
  EXPECT_EQ(manager_->CommonData().Palette[pcWebText],
            static_cast<wg::TColor>(ShiftColorHue(120, static_cast<pf::Color>(web))));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(HeardBy("form"), (std::vector<unsigned>{SKC_STOP_ANIMATION, SKC_APPLY_SKIN}));
  pf::Rect update;
  EXPECT_TRUE(pf::GetUpdateRect(form_->Handle(), &update));
  manager_->SetSaturation(0);  // unchanged: nothing happens
  EXPECT_EQ(changes, 1);
}

TEST_F(ManagerAtWork, AnUpdateBlockHoldsTheAnnouncementAndEndUpdateCanDoWithoutTheAnimation) {
  std::vector<bool> released;
  int frozen = 0;
  // Both seams are replaced so the test can count freezes and see the animate flag each release
  // gets.
  Seams().FreezeForms = [&](TsSkinManager&) { ++frozen; };
  Seams().ReleaseForms = [&](TsSkinManager&, bool animate) { released.push_back(animate); };
  manager_->BeginUpdate();
  manager_->SetSkinName("Good");
  // Inside the block the skin is loaded but nobody is told yet.
  EXPECT_TRUE(manager_->SkinLoaded());
  EXPECT_TRUE(heard_.empty()) << "announced inside the block";
  EXPECT_TRUE(released.empty());

  // With a second argument of false, the forms are released without animation; the skin-changing
  // setting is still active afterwards.
  manager_->EndUpdate(true, false);
  EXPECT_EQ(HeardBy("label"), (std::vector<unsigned>{SKC_SKIN_LOADED, SKC_STOP_ANIMATION, SKC_APPLY_SKIN}));
  EXPECT_EQ(released, std::vector<bool>{false});
  // One freeze, for the one skin switch made inside the first block.
  EXPECT_EQ(frozen, 1);
  EXPECT_TRUE(manager_->AnimEffects().SkinChanging.Active) << "the setting is back as it was";

  manager_->BeginUpdate();
  manager_->EndUpdate(true, true);
  EXPECT_EQ(released, (std::vector<bool>{false, true}));
  manager_->BeginUpdate();
  // With a first argument of false, ReleaseForms is never called.
  manager_->EndUpdate(false, true);
  EXPECT_EQ(released.size(), 2u) << "no repainting asked";
}

TEST_F(ManagerAtWork, TheDefaultManagerHooksInWhenItAnnouncesAndOutWhenItsSkinGoes) {
  ASSERT_TRUE(manager_->IsDefault());
  int installs = 0, uninstalls = 0;
  std::vector<TsSkinManager*> installed;
  // Records which manager installs the hooks, so the handover to the second one can be checked.
  Seams().InstallHooks = [&](TsSkinManager& m) {
    installed.push_back(&m);
    ++installs;
  };
  Seams().UninstallHooks = [&](TsSkinManager&) { ++uninstalls; };
  manager_->SetSkinName("Good");
  manager_->SetSkinName("Other");
  // Two switches in a row install the hooks only once.
  EXPECT_EQ(installs, 1) << "installed once";
  EXPECT_TRUE(manager_->HooksInstalled());
  EXPECT_FALSE(wg::UseLatestCommonDialogs) << "the skin reaches the standard dialogs";
  // srStdForms without srStdDialogs turns the latest common dialogs on.
  manager_->SetSkinningRules(srStdForms);
  EXPECT_TRUE(wg::UseLatestCommonDialogs);
  manager_->SetSkinningRules(srStdForms | srStdDialogs);
  // The uninstall comes when the skin goes, while the dialog setting stays as it was.
  manager_->SetActive(false);
  EXPECT_EQ(uninstalls, 1);
  EXPECT_TRUE(wg::UseLatestCommonDialogs);

  // A second manager is not the default one and hooks nothing, until it is made the default.
  auto* second = wg::Make<TsSkinManager>(form_);
  // A stored skin on a manager that is not the default installs no hooks.
  testing::UseStoredSkin(*second, "Good", Package(""));
  EXPECT_EQ(installs, 1);
  heard_.clear();
  // Becoming the default installs this manager's hooks and announces its skin to the controls.
  second->SetIsDefault(true);
  EXPECT_EQ(DefaultManager, second);
  EXPECT_EQ(installed, (std::vector<TsSkinManager*>{manager_, second}));
  EXPECT_EQ(HeardBy("label"), (std::vector<unsigned>{SKC_SKIN_LOADED, SKC_STOP_ANIMATION, SKC_APPLY_SKIN}));
  // Clearing the flag leaves DefaultManager as it is.
  second->SetIsDefault(false);
  EXPECT_EQ(DefaultManager, second) << "a manager stops being the default only for another";
}

// A windowed control with a window of its own, for the hot-control tests.
wg::TCustomControl* Box(wg::TForm* form, int left) {
  auto* box = wg::Make<wg::TCustomControl>(form);
  box->SetParent(form);
  box->SetBounds(left, 60, 50, 50);
  // HandleNeeded gives the box its own window now, so Handle() is valid for SetActiveControl.
  box->HandleNeeded();
  return box;
}

TEST_F(ManagerAtWork, TheHotWindowHearsItsMouseEnterAndLeaveAndIsClearedWhenThePointerGoes) {
  wg::TCustomControl* a = Box(form_, 20);
  wg::TCustomControl* b = Box(form_, 100);
  Listen(a, "a");
  Listen(b, "b");
  // The pointer is really over each box when it is made hot, so the hot check has no reason to
  // drop it.
  driver_->MoveTo(a->ClientToScreen({10, 10}));
  manager_->SetActiveControl(a->Handle());
  driver_->MoveTo(b->ClientToScreen({10, 10}));
  manager_->SetActiveControl(b->Handle());
  // Making b hot first tells a it lost the mouse, then tells b it has it.
  EXPECT_EQ(heard_,
            (std::vector<Heard>{
                {"a", SKC_MOUSE_ENTER, Self()}, {"a", SKC_MOUSE_LEAVE, Self()}, {"b", SKC_MOUSE_ENTER, Self()}}));
  EXPECT_TRUE(manager_->HotCheckRunning());
  heard_.clear();
  // A check runs during this time, but the pointer has not moved, so nothing is sent and b stays
  // hot.
  driver_->Advance(250);
  EXPECT_TRUE(heard_.empty()) << "the pointer is still over b";
  EXPECT_EQ(manager_->ActiveControl(), b->Handle());

  driver_->MoveTo(form_->ClientToScreen({250, 150}));
  EXPECT_EQ(manager_->ActiveControl(), b->Handle()) << "the check comes with the next tick, not at once";
  driver_->Advance(100);
  EXPECT_EQ(heard_, (std::vector<Heard>{{"b", SKC_MOUSE_LEAVE, Self()}}));
  // After b's leave the hot window is cleared to zero.
  EXPECT_EQ(manager_->ActiveControl(), 0u);
  EXPECT_FALSE(manager_->HotCheckRunning()) << "no timer ticks while nothing is hot";
}

TEST_F(ManagerAtWork, AHotControlWithoutAWindowIsKeptWhileItHasTheMouseAndForgottenWhenFreed) {
  driver_->MoveTo(label_->ClientToScreen({5, 5}));
  ASSERT_TRUE(label_->MouseInControl());
  manager_->SetActiveGraphControl(label_);
  // A null request is ignored while the current control still reports the mouse in it.
  manager_->SetActiveGraphControl(nullptr);
  EXPECT_EQ(manager_->ActiveGraphControl(), label_) << "it still has the mouse";
  driver_->MoveTo(form_->ClientToScreen({250, 150}));
  heard_.clear();
  // With the pointer moved away, the same request clears the label and sends it its leave.
  manager_->SetActiveGraphControl(nullptr);
  EXPECT_EQ(manager_->ActiveGraphControl(), nullptr);
  EXPECT_EQ(heard_, (std::vector<Heard>{{"label", SKC_MOUSE_LEAVE, Self()}}));

  auto* other = wg::Make<wg::TLabel>(form_);
  other->SetParent(form_);
  manager_->SetActiveGraphControl(other);
  // Freeing a hot control without a window clears the manager's pointer to it.
  wg::Free(other);
  EXPECT_EQ(manager_->ActiveGraphControl(), nullptr);
  // Nothing is sent to the freed control when a window becomes hot or the check runs.
  wg::TCustomControl* box = Box(form_, 20);
  manager_->SetActiveControl(box->Handle());
  // The pointer is still at the form's lower right, away from the box, so the check clears the hot
  // window.
  driver_->Advance(300);
  EXPECT_EQ(manager_->ActiveControl(), 0u);
}

TEST_F(ManagerAtWork, ALayoutSetsTheSettingsWithoutReloadingWhileItIsRead) {
  std::string hex;
  // Each byte becomes two uppercase hex digits, high half first, which is the form the layout's
  // Data braces hold.
  for (std::uint8_t byte : Package("[BUTTON]\r\n")) {
    static const char* digits = "0123456789ABCDEF";
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  wg::TComponent root(nullptr);
  wg::ReadLayout(root,
                 "object Root: TComponent\n"
                 "  object sSkinManager1: TsSkinManager\n"
                 "    AnimEffects.SkinChanging.Time = 200\n"
                 "    AnimEffects.FormShow.Mode = atFading\n"
                 "    Effects.AllowAnimation = False\n"
                 "    Brightness = 250\n"
                 "    HueOffset = 30\n"
                 "    SkinningRules = [srStdForms]\n"
                 "    ScrollsOptions.ScrollSize = 12\n"
                 "    InternalSkins = <\n"
                 "      item\n"
                 "        Name = 'Stored'\n"
                 "        Data = {" +
                     hex +
                     "}\n"
                     "      end>\n"
                     "    SkinName = 'Stored'\n"
                     "  end\n"
                     "end\n");
  auto* manager = dynamic_cast<TsSkinManager*>(root.FindComponent("sSkinManager1"));
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->AnimEffects().SkinChanging.Time, 200);
  EXPECT_EQ(manager->AnimEffects().FormShow.Mode, TacAnimType::atFading);
  EXPECT_FALSE(manager->Effects().AllowAnimation);
  // Brightness 250 from the layout is cut to 100 as it is read.
  EXPECT_EQ(manager->Brightness(), 100);
  EXPECT_EQ(manager->SkinningRules(), static_cast<unsigned>(srStdForms));
  // ScrollSize in the layout is read back through ScrollWidth.
  EXPECT_EQ(manager->ScrollsOptions().ScrollWidth(), 12);
  EXPECT_TRUE(manager->SkinLoaded());
  EXPECT_EQ(manager->CommonData().HueOffset, 30) << "the skin was read with the settings stored before its name";
  EXPECT_EQ(manager->CommonData().Brightness, 100);
  EXPECT_EQ(manager->ThirdLists()[1].Items(), std::vector<std::string>{"TButton"});
}

}  // namespace
}  // namespace skin
