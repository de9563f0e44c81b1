// A skin preview sent to the running program through its socket: a recoloured copy of Aluminium changes the main
// window's pixels; records that fail their checks are refused with one line on the standard error while the program
// goes on; a skin whose images cannot be read says so in a message box and the skin in use stays.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "app/skin_preview_link.h"
#include "platform/message_box.h"
#include "platform/png_file.h"
#include "platform/preview_socket.h"
#include "platform/readable_watch.h"
#include "platform/screen.h"
#include "skin/data/skin_package.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/skin_preview.h"
#include "tests/app/program_fixture.h"
#include "widget/layout_reader.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder holding a Skins directory and the preview socket's file, on top of
// the running program of ProgramTest.
class SkinPreviewTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The process id in the name keeps parallel test processes apart; the remove_all clears
    // whatever an earlier run with the same id left behind.
    root_ = fs::path(::testing::TempDir()) / ("skin_preview_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "Skins");
    socket_ = OpenPreviewSocket((root_ / "tornavel-preview.socket").string());
    ASSERT_TRUE(socket_);
  }
  void TearDown() override {
    // The socket is closed first, then the program is torn down, and the folder goes last because
    // it holds the socket's file.
    socket_.reset();
    ProgramTest::TearDown();
    fs::remove_all(root_);
  }

  // The stored Aluminium unpacked into a skin folder, its options text changed by `edit`.
  fs::path UnpackAluminium(const std::string& name, const std::function<void(std::string&)>& edit) {
    const auto* package = wg::FindEmbeddedData("aluminium.asz");
    EXPECT_NE(package, nullptr);
    skin::TacSkinConvertor sc;
    // The convertor is given ownership of a stream over the embedded package; ReadSkinPackage then
    // fills its Options text and its Files.
    sc.OwnPackedData(std::make_unique<wg::TMemoryStream>(*package));
    EXPECT_TRUE(skin::ReadSkinPackage(sc));
    const fs::path folder = root_ / "Skins" / name;
    fs::create_directories(folder);
    // The options are taken with their byte count, not up to a zero byte, so the edit sees the
    // whole text.
    std::string options(reinterpret_cast<const char*>(sc.Options->Memory()), sc.Options->Size());
    edit(options);
    std::ofstream(folder / "Options.dat", std::ios::binary) << options;
    // Each packed file, the images among them, is written under its own name beside Options.dat.
    for (const auto& file : sc.Files) {
      std::ofstream(folder / file.FileName, std::ios::binary)
          .write(reinterpret_cast<const char*>(file.FileStream->Memory()), file.FileStream->Size());
    }
    return folder;
  }

  // Sends as `tornavel --send-preview` does, while the program's loop runs; answers the sender's result.
  std::string Send(const std::vector<std::uint8_t>& record) {
    // The sender runs on its own thread with a 3000 ms limit while this thread polls every
    // millisecond, servicing readable sockets and pumping messages, so the program on this thread
    // can take the record and answer before the sender gives up.
    auto sent = std::async(std::launch::async,
                           [this, record] { return pf::SendPreviewRecord(socket_->Path(), record, 3000); });
    while (sent.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
      pf::ServiceReadable();
      pf::PumpMessages();
    }
    // The new skin's repaint is allowed to finish before the caller reads any pixels.
    driver_->Settle();
    return sent.get();
  }
  std::vector<std::uint8_t> RecordOf(const fs::path& folder) {
    std::ifstream in(folder / "Options.dat", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> record;
    // The folder's own name is passed as the skin's name: "Aluminium Blue" here becomes
    // Manager().SkinName(). An empty result means the record was built.
    EXPECT_EQ(skin::BuildSkinData({folder.filename().string(), folder.parent_path().string(), text}, &record), "");
    return record;
  }
  std::uint32_t ClientPixel() {
    auto shot = pf::CaptureWindow(program_->MainForm().Handle());
    // A failed capture yields 0, so the comparisons that follow fail instead of crashing.
    return shot ? shot->Pixel(60, 120) : 0;
  }
  skin::TsSkinManager& Manager() { return *program_->MainForm().SkinManager(); }

  fs::path root_;
  std::unique_ptr<pf::PreviewSocket> socket_;
};

