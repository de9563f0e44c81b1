// Loads of small packages made to cost a loader as much as they can: a 20 KB package of 3,000 sections in one
// PARENTCLASS chain or ring, one of 6,000 sections of 8 keys each, and one of 60 images of 4096 x 4096 pixels that
// compresses to a few kilobytes. Goal: each loads (or, past the skin's pixel budget, is refused) in milliseconds,
// and takes memory in proportion to what it unpacks to, not to sections times keys or to every image it names.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "skin/data/options_text.h"
#include "skin/data/skin_common_data.h"
#include "skin/data/skin_limits.h"
#include "skin/data/skin_package.h"
#include "tests/skin/data/hostile_skins.h"

namespace {

using skin::testing::ChainOptions;
using skin::testing::MakePackage;
using skin::testing::ManyImagesPackage;
using skin::testing::ManyKeysOptions;

// Peak resident memory of the process so far, in megabytes.
double PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The whole load of a package, as the skin manager runs it; answers whether the skin loaded.
bool LoadPackage(const std::vector<std::uint8_t>& bytes, skin::TacSkinCommonData& data) {
  wg::TMemoryStream packed(bytes);
  skin::TacSkinConvertor sc;
  sc.AttachPackedData(&packed);
  skin::ReadSkinPackage(sc);
  sc.ReleasePackedData();
  try {
    wg::TMemIniFile options(true);
    skin::LoadOptionsText(options, sc.Options->Memory(), static_cast<std::size_t>(sc.Options->Size()));
    data.LoadSkin(options, skin::TacSkinImageSource(&sc, ""));
  } catch (const skin::ESkinLimitError&) {
    return false;
  }
  benchmark::DoNotOptimize(data.gd.data());
  return true;
}

void RunLoads(benchmark::State& state, const std::vector<std::uint8_t>& package) {
  skin::TacSkinCommonData data;
  bool loaded = false;
  for (auto _ : state) loaded = LoadPackage(package, data);
  state.counters["package_KB"] = static_cast<double>(package.size()) / 1024.0;
  state.counters["sections"] = static_cast<double>(data.gd.size());
  state.counters["loaded"] = loaded ? 1 : 0;
  state.counters["peak_rss_MB"] = PeakResidentMb();
}

void BM_ChainOf3000Sections(benchmark::State& state) {
  RunLoads(state, MakePackage({{"Options.dat", ChainOptions(3000, false)}}));
}
BENCHMARK(BM_ChainOf3000Sections)->Unit(benchmark::kMillisecond);

void BM_RingOf3000Sections(benchmark::State& state) {
  RunLoads(state, MakePackage({{"Options.dat", ChainOptions(3000, true)}}));
}
BENCHMARK(BM_RingOf3000Sections)->Unit(benchmark::kMillisecond);

void BM_6000SectionsOf8KeysEach(benchmark::State& state) {
  RunLoads(state, MakePackage({{"Options.dat", ManyKeysOptions(6000, 8)}}));
}
BENCHMARK(BM_6000SectionsOf8KeysEach)->Unit(benchmark::kMillisecond);

// Refused at the fifth image: four of them fill the 64 M pixel budget.
void BM_60ImagesOf4096Squared(benchmark::State& state) { RunLoads(state, ManyImagesPackage(60, 4096)); }
BENCHMARK(BM_60ImagesOf4096Squared)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
