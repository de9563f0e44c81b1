// Unpacking the stored skin package with the reader, against plain zlib inflation of the same four entries into
// buffers of their known sizes. Goal: the reader takes at most 1.2 times as long.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "skin/data/skin_messages.h"
#include "skin/data/skin_package.h"

namespace {

const std::vector<std::uint8_t>& Package() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::ifstream in(ALUMINIUM_PACKAGE, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

struct EntryPlace {
  std::size_t offset = 0, packedLength = 0, size = 0;
};

// Where each entry's zlib stream lies, found once by inflating the package.
const std::vector<EntryPlace>& Places() {
  static const std::vector<EntryPlace> places = [] {
    const auto& d = Package();
    auto le32 = [&](std::size_t at) {
      return static_cast<std::size_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 |
                                      static_cast<std::uint32_t>(d[at + 3]) << 24);
    };
    std::vector<EntryPlace> result;
    std::size_t at = 8;
    for (std::size_t i = 0, n = le32(4); i < n; ++i) {
      at += 4 + le32(at);
      EntryPlace place;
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

void ReadWithReader(wg::TMemoryStream& packed) {
  skin::TacSkinConvertor sc;
  sc.AttachPackedData(&packed);
  benchmark::DoNotOptimize(skin::ReadSkinPackage(sc));
  benchmark::DoNotOptimize(sc.Options->Memory());
  sc.ReleasePackedData();
}

void InflatePlainly() {
  for (const EntryPlace& place : Places()) {
    std::vector<std::uint8_t> out(place.size);
    uLongf length = static_cast<uLongf>(place.size);
    uncompress(out.data(), &length, Package().data() + place.offset, static_cast<uLong>(place.packedLength));
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_ReadSkinPackage(benchmark::State& state) {
  wg::TMemoryStream packed(Package());
  for (auto _ : state) ReadWithReader(packed);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Package().size()));
}
BENCHMARK(BM_ReadSkinPackage);

void BM_PlainInflate(benchmark::State& state) {
  for (auto _ : state) InflatePlainly();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Package().size()));
}
BENCHMARK(BM_PlainInflate);

// Both in turn within one run, so the ratio is measured under the same conditions.
void BM_ReaderToPlainRatio(benchmark::State& state) {
  wg::TMemoryStream packed(Package());
  double reader = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ReadWithReader(packed);
    const auto t1 = std::chrono::steady_clock::now();
    InflatePlainly();
    const auto t2 = std::chrono::steady_clock::now();
    reader += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = plain > 0 ? reader / plain : 0;
  state.counters["goal"] = 1.2;
}
BENCHMARK(BM_ReaderToPlainRatio)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
