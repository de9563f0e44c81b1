// Reading skin packages: entry order, the options entry, image names, and every way a package can be broken.
#include "skin/data/skin_package.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "skin/data/options_text.h"
#include "tests/skin/data/package_builder.h"

namespace skin {
namespace {

using testing::Entry;
using testing::MakePackage;
using testing::MessageCatcher;

// Copies a stream's bytes into a string so that contents compare as text, zero bytes included.
std::string Text(const wg::TMemoryStream& s) { return std::string(s.Bytes().begin(), s.Bytes().end()); }

// Reads bytes as a package; the convertor keeps the stream lent to it.
struct Reader {
  explicit Reader(std::vector<std::uint8_t> bytes) : stream(std::move(bytes)) { sc.AttachPackedData(&stream); }
  bool Read() { return ReadSkinPackage(sc); }
  // The stream is declared before sc, so it is built before the convertor borrows it and destroyed
  // after the convertor.
  wg::TMemoryStream stream;
  TacSkinConvertor sc;
};

TEST(SkinPackage, ReadsEveryEntryInPackageOrderAndStopsRightAfterEachStream) {
  const std::string bitmap(5000, 'B');
  // Five entries with the options first. The 5000-byte image and the empty one test entry sizes at
  // both ends.
  Reader r(MakePackage({{"Options.dat", "[GLOBALINFO]\r\nVERSION=8.00\r\n"},
                        {"Huge.bmp", bitmap},
                        {"Master.bmp", "MASTER"},
                        {"Xb.png", "\x89PNG"},
                        {"Empty.png", ""}}));
  ASSERT_TRUE(r.Read());
  ASSERT_TRUE(r.sc.Options);
  EXPECT_EQ(Text(*r.sc.Options), "[GLOBALINFO]\r\nVERSION=8.00\r\n");
  // ImageCount counts the four non-options entries, and Files holds them in package order without
  // the options entry.
  EXPECT_EQ(r.sc.ImageCount, 4);
  ASSERT_EQ(r.sc.Files.size(), 4u);
  const std::pair<const char*, std::string> expected[] = {
      {"Huge.bmp", bitmap}, {"Master.bmp", "MASTER"}, {"Xb.png", "\x89PNG"}, {"Empty.png", ""}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r.sc.Files[i].FileName, expected[i].first);
    EXPECT_EQ(Text(*r.sc.Files[i].FileStream), expected[i].second) << expected[i].first;
  }
  // The reader consumed the package exactly up to its end.
  EXPECT_EQ(r.stream.Position(), r.stream.Size());
  EXPECT_EQ(r.sc.FindImage("MASTER.BMP"), &r.sc.Files[1]);
  EXPECT_EQ(r.sc.FindImage("master.bmp"), nullptr);  // lookups take upper-case names
}

TEST(SkinPackage, FindsTheOptionsEntryAnywhereInAnyCaseAndTellsBitmapsByExtension) {
  // Two options entries in mixed case, and names with .bmp in places other than the end.
  Reader r(MakePackage({{"master.bmp", "m"},
                        {"options.DAT", "first"},
                        {"A.BMP.png", "p"},
                        {"noextension", "n"},
                        {"dir.bmp\\file", "f"},
                        {"OPTIONS.dat", "second"},
                        {"Caf\xE9.Bmp", "c"}}));
  ASSERT_TRUE(r.Read());
  EXPECT_EQ(Text(*r.sc.Options), "second");  // a later options entry replaces an earlier one
  EXPECT_EQ(r.sc.ImageCount, 6);             // the count less one, even with two options entries
  // Files drops both options entries, leaving five of the seven.
  ASSERT_EQ(r.sc.Files.size(), 5u);
  // A name counts as a bitmap only when .bmp, in any case, ends it. A .bmp followed by more text
  // does not count.
  const std::pair<const char*, bool> names[] = {{"master.bmp", true},
                                                {"A.BMP.png", false},
                                                {"noextension", false},
                                                {"dir.bmp\\file", false},
                                                {"Caf\u00E9.Bmp", true}};  // the name widened from Windows-1252
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(r.sc.Files[i].FileName, names[i].first);
    EXPECT_EQ(r.sc.Files[i].IsBitmap, names[i].second) << names[i].first;
  }
}

TEST(SkinPackage, AcceptsAPackageWithoutEntriesAndIgnoresBytesAfterTheLastOne) {
  // With no entries, the count less one gives an ImageCount of -1, and the read still succeeds.
  Reader empty(MakePackage({}));
  EXPECT_TRUE(empty.Read());
  EXPECT_FALSE(empty.sc.Options);
  EXPECT_EQ(empty.sc.ImageCount, -1);

  auto bytes = MakePackage({{"Options.dat", "x"}});
  // Three stray bytes after the only entry are left unread and do not fail the read.
  bytes.insert(bytes.end(), {1, 2, 3});
  Reader trailing(bytes);
  EXPECT_TRUE(trailing.Read());
  EXPECT_EQ(Text(*trailing.sc.Options), "x");
}

