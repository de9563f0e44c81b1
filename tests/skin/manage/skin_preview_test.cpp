// The skin preview: the record from another process and its checks, the application window's watch that keeps it
// and applies it later, and the apply itself on a real manager, which switches skins or, when the skin fails, keeps
// the one in use whole.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/app_window_hook.h"
#include "skin/manage/manager_seams.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/skin_preview.h"
#include "skin/protocol/skin_command.h"
#include "tests/skin/data/package_builder.h"
#include "tests/skin/manage/stored_skin_helpers.h"
#include "widget/forms.h"
#include "widget/registration.h"

namespace skin {
namespace {

namespace fs = std::filesystem;

// Four header bytes come first, then a 128-byte name field (4 to 132), a 512-byte folder field
// (132 to 644) and a 30001-byte text field, so the record is 644 + 30001 = 30645 bytes.
constexpr std::size_t kNameAt = 4, kDirAt = 132, kDataAt = 644;

// An empty string from BuildSkinData means the record was built; anything else fails the calling
// test.
std::vector<std::uint8_t> Record(const std::string& name = "Blue", const std::string& dir = "/home/u/Skins",
                                 const std::string& text = "[GLOBALINFO]\r\nVERSION=8.00\r\n") {
  std::vector<std::uint8_t> record;
  EXPECT_EQ(BuildSkinData({name, dir, text}, &record), "");
  return record;
}

TEST(SkinPreviewRecord, IsLaidOutByteForByteAndReadsBack) {
  const auto record = Record("Blue", "/home/u/Skins", "[X]");
  ASSERT_EQ(record.size(), 30645u);
  // The first four header bytes are compared one by one, and each text is read up to its zero byte
  // from the start of its field.
  EXPECT_EQ(record[0], 0x00);
  EXPECT_EQ(record[1], 0xA4);
  EXPECT_EQ(record[2], 0);
  EXPECT_EQ(record[3], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[kNameAt])), "Blue");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[kDirAt])), "/home/u/Skins");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[kDataAt])), "[X]");
  SkinPreview read;
  EXPECT_EQ(CheckSkinData(record.data(), record.size(), &read), "");
  EXPECT_EQ(read.SkinName, "Blue");
  EXPECT_EQ(read.SkinDir, "/home/u/Skins");
  EXPECT_EQ(read.OptionsText, "[X]");
}

TEST(SkinPreviewRecord, FieldsThatDoNotFitAreNotBuilt) {
  std::vector<std::uint8_t> record;
  // 127 bytes fit the 128-byte field, which keeps one byte for the zero that ends it; 128 do not.
  EXPECT_EQ(BuildSkinData({std::string(127, 'n'), "/d", "t"}, &record), "");
  EXPECT_EQ(BuildSkinData({std::string(128, 'n'), "/d", "t"}, &record),
            "the skin name is 128 bytes; a preview carries at most 127");
  EXPECT_EQ(BuildSkinData({"n", std::string(512, 'd'), "t"}, &record),
            "the skin folder is 512 bytes; a preview carries at most 511");
  EXPECT_EQ(BuildSkinData({"n", "/d", std::string(30001, 't')}, &record),
            "the options text is 30001 bytes; a preview carries at most 30000");
  // A zero byte inside the text is refused because the text is read back only up to its first
  // zero.
  EXPECT_EQ(BuildSkinData({"n", "/d", std::string("a\0b", 3)}, &record), "the options text holds a zero byte");
}

// One kind of damage: a label for the test name, the change made to a good record, and the reason
// the check must give.
struct Damage {
  const char* what;
  void (*apply)(std::vector<std::uint8_t>&);
  const char* why;
};

class DamagedRecord : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRecord, IsRefusedWithItsReason) {
  auto record = Record();
  GetParam().apply(record);
  // The reader is pre-filled, so a refused record that wrote anything into it would show.
  SkinPreview read{"untouched", "", ""};
  EXPECT_EQ(CheckSkinData(record.data(), record.size(), &read), GetParam().why);
  EXPECT_EQ(read.SkinName, "untouched") << "nothing of a refused record reaches the reader";
}

