// The program's stored skin "Aluminium (internal)": what the main window's layout carries, what its package
// unpacks into, the values the program relies on, and masks that fit their images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "platform/backend/headless/headless_desktop.h"
#include "skin/data/options_text.h"
#include "skin/data/skin_package.h"
#include "skin/manage/skin_manager.h"
#include "widget/strings.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Joins four bytes least significant first, as BMP headers store them: 0x34 0x12 0x00 0x00 reads
// as 0x1234. The top byte is widened to unsigned before its shift because a uint8_t promotes to
// int, and a byte of 128 or more shifted left by 24 would not fit an int. at + 3 must lie inside
// d.
std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}
// The same, but with the most significant byte first, as PNG headers store numbers. Here the first
// byte is the one widened before its 24-bit shift.
std::uint32_t Be32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at]) << 24 | d[at + 1] << 16 | d[at + 2] << 8 | d[at + 3];
}

struct Size {
  int width = 0, height = 0;
};

// A 24-bit bottom-up bitmap file as the skin stores it.
struct Bmp {
  // Width, height and bits per pixel sit at byte offsets 18, 22 and 28 of a BMP file's headers.
  // The object keeps only a reference, so the vector must outlive it, and it must hold at least 30
  // bytes.
  explicit Bmp(const std::vector<std::uint8_t>& d) : bytes(d) {
    width = static_cast<int>(Le32(d, 18));
    height = static_cast<int>(Le32(d, 22));
    bits = d[28] | d[29] << 8;
  }
  // Red, green and blue of a pixel, counted from the top.
  std::array<int, 3> Pixel(int x, int y) const {
    // Each row is padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded to 16,
    // while the master's 396 gives 1188, already a multiple. Pixel data starts at the offset
    // stored at byte 10. Rows run bottom-up, so the row for y is height - 1 - y. Each pixel is
    // stored blue, green, red, hence the reversed return.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    const std::size_t at = Le32(bytes, 10) + static_cast<std::size_t>(height - 1 - y) * stride + x * 3;
    return {bytes[at + 2], bytes[at + 1], bytes[at]};
  }
  const std::vector<std::uint8_t>& bytes;
  int width, height, bits;
};

// The main window's layout read on the headless desktop, with an empty skin directory of its own.
class StoredSkinTest : public ::testing::Test {
 protected:
  // XDG_DATA_HOME points at a per-process temporary folder before the program is built, so skin
  // folders the tests create there are the ones found. The stored skin's package is then unpacked
  // into sc_, and its options text is loaded into options_, which the tests read instead of the
  // manager's data.
  void SetUp() override {
    dataHome_ = fs::path(::testing::TempDir()) / ("stored_skin_" + std::to_string(::getpid()));
    fs::create_directories(dataHome_);
    setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
    pf::InstallHeadlessDesktop({1280, 800});
    StartOptions options;
    options.exePath = "tornavel";
    program_ = std::make_unique<Program>(options);
    manager_ = program_->MainForm().SkinManager();
    ASSERT_NE(manager_, nullptr);
    ASSERT_EQ(manager_->InternalSkins().Count(), 1);
    const skin::TsStoredSkin& stored = *manager_->InternalSkins().Items(0);
    // The stream is local to SetUp while sc_ lives on, so the package is read and the stream
    // released before it goes away.
    wg::TMemoryStream packed(stored.PackedData().Bytes());
    sc_.AttachPackedData(&packed);
    ASSERT_TRUE(skin::ReadSkinPackage(sc_));
    sc_.ReleasePackedData();
    ASSERT_TRUE(sc_.Options);
    options_.SetText(skin::DecodeSkinText(sc_.Options->Memory(), static_cast<std::size_t>(sc_.Options->Size())));
  }
  // The program goes first, while the environment and folder it was built with still exist.
  void TearDown() override {
    program_.reset();
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(dataHome_);
  }
  // The files are stored as Huge.bmp, Master.bmp and Xb.png yet are looked up in upper case, so
  // the lookup is expected to ignore case. A miss records a failure and returns a static empty
  // vector, so the caller still gets a reference that stays valid.
  const std::vector<std::uint8_t>& Image(const char* upperName) {
    const skin::TacImageItem* item = sc_.FindImage(upperName);
    EXPECT_NE(item, nullptr) << upperName;
    static const std::vector<std::uint8_t> none;
    return item ? item->FileStream->Bytes() : none;
  }
  // The "<absent>" default keeps a missing key apart from an empty value in failure messages.
  std::string Value(const char* section, const char* key) { return options_.ReadString(section, key, "<absent>"); }

