// A whole load of the stored skin as the skin manager runs it (unpacking the package, reading the options,
// cutting the masks, reading the section records and the palette, resolving the fixed indexes) against plain
// zlib inflation of the same package's entries. Goal: the whole load takes at most 3 times the inflation alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/aluminium_package.h"
#include "skin/data/options_text.h"
#include "skin/data/skin_common_data.h"
#include "skin/data/skin_package.h"

namespace {

using bench::AluminiumPackage;
using bench::InflatePackageEntriesPlainly;

void LoadWholeSkin(wg::TMemoryStream& packed, skin::TacSkinCommonData& data) {
  skin::TacSkinConvertor sc;
  sc.AttachPackedData(&packed);
  skin::ReadSkinPackage(sc);
  sc.ReleasePackedData();
  wg::TMemIniFile options(true);
  skin::LoadOptionsText(options, sc.Options->Memory(), static_cast<std::size_t>(sc.Options->Size()));
  data.LoadSkin(options, skin::TacSkinImageSource(&sc, ""));
  benchmark::DoNotOptimize(data.ma.data());
}

void BM_WholeSkinLoad(benchmark::State& state) {
  wg::TMemoryStream packed(AluminiumPackage());
  skin::TacSkinCommonData data;
  for (auto _ : state) LoadWholeSkin(packed, data);
  state.counters["masks"] = static_cast<double>(data.ma.size());
  state.counters["sections"] = static_cast<double>(data.gd.size());
}
BENCHMARK(BM_WholeSkinLoad);

void BM_PlainInflate(benchmark::State& state) {
  for (auto _ : state) InflatePackageEntriesPlainly();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * AluminiumPackage().size()));
}
BENCHMARK(BM_PlainInflate);

// Both in turn within one run, so the ratio is measured under the same conditions.
void BM_LoadToInflateRatio(benchmark::State& state) {
  wg::TMemoryStream packed(AluminiumPackage());
  skin::TacSkinCommonData data;
  double load = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    LoadWholeSkin(packed, data);
    const auto t1 = std::chrono::steady_clock::now();
    InflatePackageEntriesPlainly();
    const auto t2 = std::chrono::steady_clock::now();
    load += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = plain > 0 ? load / plain : 0;
  state.counters["goal"] = 3.0;
}
BENCHMARK(BM_LoadToInflateRatio)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
