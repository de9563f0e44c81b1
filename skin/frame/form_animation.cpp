// The frame provider's part in the window animations: a form shown fades in (or grows) on a window of its own, a
// form hidden leaves its image fading out (or shrinking), when the skin manager's times ask for it.
#include <algorithm>

#include "platform/window.h"
#include "platform/window_styles.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/window_animation.h"

namespace skin {

bool TsSkinProvider::AnimationAllowed(const TacFormAnimation& setting) const {
  const TsSkinManager* manager = FCommonData->SkinManager();
  if (!manager || skipAnimations_ || !AllowAnimation || !manager->Effects().AllowAnimation) return false;
  if (!setting.Active || AnimationFrames(setting.Time) == 0) return false;
  // Only top-level forms that are neither minimized nor being loaded animate.
  return !form_->Parent() && form_->HandleAllocated() && !pf::IsIconic(form_->WindowHandle()) && !IsLoading() &&
         FrameDrawn();
}

AnimatedForm TsSkinProvider::AnimationTarget() {
  AnimatedForm target;
  target.form = form_;
  target.data = FCommonData.get();
  target.paintImage = [this] {
    // The animations' own bits keep the frame from painting: the picture is made before they hold.
    const std::uint32_t state = FormState;
    FormState &= ~static_cast<std::uint32_t>(fsShowAnimation | fsHideAnimation);
    if (CacheStale()) RepaintImage();
    const pf::Hwnd hwnd = form_->WindowHandle();
    if (pf::IsWindowVisible(hwnd)) {
      pf::RedrawWindow(hwnd, nullptr, nullptr,
                       pf::RDW_INVALIDATE | pf::RDW_FRAME | pf::RDW_ALLCHILDREN | pf::RDW_UPDATENOW);
    }
    FormState = state;
  };
  target.setAnimating = [this](bool on) {
    if (!on) FormState &= ~static_cast<std::uint32_t>(fsShowAnimation | fsHideAnimation);
  };
  target.allowed = AllowAnimation && !skipAnimations_ && FrameDrawn();
  target.skipAnimations = [this] { skipAnimations_ = true; };
  target.afterAnimation = [this](int which) {
    if (OnAfterAnimation) OnAfterAnimation(*this, which);
  };
  return target;
}

bool TsSkinProvider::AnimationWindowMessage(wg::TMessage& m) {
  const TsSkinManager* manager = FCommonData->SkinManager();
  if (!manager) return false;
  const TacAnimEffects& effects = manager->AnimEffects();
  switch (m.Msg) {
    case pf::WM_SHOWWINDOW: {
      if (m.WParam != 1 || !AnimationAllowed(effects.FormShow)) return false;
      // The form becomes visible almost fully transparent: the animation shows its picture, then the form.
      const pf::Hwnd hwnd = form_->WindowHandle();
      pf::SetExStyle(hwnd, pf::GetExStyle(hwnd) | pf::WS_EX_LAYERED);
      pf::SetLayeredWindowAttributes(hwnd, 0, 1, pf::LWA_ALPHA);
      showAnimationPending_ = true;
      CallOld(m);
      return true;
    }
    case wg::CM_SHOWINGCHANGED: {
      if (m.WParam == 1 && showAnimationPending_) {
        showAnimationPending_ = false;
        if (!AdapterWindowMessage(m)) CallOld(m);
        const int finalOpacity = form_->OwnOpacity();
        AnimatedForm target = AnimationTarget();
        FormState |= fsShowAnimation;
        AnimateFormShow(target, effects.FormShow.Time, finalOpacity, effects.FormShow.Mode);
        FormState &= ~static_cast<std::uint32_t>(fsShowAnimation);
        // A border window waited for the animation: the form now shows in its frame.
        UpdateBorderForm();
        return true;
      }
      if (m.WParam == 0 && form_->HandleAllocated() && !pf::IsWindowVisible(form_->WindowHandle()) &&
          AnimationAllowed(effects.FormHide)) {
        if (!AdapterWindowMessage(m)) CallOld(m);
        AnimatedForm target = AnimationTarget();
        AnimateFormHide(target, effects.FormHide.Time, effects.FormHide.Mode);
        return true;
      }
      return false;
    }
    default: return false;
  }
}

void RegisterFormAnimations() {
  RegisterWindowAnimations();
  SetAnimatedFormFinder([](wg::TCustomForm& form, AnimatedForm* target) {
    const pf::LResult answer = form.Perform(SKM_COMMAND, SkinCommandWParam(SKC_GET_PROVIDER));
    auto* provider = reinterpret_cast<TsSkinProvider*>(answer);
    if (!provider || provider->Form() != &form || !provider->Skinned()) return false;
    if (target) *target = provider->AnimationTarget();
    return true;
  });
}

}  // namespace skin
