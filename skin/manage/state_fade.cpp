#include "skin/manage/state_fade.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/desktop.h"
#include "platform/window.h"
#include "skin/manage/glow_effect.h"
#include "skin/manage/skin_manager.h"
#include "skin/protocol/command_broadcast.h"
#include "skin/render/bitmap32.h"
#include "skin/render/blend.h"

namespace skin {
namespace {

constexpr std::uint32_t kFramePeriodMs = 10;
constexpr const char* kTickerClass = "TacFadeTicker";
constexpr std::uintptr_t kTickerTimerId = 1;

// Fades are skipped while the desktop session ends, so that a closing program does not animate. That news comes
// with a query-end-session message of the platform, which nothing on Linux sends: the session never ends here.
constexpr bool kSessionEnding = false;

// The one platform timer behind every running fade. It exists only while some fade runs: the first fade that
// starts opens its hidden window and timer, the last one that stops closes them.
class FadeTicker {
 public:
  static FadeTicker& Instance() {
    static FadeTicker ticker;
    return ticker;
  }

  void Join(TacThreadedTimer* timer) {
    const std::uint32_t now = pf::GetTickCount();
    if (Member* member = Find(timer)) {
      member->lastTick = now;  // a restarted timer waits a whole interval again
      return;
    }
    members_.push_back({timer, now});
    if (!Running()) Open();
  }

  void Leave(TacThreadedTimer* timer) {
    members_.erase(std::remove_if(members_.begin(), members_.end(), [&](const Member& m) { return m.timer == timer; }),
                   members_.end());
    if (members_.empty() && !ticking_) Close();
  }

  bool Running() const { return window_ != 0 && pf::IsWindow(window_); }

  // One tick of a timer; a fade that is over for good lets its control's timer go.
  static void RunTick(TacThreadedTimer& timer);

 private:
  struct Member {
    TacThreadedTimer* timer;
    std::uint32_t lastTick;
  };

  Member* Find(const TacThreadedTimer* timer) {
    for (Member& m : members_) {
      if (m.timer == timer) return &m;
    }
    return nullptr;
  }

  void Open() {
    pf::RegisterClass({kTickerClass, &FadeTicker::Procedure, 0, pf::Cursor::Arrow, -1});
    window_ = pf::CreateWindowEx(pf::WS_EX_TOOLWINDOW, kTickerClass, "", pf::WS_POPUP, 0, 0, 0, 0, 0);
    if (window_) pf::SetTimer(window_, kTickerTimerId, kFramePeriodMs);
  }

  void Close() {
    if (!window_) return;
    const pf::Hwnd window = window_;
    window_ = 0;
    pf::KillTimer(window, kTickerTimerId);
    pf::DestroyWindow(window);
  }

  void Tick() {
    ticking_ = true;
    const std::uint32_t now = pf::GetTickCount();
    // Frames may start or end fades (a glow fading out, a control's timer let go): the due timers are taken
    // first, and each is ticked only while it still runs.
    std::vector<TacThreadedTimer*> due;
    for (Member& m : members_) {
      if (m.timer->Interval() <= kFramePeriodMs || now - m.lastTick >= m.timer->Interval()) {
        due.push_back(m.timer);
        m.lastTick = now;
      }
    }
    for (TacThreadedTimer* timer : due) {
      if (Find(timer)) RunTick(*timer);
    }
    ticking_ = false;
    if (members_.empty()) Close();
  }

  static pf::LResult Procedure(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam) {
    if (msg == pf::WM_TIMER && wParam == kTickerTimerId) {
      Instance().Tick();
      return 0;
    }
    return pf::DefWindowProc(hwnd, msg, wParam, lParam);
  }

  std::vector<Member> members_;
  pf::Hwnd window_ = 0;
  bool ticking_ = false;
};

void FadeTicker::RunTick(TacThreadedTimer& timer) {
  timer.TimeHandler();
  if (!timer.ReleaseWanted) return;
  // The fade is over for good: the control lets its timer go.
  TsCommonData* data = timer.AnimData;
  if (data && data->AnimTimer.get() == &timer) data->AnimTimer.reset();
}

// `source`'s pixels over the same place of `target`, as far as both reach.
void CopyPixels(pf::Bitmap& target, const pf::Bitmap& source) {
  const int width = std::min(target.Width(), source.Width());
  const int height = std::min(target.Height(), source.Height());
  for (int y = 0; y < height; ++y) {
    std::memcpy(target.Row(y), source.Row(y), static_cast<std::size_t>(width) * 4);
  }
}

void ShowFrame(pf::Hwnd window, pf::Bitmap& frame) {
  const pf::WindowDcPtr dc = pf::GetDC(window);
  if (!dc) return;
  pf::Dc source(&frame);
  dc->BitBlt(0, 0, frame.Width(), frame.Height(), source, 0, 0, pf::SRCCOPY);
}

std::uint8_t Level(double glow) { return static_cast<std::uint8_t>(std::clamp(RoundHalfEven(glow), 0, 255)); }

}  // namespace

int RoundHalfEven(double value) {
  if (!(value > -1e9 && value < 1e9)) return 0;
  const double below = std::floor(value);
  const double rest = value - below;
  double result = below;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0)) result += 1;
  return static_cast<int>(result);
}

