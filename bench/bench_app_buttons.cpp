// The main window of the real program on the headless desktop, under the stored skin: Calculate painted again in
// each of its states, from its cache (warm: the cache is up to date and only copied) and from scratch (cold: the
// parent's background asked for, the section, border and caption painted into the cache, then copied); and the
// whole window painted again with every control in it; and one frame of Calculate's fade to its hot look (the old
// look blended with the new one and shown).
// Goals on the development machine: a warm Calculate repaint under 30 us, a cold one under 150 us, the whole main
// window under 1 ms, a fade frame under 20 us.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/headless_program.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/button.h"
#include "platform/system.h"
#include "skin/controls/skinned_button.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/state_fade.h"

namespace {

struct MainWindow : HeadlessProgram {
  MainWindow() {
    calculate = dynamic_cast<skin::TsButton*>(program->MainForm().FindComponent("sButton1"));
    // The focus in the feed field: Calculate's state is then the one each benchmark sets.
    if (auto* feed = dynamic_cast<wg::TWinControl*>(program->MainForm().FindComponent("edFeed"))) feed->SetFocus();
    pf::PumpMessages();
  }
  skin::TsButton* calculate = nullptr;
};

// Puts Calculate into a state: 0 normal, 1 hot (the pointer over it), 2 pressed (pushed by the keyboard).
void EnterState(skin::TsButton& button, int state) {
  button.SkinData().FMouseAbove = state == skin::csHot;
  pf::SendMessage(button.WindowHandle(), pf::BM_SETSTATE, state == skin::csPressed ? 1 : 0, 0);
  button.SkinData().Invalidate(true);
}

void Repaint(benchmark::State& state, bool cold) {
  MainWindow window;
  skin::TsButton* button = window.calculate;
  if (!button || !button->SkinData().Skinned()) {
    state.SkipWithError("Calculate is not a skinned button");
    return;
  }
  const int wanted = static_cast<int>(state.range(0));
  EnterState(*button, wanted);
  if (button->ButtonState() != wanted) state.SkipWithError("Calculate is not in the state asked for");
  const pf::Hwnd hwnd = button->WindowHandle();
  for (auto _ : state) {
    if (cold) {
      button->SkinData().Invalidate(true);
    } else {
      pf::RedrawWindow(hwnd, nullptr, nullptr, pf::RDW_INVALIDATE | pf::RDW_ERASE | pf::RDW_UPDATENOW);
    }
  }
  state.SetLabel(wanted == 0 ? "normal" : wanted == 1 ? "hot" : "pressed");
}

void BM_CalculateRepaintWarm(benchmark::State& state) { Repaint(state, false); }
BENCHMARK(BM_CalculateRepaintWarm)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_CalculateRepaintCold(benchmark::State& state) { Repaint(state, true); }
BENCHMARK(BM_CalculateRepaintCold)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_CalculateFadeFrame(benchmark::State& state) {
  MainWindow window;
  skin::TsButton* button = window.calculate;
  if (!button || !button->SkinData().Skinned()) {
    state.SkipWithError("Calculate is not a skinned button");
    return;
  }
  skin::TsCommonData& data = button->SkinData();
  // The pointer comes: the fade to the hot look starts and shows its first frame. Its next frames are drawn here,
  // each from the same level, without the clock's ticks.
  data.FMouseAbove = true;
  data.BGChanged = false;
  skin::StartStateFade(data, skin::csHot, false, false, true);
  if (!data.AnimationRunning()) {
    state.SkipWithError("no fade runs");
    return;
  }
  skin::TacThreadedTimer& timer = *data.AnimTimer;
  for (auto _ : state) {
    timer.Glow = 76.5;
    benchmark::DoNotOptimize(skin::StateFadeFrame(data, 4));
  }
  state.SetLabel(std::to_string(button->Width()) + " x " + std::to_string(button->Height()));
  data.StopAnimation();
}
BENCHMARK(BM_CalculateFadeFrame)->Unit(benchmark::kMicrosecond);

void BM_MainWindowRepaint(benchmark::State& state) {
  MainWindow window;
  const pf::Hwnd form = window.program->MainForm().WindowHandle();
  for (auto _ : state) {
    pf::RedrawWindow(form, nullptr, nullptr,
                     pf::RDW_INVALIDATE | pf::RDW_ERASE | pf::RDW_FRAME | pf::RDW_ALLCHILDREN | pf::RDW_UPDATENOW);
  }
}
BENCHMARK(BM_MainWindowRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