// Fills a whole field with a byte other than zero, leaving it no terminator.
void Fill(std::vector<std::uint8_t>& r, std::size_t at, std::size_t size, char c) { std::memset(&r[at], c, size); }

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecord,
    ::testing::Values(
        Damage{"one byte short", [](auto& r) { r.pop_back(); }, "the record is 30644 bytes, not 30645"},
        Damage{"one byte long", [](auto& r) { r.push_back(0); }, "the record is 30646 bytes, not 30645"},
        Damage{"empty", [](auto& r) { r.clear(); }, "the record is 0 bytes, not 30645"},
        Damage{"other magic", [](auto& r) { r[1] = 0xA5; }, "the record is not a skin preview"},
        Damage{"magic with a high word", [](auto& r) { r[2] = 1; }, "the record is not a skin preview"},
        Damage{"name unterminated", [](auto& r) { Fill(r, kNameAt, 128, 'x'); },
               "the skin name does not end inside its field"},
        Damage{"folder unterminated", [](auto& r) { Fill(r, kDirAt, 512, 'x'); },
               "the skin folder does not end inside its field"},
        Damage{"text unterminated", [](auto& r) { Fill(r, kDataAt, 30001, 'x'); },
               "the options text does not end inside its field"},
        Damage{"empty name", [](auto& r) { r[kNameAt] = 0; }, "the skin name is empty"},
        Damage{"name with a slash", [](auto& r) { r[kNameAt + 1] = '/'; }, "the skin name holds a path separator"},
        Damage{"name with a backslash", [](auto& r) { r[kNameAt + 1] = '\\'; }, "the skin name holds a path separator"},
        Damage{"name ..", [](auto& r) { std::memcpy(&r[kNameAt], "..", 3); }, "the skin name names no folder"},
        Damage{"name with a line break", [](auto& r) { r[kNameAt + 1] = '\n'; },
               "the skin name holds a control character"},
        Damage{"name not UTF-8", [](auto& r) { r[kNameAt + 1] = static_cast<std::uint8_t>(0xE9); },
               "the skin name is not UTF-8"},
        Damage{"empty folder", [](auto& r) { r[kDirAt] = 0; }, "the skin folder is empty"},
        Damage{"empty text", [](auto& r) { r[kDataAt] = 0; }, "the record carries no options text"}),
    [](const auto& info) {
      // Test names may only hold letters, digits and underscores, so "one byte short" becomes
      // "one_byte_short".
      std::string name = info.param.what;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(SkinPreviewBuffer, KeepsOnlyAWholeRecordAndGivesItOnce) {
  PreviewBuffer buffer;
  EXPECT_FALSE(buffer.Waiting());
  auto bad = Record();
  bad.pop_back();
  // A record one byte short and a null pointer are both refused and leave nothing waiting.
  EXPECT_NE(buffer.Store(bad.data(), bad.size()), "");
  EXPECT_NE(buffer.Store(nullptr, 30645), "");
  EXPECT_FALSE(buffer.Waiting());
  const auto good = Record("Green");
  EXPECT_EQ(buffer.Store(good.data(), good.size()), "");
  EXPECT_TRUE(buffer.Waiting());
  SkinPreview taken;
  // Take hands the record over once; after it the buffer is empty and a second Take fails.
  EXPECT_TRUE(buffer.Take(&taken));
  EXPECT_EQ(taken.SkinName, "Green");
  EXPECT_FALSE(buffer.Waiting());
  EXPECT_FALSE(buffer.Take(&taken));
}

// A program's application window with the default manager watching it, and skin folders on disk.
class PreviewAtWork : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("preview_at_work_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "Skins");
    pf::InstallHeadlessDesktop({1024, 768});
    wg::RegisterWidgetClasses();
    RegisterSkinDataClasses();
    // The application window hook is registered before the application, and with it its window, is
    // made.
    RegisterApplicationWindowHook();
    app_ = std::make_unique<wg::TApplication>(nullptr);
    form_ = wg::Make<wg::TForm>(app_.get());
    form_->SetBounds(100, 100, 300, 200);
    form_->Show();
    manager_ = wg::Make<TsSkinManager>(form_);
    testing::UseStoredSkin(
        *manager_, "Stored",
        testing::MakePackage({{"Options.dat", "[GLOBALINFO]\r\nVERSION=8.00\r\n[EDIT]\r\nFONTCOLOR=$008000\r\n"}}));
    ASSERT_TRUE(manager_->SkinActive());
    // PreviewMode is global and is set by a preview, so each test starts with it off.
    PreviewMode = false;
  }
  void TearDown() override {
    app_.reset();
    pf::PumpMessages();
    Seams() = ManagerSeams{};
    fs::remove_all(root_);
  }

  void MakeFolder(const std::string& name, const std::string& options) {
    fs::create_directories(root_ / "Skins" / name);
    std::ofstream(root_ / "Skins" / name / "Options.dat", std::ios::binary) << options;
  }
  // The claimed size is passed apart from the real buffer, so a test can state a wrong size; the
  // id goes both into the copy and into wParam.
  pf::LResult SendCopy(pf::WParam id, const std::vector<std::uint8_t>& record, std::uint32_t claimedSize) {
    pf::CopyDataStruct copy;
    copy.data = id;
    copy.size = claimedSize;
    copy.bytes = record.data();
    return pf::SendMessage(app_->Handle(), pf::WM_COPYDATA, id, pf::ToLParam(&copy));
  }
  std::string Skins() const { return (root_ / "Skins").string(); }

  fs::path root_;
  std::unique_ptr<wg::TApplication> app_;
  wg::TForm* form_ = nullptr;
  TsSkinManager* manager_ = nullptr;
};

