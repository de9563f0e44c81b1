// One step of the minimize animation of the real program's main window on the headless desktop, under the stored
// skin and with desktop composition: the window's picture stretched into the shrinking rectangle and put on the
// animation window at the step's opacity: the first of the twelve steps of the default 120 ms (the largest picture)
// and the sixth.
// Goal on the development machine: one step under 1 ms, so that steps 10 ms apart keep their pace.
#include <benchmark/benchmark.h>

#include "bench/headless_program.h"
#include "platform/window.h"
#include "skin/frame/min_animation.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"

namespace {

void BM_MainWindowMinimizeStep(benchmark::State& state) {
  HeadlessProgram program;
  static_cast<pf::HeadlessDesktop&>(pf::CurrentDesktop()).SetComposition(true);
  skin::TsSkinProvider* provider = nullptr;
  for (int i = 0; i < program.program->MainForm().ComponentCount(); ++i) {
    if (auto* p = dynamic_cast<skin::TsSkinProvider*>(program.program->MainForm().Components(i))) provider = p;
  }
  if (!provider) {
    state.SkipWithError("the main window has no frame provider");
    return;
  }
  provider->StartMinimizeAnimation();
  skin::TacMinTimer* timer = provider->MinTimer();
  if (!timer || !timer->AnimForm || !timer->SavedImage) {
    state.SkipWithError("no minimize animation started");
    return;
  }
  // Held on one step: the same rectangle and opacity every time.
  const int before = static_cast<int>(state.range(0)) - 1;
  timer->SetEnabled(false);
  // The first step ran with the start: back to where the animation starts.
  const double left = timer->RectFrom.left, top = timer->RectFrom.top, right = timer->RectFrom.right,
               bottom = timer->RectFrom.bottom;
  const double alpha = timer->AlphaOrigin;
  for (auto _ : state) {
    timer->CurLeft = left + before * (timer->DeltaX + timer->DeltaW);
    timer->CurRight = right + before * (timer->DeltaX - timer->DeltaW);
    timer->CurTop = top + before * (timer->DeltaY + timer->DeltaH);
    timer->CurBottom = bottom + before * (timer->DeltaY - timer->DeltaH);
    timer->CurrentAlpha = alpha - before * timer->BlendStep;
    timer->TimeHandler();
  }
  state.counters["width"] = timer->RectFrom.Width();
  state.counters["height"] = timer->RectFrom.Height();
}
BENCHMARK(BM_MainWindowMinimizeStep)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
