// Skinned text on a working bitmap: a caption of 30 characters with a glow of size 3, its mask drawn, blurred and
// composed anew each time as a control's caption has it; the same text without the glow for comparison.
// Goal on the development machine: the glow text under 200 us.
#include <benchmark/benchmark.h>

#include "skin/paint/skinned_text.h"
#include "skin/render/bitmap32.h"

namespace {

constexpr const char* kCaption = "Finished surface roughness (h)";  // 30 characters

wg::TFont Tahoma() {
  wg::TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-11);
  return font;
}

void BM_GlowText30(benchmark::State& state) {
  const wg::TFont font = Tahoma();
  std::unique_ptr<pf::Bitmap> target = skin::NewBitmap32(220, 40);
  const pf::Rect rect{10, 10, 210, 30};
  for (auto _ : state) {
    skin::GlowMask mask;
    skin::DrawGlowText(*target, kCaption, rect, mask, 0xFFFFFF, 3, 15, 0, font);
    benchmark::DoNotOptimize(target->Bits());
  }
}
BENCHMARK(BM_GlowText30)->Unit(benchmark::kMicrosecond);

void BM_TextOnBitmap30(benchmark::State& state) {
  const wg::TFont font = Tahoma();
  std::unique_ptr<pf::Bitmap> target = skin::NewBitmap32(220, 40);
  const pf::Rect rect{10, 10, 210, 30};
  for (auto _ : state) {
    skin::DrawTextOnBitmap(*target, kCaption, 0x282828, 0, rect, font);
    benchmark::DoNotOptimize(target->Bits());
  }
}
BENCHMARK(BM_TextOnBitmap30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
