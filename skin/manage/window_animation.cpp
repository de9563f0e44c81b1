#include "skin/manage/window_animation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "platform/dc.h"
#include "platform/desktop.h"
#include "platform/region.h"
#include "platform/window.h"
#include "platform/window_styles.h"
#include "skin/manage/control_skin_data.h"
#include "skin/manage/manager_seams.h"
#include "skin/manage/skin_manager.h"
#include "widget/graphics.h"

namespace skin {

bool AnimationRunning = false;

namespace {

constexpr const char* kAnimationClass = "TacAnimationWindow";

std::function<bool(wg::TCustomForm&, AnimatedForm*)>& Finder() {
  static std::function<bool(wg::TCustomForm&, AnimatedForm*)> finder;
  return finder;
}

std::function<void(pf::Hwnd, const AnimationPicture&)>& Observer() {
  static std::function<void(pf::Hwnd, const AnimationPicture&)> observer;
  return observer;
}

std::uint8_t RoundOpacity(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

pf::Rect RoundRect(double l, double t, double r, double b) {
  return {static_cast<int>(std::lround(l)), static_cast<int>(std::lround(t)), static_cast<int>(std::lround(r)),
          static_cast<int>(std::lround(b))};
}

// Keeps AnimationRunning set for a scope and clears it on every way out.
class RunningScope {
 public:
  RunningScope() { AnimationRunning = true; }
  ~RunningScope() { AnimationRunning = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;
};

constexpr std::uintptr_t kHideTimerId = 1;

void HideTimerTicked(pf::Hwnd window);

pf::LResult AnimationProcedure(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam) {
  // The picture stands in for a form: the mouse and the activation go to what lies under it.
  if (msg == pf::WM_NCHITTEST) return pf::HTTRANSPARENT;
  if (msg == pf::WM_MOUSEACTIVATE) return pf::MA_NOACTIVATE;
  if (msg == pf::WM_TIMER && wParam == kHideTimerId) {
    HideTimerTicked(hwnd);
    return 0;
  }
  return pf::DefWindowProc(hwnd, msg, wParam, lParam);
}

// A temporary layered window over the form's window rectangle, directly above the form (topmost for a topmost
// form), not yet shown.
pf::Hwnd CreateAnimationWindow(pf::Hwnd form) {
  pf::RegisterClass({kAnimationClass, &AnimationProcedure, 0, pf::Cursor::Arrow, -1});
  std::uint32_t exStyle = pf::WS_EX_LAYERED | pf::WS_EX_TRANSPARENT | pf::WS_EX_TOOLWINDOW | pf::WS_EX_NOACTIVATE;
  if (pf::GetExStyle(form) & pf::WS_EX_TOPMOST) exStyle |= pf::WS_EX_TOPMOST;
  const pf::Rect r = pf::GetWindowRect(form);
  const pf::Hwnd window = pf::CreateWindowEx(exStyle, kAnimationClass, "", pf::WS_POPUP, r.left, r.top, r.Width(),
                                             r.Height(), 0);
  if (!window) return 0;
  const pf::Hwnd inFront = pf::GetWindow(form, pf::GW_HWNDPREV);
  pf::SetWindowPos(window, inFront && inFront != window ? inFront : pf::HWND_TOP, 0, 0, 0, 0,
                   pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOACTIVATE);
  return window;
}

// Draws one picture of `image` into `buffer`: the whole image, or (zooming) the image stretched into rect over a
// fully transparent buffer.
void ComposePicture(const pf::Bitmap& image, pf::Bitmap& buffer, const pf::Rect& rect) {
  if (rect == image.Bounds()) {
    for (int y = 0; y < image.Height(); ++y) std::copy_n(image.Row(y), image.Width(), buffer.Row(y));
    return;
  }
  for (int y = 0; y < buffer.Height(); ++y) std::fill_n(buffer.Row(y), buffer.Width(), 0u);
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  pf::Dc source(const_cast<pf::Bitmap*>(&image));
  pf::Dc target(&buffer);
  target.SetStretchBltMode(pf::HALFTONE);
  target.StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), source, 0, 0, image.Width(), image.Height(),
                    pf::SRCCOPY);
}

void ShowPicture(pf::Hwnd window, const pf::Bitmap& picture, const AnimationPicture& step) {
  pf::UpdateLayeredWindow(window, nullptr, picture, {0, 0}, step.opacity);
  if (Observer()) Observer()(window, step);
}

// Sleeps until the tick `due` on the program's one clock (no busy waiting).
void SleepUntil(std::uint32_t due) {
  const auto left = static_cast<std::int32_t>(due - pf::GetTickCount());
  if (left > 0) pf::Sleep(static_cast<std::uint32_t>(left));
}

// Plays pictures one after another, 10 ms apart, on window: the image composed for each.
// The window shows each picture at the picture's opacity, or at `windowOpacity` when one is given.
void PlayPictures(pf::Hwnd window, const std::vector<AnimationPicture>& pictures,
                  const std::function<void(const AnimationPicture&, pf::Bitmap&)>& compose, pf::Size size,
                  std::optional<std::uint8_t> windowOpacity = std::nullopt) {
  auto buffer = pf::Bitmap::Create(size.cx, size.cy);
  std::uint32_t due = pf::GetTickCount();
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (i > 0) SleepUntil(due);
    compose(pictures[i], *buffer);
    AnimationPicture shown = pictures[i];
    if (windowOpacity) shown.opacity = *windowOpacity;
    ShowPicture(window, *buffer, shown);
    due += kAnimationFrameMs;
  }
}

bool ApplicationTerminating() { return wg::Application && wg::Application->Terminated(); }

// The process-wide hide animation: it owns the animation window and the images until its last picture. Its 10 ms
// timer ticks on the animation window and goes with it.
class HideTimer {
 public:
  HideTimer() = default;
  ~HideTimer() { Release(); }
  HideTimer(const HideTimer&) = delete;
  HideTimer& operator=(const HideTimer&) = delete;

