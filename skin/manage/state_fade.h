#pragma once
// How a skinned control shows a change of its state (normal, hot, pressed, default): its old and new looks are
// cross-faded over a few frames of 10 ms instead of jumping, and the glow around a control whose section has one
// follows the same fade.
//
// Each control keeps its fade in its own animation timer (TacThreadedTimer, owned by its skin data): the frames,
// the fade level and the three bitmaps. Every running timer is driven by one shared platform timer of 10 ms that
// exists only while at least one of them runs, so an idle program has no timer at all. Ticks come as messages on
// the user-interface thread, on the program's one clock: a test that lets virtual time pass steps the frames
// exactly.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/bitmap.h"
#include "skin/manage/control_skin_data.h"

namespace skin {

// Draws frame `iteration` of the animated control's fade; answers whether the fade goes on.
using TacAnimProc = bool (*)(TsCommonData& data, int iteration);

class TacThreadedTimer {
 public:
  // Disabled, 1000 ms, 10 frames, no state.
  TacThreadedTimer() = default;
  ~TacThreadedTimer();
  TacThreadedTimer(const TacThreadedTimer&) = delete;
  TacThreadedTimer& operator=(const TacThreadedTimer&) = delete;

  // The timer ticks while it is enabled, has an interval and has something to call.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t ms);
  // A plain tick handler, called when no frame procedure is set.
  void SetOnTimer(std::function<void()> handler);
  // Whether it ticks now.
  bool Running() const;

  // Prepares a fade of `data` towards `newState` and starts it: 10 frames (5 when `fast`), twice as many back to
  // normal, and towards the hot state only the frames its fade level has still to climb. A fade that replaces a
  // running one goes on from the frame last shown. Every fade draws at least its last frame.
  void InitData(TsCommonData* data, int startIteration, bool fast, int newState, TacAnimProc proc);
  // One tick: the next frame (or the plain handler). A tick that comes while one is handled is dropped; past the
  // last frame the timer stops.
  void TimeHandler();
  // Ends the fade where it is: from now on the control shows its new look in full (the repaint is the caller's),
  // so the fade level is the one the fade was heading for, and the bitmaps are let go.
  void Stop();

  // --- The fade ---
  TsCommonData* AnimData = nullptr;
  TacAnimProc AnimProc = nullptr;
  int State = -1;     // the state faded to, -1 none
  int IntState = -1;  // kept for the title buttons' fades
  int OldState = -1;
  int Iterations = 10;
  int Iteration = 0;
  double Glow = 0;  // the fade level 0..255: how far the look is from normal towards hot
  double GlowStep = 0;
  double Value = 0;  // a second level, from 0 at each start
  double ValueStep = 0;
  std::unique_ptr<pf::Bitmap> BmpFrom;  // the old look
  std::unique_ptr<pf::Bitmap> BmpTo;    // the new look
  std::unique_ptr<pf::Bitmap> BmpOut;   // the frame last shown
  int ThreadType = 0;                   // 1 while only the glow fades
  bool Executing = false;
  bool Destroyed = false;
  // Set by a frame procedure that is done with the control's fade for good: whoever ran the tick then lets the
  // control's timer go (a fade back to normal ends so).
  bool ReleaseWanted = false;

 private:
  // Joins or leaves the shared platform timer as the settings now ask.
  void Restart();
  void Finish();

  bool enabled_ = false;
  std::uint32_t interval_ = 1000;
  std::function<void()> onTimer_;
};

// Shows the control's change to `newState`. A control that is not skinned is left alone. The change fades when
// `allowed`, no skin is being changed, the control's cache holds its current look and the manager's effects allow
// animation; otherwise the control is painted again at once in its new state (and, with `withGlow`, its glow shown
// in full while the pointer is over it, else hidden). With `fast` the fade has half the frames; with `withGlow` a
// control whose section has a glow shows it, following the fade. A fade already heading for `newState` goes on as
// it is.
void StartStateFade(TsCommonData& data, int newState, bool withGlow, bool fast, bool allowed);
// One tick of the control's running fade, at once; the control's timer goes when the fade is over for good.
void StepStateFade(TsCommonData& data);
// The frame procedure of a state fade: the old look blended with the new one by the fade level and shown.
bool StateFadeFrame(TsCommonData& data, int iteration);
// The frame procedure when only the glow fades: the glow window's opacity follows the fade level.
bool GlowFadeFrame(TsCommonData& data, int iteration);
// Fades the control's glow alone, in towards `newState` 1 or out towards 0, on the control's timer.
void StartGlowFade(TsCommonData& data, int newState);

// Whether the shared platform timer of the fades exists (some fade runs).
bool FadeTimerRunning();

// Halves to the even neighbour, as the fade's arithmetic rounds whatever mode the floating-point unit is in.
int RoundHalfEven(double value);

}  // namespace skin