  fs::path dataHome_;
  std::unique_ptr<Program> program_;
  skin::TsSkinManager* manager_ = nullptr;
  skin::TacSkinConvertor sc_;
  wg::TMemIniFile options_{true};
};

// These are the values the main window's layout gives its manager: the stored skin is the one
// named, so it loads packed, and this manager is also the default one.
TEST_F(StoredSkinTest, TheLayoutCarriesTheStoredSkinAndOpensIt) {
  const skin::TsStoredSkin& stored = *manager_->InternalSkins().Items(0);
  EXPECT_EQ(stored.Name, "Aluminium (internal)");
  EXPECT_EQ(stored.Shadow1Color, 0);
  EXPECT_EQ(stored.Shadow1Offset, 0);
  EXPECT_EQ(stored.Shadow1Transparency, 0);
  EXPECT_EQ(manager_->SkinName(), "Aluminium (internal)");
  EXPECT_EQ(manager_->SkinDirectory(), "c:\\Skins");
  EXPECT_TRUE(manager_->SkinLoaded());
  EXPECT_TRUE(manager_->SkinIsPacked());
  EXPECT_EQ(manager_->SkinInfo(), "8");
  EXPECT_EQ(manager_->MenuSupport().IcoLineSkin, "ICOLINE");
  EXPECT_EQ(manager_->ThirdParty().lists[1], "TButton");
  EXPECT_EQ(manager_->ThirdParty().lists[0], " ");
  EXPECT_EQ(skin::DefaultManager, manager_);
}

