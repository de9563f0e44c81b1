#include "skin/manage/glow_effect.h"

#include <algorithm>
#include <vector>

#include "platform/window.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/control_skin_data.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/state_fade.h"
#include "skin/paint/mask_drawing.h"
#include "skin/render/bitmap32.h"

namespace skin {
namespace {

constexpr const char* kGlowClass = "TacGlowEffect";

// The live glows; a control's glow id is its place here. A place is used again once its glow is gone.
std::vector<std::unique_ptr<TacGlowEffect>>& Glows() {
  static std::vector<std::unique_ptr<TacGlowEffect>> glows;
  return glows;
}

pf::LResult GlowProcedure(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam) {
  // A glow is only a picture: the pointer goes through it to what lies below, and it never becomes active.
  if (msg == pf::WM_NCHITTEST) return pf::HTTRANSPARENT;
  if (msg == pf::WM_MOUSEACTIVATE) return pf::MA_NOACTIVATE;
  return pf::DefWindowProc(hwnd, msg, wParam, lParam);
}

// The part of a window that its parents let show, on the screen.
pf::Rect VisibleRect(pf::Hwnd window) {
  pf::Rect visible = pf::GetWindowRect(window);
  for (pf::Hwnd child = window; pf::GetStyle(child) & pf::WS_CHILD;) {
    const pf::Hwnd parent = pf::GetParent(child);
    if (!parent) break;
    const pf::Rect client = pf::GetClientRect(parent);
    const pf::Point origin = pf::ClientToScreen(parent, {0, 0});
    visible = pf::Intersect(visible, client.Offset(origin.x, origin.y));
    child = parent;
  }
  return visible;
}

// The glow mask drawn as a border around a width x height picture, with the opacity its mask half gives each
// pixel. The mask is drawn twice, over black and over white: where the two differ, the picture lets its
// background through, and by how much. Colours come premultiplied, as layered windows take them.
std::unique_ptr<pf::Bitmap> GlowImage(const TacSkinCommonData& skin, int maskIndex, int width, int height) {
  std::unique_ptr<pf::Bitmap> overBlack = NewBitmap32(width, height);
  std::unique_ptr<pf::Bitmap> overWhite = NewBitmap32(width, height);
  const pf::Rect all = overBlack->Bounds();
  FillPixels(*overWhite, all, 0xFFFFFF, 0);
  const TCacheInfo noParent;
  DrawBorderMask(*overBlack, all, noParent, false, 0, skin, maskIndex);
  DrawBorderMask(*overWhite, all, noParent, false, 0, skin, maskIndex);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* dark = overBlack->Row(y);
    const std::uint32_t* light = overWhite->Row(y);
    for (int x = 0; x < width; ++x) {
      const int through = std::clamp(static_cast<int>((light[x] >> 8) & 0xFF) - static_cast<int>((dark[x] >> 8) & 0xFF),
                                     0, 255);
      const int alpha = 255 - std::min(255, (through * 256 + 127) / 255);
      std::uint32_t pixel = static_cast<std::uint32_t>(alpha) << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        const int channel = std::min(static_cast<int>((dark[x] >> shift) & 0xFF), alpha);
        pixel |= static_cast<std::uint32_t>(channel) << shift;
      }
      dark[x] = pixel;
    }
  }
  return overBlack;
}

}  // namespace

// ---- One glow ----

TacGlowEffect::TacGlowEffect(TsCommonData& data, TsSkinManager& manager, int maskIndex, int margin)
    : SkinData(&data), SkinManager(&manager), MaskIndex(maskIndex), Margin(margin) {}

TacGlowEffect::~TacGlowEffect() {
  if (window_) pf::DestroyWindow(window_);
}

