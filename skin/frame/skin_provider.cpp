#include "skin/frame/skin_provider.h"

#include <algorithm>

#include "platform/window.h"
#include "skin/data/skin_common_data.h"
#include "skin/frame/min_animation.h"
#include "skin/manage/skin_manager.h"
#include "skin/protocol/command_broadcast.h"
#include "skin/protocol/skinned_forms.h"
#include "skin/render/bitmap32.h"
#include "widget/sysutils.h"

namespace skin {

// The provider's place in the form's chain of window procedures. The form holds it through the procedure below;
// the provider holds it too and lets go of it when it goes: from then on the procedure passes every message on.
struct TsSkinProvider::Hook {
  TsSkinProvider* provider = nullptr;
  std::function<void(wg::TMessage&)> old;
};

namespace {

constexpr std::uint32_t kRedrawAll = pf::RDW_INVALIDATE | pf::RDW_ERASE | pf::RDW_FRAME | pf::RDW_ALLCHILDREN;

}  // namespace

// The window procedure the provider puts in front of its form's. Its type tells it apart from any other, so the
// provider knows whether it is still the outermost procedure when it goes.
struct ProviderProcedure {
  std::shared_ptr<TsSkinProvider::Hook> hook;
  void operator()(wg::TMessage& m) const {
    // The message may end with this procedure replaced: what it needs is kept here.
    const std::shared_ptr<TsSkinProvider::Hook> keep = hook;
    if (keep->provider) {
      keep->provider->WndProc(m);
    } else if (keep->old) {
      keep->old(m);
    }
  }
};

// ---- Life ----

TsSkinProvider::TsSkinProvider(wg::TComponent* owner) : wg::TComponent(owner) {
  form_ = dynamic_cast<wg::TCustomForm*>(owner);
  if (!form_) throw wg::EAbort("TsSkinProvider component may be used with forms only!");
  createdAtRunTime_ = !owner->IsLoading() && !owner->IsReading();
  FCommonData = std::make_unique<TsCommonData>(static_cast<FrameOwner&>(*this), ckFrameProvider);
  MirrorOwnThirdLists();
  // A form keeps one provider: one made at run time gives way to a newer one, one from the form's layout does not.
  const pf::LResult answer = form_->Perform(SKM_COMMAND, SkinCommandWParam(SKC_GET_PROVIDER));
  if (auto* existing = reinterpret_cast<TsSkinProvider*>(answer); existing && existing != this) {
    if (!existing->CreatedAtRunTime()) {
      inert_ = true;
      return;
    }
    wg::Free(existing);
  }
  form_->SetDoubleBuffered(false);
  hook_ = std::make_shared<Hook>();
  hook_->provider = this;
  hook_->old = form_->WindowProc;
  form_->WindowProc = ProviderProcedure{hook_};
  AddSkinnedForm(form_);
  FormActive = form_->Active();
  if (createdAtRunTime_) {
    // As the skin manager's window hook makes them: the form keeps its own colour.
    FUseGlobalColor = false;
    FCommonData->Loaded();
    if (form_->HandleAllocated() && pf::IsWindowVisible(form_->WindowHandle())) {
      LoadInit();
      pf::RedrawWindow(form_->WindowHandle(), nullptr, nullptr, kRedrawAll | pf::RDW_UPDATENOW);
    }
  } else if (form_->IsLoading() && form_->BorderStyle() != wg::TFormBorderStyle::bsNone) {
    // Nothing is painted while the form is being built.
    FCommonData->FUpdating = true;
  }
}

TsSkinProvider::~TsSkinProvider() {
  if (hook_) hook_->provider = nullptr;
  if (form_ && !inert_) {
    // A form that stays is never left transparent by an animation cut short.
    if (!form_->IsDestroying()) EndMinimizeState();
    FormTimer.reset();
    FBorderForm.reset();
    FreeAdapter();
    // The labels of a form that stays get their own colours back; a provider made after this one keeps those.
    if (!form_->IsDestroying()) RestoreLabels();
    RemoveSkinnedForm(form_);
    // A form that goes takes its window procedures with it; one that stays gets its own painting back.
    if (!form_->IsDestroying()) {
      Unhook();
      if (form_->HandleAllocated()) {
        const pf::Hwnd hwnd = form_->WindowHandle();
        if (pf::GetWindowRgn(hwnd)) pf::SetWindowRgn(hwnd, std::nullopt, false);
        pf::RedrawWindow(hwnd, nullptr, nullptr, kRedrawAll);
      }
    }
  }
  FCommonData.reset();
}

bool TsSkinProvider::StillServes(const std::shared_ptr<Hook>& token, const TsSkinProvider* provider) {
  return token && token->provider == provider;
}

bool TsSkinProvider::Unhook() {
  if (!hook_ || !form_) return false;
  const auto* ours = form_->WindowProc.target<ProviderProcedure>();
  // A procedure put in front of ours later still calls ours: ours then stays in the chain and passes everything on.
  if (!ours || ours->hook != hook_) return false;
  form_->WindowProc = hook_->old;
  return true;
}

void TsSkinProvider::Loaded() {
  wg::TComponent::Loaded();
  if (inert_) return;
  MirrorOwnThirdLists();
  FCommonData->FUpdating = false;
  FCommonData->Loaded();
  if (Skinned()) LoadInit();
}

void TsSkinProvider::LoadInit() {
  initialised_ = true;
  if (FCommonData->Loading) FCommonData->Loaded();
  PrepareForm();
  CreateAdapter();
}

void TsSkinProvider::PrepareForm() {
  const TacSkinCommonData* skin = FCommonData->Skin();
  if (!skin || !Skinned()) return;
  FTitleSkinIndex = FTitleSkin.empty() ? -1 : skin->GetSkinIndex(FTitleSkin);
  if (FTitleSkinIndex < 0) FTitleSkinIndex = skin->GetSkinIndex("FORMTITLE");
  FCaptionSkinIndex = skin->GetSkinIndex("CAPTION");
  FHeaderIndex = skin->GetSkinIndex("FORMHEADER");
  if (FUseGlobalColor && !FCommonData->CustomColor()) form_->SetColor(skin->GetGlobalColor());
  FCommonData->BGChanged = true;
  RgnChanged = true;
}

bool TsSkinProvider::Skinned() const { return !inert_ && FCommonData && FCommonData->Skinned(); }

bool TsSkinProvider::FrameDrawn() const {
  const bool hasFrame = form_->BorderStyle() != wg::TFormBorderStyle::bsNone || form_->Parent();
  return FDrawNonClientArea && hasFrame && Skinned();
}

pf::Point TsSkinProvider::ClientOffset() const {
  return form_->HandleAllocated() ? pf::GetClientOffset(form_->WindowHandle()) : pf::Point{};
}

FrameLayout TsSkinProvider::CurrentLayout() const {
  FrameFacts f;
  if (!form_->HandleAllocated()) return ComputeFrameLayout(f, nullptr);
  const pf::Hwnd hwnd = form_->WindowHandle();
  f.Style = pf::GetStyle(hwnd);
  f.ExStyle = pf::GetExStyle(hwnd);
  f.BorderStyle = form_->BorderStyle();
  f.BorderIcons = form_->BorderIcons();
  f.WindowSize = pf::GetWindowRect(hwnd).GetSize();
  f.ClientOffset = pf::GetClientOffset(hwnd);
  if (FBorderForm) {
    const ExBorderGeometry g = BorderGeometry();
    f.SkinFrame = true;
    f.WindowSize = g.FrameSize();
    f.ClientOffset = {g.BorderWidth, g.TitleHeight};
    f.SkinBorderWidth = g.BorderWidth;
    f.SkinTitleHeight = g.TitleHeight;
    if (const TacSkinCommonData* skin = FCommonData->Skin()) f.SkinCenterOffset = skin->CommonSkinData.ExCenterOffs;
  }
  f.FormBorderWidth = form_->BorderWidth();
  f.Minimized = pf::IsIconic(hwnd);
  f.Maximized = pf::IsZoomed(hwnd);
  f.MainForm = wg::Application && wg::Application->MainForm() == form_;
  f.MdiChild = form_->FormStyle() == wg::TFormStyle::fsMDIChild;
  f.IconVisible = FTitleIcon.Visible;
  f.ShowAppIcon = FShowAppIcon;
  f.IconWidth = FTitleIcon.Width;
  f.IconHeight = FTitleIcon.Height;
  const TacSkinCommonData* skin = FCommonData->Skin();
  if (skin && FTitleButtons.Count() > 0) {
    const int mask = skin->GetMaskIndex(FCommonData->SkinIndex, "TITLEBUTTON");
    const int slice = skin->IsValidImgIndex(mask) ? skin->ma[static_cast<std::size_t>(mask)].PictureWidth() : 0;
    for (int i = 0; i < FTitleButtons.Count(); ++i) {
      // Wide enough for its picture, and for a glyph with a pixel either side (buttons here carry no glyph).
      if (FTitleButtons.Item(i)->Visible) f.UserButtonWidths.push_back(std::max(slice, 2));
    }
  }
  return ComputeFrameLayout(f, Skinned() ? skin : nullptr);
}

// ---- Settings ----

void TsSkinProvider::SetUseGlobalColor(bool on) {
  if (on == FUseGlobalColor) return;
  FUseGlobalColor = on;
  if (on && Skinned() && !IsLoading()) PrepareForm();
}

void TsSkinProvider::SetShowAppIcon(bool on) {
  if (on == FShowAppIcon) return;
  FShowAppIcon = on;
  FCommonData->Invalidate(false);
}

void TsSkinProvider::SetDrawNonClientArea(bool on) {
  if (on == FDrawNonClientArea) return;
  FDrawNonClientArea = on;
  if (form_->HandleAllocated() && !on && pf::GetWindowRgn(form_->WindowHandle())) {
    pf::SetWindowRgn(form_->WindowHandle(), std::nullopt, false);
  }
  RgnChanged = true;
  FCommonData->Invalidate(false);
}

void TsSkinProvider::SetDrawClientArea(bool on) {
  if (on == FDrawClientArea) return;
  FDrawClientArea = on;
  FCommonData->Invalidate(false);
}

void TsSkinProvider::SetCaptionAlignment(wg::TAlignment alignment) {
  if (alignment == FCaptionAlignment) return;
  FCaptionAlignment = alignment;
  FCommonData->Invalidate(false);
}

void TsSkinProvider::SetTitleSkin(const std::string& section) {
  if (section == FTitleSkin) return;
  FTitleSkin = section;
  if (!IsLoading()) PrepareForm();
  FCommonData->Invalidate(false);
}

// ---- The window procedure ----

void TsSkinProvider::CallOld(wg::TMessage& m) {
  if (hook_ && hook_->old) hook_->old(m);
}

void TsSkinProvider::WndProc(wg::TMessage& m) {
  // A form on its way out, with its window, is left to its own procedures.
  if (IsDestroying() || form_->IsDestroying()) {
    CallOld(m);
    return;
  }
  if (m.Msg == SKM_COMMAND && HandleAlwaysCommand(m)) return;
  if (!Skinned()) {
    if (m.Msg != SKM_COMMAND || !HandleUnskinnedCommand(m)) CallOld(m);
    return;
  }
  switch (m.Msg) {
    case SKM_COMMAND:
      if (!HandleSkinCommand(m)) CallOld(m);
      return;
    case pf::WM_NCPAINT:
      CreateAdapter();
      NcPaint(m);
      return;
    case pf::WM_ERASEBKGND: EraseBackground(m); return;
    case pf::WM_PAINT: Paint(m); return;
    case pf::WM_PRINT: Print(m); return;
    case pf::WM_PRINTCLIENT:
    case pf::WM_ENTERIDLE: m.Result = 0; return;
    case pf::WM_SIZE:
      Size(m);
      // A minimized form leaves no frame behind, however it was minimized.
      if (m.WParam == pf::SIZE_MINIMIZED) FreeBorderForm();
      if (m.WParam == pf::SIZE_RESTORED || m.WParam == pf::SIZE_MAXIMIZED) FormCameBack();
      return;
    case pf::WM_NCACTIVATE:
      CreateAdapter();
      NcActivate(m);
      return;
    case pf::WM_SETTEXT: SetText(m); return;
    case wg::CM_BIDIMODECHANGED:
      CallOld(m);
      FCommonData->BGChanged = true;
      if (FrameDrawn() && form_->Showing()) PaintFrame();
      return;
    default: {
      // The control adapter's notifications (control_adapter.cpp), then the title buttons, the caption and the
      // system menu (frame_interaction.cpp); a border window follows the form afterwards (frame_border.cpp).
      const std::shared_ptr<Hook> alive = hook_;
      if (!AnimationWindowMessage(m) && !AdapterWindowMessage(m) && !HandleInteraction(m)) CallOld(m);
      if (StillServes(alive, this) && pf::IsWindow(form_->WindowHandle())) BorderFollows(m);
      return;
    }
  }
}

bool TsSkinProvider::HandleAlwaysCommand(wg::TMessage& m) {
  TsCommonData& data = *FCommonData;
  switch (SubCommandOf(m.WParam)) {
    case SKC_SKIN_LOADED: SkinLoaded(m); return true;
    case SKC_SKIN_REMOVED: SkinRemoved(m); return true;
    case SKC_IS_SKINNED: m.Result = 1; return true;
    case SKC_END_UPDATE:
      // The form has no menu of the skin's to tell of a change.
      data.CtrlSkinState &= static_cast<std::uint16_t>(~kStateMenuPending);
      return true;
    case SKC_GET_BG:
      if (auto* info = reinterpret_cast<BackgroundInfo*>(m.LParam)) AnswerBackground(*info);
      return true;
    case SKC_GET_SKIN_STATE:
    case SKC_GET_APPLICATION: return data.CommandHandler(m);
    case SKC_GET_CLIENT_OFFSET: {
      const pf::Point offset = ClientOffset();
      m.Result = pf::MakeLParam(offset.x, offset.y);
      return true;
    }
    default: return false;
  }
}

bool TsSkinProvider::HandleUnskinnedCommand(wg::TMessage& m) {
  switch (SubCommandOf(m.WParam)) {
    case SKC_GET_PROVIDER: m.Result = reinterpret_cast<pf::LResult>(this); return true;
    case SKC_PREPARE_CACHE:
      if (FCommonData->BGChanged && !SkinChangingFlag) RepaintImage();
      return true;
    default: return false;
  }
}

bool TsSkinProvider::HandleSkinCommand(wg::TMessage& m) {
  TsCommonData& data = *FCommonData;
  const pf::Hwnd hwnd = form_->WindowHandle();
  switch (SubCommandOf(m.WParam)) {
    case SKC_APPLY_SKIN: ApplySkin(m); return true;
    case SKC_GET_PROVIDER: m.Result = reinterpret_cast<pf::LResult>(this); return true;
    case SKC_END_PARENT_UPDATE:
      if (data.FUpdating) {
        data.FUpdating = false;
        if (hwnd) pf::RedrawWindow(hwnd, nullptr, nullptr, kRedrawAll | pf::RDW_UPDATENOW);
      }
      return true;
    case SKC_SET_UPDATING:
      data.FUpdating = ArgumentOf(m.WParam) == 1;
      if (data.FUpdating) data.BGChanged = true;
      return true;
    case SKC_IS_UPDATING: m.Result = data.FUpdating ? 1 : 0; return true;
    case SKC_BG_CHANGED: data.BGChanged = true; return true;
    case SKC_BG_DEPENDS_ON_POS: m.Result = BackgroundDependsOnPosition(); return true;
    case SKC_GET_COLOR: return data.CommandHandler(m);
    case SKC_PREPARE_CACHE:
      if (data.BGChanged && !SkinChangingFlag) RepaintImage();
      return true;
    case SKC_CONTROLS_ADDED: AdapterControlsAdded(m); return true;
    case SKC_MOUSE_LEAVE:
      // A held title button keeps its press until it is released.
      if (!pressCapture_) ResetHotButton();
      return true;
    case SKC_BEFORE_SCROLL:
      if (hwnd && BackgroundDependsOnPosition()) pf::SendMessage(hwnd, pf::WM_SETREDRAW, 0, 0);
      return true;
    case SKC_AFTER_SCROLL:
      if (hwnd && BackgroundDependsOnPosition()) {
        pf::SendMessage(hwnd, pf::WM_SETREDRAW, 1, 0);
        pf::RedrawWindow(hwnd, nullptr, nullptr, kRedrawAll | pf::RDW_UPDATENOW);
      }
      return true;
    case SKC_TITLE_CHANGED:
      // The title is part of the window image: it is painted again with the rest.
      FGlow1.reset();
      FGlow2.reset();
      data.BGChanged = true;
      if (FrameDrawn() && form_->Showing()) PaintFrame();
      return true;
    case SKC_SET_GLUE_MOVING: FormState = m.LParam ? FormState | fsGlueMoving : FormState & ~fsGlueMoving; return true;
    case SKC_GET_GLUE_MOVING: m.Result = (FormState & fsGlueMoving) ? 1 : 0; return true;
    case SKC_SET_ALPHA:
      if (hwnd && pf::IsWindowVisible(hwnd)) {
        const auto alpha = static_cast<std::uint8_t>(std::clamp<pf::LParam>(m.LParam, 0, 255));
        const std::uint32_t ex = pf::GetExStyle(hwnd);
        if (alpha == 255) {
          pf::SetExStyle(hwnd, ex & ~pf::WS_EX_LAYERED);
        } else {
          pf::SetExStyle(hwnd, ex | pf::WS_EX_LAYERED);
          pf::SetLayeredWindowAttributes(hwnd, 0, alpha, pf::LWA_ALPHA);
        }
        if (FBorderForm) FBorderForm->UpdateExBordersPos(false, alpha);
      }
      return true;
    case SKC_GET_FONT_SECTION: {
      auto* query = reinterpret_cast<FontSectionQuery*>(m.LParam);
      const TacSkinCommonData* skin = data.Skin();
      if (query && skin && FFormHeader.AdditionalHeight > 0 && skin->IsValidSkinIndex(FHeaderIndex) &&
          query->Bounds.top < FFormHeader.AdditionalHeight) {
        query->SkinIndex = FHeaderIndex;
        m.Result = 1;
        return true;
      }
      return data.CommandHandler(m);
    }
    case SKC_GET_LEFT_EDGE: {
      const int edge = ClientOffset().x;
      m.Result = edge != 0 ? edge : m.LParam;
      return true;
    }
    default: return false;
  }
}

void TsSkinProvider::SkinLoaded(wg::TMessage& m) {
  TsCommonData& data = *FCommonData;
  const bool ours = reinterpret_cast<const TsSkinManager*>(m.LParam) == data.SkinManager();
  const bool wasSkinned = Skinned();
  data.CommandHandler(m);
  if (!ours) return;
  data.FUpdating = false;
  FGlow1.reset();
  FGlow2.reset();
  PrepareForm();
  data.BGChanged = true;
  RgnChanged = true;
  AdapterSkinLoaded(wasSkinned);
}

void TsSkinProvider::SkinRemoved(wg::TMessage& m) {
  TsCommonData& data = *FCommonData;
  const bool ours = reinterpret_cast<const TsSkinManager*>(m.LParam) == data.SkinManager();
  data.CommandHandler(m);
  if (ours) {
    // The window gets its plain frame, shape and painting back.
    EndMinimizeState();
    FBorderForm.reset();
    CloseFades();
    EndPress();
    CurrentHT = 0;
    data.FUpdating = false;
    FGlow1.reset();
    FGlow2.reset();
    tempBmp_.SetSize(0, 0);
    tempBmpRect_ = {};
    RgnChanged = true;
    if (form_->HandleAllocated()) {
      const pf::Hwnd hwnd = form_->WindowHandle();
      if (pf::GetWindowRgn(hwnd)) pf::SetWindowRgn(hwnd, std::nullopt, false);
      if (pf::IsWindowVisible(hwnd)) pf::RedrawWindow(hwnd, nullptr, nullptr, kRedrawAll);
    }
    AdapterSkinRemoved(m);
  }
  CallOld(m);
}

void TsSkinProvider::ApplySkin(wg::TMessage& m) {
  TsCommonData& data = *FCommonData;
  if (reinterpret_cast<const TsSkinManager*>(m.LParam) != data.SkinManager()) return;
  data.CommandHandler(m);
  PrepareForm();
  if (form_->HandleAllocated() && pf::IsWindowVisible(form_->WindowHandle())) data.Invalidate(false);
  // The extended borders may have been turned on or off with the skin.
  UpdateBorderForm();
  AdapterApplySkin(m);
}

pf::LResult TsSkinProvider::BackgroundDependsOnPosition() const {
  const TsGeneralData* gd = FCommonData->Section();
  const TacSkinCommonData* skin = FCommonData->Skin();
  if (!gd || !skin) return 0;
  if (gd->Props[0].GradientPercent + gd->Props[0].ImagePercent > 0) return 1;
  return skin->IsValidImgIndex(FCommonData->BorderIndex) &&
                 (skin->ma[static_cast<std::size_t>(FCommonData->BorderIndex)].DrawMode & 4)
             ? 1
             : 0;
}

void TsSkinProvider::AnswerBackground(BackgroundInfo& info) {
  TsCommonData& data = *FCommonData;
  info.BGType = BackgroundInfo::btColor;
  info.Color = FormColor();
  if (!Skinned() || data.FCustomColor || !form_->HandleAllocated() || (data.CtrlSkinState & kStateTransparent)) {
    if (info.PleaseDraw && info.DC) FillDeviceRect(*info.DC, info.R, info.Color);
    return;
  }
  RefreshImage();
  if (data.CacheEmpty()) {
    if (info.PleaseDraw && info.DC) FillDeviceRect(*info.DC, info.R, info.Color);
    return;
  }
  // The children lie in the client area, which starts at the client offset of the window image.
  const pf::Point offset = layout_.ClientOffset;
  pf::Bitmap* image = data.Cache().Image();
  info.BGType = BackgroundInfo::btBitmap;
  if (!info.PleaseDraw) {
    info.Bmp = image;
    info.X = offset.x;
    info.Y = offset.y;
    return;
  }
  if (!info.DC) return;
  const pf::Rect wanted = pf::Rect::FromSize(info.X + offset.x, info.Y + offset.y, info.R.Width(), info.R.Height());
  const pf::Rect inside = pf::Intersect(wanted, {0, 0, image->Width(), image->Height()});
  if (inside.IsEmpty()) return;
  pf::Dc source(image);
  info.DC->BitBlt(info.R.left + inside.left - wanted.left, info.R.top + inside.top - wanted.top, inside.Width(),
                  inside.Height(), source, inside.left, inside.top, pf::SRCCOPY);
}

// ---- Window messages ----

void TsSkinProvider::NcPaint(wg::TMessage& m) {
  if (!FrameDrawn()) {
    CallOld(m);
    return;
  }
  m.Result = 0;
  TsCommonData& data = *FCommonData;
  if (data.FUpdateCount > 0 || (data.CtrlSkinState & kStateMenuPending) || (FormState & fsHideAnimation)) return;
  if (wg::TWinControl* parent = form_->Parent(); parent && SendSkinCommandToControl(parent, SKC_IS_UPDATING)) return;
  if ((FormState & fsShowAnimation) || !form_->Showing() || form_->IsLoading()) return;
  const pf::Hwnd hwnd = form_->WindowHandle();
  // The window and the form disagree on the size while a resize is under way: the resize paints.
  const pf::Size size = pf::GetWindowRect(hwnd).GetSize();
  if (size.cx != form_->Width() || size.cy != form_->Height()) return;
  if (pf::IsIconic(hwnd)) data.BGChanged = true;
  PaintFrame();
}

void TsSkinProvider::PaintFrame() {
  if (!form_->HandleAllocated()) return;
  if (!initialised_) LoadInit();
  // The border window comes or goes with the settings; while it is there it shows the frame.
  if ((FBorderForm != nullptr) != ExtendedBordersWanted()) UpdateBorderForm();
  if (CacheStale()) RepaintImage();
  if (RgnChanged) UpdateRegion();
  if (FCommonData->CacheEmpty()) return;
  if (FBorderForm) {
    FBorderForm->UpdateExBordersPos(false, 255);
    return;
  }
  if (pf::WindowDcPtr dc = pf::GetFrameDC(form_->WindowHandle())) CopyFrameStrips(*dc);
}

void TsSkinProvider::RefreshImage() {
  if (!CacheStale() || painting_) return;
  RepaintImage();
  // The frame shows the same image as the client area.
  if (FrameDrawn() && form_->Showing()) PaintFrame();
}

void TsSkinProvider::EraseBackground(wg::TMessage& m) {
  auto* dc = reinterpret_cast<pf::Dc*>(m.WParam);
  if (!FDrawClientArea || !form_->HandleAllocated()) {
    CallOld(m);
    return;
  }
  if (dc) PaintClient(*dc);
  for (int i = 0; i < form_->ControlCount(); ++i) {
    wg::TControl* child = form_->Controls(i);
    if (!child->IsDestroying()) SendSkinCommandToControl(child, SKC_END_PARENT_UPDATE);
  }
  m.Result = 1;
}

void TsSkinProvider::PaintClient(pf::Dc& dc) {
  if (FCommonData->CtrlSkinState & kStateTransparent) {
    FillDeviceRect(dc, form_->ClientRect(), FormColor());
    return;
  }
  RefreshImage();
  if (FCommonData->CacheEmpty()) {
    FillDeviceRect(dc, form_->ClientRect(), FormColor());
    return;
  }
  CopyClient(dc);
}

void TsSkinProvider::Paint(wg::TMessage& m) {
  if (!FDrawClientArea) {
    CallOld(m);
    return;
  }
  const pf::Hwnd hwnd = form_->WindowHandle();
  pf::PaintStruct ps;
  if (pf::BeginPaint(hwnd, &ps) && ps.dc) {
    PaintClient(*ps.dc);
    form_->PaintControls(*ps.dc, nullptr);
  }
  pf::EndPaint(hwnd, &ps);
  m.Result = 0;
}

void TsSkinProvider::Print(wg::TMessage& m) {
  auto* dc = reinterpret_cast<pf::Dc*>(m.WParam);
  if (!dc || !initialised_ || form_->IsLoading() || !form_->HandleAllocated()) {
    CallOld(m);
    return;
  }
  const pf::LParam flags = m.LParam;
  const pf::Point client = ClientOffset();
  const pf::Rect clientRect = pf::GetClientRect(form_->WindowHandle());
  // A request for the background alone is an erase of the client area.
  if ((flags & pf::PRF_ERASEBKGND) && !(flags & (pf::PRF_NONCLIENT | pf::PRF_CLIENT))) {
    const int saved = dc->Save();
    dc->OffsetViewportOrg(client.x, client.y);
    dc->IntersectClipRect(clientRect);
    PaintClient(*dc);
    dc->Restore(saved);
    m.Result = 1;
    return;
  }
  TsCommonData& data = *FCommonData;
  data.PrintDC = dc;
  RefreshImage();
  // With a border window the frame is not the form's to print: the window shows its client area only.
  if ((flags & pf::PRF_NONCLIENT) && FrameDrawn() && !data.CacheEmpty() && !FBorderForm) CopyFrameStrips(*dc);
  if (flags & (pf::PRF_CLIENT | pf::PRF_ERASEBKGND)) {
    const int saved = dc->Save();
    dc->OffsetViewportOrg(client.x, client.y);
    dc->IntersectClipRect(clientRect);
    PaintClient(*dc);
    form_->PaintControls(*dc, nullptr);
    dc->Restore(saved);
  }
  data.PrintDC = nullptr;
  // The child windows print themselves, as the platform places them.
  if (flags & pf::PRF_CHILDREN) {
    wg::TMessage children{m.Msg, m.WParam, pf::PRF_CHILDREN | (flags & pf::PRF_CHECKVISIBLE), 0};
    CallOld(children);
  }
  m.Result = 0;
}

void TsSkinProvider::Size(wg::TMessage& m) {
  TsCommonData& data = *FCommonData;
  const pf::Hwnd hwnd = form_->WindowHandle();
  if (data.Updating() || !hwnd || !pf::IsWindowVisible(hwnd)) {
    RgnChanged = true;
    data.BGChanged = true;
    CallOld(m);
    return;
  }
  FGlow1.reset();
  FGlow2.reset();
  // The children that the new size moves wait for the form's new image.
  const bool holdChildren = !form_->Parent() && FDrawClientArea;
  if (holdChildren) data.FUpdating = true;
  CallOld(m);
  if (holdChildren) data.FUpdating = false;
  const pf::Rect client = pf::GetClientRect(hwnd);
  const pf::Size size = ImageSize();
  if (!form_->Showing()) {
    data.BGChanged = true;
  } else if (data.CacheEmpty() || data.Cache().Width() != size.cx || data.Cache().Height() != size.cy) {
    RgnChanged = true;
    data.BGChanged = true;
    if (FrameDrawn()) PaintFrame();
    if (!data.Updating()) {
      const bool height = (data.BGType & kBGHeight) && client.Height() != lastClientRect_.Height();
      const bool width = (data.BGType & kBGWidth) && client.Width() != lastClientRect_.Width();
      if (height || width) {
        BroadcastToControls(form_, {SKM_COMMAND, SkinCommandWParam(SKC_REPAINT_IF_MOVED, 1), 0, 0});
      }
      pf::RedrawWindow(hwnd, nullptr, nullptr,
                       pf::RDW_INVALIDATE | pf::RDW_NOERASE | pf::RDW_UPDATENOW | pf::RDW_NOFRAME);
      for (int i = 0; i < form_->ControlCount(); ++i) {
        wg::TControl* child = form_->Controls(i);
        if (!child->IsDestroying()) SendSkinCommandToControl(child, SKC_END_PARENT_UPDATE);
      }
    }
  }
  lastClientRect_ = client;
}

bool TsSkinProvider::LooksDifferentWhenInactive() const {
  const TsGeneralData* gd = FCommonData->Section();
  const TacSkinCommonData* skin = FCommonData->Skin();
  if (!gd || !skin) return true;
  if (gd->States > 1) return true;
  return skin->IsValidImgIndex(FCommonData->BorderIndex) &&
         skin->ma[static_cast<std::size_t>(FCommonData->BorderIndex)].ImageCount > 1;
}

void TsSkinProvider::NcActivate(wg::TMessage& m) {
  if (!FrameDrawn() || !form_->HandleAllocated()) {
    CallOld(m);
    return;
  }
  TsCommonData& data = *FCommonData;
  SystemMenu();
  if (!(FormState & fsShowAnimation)) FormActive = m.WParam != 0;
  if (LooksDifferentWhenInactive()) data.BGChanged = true;
  data.FUpdating = false;
  // The platform keeps its own active flag and paints its plain caption; the skin's is painted over it before any
  // of it reaches the screen, since a window's pixels are shown only once its messages are handled. So no cover
  // window over the frame is needed while the platform paints.
  CallOld(m);
  if (form_->Showing()) RedrawWithFrame();
}

void TsSkinProvider::RedrawWithFrame() {
  pf::RedrawWindow(form_->WindowHandle(), nullptr, nullptr, pf::RDW_INVALIDATE | pf::RDW_FRAME | pf::RDW_UPDATENOW);
}

void TsSkinProvider::SetText(wg::TMessage& m) {
  FGlow1.reset();
  FGlow2.reset();
  FCommonData->BGChanged = true;
  CallOld(m);
  // The platform painted its plain caption with the new text; the skin's goes over it at once.
  if (FrameDrawn() && form_->Showing()) PaintFrame();
}

// ---- At run time ----

TsSkinProvider* AttachFrameProvider(wg::TCustomForm& form) {
  const pf::LResult existing = form.Perform(SKM_COMMAND, SkinCommandWParam(SKC_GET_PROVIDER));
  if (existing) return reinterpret_cast<TsSkinProvider*>(existing);
  return wg::Make<TsSkinProvider>(&form);
}

}  // namespace skin
