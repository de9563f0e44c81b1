#pragma once
// Window animations. A skinned form that is shown fades in (or grows from a little smaller while fading in) on a
// layered window of its own that lies exactly over it; a form that was hidden leaves its image on such a window,
// which fades out (or shrinks while fading); after a skin change a form's new look fades in over its old one.
//
// A time of T ms plays T div 10 frames, that is T div 10 + 1 pictures; below 10 ms nothing is played. Pictures
// are paced 10 ms apart on the program's one clock: between two of them the show and skin-change animations sleep
// until the next one is due, and the hide animation runs on a 10 ms timer, so the hidden form's program goes on.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "skin/manage/skin_options.h"
#include "widget/forms.h"

namespace skin {

class TsCommonData;
class TsSkinManager;

inline constexpr std::uint32_t kAnimationFrameMs = 10;

// True while a show, hide-start or skin-change animation is being played.
extern bool AnimationRunning;

// The number of frames of an animation of timeMs milliseconds (pictures are one more).
int AnimationFrames(unsigned timeMs);

// One picture of an animation: the window's opacity and where the form's image is drawn in the window (the whole
// window unless zooming).
struct AnimationPicture {
  std::uint8_t opacity = 0;
  pf::Rect rect;
  bool operator==(const AnimationPicture& other) const { return opacity == other.opacity && rect == other.rect; }
};
// The pictures of a show animation of a size image: opacity up to finalOpacity, in zoom mode growing from an
// eighth inside each edge to the whole image.
std::vector<AnimationPicture> ShowPictures(pf::Size size, int frames, int finalOpacity, TacAnimType mode);
// The pictures of a hide animation: opacity down from startOpacity to 0, in zoom mode shrinking from the whole
// image to an eighth inside each edge.
std::vector<AnimationPicture> HidePictures(pf::Size size, int frames, int startOpacity, TacAnimType mode);

// A form as the animations see it; its frame provider fills it in.
struct AnimatedForm {
  wg::TCustomForm* form = nullptr;
  TsCommonData* data = nullptr;             // its cache holds the form's whole window image
  std::function<void()> paintImage;         // paints that image again now
  std::function<void(bool)> setAnimating;   // the frame is not painted while true
  std::function<void(int)> afterAnimation;  // 0 after a show, 1 after a hide
  bool allowed = false;                     // its frame is drawn and its provider allows animation
  std::function<void()> skipAnimations;     // no further animation of it (the program is ending)
};
// The frame registers how to find a form's provider: false for a form without one.
void SetAnimatedFormFinder(std::function<bool(wg::TCustomForm&, AnimatedForm*)> finder);
bool FindAnimatedForm(wg::TCustomForm& form, AnimatedForm* target);

// Called with every picture put on an animation window (tests and benchmarks count and check them).
void SetPictureObserver(std::function<void(pf::Hwnd window, const AnimationPicture&)> observer);

// The form's image as the animations show it: its window image with every pixel opaque, and what lies outside
// the window's shape cleared. Null without an image.
std::unique_ptr<pf::Bitmap> TakeFormImage(AnimatedForm& target);

// A form's window with its own look back once an animation no longer holds it: layered at `opacity` when the form
// blends, not layered at all otherwise.
void GiveBackOwnOpacity(pf::Hwnd hwnd, bool blends, std::uint8_t opacity);

// One picture: `image` composed into `buffer` (its size) as the picture says and put on the layered window.
void PutPicture(pf::Hwnd window, const pf::Bitmap& image, pf::Bitmap& buffer, const AnimationPicture& picture);

// Plays the show animation of a form that has just become visible and returns when it is over; the form is kept
// almost fully transparent until then, so that only the animation is seen.
void AnimateFormShow(AnimatedForm& target, unsigned timeMs, int finalOpacity, TacAnimType mode);
// Starts the hide animation of a form that has just been hidden and returns; its pictures follow on a 10 ms timer.
// While the application is terminating every picture is played before returning.
void AnimateFormHide(AnimatedForm& target, unsigned timeMs, TacAnimType mode);
// Plays the fade from a form's old look (as it was shown) to its new one, over the form that already shows the new
// one (zoom: the new look grows, as on showing); returns when it is over.
void AnimateSkinChange(AnimatedForm& target, const pf::Bitmap& oldLook, unsigned timeMs, int finalOpacity, bool zoom);

// Whether a hide animation still has pictures to show; the animation window it holds.
bool HideAnimationRunning();
pf::Hwnd HideAnimationWindow();
// Ends the running hide animation where it is.
void StopHideAnimation();
// Waits, handling messages, until no animation runs or boundMs have passed; false when one still runs.
bool WaitForAnimations(std::uint32_t boundMs);

// At program end, when the application window goes: the main form's hide animation, played to its end before
// returning (bounded, with messages handled) when the manager's settings ask for one.
void PlayProgramEndHide(TsSkinManager& manager);

// Answers the skin manager's freeze and release of forms around a skin change.
void RegisterWindowAnimations();

}  // namespace skin
