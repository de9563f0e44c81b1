// Sections of the program's stored skin painted as the program paints them, checked against values worked out by
// hand from the skin's options and its master bitmap, and against golden images of a few sections kept beside
// this file (TORNAVEL_UPDATE_GOLDEN=1 writes them anew after an intended change of the skin or the painting).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/skin_sample.h"
#include "app/start_up.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/png_file.h"
#include "skin/manage/skin_manager.h"
#include "skin/paint/mask_drawing.h"
#include "skin/paint/section_painting.h"
#include "skin/render/bitmap32.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t Grey(int v) { return 0xFF000000u | static_cast<std::uint32_t>(v) * 0x010101u; }
constexpr std::uint32_t kKeyPixel = 0x00FF00FF;
const skin::TCacheInfo kNothingKnown{nullptr, 0, 0, pf::CLR_KEY, {}, false};

class AluminiumPainting : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::InstallHeadlessDesktop({1280, 800});
    StartOptions options;
    options.exePath = "/usr/bin/tornavel";
    program_ = std::make_unique<Program>(options);
    manager_ = program_->MainForm().SkinManager();
    ASSERT_NE(manager_, nullptr);
    manager_->SetSkinName(manager_->SkinName());
    ASSERT_TRUE(data().CommonSkinData.Active);
  }
  void TearDown() override { program_.reset(); }
  int Section(const char* name) {
    const int s = data().GetSkinIndex(name);
    EXPECT_GE(s, 0) << name;
    return s;
  }
  // The skin the main window's manager loaded.
  skin::TacSkinCommonData& data() { return manager_->CommonData(); }
  std::uint32_t Master(int x, int y) { return data().MasterBitmap->Pixel(x, y); }

  std::unique_ptr<Program> program_;
  skin::TsSkinManager* manager_ = nullptr;
};

// Every pixel different, so that a pixel tells where in the parent it came from.
std::unique_ptr<pf::Bitmap> ParentPattern(int width, int height) {
  std::unique_ptr<pf::Bitmap> b = skin::NewBitmap32(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b->SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 512 + x * 3));
  }
  return b;
}

TEST_F(AluminiumPainting, TheButtonFaceFollowsItsGradientInEachState) {
  // GRADIENTDATA=$FCFCFC;$DEDEDE;100;0;0 and HOTGRADIENTDATA=$FFFFFF;$EAEAEA;100;0;0 over 25 rows: row 0 takes the
  // first colour, row 24 the second, and each row between adds (c2 - c1) / 24 in floats, truncated:
  // normal 252 - 1.25 * 12 = 237 at row 12; hot 255 - 0.875 * 12 = 244.5 -> 244. Pressed uses the hot look.
  const int button = Section("BUTTON");
  struct Case {
    int state, top, middle, bottom;
  };
  for (const Case& c : {Case{0, 252, 237, 222}, Case{1, 255, 244, 234}, Case{2, 255, 244, 234}}) {
    std::unique_ptr<pf::Bitmap> b = skin::NewBitmap32(169, 25);
    skin::PaintSectionBackground(button, kNothingKnown, c.state, pf::CLR_KEY, -1, -1, &data(), *b, {0, 0}, b->Bounds());
    EXPECT_EQ(b->Pixel(84, 0), Grey(c.top)) << c.state;
    EXPECT_EQ(b->Pixel(84, 12), Grey(c.middle)) << c.state;
    EXPECT_EQ(b->Pixel(84, 24), Grey(c.bottom)) << c.state;
    EXPECT_EQ(b->Pixel(0, 12), Grey(c.middle)) << c.state;
  }
}

TEST_F(AluminiumPainting, TheFinishedButtonShowsItsPicturesCentreAndEdgesAndItsParentInTheCorners) {
  // BORDERSMASK=^0080^0000^0140^0020^0003^0003^0003^0003^3^0^5^0: three 20 x 20 pictures from x = 80 with 3-pixel
  // borders, drawn stretched with their centre (draw mode 5). The 14 x 14 centre covers the 163 x 19 inside;
  // target (84, 12) is inside pixel (81, 9), under source (7, 7) of the centre: picture pixel (10, 10).
  const int button = Section("BUTTON");
  const skin::TsMaskData& border = data().ma[static_cast<std::size_t>(data().gd[button].BorderIndex)];
  ASSERT_EQ(border.R, (pf::Rect{80, 0, 140, 20}));
  EXPECT_EQ(border.CornerType, 1) << "the pictures' corner pixels are the key colour";
  std::unique_ptr<pf::Bitmap> parent = ParentPattern(200, 40);
  for (int state = 0; state < 3; ++state) {
    const int sx = 80 + 20 * state;
    std::unique_ptr<pf::Bitmap> b = skin::NewBitmap32(169, 25);
    skin::PaintSection(button, skin::TCacheInfo{parent.get(), 10, 5, pf::CLR_KEY, {}, true}, -1, -1, &data(), b.get(),
                       {0, 0}, b->Bounds(), state);
    EXPECT_EQ(b->Pixel(84, 12), Master(sx + 10, 10)) << state;
    EXPECT_EQ(b->Pixel(84, 0), Master(sx + 10, 0)) << "the top edge, " << state;
    EXPECT_EQ(b->Pixel(0, 12), Master(sx, 10)) << "the left edge, " << state;
    ASSERT_EQ(Master(sx, 0), kKeyPixel);
    EXPECT_EQ(b->Pixel(0, 0), parent->Pixel(10, 5)) << "a corner's key pixel shows the parent, " << state;
    EXPECT_EQ(b->Pixel(168, 24), parent->Pixel(178, 29)) << state;
    EXPECT_EQ(b->Pixel(1, 0), Master(sx + 1, 0)) << state;
  }
}