  void Start(pf::Hwnd window, std::unique_ptr<pf::Bitmap> image, std::vector<AnimationPicture> pictures,
             std::function<void(int)> afterAnimation) {
    Release();  // an unfinished previous animation ends where it is
    window_ = window;
    source_ = std::move(image);
    picture_ = pf::Bitmap::Create(source_->Width(), source_->Height());
    pictures_ = std::move(pictures);
    afterAnimation_ = std::move(afterAnimation);
    eventCalled_ = false;
    next_ = 0;
    pf::UpdateLayeredWindow(window_, nullptr, *source_, {0, 0}, 255);
    pf::ShowWindow(window_, pf::SW_SHOWNA);
    pf::SetWindowPos(window_, pf::HWND_TOPMOST, 0, 0, 0, 0,
                     pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOACTIVATE | pf::SWP_NOREDRAW);
    if (ApplicationTerminating()) {
      std::uint32_t due = pf::GetTickCount();
      while (Running()) {
        if (next_ > 0) SleepUntil(due);
        Tick();
        due += kAnimationFrameMs;
      }
      return;
    }
    Tick();
    if (Running()) pf::SetTimer(window_, kHideTimerId, kAnimationFrameMs);
  }

  bool Running() const { return window_ != 0; }
  pf::Hwnd Window() const { return window_; }

  void Tick() {
    if (!window_) return;
    if (next_ < pictures_.size()) {
      PutPicture(window_, *source_, *picture_, pictures_[next_++]);
    }
    if (next_ >= pictures_.size()) Release();
  }

  // Ends the animation where it is: the window and the images go, and the end is told once.
  void Release() {
    if (window_ && pf::IsWindow(window_)) {
      pf::KillTimer(window_, kHideTimerId);
      pf::DestroyWindow(window_);
    }
    window_ = 0;
    source_.reset();
    picture_.reset();
    pictures_.clear();
    if (!eventCalled_ && afterAnimation_) {
      eventCalled_ = true;
      auto after = std::move(afterAnimation_);
      after(1);
    }
    afterAnimation_ = nullptr;
  }

 private:
  pf::Hwnd window_ = 0;
  std::unique_ptr<pf::Bitmap> source_, picture_;
  std::vector<AnimationPicture> pictures_;
  std::size_t next_ = 0;
  std::function<void(int)> afterAnimation_;
  bool eventCalled_ = true;
};

std::unique_ptr<HideTimer>& HideTimerInstance() {
  static std::unique_ptr<HideTimer> timer;
  return timer;
}

HideTimer& TheHideTimer() {
  auto& timer = HideTimerInstance();
  if (!timer) timer = std::make_unique<HideTimer>();
  return *timer;
}

void HideTimerTicked(pf::Hwnd window) {
  if (HideTimerInstance() && HideTimerInstance()->Window() == window) HideTimerInstance()->Tick();
}

pf::Hwnd FormWindow(const AnimatedForm& target) {
  return target.form && target.form->HandleAllocated() ? target.form->WindowHandle() : 0;
}

}  // namespace

