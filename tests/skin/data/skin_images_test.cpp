// Our BMP reader on every depth it takes and on damaged or hostile files, and the PNG and JPEG decoding of skin
// images with their size limits.
#include <gtest/gtest.h>

#include "skin/data/bmp_reader.h"
#include "skin/data/skin_images.h"
#include "tests/skin/data/image_builder.h"

namespace skin {
namespace {

using testing::BmpSpec;
using testing::MakeBmp;

// Hands the vector's data pointer and size straight to DecodeBmp, so the empty case below gives it
// a size of zero.
DecodedImage Decode(const std::vector<std::uint8_t>& bytes) { return DecodeBmp(bytes.data(), bytes.size()); }

// A 3 x 2 image of palette indexes 0..5 at every indexed depth: row 0 (top) is 0 1 2, row 1 is 3 4 5.
BmpSpec Indexed(int bits) {
  BmpSpec s;
  s.width = 3;
  s.height = 2;
  s.bits = bits;
  // There is one entry for each index the pixels use. At 1 bit only the first two entries are
  // kept, because that depth addresses just indexes 0 and 1.
  s.palette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x808080};
  if (bits == 1) {
    s.palette.resize(2);
    s.pixels = {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0};  // bottom row 1 0 1, top row 0 1 0
  } else if (bits == 4) {
    // At 4 bits the high nibble is the left pixel. So 0x34 0x50 is the bottom row 3 4 5 and 0x01
    // 0x20 is the top row 0 1 2, each row padded from two bytes to four.
    s.pixels = {0x34, 0x50, 0, 0, 0x01, 0x20, 0, 0};
  } else {
    // One byte per index plus a pad byte makes each stored row four bytes, bottom row first. Every
    // depth other than 1 and 4 lands here too, so a 24-bit spec gets these same eight bytes.
    s.pixels = {3, 4, 5, 0, 0, 1, 2, 0};
  }
  return s;
}

TEST(BmpReader, IndexedDepths) {
  for (int bits : {4, 8}) {
    const DecodedImage image = Decode(MakeBmp(Indexed(bits)));
    ASSERT_TRUE(image.bitmap) << bits;
    EXPECT_EQ(image.bitCount, bits);
    // Row y of this table is image row y counted from the top, and each pixel reads back as its
    // palette entry exactly as written in the spec.
    const std::uint32_t expected[2][3] = {{0x000000, 0x0000FF, 0x00FF00}, {0xFF0000, 0xFFFFFF, 0x808080}};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(image.bitmap->Pixel(x, y), expected[y][x]) << bits << " " << x << y;
    }
  }
  // At 1 bit the palette is black and 0x0000FF. The top row 0 1 0 gives black then 0x0000FF, and
  // the bottom row starts with index 1.
  const DecodedImage mono = Decode(MakeBmp(Indexed(1)));
  ASSERT_TRUE(mono.bitmap);
  EXPECT_EQ(mono.bitmap->Pixel(0, 0), 0x000000u);
  EXPECT_EQ(mono.bitmap->Pixel(1, 0), 0x0000FFu);
  EXPECT_EQ(mono.bitmap->Pixel(0, 1), 0x0000FFu);
}

TEST(BmpReader, TrueColourBottomUpAndTopDown) {
  BmpSpec s;
  s.width = 2;
  s.height = 2;
  s.bits = 24;
  // Each 2-pixel row is six bytes plus two of padding. Bytes are stored low byte first, so 1 2 3
  // reads back as 0x030201.
  s.pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  const DecodedImage up = Decode(MakeBmp(s));
  ASSERT_TRUE(up.bitmap);
  EXPECT_EQ(up.bitmap->Pixel(0, 1), 0x030201u) << "the first stored row is the bottom one";
  // The second stored row, bytes 10 11 12, is the top one.
  EXPECT_EQ(up.bitmap->Pixel(1, 0), 0x0C0B0Au);
  // A negative height stores rows top-down, so the same first stored row now lands at y 0.
  s.height = -2;
  const DecodedImage down = Decode(MakeBmp(s));
  ASSERT_TRUE(down.bitmap);
  EXPECT_EQ(down.bitmap->Pixel(0, 0), 0x030201u);

  BmpSpec a;
  a.width = 1;
  a.height = 1;
  a.bits = 32;
  // The fourth byte becomes the high byte of the pixel.
  a.pixels = {1, 2, 3, 0x80};
  const DecodedImage alpha = Decode(MakeBmp(a));
  ASSERT_TRUE(alpha.bitmap);
  EXPECT_EQ(alpha.bitCount, 32);
  EXPECT_EQ(alpha.bitmap->Pixel(0, 0), 0x80030201u) << "32-bit images keep their alpha";

  BmpSpec h;
  h.width = 1;
  h.height = 1;
  h.bits = 16;
  h.pixels = {0x1F, 0x7C, 0, 0};  // 0x7C1F: red 31, green 0, blue 31
  const DecodedImage five = Decode(MakeBmp(h));
  ASSERT_TRUE(five.bitmap);
  // Each 5-bit channel of 31 widens to 255, giving 0xFF00FF with green left at zero.
  EXPECT_EQ(five.bitmap->Pixel(0, 0), 0xFF00FFu);
}

