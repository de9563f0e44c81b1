// The skin manager's part in finding skins: stored skins, skin names, the skin directory, opening the current
// skin from a package file, a folder or a stored skin, listing and extraction.
#include "skin/manage/skin_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "skin/data/skin_common_data.h"
#include "skin/data/skin_package.h"
#include "tests/skin/data/package_builder.h"
#include "tests/skin/manage/stored_skin_helpers.h"
#include "widget/layout_reader.h"
#include "widget/registration.h"

namespace skin {
namespace {

namespace fs = std::filesystem;
using testing::MakePackage;
using testing::MessageCatcher;

// The options name MASTER.BMP, and the package carries a two-byte Master.bmp. The loading test
// finds it by the upper-case name, so the image lookup ignores case there.
std::vector<std::uint8_t> SkinPackage(const std::string& version) {
  return MakePackage({{"Options.dat", "[GLOBALINFO]\r\nVERSION=" + version + "\r\nMASTERBITMAP=MASTER.BMP\r\n"},
                      {"Master.bmp", "BM"}});
}

std::vector<std::string> Lines(const wg::TStringList& sl) { return sl.Items(); }

// Each test gets its own per-user data folder, so "c:\Skins" is a fresh folder of its own.
class SkinManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the process id and the test name, so neither parallel runs nor
    // separate tests share a skin folder.
    root_ = fs::path(::testing::TempDir()) / ("skin_manager_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an earlier run that stopped midway left behind.
    fs::remove_all(root_);
    fs::create_directories(root_);
    const char* old = std::getenv("XDG_DATA_HOME");
    oldDataHome_ = old ? old : "";
    // Unset and set-but-empty are kept apart so that TearDown can restore the variable exactly as
    // it found it.
    hadDataHome_ = old != nullptr;
    setenv("XDG_DATA_HOME", root_.c_str(), 1);
    // Where the manager's default "c:\Skins" lands under the redirected data folder; the tests
    // write their package files and skin folders here.
    skins_ = root_ / "tornavel" / "Skins";
    manager_ = new TsSkinManager(nullptr);
  }
  void TearDown() override {
    // The manager is freed before the environment is restored and the folder removed.
    wg::Free(manager_);
    if (hadDataHome_) {
      setenv("XDG_DATA_HOME", oldDataHome_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(root_);
  }
  TsStoredSkin& AddStored(const std::string& name, std::vector<std::uint8_t> data) {
    return testing::AddStoredSkin(*manager_, name, std::move(data));
  }
  void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    // On failure, ASSERT_TRUE inside a helper ends only this helper; the calling test carries on.
    ASSERT_TRUE(pf::WriteWholeFile(path.string(), bytes));
  }
  void WriteFolderSkin(const std::string& name, const std::string& version) {
    // A folder skin made of Options.dat with a version and nothing else, so its SkinInfo shows
    // which skin was really opened.
    const std::string options = "[GLOBALINFO]\r\nVERSION=" + version + "\r\n";
    WriteFile(skins_ / name / "Options.dat", std::vector<std::uint8_t>(options.begin(), options.end()));
  }

  fs::path root_, skins_;
  std::string oldDataHome_;
  bool hadDataHome_ = false;
  TsSkinManager* manager_ = nullptr;
};

TEST_F(SkinManagerTest, TheFirstManagerMadeIsTheDefaultOne) {
  EXPECT_EQ(DefaultManager, manager_);
  // A second manager neither takes the default role nor clears it when freed.
  auto* second = new TsSkinManager(nullptr);
  EXPECT_EQ(DefaultManager, manager_);
  wg::Free(second);
  EXPECT_EQ(DefaultManager, manager_);
  // Before any load, the directory has its default value and SkinInfo reads "N/A".
  EXPECT_EQ(manager_->SkinDirectory(), "c:\\Skins");
  EXPECT_EQ(manager_->SkinInfo(), "N/A");
}

TEST_F(SkinManagerTest, StoredSkinsHaveTheirDefaultsAndAssignCopiesEverything) {
  TsStoredSkin& a = AddStored("A", {1, 2, 3});
  EXPECT_EQ(a.Shadow1Blur, -1);
  EXPECT_EQ(a.BorderColor, 0xFF00FF);
  EXPECT_EQ(a.Shadow1Color, 0);
  EXPECT_TRUE(a.MasterBitmap().Empty());
  a.Author = "me";
  a.Description = "d";
  a.Version = 8.5;
  a.Shadow1Color = 0x123456;
  a.Shadow1Offset = 2;
  a.Shadow1Blur = 5;
  a.Shadow1Transparency = 40;
  a.BorderColor = 7;
  a.MasterBitmap().SetSize(3, 2);
  TsStoredSkin& b = *manager_->InternalSkins().Add();
  // Assigns a into the second item, which b refers to, so every field of b must now equal a's,
  // including the packed bytes and the master bitmap's size.
  manager_->InternalSkins().SetItems(1, a);
  EXPECT_EQ(b.Name, "A");
  EXPECT_EQ(b.PackedData().Bytes(), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(b.MasterBitmap().Width(), 3);
  EXPECT_EQ(std::tie(b.Author, b.Description, b.Version, b.Shadow1Color, b.Shadow1Offset, b.Shadow1Blur,
                     b.Shadow1Transparency, b.BorderColor),
            std::tie(a.Author, a.Description, a.Version, a.Shadow1Color, a.Shadow1Offset, a.Shadow1Blur,
                     a.Shadow1Transparency, a.BorderColor));
}

TEST_F(SkinManagerTest, TheDataPropertyTravelsAsACountAndTheBytes) {
  TsStoredSkin& item = AddStored("A", {9, 8, 7});
  wg::TMemoryStream out;
  item.WriteData(out);
  // A four-byte little-endian count comes first, then the bytes: three bytes give {3, 0, 0, 0, 9,
  // 8, 7}.
  EXPECT_EQ(out.Bytes(), (std::vector<std::uint8_t>{3, 0, 0, 0, 9, 8, 7}));
  TsStoredSkin& empty = AddStored("B", {});
  wg::TMemoryStream none;
  empty.WriteData(none);
  EXPECT_EQ(none.Bytes(), (std::vector<std::uint8_t>{0, 0, 0, 0}));  // written even when empty

  // Rewound so that the stream just written feeds ReadData.
  out.SetPosition(0);
  empty.ReadData(out);
  EXPECT_EQ(empty.PackedData().Bytes(), (std::vector<std::uint8_t>{9, 8, 7}));
  // The bad streams are: a count of 4 with only 3 bytes after it, a count of 0xFFFFFFFF with 1
  // byte after it, and a stream too short to hold a four-byte count. Each throws, and the stored
  // bytes stay as they were.
  for (std::vector<std::uint8_t> bad :
       {std::vector<std::uint8_t>{4, 0, 0, 0, 1, 2, 3}, std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 1},
        std::vector<std::uint8_t>{1, 0}}) {
    wg::TMemoryStream in(bad);
    EXPECT_THROW(empty.ReadData(in), wg::EReadError);
    EXPECT_EQ(empty.PackedData().Bytes(), (std::vector<std::uint8_t>{9, 8, 7}));  // left as it was
  }
}

TEST_F(SkinManagerTest, IndexOfMatchesNamesExactlyAndChangesReachTheManager) {
  int changes = 0;
  // Fires once for each add and each delete made through the collection, with the manager as
  // sender.
  manager_->OnSkinListChanged = [&](wg::TComponent* sender) {
    EXPECT_EQ(sender, manager_);
    ++changes;
  };
  AddStored("Aluminium (internal)", {});
  AddStored("Other", {});
  AddStored("Other", {});
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(manager_->InternalSkins().IndexOf("Other"), 1);  // the first of two
  // Matching is exact: another case, a trailing space or an empty name finds nothing.
  EXPECT_EQ(manager_->InternalSkins().IndexOf("aluminium (internal)"), -1);
  EXPECT_EQ(manager_->InternalSkins().IndexOf("Aluminium (internal) "), -1);
  EXPECT_EQ(manager_->InternalSkins().IndexOf(""), -1);
  manager_->InternalSkins().Delete(0);
  EXPECT_EQ(changes, 4);
  // Deleting the first item shifts the indexes down, so "Other" now answers 0.
  EXPECT_EQ(manager_->InternalSkins().IndexOf("Other"), 0);
}

TEST(AddDirSeparator, EndsAPathWithOneBackslash) {
  const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                       {"c", "c:\\"},
                                                       {"c:\\Skins", "c:\\Skins\\"},
                                                       {"c:\\Skins\\", "c:\\Skins\\"},
                                                       {"/tmp/", "/tmp\\"},
                                                       {"Skins", "Skins\\"},
                                                       {"/", "\\"}};
  // A lone letter becomes a drive root, and the empty string stays empty. A trailing "/" is
  // replaced by a backslash rather than followed by one, so "/" becomes a single backslash.
  for (const auto& [in, out] : cases) EXPECT_EQ(AddDirSeparator(in), out) << in;
}

TEST_F(SkinManagerTest, TheFullSkinDirectoryIsTakenFromTheExecutablesFolder) {
  const std::string exe = pf::ExecutableFolder();  // ends in "/"
  std::string parent = exe.substr(0, exe.size() - 1);
  // For example, "/a/b/" loses its final slash to give "/a/b", then everything after the last "/"
  // is erased, leaving "/a/".
  parent.erase(parent.find_last_of('/') + 1);
  const std::pair<std::string, std::string> cases[] = {{"..\\Skins", parent + "Skins"},
                                                       {"../Skins", parent + "Skins"},
                                                       {".\\Skins", exe + "Skins"},
                                                       {"./Skins", exe + "Skins"},
                                                       {".", exe},
                                                       {"Skins", exe + "Skins"},
                                                       {"Skins\\Mine", exe + "Skins\\Mine"},
                                                       {"c:\\Skins", "c:\\Skins"},
                                                       {"\\\\server\\Skins", "\\\\server\\Skins"},
                                                       {"/opt/skins", "/opt/skins"}};
  // ".." and "." resolve against the executable's folder with either separator, and other relative
  // names are appended to it. Drive, UNC and POSIX absolute paths come back unchanged; "." gives
  // the folder itself, trailing slash included.
  for (const auto& [directory, full] : cases) {
    manager_->SetSkinDirectory(directory);
    EXPECT_EQ(manager_->GetFullSkinDirectory(), full) << directory;
  }
}

TEST_F(SkinManagerTest, ChangingTheSkinDirectoryTellsTheListenersButLoadsNothing) {
  int changes = 0;
  manager_->OnSkinListChanged = [&](wg::TComponent*) { ++changes; };
  manager_->SetSkinDirectory("c:\\Skins");
  // Setting the value it already has raises no event.
  EXPECT_EQ(changes, 0);  // the same value
  manager_->SetSkinDirectory("/opt/skins");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(manager_->SkinPath(), "/opt/skins");
  // SkinPath follows the new directory at once, but nothing is loaded.
  EXPECT_FALSE(manager_->SkinLoaded());
}

TEST_F(SkinManagerTest, ListsStoredSkinsPackageFilesAndSkinFolders) {
  AddStored("Zeta (internal)", SkinPackage("8.00"));
  WriteFile(skins_ / "foo.asz", {1});
  // Not listed: only the exact lower-case extension marks a package file.
  WriteFile(skins_ / "Bar.ASZ", {1});        // the extension must be written exactly
  WriteFile(skins_ / "Twice.asz.asz", {1});  // the first ".asz" goes
  // Names starting with a dot are skipped, both files here and folders below, as are other
  // extensions and folders without Options.dat.
  WriteFile(skins_ / ".hidden.asz", {1});
  WriteFile(skins_ / "notes.txt", {1});
  WriteFolderSkin("alpha", "7.00");
  WriteFolderSkin(".dot", "7.00");
  fs::create_directories(skins_ / "Empty folder");
  wg::TStringList sl;
  // The list is emptied before filling, so the stale entry is gone.
  sl.Add("stale");
  // The return value is the last name of the filled list, checked throughout this test: "Zeta
  // (internal)" last of four, "alpha" alone, "Twice.asz" last of three external names, and empty
  // for an empty list.
  EXPECT_EQ(manager_->GetSkinNames(sl, TacSkinTypes::stAllSkins), "Zeta (internal)");
  EXPECT_EQ(Lines(sl), (std::vector<std::string>{"alpha", "foo", "Twice.asz", "Zeta (internal)"}));
  manager_->GetSkinNames(sl, TacSkinTypes::stPacked);
  EXPECT_EQ(Lines(sl), (std::vector<std::string>{"foo", "Twice.asz", "Zeta (internal)"}));
  EXPECT_EQ(manager_->GetExternalSkinNames(sl, TacSkinTypes::stUnpacked), "alpha");
  EXPECT_EQ(Lines(sl), (std::vector<std::string>{"alpha"}));
  EXPECT_EQ(manager_->GetExternalSkinNames(sl, TacSkinTypes::stAllSkins), "Twice.asz");  // folder order: by name
  const std::string random = manager_->GetRandomSkin();
  EXPECT_TRUE(random == "alpha" || random == "foo" || random == "Twice.asz" || random == "Zeta (internal)") << random;

  // A directory that does not exist gives no error; only the stored skins are listed.
  manager_->SetSkinDirectory("c:\\Missing");
  EXPECT_EQ(manager_->GetSkinNames(sl), "Zeta (internal)");
  EXPECT_EQ(Lines(sl), (std::vector<std::string>{"Zeta (internal)"}));
  manager_->InternalSkins().Clear();
  EXPECT_EQ(manager_->GetSkinNames(sl), "");
  EXPECT_EQ(sl.Count(), 0);
  EXPECT_EQ(manager_->GetRandomSkin(), "");
}

TEST_F(SkinManagerTest, AStoredSkinLoadsUnderItsOwnNameWhateverTheNameAsked) {
  AddStored("Aluminium (internal)", SkinPackage("8.00"));
  int loadings = 0;
  std::string versionSeen;
  manager_->LoadSkinData = [&](TsSkinManager& m, TacSkinCommonData&) {
    ASSERT_NE(m.OptionsStore(), nullptr);
    versionSeen = m.OptionsStore()->ReadString("GLOBALINFO", "VERSION", "");
    ASSERT_NE(CurrentSkinConvertor(), nullptr);  // the images are there to be looked up
    EXPECT_NE(CurrentSkinConvertor()->FindImage("MASTER.BMP"), nullptr);
    EXPECT_TRUE(SkinChangingFlag);
  };
  manager_->OnSkinLoading = [&](wg::TComponent*) { ++loadings; };
  // With one stored skin and no package or folder in the skin directory, every name asked (other
  // case, a package-style name, an empty name) ends on that stored skin, silently.
  for (const char* asked : {"Aluminium (internal)", "aluminium (INTERNAL)", "Something else.asz", ""}) {
    MessageCatcher messages;
    manager_->SetSkinName(asked);
    EXPECT_EQ(manager_->SkinName(), "Aluminium (internal)") << asked;
    EXPECT_TRUE(messages.shown.empty());
  }
  // OnSkinLoading fires on every SetSkinName, even when the same skin is loaded again.
  EXPECT_EQ(loadings, 4);
  EXPECT_EQ(versionSeen, "8.00");
  EXPECT_TRUE(manager_->SkinIsPacked());
  EXPECT_EQ(manager_->SkinPath(), "");
  // The version "8.00" is shown without its trailing zeros.
  EXPECT_EQ(manager_->SkinInfo(), "8");
  EXPECT_FALSE(SkinChangingFlag);
  EXPECT_EQ(manager_->OptionsStore(), nullptr);  // the options and the images go when the load ends
  EXPECT_EQ(CurrentSkinConvertor(), nullptr);
}

TEST_F(SkinManagerTest, ATrailingAszIsStrippedFromLongerNames) {
  WriteFolderSkin("MySkin", "7.00");
  WriteFolderSkin(".asz", "7.00");
  // Here the upper-case extension is stripped, unlike in the listing, where only ".asz" counts.
  manager_->SetSkinName("MySkin.ASZ");
  EXPECT_EQ(manager_->SkinName(), "MySkin");
  EXPECT_FALSE(manager_->SkinIsPacked());
  // ".asz" alone has nothing before it, so it is kept as the whole name and opens the folder of
  // that name.
  manager_->SetSkinName(".asz");
  EXPECT_EQ(manager_->SkinName(), ".asz");
  EXPECT_EQ(manager_->SkinInfo(), "7");
}

TEST_F(SkinManagerTest, APackageFileWinsOverAFolderWhichWinsOverAStoredSkin) {
  AddStored("Same", SkinPackage("9.00"));
  manager_->SetSkinName("Same");
  EXPECT_EQ(manager_->SkinInfo(), "9");

  WriteFolderSkin("Same", "7.50");
  manager_->SetSkinName("Same");
  EXPECT_EQ(manager_->SkinInfo(), "7.5");
  EXPECT_FALSE(manager_->SkinIsPacked());
  // A folder skin's path is the directory plus the skin's own folder; a package's path, below, is
  // the directory alone.
  EXPECT_EQ(manager_->SkinPath(), manager_->GetFullSkinDirectory() + "\\Same\\");

  WriteFile(skins_ / "Same.asz", SkinPackage("8.25"));
  manager_->SetSkinName("Same");
  EXPECT_EQ(manager_->SkinInfo(), "8.25");
  EXPECT_TRUE(manager_->SkinIsPacked());
  EXPECT_EQ(manager_->SkinPath(), manager_->GetFullSkinDirectory() + "\\");
}

TEST_F(SkinManagerTest, ThePackageTestTakesARelativeDirectoryFromTheCurrentFolder) {
  // "Rel/Tool.asz" exists under the current folder but not beside the executable: the package is found and
  // read as written, while the folder for images and listings still comes from the executable's folder.
  const fs::path before = fs::current_path();
  fs::current_path(root_);
  WriteFile(root_ / "Rel" / "Tool.asz", SkinPackage("8.50"));
  manager_->SetSkinDirectory("Rel");
  manager_->SetSkinName("Tool");
  // The current folder is put back straight after the load, so the expectations and the later
  // removal of root_ do not run from inside it.
  fs::current_path(before);
  EXPECT_TRUE(manager_->SkinIsPacked());
  EXPECT_EQ(manager_->SkinInfo(), "8.5");
  EXPECT_EQ(manager_->SkinPath(), pf::ExecutableFolder() + "Rel\\");
}

TEST_F(SkinManagerTest, AFailedLoadKeepsThePreviousNameAndSaysWhy) {
  AddStored("Good", SkinPackage("8.00"));
  manager_->SetSkinName("Good");
  ASSERT_EQ(manager_->SkinName(), "Good");

  auto damaged = SkinPackage("8.00");
  // Flips the bits of one byte inside the package, so it no longer reads back whole.
  damaged[30] ^= 0x5A;
  WriteFile(skins_ / "Damaged.asz", damaged);
  WriteFile(skins_ / "NotAPackage.asz", {'P', 'K', 3, 4});
  WriteFile(skins_ / "NoOptions.asz", MakePackage({{"Master.bmp", "BM"}}));
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, unsigned>> messages;
  };
  // A file that is not a package gives two messages, the error and then the plain format message;
  // a package without options gives only the format message.
  const Case cases[] = {
      {"NotAPackage",
       {{"Loaded data is not a packed Pellumet file", kErrorMessage},
        {"Internal format error in the \"NotAPackage\" skin. Please, update this skin to latest version.",
         kPlainMessage}}},
      {"NoOptions",
       {{"Internal format error in the \"NoOptions\" skin. Please, update this skin to latest version.",
         kPlainMessage}}},
  };
  for (const Case& c : cases) {
    MessageCatcher messages;
    manager_->SetSkinName(c.name);
    EXPECT_EQ(messages.shown, c.messages) << c.name;
    // Told, not raised; the skin in use stays, under its own name.
    EXPECT_EQ(manager_->SkinName(), "Good");
    EXPECT_TRUE(manager_->SkinLoaded());
    EXPECT_EQ(manager_->SkinInfo(), "8");
  }
  // "Good" is loaded again so that the damaged case starts from a known skin.
  manager_->SetSkinName("Good");
  MessageCatcher messages;
  manager_->SetSkinName("Damaged");
  EXPECT_EQ(manager_->SkinName(), "Good");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].first.find("The skin package is damaged"), std::string::npos);
  EXPECT_EQ(messages.shown[0].second, kErrorMessage);
  // After the failure, the image convertor is gone and the changing flag is down, just as after a
  // successful load.
  EXPECT_EQ(CurrentSkinConvertor(), nullptr);
  EXPECT_FALSE(SkinChangingFlag);
}

