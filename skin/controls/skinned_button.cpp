#include "skin/controls/skinned_button.h"

#include <algorithm>

#include "platform/button.h"
#include "platform/desktop.h"
#include "platform/text.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/state_fade.h"
#include "skin/paint/mask_drawing.h"
#include "skin/protocol/command_broadcast.h"
#include "skin/render/bitmap32.h"
#include "skin/render/recolor.h"
#include "widget/forms.h"

namespace skin {
namespace {

// Set while a button handles a focus change with its redrawing switched off: a focus message that arrives
// meanwhile must not switch it on again.
bool focusChanging = false;

bool IsKeyColored(std::uint32_t pixel) { return (pixel & 0x00FFFFFF) == 0x00FF00FF; }

// Opposite slice widths that do not fit a size give up half of the excess each, the second a pixel more when it is
// odd, as the border's drawing does.
void ShrinkToFit(int size, int& a, int& b) {
  if (size >= a + b) return;
  const int excess = a + b - size;
  a = std::max(a - excess / 2, 0);
  b = std::max(b - excess / 2 - excess % 2, 0);
}

// Calls visit(x, y) for every pixel of the cache that lies under a see-through pixel of one of the four corners of
// the border's picture for `state`: a key coloured pixel, or, for a mask with a mask half, one its mask leaves
// wholly transparent (white). The corners are placed as the border's drawing places them; nothing outside the
// cache or the picture is read or touched.
template <class Visit>
void ForEachSeeThroughCornerPixel(const pf::Bitmap& cache, const TsMaskData& mask, const pf::Bitmap* master, int state,
                                  Visit visit) {
  const pf::Bitmap* image = MaskImage(mask, master);
  if (!image || !cache.HasPixels() || mask.ImageCount <= 0) return;
  const int pw = mask.PictureWidth(), ph = mask.PictureHeight();
  const int maskOffset = mask.MaskType >= 1 ? ph : 0;
  const int slice = std::clamp(state, 0, mask.ImageCount - 1);
  const int px = mask.R.left + slice * pw, py = mask.R.top;
  const int w = cache.Width(), h = cache.Height();
  int l = mask.WL, r = mask.WR, t = mask.WT, b = mask.WB;
  ShrinkToFit(w, l, r);
  ShrinkToFit(h, t, b);
  struct Corner {
    int sx, sy, tx, ty, width, height;
  };
  const Corner corners[] = {{px, py, 0, 0, l, t},
                            {px + pw - r, py, w - r, 0, r, t},
                            {px, py + ph - b, 0, h - b, l, b},
                            {px + pw - r, py + ph - b, w - r, h - b, r, b}};
  for (const Corner& c : corners) {
    for (int y = 0; y < c.height; ++y) {
      const int sy = c.sy + y, ty = c.ty + y;
      if (sy < 0 || sy + maskOffset >= image->Height() || ty < 0 || ty >= h) continue;
      for (int x = 0; x < c.width; ++x) {
        const int sx = c.sx + x, tx = c.tx + x;
        if (sx < 0 || sx >= image->Width() || tx < 0 || tx >= w) continue;
        const bool key = IsKeyColored(image->Pixel(sx, sy));
        const bool clear = maskOffset > 0 && ((image->Pixel(sx, sy + maskOffset) >> 16) & 0xFF) == 0xFF;
        if (key || clear) visit(tx, ty);
      }
    }
  }
}

// The parent's pixel under cache pixel (x, y), opaque; none where the parent's bitmap has none.
std::optional<std::uint32_t> ParentPixel(const TCacheInfo& bg, pf::Point offset, int x, int y) {
  if (!bg.Ready) return 0xFF000000u | ColorToPixel(pf::ResolveColor(bg.FillColor));
  if (!bg.Bmp) return std::nullopt;
  const int px = bg.X + offset.x + x, py = bg.Y + offset.y + y;
  if (px < 0 || py < 0 || px >= bg.Bmp->Width() || py >= bg.Bmp->Height()) return std::nullopt;
  return bg.Bmp->Pixel(px, py) | 0xFF000000u;
}

// Every second pixel of the rectangle's outline: along the top and bottom rows those at odd offsets from its left
// edge, down the left and right columns those at odd offsets from its top edge. Only pixels of the bitmap are set.
void DrawFocusDots(pf::Bitmap& bitmap, const pf::Rect& r, std::uint32_t pixel) {
  if (r.IsEmpty()) return;
  auto set = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height()) bitmap.SetPixel(x, y, pixel);
  };
  for (int x = r.left + 1; x < r.right; x += 2) {
    set(x, r.top);
    set(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom; y += 2) {
    set(r.left, y);
    set(r.right - 1, y);
  }
}

bool IsPress(pf::Message msg) {
  return msg == pf::WM_LBUTTONDOWN || msg == pf::WM_LBUTTONDBLCLK || msg == pf::WM_RBUTTONDOWN ||
         msg == pf::WM_RBUTTONDBLCLK || msg == pf::WM_MBUTTONDOWN || msg == pf::WM_MBUTTONDBLCLK;
}

bool IsRelease(pf::Message msg) {
  return msg == pf::WM_LBUTTONUP || msg == pf::WM_RBUTTONUP || msg == pf::WM_MBUTTONUP;
}

}  // namespace

