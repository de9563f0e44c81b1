#pragma once
// The stored Aluminium skin package as the build packs it, and where each of its entries' zlib streams lies, for
// the benchmarks that measure reading it against plain inflation. ALUMINIUM_PACKAGE names the file.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace bench {

inline const std::vector<std::uint8_t>& AluminiumPackage() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::ifstream in(ALUMINIUM_PACKAGE, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

struct PackageEntryPlace {
  std::size_t offset = 0, packedLength = 0, size = 0;
};

// Where each entry's zlib stream lies and how long it is, found once by inflating the package.
inline const std::vector<PackageEntryPlace>& AluminiumPackageEntries() {
  static const std::vector<PackageEntryPlace> places = [] {
    const auto& d = AluminiumPackage();
    auto le32 = [&](std::size_t at) {
      return static_cast<std::size_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 |
                                      static_cast<std::uint32_t>(d[at + 3]) << 24);
    };
    std::vector<PackageEntryPlace> result;
    std::size_t at = 8;
    for (std::size_t i = 0, n = le32(4); i < n; ++i) {
      at += 4 + le32(at);
      PackageEntryPlace place;
      place.size = le32(at);
      at += 4;
      place.offset = at;
      std::vector<std::uint8_t> out(place.size + 1);
      z_stream z{};
      inflateInit(&z);
      z.next_in = const_cast<Bytef*>(d.data() + at);
      z.avail_in = static_cast<uInt>(d.size() - at);
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      inflate(&z, Z_FINISH);
      place.packedLength = z.total_in;
      inflateEnd(&z);
      at += place.packedLength;
      result.push_back(place);
    }
    return result;
  }();
  return places;
}

// Every entry inflated with zlib alone into a buffer of its known size: the floor a package reader is held to.
inline void InflatePackageEntriesPlainly() {
  for (const PackageEntryPlace& place : AluminiumPackageEntries()) {
    std::vector<std::uint8_t> out(place.size);
    uLongf length = static_cast<uLongf>(place.size);
    uncompress(out.data(), &length, AluminiumPackage().data() + place.offset, static_cast<uLong>(place.packedLength));
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace bench