TEST_F(SkinManagerTest, ASkinOfTheUsersFolderMayTakeAStoredSkinsNameAndGivesWayWhenItFails) {
  AddStored("Good", SkinPackage("8.00"));
  // A working folder of that name is used in the stored skin's place.
  WriteFolderSkin("Good", "7.50");
  manager_->SetSkinName("Good");
  EXPECT_EQ(manager_->SkinInfo(), "7.5");
  EXPECT_FALSE(manager_->SkinIsPacked());

  // Broken, it says why and the stored skin of that name is loaded instead.
  const std::string broken = "[GLOBALINFO]\r\nVERSION=7.50\r\n[BUTTON]\r\nBORDERSMASK=^00x0^0000\r\n";
  WriteFile(skins_ / "Good" / "Options.dat", std::vector<std::uint8_t>(broken.begin(), broken.end()));
  {
    MessageCatcher messages;
    manager_->SetSkinName("Good");
    ASSERT_EQ(messages.shown.size(), 1u);
    // The bad value is quoted upper-cased in the message.
    EXPECT_EQ(messages.shown[0].first, "'00X0' is not a valid integer value");
    EXPECT_EQ(messages.shown[0].second, kErrorMessage);
    EXPECT_TRUE(manager_->SkinLoaded());
    EXPECT_EQ(manager_->SkinName(), "Good");
    // The fallback is the stored skin: version 8, packed, with no path.
    EXPECT_EQ(manager_->SkinInfo(), "8");
    EXPECT_TRUE(manager_->SkinIsPacked());
    EXPECT_EQ(manager_->SkinPath(), "");
  }
  // A package file of that name that is no package is rejected the same way.
  WriteFile(skins_ / "Good.asz", {'P', 'K', 3, 4});
  {
    MessageCatcher messages;
    manager_->SetSkinName("Good");
    EXPECT_EQ(messages.shown.size(), 2u) << "not a package, and the format error";
    EXPECT_TRUE(manager_->SkinLoaded());
    EXPECT_EQ(manager_->SkinInfo(), "8");
  }
  // A broken stored skin has nothing to give way to: the skin in use stays, whole, under its own name.
  fs::remove(skins_ / "Good.asz");
  auto damaged = SkinPackage("8.00");
  damaged[30] ^= 0x5A;
  AddStored("Bad", damaged);
  // Section count taken before the failed load, to show that the skin in use is left whole and not
  // half replaced.
  const std::size_t sections = manager_->CommonData().gd.size();
  {
    MessageCatcher messages;
    manager_->SetSkinName("Bad");
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(manager_->SkinLoaded());
    EXPECT_EQ(manager_->SkinName(), "Good");
    EXPECT_EQ(manager_->CommonData().gd.size(), sections);
    EXPECT_FALSE(manager_->CommonData().ma.empty());
  }
}