TsButton::TsButton(wg::TComponent* owner) : wg::TButton(owner) {
  wordWrap_ = true;
  FCommonData = std::make_unique<TsCommonData>(*this, ckPushButton, true);
  FCommonData->Loaded();
}

TsButton::~TsButton() {
  // Nothing may reach the skin data while it goes.
  std::unique_ptr<TsCommonData> data = std::move(FCommonData);
  data.reset();
}

void TsButton::Loaded() {
  wg::TButton::Loaded();
  FCommonData->Cache().Canvas().Font().Assign(Font());
  FCommonData->Loaded();
}

void TsButton::CreateParams(wg::TCreateParams& params) {
  wg::TButton::CreateParams(params);
  // The button paints itself; the platform only tells it when its pushed state changes.
  params.style = (params.style & ~pf::BS_TYPEMASK) | pf::BS_OWNERDRAW;
}

void TsButton::SetButtonStyle(bool active) {
  active_ = active;
  if (active == IsFocused) return;
  IsFocused = active;
  FCommonData->Invalidate(false);
}

// ---- Settings ----

void TsButton::SetShowFocus(bool on) {
  if (on == FShowFocus) return;
  FShowFocus = on;
  FCommonData->Invalidate(false);
}

void TsButton::SetDisabledKind(unsigned kind) {
  FDisabledKind = kind;
  if (!IsLoading()) FCommonData->Invalidate(false);
}

void TsButton::SetDown(bool on) {
  FDown = on;
  RegionChanged = true;
  if (!IsLoading()) FCommonData->Invalidate(false);
}

void TsButton::SetStyle(TsButtonStyle style) {
  if (style == FStyle) return;
  FStyle = style;
  FCommonData->Invalidate(false);
}

void TsButton::SetContentMargin(int margin) {
  if (margin == FContentMargin) return;
  FContentMargin = margin;
  FCommonData->Invalidate(false);
}

void TsButton::SetReflected(bool on) {
  if (on == FReflected) return;
  FReflected = on;
  FCommonData->Invalidate(false);
}

bool TsButton::Animated(unsigned event) const {
  if (FAnimatEvents & event) return true;
  if (!(FAnimatEvents & aeGlobalDef)) return false;
  const TsSkinManager* manager = Manager();
  // The manager's button events have the same bit values as the button's own.
  return manager && (manager->AnimEffects().Buttons.Events & event);
}

// ---- States and layout ----

int TsButton::ButtonState() {
  const TsCommonData& data = *FCommonData;
  const bool pushed = forcedPress_ ||
                      (HandleAllocated() && (pf::SendMessage(WindowHandle(), pf::BM_GETSTATE, 0, 0) & pf::BST_PUSHED));
  const TsSkinManager* manager = Manager();
  const bool noHover = manager && manager->Options().NoMouseHover;
  // A press by the keyboard shows pressed wherever the pointer is.
  if (pushed && (data.FMouseAbove || pf::GetKeyState(pf::VK_LBUTTON) >= 0 || noHover)) return csPressed;
  if (FDown || DroppedDown) return csPressed;
  if (IsDesigning() || !data.HotState()) return Default() ? csDefault : csNormal;
  return csHot;
}

int TsButton::PaintedState() {
  int state = ButtonState();
  const TsGeneralData* gd = FCommonData->Section();
  if (!gd) return state;
  if (state == csDefault && gd->States < 4) state = csHot;
  return std::max(0, std::min(state, gd->States - 1));
}

