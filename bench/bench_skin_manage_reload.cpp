// The skin manager reloading the stored skin after a change of hue, as a setting's change does: the package read,
// masks and section records made again, tinted, swapped in, and every form told to repaint.
// Goal on the development machine: under 3 ms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "skin/manage/skin_manager.h"

namespace {

void BM_ReloadAfterHueChange(benchmark::State& state) {
  pf::InstallHeadlessDesktop();
  skin::TsSkinManager manager(nullptr);
  std::ifstream in(ALUMINIUM_PACKAGE, std::ios::binary);
  skin::TsStoredSkin& stored = *manager.InternalSkins().Add();
  stored.Name = "Aluminium (internal)";
  stored.PackedData() = wg::TMemoryStream(
      std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  manager.SetSkinName("Aluminium (internal)");
  if (!manager.SkinLoaded()) state.SkipWithError("the stored skin did not load");
  int hue = 0;
  for (auto _ : state) {
    hue = hue == 0 ? 30 : 0;
    manager.SetHueOffset(hue);
  }
}
BENCHMARK(BM_ReloadAfterHueChange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
