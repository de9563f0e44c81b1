#pragma once
// The real program on a fresh headless desktop, its main window shown, for tests that drive it as a user would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/start_up.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/system.h"
#include "widget/controls.h"

namespace app {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = &pf::InstallHeadlessDesktop({1280, 800});
    pf::SetNumberFormat({".", ","});
    StartOptions options;
    options.exePath = exePath_;
    program_ = std::make_unique<Program>(options);
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    program_->MainForm().Show();
    driver_->Settle();
  }
  void TearDown() override {
    program_.reset();
    pf::PumpMessages();
  }

  // A control of the main window (or of another form).
  wg::TControl& Control(const char* name, wg::TComponent* form = nullptr) {
    auto* c = dynamic_cast<wg::TControl*>((form ? form : &program_->MainForm())->FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
  void Click(wg::TControl& c) { driver_->Click(c.ClientToScreen({c.Width() / 2, c.Height() / 2})); }
  std::string FocusName() {
    auto* w = wg::TWinControl::FromHandle(pf::GetFocus());
    return w ? w->Name() : "(none)";
  }

  std::string exePath_ = "/usr/bin/tornavel";
  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<Program> program_;
  std::unique_ptr<pf::UiDriver> driver_;
};

}  // namespace app
