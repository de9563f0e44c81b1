// The frame provider's side of the extended border: when the form has a border window, where the frame's image
// lies and how large it is, the form's window cut to its client area, and the border window following the form.
#include <algorithm>

#include "platform/window.h"
#include "skin/data/skin_common_data.h"
#include "skin/frame/frame_region.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/window_animation.h"

namespace skin {
namespace {

// A frame the skin's numbers make: never negative, never larger than a frame can sensibly be.
constexpr int kMaxFramePart = 255;

int Bounded(int value) { return std::clamp(value, 0, kMaxFramePart); }

// The form's timer that brings the border window back once another window's animation is over.
constexpr std::uintptr_t kBorderRetryTimer = 0x7E3B;
constexpr std::uint32_t kBorderRetryMs = 20;

}  // namespace

bool TsSkinProvider::ExtendedBordersWanted() const {
  if (!AllowExtBorders || !Skinned() || !FrameDrawn()) return false;
  const TsSkinManager* manager = FCommonData->SkinManager();
  if (!manager || !manager->ExtendedBorders()) return false;
  if (form_->BorderStyle() == wg::TFormBorderStyle::bsNone || form_->Parent() ||
      form_->FormStyle() == wg::TFormStyle::fsMDIChild) {
    return false;
  }
  return !(form_->HandleAllocated() && pf::IsZoomed(form_->WindowHandle()) &&
           manager->Options().NativeBordersMaximized);
}

ExBorderGeometry TsSkinProvider::BorderGeometry() const {
  ExBorderGeometry g;
  if (const TsSkinManager* manager = FCommonData->SkinManager()) {
    const pf::Rect& s = manager->FormShadowSize;
    g.Shadow = {Bounded(s.left), Bounded(s.top), Bounded(s.right), Bounded(s.bottom)};
  }
  const bool maximized = form_->HandleAllocated() && pf::IsZoomed(form_->WindowHandle());
  if (const TacSkinCommonData* skin = FCommonData->Skin()) {
    const TsSkinData& d = skin->CommonSkinData;
    g.BorderWidth = Bounded(d.ExBorderWidth);
    g.TitleHeight = Bounded(maximized ? d.ExMaxHeight : d.ExTitleHeight);
  }
  if (maximized) g.Shadow = {};
  if (form_->HandleAllocated()) {
    const pf::Hwnd hwnd = form_->WindowHandle();
    g.ClientOffset = pf::GetClientOffset(hwnd);
    g.ClientSize = pf::GetClientRect(hwnd).GetSize();
  }
  return g;
}

pf::Size TsSkinProvider::ImageSize() const {
  if (!form_->HandleAllocated()) return {};
  if (FBorderForm) return BorderGeometry().FrameSize();
  return pf::GetWindowRect(form_->WindowHandle()).GetSize();
}

pf::Point TsSkinProvider::ImageOriginOnScreen() const {
  if (!form_->HandleAllocated()) return {};
  const pf::Rect window = pf::GetWindowRect(form_->WindowHandle());
  if (!FBorderForm) return window.TopLeft();
  const ExBorderGeometry g = BorderGeometry();
  return {window.left + g.ClientOffset.x - g.BorderWidth, window.top + g.ClientOffset.y - g.TitleHeight};
}

std::vector<pf::Rect> TsSkinProvider::FrameCornerRuns(pf::Size size) const {
  std::vector<pf::Rect> runs;
  const TacSkinCommonData* skin = FCommonData->Skin();
  if (!skin) return runs;
  if (skin->IsValidImgIndex(FCommonData->BorderIndex)) {
    runs = KeyColoredCornerRuns(skin->ma[static_cast<std::size_t>(FCommonData->BorderIndex)], skin->MasterBitmap.get(),
                                size.cx, size.cy, false);
  }
  if (skin->IsValidSkinIndex(FTitleSkinIndex)) {
    const int titleBorder = skin->gd[static_cast<std::size_t>(FTitleSkinIndex)].BorderIndex;
    if (skin->IsValidImgIndex(titleBorder)) {
      const std::vector<pf::Rect> title = KeyColoredCornerRuns(skin->ma[static_cast<std::size_t>(titleBorder)],
                                                               skin->MasterBitmap.get(), size.cx, layout_.HeaderHeight,
                                                               true);
      runs.insert(runs.end(), title.begin(), title.end());
    }
  }
  return runs;
}

void TsSkinProvider::UpdateBorderForm() {
  if (inert_ || !form_->HandleAllocated() || form_->IsDestroying() || IsDestroying()) return;
  const pf::Hwnd hwnd = form_->WindowHandle();
  // A hidden or minimized form leaves no frame behind on the screen.
  if (!pf::IsWindowVisible(hwnd) || pf::IsIconic(hwnd) || !ExtendedBordersWanted()) {
    FreeBorderForm();
    return;
  }
  // While the form is animated its picture shows alone; the border comes when the animation is over.
  if ((FormState & (fsShowAnimation | fsHideAnimation | fsMinimizing | fsRestoring)) || showAnimationPending_) return;
  if (AnimationRunning) {
    // Another animation (a skin change) holds the screen: the border is placed when it is over.
    pf::SetTimer(hwnd, kBorderRetryTimer, kBorderRetryMs);
    return;
  }
  if (!FBorderForm) {
    auto border = std::make_unique<TacBorderForm>(*this);
    // Without a border window the form keeps the skinned frame of its own.
    if (!border->Handle()) return;
    CloseFades();
    FBorderForm = std::move(border);
    FCommonData->BGChanged = true;
    RgnChanged = true;
  }
  if (CacheStale()) RepaintImage();
  if (RgnChanged) UpdateRegion();
  if (FBorderForm) FBorderForm->UpdateExBordersPos(false, 255);
}

void TsSkinProvider::FreeBorderForm() {
  if (!FBorderForm) return;
  CloseFades();
  FBorderForm.reset();
  FCommonData->BGChanged = true;
  RgnChanged = true;
  if (!form_->HandleAllocated()) return;
  const pf::Hwnd hwnd = form_->WindowHandle();
  // The form's own frame comes back: its shape and its image are made again for the window's own size.
  if (FrameDrawn() && !form_->IsDestroying()) {
    RepaintImage();
    UpdateRegion();
  } else if (pf::GetWindowRgn(hwnd)) {
    pf::SetWindowRgn(hwnd, std::nullopt, false);
  }
  if (pf::IsWindowVisible(hwnd)) {
    pf::RedrawWindow(hwnd, nullptr, nullptr, pf::RDW_INVALIDATE | pf::RDW_ERASE | pf::RDW_FRAME | pf::RDW_ALLCHILDREN);
  }
}

void TsSkinProvider::BorderFollows(const wg::TMessage& m) {
  switch (m.Msg) {
    case pf::WM_WINDOWPOSCHANGED:
    case pf::WM_ACTIVATE:
    case pf::WM_SHOWWINDOW:
    case pf::WM_MOVE:
    case pf::WM_SYSCOMMAND:
      if (FBorderForm || ExtendedBordersWanted()) UpdateBorderForm();
      return;
    case pf::WM_TIMER:
      if (m.WParam != kBorderRetryTimer) return;
      pf::KillTimer(form_->WindowHandle(), kBorderRetryTimer);
      UpdateBorderForm();
      return;
    default: return;
  }
}

}  // namespace skin