int AnimationFrames(unsigned timeMs) { return static_cast<int>(timeMs / kAnimationFrameMs); }

std::vector<AnimationPicture> ShowPictures(pf::Size size, int frames, int finalOpacity, TacAnimType mode) {
  const double target = std::clamp(finalOpacity, 0, 255);
  const pf::Rect whole{0, 0, size.cx, size.cy};
  if (frames <= 0) return {AnimationPicture{RoundOpacity(target), whole}};
  std::vector<AnimationPicture> pictures;
  const double step = target / frames;
  const double dx = size.cx / 8.0 / frames, dy = size.cy / 8.0 / frames;
  double opacity = 0;
  double l = size.cx / 8.0, t = size.cy / 8.0, r = size.cx - l, b = size.cy - t;
  for (int i = 0; i <= frames; ++i) {
    opacity = std::min(target, opacity + step);
    // Once an edge would leave the image, the image is shown whole.
    const bool whole_ = mode != TacAnimType::atAero || std::lround(l) <= 0 || std::lround(t) <= 0;
    pictures.push_back({RoundOpacity(opacity), whole_ ? whole : RoundRect(l, t, r, b)});
    l -= dx;
    t -= dy;
    r += dx;
    b += dy;
  }
  return pictures;
}

std::vector<AnimationPicture> HidePictures(pf::Size size, int frames, int startOpacity, TacAnimType mode) {
  if (frames <= 0) return {};
  std::vector<AnimationPicture> pictures;
  const double start = std::clamp(startOpacity, 0, 255);
  const double step = start / frames;
  const double dx = size.cx / 8.0 / frames, dy = size.cy / 8.0 / frames;
  double opacity = start;
  double l = 0, t = 0, r = size.cx, b = size.cy;
  for (int i = 0; i <= frames; ++i) {
    opacity = std::max(0.0, opacity - step);
    const pf::Rect rect = mode == TacAnimType::atAero ? RoundRect(l, t, r, b) : pf::Rect{0, 0, size.cx, size.cy};
    pictures.push_back({RoundOpacity(opacity), rect});
    l += dx;
    t += dy;
    r -= dx;
    b -= dy;
  }
  return pictures;
}

void PutPicture(pf::Hwnd window, const pf::Bitmap& image, pf::Bitmap& buffer, const AnimationPicture& picture) {
  ComposePicture(image, buffer, picture.rect);
  ShowPicture(window, buffer, picture);
}

void SetAnimatedFormFinder(std::function<bool(wg::TCustomForm&, AnimatedForm*)> finder) {
  Finder() = std::move(finder);
}

bool FindAnimatedForm(wg::TCustomForm& form, AnimatedForm* target) { return Finder() && Finder()(form, target); }

void SetPictureObserver(std::function<void(pf::Hwnd, const AnimationPicture&)> observer) {
  Observer() = std::move(observer);
}

namespace {

// A copy of a window's picture with every pixel opaque, and what lies outside the window's shape (its see-through
// corners) cleared.
std::unique_ptr<pf::Bitmap> OpaquePicture(pf::Hwnd hwnd, const pf::Bitmap& source) {
  const pf::Rect window = pf::GetWindowRect(hwnd);
  if (window.Width() <= 0 || window.Height() <= 0) return nullptr;
  auto image = pf::Bitmap::Create(window.Width(), window.Height());
  const std::optional<pf::Region> shape = pf::GetWindowRgn(hwnd);
  const int width = std::min(image->Width(), source.Width());
  for (int y = 0; y < std::min(image->Height(), source.Height()); ++y) {
    const std::uint32_t* from = source.Row(y);
    std::uint32_t* to = image->Row(y);
    for (int x = 0; x < width; ++x) {
      if (shape && !shape->Contains({x, y})) continue;
      to[x] = from[x] | 0xFF000000u;
    }
  }
  return image;
}

// What a top-level window shows now, children and all; null when it has not been drawn at its size.
std::unique_ptr<pf::Bitmap> ShownPicture(pf::Hwnd hwnd) {
  const std::shared_ptr<const pf::Bitmap> surface = pf::GetSurface(hwnd);
  if (!surface || surface->GetSize() != pf::GetWindowRect(hwnd).GetSize()) return nullptr;
  return OpaquePicture(hwnd, *surface);
}

// Mixes `over` into `under` by weight/255 on every channel (both images premultiplied and of one size).
void Mix(const pf::Bitmap& under, const pf::Bitmap& over, std::uint32_t weight, pf::Bitmap& out) {
  const int height = std::min({under.Height(), over.Height(), out.Height()});
  const int width = std::min({under.Width(), over.Width(), out.Width()});
  for (int y = 0; y < height; ++y) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(under.Row(y));
    const auto* b = reinterpret_cast<const std::uint8_t*>(over.Row(y));
    auto* o = reinterpret_cast<std::uint8_t*>(out.Row(y));
    for (int i = 0; i < width * 4; ++i) o[i] = static_cast<std::uint8_t>((a[i] * (255 - weight) + b[i] * weight) / 255);
  }
}

}  // namespace