TEST_F(SkinManagerTest, AStoredSkinWithoutAPackageOrOptionsFailsTheLoad) {
  AddStored("Good", SkinPackage("8.00"));
  manager_->SetSkinName("Good");
  AddStored("Empty", {});
  AddStored("Images only", MakePackage({{"Master.bmp", "BM"}}));
  // An empty stored skin and one without Options.dat each fail with a single error naming the
  // skin, and the previous skin stays.
  const std::pair<const char*, const char*> cases[] = {
      {"Empty", "The stored skin \"Empty\" holds no skin package"},
      {"Images only", "The stored skin \"Images only\" holds no skin options (Options.dat)"}};
  for (const auto& [name, message] : cases) {
    MessageCatcher messages;
    manager_->SetSkinName(name);
    EXPECT_EQ(manager_->SkinName(), "Good");
    EXPECT_EQ(messages.shown, (std::vector<std::pair<std::string, unsigned>>{{message, kErrorMessage}}));
  }
}

TEST_F(SkinManagerTest, WithoutAnySkinTheManagerTurnsInactiveSilently) {
  MessageCatcher messages;
  int activations = 0;
  manager_->OnActivate = [&](wg::TComponent*) { ++activations; };
  // With no stored, folder or package skin of any name, the manager turns itself off, raising
  // OnActivate once and showing no message.
  manager_->SetSkinName("Nothing");
  EXPECT_FALSE(manager_->Active());
  EXPECT_FALSE(manager_->SkinLoaded());
  EXPECT_EQ(activations, 1);
  EXPECT_TRUE(messages.shown.empty());

  AddStored("Later", SkinPackage("8.00"));
  manager_->SetSkinName("Later");  // an inactive manager only keeps the name
  EXPECT_FALSE(manager_->SkinLoaded());
  // Activation opens the name kept while the manager was inactive.
  manager_->SetActive(true);
  EXPECT_TRUE(manager_->SkinLoaded());
}

