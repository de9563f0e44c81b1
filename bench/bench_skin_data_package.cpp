// Unpacking the stored skin package with the reader, against plain zlib inflation of the same four entries into
// buffers of their known sizes. Goal: the reader takes at most 1.2 times as long.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/aluminium_package.h"
#include "skin/data/skin_messages.h"
#include "skin/data/skin_package.h"

namespace {

using bench::AluminiumPackage;
using bench::InflatePackageEntriesPlainly;

void ReadWithReader(wg::TMemoryStream& packed) {
  skin::TacSkinConvertor sc;
  sc.AttachPackedData(&packed);
  benchmark::DoNotOptimize(skin::ReadSkinPackage(sc));
  benchmark::DoNotOptimize(sc.Options->Memory());
  sc.ReleasePackedData();
}

void BM_ReadSkinPackage(benchmark::State& state) {
  wg::TMemoryStream packed(AluminiumPackage());
  for (auto _ : state) ReadWithReader(packed);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * AluminiumPackage().size()));
}
BENCHMARK(BM_ReadSkinPackage);

void BM_PlainInflate(benchmark::State& state) {
  for (auto _ : state) InflatePackageEntriesPlainly();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * AluminiumPackage().size()));
}
BENCHMARK(BM_PlainInflate);

// Both in turn within one run, so the ratio is measured under the same conditions.
void BM_ReaderToPlainRatio(benchmark::State& state) {
  wg::TMemoryStream packed(AluminiumPackage());
  double reader = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ReadWithReader(packed);
    const auto t1 = std::chrono::steady_clock::now();
    InflatePackageEntriesPlainly();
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
