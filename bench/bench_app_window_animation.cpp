// One picture of a window animation of the real program's main window on the headless desktop, under the stored
// skin: the window's image put on a layered window at an opacity (a fading show or hide), and the image stretched
// into a smaller rectangle first (a zoomed show or hide, the costlier kind).
// Goal on the development machine: one picture under 1 ms, so that pictures 10 ms apart keep their pace.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/headless_program.h"
#include "platform/window.h"
#include "platform/window_styles.h"
#include "skin/manage/window_animation.h"

namespace {

struct AnimatedMainWindow : HeadlessProgram {
  AnimatedMainWindow() {
    skin::AnimatedForm target;
    if (!skin::FindAnimatedForm(program->MainForm(), &target)) return;
    image = skin::TakeFormImage(target);
    if (!image) return;
    buffer = pf::Bitmap::Create(image->Width(), image->Height());
    pf::RegisterClass({"BenchAnimation", &pf::DefWindowProc, 0, pf::Cursor::Arrow, -1});
    window = pf::CreateWindowEx(pf::WS_EX_LAYERED | pf::WS_EX_NOACTIVATE | pf::WS_EX_TOOLWINDOW, "BenchAnimation", "",
                                pf::WS_POPUP, 100, 100, image->Width(), image->Height(), 0);
    pf::ShowWindow(window, pf::SW_SHOWNA);
  }
  ~AnimatedMainWindow() {
    if (window) pf::DestroyWindow(window);
  }
  std::unique_ptr<pf::Bitmap> image, buffer;
  pf::Hwnd window = 0;
};

void RunPictures(benchmark::State& state, skin::TacAnimType mode) {
  AnimatedMainWindow main;
  if (!main.window) {
    state.SkipWithError("the main window has no image");
    return;
  }
  // The middle picture of a 200 ms show: half opacity and, zooming, a sixteenth in from each edge.
  const auto pictures = skin::ShowPictures(main.image->GetSize(), 20, 255, mode);
  const skin::AnimationPicture& middle = pictures[10];
  for (auto _ : state) skin::PutPicture(main.window, *main.image, *main.buffer, middle);
  state.counters["width"] = main.image->Width();
  state.counters["height"] = main.image->Height();
}

void BM_MainWindowFadingPicture(benchmark::State& state) { RunPictures(state, skin::TacAnimType::atFading); }
BENCHMARK(BM_MainWindowFadingPicture)->Unit(benchmark::kMicrosecond);

void BM_MainWindowZoomedPicture(benchmark::State& state) { RunPictures(state, skin::TacAnimType::atAero); }
BENCHMARK(BM_MainWindowZoomedPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