pf::Rect TsButton::CaptionRect() {
  const std::string caption = Caption();
  int textWidth = 0, textHeight = 0;
  if (!caption.empty()) {
    pf::Dc measuring(nullptr);
    wg::TCanvas canvas;
    canvas.SetHandle(&measuring);
    canvas.Font().Assign(Font());
    pf::Rect limit{FContentMargin, 0, std::max(FContentMargin, Width() - FContentMargin), Height()};
    const unsigned format = wordWrap_ ? pf::DT_WORDBREAK | pf::DT_CENTER | pf::DT_EXPANDTABS : pf::DT_SINGLELINE;
    canvas.DrawText(caption, &limit, format | pf::DT_CALCRECT);
    textWidth = limit.Width();
    textHeight = limit.Height();
  }
  const int left = (Width() - textWidth) / 2 - 1;
  const int top = (Height() - textHeight) / 2;
  pf::Rect r{left, top, left + textWidth + 2, Height() - top};
  if (ButtonState() == csPressed) {
    const TsSkinManager* manager = Manager();
    if (!Skinned() || (manager && manager->ButtonsOptions().ShiftContentOnClick)) r = r.Offset(1, 1);
  }
  return r;
}

// ---- Painting ----

void TsButton::DrawCaption(wg::TCanvas& canvas, bool skinned) {
  const std::string caption = Caption();
  if (caption.empty()) return;
  canvas.Font().Assign(Font());
  canvas.Brush().SetStyle(wg::TBrushStyle::bsClear);
  unsigned format = pf::DT_CENTER | pf::DT_VCENTER | pf::DT_EXPANDTABS;
  format |= wordWrap_ ? pf::DT_WORDBREAK : pf::DT_SINGLELINE;
  if (UseRightToLeftReading()) format |= pf::DT_RTLREADING;
  ControlTextView view;
  if (skinned) view = FCommonData->TextView();
  // A skinned disabled button is drawn in its usual colours and dimmed afterwards.
  DrawControlText(canvas, caption, Enabled() || skinned, ButtonState() != csNormal ? 1 : 0, view, format,
                  CaptionRect());
}

void TsButton::DrawFocusFrame(pf::Bitmap& cache) {
  const TsSkinManager* manager = Manager();
  const TsGeneralData* gd = FCommonData->Section();
  if (!Focused() || !Enabled() || !gd || Caption().empty() || !FShowFocus || !manager ||
      !manager->ButtonsOptions().ShowFocusRect) {
    return;
  }
  pf::Rect r = CaptionRect();
  r.left -= FFocusMargin + 1;
  r.right += FFocusMargin + 1;
  r.top = std::max(r.top - FFocusMargin, 3);
  r.bottom = std::min(r.bottom + FFocusMargin, Height() - 3);
  const pf::Color color = pf::ResolveColor(static_cast<pf::Color>(gd->Props[1].FontColor.Color));
  DrawFocusDots(cache, r, 0xFF000000u | ColorToPixel(color));
}