std::unique_ptr<pf::Bitmap> TakeFormImage(AnimatedForm& target) {
  const pf::Hwnd hwnd = FormWindow(target);
  if (!hwnd || !target.data) return nullptr;
  if (target.paintImage) target.paintImage();
  if (target.data->CacheEmpty()) return nullptr;
  // What the window shows, children and all, when it has been drawn at its size; else the frame's window image.
  if (auto shown = ShownPicture(hwnd)) return shown;
  const pf::Bitmap* cache = target.data->Cache().Image();
  return cache ? OpaquePicture(hwnd, *cache) : nullptr;
}

namespace {

// A temporary animation window, destroyed with its holder.
class AnimationWindow {
 public:
  explicit AnimationWindow(pf::Hwnd form) : window_(CreateAnimationWindow(form)) {}
  ~AnimationWindow() {
    if (window_ && pf::IsWindow(window_)) pf::DestroyWindow(window_);
  }
  AnimationWindow(const AnimationWindow&) = delete;
  AnimationWindow& operator=(const AnimationWindow&) = delete;
  pf::Hwnd Handle() const { return window_; }

 private:
  pf::Hwnd window_;
};

// A form kept nearly transparent for its show animation gets its own look back on every way out, the animation
// ended or not: its own opacity, its place directly under the animation window, and a whole redraw.
class FormReveal {
 public:
  FormReveal(AnimatedForm& target, pf::Hwnd hwnd, int finalOpacity)
      : target_(target), hwnd_(hwnd), opacity_(static_cast<std::uint8_t>(std::clamp(finalOpacity, 0, 255))) {}
  ~FormReveal() {
    if (target_.setAnimating) target_.setAnimating(false);
    if (!pf::IsWindow(hwnd_)) return;
    GiveBackOwnOpacity(hwnd_, target_.form->AlphaBlend(), opacity_);
    if (below_ && pf::IsWindow(below_)) {
      pf::SetWindowPos(hwnd_, below_, 0, 0, 0, 0, pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOACTIVATE);
    }
    pf::RedrawWindow(hwnd_, nullptr, nullptr,
                     pf::RDW_INVALIDATE | pf::RDW_ERASE | pf::RDW_FRAME | pf::RDW_ALLCHILDREN | pf::RDW_UPDATENOW);
  }
  FormReveal(const FormReveal&) = delete;
  FormReveal& operator=(const FormReveal&) = delete;
  void PlaceBelow(pf::Hwnd window) { below_ = window; }

 private:
  AnimatedForm& target_;
  pf::Hwnd hwnd_;
  std::uint8_t opacity_;
  pf::Hwnd below_ = 0;
};

}  // namespace

void AnimateFormShow(AnimatedForm& target, unsigned timeMs, int finalOpacity, TacAnimType mode) {
  const pf::Hwnd hwnd = FormWindow(target);
  if (!hwnd) return;
  bool played = false;
  {
    // Destroyed in this order: the form is revealed under the animation window, then that window goes.
    std::optional<AnimationWindow> window;
    FormReveal reveal(target, hwnd, finalOpacity);
    if (!target.data || pf::IsIconic(hwnd)) return;
    RunningScope running;
    const std::unique_ptr<pf::Bitmap> image = TakeFormImage(target);
    if (!image) return;
    window.emplace(hwnd);
    if (!window->Handle()) return;
    reveal.PlaceBelow(window->Handle());
    const std::vector<AnimationPicture> pictures = ShowPictures(image->GetSize(), AnimationFrames(timeMs), finalOpacity,
                                                                mode);
    pf::UpdateLayeredWindow(window->Handle(), nullptr, *image, {0, 0}, 0);
    pf::ShowWindow(window->Handle(), pf::SW_SHOWNA);
    PlayPictures(
        window->Handle(), pictures,
        [&image](const AnimationPicture& step, pf::Bitmap& buffer) { ComposePicture(*image, buffer, step.rect); },
        image->GetSize());
    played = true;
  }
  if (played && target.afterAnimation) target.afterAnimation(0);
}

