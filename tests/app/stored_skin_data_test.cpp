// The program's stored skin loaded into section records and masks through the main window's own skin manager:
// the counts, the skin-wide values and the extended border of the skin the program carries, and the same skin
// read from a folder of upper-case names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/start_up.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/files.h"
#include "skin/data/skin_common_data.h"
#include "skin/data/skin_package.h"
#include "skin/manage/skin_manager.h"
#include "tests/skin/data/package_builder.h"
#include "widget/strings.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class StoredSkinData : public ::testing::Test {
 protected:
  // The desktop is installed before the program is constructed, so the program's windows are made
  // on it. A failed ASSERT here makes gtest skip the test body, which would otherwise use a null
  // manager_.
  void SetUp() override {
    pf::InstallHeadlessDesktop({1280, 800});
    StartOptions options;
    options.exePath = "/usr/bin/tornavel";
    program_ = std::make_unique<Program>(options);
    manager_ = program_->MainForm().SkinManager();
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override { program_.reset(); }
  // The skin the manager loaded last.
  const skin::TacSkinCommonData& data() const { return manager_->CommonData(); }
  std::unique_ptr<Program> program_;
  skin::TsSkinManager* manager_ = nullptr;
};

// Setting the skin name to the one already loaded reloads the stored skin. The catcher's shown
// list stays empty when the reload reports nothing.
TEST_F(StoredSkinData, TheStoredSkinGivesItsSectionsMasksAndFrameValues) {
  skin::testing::MessageCatcher messages;
  manager_->SetSkinName(manager_->SkinName());
  EXPECT_TRUE(messages.shown.empty());
  // The options hold 71 sections, and TRANSPARENT is not among them. The load therefore adds
  // TRANSPARENT as the 72nd record, at index 71, after GLOBALINFO at 0.
  ASSERT_EQ(data().gd.size(), 72u);
  EXPECT_EQ(data().GetSkinIndex("GLOBALINFO"), 0);
  EXPECT_EQ(data().GetSkinIndex("TRANSPARENT"), 71);
  EXPECT_EQ(data().ConstData.Sections[skin::ssTransparent], 71);

  // The per-kind counts add up to the total: 75 + 29 + 26 + 2 = 132. This is the same split the
  // option values show by their first character: '^', '@', '~' and '!'.
  const skin::TacMaskCounts& counts = data().MaskCounts;
  EXPECT_EQ(counts.FromOptions(), 132);
  EXPECT_EQ(counts.Borders, 75);
  EXPECT_EQ(counts.Images, 29);
  EXPECT_EQ(counts.Textures, 26);
  EXPECT_EQ(counts.ExternalImages, 2);
  EXPECT_EQ(data().ma.size(), 132u + static_cast<std::size_t>(counts.OuterEffects));

  const skin::TsSkinData& d = data().CommonSkinData;
  EXPECT_DOUBLE_EQ(d.Version, 8.0);
  EXPECT_EQ(d.ExTitleHeight, 26);
  EXPECT_EQ(d.ExBorderWidth, 4);
  EXPECT_EQ(d.ExContentOffs, 9);
  EXPECT_EQ(d.ExDrawMode, 0);
  EXPECT_EQ(data().MasterBitmap->Width(), 396);
  EXPECT_EQ(data().MasterBitmap->Height(), 198);

  // The extended border comes from EXBORDER "!XB.PNG!2!0!3!0026!0026!0026!0026!1". Its rectangle
  // spans the whole 108 by 54 PNG, and it carries the image count 2, the four widths of 26 and the
  // draw mode 1 as written there.
  const int ex = data().ConstData.ExBorder;
  ASSERT_GE(ex, 0);
  const skin::TsMaskData& border = data().ma[ex];
  EXPECT_EQ(border.R, (pf::Rect{0, 0, 108, 54}));
  EXPECT_EQ(border.ImageCount, 2);
  EXPECT_EQ(border.ImgType, skin::TacImgType::itisaGlow);
  EXPECT_EQ(border.WL, 26);
  EXPECT_EQ(border.WT, 26);
  EXPECT_EQ(border.WR, 26);
  EXPECT_EQ(border.WB, 26);
  EXPECT_EQ(border.DrawMode, 1);
  EXPECT_EQ(data().ConstData.MaskCloseAloneBtn, -1) << "\"N/A\" is no mask";
  EXPECT_EQ(data().ma[data().GetMaskIndex("BUTTON_HUGE", "BORDERSMASK")].CornerType, 2);

  wg::TStringList sections;
  data().GetSkinSections(sections);
  EXPECT_EQ(sections.Count(), 72);
  EXPECT_EQ(sections[71], "TRANSPARENT");
}