TEST_F(StoredSkinTest, ThePackageHoldsTheOptionsAndThreeImagesInOrder) {
  // The package keeps its image names in mixed case and in this order.
  ASSERT_EQ(sc_.Files.size(), 3u);
  EXPECT_EQ(sc_.ImageCount, 3);
  EXPECT_EQ(sc_.Files[0].FileName, "Huge.bmp");
  EXPECT_EQ(sc_.Files[1].FileName, "Master.bmp");
  EXPECT_EQ(sc_.Files[2].FileName, "Xb.png");
  const std::vector<std::uint8_t>& data = manager_->InternalSkins().Items(0)->PackedData().Bytes();
  EXPECT_EQ(Le32(data, 4), 4u);
  // The eleven bytes from offset 12 spell Options.dat, so the options are the package's first
  // entry.
  EXPECT_EQ(std::string(data.begin() + 12, data.begin() + 23), "Options.dat");  // the options come first

  const Bmp master(Image("MASTER.BMP"));
  EXPECT_EQ(std::make_tuple(master.width, master.height, master.bits), std::make_tuple(396, 198, 24));
  // The point (395, 197), counted from the top, is the last pixel of the first row stored in the
  // file.
  EXPECT_EQ(master.Pixel(395, 197), (std::array<int, 3>{255, 0, 255}));  // fuchsia where nothing is drawn
  const Bmp huge(Image("HUGE.BMP"));
  EXPECT_EQ(std::make_tuple(huge.width, huge.height, huge.bits), std::make_tuple(192, 128, 24));
  const std::vector<std::uint8_t>& png = Image("XB.PNG");
  // At least 33 bytes are needed: the 8-byte signature, then the IHDR chunk's 4-byte length,
  // 4-byte type, 13 data bytes and 4-byte CRC. The type sits at 12 to 15, the big-endian width and
  // height at 16 and 20, and the colour type at 25.
  ASSERT_GE(png.size(), 33u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  // 108 by 54 is the rectangle the extended border mask spans.
  EXPECT_EQ(Be32(png, 16), 108u);
  EXPECT_EQ(Be32(png, 20), 54u);
  EXPECT_EQ(png[25], 6);  // colour with an alpha channel
}

TEST_F(StoredSkinTest, TheOptionsHaveTheSeventyOneSectionsInTheirOrder) {
  const std::vector<std::string> expected = {"GLOBALINFO",
                                             "FORMTITLE",
                                             "DIVIDER",
                                             "HINT",
                                             "GROUPBOX",
                                             "SCROLLBAR1H",
                                             "SCROLLBAR1V",
                                             "SCROLLBAR2H",
                                             "SCROLLBAR2V",
                                             "EXTRALINE",
                                             "STATUSBAR",
                                             "DIVIDERV",
                                             "SCROLLBTNLEFT",
                                             "SCROLLBTNTOP",
                                             "SCROLLBTNRIGHT",
                                             "GRIPH",
                                             "COMBOBOX",
                                             "SCROLLSLIDERH",
                                             "COLHEADER",
                                             "MAINMENU",
                                             "ALPHAEDIT",
                                             "ALPHACOMBOBOX",
                                             "SCROLLSLIDERV",
                                             "TABTOP",
                                             "BARTITLE",
                                             "BUTTON_HUGE",
                                             "CHECKBOX",
                                             "RADIOBUTTON",
                                             "SPEEDBUTTON_SMALL",
                                             "SPLITTER",
                                             "TOOLBUTTON",
                                             "UPDOWNBTN",
                                             "WEBBUTTON",
                                             "TOOLBAR",
                                             "PAGECONTROL",
                                             "GAUGE",
                                             "PROGRESSH",
                                             "MENUITEM",
                                             "MENULINE",
                                             "DRAGBAR",
                                             "BARPANEL",
                                             "PROGRESSV",
                                             "SELECTION",
                                             "TRACKBAR",
                                             "PANEL",
                                             "PAGECONTROLBOTTOM",
                                             "PAGECONTROLLEFT",
                                             "PAGECONTROLRIGHT",
                                             "TABLEFT",
                                             "TABBOTTOM",
                                             "TABRIGHT",
                                             "BAR",
                                             "PANEL_LOW",
                                             "MDIAREA",
                                             "MENUBTN",
                                             "RIBBONTAB",
                                             "TB_TAB",
                                             "TB_MENUBTN",
                                             "TB_BTN",
                                             "SCROLLBTNBOTTOM",
                                             "DIALOG",
                                             "SPEEDBUTTON",
                                             "BUTTON",
                                             "BUTTON_BIG",
                                             "EDIT",
                                             "SLIDER_OFF",
                                             "THUMB_ON",
                                             "THUMB_OFF",
                                             "SLIDER_ON",
                                             "FORM",
                                             "RIBBONPAGE"};
  // The order matters: loaded section indexes follow it, so BUTTON, 63rd here, gets index 62, and
  // the load appends TRANSPARENT as a 72nd.
  EXPECT_EQ(options_.ReadSections(), expected);  // "TRANSPARENT" is not among them
}

// Each value is compared as text, so VERSION must read "8.00", not 8.
TEST_F(StoredSkinTest, TheValuesThePartsQuoteAreThere) {
  const std::pair<const char*, const char*> global[] = {{"VERSION", "8.00"},
                                                        {"TITLEHEIGHT", "26"},
                                                        {"BORDERWIDTH", "4"},
                                                        {"FORMOFFSET", "9"},
                                                        {"BORDERMODE", "0"},
                                                        {"ALIGNOFFSET", "4"},
                                                        {"MASTERBITMAP", "MASTER.BMP"},
                                                        {"EXBORDER", "!XB.PNG!2!0!3!0026!0026!0026!0026!1"},
                                                        {"BICLOSEALONE", "N/A"}};
  for (const auto& [key, value] : global) EXPECT_EQ(Value("GLOBALINFO", key), value) << key;
  // The shadow of extended borders: the border mask's width less the content offset.
  EXPECT_EQ(26 - options_.ReadInteger("GLOBALINFO", "FORMOFFSET", 0), 17);

  // rfind from position 0 can match only at the start, so this checks that the value begins with
  // "!HUGE.BMP!", an external-image mask.
  EXPECT_EQ(Value("BUTTON_HUGE", "BORDERSMASK").rfind("!HUGE.BMP!", 0), 0u);
  EXPECT_EQ(options_.ReadInteger("FORMTITLE", "TRANSPARENCY", -1), 100);
  EXPECT_EQ(options_.ReadInteger("FORMTITLE", "HOTTRANSPARENCY", -1), 100);
  EXPECT_EQ(options_.ReadInteger("FORMTITLE", "FONTCOLOR", -1), 0x474747);
  EXPECT_EQ(options_.ReadInteger("FORMTITLE", "HOTFONTCOLOR", -1), 0);
  EXPECT_EQ(options_.ReadInteger("FORMTITLE", "GSIZE", 0), 0);
  EXPECT_EQ(options_.ReadInteger("FORMTITLE", "HGSIZE", 0), 0);
  EXPECT_EQ(options_.ReadInteger("BUTTON", "STATES", -1), 3);
  // Only the presence of these keys is checked, not their values.
  EXPECT_TRUE(options_.ValueExists("BUTTON", "FADINGENABLED"));
  EXPECT_TRUE(options_.ValueExists("BUTTON", "FADINGITERATIONS"));
  EXPECT_EQ(options_.ReadInteger("EDIT", "STATES", -1), 1);
  // No glow masks anywhere: no key of the "<mask>GLOW0" kind, no title-button glow.
  for (const std::string& section : options_.ReadSections()) {
    for (const std::string& key : options_.ReadSection(section)) {
      EXPECT_EQ(key.find("GLOW0"), std::string::npos) << section << " " << key;
      // A key longer than four characters that ends in GLOW fails too, while a key named just GLOW
      // passes.
      EXPECT_FALSE(key.size() > 4 && key.compare(key.size() - 4, 4, "GLOW") == 0 && key != "GLOW") << key;
    }
  }
}

// Reads a number at fixed 1-based character positions of a mask value.
int At(const std::string& v, std::size_t from, std::size_t to) { return std::stoi(v.substr(from - 1, to - from + 1)); }

// Every mask value is checked against the image it cuts from, and the masks are tallied by their
// first character.
TEST_F(StoredSkinTest, EveryMaskFitsItsImage) {
  std::map<char, int> counts;
  const Bmp master(Image("MASTER.BMP"));
  for (const std::string& section : options_.ReadSections()) {
    for (const std::string& key : options_.ReadSection(section)) {
      // MASTERBITMAP's value is a bare file name ending in .BMP and would fail the whole-file
      // check below.
      if (section == "GLOBALINFO" && key == "MASTERBITMAP") continue;
      // Upper-casing lets the .BMP and .JPG searches catch any spelling of the extension.
      const std::string v = skin::UpperAscii(options_.ReadString(section, key, ""));
      if (v.empty()) continue;
      const std::string where = section + "." + key + "=" + v;
      const char kind = v[0];
      if (kind == '!') {
        ++counts[kind];
        // The file name runs from after the first '!' to the second: "!XB.PNG!2..." gives XB.PNG.
        const std::string file = v.substr(1, v.find('!', 1) - 1);
        EXPECT_NE(sc_.FindImage(file), nullptr) << where;
        continue;
      }
      // Values without a mask's leading character are plain settings and may not name an image
      // file.
      if (kind != '@' && kind != '^' && kind != '~') {
        EXPECT_EQ(v.find(".BMP"), std::string::npos) << where;  // no whole-file textures
        EXPECT_EQ(v.find(".JPG"), std::string::npos) << where;
        continue;
      }
      ++counts[kind];
      // The rectangle's four numbers fill characters 2-5, 7-10, 12-15 and 17-20 of the value, with
      // one separator between them. The rectangle must lie inside the 396 by 198 master.
      const int left = At(v, 2, 5), top = At(v, 7, 10), right = At(v, 12, 15), bottom = At(v, 17, 20);
      EXPECT_TRUE(0 <= left && left < right && right <= master.width) << where;
      EXPECT_TRUE(0 <= top && top < bottom && bottom <= master.height) << where;
      // The picture count and mask type sit at different characters for each kind, and a '~' value
      // always has one picture.
      const int count = kind == '@' ? At(v, 22, 22) : kind == '^' ? At(v, 42, 42) : 1;
      const int maskType = kind == '@' ? At(v, 24, 24) : kind == '^' ? At(v, 44, 44) : At(v, 25, 25);
      ASSERT_GT(count, 0) << where;
      // A 90-pixel-wide region with 3 pictures splits into pictures 30 wide; any remainder would
      // mean pictures of unequal width.
      EXPECT_EQ((right - left) % count, 0) << where;  // pictures of equal width side by side
      // Mask type 1 stacks two halves of equal height, so the region's height must be even.
      if (maskType == 1) {
        EXPECT_EQ((bottom - top) % 2, 0) << where;
      }
      // In '^' values the left and right slice widths sit at characters 22-25 and 32-35, and the
      // top and bottom at 27-30 and 37-40. They are measured within one picture and, for mask type
      // 1, within one half.
      if (kind == '^') {
        const int pictureWidth = (right - left) / count, pictureHeight = (bottom - top) / (maskType == 1 ? 2 : 1);
        // the border slices leave a middle of zero or more pixels: a negative one would draw nothing
        EXPECT_LE(At(v, 22, 25) + At(v, 32, 35), pictureWidth) << where;
        EXPECT_LE(At(v, 27, 30) + At(v, 37, 40), pictureHeight) << where;
      }
    }
  }
  // 75 + 29 + 26 + 2 = 132, the mask total the loaded data reports.
  EXPECT_EQ(counts, (std::map<char, int>{{'^', 75}, {'@', 29}, {'~', 26}, {'!', 2}}));
}

// Each close glyph's region holds three equal pictures side by side: normal, hot and pressed. A
// picture is therefore a third of the region's width.
TEST_F(StoredSkinTest, CloseGlyphsTurnRedWhenHotAndDarkerWhenPressed) {
  const Bmp master(Image("MASTER.BMP"));
  for (const char* key : {"BICONCLOSE", "SICONCLOSE"}) {
    const std::string v = Value("GLOBALINFO", key);
    const int left = At(v, 2, 5), top = At(v, 7, 10), width = (At(v, 12, 15) - left) / 3, height = At(v, 17, 20) - top;
    // Count the clearly red pixels of each picture: none when normal, a plate of them when hot and pressed.
    int reds[3] = {0, 0, 0};
    int redness[3] = {0, 0, 0};
    for (int state = 0; state < 3; ++state) {
      for (int y = top; y < top + height; ++y) {
        for (int x = left + state * width; x < left + (state + 1) * width; ++x) {
          const auto [r, g, b] = master.Pixel(x, y);
          // A pixel counts as red when its red is above 140 and its green and blue are below 80.
          // redness sums those red values, so redness / reds is their average.
          if (r > 140 && g < 80 && b < 80) {
            ++reds[state];
            redness[state] += r;
          }
        }
      }
    }
    EXPECT_EQ(reds[0], 0) << key;
    // Hot and pressed must each be more than a third red: for a 15 by 15 picture, more than 75 of
    // its 225 pixels.
    EXPECT_GT(reds[1], width * height / 3) << key;
    EXPECT_GT(reds[2], width * height / 3) << key;
    // Integer averages: the hot plate's average red must exceed the pressed plate's.
    EXPECT_GT(redness[1] / reds[1], redness[2] / reds[2]) << key;  // the pressed plate is the darker red
  }
}

// The command line's skin commands run the real start-up and print what they find.
TEST_F(StoredSkinTest, TheCommandLineListsSkinsAndExtractsTheStoredOne) {
  // The skins folder gets a folder skin, a packed skin and a file whose extension is upper case.
  const fs::path skins = dataHome_ / "tornavel" / "Skins";
  fs::create_directories(skins / "Brushed");
  // The folder skin is an Options.dat with one CRLF-ended section.
  std::ofstream(skins / "Brushed" / "Options.dat") << "[GLOBALINFO]\r\nVERSION=7.00\r\n";
  std::ofstream(skins / "Dark.asz") << "x";
  std::ofstream(skins / "Ignored.ASZ") << "x";
  StartOptions list;
  list.exePath = "tornavel";
  list.skinTool = SkinTool::kListSkins;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunProgram(list), 0);
  // The stored skin comes first, then the folder and file skins by name with .asz dropped.
  // Ignored.ASZ is not listed, so the extension must match in lower case.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Aluminium (internal)\nBrushed\nDark\n");

  const fs::path out = dataHome_ / "out";
  fs::create_directories(out);
  StartOptions extract;
  extract.exePath = "tornavel";
  extract.skinTool = SkinTool::kExtractSkin;
  extract.skinToolName = "Aluminium (internal)";
  extract.skinToolPath = out.string();
  EXPECT_EQ(RunProgram(extract), 0);
  // The extracted file is named after the skin plus " extracted.asz" and placed in the given
  // folder.
  std::ifstream written(out / "Aluminium (internal) extracted.asz", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, manager_->InternalSkins().Items(0)->PackedData().Bytes());  // byte for byte the stored Data

  // An unknown skin name, and then a folder that does not exist, each end with exit code 1 and one
  // line on stderr.
  extract.skinToolName = "Steel";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram(extract), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tornavel: Skin does not exists.\n");
  extract.skinToolName = "Aluminium (internal)";
  extract.skinToolPath = (dataHome_ / "missing").string();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram(extract), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tornavel: Directory does not exists.\n");
}