bool TsButton::PrepareButtonCache() {
  TsCommonData& data = *FCommonData;
  wg::TWinControl* parent = Parent();
  if (!parent) return false;
  BackgroundInfo info;
  RequestParentBackground(info, *parent, false);
  if (info.BGType == BackgroundInfo::btNotReady) {
    // The parent paints first and tells its children when it is done.
    data.FUpdating = true;
    return false;
  }
  const TCacheInfo bg = BackgroundToCache(info);
  data.SizeCacheToOwner();
  wg::TBitmap& cache = data.Cache();
  if (cache.Empty()) {
    data.BGChanged = false;
    return true;
  }
  cache.Canvas().Font().Assign(Font());
  pf::Bitmap& image = *cache.Image();
  const int state = PaintedState();
  const pf::Point offset{Left(), Top()};
  const pf::Rect all{0, 0, Width(), Height()};
  PaintControlBackground(data.View(), bg, state, image, offset, all);

  const TacSkinCommonData* skin = data.Skin();
  const TsMaskData* border = skin && skin->IsValidImgIndex(data.BorderIndex)
                                 ? &skin->ma[static_cast<std::size_t>(data.BorderIndex)]
                                 : nullptr;
  if (border && !(state == csNormal && (border->DrawMode & bdNotInNormal))) {
    TCacheInfo underBorder = bg;
    underBorder.X += offset.x;
    underBorder.Y += offset.y;
    DrawBorderMask(image, all, underBorder, true, state, *border, skin->MasterBitmap.get());
    if (RegionChanged && border->CornerType == 2 && !data.AnimationRunning()) {
      // A shaped button: its window loses the corners' see-through pixels.
      pf::Region region(all);
      ForEachSeeThroughCornerPixel(image, *border, skin->MasterBitmap.get(), state, [&](int x, int y) {
        region.Exclude(pf::Region(pf::Rect{x, y, x + 1, y + 1}));
      });
      FRegion = std::move(region);
    }
  }
  if (data.ColorTone() != pf::CLR_NONE || data.HUEOffset() != 0 || data.Saturation() != 0) {
    data.ApplyImageAdjustment(image);
    // The see-through corners show the parent as it is, not recoloured.
    if (border) {
      ForEachSeeThroughCornerPixel(image, *border, skin->MasterBitmap.get(), state, [&](int x, int y) {
        if (auto p = ParentPixel(bg, offset, x, y)) image.SetPixel(x, y, *p);
      });
    }
  }
  DrawCaption(cache.Canvas(), true);
  DrawFocusFrame(image);
  if (!Enabled()) {
    int flags = 0;
    if (FDisabledKind & dkBlended) flags |= DimFade;
    if (FDisabledKind & dkGrayed) flags |= DimDesaturate;
    const pf::Color parentColor = pf::ResolveColor(static_cast<pf::Color>(parent->Color())) & 0x00FFFFFF;
    DimDisabled(image, flags, parentColor, offset, bg);
  }
  data.BGChanged = false;
  return true;
}

void TsButton::ApplyRegion(bool printing) {
  if (printing || !FRegion || !HandleAllocated()) return;
  const bool redraw = !regionEverApplied_ || SkinChangingFlag;
  pf::SetWindowRgn(WindowHandle(), FRegion, redraw);
  regionEverApplied_ = true;
  RegionChanged = false;
  // Where the old right and bottom corners were, the parent shows again.
  const pf::Rect now = BoundsRect();
  if (Parent() && Parent()->HandleAllocated() && !LastRect.IsEmpty() &&
      (now.Width() < LastRect.Width() || now.Height() < LastRect.Height())) {
    const pf::Rect right{now.right, LastRect.top, LastRect.right, LastRect.bottom};
    const pf::Rect bottom{LastRect.left, now.bottom, LastRect.right, LastRect.bottom};
    if (!right.IsEmpty()) pf::InvalidateRect(Parent()->WindowHandle(), &right, true);
    if (!bottom.IsEmpty()) pf::InvalidateRect(Parent()->WindowHandle(), &bottom, true);
  }
  LastRect = now;
}

void TsButton::DropRegion() {
  FRegion.reset();
  regionEverApplied_ = false;
  if (HandleAllocated() && pf::GetWindowRgn(WindowHandle())) pf::SetWindowRgn(WindowHandle(), std::nullopt, true);
}

void TsButton::PaintSkinned(pf::Dc& dc) {
  TsCommonData& data = *FCommonData;
  // Held back while a parent updates; a running fade paints the button itself.
  if (data.Updating() || data.AnimationRunning()) return;
  wg::TWinControl* parent = Parent();
  const bool cacheFits = !data.CacheEmpty() && data.Cache().Width() == Width() && data.Cache().Height() == Height();
  if (!data.BGChanged && !data.HalfVisible && cacheFits && parent) {
    data.BGChanged = SendSkinCommandToControl(parent, SKC_GET_HALF_VISIBLE) != 0;
  } else {
    data.BGChanged = true;
  }
  if (parent) {
    const pf::Rect client = parent->ClientRect();
    data.HalfVisible = !(Left() >= 0 && Top() >= 0 && Left() + Width() <= client.Width() &&
                         Top() + Height() <= client.Height());
  }
  const TacSkinCommonData* skin = data.Skin();
  const bool shaped = skin && skin->IsValidImgIndex(data.BorderIndex) &&
                      skin->ma[static_cast<std::size_t>(data.BorderIndex)].CornerType == 2;
  if (RegionChanged && shaped && !IsDesigning()) {
    if (!PrepareButtonCache()) return;
    ApplyRegion(data.PrintDC == &dc);
  } else if (data.BGChanged && !PrepareButtonCache()) {
    return;
  }
  if (data.CacheEmpty()) return;
  pf::Dc source(data.Cache().Image());
  dc.BitBlt(0, 0, Width(), Height(), source, 0, 0, pf::SRCCOPY);
}