bool TacGlowEffect::Show(pf::Hwnd control, std::uint8_t opacity) {
  const TacSkinCommonData* skin = SkinData->Skin();
  if (!skin || !skin->IsValidImgIndex(MaskIndex)) return false;
  const pf::Rect visible = VisibleRect(control);
  if (visible.IsEmpty()) return false;
  const int left = skin->MaskWidthLeft(MaskIndex), top = skin->MaskWidthTop(MaskIndex);
  const int width = visible.Width() + left + skin->MaskWidthRight(MaskIndex) - 2 * Margin;
  const int height = visible.Height() + top + skin->MaskWidthBottom(MaskIndex) - 2 * Margin;
  if (width <= 0 || height <= 0) return false;
  position_ = {visible.left + Margin - left, visible.top + Margin - top};
  try {
    image_ = GlowImage(*skin, MaskIndex, width, height);
  } catch (const pf::ResourceError&) {
    return false;  // a control too large for a glow goes without
  }
  SkinData->ApplyImageAdjustment(*image_);

  pf::RegisterClass({kGlowClass, &GlowProcedure, 0, pf::Cursor::Arrow, -1});
  const pf::Hwnd topLevel = pf::GetAncestorRoot(control);
  const bool topmost = pf::GetExStyle(topLevel) & pf::WS_EX_TOPMOST;
  std::uint32_t exStyle = pf::WS_EX_LAYERED | pf::WS_EX_TRANSPARENT | pf::WS_EX_TOOLWINDOW | pf::WS_EX_NOACTIVATE;
  if (topmost) exStyle |= pf::WS_EX_TOPMOST;
  // Owned by the control's window, so that it stays with it and in front of it.
  window_ = pf::CreateWindowEx(exStyle, kGlowClass, "", pf::WS_POPUP, position_.x, position_.y, width, height,
                               topLevel);
  if (!window_) return false;
  const pf::Hwnd inFront = pf::GetWindow(topLevel, pf::GW_HWNDPREV);
  pf::SetWindowPos(window_, inFront && inFront != window_ ? inFront : pf::HWND_TOP, 0, 0, 0, 0,
                   pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOACTIVATE);
  opacity_ = opacity;
  pf::UpdateLayeredWindow(window_, &position_, *image_, {0, 0}, opacity_);
  pf::ShowWindow(window_, pf::SW_SHOWNA);
  return true;
}

void TacGlowEffect::SetOpacity(std::uint8_t opacity) {
  if (!window_ || !image_ || opacity == opacity_) return;
  opacity_ = opacity;
  pf::UpdateLayeredWindow(window_, &position_, *image_, {0, 0}, opacity_);
}

// ---- The glows of the controls ----

TacGlowEffect* GlowEffect(int glowId) {
  auto& glows = Glows();
  if (glowId < 0 || glowId >= static_cast<int>(glows.size())) return nullptr;
  return glows[static_cast<std::size_t>(glowId)].get();
}

int LiveGlowCount() {
  const auto& glows = Glows();
  return static_cast<int>(std::count_if(glows.begin(), glows.end(), [](const auto& g) { return g != nullptr; }));
}

int ShowGlow(TsCommonData& data, pf::Hwnd control, int skinIndex, bool animate, std::uint8_t opacity) {
  if (GlowEffect(data.GlowID)) return data.GlowID;
  data.GlowID = -1;
  TsSkinManager* manager = data.SkinManager();
  const TacSkinCommonData* skin = data.Skin();
  // Layered windows are always there on our desktops; without a compositor a real one shows them opaque.
  if (!manager || !skin || !manager->Effects().AllowGlowing || !skin->IsValidSkinIndex(skinIndex) ||
      !pf::IsWindow(control)) {
    return -1;
  }
  const TsGeneralData& section = skin->gd[static_cast<std::size_t>(skinIndex)];
  if (section.GlowCount < 1) return -1;
  const int maskIndex = skin->GetMaskIndex(skinIndex, section.ClassName, "GLOW0");
  if (!skin->IsValidImgIndex(maskIndex)) return -1;
  auto effect = std::make_unique<TacGlowEffect>(data, *manager, maskIndex, section.GlowMargin);
  if (!effect->Show(control, animate ? 0 : opacity)) return -1;
  auto& glows = Glows();
  auto place = std::find(glows.begin(), glows.end(), nullptr);
  if (place == glows.end()) place = glows.insert(glows.end(), nullptr);
  *place = std::move(effect);
  data.GlowID = static_cast<int>(place - glows.begin());
  const bool stateFadeRuns = data.AnimTimer && data.AnimTimer->Running() && data.AnimTimer->ThreadType == 0;
  if (animate && !stateFadeRuns) StartGlowFade(data, 1);
  return data.GlowID;
}

void SetGlowOpacity(int glowId, std::uint8_t opacity) {
  if (TacGlowEffect* glow = GlowEffect(glowId)) glow->SetOpacity(opacity);
}

void HideGlow(TsCommonData& data, bool fade) {
  if (!GlowEffect(data.GlowID)) {
    data.GlowID = -1;
    return;
  }
  const TsSkinManager* manager = data.SkinManager();
  if (fade && manager && manager->Effects().AllowAnimation) {
    const TacThreadedTimer* timer = data.AnimTimer.get();
    const bool stateFadeRuns = timer && timer->Running() && timer->ThreadType == 0;
    // A state fade away from the hot look takes the glow out with it; otherwise the glow fades out alone.
    if (stateFadeRuns && timer->State != 1) return;
    if (!stateFadeRuns) {
      StartGlowFade(data, 0);
      return;
    }
  }
  const int id = data.GlowID;
  data.GlowID = -1;
  Glows()[static_cast<std::size_t>(id)].reset();
}

void DestroyGlowWindows() {
  for (auto& glow : Glows()) {
    if (!glow) continue;
    glow->SkinData->GlowID = -1;
    glow.reset();
  }
}

}  // namespace skin
