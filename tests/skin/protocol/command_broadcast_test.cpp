// The skin command message on real forms of the headless desktop: single sends, and the order and routes of the
// three broadcasts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/window.h"
#include "skin/protocol/command_broadcast.h"
#include "skin/protocol/skinned_forms.h"
#include "widget/forms.h"
#include "widget/registration.h"
#include "widget/stdctrls.h"

namespace skin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// What receivers saw of SKM_COMMAND (apart from the "are you skinned" question), in order: "name sent" for a
// platform send to the receiver's window, "name direct" for a dispatch through the widget layer, "name" for a
// plain window.
struct Seen {
  std::string who;
  pf::WParam wParam;
  pf::LParam lParam;
};
std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}
std::vector<std::string> Who() {
  std::vector<std::string> out;
  for (const Seen& s : Log()) out.push_back(s.who);
  return out;
}

// Windows inside a platform send of SKM_COMMAND right now, innermost last.
std::vector<pf::Hwnd>& SendStack() {
  static std::vector<pf::Hwnd> stack;
  return stack;
}

// Puts a marker under the window's procedure that tells receivers a platform send is on its way to them.
void MarkSends(pf::Hwnd window) {
  pf::WndProc previous = pf::GetWindowProc(window);
  pf::SetWindowProc(window, [previous](pf::Hwnd h, pf::Message m, pf::WParam w, pf::LParam l) {
    if (m != SKM_COMMAND) return pf::CallWindowProc(previous, h, m, w, l);
    SendStack().push_back(h);
    pf::LResult result = pf::CallWindowProc(previous, h, m, w, l);
    SendStack().pop_back();
    return result;
  });
}

// Makes a control log SKM_COMMAND. A skinned one answers SKC_IS_SKINNED with 1 and consumes the message (it
// would pass it on to its children itself); an unskinned one logs it and leaves it to its default handling.
// answer gives the result for other sub-commands of a skinned control. Clearing *active turns it back into an
// unskinned control.
void Listen(wg::TControl* control, std::string name, bool skinned, pf::LResult answer = 1,
            std::shared_ptr<bool> active = std::make_shared<bool>(true)) {
  auto previous = control->WindowProc;
  control->WindowProc = [=](wg::TMessage& m) {
    if (m.Msg == SKM_COMMAND) {
      const bool isSkinned = skinned && *active;
      if (SubCommandOf(m.WParam) == SKC_IS_SKINNED) {
        if (isSkinned) {
          m.Result = 1;
          return;
        }
      } else {
        auto* windowed = dynamic_cast<wg::TWinControl*>(control);
        const bool sent = windowed && windowed->HandleAllocated() && !SendStack().empty() &&
                          SendStack().back() == windowed->WindowHandle();
        Log().push_back({name + (sent ? " sent" : " direct"), m.WParam, m.LParam});
        if (isSkinned) {
          m.Result = answer;
          return;
        }
      }
    }
    previous(m);
  };
}

// A stand-in for the frame provider: owned by its form, it answers for the form's window and keeps the form in
// the skinned forms registry while it lives. A provider that is not "answering" yet has not taken over the form's
// messages.
class ProviderStandIn : public wg::TComponent {
 public:
  ProviderStandIn(wg::TComponent* form, const std::string& name, bool answering = true)
      : TComponent(form), form_(dynamic_cast<wg::TCustomForm*>(form)) {
    Listen(form_, name, answering, 1, active_);
    AddSkinnedForm(form_);
  }
  ~ProviderStandIn() override {
    *active_ = false;
    RemoveSkinnedForm(form_);
  }

 private:
  wg::TCustomForm* form_;
  std::shared_ptr<bool> active_ = std::make_shared<bool>(true);
};

class MdiParentForm : public wg::TForm {
 public:
  explicit MdiParentForm(wg::TComponent* owner) : TForm(owner) { SetFormStyle(wg::TFormStyle::fsMDIForm); }
  pf::Hwnd ClientHandle() const override { return client; }
  pf::Hwnd client = 0;
};