// The tools write only the file they are told to: a link planted where a temporary file might go is not
// followed, a folder in the way fails the write with its reason, and a device stays a device.
TEST_F(StoredSkinTest, TheSkinToolsWriteOnlyWhereTheyAreToldAndSayWhenTheyCannot) {
  const fs::path out = dataHome_ / "out";
  fs::create_directories(out);
  const fs::path outside = dataHome_ / "precious";
  std::ofstream(outside) << "keep me";
  const std::string target = "Aluminium (internal) extracted.asz";
  // Links to a file outside the output folder are planted under three names a writer could use for
  // a temporary file. These are the target plus .tmp and the process id, the target plus .tmp, and
  // the target with a leading dot.
  for (const std::string& name : {target + ".tmp" + std::to_string(::getpid()), target + ".tmp", "." + target}) {
    fs::create_symlink(outside, out / name);
  }
  StartOptions extract;
  extract.exePath = "tornavel";
  extract.skinTool = SkinTool::kExtractSkin;
  extract.skinToolName = "Aluminium (internal)";
  extract.skinToolPath = out.string();
  EXPECT_EQ(RunProgram(extract), 0);
  // symlink_status does not follow links, so this shows the target itself is a regular file of the
  // package's size, while the linked file keeps its text.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / target)));
  EXPECT_EQ(fs::file_size(out / target), manager_->InternalSkins().Items(0)->PackedData().Bytes().size());
  std::ifstream kept(outside);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "keep me");

  fs::remove(out / target);
  // With a folder of the target's name in the way, extraction fails with code 1 and a message
  // naming the path, and the folder and its content stay.
  fs::create_directories(out / target / "inside");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram(extract), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tornavel: Cannot write " + (out / target).string() + ": it is a folder.\n");
  EXPECT_TRUE(fs::is_directory(out / target / "inside"));

  StartOptions sample;
  sample.exePath = "tornavel";
  // Writing the sample to /dev/null succeeds and leaves it a character device. What the run prints
  // is captured only to keep it off the test output.
  sample.skinTool = SkinTool::kSkinSample;
  sample.skinToolPath = "/dev/null";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunProgram(sample), 0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A file name may hold anything but "/": a skin listed from such a name still takes exactly one line.