void TsButton::EraseSkinned(wg::TMessage& m) {
  if (!Visible() && !IsDesigning()) {
    wg::TButton::WndProc(m);
    return;
  }
  TsCommonData& data = *FCommonData;
  auto* dc = reinterpret_cast<pf::Dc*>(m.WParam);
  if (dc && data.HasCache() && !data.Updating()) {
    if (data.BGChanged) PrepareButtonCache();
    if (!data.BGChanged && !data.AnimationRunning() && !data.CacheEmpty()) {
      pf::Dc source(data.Cache().Image());
      dc->BitBlt(0, 0, Width(), Height(), source, 0, 0, pf::SRCCOPY);
    }
  }
  // The platform never erases the button itself.
  m.Result = 0;
}

void TsButton::DrawClassic(const pf::DrawItemStruct& item) {
  if (!item.dc) return;
  pf::Dc& dc = *item.dc;
  pf::Rect r = item.rcItem;
  const bool pressed = (item.itemState & pf::ODS_SELECTED) || FDown;
  const bool focused = item.itemState & pf::ODS_FOCUS;
  // The active button wears a dark frame.
  if (IsFocused) {
    dc.FrameRect(r, pf::GetSysColorBrush(pf::COLOR_WINDOWFRAME));
    r = r.Inflate(-1, -1);
  }
  dc.FillRect(r, pf::GetSysColorBrush(pf::COLOR_BTNFACE));
  if (pressed) {
    dc.FrameRect(r, pf::GetSysColorBrush(pf::COLOR_BTNSHADOW));
  } else {
    dc.DrawEdge(r, pf::EDGE_RAISED, pf::BF_RECT);
  }
  const TsSkinManager* manager = Manager();
  if (focused && (!manager || manager->ButtonsOptions().ShowFocusRect)) dc.DrawFocusRect(item.rcItem.Inflate(-4, -4));
  wg::TCanvas canvas;
  canvas.SetHandle(&dc);
  DrawCaption(canvas, false);
}

void TsButton::RepaintNow() { FCommonData->Invalidate(true); }

// ---- Messages ----

bool TsButton::SkinCommand(wg::TMessage& m) {
  TsCommonData& data = *FCommonData;
  const bool ours = reinterpret_cast<const TsSkinManager*>(m.LParam) == data.SkinManager();
  switch (SubCommandOf(m.WParam)) {
    case SKC_SKIN_LOADED:
      if (ours) RegionChanged = true;
      return data.CommandHandler(m);
    case SKC_SKIN_REMOVED:
      data.CommandHandler(m);
      if (ours) {
        DropRegion();
        data.Invalidate(false);
      }
      return false;  // the button's own procedure hears of it too
    case SKC_APPLY_SKIN:
      if (!ours) return true;
      DropRegion();
      data.CommandHandler(m);
      RegionChanged = true;
      if (!(data.CtrlSkinState & kStatePrinting)) data.Invalidate(false);
      return true;
    case SKC_IS_SKINNED: m.Result = 1; return true;
    case SKC_GET_DEFAULT_SECTION: {
      const TacSkinCommonData* skin = data.Skin();
      const int button = skin ? skin->ConstData.Sections[ssButton] : -1;
      m.Result = skin && skin->IsValidSkinIndex(button) ? button + 1 : 0;
      return true;
    }
    case SKC_PREPARE_CACHE: m.Result = Skinned() && PrepareButtonCache() ? 1 : 0; return true;
    case SKC_RESET_REGION: FRegion.reset(); return true;
    case SKC_END_PARENT_UPDATE:
      if (!data.FUpdating) return data.CommandHandler(m);
      data.FUpdating = false;
      if (data.Updating()) {
        data.FUpdating = true;  // a parent further up is still at it
      } else {
        RepaintNow();
      }
      return true;
    default: return data.CommandHandler(m);
  }
}

void TsButton::MouseEnter(wg::TMessage& m) {
  TsCommonData& data = *FCommonData;
  const TsSkinManager* manager = Manager();
  const bool mine = m.LParam == 0 || m.LParam == reinterpret_cast<pf::LParam>(static_cast<wg::TControl*>(this));
  if (!mine || !Enabled() || IsDesigning() || data.FMouseAbove || (manager && manager->Options().NoMouseHover)) {
    wg::TButton::WndProc(m);
    return;
  }
  data.BGChanged = false;
  data.FMouseAbove = true;
  wg::TButton::WndProc(m);
  StartStateFade(data, csHot, true, false, Animated(aeMouseEnter));
}