TEST(SkinPackage, DataWithoutTheMagicIsRefusedWithTheMessageAndNothingRead) {
  // Empty data, a three-byte prefix, an eight-byte header and a zip file's opening bytes, none of
  // them starting with the package magic.
  const std::vector<std::vector<std::uint8_t>> cases = {
      {}, {'A', 'S', 'z'}, {'A', 'S', 'Z', 'f', 1, 0, 0, 0}, {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0}};
  for (const auto& bytes : cases) {
    // The catcher records every message shown, so the test can check that exactly one came out.
    MessageCatcher messages;
    Reader r(bytes);
    EXPECT_FALSE(r.Read());
    EXPECT_FALSE(r.sc.Options);
    // A refusal leaves the convertor without options or files.
    EXPECT_TRUE(r.sc.Files.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, "Loaded data is not a packed Pellumet file");
    EXPECT_EQ(messages.shown[0].second, kErrorMessage);
  }
}

TEST(SkinPackage, APackageCutShortAnywhereFailsWithAReadError) {
  const auto whole = MakePackage({{"Options.dat", std::string(300, 'o')}, {"Master.bmp", std::string(900, 'm')}});
  // Lengths run from 8 up to one byte short of the whole. From 8 on, the four-byte magic and the
  // entry count are whole, so each cut lands inside an entry and must throw, rather than return
  // false as the refusals above do.
  for (std::size_t length = 8; length < whole.size(); ++length) {
    // The cast to long turns the unsigned length into an iterator offset.
    Reader r(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length)));
    EXPECT_THROW(r.Read(), ESkinPackageError) << "cut at " << length;
  }
}

// A package of one entry "a.bmp" holding "hello", with one field replaced.
std::vector<std::uint8_t> Patched(std::size_t offset, std::int32_t value) {
  auto bytes = MakePackage({{"a.bmp", "hello"}});
  // Writes the value little-endian, lowest byte first, so -1 becomes FF FF FF FF.
  for (int i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
  return bytes;
}

TEST(SkinPackage, BrokenFieldsAndDataFailWithAClearMessage) {
  // Offsets in the one-entry package: count at 4, name length at 8, name at 12, size at 17, zlib data from 21.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  auto damagedHeader = MakePackage({{"a.bmp", "hello"}});
  // Byte 21 is the first byte of the zlib header; zeroing it makes the header invalid.
  damagedHeader[21] = 0x00;
  auto damagedChecksum = MakePackage({{"a.bmp", "hello"}});
  // A zlib stream ends with an Adler-32 checksum, and this entry is the last thing in the package,
  // so flipping the last byte damages only the checksum.
  damagedChecksum.back() ^= 0xFF;
  auto damagedData = MakePackage({{"a.bmp", std::string(200, 'x') + "tail"}});
  // The 204-byte text makes a deflate stream that reaches byte 25, past the two-byte zlib header.
  // The expected message only needs to name the entry.
  damagedData[25] ^= 0x55;
  // "hello" unpacks to 5 bytes, so size claims of 6 and 4 fail on each side of it. In the "one
  // entry missing" case the claimed count of 4 is one more than the three entries stored, so
  // reading ends inside the name length of entry 4.
  const Case cases[] = {
      {"negative count", Patched(4, -1), "entry count -1 is negative"},
      {"huge count", Patched(4, 0x7FFFFFFF), "claims 2147483647 entries"},
      {"more entries than stored", Patched(4, 2), "claims 2 entries but holds only 26 bytes"},
      {"one entry missing", MakePackage({{"a.bmp", "hello"}, {"b.bmp", "hello"}, {"c.bmp", "x"}}, 4),
       "ends inside the name length of entry 4 of 4"},
      {"negative name length", Patched(8, -5), "has a name of -5 bytes"},
      {"name longer than the package", Patched(8, 0x7FFFFFF0), "has a name of 2147483632 bytes"},
      {"negative size", Patched(17, -2), "claims -2 unpacked bytes"},
      {"size no package this small could hold", Patched(17, 0x7FFFFFFF), "claims 2147483647 unpacked bytes"},
      {"entry shorter than its size", Patched(17, 6), "unpacks to 5 bytes instead of 6"},
      {"entry longer than its size", Patched(17, 4), "unpacks to more than its 4 bytes"},
      {"damaged zlib header", damagedHeader, "the packed data of entry 1 of 1 (\"a.bmp\") is corrupt"},
      {"damaged checksum", damagedChecksum, "is corrupt"},
      {"damaged deflate data", damagedData, "\"a.bmp\""},
  };
  // Each case must throw ESkinPackageError whose text starts with the common prefix and contains
  // the expected part.
  for (const Case& c : cases) {
    Reader r(c.bytes);
    try {
      r.Read();
      // Reaching this line means the read returned instead of throwing.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ESkinPackageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("The skin package is damaged: ", 0), 0u) << e.what();
    }
  }
}

TEST(SkinPackage, AnUnpackedSizeWithinReachIsCheckedByUnpackingNotByAllocating) {
  // 100 MB claimed, few bytes there: the claim is within what deflate could reach from 64 KB of data, so the
  // reader has to find out by unpacking, which stops at the stream's real end.
  auto bytes = MakePackage({{"a.bmp", std::string(65536, 'z')}});
  // The 65536 zero bytes appended after the entry are not part of its stream. They make the
  // package large enough that the claim below is not refused on size alone.
  bytes.resize(bytes.size() + 65536, 0);
  // Overwrites the size field at offset 17 with 100,000,000, little-endian.
  for (int i = 0; i < 4; ++i) bytes[17 + i] = static_cast<std::uint8_t>(100'000'000u >> (8 * i));
  Reader r(bytes);
  // Unpacking yields only the 65536 real bytes, short of the claim, so the read throws.
  EXPECT_THROW(r.Read(), ESkinPackageError);
}

TEST(SkinPackage, LoadsAPackageFileAndLetsGoOfItsBytesAfterwards) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "skin_package_file";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "One.asz").string();
  ASSERT_TRUE(pf::WriteWholeFile(file, MakePackage({{"Options.dat", "[A]"}, {"M.bmp", "m"}})));

  std::unique_ptr<TacSkinConvertor> sc;
  // A missing file returns false and leaves sc null.
  EXPECT_FALSE(LoadSkinPackageFile((folder / "Missing.asz").string(), sc));
  EXPECT_FALSE(sc);  // nothing made for a file that is not there

  sc = std::make_unique<TacSkinConvertor>();
  // The convertor is filled beforehand with an Old.bmp entry to show that loading replaces the
  // earlier content.
  sc->Files.push_back(TacImageItem{"Old.bmp", true, std::make_unique<wg::TMemoryStream>()});
  ASSERT_TRUE(LoadSkinPackageFile(file, sc));
  EXPECT_EQ(Text(*sc->Options), "[A]");
  ASSERT_EQ(sc->Files.size(), 1u);  // the earlier content was cleared first
  EXPECT_EQ(sc->Files[0].FileName, "M.bmp");
  // After the load the convertor no longer holds the packed bytes.
  EXPECT_EQ(sc->PackedData(), nullptr);
}