TEST(BmpReader, RunLengthEncodedImages) {
  BmpSpec s = Indexed(8);
  // Compression 1 is 8-bit run-length encoding. The palette and the 3 x 2 size stay those of
  // Indexed(8).
  s.compression = 1;
  // Bottom row: a run of two 3s, then one absolute 5; end of line; top row: delta right by one, a 2; end.
  s.pixels = {2, 3, 1, 5, 0, 0, 0, 2, 1, 0, 1, 2, 0, 1};
  const DecodedImage rle8 = Decode(MakeBmp(s));
  ASSERT_TRUE(rle8.bitmap);
  // Index 3 is 0xFF0000 and index 5 is 0x808080, so the bottom row reads 3 3 5.
  EXPECT_EQ(rle8.bitmap->Pixel(0, 1), 0xFF0000u);
  EXPECT_EQ(rle8.bitmap->Pixel(1, 1), 0xFF0000u);
  EXPECT_EQ(rle8.bitmap->Pixel(2, 1), 0x808080u);
  EXPECT_EQ(rle8.bitmap->Pixel(0, 0), 0u) << "skipped pixels stay empty";
  EXPECT_EQ(rle8.bitmap->Pixel(1, 0), 0x00FF00u);

  BmpSpec f = Indexed(4);
  // Compression 2 is 4-bit run-length encoding. The two nibbles of a run byte alternate across the
  // run, high nibble first.
  f.compression = 2;
  // Bottom row: a run of three alternating 4 and 1; end of line; top row: absolute 2 0 3; end of bitmap.
  f.pixels = {3, 0x41, 0, 0, 0, 3, 0x20, 0x30, 0, 1};
  const DecodedImage rle4 = Decode(MakeBmp(f));
  ASSERT_TRUE(rle4.bitmap);
  // The run 3, 0x41 yields indexes 4 1 4: white, 0x0000FF, white.
  EXPECT_EQ(rle4.bitmap->Pixel(0, 1), 0xFFFFFFu);
  EXPECT_EQ(rle4.bitmap->Pixel(1, 1), 0x0000FFu);
  EXPECT_EQ(rle4.bitmap->Pixel(2, 1), 0xFFFFFFu);
  // The absolute block of three nibbles fills two bytes, an even count, so no pad byte follows
  // 0x30.
  EXPECT_EQ(rle4.bitmap->Pixel(0, 0), 0x00FF00u);
  EXPECT_EQ(rle4.bitmap->Pixel(2, 0), 0xFF0000u);
}

// Each of these is no image, and none of them may read or write outside its buffers.
TEST(BmpReader, DamagedAndHostileFilesAreNoImage) {
  // Each case pairs a label, printed only if that case decodes, with the bytes given to the
  // reader.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  const std::vector<std::uint8_t> good = MakeBmp(Indexed(8));
  cases.push_back({"empty", {}});
  cases.push_back({"not a bitmap", {'P', 'K', 3, 4}});
  // The first cut falls inside the 14-byte file header and the second inside the info header. The
  // last cut removes only the final byte, which is the padding of the last stored row.
  for (std::size_t cut : {std::size_t{10}, std::size_t{30}, good.size() - 1}) {
    cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + cut)});
  }
  {
    BmpSpec s = Indexed(24);
    s.width = 100000;
    s.height = 100000;
    cases.push_back({"absurd size", MakeBmp(s)});
    // This is 16384 x 16384 = 268,435,456 pixels; the negative height checks that the limit holds
    // for top-down images too.
    s.width = 16384;
    s.height = -16384;
    cases.push_back({"too many pixels", MakeBmp(s)});
    s.width = 0;
    s.height = 4;
    cases.push_back({"no width", MakeBmp(s)});
  }
  {
    BmpSpec s = Indexed(24);
    // This size is within the limits, but its 3,000-byte rows are not in the file; only the eight
    // pixel bytes of Indexed(24) are.
    s.width = 1000;
    s.height = 1000;
    cases.push_back({"rows missing", MakeBmp(s)});
  }
  {
    BmpSpec s = Indexed(4);
    // A 4-bit image can address 16 colours, one fewer than claimed.
    s.colorsUsed = 17;
    cases.push_back({"more colours than the depth holds", MakeBmp(s)});
    s.colorsUsed = 200;
    s.bits = 8;
    cases.push_back({"palette larger than the file", MakeBmp(s)});
  }
  {
    BmpSpec s = Indexed(8);
    // pixels[1] is the second pixel of the bottom row. The palette has six entries, so index 40
    // points past it.
    s.pixels[1] = 40;
    cases.push_back({"index outside the palette", MakeBmp(s)});
  }
  {
    BmpSpec s = Indexed(8);
    s.compression = 1;
    // A run of four in a row only three wide, then end of bitmap.
    s.pixels = {4, 3, 0, 1};
    cases.push_back({"run past the row", MakeBmp(s)});
    // A delta of 5 to the right from x 0 leaves the 3-pixel row.
    s.pixels = {0, 2, 5, 0, 0, 1};
    cases.push_back({"delta out of the image", MakeBmp(s)});
    // Three end-of-line markers move past both rows before the run of one pixel.
    s.pixels = {0, 0, 0, 0, 0, 0, 1, 1, 0, 1};
    cases.push_back({"run past the last row", MakeBmp(s)});
    s.pixels = {0, 3, 1, 2};
    cases.push_back({"absolute block cut short", MakeBmp(s)});
    s.pixels = {2, 3};
    cases.push_back({"no end", MakeBmp(s)});
    // Run-length data in a top-down image is refused even when it is only an end-of-bitmap marker.
    s.height = -2;
    s.pixels = {0, 1};
    cases.push_back({"top-down runs", MakeBmp(s)});
  }
  {
    BmpSpec s = Indexed(8);
    s.compression = 7;
    cases.push_back({"unknown compression", MakeBmp(s)});
  }
  for (const Case& c : cases) EXPECT_FALSE(Decode(c.bytes).bitmap) << c.what;
}