void TsButton::MouseLeave(wg::TMessage& m) {
  TsCommonData& data = *FCommonData;
  const bool mine = m.LParam == 0 || m.LParam == reinterpret_cast<pf::LParam>(static_cast<wg::TControl*>(this));
  wg::TButton::WndProc(m);
  if (!mine || !Enabled() || IsDesigning()) return;
  data.BGChanged = false;
  data.FMouseAbove = false;
  StartStateFade(data, csNormal, false, false, Animated(aeMouseLeave));
}

void TsButton::MouseDown(wg::TMessage& m) {
  TsCommonData& data = *FCommonData;
  data.FUpdating = false;
  // The platform takes the press first (the focus comes here, the button is pushed), so the pressed look is
  // painted with the button pushed.
  wg::TButton::WndProc(m);
  FMouseClicked = true;
  const bool left = m.Msg == pf::WM_LBUTTONDOWN || m.Msg == pf::WM_LBUTTONDBLCLK;
  if (!left || FDown || !Enabled()) return;
  RegionChanged = true;
  data.FUpdating = data.Updating();
  data.BGChanged = false;
  const bool hints = wg::Application && wg::Application->ShowHint();
  if (hints) wg::Application->SetShowHint(false);
  StartStateFade(data, csPressed, false, true, Animated(aeMouseDown));
  if (hints && wg::Application) wg::Application->SetShowHint(true);
}

void TsButton::MouseUp(wg::TMessage& m) {
  TsCommonData& data = *FCommonData;
  // The platform's release comes first: it clicks the button when the pointer is still over it.
  wg::TButton::WndProc(m);
  if (!FMouseClicked) return;  // a release without a press here
  FMouseClicked = false;
  if (m.Msg != pf::WM_LBUTTONUP) return;
  if (data.AnimationRunning()) {
    // The press was quicker than its fade: the pressed look shows for a moment all the same.
    data.StopAnimation();
    forcedPress_ = true;
    RepaintNow();
    forcedPress_ = false;
    pf::Sleep(30);
  }
  data.FUpdating = false;
  RegionChanged = true;
  data.BGChanged = false;
  // Released away from the button: no click, and the button is back to normal.
  const bool over = HandleAllocated() && pf::GetWindowRect(WindowHandle()).Contains(pf::GetCursorPos());
  if (data.FMouseAbove && !over) {
    data.FMouseAbove = false;
    StartStateFade(data, csNormal, false, true, Animated(aeMouseLeave));
  } else if (data.FMouseAbove) {
    StartStateFade(data, csHot, true, true, Animated(aeMouseUp));
  }
}

void TsButton::FocusChange(wg::TMessage& m, bool gained) {
  TsCommonData& data = *FCommonData;
  if (!gained) data.StopAnimation();
  const pf::Hwnd window = WindowHandle();
  // The platform's own focus painting must not flicker through.
  const bool switchRedraw = !focusChanging && window;
  if (switchRedraw) {
    focusChanging = true;
    pf::SendMessage(window, pf::WM_SETREDRAW, 0, 0);
  }
  data.WindowMessageHandler(m);
  wg::TButton::WndProc(m);
  if (switchRedraw) {
    if (pf::IsWindow(window)) pf::SendMessage(window, pf::WM_SETREDRAW, 1, 0);
    focusChanging = false;
  }
  if (!FCommonData) return;
  if (gained) {
    if (data.AnimationRunning()) {
      data.BGChanged = true;
      StepStateFade(data);
    } else {
      data.Invalidate(false);
    }
    return;
  }
  data.FFocused = false;
  RegionChanged = true;
  data.Invalidate(false);
  data.StopGlow();
}

