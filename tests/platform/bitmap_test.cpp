/*
 * Tests the Bitmap pixel store and the PNG save and load functions. The bitmap tests check row
 * addressing in both memory orientations, empty and oversized sizes, out-of-range pixel access and
 * deep cloning. The PNG tests save a patterned bitmap, read it back and compare every pixel, then
 * feed missing, truncated and damaged files to the loaders. The PngFiles fixture gives each test
 * its own temporary folder, made in SetUp and removed in TearDown, so that one test's files never
 * show up in another's count.
 */
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/png_file.h"

namespace pf {
namespace {

// A bitmap whose pixels all differ, alpha included.
std::unique_ptr<Bitmap> Pattern(int width, int height, bool topDown) {
  std::unique_ptr<Bitmap> b = Bitmap::Create(width, height, topDown);
  for (int y = 0; y < height; ++y) {
    // Each pixel combines a per-column multiple of 0x10203040, a per-row step and an extra green
    // term per column, so that no two pixels in these small sizes match. For example, (0, 0) is
    // 0x10203040, and (1, 0) is 0x20406080 + 0x00070000 = 0x20476080.
    for (int x = 0; x < width; ++x)
      b->SetPixel(x, y, 0x10203040u * static_cast<std::uint32_t>(x + 1) + 0x01000001u * y + 0x00070000u * x);
  }
  return b;
}

TEST(Bitmap, RowsAndStridesInBothOrientations) {
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    std::unique_ptr<Bitmap> b = Bitmap::Create(3, 4, topDown);
    // Stride is in bytes, so 3 pixels of 4 bytes give 12. It is negated when rows run bottom-up in
    // memory.
    EXPECT_EQ(b->Stride(), topDown ? 12 : -12);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(b->Pixel(x, y), 0u) << "starts zero-filled";
    }
    // Row y = row 0 + y * stride, with no padding, and row 0 is the image's top row either way.
    for (int y = 0; y < 4; ++y) EXPECT_EQ(b->RowBytes(y), b->RowBytes(0) + y * b->Stride());
    // Bits() indexes 32-bit pixels. In a bottom-up 3 x 4 bitmap the top row is stored last, after
    // the three lower rows: 3 * 3 = 9 pixels in.
    EXPECT_EQ(b->Row(0), topDown ? b->Bits() : b->Bits() + 9);
    b->Row(1)[2] = 0xAABBCCDD;
    EXPECT_EQ(b->Pixel(2, 1), 0xAABBCCDDu);
    // Pixel (2, 1) sits at 1 * 3 + 2 = 5 when rows run top-down. Bottom-up, row 1 is stored as
    // memory row 2, so it sits at 2 * 3 + 2 = 8.
    EXPECT_EQ(b->Bits()[topDown ? 5 : 8], 0xAABBCCDDu);
  }
  // One row still reports the full stride; turning that into 0 is the painting code's business.
  EXPECT_EQ(Bitmap::Create(5, 1, false)->Stride(), -20);
}

TEST(Bitmap, EmptySizesGiveValidBitmapsWithoutPixels) {
  // Negative sizes are treated like zero. Width and Height still report non-negative values, and
  // every accessor quietly does nothing.
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, -3}, std::pair{0, 0}}) {
    std::unique_ptr<Bitmap> b = Bitmap::Create(w, h);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->HasPixels());
    EXPECT_EQ(b->Row(0), nullptr);
    EXPECT_EQ(b->Pixel(0, 0), 0u);
    b->SetPixel(0, 0, 1);  // ignored, not a crash
    EXPECT_GE(b->Width(), 0);
    EXPECT_GE(b->Height(), 0);
    EXPECT_FALSE(b->Clone()->HasPixels());
  }
}

TEST(Bitmap, TooLargeIsAResourceErrorNamingTheSize) {
  struct Case {
    int w, h;
  };
  // The cases are a width just past 32768, a tall height, a large area and a very large one. Each
  // must throw ResourceError rather than return a bitmap.
  for (const Case& c : {Case{100000, 100000}, Case{32769, 1}, Case{1, 40000}, Case{30000, 30000}}) {
    try {
      Bitmap::Create(c.w, c.h);
      ADD_FAILURE() << c.w << " x " << c.h << " was created";
    } catch (const ResourceError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Out of system resources: bitmap " + std::to_string(c.w) + " x " + std::to_string(c.h));
    }
  }
  // 32768 x 2 is accepted while 32769 x 1 is not, so a width of exactly 32768 is inside the limit.
  EXPECT_NO_THROW(Bitmap::Create(32768, 2));
}