// The form's colour in place of its brushed texture: a blue window.
void MakeBlue(std::string& options) {
  // Every search starts at [FORM], so each key found is the first one at or after that section.
  const auto form = options.find("[FORM]");
  ASSERT_NE(form, std::string::npos);
  for (const char* key : {"\nCOLOR=$ECECEC", "\nHOTCOLOR=$ECECEC"}) {
    const auto at = options.find(key, form);
    ASSERT_NE(at, std::string::npos) << key;
    // The six hex digits after '$' are overwritten in place: "$ECECEC" becomes "$C08040".
    options.replace(options.find('$', at) + 1, 6, "C08040");
  }
  for (const char* key : {"\nIMAGEPERCENT=100", "\nHOTIMAGEPERCENT=100"}) {
    const auto at = options.find(key, form);
    ASSERT_NE(at, std::string::npos) << key;
    // "100" becomes "0  ", which is still three characters, so the rest of the text keeps its
    // offsets and the form shows its colour with no texture.
    options.replace(options.find('=', at) + 1, 3, "0  ");
  }
}

TEST_F(SkinPreviewTest, ARecolouredCopySentThroughTheSocketChangesTheWindow) {
  const std::uint32_t before = ClientPixel();
  const fs::path folder = UnpackAluminium("Aluminium Blue", MakeBlue);
  EXPECT_EQ(Send(RecordOf(folder)), "");
  EXPECT_EQ(Manager().SkinName(), "Aluminium Blue");
  EXPECT_EQ(pf::FindMessageBox(), 0);
  const std::uint32_t after = ClientPixel();
  EXPECT_NE(after, before);
  // The alpha byte is masked off. The skin writes colours as BGR, so $C08040 shows on the screen
  // as 0x4080C0.
  EXPECT_EQ(after & 0xFFFFFF, 0x4080C0u) << std::hex << after << " is the skin's blue (BGR $C08040)";
  if (auto shot = pf::CaptureWindow(program_->MainForm().Handle())) {
    pf::SavePngFile(*shot, ::testing::TempDir() + "/skin_preview_blue.png", true);
  }
}

TEST_F(SkinPreviewTest, DamagedRecordsAreRefusedWithOneLineAndTheProgramGoesOn) {
  const fs::path folder = UnpackAluminium("Aluminium Blue", MakeBlue);
  auto shortRecord = RecordOf(folder);
  // One byte short of a whole record, which the refusal line reports as 30644 bytes instead of
  // 30645.
  shortRecord.pop_back();
  auto unterminated = RecordOf(folder);
  // Bytes 4 to 131 are filled with 'A' and no zero, so the name never ends inside its field.
  std::fill(unterminated.begin() + 4, unterminated.begin() + 132, 'A');
  struct Case {
    std::vector<std::uint8_t> record;
    std::string line;
  };
  // Each bad record must give exactly its one stderr line and a non-empty answer for the sender,
  // and it must leave the internal skin in use.
  for (const Case& c :
       {Case{shortRecord, "tornavel: skin preview refused: a record of 30644 bytes, not 30645\n"},
        Case{unterminated, "tornavel: skin preview refused: the skin name does not end inside its field\n"}}) {
    ::testing::internal::CaptureStderr();
    const std::string answer = Send(c.record);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
    EXPECT_FALSE(answer.empty());
    EXPECT_EQ(Manager().SkinName(), "Aluminium (internal)");
  }
  // Still listening, still painting: a good record after them is shown.
  EXPECT_EQ(Send(RecordOf(folder)), "");
  EXPECT_EQ(Manager().SkinName(), "Aluminium Blue");
}

TEST_F(SkinPreviewTest, ASkinWhoseImagesCannotBeReadIsReportedAndTheSkinInUseStays) {
  const fs::path folder = UnpackAluminium("No Images", [](std::string&) {});
  // Only Options.dat is kept, so the record is still whole but no image file can be read.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() != "Options.dat") fs::remove(entry.path());
  }
  const std::uint32_t before = ClientPixel();
  std::string box;
  // The message box holds the loop that Send pumps. The idle hook reads the box's text and posts
  // OK so Send can return.
  desktop_->WhenIdle([&box] {
    if (pf::Hwnd found = pf::FindMessageBox()) {
      box = pf::MessageBoxText(found);
      pf::PostMessage(found, pf::WM_COMMAND, pf::IDOK, 0);
    }
  });
  EXPECT_EQ(Send(RecordOf(folder)), "") << "the record itself was whole";
  EXPECT_NE(box.find("MASTER.BMP"), std::string::npos) << box;
  EXPECT_EQ(Manager().SkinName(), "Aluminium (internal)");
  EXPECT_EQ(ClientPixel(), before);
}

}  // namespace
}  // namespace app