TEST_F(AluminiumPainting, AFormCornersKeyPixelShowsTheParentOnlyWhenFilled) {
  // BORDERSMASK=^0000^0000^0080^0032^0003^0022^0003^0003^2^0^1^0: two 40 x 32 pictures, a 22-row title band.
  const int form = Section("FORM");
  const skin::TsMaskData& border = data().ma[static_cast<std::size_t>(data().gd[form].BorderIndex)];
  ASSERT_EQ(border.CornerType, 1);
  pf::Point key{-1, -1};
  for (int y = 0; y < 22 && key.x < 0; ++y) {
    for (int x = 0; x < 3 && key.x < 0; ++x) {
      if (Master(x, y) == kKeyPixel) key = {x, y};
    }
  }
  ASSERT_GE(key.x, 0) << "the top-left corner has a see-through pixel";

  std::unique_ptr<pf::Bitmap> parent = ParentPattern(300, 260);
  const skin::TCacheInfo bg{parent.get(), 7, 9, pf::CLR_KEY, {}, true};
  std::unique_ptr<pf::Bitmap> filled = skin::NewBitmap32(275, 236);
  skin::PaintSection(form, bg, -1, -1, &data(), filled.get(), {0, 0}, filled->Bounds(), 0);
  EXPECT_EQ(filled->Pixel(key.x, key.y), parent->Pixel(7 + key.x, 9 + key.y));

  // Without the fill flag the pixel keeps the form's background under the border: its texture, 64 x 32 from
  // (200, 48) of the master bitmap, tiled from the rect's corner.
  std::unique_ptr<pf::Bitmap> kept = skin::NewBitmap32(275, 236);
  skin::PaintSectionBackground(form, bg, 0, pf::CLR_KEY, -1, -1, &data(), *kept, {0, 0}, kept->Bounds());
  EXPECT_EQ(kept->Pixel(key.x, key.y), Master(200 + key.x, 48 + key.y));
  skin::DrawBorderMask(*kept, kept->Bounds(), bg, false, 0, border, data().MasterBitmap.get());
  EXPECT_EQ(kept->Pixel(key.x, key.y), Master(200 + key.x, 48 + key.y));
  // The left side below the title band is stretched from the picture's rows 22..28: row 30 of 211 takes row 22.
  EXPECT_EQ(kept->Pixel(1, 30), Master(1, 22));
}

// ---- Golden images ----

fs::path GoldenFolder() { return fs::path(__FILE__).parent_path() / "golden"; }

// Compares the bitmap with its golden image; with TORNAVEL_UPDATE_GOLDEN set, writes it instead. A mismatch
// leaves the painted image in the test's temporary folder to look at.
void ExpectGolden(const pf::Bitmap& painted, const std::string& name) {
  const fs::path golden = GoldenFolder() / (name + ".png");
  if (std::getenv("TORNAVEL_UPDATE_GOLDEN")) {
    fs::create_directories(golden.parent_path());
    ASSERT_TRUE(pf::SavePng(painted, golden.string(), true)) << golden;
    return;
  }
  std::unique_ptr<pf::Bitmap> expected = pf::LoadPng(golden.string());
  ASSERT_TRUE(expected) << "no golden image " << golden;
  ASSERT_EQ(expected->GetSize(), painted.GetSize()) << name;
  int different = 0;
  pf::Point first{-1, -1};
  for (int y = 0; y < painted.Height(); ++y) {
    for (int x = 0; x < painted.Width(); ++x) {
      if (painted.Pixel(x, y) != expected->Pixel(x, y) && different++ == 0) first = {x, y};
    }
  }
  if (different) {
    const fs::path actual = fs::path(::testing::TempDir()) / (name + ".actual.png");
    pf::SavePng(painted, actual.string(), true);
    ADD_FAILURE() << name << ": " << different << " pixels differ, the first at (" << first.x << ", " << first.y
                  << "); painted image in " << actual;
  }
}

// A checkered parent, as the sampler shows sections, so that see-through parts are part of the picture.
std::unique_ptr<pf::Bitmap> Checker(int width, int height) {
  std::unique_ptr<pf::Bitmap> b = skin::NewBitmap32(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b->SetPixel(x, y, ((x / 8 + y / 8) % 2) ? 0xFFD9D9D9u : 0xFFFFFFFFu);
  }
  return b;
}