TEST_F(SkinManagerTest, ASkinNewerThanTheEngineLoadsWithAWarning) {
  // A version above what the engine supports still loads.
  AddStored("New", SkinPackage("11.00"));
  MessageCatcher messages;
  manager_->SetSkinName("New");
  EXPECT_TRUE(manager_->SkinLoaded());
  // The check runs at the start of the load and again when the section records are read.
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].first,
            "This version of the skin has not complete support by used Quorvane package release.\r\n"
            "Components must be updated to latest version for using this skin.");
}

TEST_F(SkinManagerTest, ExtractionWritesTheStoredBytesUnchanged) {
  const auto bytes = SkinPackage("8.00");
  AddStored("Aluminium (internal)", bytes);
  const fs::path out = root_ / "Out";
  fs::create_directories(out);
  MessageCatcher messages;
  EXPECT_TRUE(manager_->ExtractInternalSkin("Aluminium (internal)", out.string()));
  // The file is named after the stored skin plus " extracted.asz", and its bytes match the stored
  // ones exactly.
  EXPECT_EQ(pf::ReadWholeFile((out / "Aluminium (internal) extracted.asz").string()), bytes);

  // The extracted file is a package the manager can load from its skin directory.
  manager_->SetSkinDirectory(out.string());
  manager_->SetSkinName("Aluminium (internal) extracted");
  EXPECT_TRUE(manager_->SkinIsPacked());
  EXPECT_EQ(manager_->SkinInfo(), "8");

  // The name must match exactly; another case is "Skin does not exists.".
  EXPECT_FALSE(manager_->ExtractInternalSkin("aluminium (internal)", out.string()));
  EXPECT_FALSE(manager_->ExtractInternalSkin("Aluminium (internal)", (root_ / "Missing").string()));
  // ExtractInternalSkin does not create a missing directory, whereas ExtractByIndex below does.
  EXPECT_FALSE(fs::exists(root_ / "Missing"));
  EXPECT_EQ(messages.shown,
            (std::vector<std::pair<std::string, unsigned>>{{"Skin does not exists.", kErrorMessage},
                                                           {"Directory does not exists.", kErrorMessage}}));
  messages.shown.clear();

  EXPECT_TRUE(manager_->ExtractByIndex(0, (root_ / "New" / "Deep").string()));  // made when missing
  EXPECT_EQ(pf::ReadWholeFile((root_ / "New" / "Deep" / "Aluminium (internal) extracted.asz").string()), bytes);
  WriteFile(root_ / "AFile", {1});
  // A folder cannot be made under a regular file, so extraction fails with one message: the path,
  // a backslash and "directory creation error.".
  EXPECT_FALSE(manager_->ExtractByIndex(0, (root_ / "AFile" / "Sub").string()));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].first, (root_ / "AFile" / "Sub").string() + "\\ directory creation error.");
}