TEST_F(StoredSkinTest, TheSkinListingEscapesLineBreaksAndControlCharacters) {
  const fs::path skins = dataHome_ / "tornavel" / "Skins";
  fs::create_directories(skins);
  // Each name holds a character that could break a listing line.
  for (const char* name : {"Line\nBreak.asz", "Tab\tand\rreturn.asz", "Back\\slash.asz", "Esc\x1B.asz"}) {
    std::ofstream(skins / name) << "x";
  }
  StartOptions list;
  list.exePath = "tornavel";
  list.skinTool = SkinTool::kListSkins;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunProgram(list), 0);
  // Backslash doubles; newline, tab and return become \n, \t and \r; ESC becomes \x1B. Each skin
  // thus stays on one line, and the escaped names follow the stored skin in name order.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Aluminium (internal)\nBack\\\\slash\nEsc\\x1B\nLine\\nBreak\nTab\\tand\\rreturn\n");
}

// The skin folder written with a drive letter finds the same skins with either separator.
TEST_F(StoredSkinTest, ASkinFolderWithForwardSlashesMapsLikeOneWithBackslashes) {
  // The folder foo under the program's data folder holds one folder skin and one packed skin.
  fs::create_directories(dataHome_ / "tornavel" / "foo" / "Brushed");
  std::ofstream(dataHome_ / "tornavel" / "foo" / "Brushed" / "Options.dat") << "[GLOBALINFO]\r\nVERSION=7.00\r\n";
  std::ofstream(dataHome_ / "tornavel" / "foo" / "Dark.asz") << "x";
  const std::vector<std::string> expected{"Aluminium (internal)", "Brushed", "Dark"};
  // The drive letter in either case, either separator, and a trailing separator or none all reach
  // the same folder. The list always starts with the stored skin.
  for (const char* folder : {"c:\\foo", "c:/foo", "C:/foo/", "c:\\foo\\"}) {
    manager_->SetSkinDirectory(folder);
    wg::TStringList names;
    manager_->GetSkinNames(names, skin::TacSkinTypes::stAllSkins);
    EXPECT_EQ(names.Items(), expected) << folder;
  }
}

}  // namespace
}  // namespace app