// Plain platform windows (an MDI client, native dialogs) that log what they get by name.
std::map<pf::Hwnd, std::string>& ProbeNames() {
  static std::map<pf::Hwnd, std::string> names;
  return names;
}
pf::LResult ProbeProc(pf::Hwnd h, pf::Message m, pf::WParam w, pf::LParam l) {
  if (m == SKM_COMMAND && SubCommandOf(w) != SKC_IS_SKINNED) Log().push_back({ProbeNames()[h], w, l});
  return pf::DefWindowProc(h, m, w, l);
}

class SkinCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({1024, 768});
    wg::RegisterWidgetClasses();
    if (!pf::IsClassRegistered("SkinProbe")) pf::RegisterClass({"SkinProbe", &ProbeProc});
    app_ = std::make_unique<wg::TApplication>(nullptr);
    ASSERT_EQ(wg::Application, app_.get());
    Log().clear();
    ProbeNames().clear();
  }
  void TearDown() override {
    for (const HookedDialog& d : std::vector<HookedDialog>(HookedDialogList())) RemoveHookedDialog(d.Handle);
    for (auto& [h, name] : ProbeNames()) pf::DestroyWindow(h);
    app_.reset();
    pf::PumpMessages();
    EXPECT_THAT(SkinnedFormList(), IsEmpty());
  }

  template <class T = wg::TForm>
  T* NewForm(bool show) {
    auto* form = app_->CreateForm<T>();
    form->SetBounds(50 + 20 * app_->ComponentCount(), 50, 300, 200);
    if (show) form->Show();
    return form;
  }
  template <class T>
  T* Child(wg::TWinControl* parent, wg::TComponent* owner = nullptr) {
    auto* c = wg::Make<T>(owner ? owner : parent);
    c->SetBounds(10, 10 + 30 * parent->ControlCount(), 80, 24);
    c->SetParent(parent);
    return c;
  }
  pf::Hwnd Probe(const std::string& name, pf::Hwnd parent, bool visible) {
    const std::uint32_t style = (parent ? pf::WS_CHILD : pf::WS_POPUP) | (visible ? pf::WS_VISIBLE : 0);
    pf::Hwnd h = pf::CreateWindowEx(0, "SkinProbe", name, style, 600, 400, 60, 40, parent);
    ProbeNames()[h] = name;
    return h;
  }
  // Marks every window of a control tree, so that receivers can tell a send from a direct dispatch.
  void Arm(wg::TWinControl* control) {
    if (control->HandleAllocated() && armed_.insert(control->WindowHandle()).second) {
      MarkSends(control->WindowHandle());
    }
    for (int i = 0; i < control->ControlCount(); ++i) {
      if (auto* w = dynamic_cast<wg::TWinControl*>(control->Controls(i))) Arm(w);
    }
  }
  void ArmAll() {
    for (int i = 0; i < app_->ComponentCount(); ++i) {
      if (auto* f = dynamic_cast<wg::TCustomForm*>(app_->Components(i))) Arm(f);
    }
  }

  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<wg::TApplication> app_;
  std::set<pf::Hwnd> armed_;
};

const wg::TMessage kSkinLoaded{SKM_COMMAND, SkinCommandWParam(SKC_SKIN_LOADED), 0x5A5A, 0};

