// A user's skin folder can never stop the program from starting: a broken skin named like the stored one says
// why it failed and gives way to the stored skin, and a skin whose numbers are out of all range still paints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/skin_sample.h"
#include "app/start_up.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/message_box.h"
#include "platform/system.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"
#include "tests/skin/data/image_builder.h"
#include "widget/controls.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoredSkin = "Aluminium (internal)";

class BrokenSkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataHome_ = fs::path(::testing::TempDir()) / ("broken_skin_" + std::to_string(::getpid()));
    fs::remove_all(dataHome_);
    folder_ = dataHome_ / "tornavel" / "Skins" / kStoredSkin;
    fs::create_directories(folder_);
    const char* old = std::getenv("XDG_DATA_HOME");
    hadDataHome_ = old != nullptr;
    oldDataHome_ = old ? old : "";
    setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
    desktop_ = &pf::InstallHeadlessDesktop({1280, 800});
    pf::SetNumberFormat({".", ","});
  }
  void TearDown() override {
    program_.reset();
    pf::PumpMessages();
    if (hadDataHome_) {
      setenv("XDG_DATA_HOME", oldDataHome_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(dataHome_);
  }

  void WriteSkin(const std::string& options) {
    std::ofstream(folder_ / "Options.dat", std::ios::binary) << options;
    const auto master = skin::testing::SolidBmp24(400, 400, 0x808080);
    std::ofstream(folder_ / "Master.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(master.data()), static_cast<std::streamsize>(master.size()));
  }

  // Starts the program as a user would, answering every message box it shows on the way; answers the boxes'
  // texts, one per line.
  std::string Start() {
    std::string boxes;
    for (int i = 0; i < 4; ++i) {
      desktop_->WhenIdle([&boxes] {
        if (pf::Hwnd box = pf::FindMessageBox()) {
          boxes += pf::GetWindowText(box) + " | " + pf::MessageBoxText(box) + "\n";
          pf::PostMessage(box, pf::WM_COMMAND, pf::IDOK, 0);
        }
      });
    }
    StartOptions options;
    options.exePath = "/usr/bin/tornavel";
    program_ = std::make_unique<Program>(options);
    program_->MainForm().Show();
    driver_ = std::make_unique<pf::UiDriver>(*desktop_);
    driver_->Settle();
    return boxes;
  }

  // Clicks Calculate with the default feed and radius; answers the result line.
  std::string Calculate() {
    auto& button = dynamic_cast<wg::TControl&>(*program_->MainForm().FindComponent("sButton1"));
    driver_->Click(button.ClientToScreen({button.Width() / 2, button.Height() / 2}));
    return dynamic_cast<wg::TControl&>(*program_->MainForm().FindComponent("sLabel1")).GetText();
  }

  skin::TsSkinManager& Manager() { return *program_->MainForm().SkinManager(); }

  fs::path dataHome_, folder_;
  bool hadDataHome_ = false;
  std::string oldDataHome_;
  pf::HeadlessDesktop* desktop_ = nullptr;
  std::unique_ptr<Program> program_;
  std::unique_ptr<pf::UiDriver> driver_;
};

TEST_F(BrokenSkinTest, ABrokenSkinNamedLikeTheStoredOneSaysWhyAndTheStoredSkinIsUsed) {
  WriteSkin(
      "[GLOBALINFO]\r\nVERSION=7.00\r\nMASTERBITMAP=MASTER.BMP\r\n[BUTTON]\r\n"
      "BORDERSMASK=^0O00^0000^0010^0010^0001^0001^0001^0001^1^0^0^0\r\n");
  EXPECT_EQ(Start(), "Tornavel | '0O00' is not a valid integer value\n");
  EXPECT_TRUE(Manager().SkinLoaded());
  EXPECT_EQ(Manager().SkinName(), kStoredSkin);
  EXPECT_TRUE(Manager().SkinIsPacked()) << "the stored package, not the folder";
  EXPECT_EQ(Manager().SkinInfo(), "8");
  EXPECT_EQ(Manager().CommonData().gd.size(), 72u);
  EXPECT_EQ(Calculate(), "3.0625 \u00B5m");
}

TEST_F(BrokenSkinTest, ASkinOfNumbersOutOfAllRangeLoadsAndPaints) {
  // The border mask that took the sampler down, the state count that overflowed, and a title of no height.
  WriteSkin(
      "[GLOBALINFO]\r\nVERSION=7.00\r\nMASTERBITMAP=MASTER.BMP\r\nTITLEHEIGHT=-5\r\n[FORM]\r\n"
      "STATES=-2147483648\r\nBORDERSMASK=^0376^0200^0388^0028^0001^-142^-104^0001^1^1^0^0\r\n[BUTTON]\r\n"
      "STATES=-2147483648\r\nTRANSPARENCY=-100\r\nBORDERSMASK=^0376^0200^0388^0028^0001^-142^-104^0001^1^1^0^0\r\n"
      "[SCROLLBAR2H]\r\nBORDERSMASK=^0376^0200^0388^0028^0001^-142^-104^0001^1^1^0^0\r\n");
  EXPECT_EQ(Start(), "");
  EXPECT_TRUE(Manager().SkinLoaded());
  EXPECT_FALSE(Manager().SkinIsPacked()) << "the folder's skin is the one in use";
  const skin::TacSkinCommonData& data = Manager().CommonData();
  EXPECT_EQ(data.CommonSkinData.ExTitleHeight, 30);
  EXPECT_EQ(data.gd[static_cast<std::size_t>(data.GetSkinIndex("BUTTON"))].States, 1);
  // Every section in every state at three sizes, as the sampler paints them.
  const std::unique_ptr<pf::Bitmap> sheet = RenderSkinSample(data, Manager().SkinName());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(Calculate(), "3.0625 \u00B5m");
}

}  // namespace
}  // namespace app
