#pragma once
// The skin's own minimize and restore animation. When a skinned form is minimized, a picture of it shrinks
// towards the desktop's panel while it fades out; when it is restored, the picture grows back to the form's place
// while it fades in, and then the form itself shows again. The steps come 10 ms apart on the engine's shared
// animation timer (state_fade.h), so they follow the program's one clock: a script's `wait` steps them exactly,
// and the program goes on answering between them.
//
// Whether anything is played depends on desktop composition: without it the form is only made transparent before
// it is minimized, and the restore shows it again at once, without pictures.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "skin/manage/state_fade.h"

namespace skin {

class TsSkinProvider;

// Panel edges of the target point.
inline constexpr std::uint32_t kPanelLeft = 1, kPanelTop = 2, kPanelRight = 4, kPanelBottom = 8;

class TacMinTimer : public TacThreadedTimer {
 public:
  // Made for the provider's form: the animation's data is prepared at once.
  explicit TacMinTimer(TsSkinProvider& owner);
  ~TacMinTimer();
  TacMinTimer(const TacMinTimer&) = delete;
  TacMinTimer& operator=(const TacMinTimer&) = delete;

  // The opacity the picture starts from: the form's own (its alpha blend value, or 255), a quarter of it when
  // steps are played and the animation is longer than one step.
  std::uint8_t AlphaFrom() const;
  // Everything a new minimize starts from: the step count and sizes, the form's rectangle and the target, the
  // picture's bitmap and, when steps are played, the animation window with a copy of the form on it.
  void InitData();
  // The target on the panel and the movement per step towards it.
  void UpdateDstRect();
  // An empty rectangle at the panel's inner edge, level with the form's centre; on a desktop without panel, the
  // screen's bottom edge. Sets TBPosition.
  pf::Rect GetRectTo();
  // One step of the animation (a step that comes while one runs returns at once).
  void TimeHandler();
  // Whether steps are played at all: only desktop composition blends them. With extended borders the border window
  // is freed while the form is minimized, and the picture is the form's own window.
  bool Animates() const;
  // Starts the 10 ms steps.
  void StartSteps();
  // The window the pictures are shown on, made (hidden, empty) when there is none; false when it cannot be.
  bool MakeAnimForm();
  // The picture of the form that the steps show (SavedImage), taken when a minimize starts.
  void SetSavedImage(std::unique_ptr<pf::Bitmap> image);

  double CurrentAlpha = 0;
  double BlendStep = 0;
  double CurRight = 0, CurLeft = 0, CurTop = 0, CurBottom = 0;
  int StepCount = 1;
  int XFrom = 0, YFrom = 0;
  int XTo = 0, YTo = 0;
  double DeltaX = 0, DeltaY = 0;
  double DeltaW = 0, DeltaH = 0;
  std::uint8_t AlphaOrigin = 255;
  std::uint8_t AlphaTo = 0;
  pf::Rect RectFrom;
  pf::Rect RectTo;
  std::uint32_t TBPosition = 0;
  pf::Hwnd AnimForm = 0;
  TsSkinProvider* sp = nullptr;
  pf::Hwnd FormHandle = 0;
  std::unique_ptr<pf::Bitmap> SavedImage;  // given with SetSavedImage
  std::unique_ptr<pf::Bitmap> AlphaBmp;
  bool Minimized = false;
  bool AlphaFormWasCreated = false;

 private:
  void Step();
  void MinimizeStep();
  void RestoreStep();
  void DrawPicture();
  void FinishMinimize();
  void FinishRestore();
  void FreeAnimForm();
  // The saved picture, or a halved copy of it at least as large as width x height.
  const pf::Bitmap& PictureFor(int width, int height);

  std::vector<std::unique_ptr<pf::Bitmap>> halves_;  // the saved picture halved, halved again, ...
};

// One step put on the animation window, as tests and benchmarks see it: the picture's opacity and where it is
// drawn on the screen (an empty rectangle for the last step of a minimize, which shows nothing).
struct MinimizeStepPicture {
  std::uint8_t opacity = 0;
  pf::Rect screenRect;
  bool minimizing = true;
};
void SetMinimizeStepObserver(std::function<void(const MinimizeStepPicture&)> observer);

// The platform's own minimize animation switched off for a scope, and its setting always given back.
class PlatformMinimizeAnimationOff {
 public:
  PlatformMinimizeAnimationOff();
  ~PlatformMinimizeAnimationOff();
  PlatformMinimizeAnimationOff(const PlatformMinimizeAnimationOff&) = delete;
  PlatformMinimizeAnimationOff& operator=(const PlatformMinimizeAnimationOff&) = delete;

 private:
  bool was_;
};

// Lets the application window's minimize and restore commands minimize and restore the main form with its
// animation.
void RegisterMinimizeAnimation();

}  // namespace skin