void TsButton::WndProc(wg::TMessage& m) {
  if (!FCommonData) {
    wg::TButton::WndProc(m);
    return;
  }
  TsCommonData& data = *FCommonData;
  if (m.Msg == SKM_COMMAND) {
    if (!SkinCommand(m)) wg::TButton::WndProc(m);
    return;
  }
  if (m.Msg == wg::CN_DRAWITEM) {
    const auto* item = reinterpret_cast<const pf::DrawItemStruct*>(m.LParam);
    if (Skinned()) {
      // The platform says the button was pushed or let go: the skinned look is painted from the cache.
      if (item && (item->itemAction & pf::ODA_SELECT)) data.Invalidate(false);
    } else if (item) {
      DrawClassic(*item);
    }
    m.Result = 1;
    return;
  }
  if (!Skinned() || IsDesigning()) {
    if ((m.Msg == wg::CM_MOUSEENTER || m.Msg == wg::CM_MOUSELEAVE) &&
        (m.LParam == 0 || m.LParam == reinterpret_cast<pf::LParam>(static_cast<wg::TControl*>(this)))) {
      data.FMouseAbove = m.Msg == wg::CM_MOUSEENTER;
      wg::TButton::WndProc(m);
      Invalidate();
      return;
    }
    if (!data.WindowMessageHandler(m)) wg::TButton::WndProc(m);
    return;
  }
  switch (m.Msg) {
    case pf::WM_PAINT: {
      pf::PaintStruct ps;
      if (pf::BeginPaint(WindowHandle(), &ps) && ps.dc) PaintSkinned(*ps.dc);
      pf::EndPaint(WindowHandle(), &ps);
      return;
    }
    case pf::WM_PRINTCLIENT:
      if (m.WParam) PaintSkinned(*reinterpret_cast<pf::Dc*>(m.WParam));
      return;
    case pf::WM_ERASEBKGND: EraseSkinned(m); return;
    case pf::WM_UPDATEUISTATE: return;  // no focus cues of the platform's
    case wg::CM_MOUSEENTER: MouseEnter(m); return;
    case wg::CM_MOUSELEAVE: MouseLeave(m); return;
    case pf::WM_SETFOCUS: FocusChange(m, true); return;
    case pf::WM_KILLFOCUS: FocusChange(m, false); return;
    case wg::CM_DIALOGCHAR:
      wg::TButton::WndProc(m);
      if (m.WParam == U' ' && Focused() && Enabled()) {
        // The platform pushed the button on the key's press: the pushed look shows while Space is held.
        data.StopAnimation();
        RegionChanged = true;
        data.StopGlow();
        RepaintNow();
      }
      return;
    case pf::WM_KEYUP:
      wg::TButton::WndProc(m);
      if (m.WParam == pf::VK_SPACE && FCommonData) {
        RegionChanged = true;
        RepaintNow();
      }
      return;
    case wg::CM_TEXTCHANGED:
      data.StopAnimation();
      wg::TButton::WndProc(m);
      data.Invalidate(false);
      return;
    case wg::CM_FONTCHANGED:
    case wg::CM_ENABLEDCHANGED:
      data.WindowMessageHandler(m);
      wg::TButton::WndProc(m);
      data.FUpdating = false;
      data.StopAnimation();
      data.Invalidate(false);
      return;
    case wg::CM_VISIBLECHANGED:
      data.WindowMessageHandler(m);
      wg::TButton::WndProc(m);
      data.BGChanged = true;
      data.FUpdating = false;
      if (Visible()) data.Invalidate(false);
      return;
    case pf::WM_SIZE:
      RegionChanged = true;
      data.StopGlow();
      break;
    case pf::WM_WINDOWPOSCHANGING: RegionChanged = true; break;
    case pf::WM_WINDOWPOSCHANGED:
      RegionChanged = true;
      data.BGChanged = true;
      break;
    case pf::WM_MOVE: {
      data.WindowMessageHandler(m);
      wg::TButton::WndProc(m);
      const TsGeneralData* gd = data.Section();
      if (gd && (gd->Props[0].Transparency > 0 ||
                 (gd->States > 0 && gd->Props[1].Transparency > 0 && ButtonState() != csNormal))) {
        data.Invalidate(false);
      }
      return;
    }
    case pf::WM_CANCELMODE:
    case wg::CM_CANCELMODE: data.StopGlow(); break;
    case wg::CM_UIACTIVATE: data.FUpdating = false; break;
    default:
      if (IsPress(m.Msg) && Enabled()) {
        MouseDown(m);
        return;
      }
      if (IsRelease(m.Msg)) {
        MouseUp(m);
        return;
      }
      break;
  }
  if (!data.WindowMessageHandler(m)) wg::TButton::WndProc(m);
}

}  // namespace skin
