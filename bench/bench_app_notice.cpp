// The notice of the real program's explanation window on the headless desktop, under the stored skin: one scroll
// step from the input event to the repainted memo and bar, by a key (Page Down and Page Up in turn, a page each)
// and by a click on the bar's arrows (down and up in turn, a line each); and the memo's frame (border and bar)
// painted again on its own.
// Goal on the development machine: a scroll step under 200 us, key or click.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/headless_program.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/edit.h"
#include "platform/input.h"
#include "platform/scroll_bar.h"
#include "platform/system.h"
#include "skin/controls/skinned_memo.h"

namespace {

struct Notice : HeadlessProgram {
  Notice() {
    program->ExplanationForm().Show();
    pf::PumpMessages();
    memo = dynamic_cast<skin::TsMemo*>(program->ExplanationForm().FindComponent("sMemo1"));
    if (!memo || !memo->Handler()) return;
    memo->SetFocus();
    // A middle line, from which a page goes either way.
    pf::SendMessage(memo->WindowHandle(), pf::EM_SETSEL, 0, 0);
    pf::SendMessage(memo->WindowHandle(), pf::WM_VSCROLL, pf::MakeWParam(pf::SB_THUMBPOSITION, 10), 0);
    pf::PumpMessages();
  }
  int Position() const {
    pf::ScrollInfo info;
    info.mask = pf::SIF_POS;
    pf::GetScrollInfo(memo->WindowHandle(), pf::SB_VERT, &info);
    return info.pos;
  }
  pf::Point PartOnScreen(int part) const {
    const pf::Rect window = pf::GetWindowRect(memo->WindowHandle());
    const pf::Rect r = skin::ScrollPartRect(memo->WindowHandle(), true, part);
    return {window.left + (r.left + r.right) / 2, window.top + (r.top + r.bottom) / 2};
  }
  skin::TsMemo* memo = nullptr;
};

void Key(int vk) {
  pf::InputEvent e;
  e.kind = pf::InputEvent::Kind::KeyDown;
  e.virtualKey = vk;
  pf::QueueInput(e);
  e.kind = pf::InputEvent::Kind::KeyUp;
  pf::QueueInput(e);
}

void Click(pf::Point p) {
  pf::InputEvent e;
  e.screen = p;
  e.kind = pf::InputEvent::Kind::MouseMove;
  pf::QueueInput(e);
  e.kind = pf::InputEvent::Kind::MouseDown;
  pf::QueueInput(e);
  e.kind = pf::InputEvent::Kind::MouseUp;
  pf::QueueInput(e);
}

void BM_NoticeScrollStepByKey(benchmark::State& state) {
  Notice notice;
  if (!notice.memo || !notice.memo->Handler()) {
    state.SkipWithError("the notice is not a skinned memo");
    return;
  }
  // The caret at the first line shown goes along a page each way: Page Down and Page Up each scroll a page.
  const pf::Hwnd window = notice.memo->WindowHandle();
  const auto first = static_cast<pf::WParam>(pf::SendMessage(window, pf::EM_LINEINDEX, 10));
  pf::SendMessage(window, pf::EM_SETSEL, first, static_cast<pf::LParam>(first));
  pf::PumpMessages();
  const int start = notice.Position();
  bool down = true;
  for (auto _ : state) {
    Key(down ? pf::VK_NEXT : pf::VK_PRIOR);
    pf::PumpMessages();
    down = !down;
  }
  const int before = notice.Position();
  Key(down ? pf::VK_NEXT : pf::VK_PRIOR);
  pf::PumpMessages();
  if (start != 10 || notice.Position() == before) state.SkipWithError("the keys did not scroll the notice");
}
BENCHMARK(BM_NoticeScrollStepByKey)->Unit(benchmark::kMicrosecond);

void BM_NoticeScrollStepByArrow(benchmark::State& state) {
  Notice notice;
  if (!notice.memo || !notice.memo->Handler()) {
    state.SkipWithError("the notice is not a skinned memo");
    return;
  }
  const pf::Point down = notice.PartOnScreen(skin::spArrowAfter), up = notice.PartOnScreen(skin::spArrowBefore);
  const int start = notice.Position();
  bool downward = true;
  for (auto _ : state) {
    Click(downward ? down : up);
    pf::PumpMessages();
    downward = !downward;
  }
  Click(down);
  pf::PumpMessages();
  if (notice.Position() == start) state.SkipWithError("a click on the down arrow did not scroll the notice");
}
BENCHMARK(BM_NoticeScrollStepByArrow)->Unit(benchmark::kMicrosecond);

void BM_NoticeFrameRepaint(benchmark::State& state) {
  Notice notice;
  if (!notice.memo || !notice.memo->Handler()) {
    state.SkipWithError("the notice is not a skinned memo");
    return;
  }
  const pf::Hwnd window = notice.memo->WindowHandle();
  for (auto _ : state) {
    pf::RedrawWindow(window, nullptr, nullptr, pf::RDW_INVALIDATE | pf::RDW_FRAME | pf::RDW_UPDATENOW);
  }
}
BENCHMARK(BM_NoticeFrameRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