TEST(BmpReader, OffsetPastTheFileIsNoImage) {
  std::vector<std::uint8_t> bytes = MakeBmp(Indexed(24));
  // Bytes 10 to 13 of the file header hold the offset of the pixel data. Setting its low two bytes
  // to 0xFF makes the offset at least 65535, beyond this small file.
  bytes[10] = 0xFF;
  bytes[11] = 0xFF;
  EXPECT_FALSE(Decode(bytes).bitmap);
}

TEST(SkinImages, PngAndJpegWithinTheLimits) {
  // Alpha 0x40 is not opaque, so the round trip through PNG shows that the alpha byte is kept.
  auto source = testing::SolidBitmap(3, 2, 0x40102030);
  const auto png = testing::MakePng(*source);
  const DecodedImage p = DecodePng(png.data(), png.size());
  ASSERT_TRUE(p.bitmap);
  EXPECT_EQ(p.bitmap->Pixel(2, 1), 0x40102030u);

  // A PNG whose header claims an image beyond the limits is refused before anything is decoded.
  auto huge = png;
  // The PNG width is stored big-endian at bytes 16 to 19, after the 8-byte signature and the IHDR
  // chunk's length and type.
  huge[16] = 0;
  huge[17] = 1;  // width 65536 and more
  EXPECT_FALSE(DecodePng(huge.data(), huge.size()).bitmap);
  // Twenty bytes end just after the width, before the height.
  EXPECT_FALSE(DecodePng(png.data(), 20).bitmap);

  // A width of 9 is not a multiple of JPEG's 8-pixel blocks, yet the decoded width must still be
  // 9.
  const auto jpeg = testing::MakeJpeg(9, 5, 0xFF8000);
  const DecodedImage j = DecodeJpeg(jpeg.data(), jpeg.size());
  ASSERT_TRUE(j.bitmap);
  EXPECT_EQ(j.bitmap->Width(), 9);
  EXPECT_EQ(j.bitCount, 24);
  EXPECT_FALSE(DecodeJpeg(jpeg.data(), jpeg.size() / 2).bitmap) << "a truncated file";
  // The 40-byte cut stops near the start of the file. The junk holds no 0xFF byte, so it has no
  // JPEG marker at all.
  EXPECT_FALSE(DecodeJpeg(jpeg.data(), 40).bitmap);
  const std::vector<std::uint8_t> junk(100, 0x5A);
  EXPECT_FALSE(DecodeJpeg(junk.data(), junk.size()).bitmap);
}

TEST(SkinImages, KindsByExtensionAnywhereInTheName) {
  EXPECT_EQ(ImageKindOf("MASTER.BMP"), ImageKind::Bmp);
  EXPECT_EQ(ImageKindOf("WOOD.JPEG"), ImageKind::Jpeg);
  // The extension is found anywhere in the name, so a trailing .OLD does not hide JPG.
  EXPECT_EQ(ImageKindOf("WOOD.JPG.OLD"), ImageKind::Jpeg);
  EXPECT_EQ(ImageKindOf("XB.PNG"), ImageKind::Png);
  EXPECT_EQ(ImageKindOf("XB.GIF"), ImageKind::Unknown);
}

TEST(SkinImages, WorkingBitmapsAreOpaqueButForTheirKeyColour) {
  BmpSpec s;
  s.width = 2;
  s.height = 1;
  s.bits = 24;
  // Pixel 0 is stored as FF 00 FF; pixel 1 as 10 20 30, which reads back as 0x302010.
  s.pixels = {0xFF, 0x00, 0xFF, 0x10, 0x20, 0x30, 0, 0};
  const auto bmp = ToWorkingBitmap(Decode(MakeBmp(s)));
  ASSERT_TRUE(bmp);
  // The key colour keeps its RGB but gets alpha 0, while the other pixel gets alpha 0xFF.
  EXPECT_EQ(bmp->Pixel(0, 0), 0x00FF00FFu);
  EXPECT_EQ(bmp->Pixel(1, 0), 0xFF302010u);
  // An empty decoded image gives no working bitmap.
  EXPECT_FALSE(ToWorkingBitmap({}));
}

}  // namespace
}  // namespace skin