TEST_F(StoredSkinData, AFolderSkinWithUpperCaseImageNamesFindsItsFiles) {
  // The stored skin written out as a folder whose images are named in upper case, as skins made elsewhere are.
  const fs::path root = fs::path(::testing::TempDir()) / ("stored_skin_data_" + std::to_string(::getpid()));
  // The folder is removed first in case an earlier run with the same process id left it behind.
  fs::remove_all(root);
  const fs::path folder = root / "tornavel" / "Skins" / "Upper";
  fs::create_directories(folder);
  skin::TsStoredSkin& stored = *manager_->InternalSkins().Items(0);
  wg::TMemoryStream packed(std::vector<std::uint8_t>(stored.PackedData().Memory(),
                                                     stored.PackedData().Memory() + stored.PackedData().Size()));
  skin::TacSkinConvertor sc;
  sc.AttachPackedData(&packed);
  ASSERT_TRUE(skin::ReadSkinPackage(sc));
  sc.ReleasePackedData();
  auto write = [](const fs::path& path, const wg::TMemoryStream& s) {
    pf::WriteWholeFile(path.string(), std::vector<std::uint8_t>(s.Memory(), s.Memory() + s.Size()));
  };
  write(folder / "Options.dat", *sc.Options);
  for (const skin::TacImageItem& item : sc.Files) write(folder / skin::UpperAscii(item.FileName), *item.FileStream);

  // XDG_DATA_HOME is changed only around SetSkinName. It is restored, or unset if it had no value,
  // before any check runs, so a failing expectation cannot leave it pointing at the temporary
  // folder. The folder is deleted before the checks too, so they see only what was already loaded.
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string oldValue = old ? old : "";
  setenv("XDG_DATA_HOME", root.c_str(), 1);
  skin::testing::MessageCatcher messages;
  manager_->SetSkinName("Upper");
  if (old) {
    setenv("XDG_DATA_HOME", oldValue.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  fs::remove_all(root);

  EXPECT_TRUE(messages.shown.empty());
  // Loaded from a folder, the skin is not packed. It still yields the same master size and mask
  // total as the stored package, and two external images, matching the two '!' masks.
  EXPECT_FALSE(manager_->SkinIsPacked());
  EXPECT_EQ(data().MasterBitmap->Width(), 396);
  EXPECT_EQ(data().MaskCounts.FromOptions(), 132);
  EXPECT_EQ(data().ExtArray.size(), 2u);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(StoredSkinAtStartUp, TheMainWindowsManagerHoldsTheLoadedSkinsData) {
  pf::InstallHeadlessDesktop({1280, 800});
  StartOptions options;
  options.exePath = "tornavel";
  {
    Program program(options);
    auto* manager = program.MainForm().SkinManager();
    ASSERT_NE(manager, nullptr);
    const skin::TacSkinCommonData& data = manager->CommonData();
    EXPECT_TRUE(data.CommonSkinData.Active);
    ASSERT_EQ(data.gd.size(), 72u);
    // Section indexes follow the options' order: BUTTON is the 63rd section written, so its index
    // is 62.
    EXPECT_EQ(data.GetSkinIndex("BUTTON"), 62);
    EXPECT_EQ(data.MaskCounts.FromOptions(), 132);
  }
  pf::PumpMessages();
}

}  // namespace
}  // namespace app
