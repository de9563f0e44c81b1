#include "skin/frame/min_animation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/dc.h"
#include "platform/desktop.h"
#include "platform/system.h"
#include "platform/window.h"
#include "platform/window_styles.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/manager_seams.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/window_animation.h"
#include "skin/protocol/skin_command.h"
#include "widget/forms.h"

namespace skin {
namespace {

constexpr const char* kMinAnimationClass = "TacMinAnimation";
constexpr std::uint32_t kStepMs = 10;
// The longest a minimize waits for another window animation to end.
constexpr std::uint32_t kAnimationWaitBoundMs = 1000;

std::function<void(const MinimizeStepPicture&)>& StepObserver() {
  static std::function<void(const MinimizeStepPicture&)> observer;
  return observer;
}

void Observe(std::uint8_t opacity, const pf::Rect& screenRect, bool minimizing) {
  if (StepObserver()) StepObserver()({opacity, screenRect, minimizing});
}

std::uint8_t RoundOpacity(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

int Round(double value) { return static_cast<int>(std::lround(value)); }

// Two channels at once (bits 0-7 and 16-23) blended by f/256 of b over a.
std::uint32_t MixLanes(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  return ((a * (256 - f) + b * f) >> 8) & 0x00FF00FFu;
}

std::uint32_t MixPixels(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  return MixLanes(a & 0x00FF00FFu, b & 0x00FF00FFu, f) |
         (MixLanes((a >> 8) & 0x00FF00FFu, (b >> 8) & 0x00FF00FFu, f) << 8);
}

// Each pixel the average of the 2 x 2 block it stands for (an odd last row or column is averaged with itself).
std::unique_ptr<pf::Bitmap> HalfSize(const pf::Bitmap& source) {
  auto half = pf::Bitmap::Create(std::max(1, source.Width() / 2), std::max(1, source.Height() / 2));
  for (int y = 0; y < half->Height(); ++y) {
    const std::uint32_t* top = source.Row(std::min(2 * y, source.Height() - 1));
    const std::uint32_t* bottom = source.Row(std::min(2 * y + 1, source.Height() - 1));
    std::uint32_t* out = half->Row(y);
    for (int x = 0; x < half->Width(); ++x) {
      const int x0 = std::min(2 * x, source.Width() - 1), x1 = std::min(2 * x + 1, source.Width() - 1);
      out[x] = MixPixels(MixPixels(top[x0], top[x1], 128), MixPixels(bottom[x0], bottom[x1], 128), 128);
    }
  }
  return half;
}

// `source` stretched into `rect` of `target` with bilinear sampling (the caller picks a source at most twice the
// rectangle's size, so that no pixel is skipped).
void StretchBilinear(const pf::Bitmap& source, pf::Bitmap& target, const pf::Rect& rect) {
  const pf::Rect visible = pf::Intersect(rect, target.Bounds());
  if (visible.IsEmpty() || !source.HasPixels()) return;
  // Source positions of pixel centres in 16.16 fixed point.
  const auto axis = [](int count, int sourceCount, int index) {
    const std::int64_t scaled = ((2 * std::int64_t{index} + 1) * sourceCount * 65536) / (2 * std::int64_t{count}) -
                                32768;
    return std::clamp<std::int64_t>(scaled, 0, std::int64_t{sourceCount - 1} * 65536);
  };
  std::vector<int> x0(static_cast<std::size_t>(visible.Width())), x1(x0.size());
  std::vector<std::uint32_t> fx(x0.size());
  for (int x = visible.left; x < visible.right; ++x) {
    const std::int64_t at = axis(rect.Width(), source.Width(), x - rect.left);
    const auto i = static_cast<std::size_t>(x - visible.left);
    x0[i] = static_cast<int>(at >> 16);
    x1[i] = std::min(x0[i] + 1, source.Width() - 1);
    fx[i] = static_cast<std::uint32_t>((at & 0xFFFF) >> 8);
  }
  for (int y = visible.top; y < visible.bottom; ++y) {
    const std::int64_t at = axis(rect.Height(), source.Height(), y - rect.top);
    const int y0 = static_cast<int>(at >> 16);
    const std::uint32_t* upper = source.Row(y0);
    const std::uint32_t* lower = source.Row(std::min(y0 + 1, source.Height() - 1));
    const auto fy = static_cast<std::uint32_t>((at & 0xFFFF) >> 8);
    std::uint32_t* out = target.Row(y) + visible.left;
    for (std::size_t i = 0; i < x0.size(); ++i) {
      out[i] = MixPixels(MixPixels(upper[x0[i]], upper[x1[i]], fx[i]), MixPixels(lower[x0[i]], lower[x1[i]], fx[i]),
                         fy);
    }
  }
}

pf::LResult MinAnimationProcedure(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam) {
  // The picture stands in for the form: the mouse and the activation go to what lies under it.
  if (msg == pf::WM_NCHITTEST) return pf::HTTRANSPARENT;
  if (msg == pf::WM_MOUSEACTIVATE) return pf::MA_NOACTIVATE;
  return pf::DefWindowProc(hwnd, msg, wParam, lParam);
}

// A borderless, topmost layered window over `rect` that never takes the focus and has no taskbar entry; hidden.
pf::Hwnd CreateMinAnimationWindow(const pf::Rect& rect) {
  pf::RegisterClass({kMinAnimationClass, &MinAnimationProcedure, 0, pf::Cursor::Arrow, -1});
  const std::uint32_t exStyle = pf::WS_EX_LAYERED | pf::WS_EX_TRANSPARENT | pf::WS_EX_TOOLWINDOW |
                                pf::WS_EX_NOACTIVATE | pf::WS_EX_TOPMOST;
  return pf::CreateWindowEx(exStyle, kMinAnimationClass, "", pf::WS_POPUP, rect.left, rect.top, rect.Width(),
                            rect.Height(), 0);
}

const TacFormAnimation* MinimizingOf(const TsSkinProvider& provider) {
  const TsSkinManager* manager = provider.SkinData().SkinManager();
  return manager ? &manager->AnimEffects().Minimizing : nullptr;
}

bool MinimizingActive(const TsSkinProvider& provider) {
  const TacFormAnimation* setting = MinimizingOf(provider);
  return setting && setting->Active;
}

void MakeTransparent(pf::Hwnd hwnd) {
  if (!(pf::GetExStyle(hwnd) & pf::WS_EX_LAYERED)) pf::SetExStyle(hwnd, pf::GetExStyle(hwnd) | pf::WS_EX_LAYERED);
  pf::SetLayeredWindowAttributes(hwnd, 0, 0, pf::LWA_ALPHA);
}

// The form's look as it is when no animation holds it: its own opacity, or not layered at all.
void GiveBackOpacity(const wg::TCustomForm& form, pf::Hwnd hwnd) {
  GiveBackOwnOpacity(hwnd, form.AlphaBlend(), form.OwnOpacity());
}

TsSkinProvider* ProviderOf(wg::TCustomForm& form) {
  auto* provider = reinterpret_cast<TsSkinProvider*>(form.Perform(SKM_COMMAND, SkinCommandWParam(SKC_GET_PROVIDER)));
  return provider && provider->Form() == &form && provider->Skinned() ? provider : nullptr;
}

}  // namespace

void SetMinimizeStepObserver(std::function<void(const MinimizeStepPicture&)> observer) {
  StepObserver() = std::move(observer);
}

PlatformMinimizeAnimationOff::PlatformMinimizeAnimationOff() : was_(pf::GetMinimizeAnimation()) {
  pf::SetMinimizeAnimation(false);
}

PlatformMinimizeAnimationOff::~PlatformMinimizeAnimationOff() { pf::SetMinimizeAnimation(was_); }

// ---- The timer ----

TacMinTimer::TacMinTimer(TsSkinProvider& owner) : sp(&owner) {
  SetOnTimer([this] { Step(); });
  InitData();
}

TacMinTimer::~TacMinTimer() {
  SetEnabled(false);
  FreeAnimForm();
}

bool TacMinTimer::Animates() const { return pf::IsCompositionEnabled(); }

std::uint8_t TacMinTimer::AlphaFrom() const {
  const std::uint8_t value = sp->Form() ? sp->Form()->OwnOpacity() : 255;
  // Without composition nothing is played, and the form's own opacity is what it gets back.
  if (!pf::IsCompositionEnabled()) return value;
  const TacFormAnimation* setting = MinimizingOf(*sp);
  return setting && setting->Time > 10 ? static_cast<std::uint8_t>(value >> 2) : value;
}

void TacMinTimer::InitData() {
  SetEnabled(false);
  SetInterval(kStepMs);
  const TacFormAnimation* setting = MinimizingOf(*sp);
  StepCount = std::max(1, setting ? setting->Time / static_cast<int>(kStepMs) : 1);
  AlphaOrigin = AlphaFrom();
  wg::TCustomForm* form = sp->Form();
  // The form's window as it is now: a form whose window was made again since the last animation has a new one.
  if (form && form->HandleAllocated()) FormHandle = form->WindowHandle();
  CurrentAlpha = AlphaOrigin;
  // The picture of an earlier animation is no picture of the form now.
  SetSavedImage(nullptr);

  RectFrom = pf::IsIconic(FormHandle) ? pf::GetNormalRect(FormHandle) : pf::GetWindowRect(FormHandle);
  XFrom = (RectFrom.left + RectFrom.right) / 2;
  YFrom = (RectFrom.top + RectFrom.bottom) / 2;
  UpdateDstRect();
  CurLeft = RectFrom.left;
  CurTop = RectFrom.top;
  CurRight = RectFrom.right;
  CurBottom = RectFrom.bottom;

  BlendStep = (static_cast<double>(AlphaOrigin) - AlphaTo) / (StepCount < 2 ? 1 : StepCount - 1);

  if (!AlphaBmp || AlphaBmp->GetSize() != RectFrom.GetSize()) {
    try {
      AlphaBmp = pf::Bitmap::Create(RectFrom.Width(), RectFrom.Height());
    } catch (const pf::ResourceError&) {
      // A window too large for a picture is minimized all the same, without one.
      AlphaBmp.reset();
    }
  }

  // A window left from an earlier animation goes; a new one is made only when steps are played, so that no
  // picture of the form stays on the screen while it is minimized.
  FreeAnimForm();
  if (!Animates() || !form || !pf::IsWindow(FormHandle)) return;
  AnimatedForm target = sp->AnimationTarget();
  std::unique_ptr<pf::Bitmap> copy = TakeFormImage(target);
  if (!MakeAnimForm()) return;
  if (copy) {
    const pf::Point at = RectFrom.TopLeft();
    pf::UpdateLayeredWindow(AnimForm, &at, *copy, {0, 0}, 255);
    // The same picture is the one the steps shrink.
    SetSavedImage(std::move(copy));
  }
  pf::SetWindowRgn(AnimForm, std::nullopt, false);
  pf::SetWindowPos(AnimForm, pf::HWND_TOPMOST, 0, 0, 0, 0,
                   pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOACTIVATE | pf::SWP_SHOWWINDOW);
}

bool TacMinTimer::MakeAnimForm() {
  if (AnimForm && pf::IsWindow(AnimForm)) return true;
  AnimForm = CreateMinAnimationWindow(RectFrom);
  if (!AnimForm) return false;
  AlphaFormWasCreated = true;
  if (AlphaBmp) {
    const pf::Point at = RectFrom.TopLeft();
    pf::UpdateLayeredWindow(AnimForm, &at, *AlphaBmp, {0, 0}, 0);
  }
  return true;
}

void TacMinTimer::UpdateDstRect() {
  RectTo = GetRectTo();
  XTo = (RectTo.left + RectTo.right) / 2;
  YTo = (RectTo.top + RectTo.bottom) / 2;
  DeltaX = static_cast<double>(XTo - XFrom) / StepCount;
  DeltaY = static_cast<double>(YTo - YFrom) / StepCount;
  DeltaW = static_cast<double>(RectFrom.Width() - RectTo.Width()) / (2.0 * StepCount);
  DeltaH = static_cast<double>(RectFrom.Height() - RectTo.Height()) / (2.0 * StepCount);
  AlphaTo = 0;
}

pf::Rect TacMinTimer::GetRectTo() {
  // A Linux desktop tells no program where its panel button is; the panel itself is the strip of the screen that
  // the work area leaves out. The thickest strip is taken (a dock rather than a thin top bar).
  const pf::Rect screen = pf::HasDesktop() ? pf::CurrentDesktop().ScreenRect() : pf::Rect{};
  const pf::Rect work = pf::GetWorkArea();
  struct Strip {
    std::uint32_t position;
    int thickness;
  };
  const Strip strips[] = {{kPanelBottom, screen.bottom - work.bottom},
                          {kPanelTop, work.top - screen.top},
                          {kPanelLeft, work.left - screen.left},
                          {kPanelRight, screen.right - work.right}};
  Strip panel{kPanelBottom, 0};
  for (const Strip& strip : strips) {
    if (strip.thickness > panel.thickness) panel = strip;
  }
  TBPosition = panel.position;
  pf::Point target;
  switch (TBPosition) {
    case kPanelLeft: target = {work.left, YFrom}; break;
    case kPanelRight: target = {work.right, YFrom}; break;
    case kPanelTop: target = {XFrom, work.top}; break;
    // A desktop without a panel: the screen's bottom edge.
    default: target = {XFrom, panel.thickness > 0 ? work.bottom : screen.bottom}; break;
  }
  return {target.x, target.y, target.x, target.y};
}

void TacMinTimer::StartSteps() { SetEnabled(true); }

void TacMinTimer::TimeHandler() {
  if (Executing || Destroyed) return;
  Executing = true;
  Step();
  Executing = false;
}

void TacMinTimer::Step() {
  if (Minimized && (sp->FormState & fsMinimizing)) {
    Minimized = false;  // a new minimize
  } else if (!Minimized && (sp->FormState & fsRestoring)) {
    Minimized = true;  // a restore
  }
  if (!AnimForm || !pf::IsWindow(AnimForm)) {
    // Nothing to show the steps on: the animation ends at once, and the form is never left transparent.
    AnimForm = 0;
    SetEnabled(false);
    if (Minimized) {
      FinishRestore();
    } else {
      FinishMinimize();
    }
    return;
  }
  if (!Minimized) {
    MinimizeStep();
  } else {
    RestoreStep();
  }
}

void TacMinTimer::MinimizeStep() {
  if (AlphaBmp) std::fill_n(AlphaBmp->Bits(), AlphaBmp->ByteCount() / 4, 0u);
  CurLeft += DeltaX + DeltaW;
  CurRight += DeltaX - DeltaW;
  CurTop += DeltaY + DeltaH;
  CurBottom += DeltaY - DeltaH;
  CurrentAlpha = std::max(0.0, CurrentAlpha - BlendStep);
  if (CurrentAlpha > 0) {
    DrawPicture();
  } else {
    FinishMinimize();
  }
}

void TacMinTimer::RestoreStep() {
  CurLeft -= DeltaX + DeltaW;
  CurRight -= DeltaX - DeltaW;
  CurTop -= DeltaY + DeltaH;
  CurBottom -= DeltaY - DeltaH;
  CurrentAlpha = std::min(255.0, CurrentAlpha + BlendStep);
  if (AlphaFrom() > CurrentAlpha) {
    pf::SetWindowRgn(AnimForm, std::nullopt, false);
    DrawPicture();
  } else {
    FinishRestore();
  }
}

void TacMinTimer::DrawPicture() {
  if (!AlphaBmp || !AlphaBmp->HasPixels()) return;
  const double w = std::max(0.0, CurRight - CurLeft);
  const double h = std::max(0.0, CurBottom - CurTop);
  const int width = Round(w), height = Round(h);
  const int left = (AlphaBmp->Width() - width) / 2;
  const int top = (AlphaBmp->Height() - height) / 2;
  if (SavedImage && SavedImage->HasPixels() && width > 0 && height > 0) {
    StretchBilinear(PictureFor(width, height), *AlphaBmp, pf::Rect::FromSize(left, top, width, height));
  }
  // The bitmap is centred on the current rectangle's centre.
  const pf::Point at{Round(w / 2 + CurLeft) - AlphaBmp->Width() / 2, Round(h / 2 + CurTop) - AlphaBmp->Height() / 2};
  const std::uint8_t opacity = RoundOpacity(CurrentAlpha);
  pf::UpdateLayeredWindow(AnimForm, &at, *AlphaBmp, {0, 0}, opacity);
  // There is no panel window to stay behind: the picture stays on top, shown without activation.
  pf::SetWindowPos(AnimForm, pf::HWND_TOPMOST, 0, 0, 0, 0,
                   pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOACTIVATE | pf::SWP_SHOWWINDOW);
  Observe(opacity, pf::Rect{at.x + left, at.y + top, at.x + left + width, at.y + top + height}, !Minimized);
}

void TacMinTimer::FinishMinimize() {
  SetEnabled(false);
  sp->fAnimating = false;
  sp->ResetHotButton();
  sp->FormState &= ~static_cast<std::uint32_t>(fsMinimizing);
  if (pf::IsWindow(FormHandle)) pf::SetExStyle(FormHandle, pf::GetExStyle(FormHandle) & ~pf::WS_EX_LAYERED);
  if (AnimForm) {
    if (AlphaBmp) {
      std::fill_n(AlphaBmp->Bits(), AlphaBmp->ByteCount() / 4, 0u);
      pf::UpdateLayeredWindow(AnimForm, nullptr, *AlphaBmp, {0, 0}, 0);
    }
    pf::ShowWindow(AnimForm, pf::SW_HIDE);
    const pf::Point centre{Round((CurLeft + CurRight) / 2), Round((CurTop + CurBottom) / 2)};
    Observe(0, pf::Rect{centre.x, centre.y, centre.x, centre.y}, true);
    // No window waits for the restore while the form is minimized: the restore makes its own.
    FreeAnimForm();
  }
  if (pf::IsWindow(FormHandle)) pf::SendMessage(FormHandle, pf::WM_NCPAINT, 1, 0);
  Minimized = true;
}

void TacMinTimer::FinishRestore() {
  SetEnabled(false);
  wg::TCustomForm* form = sp->Form();
  if (AnimForm && SavedImage) {
    const pf::Point at = RectFrom.TopLeft();
    pf::UpdateLayeredWindow(AnimForm, &at, *SavedImage, {0, 0}, AlphaOrigin);
    Observe(AlphaOrigin, pf::Rect::FromSize(at.x, at.y, SavedImage->Width(), SavedImage->Height()), false);
  }
  if (pf::IsWindow(FormHandle)) {
    PlatformMinimizeAnimationOff off;
    pf::ShowWindow(FormHandle, pf::IsZoomed(FormHandle) ? pf::SW_MAXIMIZE : pf::SW_SHOWNOACTIVATE);
  }
  if (AnimForm) pf::ShowWindow(AnimForm, pf::SW_SHOWNA);
  if (form) GiveBackOpacity(*form, FormHandle);
  sp->fAnimating = false;
  sp->FormState &= ~static_cast<std::uint32_t>(fsRestoring);
  if (pf::IsWindow(FormHandle)) {
    pf::RedrawWindow(
        FormHandle, nullptr, nullptr,
        pf::RDW_INVALIDATE | pf::RDW_INTERNALPAINT | pf::RDW_ALLCHILDREN | pf::RDW_UPDATENOW | pf::RDW_FRAME);
  }
  Minimized = false;
  // A form with extended borders gets its border window again now that it shows whole.
  sp->UpdateBorderForm();
  // The picture goes from behind the form, which shows whole now.
  if (AnimForm && pf::IsWindow(FormHandle)) {
    pf::SetWindowPos(AnimForm, FormHandle, 0, 0, 0, 0, pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOACTIVATE);
  }
  FreeAnimForm();
  if (pf::IsWindow(FormHandle) && pf::IsWindowEnabled(FormHandle) && pf::IsWindowVisible(FormHandle)) {
    pf::SetActiveWindow(FormHandle);
  }
  // The application's restore event has run already: the form's coming back from minimized raises it.
}

void TacMinTimer::SetSavedImage(std::unique_ptr<pf::Bitmap> image) {
  SavedImage = std::move(image);
  halves_.clear();
}

const pf::Bitmap& TacMinTimer::PictureFor(int width, int height) {
  // Halved until the next half would be smaller than the picture, so that the sampling skips no pixel.
  const pf::Bitmap* picture = SavedImage.get();
  std::size_t level = 0;
  while (picture->Width() / 2 >= width && picture->Height() / 2 >= height && picture->Width() > 1 &&
         picture->Height() > 1) {
    if (level == halves_.size()) halves_.push_back(HalfSize(*picture));
    picture = halves_[level++].get();
  }
  return *picture;
}

void TacMinTimer::FreeAnimForm() {
  if (AnimForm && AlphaFormWasCreated && pf::IsWindow(AnimForm)) pf::DestroyWindow(AnimForm);
  AnimForm = 0;
  AlphaFormWasCreated = false;
}

// ---- The provider's side ----

void TsSkinProvider::StartMinimizeAnimation() {
  if (!MinimizingActive(*this) || !form_->HandleAllocated()) return;
  CloseFades();
  if (FormState & fsMinimizing) return;
  FormState |= fsMinimizing;
  fAnimating = true;
  if (AnimationRunning || HideAnimationRunning()) {
    // A show, hide or skin-change animation on the screen ends first; the wait is bounded and handles messages,
    // so the program goes on answering.
    const std::shared_ptr<Hook> alive = hook_;
    WaitForAnimations(kAnimationWaitBoundMs);
    if (!StillServes(alive, this) || !form_->HandleAllocated()) return;
    // The skin went meanwhile (its removal ended this minimize already): the form is minimized as it is.
    if (!Skinned() || !(FormState & fsMinimizing)) {
      FormState &= ~static_cast<std::uint32_t>(fsMinimizing);
      fAnimating = false;
      return;
    }
  }
  if (!FormTimer) {
    FormTimer = std::make_unique<TacMinTimer>(*this);
  } else if (!(FormState & fsRestoring)) {
    FormTimer->InitData();
  }
  FormState &= ~static_cast<std::uint32_t>(fsRestoring);
  TacMinTimer& timer = *FormTimer;
  // A restore half done goes back from where it is, with the picture it has; a fresh start has its picture from
  // the timer's preparation when steps are played.
  if (timer.CurrentAlpha >= timer.AlphaFrom() && !timer.SavedImage) {
    AnimatedForm target = AnimationTarget();
    timer.SetSavedImage(TakeFormImage(target));
  }
  // Only the picture is seen from now on.
  MakeTransparent(form_->WindowHandle());
  if (timer.Animates()) {
    if (timer.StepCount > 1) timer.StartSteps();
    timer.TimeHandler();
  }
  // Taskbar thumbnails have no source on a Linux desktop: the window never offers iconic pictures of its own.
}

void TsSkinProvider::StartRestoreAnimation() {
  if (!FormTimer) return;
  if (!MinimizingActive(*this)) {
    EndMinimizeState();
    return;
  }
  if (FormState & fsRestoring) return;
  FormState &= ~static_cast<std::uint32_t>(fsMinimizing);
  FormState |= fsRestoring;
  fAnimating = true;
  if (FormTimer->Animates()) {
    // The picture's window went when the minimize ended; a restore during the minimize still has it.
    FormTimer->MakeAnimForm();
    MakeTransparent(form_->WindowHandle());
    FormTimer->StartSteps();
  } else {
    // Nothing was played when minimizing: the one step shows the form at once.
    FormTimer->TimeHandler();
  }
}

bool TsSkinProvider::MinimizePending() const {
  return FormTimer && (FormTimer->Minimized || (FormState & (fsMinimizing | fsRestoring)) != 0);
}

void TsSkinProvider::EndMinimizeState() {
  if (!FormTimer) return;
  const bool pending = MinimizePending();
  FormTimer.reset();
  FormState &= ~static_cast<std::uint32_t>(fsMinimizing | fsRestoring | fsRestoreFromMaximize);
  fAnimating = false;
  if (pending && form_->HandleAllocated()) GiveBackOpacity(*form_, form_->WindowHandle());
}

void TsSkinProvider::PassSystemCommand(wg::TMessage& m) {
  const pf::Hwnd hwnd = form_->WindowHandle();
  const pf::WParam command = m.WParam & 0xFFF0;
  // The main form that owns its taskbar button is minimized and restored through its own commands; otherwise the
  // application window's commands do it.
  const bool ownsButton = !wg::Application || wg::Application->MainForm() != form_ ||
                          wg::Application->MainFormOnTaskBar();
  const bool topLevel = !form_->Parent();
  if (command == pf::SC_MINIMIZE && topLevel && ownsButton && !pf::IsIconic(hwnd) && MinimizingActive(*this)) {
    const std::shared_ptr<Hook> alive = hook_;
    PlatformMinimizeAnimationOff off;
    StartMinimizeAnimation();
    // The provider may have gone with its form while the minimize waited for another animation.
    if (StillServes(alive, this)) CallOld(m);
    return;
  }
  if (command == pf::SC_RESTORE && pf::IsIconic(hwnd) && ownsButton) {
    PlatformMinimizeAnimationOff off;
    if (FormState & fsHideAnimation) {
      FormState &= ~static_cast<std::uint32_t>(fsHideAnimation);
    } else {
      StartRestoreAnimation();
    }
    CallOld(m);
    return;
  }
  if (command == pf::SC_MAXIMIZE && topLevel && FormTimer && FormTimer->Minimized) {
    const std::shared_ptr<Hook> alive = hook_;
    FormState |= fsRestoreFromMaximize;
    {
      PlatformMinimizeAnimationOff off;
      StartRestoreAnimation();
      CallOld(m);
    }
    if (StillServes(alive, this)) FormState &= ~static_cast<std::uint32_t>(fsRestoreFromMaximize);
    return;
  }
  CallOld(m);
}

void TsSkinProvider::FormCameBack() {
  // A form restored by any other way than its restore command (the program itself, a window manager that maps it
  // again) gets the restore all the same, so that it never stays transparent.
  if (MinimizePending() && !(FormState & fsRestoring) && form_->HandleAllocated() &&
      !pf::IsIconic(form_->WindowHandle())) {
    StartRestoreAnimation();
  }
}

void RegisterMinimizeAnimation() {
  Seams().MinimizeMainForm = [](TsSkinManager&) {
    wg::TCustomForm* main = wg::Application ? wg::Application->MainForm() : nullptr;
    TsSkinProvider* provider = main && main->HandleAllocated() ? ProviderOf(*main) : nullptr;
    if (!provider) return false;
    const pf::Hwnd hwnd = main->WindowHandle();
    if (pf::IsIconic(hwnd)) return true;
    PlatformMinimizeAnimationOff off;
    provider->StartMinimizeAnimation();
    pf::ShowWindow(hwnd, pf::SW_MINIMIZE);
    return true;
  };
  Seams().RestoreMainForm = [](TsSkinManager&) {
    wg::TCustomForm* main = wg::Application ? wg::Application->MainForm() : nullptr;
    TsSkinProvider* provider = main && main->HandleAllocated() ? ProviderOf(*main) : nullptr;
    if (!provider) return false;
    const pf::Hwnd hwnd = main->WindowHandle();
    if (!pf::IsIconic(hwnd)) return true;
    PlatformMinimizeAnimationOff off;
    provider->StartRestoreAnimation();
    pf::ShowWindow(hwnd, pf::SW_RESTORE);
    return true;
  };
}

}  // namespace skin