bool FadeTimerRunning() { return FadeTicker::Instance().Running(); }

// ---- The timer ----

TacThreadedTimer::~TacThreadedTimer() {
  Destroyed = true;
  FadeTicker::Instance().Leave(this);
  AnimData = nullptr;
}

void TacThreadedTimer::SetEnabled(bool on) {
  enabled_ = on;
  Restart();
}

void TacThreadedTimer::SetInterval(std::uint32_t ms) {
  interval_ = ms;
  Restart();
}

void TacThreadedTimer::SetOnTimer(std::function<void()> handler) {
  onTimer_ = std::move(handler);
  Restart();
}

bool TacThreadedTimer::Running() const {
  return enabled_ && !Destroyed && interval_ != 0 && (AnimProc != nullptr || onTimer_ != nullptr);
}

void TacThreadedTimer::Restart() {
  if (Running()) {
    FadeTicker::Instance().Join(this);
  } else {
    FadeTicker::Instance().Leave(this);
  }
}

void TacThreadedTimer::Finish() {
  SetEnabled(false);
  State = -1;
}

void TacThreadedTimer::InitData(TsCommonData* data, int startIteration, bool fast, int newState, TacAnimProc proc) {
  // Held, not stopped: it starts again below, and the shared timer should not close and open in between.
  enabled_ = false;
  AnimData = data;
  ThreadType = 0;
  ReleaseWanted = false;
  Value = 0;
  if (!(Glow >= 0 && Glow <= 255)) Glow = 0;
  const bool fromRest = State <= 0;
  Iterations = fast ? 5 : 10;
  if (newState == 0) {
    Iterations *= 2;
    GlowStep = Glow / Iterations;
  } else if (newState == 2) {
    GlowStep = Glow / Iterations;
  } else {
    // Towards the hot look only the frames the level has still to climb, at the usual pace.
    Iterations = fromRest ? std::max(1, RoundHalfEven((255 - Glow) * 10 / 255)) : 10;
    GlowStep = (255 - Glow) / Iterations;
  }
  ValueStep = (255 - Value) / Iterations;
  if ((newState == 2 || (newState == 1 && State == 2)) && BmpOut) BmpFrom = BmpOut->Clone();
  if (newState == 1 && fromRest) {
    // Those frames count from the first: the fade reaches the hot look exactly at its last frame.
    Iteration = 0;
  } else if (newState == 0 && State == 1) {
    Iteration = Glow != 0 ? RoundHalfEven((255 - Glow) * Iterations / 255) : 0;
  } else {
    Iteration = BmpOut ? 0 : startIteration;
  }
  // Every fade draws at least its last frame, so the control never stays on the old look.
  Iteration = std::clamp(Iteration, 0, Iterations - 1);
  AnimProc = proc;
  OldState = State;
  State = newState;
  interval_ = kFramePeriodMs;
  SetEnabled(true);
}

void TacThreadedTimer::TimeHandler() {
  if (Executing || !enabled_ || Destroyed) return;
  Executing = true;
  if (AnimProc) {
    ++Iteration;
    if (Iteration > Iterations || !AnimData || !AnimProc(*AnimData, Iteration)) Finish();
  } else if (onTimer_) {
    onTimer_();
  }
  Executing = false;
}

void TacThreadedTimer::Stop() {
  const bool fading = Running() && AnimProc != nullptr && State >= 0;
  SetEnabled(false);
  if (fading) {
    // The control now shows the look the fade was heading for, and its glow the matching opacity.
    Glow = State == 1 ? 255 : 0;
    if (AnimData) {
      if (State == 1) {
        SetGlowOpacity(AnimData->GlowID, 255);
      } else {
        HideGlow(*AnimData, false);
      }
    }
  }
  State = -1;
  BmpFrom.reset();
  BmpTo.reset();
  BmpOut.reset();
}

// ---- Fades ----

void StepStateFade(TsCommonData& data) {
  if (data.AnimTimer) FadeTicker::RunTick(*data.AnimTimer);
}

