// The skinned frame of the real program's main window on the headless desktop, under the stored skin: the whole
// window image painted again (the form's section over the window, the title band, the caption, the close button)
// and its frame strips copied into the window, as a skin change or an activation does; the strips copied alone from
// an image that is up to date, as a plain frame paint does; and an activation change, which paints the image for the
// new look and shows it in the frame and the client area. The title's interaction: the frame's hit test at a point
// of the caption, and the close button turning hot and back, faded in a window of its own (the program's way) and
// painted in place without fades; a button's change draws that button alone, not the frame.
// Goals on the development machine: the whole frame repaint under 300 us; a hit test under 5 us; a title button's
// change of look under 25 us, without the frame painted again (the benchmark stops with an error if it is).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/headless_program.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/system.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"

namespace {

struct MainWindow : HeadlessProgram {
  MainWindow() { provider = dynamic_cast<skin::TsSkinProvider*>(program->MainForm().FindComponent("sSkinProvider1")); }
  bool Ready() const { return provider && provider->FrameDrawn(); }
  skin::TsSkinProvider* provider = nullptr;
};

void BM_MainWindowFrameRepaint(benchmark::State& state) {
  MainWindow window;
  if (!window.Ready()) {
    state.SkipWithError("the main window has no skinned frame");
    return;
  }
  const int before = window.provider->ImagePaints();
  for (auto _ : state) {
    window.provider->SkinData().BGChanged = true;
    window.provider->PaintFrame();
  }
  if (window.provider->ImagePaints() - before != static_cast<int>(state.iterations())) {
    state.SkipWithError("the image was not painted every time");
  }
}
BENCHMARK(BM_MainWindowFrameRepaint)->Unit(benchmark::kMicrosecond);

void BM_MainWindowFrameCopy(benchmark::State& state) {
  MainWindow window;
  if (!window.Ready()) {
    state.SkipWithError("the main window has no skinned frame");
    return;
  }
  const pf::Hwnd form = window.program->MainForm().WindowHandle();
  for (auto _ : state) pf::SendMessage(form, pf::WM_NCPAINT, 1, 0);
}
BENCHMARK(BM_MainWindowFrameCopy)->Unit(benchmark::kMicrosecond);

void BM_MainWindowActivationChange(benchmark::State& state) {
  MainWindow window;
  if (!window.Ready()) {
    state.SkipWithError("the main window has no skinned frame");
    return;
  }
  const pf::Hwnd form = window.program->MainForm().WindowHandle();
  bool active = true;
  for (auto _ : state) {
    active = !active;
    pf::SendMessage(form, pf::WM_NCACTIVATE, active ? 1 : 0, 0);
  }
}
BENCHMARK(BM_MainWindowActivationChange)->Unit(benchmark::kMicrosecond);

void BM_MainWindowCaptionHitTest(benchmark::State& state) {
  MainWindow window;
  if (!window.Ready()) {
    state.SkipWithError("the main window has no skinned frame");
    return;
  }
  const pf::Hwnd form = window.program->MainForm().WindowHandle();
  const pf::Rect r = pf::GetWindowRect(form);
  const pf::LParam caption = pf::PointToLParam({r.left + 60, r.top + 10});
  for (auto _ : state) benchmark::DoNotOptimize(pf::SendMessage(form, pf::WM_NCHITTEST, 0, caption));
}
BENCHMARK(BM_MainWindowCaptionHitTest)->Unit(benchmark::kMicrosecond);

// The close button hot, then normal again: two changes of look per iteration.
void CloseButtonHotAndBack(benchmark::State& state, bool fades) {
  MainWindow window;
  if (!window.Ready() || !skin::DefaultManager) {
    state.SkipWithError("the main window has no skinned frame");
    return;
  }
  skin::DefaultManager->Effects().AllowGlowing = fades;
  skin::TsSkinProvider& provider = *window.provider;
  const int before = provider.ImagePaints();
  for (auto _ : state) {
    provider.SetHotButton(pf::HTCLOSE, true);
    provider.SetHotButton(0, true);
  }
  if (provider.ImagePaints() != before) state.SkipWithError("the whole frame was painted again");
}

void BM_CloseButtonHotAndBackFaded(benchmark::State& state) { CloseButtonHotAndBack(state, true); }
BENCHMARK(BM_CloseButtonHotAndBackFaded)->Unit(benchmark::kMicrosecond);

void BM_CloseButtonHotAndBackInPlace(benchmark::State& state) { CloseButtonHotAndBack(state, false); }
BENCHMARK(BM_CloseButtonHotAndBackInPlace)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