TEST_F(PreviewAtWork, ADataCopyOfARecordSwitchesTheSkinFromAPostedMessage) {
  MakeFolder("Blue", "[GLOBALINFO]\r\nVERSION=8.00\r\n[BUTTON]\r\nFONTCOLOR=$000000\r\n");
  // The record's own text stands in for the folder's Options.dat.
  const auto record = Record("Blue", Skins(), "[GLOBALINFO]\r\nVERSION=8.00\r\n[BUTTON]\r\nFONTCOLOR=$0000FF\r\n");
  // A return of 1 means the record was accepted; the switch itself waits in the queue.
  EXPECT_EQ(SendCopy(7, record, 30645), 1);
  EXPECT_EQ(manager_->SkinName(), "Stored") << "applied later, not inside the data copy";
  pf::PumpMessages();
  EXPECT_EQ(manager_->SkinName(), "Blue");
  EXPECT_EQ(manager_->SkinDirectory(), Skins());
  EXPECT_FALSE(manager_->SkinIsPacked());
  EXPECT_TRUE(manager_->SkinActive());
  const int button = manager_->CommonData().GetSkinIndex("BUTTON");
  ASSERT_GE(button, 0);
  // The button colour comes from the record's text, not from the folder's own Options.dat, which
  // says $000000.
  EXPECT_EQ(manager_->CommonData().gd[button].Props[0].FontColor.Color, static_cast<wg::TColor>(0x0000FF));
  // PreviewMode stays on after the preview is applied, while the skin-changing setting is active
  // again.
  EXPECT_TRUE(PreviewMode);
  EXPECT_TRUE(manager_->AnimEffects().SkinChanging.Active) << "the animation is off for the preview only";

  // The preview's text was for that one load: a reload reads the folder's own file.
  manager_->SetHueOffset(1);
  EXPECT_EQ(manager_->CommonData().gd[manager_->CommonData().GetSkinIndex("BUTTON")].Props[0].FontColor.Color,
            static_cast<wg::TColor>(0));
}

TEST_F(PreviewAtWork, OtherDataCopiesAndDamagedRecordsAreIgnored) {
  MakeFolder("Blue", "[GLOBALINFO]\r\nVERSION=8.00\r\n");
  const auto record = Record("Blue", Skins());
  // Returns of 0 here mean the copy was ignored: wrong wParam, then a claimed size one byte short.
  EXPECT_EQ(SendCopy(6, record, 30645), 0) << "another wParam";
  EXPECT_EQ(SendCopy(7, record, 30644), 0) << "a size one short";
  auto unterminated = record;
  Fill(unterminated, kNameAt, 128, 'B');
  EXPECT_EQ(SendCopy(7, unterminated, 30645), 0);
  pf::LParam none = 0;
  // A data copy with a zero lParam carries no copy structure and is ignored too.
  EXPECT_EQ(pf::SendMessage(app_->Handle(), pf::WM_COPYDATA, 7, none), 0) << "no data at all";
  pf::PumpMessages();
  EXPECT_EQ(manager_->SkinName(), "Stored");
  EXPECT_FALSE(PreviewMode);
}