void AnimateFormHide(AnimatedForm& target, unsigned timeMs, TacAnimType mode) {
  const pf::Hwnd hwnd = FormWindow(target);
  if (!hwnd || !target.data || target.data->CacheEmpty()) return;
  RunningScope running;
  auto image = TakeFormImage(target);
  const int frames = AnimationFrames(timeMs);
  if (!image || frames == 0) return;
  const pf::Hwnd window = CreateAnimationWindow(hwnd);
  if (!window) return;
  auto pictures = HidePictures(image->GetSize(), frames, 255, mode);
  TheHideTimer().Start(window, std::move(image), std::move(pictures), target.afterAnimation);
}

void AnimateSkinChange(AnimatedForm& target, const pf::Bitmap& oldLook, unsigned timeMs, int finalOpacity, bool zoom) {
  const pf::Hwnd hwnd = FormWindow(target);
  if (!hwnd || !target.data || pf::IsIconic(hwnd)) return;
  RunningScope running;
  const std::unique_ptr<pf::Bitmap> image = TakeFormImage(target);
  if (!image || image->GetSize() != oldLook.GetSize()) return;
  const int frames = AnimationFrames(timeMs);
  if (frames == 0) return;
  const pf::Hwnd window = CreateAnimationWindow(hwnd);
  if (!window) return;
  // The window covers the form, which shows its new look already, with the old look; the new one mixes in.
  // The window keeps the form's own opacity; the weight of the new look rises to full.
  const auto opacity = static_cast<std::uint8_t>(std::clamp(finalOpacity, 0, 255));
  pf::UpdateLayeredWindow(window, nullptr, oldLook, {0, 0}, opacity);
  pf::ShowWindow(window, pf::SW_SHOWNA);
  const auto pictures = ShowPictures(image->GetSize(), frames, 255, zoom ? TacAnimType::atAero : TacAnimType::atFading);
  auto grown = pf::Bitmap::Create(image->Width(), image->Height());
  PlayPictures(
      window, pictures,
      [&](const AnimationPicture& step, pf::Bitmap& buffer) {
        ComposePicture(*image, *grown, step.rect);
        Mix(oldLook, *grown, step.opacity, buffer);
      },
      image->GetSize(), opacity);
  pf::DestroyWindow(window);
  pf::RedrawWindow(hwnd, nullptr, nullptr,
                   pf::RDW_INVALIDATE | pf::RDW_ERASE | pf::RDW_FRAME | pf::RDW_ALLCHILDREN | pf::RDW_UPDATENOW);
}

bool HideAnimationRunning() { return HideTimerInstance() && HideTimerInstance()->Running(); }

pf::Hwnd HideAnimationWindow() { return HideTimerInstance() ? HideTimerInstance()->Window() : 0; }

void StopHideAnimation() {
  if (HideTimerInstance()) HideTimerInstance()->Release();
}

bool WaitForAnimations(std::uint32_t boundMs) {
  const std::uint32_t start = pf::GetTickCount();
  while (AnimationRunning || HideAnimationRunning()) {
    const std::uint32_t waited = pf::GetTickCount() - start;
    if (waited >= boundMs) return false;
    pf::PumpMessages();
    if (!(AnimationRunning || HideAnimationRunning())) break;
    pf::Sleep(std::min<std::uint32_t>(kAnimationFrameMs, boundMs - waited));
  }
  return true;
}

void PlayProgramEndHide(TsSkinManager& manager) {
  if (!wg::Application || !wg::Application->Terminated()) return;
  const TacFormAnimation& hide = manager.AnimEffects().FormHide;
  if (!hide.Active || AnimationFrames(hide.Time) == 0 || !manager.Effects().AllowAnimation) return;
  wg::TCustomForm* form = wg::Application->MainForm();
  if (!form || !form->HandleAllocated()) return;
  const pf::Hwnd hwnd = form->WindowHandle();
  if (!pf::IsWindowVisible(hwnd) || pf::IsIconic(hwnd)) return;
  AnimatedForm target;
  if (!FindAnimatedForm(*form, &target) || !target.allowed) return;
  if (target.skipAnimations) target.skipAnimations();
  // The picture is taken while the form still shows, then the form goes and its picture fades in its place.
  auto image = TakeFormImage(target);
  if (!image) return;
  const pf::Hwnd window = CreateAnimationWindow(hwnd);
  if (!window) return;
  {
    RunningScope running;
    pf::ShowWindow(hwnd, pf::SW_HIDE);
    auto pictures = HidePictures(image->GetSize(), AnimationFrames(hide.Time), 255, hide.Mode);
    TheHideTimer().Start(window, std::move(image), std::move(pictures), target.afterAnimation);
  }
  // Every picture was played above; the wait is bounded all the same and keeps the program answering.
  WaitForAnimations(hide.Time + 1000u);
}