TEST(OptionsText, DecodesByByteOrderMarkOrAsWindows1252) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // Strings with zero bytes are built with an explicit length of 12 or 9, since otherwise they
  // would end at the first zero. With no byte order mark, bytes are read as Windows-1252: 0x80 and
  // 0x9F map to the euro sign and Y with diaeresis, while 0x81, unassigned there, passes through
  // as U+0081. After the UTF-8 mark the invalid byte 0xFF becomes U+FFFD, and after the
  // little-endian UTF-16 mark the pair D83D DE00 joins into one character.
  const Case cases[] = {
      {"A=\x80\xE9\x81\x9F", "A=\u20AC\u00E9\u0081\u0178"},
      {"\xEF\xBB\xBF"
       "A=\u00E9\xFF",
       "A=\u00E9\uFFFD"},
      {std::string("\xFF\xFE"
                   "A\0=\0\xE9\0\x3D\xD8\x00\xDE",
                   12),
       "A=\u00E9\U0001F600"},
      {std::string("\xFE\xFF\0A\xDC\x00\0B\0", 9), "A\uFFFDB"},  // a lone low half, and an odd last byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeSkinText(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()), c.text);
  }
}

TEST(OptionsText, TheOptionsStoreMatchesSectionsAndKeysByExactCase) {
  // Two sections that differ only in case, and a Windows-1252 value whose bytes 0xFC and 0xDF
  // become ü and ß.
  const std::string text = "[button]\r\nColor=1\r\n[BUTTON]\r\nCOLOR=2\r\nName=Gr\xFC\xDF\r\n";
  wg::TMemIniFile store(true);
  // LoadOptionsText decodes the bytes before it stores them.
  LoadOptionsText(store, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  EXPECT_EQ(store.ReadInteger("button", "Color", -1), 1);
  EXPECT_EQ(store.ReadInteger("BUTTON", "COLOR", -1), 2);
  // A key in another case is not found, so the default comes back.
  EXPECT_EQ(store.ReadInteger("BUTTON", "Color", -1), -1);
  EXPECT_FALSE(store.SectionExists("Button"));
  EXPECT_EQ(store.ReadString("BUTTON", "Name", ""), "Gr\u00FC\u00DF");
}

}  // namespace
}  // namespace skin