TEST_F(SkinCommandTest, SendCarriesTheSubCommandInTheHighWordAndUnskinnedWindowsAnswerZero) {
  auto* form = NewForm(true);
  auto* edit = Child<wg::TEdit>(form);
  auto* button = Child<wg::TButton>(form);
  auto* panel = Child<wg::TCustomControl>(form);
  Listen(panel, "panel", true, 2);
  ASSERT_TRUE(edit->HandleAllocated() && panel->HandleAllocated());

  // The platform's own edit and button, and a form of ours nobody skinned, leave it to their default procedure.
  for (pf::Hwnd unskinned : {edit->WindowHandle(), button->WindowHandle(), form->WindowHandle(), pf::Hwnd{0}}) {
    EXPECT_EQ(SendSkinCommand(unskinned, SKC_GET_COLOR, 0xFF00FF), 0);
    EXPECT_FALSE(IsSkinnedWindow(unskinned));
  }
  EXPECT_TRUE(IsSkinnedWindow(panel->WindowHandle()));

  EXPECT_EQ(SendSkinCommand(panel->WindowHandle(), SKC_GET_SKIN_STATE, 1), 2);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].wParam, 36u * 65536u);
  EXPECT_EQ(SubCommandOf(Log()[0].wParam), SKC_GET_SKIN_STATE);
  EXPECT_EQ(ArgumentOf(Log()[0].wParam), 0u);
  EXPECT_EQ(Log()[0].lParam, 1);
  // Only an answer of exactly 1 is a yes.
  EXPECT_FALSE(AskSkinCommand(panel->WindowHandle(), SKC_GET_SKIN_STATE));
  EXPECT_EQ(SkinCommandWParam(SKC_REPAINT_IF_MOVED, 1), 20u * 65536u + 1u);
}

TEST_F(SkinCommandTest, SendToControlNeverMakesAWindowAndSkipsControlsBeingDestroyed) {
  auto* form = NewForm(false);
  auto* windowed = Child<wg::TCustomControl>(form);
  auto* label = Child<wg::TLabel>(form);
  auto* dyingLabel = Child<wg::TLabel>(form);
  auto* dyingWindowed = Child<wg::TCustomControl>(form);
  Listen(windowed, "windowed", true, 7);
  Listen(label, "label", true, 9);
  Listen(dyingLabel, "dyingLabel", true);
  Listen(dyingWindowed, "dyingWindowed", true);

  // Before the form is shown: the windowed control has no window and is not reached; the label is.
  EXPECT_EQ(SendSkinCommandToControl(windowed, SKC_GET_SKIN_STATE), 0);
  EXPECT_FALSE(windowed->HandleAllocated());
  EXPECT_EQ(SendSkinCommandToControl(label, SKC_GET_SKIN_STATE, 3), 9);
  EXPECT_EQ(SendSkinCommandToControl(nullptr, SKC_GET_SKIN_STATE), 0);
  EXPECT_THAT(Who(), ElementsAre("label direct"));
  EXPECT_EQ(Log()[0].lParam, 3);

  form->Show();
  ArmAll();
  Log().clear();
  EXPECT_EQ(SendSkinCommandToControl(windowed, SKC_GET_SKIN_STATE), 7);
  dyingLabel->BeforeDestruction();
  dyingWindowed->BeforeDestruction();
  EXPECT_EQ(SendSkinCommandToControl(dyingLabel, SKC_GET_SKIN_STATE), 0);
  EXPECT_EQ(SendSkinCommandToControl(dyingWindowed, SKC_GET_SKIN_STATE), 0);
  EXPECT_THAT(Who(), ElementsAre("windowed sent"));
}

// form
//   label            skinned, non-windowed
//   panelA           windowed, not skinned
//     editA          skinned
//     labelA         skinned, non-windowed
//   panelB           skinned
//     labelB         skinned: panelB passes messages on itself
//   late             skinned, its window gone
//   edit             the platform's edit, not skinned
struct Tree {
  wg::TForm* form;
  wg::TCustomControl *panelA, *panelB, *late;
};

class ControlWalkTest : public SkinCommandTest {
 protected:
  Tree Build(bool show) {
    Tree t{};
    t.form = NewForm(show);
    Listen(t.form, "form", false);
    Listen(Child<wg::TLabel>(t.form), "label", true);
    t.panelA = Child<wg::TCustomControl>(t.form);
    Listen(t.panelA, "panelA", false);
    Listen(Child<wg::TCustomControl>(t.panelA, t.form), "editA", true);
    Listen(Child<wg::TLabel>(t.panelA, t.form), "labelA", true);
    t.panelB = Child<wg::TCustomControl>(t.form);
    Listen(t.panelB, "panelB", true);
    Listen(Child<wg::TLabel>(t.panelB, t.form), "labelB", true);
    t.late = Child<wg::TCustomControl>(t.form);
    Listen(t.late, "late", true);
    Child<wg::TEdit>(t.form);
    if (show) t.late->DestroyHandle();
    ArmAll();
    return t;
  }
};

