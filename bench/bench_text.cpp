// Drawing a label once its glyphs are cached: every caption, label and button face is redrawn this way on each
// paint, so a 30-character label must draw in under 20 µs. Also the cold cost of a new face and size, and
// measuring alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/text.h"

namespace {

constexpr const char* kLabel30 = "FINISHED SURFACE ROUGHNESS mm ";  // 30 characters

struct LabelTarget {
  LabelTarget() : bitmap(pf::Bitmap::Create(267, 40)), dc(bitmap.get()) {
    dc.SetBkMode(pf::TRANSPARENT);
    dc.SetTextColor(pf::Rgb(0, 0, 0));
    pf::SelectFont(dc, pf::Font::Create("Tahoma", -11));
    pf::Rect warm{0, 0, 267, 40};
    pf::DrawText(dc, kLabel30, &warm, pf::DT_SINGLELINE);  // fills the glyph cache
  }
  std::unique_ptr<pf::Bitmap> bitmap;
  pf::Dc dc;
};

void BM_DrawLabel30WarmCache(benchmark::State& state) {
  LabelTarget target;
  const unsigned format = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    pf::Rect rect{4, 4, 263, 36};
    benchmark::DoNotOptimize(pf::DrawText(target.dc, kLabel30, &rect, format));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 30);
  state.SetLabel(format == pf::DT_SINGLELINE ? "single line" : "centred, vertically centred, end ellipsis");
}
BENCHMARK(BM_DrawLabel30WarmCache)
    ->Arg(pf::DT_SINGLELINE)
    ->Arg(pf::DT_SINGLELINE | pf::DT_CENTER | pf::DT_VCENTER | pf::DT_END_ELLIPSIS)
    ->Unit(benchmark::kMicrosecond);

void BM_WordWrappedLabelWarmCache(benchmark::State& state) {
  LabelTarget target;
  for (auto _ : state) {
    pf::Rect rect{4, 4, 90, 36};
    benchmark::DoNotOptimize(pf::DrawText(target.dc, kLabel30, &rect, pf::DT_WORDBREAK | pf::DT_CENTER));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WordWrappedLabelWarmCache)->Unit(benchmark::kMicrosecond);

void BM_CalcRectLabel30(benchmark::State& state) {
  LabelTarget target;
  for (auto _ : state) {
    pf::Rect rect{4, 4, 263, 36};
    benchmark::DoNotOptimize(pf::DrawText(target.dc, kLabel30, &rect, pf::DT_SINGLELINE | pf::DT_CALCRECT));
  }
}
BENCHMARK(BM_CalcRectLabel30)->Unit(benchmark::kMicrosecond);

// The same label at a size not drawn before (heights -12 to -71 in turn), so that every glyph is rendered by
// FreeType on the way; opening the face at that size is not timed.
void BM_DrawLabel30NewSize(benchmark::State& state) {
  LabelTarget target;
  int height = -12;
  for (auto _ : state) {
    state.PauseTiming();
    std::shared_ptr<const pf::Font> font = pf::Font::Create("Tahoma", height--);
    state.ResumeTiming();
    pf::SelectFont(target.dc, font);
    pf::Rect rect{4, 4, 263, 36};
    benchmark::DoNotOptimize(pf::DrawText(target.dc, kLabel30, &rect, pf::DT_SINGLELINE));
  }
}
BENCHMARK(BM_DrawLabel30NewSize)->Unit(benchmark::kMicrosecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
