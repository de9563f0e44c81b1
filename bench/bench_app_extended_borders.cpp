// The real program's main window with the skin manager's extended borders turned on, on the headless desktop under
// the stored skin: one update of the border window with a redraw (the form's image painted again, the shadow laid
// around it and the picture put on the layered window, as an activation or a skin change does), and one that only
// follows a move of the form (no new picture), as a caption drag does for every step.
// Goals on the development machine: the update with redraw under 1 ms; a move under 20 us. Each benchmark stops with
// an error when its update did not do what it stands for.
#include <benchmark/benchmark.h>

#include "bench/headless_program.h"
#include "platform/window.h"
#include "skin/frame/border_form.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"

namespace {

struct BorderedMainWindow : HeadlessProgram {
  BorderedMainWindow() {
    provider = dynamic_cast<skin::TsSkinProvider*>(program->MainForm().FindComponent("sSkinProvider1"));
    if (skin::DefaultManager) skin::DefaultManager->SetExtendedBorders(true);
    pf::PumpMessages();
  }
  skin::TacBorderForm* Border() const { return provider ? provider->BorderForm() : nullptr; }
  skin::TsSkinProvider* provider = nullptr;
};

void BM_ExtendedBordersUpdateWithRedraw(benchmark::State& state) {
  BorderedMainWindow window;
  skin::TacBorderForm* border = window.Border();
  if (!border || !border->Handle()) {
    state.SkipWithError("the main window has no border window");
    return;
  }
  const int before = border->Compositions();
  for (auto _ : state) {
    window.provider->SkinData().BGChanged = true;
    border->UpdateExBordersPos(true, 255);
  }
  if (border->Compositions() - before != static_cast<int>(state.iterations())) {
    state.SkipWithError("the border's picture was not made every time");
  }
}
BENCHMARK(BM_ExtendedBordersUpdateWithRedraw)->Unit(benchmark::kMicrosecond);

void BM_ExtendedBordersFollowAMove(benchmark::State& state) {
  BorderedMainWindow window;
  skin::TacBorderForm* border = window.Border();
  if (!border || !border->Handle()) {
    state.SkipWithError("the main window has no border window");
    return;
  }
  const pf::Hwnd form = window.program->MainForm().WindowHandle();
  const pf::Rect start = pf::GetWindowRect(form);
  const int before = border->Compositions();
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 50;
    pf::SetWindowPos(form, 0, start.left + step, start.top, 0, 0,
                     pf::SWP_NOSIZE | pf::SWP_NOZORDER | pf::SWP_NOACTIVATE | pf::SWP_NOREDRAW);
  }
  if (border->Compositions() != before) state.SkipWithError("a move made a new picture");
  const pf::Rect placed = pf::GetWindowRect(border->Handle());
  if (placed.left != pf::GetWindowRect(form).left - window.provider->BorderGeometry().OffsetX()) {
    state.SkipWithError("the border did not follow the form");
  }
}
BENCHMARK(BM_ExtendedBordersFollowAMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