TEST_F(PreviewAtWork, ASkinThatFailsKeepsTheSkinAndFolderInUseAndSaysWhy) {
  const std::string before = manager_->SkinDirectory();
  testing::MessageCatcher messages;
  // The images are read from the folder, which has none.
  EXPECT_EQ(
      SendCopy(7, Record("Broken", Skins(), "[GLOBALINFO]\r\nVERSION=8.00\r\nMASTERBITMAP=MASTER.BMP\r\n"), 30645), 1);
  pf::PumpMessages();
  ASSERT_EQ(messages.shown.size(), 1u);
  // The message shown names the missing image.
  EXPECT_NE(messages.shown[0].first.find("MASTER.BMP"), std::string::npos) << messages.shown[0].first;
  EXPECT_EQ(manager_->SkinName(), "Stored");
  EXPECT_EQ(manager_->SkinDirectory(), before);
  EXPECT_TRUE(manager_->SkinActive());
  EXPECT_EQ(manager_->CommonData().GetSkinIndex("EDIT") >= 0, true) << "the stored skin's records are in use";
  // A failed preview does not leave the manager with its automatic updates turned off.
  EXPECT_FALSE(manager_->NoAutoUpdate());
}

TEST_F(PreviewAtWork, TheThemeChangeIsSwallowedAndActivationRepaintsTheForms) {
  // The result starts at 5, so the 0 checked below shows the handler set it.
  wg::TMessage theme{pf::WM_THEMECHANGED, 0, 0, 5};
  EXPECT_TRUE(HandleApplicationWindowMessage(*manager_, theme));
  EXPECT_EQ(theme.Result, 0);

  std::vector<unsigned> heard;
  auto previous = form_->WindowProc;
  form_->WindowProc = [&heard, previous](wg::TMessage& m) {
    if (m.Msg == SKM_COMMAND) heard.push_back(SubCommandOf(m.WParam));
    previous(m);
  };
  // Activating the application makes the form invalidate itself under the skin.
  pf::SendMessage(app_->Handle(), wg::CM_ACTIVATE, 0, 0);
  EXPECT_EQ(heard, std::vector<unsigned>{SKC_INVALIDATE});
  // The same when the program itself loses the activation to another program and gets it back.
  form_->Show();
  pf::PumpMessages();
  heard.clear();
  // Losing the activation sends nothing; only getting it back invalidates.
  pf::SetActiveWindow(0);
  pf::PumpMessages();
  EXPECT_TRUE(heard.empty());
  pf::SetActiveWindow(form_->Handle());
  pf::PumpMessages();
  EXPECT_EQ(heard, std::vector<unsigned>{SKC_INVALIDATE});
  // The lambda holds the local vector by reference, so the original procedure is put back before
  // the vector goes away.
  form_->WindowProc = previous;
}

TEST_F(PreviewAtWork, MinimizeAndRestoreCommandsAreNotedWhileASkinIsActive) {
  pf::SendMessage(app_->Handle(), pf::WM_SYSCOMMAND, pf::SC_MINIMIZE, 0);
  EXPECT_EQ(ShowState(), TShowAction::saMinimize);
  // SC_RESTORE with extra low bits set still counts as a restore.
  pf::SendMessage(app_->Handle(), pf::WM_SYSCOMMAND, pf::SC_RESTORE | 2, 0);
  EXPECT_EQ(ShowState(), TShowAction::saRestore);
  // With the skin gone, the minimize is not noted and the state stays at restore.
  manager_->SetActive(false);
  pf::SendMessage(app_->Handle(), pf::WM_SYSCOMMAND, pf::SC_MINIMIZE, 0);
  EXPECT_EQ(ShowState(), TShowAction::saRestore) << "no skin, nothing to animate";
}

TEST_F(PreviewAtWork, TheWatchEndsWithTheDefaultManager) {
  MakeFolder("Blue", "[GLOBALINFO]\r\nVERSION=8.00\r\n");
  // The default manager is gone, so the data copy returns 0 and pumping afterwards has nothing to
  // apply.
  delete manager_;
  manager_ = nullptr;
  EXPECT_EQ(SendCopy(7, Record("Blue", Skins()), 30645), 0);
  pf::PumpMessages();
}

}  // namespace
}  // namespace skin
