#include "skin/data/skin_package.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "skin/data/options_text.h"
#include "skin/data/skin_limits.h"
#include "skin/data/skin_messages.h"

namespace skin {
namespace {

// The smallest entry a package can hold: name length, size, and the shortest zlib stream (two header bytes, an
// empty final block of two bytes and the four-byte checksum).
constexpr std::int64_t kSmallestEntry = 4 + 4 + 8;
// Deflate turns at most two bits into 258 bytes, so no stream unpacks to more than 1032 times its own length.
constexpr std::int64_t kLargestInflateRatio = 1032;
// Entries up to this size get their whole buffer at once (the sizes were already checked against what the
// package could unpack to).
constexpr std::int64_t kTrustedSize = 64 << 20;

std::string EntryLabel(int index, int count, const std::string& name) {
  std::string label = "entry " + std::to_string(index + 1) + " of " + std::to_string(count);
  if (!name.empty()) label += " (\"" + name + "\")";
  return label;
}

[[noreturn]] void Fail(const std::string& what) { throw ESkinPackageError("The skin package is damaged: " + what); }

std::int32_t ReadInt32(wg::TMemoryStream& stream, const char* field, const std::string& entry) {
  std::uint8_t b[4];
  if (stream.Read(b, 4) != 4) Fail("it ends inside the " + std::string(field) + " of " + entry);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

// Unpacks one zlib stream that starts at the stream's position into exactly `size` bytes, and leaves the position
// right after the stream's checksum. A claimed size larger than kTrustedSize is not allocated at once: the output
// then grows as data really arrives.
std::unique_ptr<wg::TMemoryStream> InflateEntry(wg::TMemoryStream& packed, std::int64_t size,
                                                const std::string& entry) {
  const std::int64_t start = packed.Position();
  const std::int64_t left = packed.Size() - start;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw wg::EOutOfResources("Not enough memory to unpack the skin package");
  struct End {
    z_stream* z;
    ~End() { inflateEnd(z); }
  } end{&z};

  // A size this package could really unpack to is taken at its word, up to a limit; beyond that the output grows
  // as data arrives.
  const std::int64_t firstGuess = size <= kTrustedSize ? size : std::min<std::int64_t>(size, 65536 + left * 8);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(firstGuess));
  std::int64_t fedIn = 0;
  std::uint8_t spare = 0;  // receives the byte that would prove the stream longer than its size
  for (;;) {
    if (z.avail_in == 0 && fedIn < left) {
      const std::int64_t chunk = std::min<std::int64_t>(left - fedIn, UINT_MAX / 2);
      z.next_in = const_cast<Bytef*>(packed.Memory() + start + fedIn);
      z.avail_in = static_cast<uInt>(chunk);
      fedIn += chunk;
    }
    const std::int64_t produced = static_cast<std::int64_t>(z.total_out);
    if (produced > size) Fail(entry + " unpacks to more than its " + std::to_string(size) + " bytes");
    if (produced == size) {
      z.next_out = &spare;
      z.avail_out = 1;
    } else {
      if (produced == static_cast<std::int64_t>(out.size())) {
        out.resize(static_cast<std::size_t>(std::min<std::int64_t>(size, static_cast<std::int64_t>(out.size()) * 2)));
      }
      const std::int64_t room = std::min<std::int64_t>(static_cast<std::int64_t>(out.size()) - produced, UINT_MAX / 2);
      z.next_out = out.data() + produced;
      z.avail_out = static_cast<uInt>(room);
    }
    const int result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_STREAM_END) break;
    if (result == Z_OK) continue;
    if (result == Z_BUF_ERROR && z.avail_in == 0 && fedIn >= left) {
      Fail("it ends inside the packed data of " + entry);
    }
    if (result == Z_BUF_ERROR && (z.avail_in == 0 || z.avail_out == 0)) continue;
    if (result == Z_MEM_ERROR) throw wg::EOutOfResources("Not enough memory to unpack the skin package");
    Fail("the packed data of " + entry + " is corrupt" + (z.msg ? std::string(" (") + z.msg + ")" : std::string()));
  }
  const std::int64_t produced = static_cast<std::int64_t>(z.total_out);
  if (produced > size) Fail(entry + " unpacks to more than its " + std::to_string(size) + " bytes");
  if (produced < size) {
    Fail(entry + " unpacks to " + std::to_string(produced) + " bytes instead of " + std::to_string(size));
  }
  packed.SetPosition(start + static_cast<std::int64_t>(z.total_in));
  out.resize(static_cast<std::size_t>(size));
  return std::make_unique<wg::TMemoryStream>(std::move(out));
}

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void TacSkinConvertor::AttachPackedData(wg::TMemoryStream* stream) {
  ReleasePackedData();
  packed_ = stream;
}

void TacSkinConvertor::OwnPackedData(std::unique_ptr<wg::TMemoryStream> stream) {
  ReleasePackedData();
  ownedPacked_ = std::move(stream);
  packed_ = ownedPacked_.get();
}

void TacSkinConvertor::ReleasePackedData() {
  packed_ = nullptr;
  ownedPacked_.reset();
}

void TacSkinConvertor::Clear() {
  Files.clear();
  Options.reset();
  ReleasePackedData();
  ImageCount = 0;
}

const TacImageItem* TacSkinConvertor::FindImage(std::string_view upperName) const {
  for (const TacImageItem& item : Files) {
    if (UpperAscii(item.FileName) == upperName) return &item;
  }
  return nullptr;
}

bool ReadSkinPackage(TacSkinConvertor& sc) {
  wg::TMemoryStream* packed = sc.PackedData();
  if (!packed) return false;
  std::uint8_t header[16] = {};
  packed->SetPosition(0);
  packed->Read(header, sizeof header);
  if (std::memcmp(header, kPackageMagic, 4) != 0) {
    ShowSkinMessage(kMsgNotPackedFile, kErrorMessage);
    return false;
  }
  const std::int32_t count = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(header[4]) | static_cast<std::uint32_t>(header[5]) << 8 |
      static_cast<std::uint32_t>(header[6]) << 16 | static_cast<std::uint32_t>(header[7]) << 24);
  packed->SetPosition(8);
  const std::int64_t room = std::max<std::int64_t>(packed->Size() - 8, 0);
  if (count < 0) Fail("its entry count " + std::to_string(count) + " is negative");
  if (count > room / kSmallestEntry) {
    Fail("it claims " + std::to_string(count) + " entries but holds only " + std::to_string(room) + " bytes of them");
  }
  sc.ImageCount = count - 1;
  std::int64_t unpacked = 0;
  for (int i = 0; i < count; ++i) {
    std::string entry = EntryLabel(i, count, {});
    const std::int32_t nameLength = ReadInt32(*packed, "name length", entry);
    std::int64_t left = packed->Size() - packed->Position();
    if (nameLength < 0 || nameLength > left) {
      Fail(entry + " has a name of " + std::to_string(nameLength) + " bytes, with " + std::to_string(left) +
           " bytes left");
    }
    std::string rawName(static_cast<std::size_t>(nameLength), '\0');
    packed->ReadBuffer(rawName.data(), nameLength);
    const std::string name = AnsiToUtf8(rawName);
    entry = EntryLabel(i, count, name);
    const std::int32_t size = ReadInt32(*packed, "size", entry);
    left = packed->Size() - packed->Position();
    if (size < 0 || size > left * kLargestInflateRatio) {
      Fail(entry + " claims " + std::to_string(size) + " unpacked bytes, more than the " + std::to_string(left) +
           " bytes left could hold");
    }
    // What a skin may hold is checked before anything is unpacked.
    const bool options = UpperAscii(rawName) == "OPTIONS.DAT";
    if (options && size > kMaxOptionsTextBytes) {
      throw ESkinLimitError("The skin's options text is too large: " + std::to_string(size) + " bytes, of at most " +
                            std::to_string(kMaxOptionsTextBytes));
    }
    unpacked += size;
    if (unpacked > kMaxPackageUnpackedBytes) {
      throw ESkinLimitError("The skin package is too large: it unpacks to more than " +
                            std::to_string(kMaxPackageUnpackedBytes >> 20) + " MB");
    }
    std::unique_ptr<wg::TMemoryStream> data = InflateEntry(*packed, size, entry);
    if (options) {
      sc.Options = std::move(data);  // a second options entry replaces the first
    } else {
      const std::size_t dot = name.find_last_of(".\\/:");
      const bool bitmap = dot != std::string::npos && name[dot] == '.' && UpperAscii(name.substr(dot)) == ".BMP";
      sc.Files.push_back(TacImageItem{name, bitmap, std::move(data)});
    }
  }
  return true;
}

std::unique_ptr<TacSkinConvertor>& CurrentSkinConvertor() {
  static std::unique_ptr<TacSkinConvertor> convertor;
  return convertor;
}

}  // namespace skin