void StartStateFade(TsCommonData& data, int newState, bool withGlow, bool fast, bool allowed) {
  if (!data.Skinned()) return;
  const TsSkinManager* manager = data.SkinManager();
  const pf::Hwnd window = data.OwnerHandle();
  const bool canFade = allowed && !SkinChangingFlag && !kSessionEnding && window && !data.CacheEmpty() &&
                       !data.BGChanged && manager && manager->Effects().AllowAnimation;
  if (!canFade) {
    // A fade still running would go on painting its old target over the new look.
    data.StopAnimation();
    data.Invalidate(true);
    // Without a fade nothing would take the glow away later: it goes with the pointer.
    if (withGlow && data.FMouseAbove) {
      ShowGlow(data, window, data.SkinIndex, false, 255);
      SetGlowOpacity(data.GlowID, 255);
    } else if (!data.FMouseAbove) {
      HideGlow(data, false);
    }
    return;
  }
  if (withGlow && newState < 100 && data.GlowID < 0) {
    ShowGlow(data, window, data.SkinIndex, false, data.AnimTimer ? Level(data.AnimTimer->Glow) : 0);
  }
  data.BGChanged = true;
  if (!data.AnimTimer) data.AnimTimer = std::make_unique<TacThreadedTimer>();
  TacThreadedTimer& timer = *data.AnimTimer;
  const int startIteration = std::max(0, 10 * (timer.State == 0 ? 1 : 0) - timer.Iteration + 10);
  if (timer.Running() && timer.ThreadType == 0 && timer.State == newState) return;

  wg::TBitmap& cache = data.Cache();
  if (timer.BmpOut && (timer.BmpOut->Width() != cache.Width() || timer.BmpOut->Height() != cache.Height())) {
    timer.BmpOut.reset();
  }
  timer.BmpFrom = cache.Image()->Clone();
  if (wg::TControl* control = data.OwnerControl()) {
    SendSkinCommandToControl(control, SKC_PREPARE_CACHE);
  } else {
    SendSkinCommand(window, SKC_PREPARE_CACHE);
  }
  if (data.BGChanged || data.CacheEmpty()) {
    // The new look could not be painted yet (the parent is busy): the control paints it when it can.
    timer.Stop();
    return;
  }
  timer.BmpTo = data.Cache().Image()->Clone();
  timer.InitData(&data, startIteration, fast, newState, StateFadeFrame);
  StepStateFade(data);  // the first frame at once
}

bool StateFadeFrame(TsCommonData& data, int iteration) {
  TacThreadedTimer* timer = data.AnimTimer.get();
  const pf::Hwnd window = data.OwnerHandle();
  if (!timer || timer->Iterations <= 0 || !window || !pf::IsWindow(window) || !timer->BmpFrom || !timer->BmpTo) {
    return false;
  }
  const pf::Bitmap& cache = *data.Cache().Image();
  if (!timer->BmpOut || timer->BmpOut->Width() != cache.Width() || timer->BmpOut->Height() != cache.Height()) {
    timer->BmpOut = NewBitmap32(cache.Width(), cache.Height());
  }
  CopyPixels(*timer->BmpOut, *timer->BmpFrom);

  const int state = timer->State;
  const bool last = iteration >= timer->Iterations;
  if (state == 0 || state == 2) {
    timer->Glow -= timer->GlowStep;
  } else if (state == 1) {
    timer->Glow += timer->GlowStep;
  } else {
    timer->Glow = 255 - static_cast<double>(iteration) / timer->Iterations * 255;
  }
  // The last frame of a fade to any look but normal is that look exactly; a fade back to normal runs on until
  // it gets there. A level that could never get there is put there.
  if (last && state != 0) timer->Glow = state == 1 ? 255 : 0;
  if (last && state == 0 && timer->GlowStep <= 0) timer->Glow = 0;
  const std::uint8_t c = Level(timer->Glow);

  // Weight 255 keeps the old look, 0 shows the new one.
  const std::uint8_t weight = state == 1 ? static_cast<std::uint8_t>(255 - c) : c;
  BlendBitmap(*timer->BmpOut, *timer->BmpTo, weight, {0, 0}, timer->BmpTo->Bounds());
  ShowFrame(window, *timer->BmpOut);

  if (!last) {
    SetGlowOpacity(data.GlowID, c);
    if (state == 0 && c < 10) HideGlow(data, false);
    return true;
  }
  if (state == 0 && c > 0) {
    SetGlowOpacity(data.GlowID, c);
    --timer->Iteration;
    return true;
  }
  if (state == 1) {
    SetGlowOpacity(data.GlowID, 255);
  } else {
    HideGlow(data, false);
  }
  if (state == 0) timer->ReleaseWanted = true;
  return false;
}

void StartGlowFade(TsCommonData& data, int newState) {
  if (!data.AnimTimer) data.AnimTimer = std::make_unique<TacThreadedTimer>();
  TacThreadedTimer& timer = *data.AnimTimer;
  if (timer.Running() && timer.ThreadType == 1 && timer.State == newState) return;
  timer.InitData(&data, 0, false, newState, GlowFadeFrame);
  timer.ThreadType = 1;
  StepStateFade(data);
}

bool GlowFadeFrame(TsCommonData& data, int iteration) {
  TacThreadedTimer* timer = data.AnimTimer.get();
  const wg::TComponent* owner = data.OwnerObject();
  if (!timer || !owner || owner->IsDestroying()) return false;
  timer->Glow += timer->State == 1 ? timer->GlowStep : -timer->GlowStep;
  if (iteration >= timer->Iterations) timer->Glow = timer->State == 1 ? 255 : 0;
  SetGlowOpacity(data.GlowID, Level(timer->Glow));
  if (iteration < timer->Iterations) return true;
  if (timer->State != 1) HideGlow(data, false);
  return false;
}

}  // namespace skin
