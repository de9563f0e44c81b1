// The feed and radius fields of the real main window on the headless desktop: typing, Tab, pasting, Enter, the
// context menu, and the stored texts under other number formats.
#include <gtest/gtest.h>

#include <memory>

#include "app/start_up.h"
#include "numedit/adv_edit.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/edit.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "program_fixture.h"
#include "widget/layout_reader.h"
#include "widget/sysutils.h"

namespace app {
namespace {

class FloatEditTest : public ProgramTest {
 protected:
  numedit::TAdvEdit& Field(const char* name) {
    auto* field = dynamic_cast<numedit::TAdvEdit*>(program_->MainForm().FindComponent(name));
    EXPECT_NE(field, nullptr) << name;
    return *field;
  }
  numedit::TAdvEdit& Feed() { return Field("edFeed"); }
  numedit::TAdvEdit& Radius() { return Field("edCornerRad"); }
  std::pair<int, int> Sel(numedit::TAdvEdit& f) { return {f.SelStart(), f.SelStart() + f.SelLength()}; }
  // Tab from Calculate, where the focus starts, into the feed field.
  void TabIntoFeed() {
    ASSERT_EQ(FocusName(), "sButton1");
    driver_->Key(pf::VK_TAB);
    ASSERT_EQ(FocusName(), "edFeed");
  }
};

TEST_F(FloatEditTest, TheFieldsCarryTheirSettings) {
  EXPECT_EQ(Feed().EditType(), numedit::TAdvEditType::etFloat);
  EXPECT_EQ(Feed().Precision(), 3);
  EXPECT_FALSE(Feed().AutoSelect());
  EXPECT_EQ(Radius().Precision(), 2);
  EXPECT_TRUE(Radius().AutoSelect());
  for (numedit::TAdvEdit* f : {&Feed(), &Radius()}) {
    EXPECT_EQ(f->EditAlign(), numedit::TEditAlign::eaRight);
    EXPECT_EQ(f->Color(), wg::clWindow);
    EXPECT_EQ(f->Height(), 21);
    EXPECT_FALSE(f->Modified());
    EXPECT_TRUE(pf::GetStyle(f->Handle()) & pf::ES_RIGHT);
  }
}

TEST_F(FloatEditTest, ASeparatorTypedAgainJumpsAndFullDecimalsAreOverwritten) {
  TabIntoFeed();
  driver_->Key(pf::VK_END);
  driver_->Type("5");  // the decimals are full and the caret is at the end
  EXPECT_EQ(Feed().GetText(), "0.070");
  driver_->Type(".");  // the caret goes just behind the "." that is there
  EXPECT_EQ(Feed().GetText(), "0.070");
  EXPECT_EQ(Sel(Feed()), std::make_pair(2, 2));
  driver_->Key(pf::VK_RIGHT);
  driver_->Type("5");  // after "0.0": overwrites the 7
  EXPECT_EQ(Feed().GetText(), "0.050");
  driver_->Key(pf::VK_HOME);
  driver_->Type("12");  // the integer part has no limit
  EXPECT_EQ(Feed().GetText(), "120.050");
  driver_->Type("-+e x");
  EXPECT_EQ(Feed().GetText(), "120.050");
  EXPECT_TRUE(Feed().Modified());
}

TEST_F(FloatEditTest, TabSelectsTheRadiusSoASeparatorReplacesIt) {
  TabIntoFeed();
  driver_->Key(pf::VK_TAB);
  EXPECT_EQ(FocusName(), "edCornerRad");
  EXPECT_EQ(Sel(Radius()), std::make_pair(0, 4));
  driver_->Type(".3");
  EXPECT_EQ(Radius().GetText(), ".3");
  driver_->Key(pf::VK_TAB);
  EXPECT_EQ(Radius().GetText(), "0.30");
  Click(Control("sButton1"));
  EXPECT_EQ(Control("sLabel1").GetText(), "2.04166666666667 \u00B5m");
}

TEST_F(FloatEditTest, AnEmptiedFieldShowsZeroWhenLeft) {
  TabIntoFeed();
  driver_->Key('A', {pf::VK_CONTROL});
  driver_->Key(pf::VK_DELETE);
  EXPECT_EQ(Feed().GetText(), "");
  driver_->Key(pf::VK_TAB);
  EXPECT_EQ(Feed().GetText(), "0.000");
  driver_->Key(pf::VK_TAB, {pf::VK_SHIFT});
  driver_->Key('A', {pf::VK_CONTROL});
  driver_->Key(pf::VK_BACK);
  driver_->Type(".");
  EXPECT_EQ(Feed().GetText(), "0.");
  EXPECT_EQ(Sel(Feed()), std::make_pair(2, 2));
  Click(Control("sButton1"));  // the click moves the focus first, so the field is written before it is read
  EXPECT_EQ(Feed().GetText(), "0.000");
  EXPECT_EQ(Control("sLabel1").GetText(), "0 \u00B5m");
}

TEST_F(FloatEditTest, PastesRoundToTheDecimalsAndRefuseWhatIsNoNumber) {
  TabIntoFeed();
  pf::SetClipboardText("1.2345");
  driver_->Key('A', {pf::VK_CONTROL});
  driver_->Key('V', {pf::VK_CONTROL});
  EXPECT_EQ(Feed().GetText(), "1.235");
  for (const char* refused : {"-1", "abc", "1e5", "1.2.3"}) {
    pf::SetClipboardText(refused);
    driver_->Key('A', {pf::VK_CONTROL});
    driver_->Key(pf::VK_INSERT, {pf::VK_SHIFT});
    EXPECT_EQ(Feed().GetText(), "1.235") << refused;
  }
  driver_->Key(pf::VK_TAB);
  pf::SetClipboardText("0.125");
  driver_->Key('V', {pf::VK_CONTROL});  // over the whole text, selected by Tab
  EXPECT_EQ(Radius().GetText(), "0.13");
  pf::SetClipboardText("0.3\r\n0.4");
  driver_->Key('A', {pf::VK_CONTROL});
  driver_->Key('V', {pf::VK_CONTROL});
  EXPECT_EQ(Radius().GetText(), "0.30");
}

TEST_F(FloatEditTest, TheContextMenuPastesByTheSameRules) {
  pf::SetClipboardText("2.5");
  desktop_->WhenIdle([] {
    pf::InputEvent e;
    e.kind = pf::InputEvent::Kind::Text;
    e.text = "p";  // the menu's Paste
    pf::QueueInput(e);
  });
  Radius().SetFocus();  // selects all
  driver_->Settle();
  driver_->Click(Radius().ClientToScreen({5, 10}), pf::MouseButton::Right);
  driver_->Settle();
  EXPECT_EQ(Radius().GetText(), "2.50");
  EXPECT_TRUE(Radius().Modified());
}

TEST_F(FloatEditTest, EnterChangesNothingAndPressesNoButton) {
  TabIntoFeed();
  driver_->Key(pf::VK_RETURN);
  driver_->Key(pf::VK_RETURN, {pf::VK_CONTROL});
  driver_->Key('J', {pf::VK_CONTROL});
  EXPECT_EQ(Feed().GetText(), "0.070");
  EXPECT_EQ(Control("sLabel1").GetText(), "");
  EXPECT_EQ(FocusName(), "edFeed");
}

TEST_F(FloatEditTest, ASettingsChangeTakesEffectInTheFields) {
  // The fields read and write the new separators from the change on.
  pf::SetNumberFormat({",", "."});
  TabIntoFeed();
  driver_->Key('A', {pf::VK_CONTROL});
  driver_->Type("0.1,25");  // "." is not this locale's separator
  EXPECT_EQ(Feed().GetText(), "01,25");
  driver_->Key(pf::VK_TAB);
  EXPECT_EQ(Feed().GetText(), "1,250");
  EXPECT_EQ(Radius().GetText(), "0.20");  // not yet left under the new settings
  driver_->Key(pf::VK_TAB);
  EXPECT_EQ(Radius().GetText(), "20,00");  // "." now reads as a thousands separator
}

// The main window read from its stored layout under other number formats, as the program does at start-up.
class StoredTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({1280, 800});
    RegisterAppClasses();
    application_ = std::make_unique<wg::TApplication>(nullptr);
  }
  void TearDown() override {
    application_.reset();
    pf::PumpMessages();
  }
  std::pair<std::string, std::string> LoadUnder(const char* ds, const char* ts) {
    pf::SetNumberFormat({ds, ts});
    auto* form = application_->CreateForm<TForm1>();
    wg::ReadEmbeddedLayout(*form, "Form1");
    form->Show();
    pf::PumpMessages();
    auto* feed = dynamic_cast<numedit::TAdvEdit*>(form->FindComponent("edFeed"));
    auto* radius = dynamic_cast<numedit::TAdvEdit*>(form->FindComponent("edCornerRad"));
    EXPECT_FALSE(feed->Modified());
    return {feed->GetText(), radius->GetText()};
  }
  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<wg::TApplication> application_;
};

TEST_F(StoredTextsTest, ShowWithTheLocaleSeparators) {
  EXPECT_EQ(LoadUnder(".", ","), std::make_pair(std::string("0.070"), std::string("0.20")));
  // "." is the thousands separator: the stored texts read as 70 and 20.
  EXPECT_EQ(LoadUnder(",", "."), std::make_pair(std::string("70,000"), std::string("20,00")));
  // With a blank as thousands separator they do not read at all: 0.
  EXPECT_EQ(LoadUnder(",", " "), std::make_pair(std::string("0,000"), std::string("0,00")));
}

}  // namespace
}  // namespace app