TEST(Bitmap, OutOfRangePixelsReadZeroAndIgnoreWritesAndClonesAreDeep) {
  std::unique_ptr<Bitmap> b = Pattern(4, 3, false);
  // (3, 2) is the last in-range pixel. It is read again after the four out-of-range writes to show
  // that none of them landed in the buffer.
  const std::uint32_t before = b->Pixel(3, 2);
  for (auto [x, y] : {std::pair{-1, 0}, std::pair{4, 0}, std::pair{0, -1}, std::pair{0, 3}}) {
    EXPECT_EQ(b->Pixel(x, y), 0u);
    b->SetPixel(x, y, 0xFFFFFFFF);
  }
  EXPECT_EQ(b->Pixel(3, 2), before);
  std::unique_ptr<Bitmap> copy = b->Clone();
  EXPECT_FALSE(copy->TopDown());
  b->SetPixel(1, 1, 0);
  // The copy still holds the pattern after the original's (1, 1) is zeroed, so Clone copied the
  // pixels rather than sharing them.
  EXPECT_NE(copy->Pixel(1, 1), 0u);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(copy->Pixel(3, y), b->Pixel(3, y));
}

class PngFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name includes the current test's name, so each test writes into a separate
    // directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("tornavel_png_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(PngFiles, RoundTripKeepsPixelsAndStraightAlphaFromEitherOrientation) {
  for (bool topDown : {true, false}) {
    std::unique_ptr<Bitmap> original = Pattern(7, 5, topDown);
    original->SetPixel(0, 0, 0x00FF00FF);  // a transparent key pixel must keep its colour
    // The last argument of SavePng chooses whether alpha is stored. Here it is true, so straight
    // alpha and the colour under a zero alpha must both survive the round trip.
    ASSERT_TRUE(SavePng(*original, File("a.png"), true));
    std::unique_ptr<Bitmap> loaded = LoadPng(File("a.png"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetSize(), original->GetSize());
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) EXPECT_EQ(loaded->Pixel(x, y), original->Pixel(x, y)) << x << "," << y;
    }
  }
}

TEST_F(PngFiles, WithoutAlphaEveryPixelReadsBackOpaque) {
  std::unique_ptr<Bitmap> original = Pattern(4, 4, false);
  ASSERT_TRUE(SavePng(*original, File("o.png"), false));
  std::unique_ptr<Bitmap> loaded = LoadPng(File("o.png"));
  ASSERT_NE(loaded, nullptr);
  for (int y = 0; y < 4; ++y) {
    // Saved without alpha, each pixel comes back with its colour and an alpha forced to 0xFF.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(loaded->Pixel(x, y), original->Pixel(x, y) | 0xFF000000u);
  }
}

TEST_F(PngFiles, BadFilesGiveNullAndFailedSavesSayFalse) {
  std::unique_ptr<Bitmap> original = Pattern(16, 16, true);
  ASSERT_TRUE(SavePng(*original, File("good.png"), true));
  std::ifstream in(File("good.png"), std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto write = [&](const std::string& name, const std::vector<char>& data) {
    std::ofstream(File(name), std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    return File(name);
  };
  std::vector<char> corrupt = bytes;
  // Every seventh byte from offset 40 up to 20 bytes before the end is flipped with 0x5A. The
  // signature and the first chunk stay intact while the later data is damaged.
  for (std::size_t i = 40; i < corrupt.size() - 20; i += 7) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
  std::vector<char> huge = bytes;  // header claims 2^31 - 1 pixels wide (the CRC no longer matches either)
  huge[16] = 0x7F;
  EXPECT_EQ(LoadPng(File("missing.png")), nullptr);
  EXPECT_EQ(LoadPng(write("empty.png", {})), nullptr);
  EXPECT_EQ(LoadPng(write("text.png", {'h', 'e', 'l', 'l', 'o'})), nullptr);
  // A file cut after 60 bytes has a valid start but no complete image data.
  EXPECT_EQ(LoadPng(write("cut.png", std::vector<char>(bytes.begin(), bytes.begin() + 60))), nullptr);
  EXPECT_EQ(LoadPng(write("corrupt.png", corrupt)), nullptr);
  EXPECT_EQ(LoadPng(write("huge.png", huge)), nullptr);
  // A null buffer is rejected even when a non-zero size is given.
  EXPECT_EQ(LoadPngFromMemory(nullptr, 10), nullptr);
  EXPECT_NE(LoadPngFromMemory(bytes.data(), bytes.size()), nullptr);

  EXPECT_FALSE(SavePng(*original, File("no/such/folder/x.png"), true));
  EXPECT_FALSE(SavePng(*Bitmap::Create(0, 3), File("empty_bitmap.png"), true));
  EXPECT_FALSE(std::filesystem::exists(File("empty_bitmap.png")));
  // Nothing but the finished files is left in the folder.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
  // The six files are good, empty, text, cut, corrupt and huge. The missing file was never
  // written, and neither failed save left a file or a temporary behind.
  EXPECT_EQ(files, 6);
}

}  // namespace
}  // namespace pf