TEST_F(ControlWalkTest, ChildrenAreReachedInIndexOrderBySendDirectDispatchOrRecursion) {
  Tree t = Build(true);
  BroadcastToControls(t.form, kSkinLoaded);
  // The form itself is not part of its walk; panelA is only walked through; labelB is panelB's business.
  EXPECT_THAT(Who(), ElementsAre("label direct", "editA sent", "labelA direct", "panelB sent", "late direct"));
  for (const Seen& s : Log()) {
    EXPECT_EQ(s.wParam, kSkinLoaded.WParam);
    EXPECT_EQ(s.lParam, kSkinLoaded.LParam);
  }
  EXPECT_FALSE(t.late->HandleAllocated());
}

TEST_F(ControlWalkTest, WindowedChildrenWithoutWindowsGetTheMessageDirectlyAndAreNotWalkedInto) {
  Tree t = Build(false);
  BroadcastToControls(t.form, kSkinLoaded);
  EXPECT_THAT(Who(), ElementsAre("label direct", "panelA direct", "panelB direct", "late direct"));
  EXPECT_FALSE(t.form->HandleAllocated());
  EXPECT_FALSE(t.panelA->HandleAllocated());
}

TEST_F(ControlWalkTest, TheChildCountIsReReadAtEveryStep) {
  auto* form = NewForm(true);
  auto* a = Child<wg::TLabel>(form);
  auto* b = Child<wg::TLabel>(form);
  auto* c = Child<wg::TLabel>(form);
  Listen(b, "b", true);
  Listen(c, "c", true);
  // a takes c away and adds d while it handles the message.
  auto previous = a->WindowProc;
  a->WindowProc = [&, previous](wg::TMessage& m) {
    if (m.Msg == SKM_COMMAND && SubCommandOf(m.WParam) == SKC_SKIN_LOADED) {
      Log().push_back({"a direct", m.WParam, m.LParam});
      c->SetParent(nullptr);
      Listen(Child<wg::TLabel>(form), "d", true);
    }
    previous(m);
  };
  BroadcastToControls(form, kSkinLoaded);
  EXPECT_THAT(Who(), ElementsAre("a direct", "b direct", "d direct"));
  c->SetParent(form);
}

TEST_F(ControlWalkTest, AChildBeingDestroyedEndsTheWholeWalk) {
  auto* form = NewForm(true);
  Listen(Child<wg::TLabel>(form), "x", true);
  auto* panel = Child<wg::TCustomControl>(form);
  Listen(Child<wg::TLabel>(panel, form), "y", true);
  auto* dying = Child<wg::TLabel>(panel, form);
  Listen(dying, "dying", true);
  Listen(Child<wg::TLabel>(panel, form), "z", true);
  Listen(Child<wg::TLabel>(form), "w", true);
  dying->BeforeDestruction();
  BroadcastToControls(form, kSkinLoaded);
  EXPECT_THAT(Who(), ElementsAre("x direct", "y direct"));
}

TEST_F(ControlWalkTest, AReceiverThatFreesTheWalkedControlEndsTheWalkSafely) {
  auto* form = NewForm(true);
  auto* panel = Child<wg::TCustomControl>(form);
  auto* p = Child<wg::TLabel>(panel, form);
  Listen(Child<wg::TLabel>(panel, form), "q", true);
  Listen(Child<wg::TLabel>(form), "after", true);
  auto previous = p->WindowProc;
  p->WindowProc = [&, previous](wg::TMessage& m) {
    if (m.Msg == SKM_COMMAND && SubCommandOf(m.WParam) == SKC_SKIN_LOADED && panel) {
      Log().push_back({"p direct", m.WParam, m.LParam});
      wg::Free(std::exchange(panel, nullptr));
    }
    previous(m);
  };
  BroadcastToControls(form, kSkinLoaded);
  EXPECT_THAT(Who(), ElementsAre("p direct"));
  // The form is intact and the next walk reaches what is left.
  Log().clear();
  BroadcastToControls(form, kSkinLoaded);
  EXPECT_THAT(Who(), ElementsAre("after direct"));
}