TEST_F(SkinManagerTest, ALayoutFillsTheStoredSkinsBeforeTheNameOpensOne) {
  wg::RegisterWidgetClasses();
  RegisterSkinDataClasses();
  std::string hex;
  for (std::uint8_t b : SkinPackage("8.00")) {
    static const char* digits = "0123456789ABCDEF";
    // The Data property is written as hex, high nibble first, two digits per byte.
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  wg::TComponent root(nullptr);
  const std::string layout =
      "object Root: TComponent\n"
      "  object sSkinManager1: TsSkinManager\n"
      "    InternalSkins = <\n"
      "      item\n"
      "        Name = 'Stored'\n"
      "        Shadow1Color = clBlack\n"
      "        Shadow1Offset = 0\n"
      "        Shadow1Transparency = 0\n"
      "        Version = 8.5\n"
      "        Data = {" +
      hex +
      "}\n"
      "      end>\n"
      "    MenuSupport.IcoLineSkin = 'ICOLINE'\n"
      "    MenuSupport.ExtraLineFont.Name = 'Tahoma'\n"
      "    MenuSupport.ExtraLineFont.Height = -11\n"
      "    MenuSupport.ExtraLineFont.Style = []\n"
      "    SkinDirectory = 'c:\\Skins'\n"
      "    SkinName = 'Stored'\n"
      "    SkinInfo = '8'\n"
      "    ThirdParty.ThirdEdits = ' '\n"
      "    ThirdParty.ThirdButtons = 'TButton'\n"
      "  end\n"
      "end\n";
  // The InternalSkins items are read before SkinName, so the name opens the stored skin the layout
  // has just filled.
  wg::ReadLayout(root, layout);
  auto* manager = dynamic_cast<TsSkinManager*>(root.FindComponent("sSkinManager1"));
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->InternalSkins().Count(), 1);
  const TsStoredSkin& stored = *manager->InternalSkins().Items(0);
  EXPECT_EQ(stored.Name, "Stored");
  EXPECT_EQ(stored.Version, 8.5);
  // The hex round trip gives back the package bytes exactly.
  EXPECT_EQ(stored.PackedData().Bytes(), SkinPackage("8.00"));
  EXPECT_EQ(manager->SkinName(), "Stored");
  EXPECT_TRUE(manager->SkinLoaded());
  EXPECT_EQ(manager->MenuSupport().ExtraLineFont.Height(), -11);
  EXPECT_EQ(manager->ThirdParty().lists[1], "TButton");
  EXPECT_EQ(manager->ThirdParty().lists[5], " ");  // filled in when the layout left it out
}

}  // namespace
}  // namespace skin