TEST_F(AluminiumPainting, SectionsOfTheMainWindowMatchTheirGoldenImages) {
  struct Case {
    const char* section;
    int width, height, state;
  };
  const Case cases[] = {
      {"BUTTON", 169, 25, 0},  {"BUTTON", 169, 25, 1},       {"BUTTON", 169, 25, 2},
      {"FORM", 275, 236, 0},   {"FORM", 275, 236, 1},        {"EDIT", 121, 21, 0},
      {"CHECKBOX", 90, 20, 1}, {"SCROLLSLIDERV", 17, 60, 2}, {"TRANSPARENT", 30, 20, 0},
  };
  for (const Case& c : cases) {
    const int s = Section(c.section);
    std::unique_ptr<pf::Bitmap> parent = Checker(c.width + 20, c.height + 20);
    std::unique_ptr<pf::Bitmap> b = skin::NewBitmap32(c.width, c.height);
    skin::PaintSection(s, skin::TCacheInfo{parent.get(), 4, 4, pf::CLR_KEY, {}, true},
                       data().gd[static_cast<std::size_t>(s)].Props[1].TextureIndex, -1, &data(), b.get(), {0, 0},
                       b->Bounds(), c.state);
    ExpectGolden(*b, std::string("aluminium_") + c.section + "_" + std::to_string(c.state));
  }
}

TEST_F(AluminiumPainting, ACallerThatNamesNoSkinPaintsWithTheDefaultManagersSkin) {
  const int button = Section("BUTTON");
  std::unique_ptr<pf::Bitmap> named = skin::NewBitmap32(169, 25), unnamed = skin::NewBitmap32(169, 25);
  skin::PaintSection(button, kNothingKnown, -1, -1, &data(), named.get(), {0, 0}, named->Bounds(), 1);
  skin::PaintSection(button, kNothingKnown, -1, -1, nullptr, unnamed.get(), {0, 0}, unnamed->Bounds(), 1);
  EXPECT_EQ(unnamed->Pixel(84, 12), named->Pixel(84, 12));
  EXPECT_EQ(unnamed->Pixel(0, 12), named->Pixel(0, 12));
  manager_->SetActive(false);
  std::unique_ptr<pf::Bitmap> none = skin::NewBitmap32(169, 25);
  skin::PaintSection(button, kNothingKnown, -1, -1, nullptr, none.get(), {0, 0}, none->Bounds(), 1);
  EXPECT_EQ(none->Pixel(84, 12), 0u) << "without a loaded skin nothing is painted";
}

TEST_F(AluminiumPainting, TheSamplerSheetShowsEverySectionAsPaintedAlone) {
  std::unique_ptr<pf::Bitmap> sheet = RenderSkinSample(data(), "Aluminium (internal)");
  ASSERT_TRUE(sheet);
  EXPECT_GT(sheet->Width(), 1000);
  EXPECT_GT(sheet->Height(), 1000);
  // The button's largest picture in the pressed state somewhere on the sheet is the same as painted alone:
  // find it by its top-left edge pixels and compare the whole 96 x 36 cell.
  const int button = Section("BUTTON");
  std::unique_ptr<pf::Bitmap> alone = skin::NewBitmap32(96, 36);
  int matches = 0;
  for (int y = 0; y + 36 <= sheet->Height() && matches == 0; ++y) {
    for (int x = 0; x + 96 <= sheet->Width() && matches == 0; ++x) {
      if (sheet->Pixel(x + 1, y) != Master(121, 0) || sheet->Pixel(x, y + 1) != Master(120, 1)) continue;
      // The cell's parent is the checker at the cell's own place on the sheet.
      std::unique_ptr<pf::Bitmap> checker = Checker(x + 96, y + 36);
      skin::PaintSection(button, skin::TCacheInfo{checker.get(), x, y, pf::CLR_KEY, {}, true}, -1, -1, &data(),
                         alone.get(), {0, 0}, alone->Bounds(), 2);
      bool same = true;
      for (int j = 0; j < 36 && same; ++j) {
        for (int i = 0; i < 96 && same; ++i) same = sheet->Pixel(x + i, y + j) == (alone->Pixel(i, j) | 0xFF000000u);
      }
      matches += same;
    }
  }
  EXPECT_EQ(matches, 1);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(SkinSampleCommand, WritesTheSheetAndSaysWhenItCannot) {
  StartOptions options;
  options.exePath = "/usr/bin/tornavel";
  const fs::path file = fs::path(::testing::TempDir()) / ("sample_" + std::to_string(::getpid()) + ".png");
  options.skinTool = SkinTool::kSkinSample;
  options.skinToolPath = file.string();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunProgram(options), 0);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("72 sections of \"Aluminium (internal)\""),
            std::string::npos);
  std::unique_ptr<pf::Bitmap> sheet = pf::LoadPng(file.string());
  ASSERT_TRUE(sheet);
  EXPECT_GT(sheet->Width(), 1000);
  fs::remove(file);

  ::testing::internal::CaptureStderr();
  options.skinToolPath = "/nonexistent-folder/sample.png";
  EXPECT_EQ(RunProgram(options), 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                "Cannot write /nonexistent-folder/sample.png: its folder does not exist"),
            std::string::npos);
}

}  // namespace
}  // namespace app