TEST_F(SkinCommandTest, ChildWindowBroadcastReachesEveryDirectChildWindowOnly) {
  auto* form = NewForm(true);
  auto* panelA = Child<wg::TCustomControl>(form);
  Listen(panelA, "panelA", false);
  Listen(Child<wg::TCustomControl>(panelA, form), "editA", true);
  Listen(Child<wg::TLabel>(form), "label", true);
  auto* panelB = Child<wg::TCustomControl>(form);
  Listen(panelB, "panelB", true);
  Listen(form, "form", true);
  ArmAll();
  BroadcastToChildWindows(form->WindowHandle(), kSkinLoaded);
  // Skinned or not, every child window; neither the form, its grandchildren nor its non-windowed controls.
  EXPECT_THAT(Who(), UnorderedElementsAre("panelA sent", "panelB sent"));
  Log().clear();
  BroadcastToChildWindows(0, kSkinLoaded);
  EXPECT_THAT(Who(), IsEmpty());
}

TEST_F(SkinCommandTest, SkinnedFormListTakesTheLastEntryIntoARemovedSlotAndForgetsFreedForms) {
  wg::TForm* f[4];
  for (auto*& form : f) form = NewForm(false);
  for (auto* form : f) AddSkinnedForm(form);
  RemoveSkinnedForm(f[1]);
  EXPECT_THAT(SkinnedFormList(), ElementsAre(f[0], f[3], f[2]));
  RemoveSkinnedForm(f[1]);  // not listed: nothing
  EXPECT_THAT(SkinnedFormList(), ElementsAre(f[0], f[3], f[2]));
  wg::Free(f[0]);
  EXPECT_THAT(SkinnedFormList(), ElementsAre(f[2], f[3]));
  for (auto* form : {f[2], f[3]}) RemoveSkinnedForm(form);
  EXPECT_FALSE(IsSkinnedFormListed(f[2]));
}

// The application's forms, in creation order:
//   plain0   MDI parent, shown, with control c0 and an MDI client window
//   prov1    frame provider, shown, with c1
//   plain2   never shown (no window), with c2
//   was3     had a frame provider that went, never shown, with c3
//   mdiChild, loading, dying: left out of step 1
//   prov9    frame provider that does not answer yet, never shown, with c9
// and prov7, with a frame provider, owned by plain0 rather than by the application.
class FormBroadcastTest : public SkinCommandTest {
 protected:
  void SetUp() override {
    SkinCommandTest::SetUp();
    plain0 = NewForm<MdiParentForm>(true);
    Listen(plain0, "plain0", false);
    Listen(Child<wg::TCustomControl>(plain0), "c0", true);
    plain0->client = Probe("client0", plain0->WindowHandle(), true);
    prov1 = NewForm(true);
    wg::Make<ProviderStandIn>(prov1, "prov1");
    Listen(Child<wg::TCustomControl>(prov1), "c1", true);
    plain2 = NewForm(false);
    Listen(plain2, "plain2", false);
    Listen(Child<wg::TLabel>(plain2), "c2", true);
    was3 = NewForm(false);
    auto* provider3 = wg::Make<ProviderStandIn>(was3, "was3");
    Listen(Child<wg::TLabel>(was3), "c3", true);
    auto* mdiChild = NewForm(true);
    mdiChild->SetFormStyle(wg::TFormStyle::fsMDIChild);
    Listen(mdiChild, "mdiChild", false);
    auto* loading = NewForm(false);
    loading->BeginLoading();
    Listen(loading, "loading", false);
    auto* dying = NewForm(false);
    dying->BeforeDestruction();
    Listen(dying, "dying", false);
    prov7 = wg::Make<wg::TForm>(plain0);
    prov7->SetBounds(400, 300, 200, 100);
    prov7->Show();
    wg::Make<ProviderStandIn>(prov7, "prov7");
    Listen(Child<wg::TLabel>(prov7), "c7", true);
    prov9 = NewForm(false);
    wg::Make<ProviderStandIn>(prov9, "prov9", false);
    Listen(Child<wg::TLabel>(prov9), "c9", true);
    // Registered prov1, was3, prov7, prov9; was3's provider goes, and prov9 takes its slot.
    wg::Free(provider3);
    AddHookedDialog(Probe("dialog1", 0, true));
    AddHookedDialog(Probe("hidden", 0, false));
    pf::Hwnd gone = Probe("gone", 0, true);
    AddHookedDialog(gone);
    pf::DestroyWindow(gone);
    AddHookedDialog(Probe("dialog2", 0, true));
    ArmAll();
    Arm(prov7);
  }