namespace {

// A form kept on its old look while a new skin is applied.
struct FrozenForm {
  wg::TCustomForm* form;
  pf::Hwnd window;
  std::unique_ptr<pf::Bitmap> oldLook;
};

std::vector<FrozenForm>& Frozen() {
  static std::vector<FrozenForm> frozen;
  return frozen;
}

// The visible, not minimized, top-level forms with a window and a frame provider that the manager skins.
std::vector<wg::TCustomForm*> FormsOf(const TsSkinManager& manager) {
  std::vector<wg::TCustomForm*> forms;
  if (!wg::Application) return forms;
  for (int i = 0; i < wg::Application->ComponentCount(); ++i) {
    auto* form = dynamic_cast<wg::TCustomForm*>(wg::Application->Components(i));
    if (!form || form->IsDestroying() || form->Parent() || !form->HandleAllocated()) continue;
    const pf::Hwnd hwnd = form->WindowHandle();
    if (!pf::IsWindowVisible(hwnd) || pf::IsIconic(hwnd)) continue;
    AnimatedForm target;
    if (!FindAnimatedForm(*form, &target) || !target.data || target.data->SkinManager() != &manager) continue;
    forms.push_back(form);
  }
  return forms;
}

bool StillThere(const FrozenForm& frozen) {
  if (!wg::Application || !pf::IsWindow(frozen.window)) return false;
  for (int i = 0; i < wg::Application->ComponentCount(); ++i) {
    if (wg::Application->Components(i) == frozen.form) return frozen.form->WindowHandle() == frozen.window;
  }
  return false;
}

void FreezeForms(TsSkinManager& manager) {
  for (wg::TCustomForm* form : FormsOf(manager)) {
    const pf::Hwnd hwnd = form->WindowHandle();
    const bool known = std::any_of(Frozen().begin(), Frozen().end(),
                                   [hwnd](const FrozenForm& frozen) { return frozen.window == hwnd; });
    // The look it shows now is the old one; a form frozen already keeps the look it was frozen with.
    if (!known) Frozen().push_back({form, hwnd, ShownPicture(hwnd)});
  }
}

void ReleaseForms(TsSkinManager& manager, bool animate) {
  std::vector<FrozenForm> frozen = std::move(Frozen());
  Frozen().clear();
  const TacFormAnimation& change = manager.AnimEffects().SkinChanging;
  for (FrozenForm& entry : frozen) {
    if (!StillThere(entry) || !entry.oldLook || pf::IsIconic(entry.window)) continue;
    AnimatedForm target;
    if (!animate || !FindAnimatedForm(*entry.form, &target) || !target.allowed) continue;
    const int opacity = entry.form->OwnOpacity();
    AnimateSkinChange(target, *entry.oldLook, change.Time, opacity, change.Mode == TacAnimType::atAero);
  }
}

}  // namespace

void RegisterWindowAnimations() {
  Seams().FreezeForms = [](TsSkinManager& manager) { FreezeForms(manager); };
  Seams().ReleaseForms = [](TsSkinManager& manager, bool animate) { ReleaseForms(manager, animate); };
}

void GiveBackOwnOpacity(pf::Hwnd hwnd, bool blends, std::uint8_t opacity) {
  if (!pf::IsWindow(hwnd)) return;
  if (blends) {
    pf::SetExStyle(hwnd, pf::GetExStyle(hwnd) | pf::WS_EX_LAYERED);
    pf::SetLayeredWindowAttributes(hwnd, 0, opacity, pf::LWA_ALPHA);
  } else if (pf::GetExStyle(hwnd) & pf::WS_EX_LAYERED) {
    pf::SetExStyle(hwnd, pf::GetExStyle(hwnd) & ~pf::WS_EX_LAYERED);
  }
}

}  // namespace skin