  MdiParentForm* plain0 = nullptr;
  wg::TForm *prov1 = nullptr, *plain2 = nullptr, *was3 = nullptr, *prov7 = nullptr, *prov9 = nullptr;
};

TEST_F(FormBroadcastTest, ApplicationFormsLastToFirstThenSkinnedFormsInListOrderThenVisibleDialogs) {
  ASSERT_THAT(SkinnedFormList(), ElementsAre(prov1, prov9, prov7));
  BroadcastToForms(kSkinLoaded);
  EXPECT_THAT(Who(), ElementsAre(
                         // step 1: unskinned forms of the application, last first, each with its controls
                         "was3 direct", "c3 direct",           //
                         "plain2 direct", "c2 direct",         //
                         "plain0 sent", "c0 sent", "client0",  // an MDI parent's client window comes last
                         // step 2: the skinned forms registry in its order
                         "prov1 sent", "c1 sent",      //
                         "prov9 direct", "c9 direct",  // listed but not answering yet: still reached only once
                         "prov7 sent", "c7 direct",    //
                         // step 3: visible hooked dialogs
                         "dialog1", "dialog2"));
  for (const Seen& s : Log()) EXPECT_EQ(s.lParam, kSkinLoaded.LParam);
}

TEST_F(FormBroadcastTest, FormsFreedByAReceiverAreNotReachedAndNothingBreaks) {
  // While plain2's label handles the message, plain0 (not reached yet) and prov9 (listed) are freed.
  auto* c2 = plain2->Controls(0);
  auto previous = c2->WindowProc;
  c2->WindowProc = [&, previous](wg::TMessage& m) {
    if (m.Msg == SKM_COMMAND && SubCommandOf(m.WParam) == SKC_SKIN_LOADED && plain0) {
      wg::Free(std::exchange(plain0, nullptr));  // takes prov7, which it owns, with it
      wg::Free(std::exchange(prov9, nullptr));
    }
    previous(m);
  };
  BroadcastToForms(kSkinLoaded);
  // plain0's window owned the windows of the forms made after it, and took them along: prov1 and its control are
  // now reached directly.
  EXPECT_THAT(Who(), ElementsAre("was3 direct", "c3 direct", "plain2 direct", "c2 direct", "prov1 direct", "c1 direct",
                                 "dialog1", "dialog2"));
  EXPECT_THAT(SkinnedFormList(), ElementsAre(prov1));
}

TEST_F(FormBroadcastTest, WithoutAnApplicationTheSkinnedFormsAndDialogsAreStillReached) {
  wg::TApplication* app = wg::Application;
  wg::Application = nullptr;
  BroadcastToForms(kSkinLoaded);
  wg::Application = app;
  EXPECT_THAT(Who(), ElementsAre("prov1 sent", "c1 sent", "prov9 direct", "c9 direct", "prov7 sent", "c7 direct",
                                 "dialog1", "dialog2"));
}

}  // namespace
}  // namespace skin
