/*
 * Replaces a control's frame and scroll bars with skinned ones by hooking the control's
 * WindowProc. TacMainWnd owns the hook and records itself in a window property so that other
 * handlers can find it. TacScrollWnd lays the frame out itself, hiding the scroll styles while the
 * platform measures. It paints the cached border, its own bars and the corner, and imitates the
 * bar's mouse behaviour itself: hover polling, press, auto-repeat and thumb dragging, all sent as
 * scroll messages. One static ScrollTracking is shared by every handler, and a handler that takes
 * it clears the previous owner's state. TacEditWnd builds the border cache from the parent's
 * background, and its Create must run first: construct, subclass, then force a frame
 * recalculation.
 */
#include "skin/controls/scroll_window.h"

#include <algorithm>

#include "platform/edit.h"
#include "platform/system.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/skin_manager.h"
#include "skin/paint/mask_drawing.h"
#include "skin/paint/section_painting.h"
#include "skin/protocol/command_broadcast.h"
#include "skin/render/bitmap32.h"
#include "skin/render/blend.h"
#include "skin/render/recolor.h"
#include "widget/classes.h"

namespace skin {
namespace {

// Which bar of which window the pointer hovers, presses or drags. Only one at a time in the whole program.
struct ScrollTracking {
  // The handler's window that owns the tracking; 0 when none does.
  pf::Hwnd window = 0;
  int hoveredBar = -1;   // nBarType, -1 none
  pf::Rect hoveredRect;  // screen coordinates
  int hoveredPart = spNone;
  int previousPart = spNone;
  int pressedBar = -1;
  // The scroll message a press sends, taken from the pressed bar; SendScroll tells vertical from
  // horizontal by it.
  pf::Message scrollMessage = 0;
  int pressedPart = spNone;
  int shownPressed = spNone;  // the pressed part while the pointer is over it
  bool hoverTimer = false;
  bool repeatTimer = false;
  // Dragging the thumb.
  pf::Rect dragBarRect;  // window coordinates, at the press
  // The thumb's length is frozen at the press, so a drag keeps one size even if the page changes
  // meanwhile.
  int thumbSize = 0;
  int thumbStartAtPress = 0;
  int grabOffset = 0;  // the pointer's distance from the thumb's start
  int thumbStart = 0;  // where the dragged thumb is now, along the bar
  // The last position sent. A drag sends only changes, and the release sends this value as the
  // final one.
  int lastPosition = 0;
  // The handler lets go of the mouse itself: that is no loss of it.
  bool releasing = false;
};

ScrollTracking& Tracking() {
  // A function-local static: one instance, built on first use and shared by all handlers.
  static ScrollTracking tracking;
  return tracking;
}

// Only the press is cleared here; the hover is left alone.
void ClearPressed(ScrollTracking& t) {
  t.pressedBar = -1;
  t.pressedPart = spNone;
  t.shownPressed = spNone;
  t.scrollMessage = 0;
}

void ClearHover(ScrollTracking& t) {
  t.hoveredBar = -1;
  t.hoveredPart = spNone;
  t.previousPart = spNone;
  t.hoverTimer = false;
}

bool IsBarHit(pf::WParam hit) {
  // The bars' hit codes are the ones NcHitTest returns for an enabled bar.
  return static_cast<pf::LResult>(hit) == pf::HTVSCROLL || static_cast<pf::LResult>(hit) == pf::HTHSCROLL;
}

// The key state is negative when its high bit is set, that is, while the button is held.
bool LeftButtonDown() { return pf::GetKeyState(pf::VK_LBUTTON) < 0; }

// The alpha byte is cleared after resolving, so system colours come out as plain RGB.
pf::Color Rgb(wg::TColor color) { return pf::ResolveColor(static_cast<pf::Color>(color)) & 0x00FFFFFF; }

// Asks for a new frame layout and repaint without moving, sizing, reordering or activating the
// window.
constexpr std::uint32_t kFrameChange = pf::SWP_FRAMECHANGED | pf::SWP_NOSIZE | pf::SWP_NOMOVE | pf::SWP_NOZORDER |
                                       pf::SWP_NOACTIVATE;

}  // namespace

// ---- TacScrollBar ----

TacScrollBar::TacScrollBar(TacScrollWnd& owner, int barType) : nBarType(barType), sw(owner) {
  ScrollInfo.mask = pf::SIF_ALL;
}

bool TacScrollBar::ReadScrollInfo() {
  pf::ScrollInfo info;
  info.mask = pf::SIF_ALL;
  // A failed read counts as all zero, so a bar the platform knows nothing of has an empty range.
  if (!pf::GetScrollInfo(sw.Window(), PlatformBar(), &info)) info = pf::ScrollInfo{};
  // The mask is set again because the default that replaces a failed read need not carry it.
  info.mask = pf::SIF_ALL;
  // Reporting a change lets RefreshBars repaint only the bars whose numbers moved.
  const bool changed = info.min != ScrollInfo.min || info.max != ScrollInfo.max || info.page != ScrollInfo.page ||
                       info.pos != ScrollInfo.pos || info.trackPos != ScrollInfo.trackPos;
  ScrollInfo = info;
  return changed;
}

// ---- TacMainWnd ----

TacMainWnd::TacMainWnd(wg::TWinControl& control, TsScrollWndData* data, TsSkinManager* manager,
                       const TacHandlerParams& params)
    : CtrlHandle(control.WindowHandle()), SkinManager(manager), control_(&control) {
  if (data) {
    SkinData = data;
  } else {
    // A control that brings no skin data of its own is served as an edit box of the form's adapter.
    ownData_ = std::make_unique<TsScrollWndData>(control, ckAdapterEdit, true);
    OwnSkinData = true;
    SkinData = ownData_.get();
    std::string section = params.SkinSection;
    if (section.empty()) {
      const wg::ClassInfo* info = wg::FindClass(control.ClassName());
      // When no section is given, a class that publishes PanelBorder gets the transparent section
      // and any other class gets "EDIT".
      section = info && info->FindProperty("PanelBorder") ? kTransparentSection : "EDIT";
    }
    if (manager) ownData_->SetSkinManager(manager);
    ownData_->SetSkinSection(section);
    // The parameters say whether to use the skin's colours; the data stores the opposite, whether
    // they are custom.
    ownData_->FCustomColor = !params.UseSkinColor;
    ownData_->FCustomFont = !params.UseSkinFontColor;
    // A negative parameter leaves the scroll data's own value in place.
    if (params.HorzScrollWidth >= 0) ownData_->HorzScrollData().SetScrollWidth(params.HorzScrollWidth);
    if (params.HorzButtonsSize >= 0) ownData_->HorzScrollData().SetButtonsSize(params.HorzButtonsSize);
    if (params.VertScrollWidth >= 0) ownData_->VertScrollData().SetScrollWidth(params.VertScrollWidth);
    if (params.VertButtonsSize >= 0) ownData_->VertScrollData().SetButtonsSize(params.VertButtonsSize);
    // Loading is cleared only after every setting is in, so the index update sees them all at
    // once.
    ownData_->Loading = false;
    ownData_->UpdateIndexes(true);
  }
  // The control's own colours are saved so that RestoreStdParams can give them back when the skin
  // goes.
  StdColor = control.Color();
  StdFontColor = control.Font().Color();
  ParamsChanged = false;
  ParentWnd = pf::GetParent(CtrlHandle);
  WndRect = pf::GetWindowRect(CtrlHandle);
  WndSize = WndRect.GetSize();
  WndPos = WndRect.TopLeft();
  OldCtrlStyle = pf::GetStyle(CtrlHandle);
}

// A handler let go without being detached first still gives the control its window method back.
TacMainWnd::~TacMainWnd() { TacMainWnd::Detach(); }

TacMainWnd* TacMainWnd::FromWindow(pf::Hwnd window) {
  // An unset property reads as 0, giving null for windows without a handler.
  return reinterpret_cast<TacMainWnd*>(pf::GetProp(window, kScrollHandlerProperty));
}

bool TacMainWnd::Skinned() const { return !Destroyed && SkinData && SkinData->Skinned(); }

void TacMainWnd::Subclass() {
  // The previous window method is kept so that every message the handler does not take is passed
  // on to it.
  OldWndProc = control_->WindowProc;
  TacMainWnd* self = this;
  control_->WindowProc = [self](wg::TMessage& m) { self->Dispatch(m); };
  // The property is what FromWindow, other handlers and ScrollPartRect use to find this handler.
  pf::SetProp(CtrlHandle, kScrollHandlerProperty, reinterpret_cast<std::intptr_t>(this));
}

void TacMainWnd::Dispatch(wg::TMessage& m) {
  // The control may let its handler go while the handler is at a message; the handler finishes it first. A
  // handler on its way out only passes messages on.
  const std::shared_ptr<TacMainWnd> keep = weak_from_this().lock();
  if (!keep || Destroyed) {
    CallPrevWndProc(m);
    return;
  }
  WndProc(m);
}

void TacMainWnd::CallPrevWndProc(wg::TMessage& m) {
  if (OldWndProc) OldWndProc(m);
}

void TacMainWnd::RestoreStdParams() {
  if (control_->IsDestroying()) return;
  control_->SetColor(StdColor);
  control_->Font().SetColor(StdFontColor);
}

void TacMainWnd::Detach() {
  if (Destroyed) return;
  // Set before anything else, so messages re-entering during the detach are only passed on.
  Destroyed = true;
  if (OldWndProc) control_->WindowProc = OldWndProc;
  // The property is removed only while it still names this handler, so a newer handler's entry
  // stays.
  if (pf::IsWindow(CtrlHandle) && FromWindow(CtrlHandle) == this) pf::RemoveProp(CtrlHandle, kScrollHandlerProperty);
  RestoreStdParams();
  // A window that is going away gets neither its theme nor a frame recalculation back.
  if (InDestroying || !pf::IsWindow(CtrlHandle) || control_->IsDestroying()) return;
  pf::SetWindowTheme(CtrlHandle, true);
  // The platform lays the frame out for its own scroll bars again and paints it.
  pf::SetWindowPos(CtrlHandle, 0, 0, 0, 0, 0, kFrameChange);
}

// ---- TacScrollWnd: sizes and places ----

TacScrollWnd::TacScrollWnd(wg::TWinControl& control, TsScrollWndData* data, TsSkinManager* manager,
                           const TacHandlerParams& params)
    : TacMainWnd(control, data, manager, params), sBarHorz(*this, 0), sBarVert(*this, 1) {
  DontRepaint = false;
  fLeftScrollbar = (pf::GetExStyle(CtrlHandle) & pf::WS_EX_LEFTSCROLLBAR) != 0;
  const std::uint32_t style = pf::GetStyle(CtrlHandle);
  // Only whether each bar exists is taken from the style here; arrow-disabled flags come later
  // from BarEnabled.
  sBarHorz.fScrollFlags = (style & pf::WS_HSCROLL) ? sfHasBar : 0;
  sBarVert.fScrollFlags = (style & pf::WS_VSCROLL) ? sfHasBar : 0;
  sBarHorz.ReadScrollInfo();
  sBarVert.ReadScrollInfo();
  bPreventStyleChange = false;
}

TacScrollWnd::~TacScrollWnd() { TacScrollWnd::Detach(); }

int TacScrollWnd::BarThickness(const TacScrollBar& bar) const {
  const TacScrollData& own = bar.Vertical() ? SkinData->VertScrollData() : SkinData->HorzScrollData();
  // Precedence: the control's own width, then the manager's scroll size, then the system metric; a
  // negative value means unset.
  if (own.ScrollWidth() >= 0) return own.ScrollWidth();
  if (TsSkinManager* manager = SkinData->SkinManager(); manager && manager->ScrollsOptions().ScrollSize() >= 0) {
    return manager->ScrollsOptions().ScrollSize();
  }
  return pf::GetSystemMetrics(pf::SM_CXVSCROLL);
}

int TacScrollWnd::ArrowLength(const TacScrollBar& bar) const {
  const TacScrollData& own = bar.Vertical() ? SkinData->VertScrollData() : SkinData->HorzScrollData();
  // The arrow length falls back through the manager's button size and then the scroll size before
  // the system metric.
  if (own.ButtonsSize() >= 0) return own.ButtonsSize();
  TsSkinManager* manager = SkinData->SkinManager();
  if (manager && manager->ScrollsOptions().ButtonsSize() >= 0) return manager->ScrollsOptions().ButtonsSize();
  if (manager && manager->ScrollsOptions().ScrollSize() >= 0) return manager->ScrollsOptions().ScrollSize();
  return pf::GetSystemMetrics(pf::SM_CXVSCROLL);
}

pf::Rect TacScrollWnd::BarRect(const TacScrollBar& bar) const {
  // The rect is in window coordinates, built from the edges NcCalcSize stored; a hidden bar has an
  // empty one.
  if (!bar.fScrollVisible) return {};
  const pf::Size size = pf::GetWindowRect(CtrlHandle).GetSize();
  const int thickness = BarThickness(bar);
  if (bar.Vertical()) {
    // With a 200×100 window, 2-pixel edges and 17-pixel bars, the vertical bar is {181, 2, 198,
    // 81}, stopping above the horizontal one.
    const int bottom = size.cy - cyBottomEdge - (sBarHorz.fScrollVisible ? BarThickness(sBarHorz) : 0);
    const int left = fLeftScrollbar ? cxLeftEdge : size.cx - cxRightEdge - thickness;
    // The max keeps the rect from turning inside out when the window is too short.
    return {left, cyTopEdge, left + thickness, std::max(cyTopEdge, bottom)};
  }
  const int vertical = sBarVert.fScrollVisible ? BarThickness(sBarVert) : 0;
  // A left-side vertical bar pushes the horizontal bar's start right instead of pulling its end
  // in.
  const int left = cxLeftEdge + (fLeftScrollbar ? vertical : 0);
  const int right = size.cx - cxRightEdge - (fLeftScrollbar ? 0 : vertical);
  const int bottom = size.cy - cyBottomEdge;
  return {left, bottom - thickness, std::max(left, right), bottom};
}

ThumbPlace TacScrollWnd::Thumb(const TacScrollBar& bar) const {
  const pf::Rect rect = BarRect(bar);
  const int length = bar.Vertical() ? rect.Height() : rect.Width();
  return ThumbGeometry(bar.ScrollInfo, ArrowLength(bar), bar.nMinThumbSize, length);
}

bool TacScrollWnd::BarEnabled(TacScrollBar& bar) const {
  if (!pf::IsWindowEnabled(CtrlHandle) || !Control().Enabled()) return false;
  pf::ScrollBarInfo info;
  // The platform's state array is read with entry 0 as the whole bar and entries 1 and 5 as its
  // two arrows.
  if (pf::GetScrollBarInfo(CtrlHandle, bar.PlatformBar(), &info) &&
      !(info.state[0] & (pf::STATE_SYSTEM_INVISIBLE | pf::STATE_SYSTEM_OFFSCREEN))) {
    // The arrow flags are rebuilt from each fresh read rather than accumulated.
    bar.fScrollFlags &= static_cast<std::uint16_t>(~(sfArrowBeforeDisabled | sfArrowAfterDisabled));
    if (info.state[1] & pf::STATE_SYSTEM_UNAVAILABLE) bar.fScrollFlags |= sfArrowBeforeDisabled;
    if (info.state[5] & pf::STATE_SYSTEM_UNAVAILABLE) bar.fScrollFlags |= sfArrowAfterDisabled;
    if (info.state[0] & pf::STATE_SYSTEM_UNAVAILABLE) return false;
  } else {
    // The platform lays out no bar of its own here: whether there is anything to scroll decides.
    const pf::ScrollInfo& s = bar.ScrollInfo;
    // Range 0..9 with page 10 gives highest 0, which is not above min, so there is nothing to
    // scroll and the bar counts as disabled.
    const std::int64_t highest = static_cast<std::int64_t>(s.max) - std::max<std::int64_t>(s.page, 1) + 1;
    if (highest <= s.min) return false;
  }
  // A bar stays enabled unless both of its arrows are disabled.
  return (bar.fScrollFlags & (sfArrowBeforeDisabled | sfArrowAfterDisabled)) !=
         (sfArrowBeforeDisabled | sfArrowAfterDisabled);
}

pf::Point TacScrollWnd::ToWindow(pf::Point screen) const {
  const pf::Rect window = pf::GetWindowRect(CtrlHandle);
  return {screen.x - window.left, screen.y - window.top};
}

// ---- The frame ----

void TacScrollWnd::NcCalcSize(wg::TMessage& m) {
  auto* params = m.LParam ? pf::FromLParam<pf::NcCalcSizeParams>(m.LParam) : nullptr;
  const pf::Rect window = params ? params->rgrc[0] : pf::Rect{};
  const std::uint32_t style = pf::GetStyle(CtrlHandle);
  const std::uint32_t bars = style & (pf::WS_HSCROLL | pf::WS_VSCROLL);
  // Without its scroll bar styles for a moment, the platform keeps no room for bars of its own.
  if (bars) {
    bPreventStyleChange = true;
    pf::SetStyle(CtrlHandle, style & ~bars);
  }
  CallPrevWndProc(m);
  // The styles are put back only if the previous window method left the window alive.
  if (bars && pf::IsWindow(CtrlHandle)) pf::SetStyle(CtrlHandle, pf::GetStyle(CtrlHandle) | bars);
  bPreventStyleChange = false;
  if (!params) return;
  pf::Rect& client = params->rgrc[0];
  const TsGeneralData* gd = SkinData->Section();
  // A negative ScrollBorderOffset enlarges the client rect by its size on each side, within the
  // window, unless the data provides the frame itself.
  if (!SkinData->IsFrameProvider() && gd && gd->ScrollBorderOffset < 0 && client.Width() > 1) {
    client = pf::Intersect(client.Inflate(-gd->ScrollBorderOffset, -gd->ScrollBorderOffset), window);
  }
  // The edges are kept for BarRect, which measures the bars from them.
  cxLeftEdge = client.left - window.left;
  cyTopEdge = client.top - window.top;
  cxRightEdge = window.right - client.right;
  cyBottomEdge = window.bottom - client.bottom;

  sBarHorz.fScrollFlags = (style & pf::WS_HSCROLL) ? sfHasBar : 0;
  const int horizontal = BarThickness(sBarHorz);
  // A bar is shown only if the client area is at least its thickness; otherwise it takes no room
  // at all.
  sBarHorz.fScrollVisible = sBarHorz.fScrollFlags && client.Height() >= horizontal;
  if (sBarHorz.fScrollVisible) client.bottom -= horizontal;

  sBarVert.fScrollFlags = (style & pf::WS_VSCROLL) ? sfHasBar : 0;
  const int vertical = BarThickness(sBarVert);
  sBarVert.fScrollVisible = sBarVert.fScrollFlags && client.Width() >= vertical;
  if (sBarVert.fScrollVisible) {
    if (fLeftScrollbar) client.left += vertical;
    else client.right -= vertical;
  }
  ScrollsInitialized = true;
}

TCacheInfo TacScrollWnd::BackgroundAt(const pf::Rect& rect) {
  // The cache serves as background only when it matches the window's size and is not marked stale;
  // otherwise the control's normal state colour is used.
  const wg::TBitmap* cache = SkinData->HasCache() ? &SkinData->Cache() : nullptr;
  const pf::Size size = pf::GetWindowRect(CtrlHandle).GetSize();
  if (cache && !cache->Empty() && cache->Width() == size.cx && cache->Height() == size.cy && !SkinData->BGChanged) {
    // X and Y are the bar's own place in the cache, as PaintScrollBar expects.
    return TCacheInfo{cache->Image(), rect.left, rect.top, pf::CLR_KEY, {}, true};
  }
  TCacheInfo plain;
  plain.FillColor = SkinData->StateColor(0);
  return plain;
}

ScrollBarLook TacScrollWnd::LookOf(TacScrollBar& bar, int thumbStart) {
  ScrollBarLook look;
  look.vertical = bar.Vertical();
  look.enabled = BarEnabled(bar);
  look.thumb = Thumb(bar);
  const ScrollTracking& t = Tracking();
  const bool tracked = t.window == CtrlHandle;
  // During a drag, the thumb is drawn pressed at the dragged place with its length from the press.
  if (tracked && fThumbTracking && t.pressedBar == bar.nBarType) {
    look.thumb.size = t.thumbSize;
    // A negative `thumbStart` means the place recorded in the tracking.
    look.thumb.offset = (thumbStart >= 0 ? thumbStart : t.thumbStart) - look.thumb.arrow;
    look.thumbState = csPressed;
  } else if (tracked) {
    const bool pressed = t.pressedBar == bar.nBarType;
    const bool hovered = t.hoveredBar == bar.nBarType;
    auto arrowState = [&](int part) {
      if (pressed && t.shownPressed == part) return static_cast<int>(csPressed);
      return hovered && t.hoveredPart == part ? static_cast<int>(csHot) : static_cast<int>(csNormal);
    };
    look.arrowBefore = arrowState(spArrowBefore);
    look.arrowAfter = arrowState(spArrowAfter);
    // Pages have no hot look; only the press shows.
    look.pageBefore = pressed && t.shownPressed == spPageBefore ? csPressed : csNormal;
    look.pageAfter = pressed && t.shownPressed == spPageAfter ? csPressed : csNormal;
    // The thumb shows hot only while the bar is enabled.
    look.thumbState = hovered && t.hoveredPart == spThumb && look.enabled ? csHot : csNormal;
  }
  if (const TsSkinManager* manager = SkinData->SkinManager()) {
    look.shiftContentOnClick = manager->ButtonsOptions().ShiftContentOnClick;
  }
  return look;
}

void TacScrollWnd::PaintBar(pf::Dc& dc, TacScrollBar& bar, int thumbStart) {
  const pf::Rect rect = BarRect(bar);
  const TacSkinCommonData* skin = SkinData->Skin();
  if (rect.IsEmpty() || !skin || !HasScrollBarSkin(*skin, bar.Vertical())) return;
  // A bar of one pixel or less across is skipped, matching PaintScrollBar's own limit.
  if ((bar.Vertical() ? rect.Width() : rect.Height()) <= 1) return;
  // The information is read fresh, so the bar matches the control's current position.
  bar.ReadScrollInfo();
  const ScrollBarLook look = LookOf(bar, thumbStart);
  // The bar is composed off-screen and copied in one blit.
  std::unique_ptr<pf::Bitmap> image = NewBitmap32(rect.Width(), rect.Height());
  wg::TWinControl* parent = Control().Parent();
  const pf::Color parentColor = parent ? Rgb(parent->Color()) : Rgb(wg::clBtnFace);
  PaintScrollBar(*image, *skin, look, BackgroundAt(rect), parentColor);
  pf::Dc source(image.get());
  dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), source, 0, 0, pf::SRCCOPY);
}

// The grip applies only with both bars visible, a top-level parent, and the window's bottom-right
// corner on the parent's client corner.
bool TacScrollWnd::GripApplies() const {
  if (!sBarHorz.fScrollVisible || !sBarVert.fScrollVisible) return false;
  const pf::Hwnd parent = pf::GetParent(CtrlHandle);
  if (!parent || (pf::GetStyle(parent) & pf::WS_CHILD)) return false;
  const pf::Rect window = pf::GetWindowRect(CtrlHandle);
  const pf::Rect client = pf::GetClientRect(parent);
  const pf::Point corner = pf::ClientToScreen(parent, {client.right, client.bottom});
  return window.right == corner.x && window.bottom == corner.y;
}

void TacScrollWnd::PaintCorner(pf::Dc& dc) {
  const pf::Rect vertical = BarRect(sBarVert), horizontal = BarRect(sBarHorz);
  const pf::Rect corner{vertical.left, horizontal.top, vertical.right, horizontal.bottom};
  const TacSkinCommonData* skin = SkinData->Skin();
  if (corner.IsEmpty() || !skin) return;
  std::unique_ptr<pf::Bitmap> image = NewBitmap32(corner.Width(), corner.Height());
  // The corner's colour comes from the left track section.
  const int track = skin->ConstData.Scrolls[asLeft].SkinIndex;
  const pf::Color global = Rgb(skin->GetGlobalColor());
  const TsGeneralData* gd = skin->IsValidSkinIndex(track) ? &skin->gd[static_cast<std::size_t>(track)] : nullptr;
  const TCacheInfo bg = BackgroundAt(corner);
  // A section that is not fully transparent fills the corner with its colour, the global colour
  // standing in for the key colour.
  if (gd && gd->Props[0].Transparency != 100) {
    pf::Color color = Rgb(gd->Props[0].Color);
    if (color == pf::CLR_KEY) color = global;
    if (!BarEnabled(sBarHorz) || !BarEnabled(sBarVert)) {
      // When either bar is disabled, the colour is mixed with the control's normal colour.
      color = WeighColors(SkinData->StateColor(0), color, 0.4) & 0x00FFFFFF;
    }
    FillPixels(*image, image->Bounds(), color, 255);
  } else if (gd && bg.Ready && bg.Bmp) {
    pf::Dc from(bg.Bmp);
    pf::Dc to(image.get());
    to.BitBlt(0, 0, corner.Width(), corner.Height(), from, bg.X, bg.Y, pf::SRCCOPY);
  } else {
    FillPixels(*image, image->Bounds(), global, 255);
  }
  const int grip = skin->ConstData.GripRightBottom;
  if (GripApplies() && skin->IsValidImgIndex(grip)) {
    const TsMaskData& mask = skin->ma[static_cast<std::size_t>(grip)];
    const TCacheInfo itself{image.get(), 0, 0, pf::CLR_KEY, {}, true};
    // The grip sits in the corner's bottom-right.
    DrawGlyphMask(*image, {corner.Width() - mask.PictureWidth(), corner.Height() - mask.PictureHeight()}, 0, itself,
                  mask, 1, skin->MasterBitmap.get());
  }
  pf::Dc source(image.get());
  dc.BitBlt(corner.left, corner.top, corner.Width(), corner.Height(), source, 0, 0, pf::SRCCOPY);
}

void TacScrollWnd::PaintNonClient() {
  if (!Skinned() || !pf::IsWindowVisible(CtrlHandle) || SkinData->Updating()) return;
  // Nothing is painted until the cache can be built; the parent may not be ready yet.
  if (!PrepareWindowCache()) return;
  pf::WindowDcPtr dc = pf::GetFrameDC(CtrlHandle);
  if (!dc) return;
  const pf::Point origin = pf::GetClientOffset(CtrlHandle);
  const pf::Rect client = pf::GetClientRect(CtrlHandle).Offset(origin.x, origin.y);
  // The border comes from the cache, around the client area and the bars.
  const int saved = dc->Save();
  // The cache copy is clipped to the border alone: client, bars and corner are excluded.
  dc->ExcludeClipRect(client);
  for (const TacScrollBar* bar : {&sBarHorz, &sBarVert}) {
    if (bar->fScrollVisible) dc->ExcludeClipRect(BarRect(*bar));
  }
  if (sBarHorz.fScrollVisible && sBarVert.fScrollVisible) {
    const pf::Rect vertical = BarRect(sBarVert), horizontal = BarRect(sBarHorz);
    dc->ExcludeClipRect({vertical.left, horizontal.top, vertical.right, horizontal.bottom});
  }
  const wg::TBitmap& cache = SkinData->Cache();
  pf::Dc source(cache.Image());
  dc->BitBlt(0, 0, cache.Width(), cache.Height(), source, 0, 0, pf::SRCCOPY);
  dc->Restore(saved);
  const ScrollTracking& t = Tracking();
  for (TacScrollBar* bar : {&sBarHorz, &sBarVert}) {
    if (!bar->fScrollVisible) continue;
    const bool dragged = fThumbTracking && t.window == CtrlHandle && t.pressedBar == bar->nBarType;
    // A dragged bar is repainted at the drag place, not at the scroll position.
    PaintBar(*dc, *bar, dragged ? t.thumbStart : -1);
  }
  if (sBarHorz.fScrollVisible && sBarVert.fScrollVisible) PaintCorner(*dc);
}

void TacScrollWnd::PaintBarNow(TacScrollBar& bar, int thumbStart) {
  // Unlike PaintNonClient, the border is not redrawn and the cache is not prepared here.
  if (!Skinned() || !bar.fScrollVisible || !pf::IsWindowVisible(CtrlHandle) || SkinData->Updating()) return;
  pf::WindowDcPtr dc = pf::GetFrameDC(CtrlHandle);
  if (dc) PaintBar(*dc, bar, thumbStart);
}

void TacScrollWnd::RefreshBars() {
  if (!Skinned()) return;
  for (TacScrollBar* bar : {&sBarHorz, &sBarVert}) {
    // ReadScrollInfo runs for both bars, even hidden ones, so their stored numbers stay current.
    if (bar->ReadScrollInfo() && bar->fScrollVisible) PaintBarNow(*bar);
  }
}

void TacScrollWnd::Print(wg::TMessage& m) {
  // WParam carries the device context to print into.
  auto* dc = reinterpret_cast<pf::Dc*>(m.WParam);
  // Visibility matters only when the caller asks it to be checked.
  const bool visible = !(m.LParam & pf::PRF_CHECKVISIBLE) || pf::IsWindowVisible(CtrlHandle);
  if (dc && (m.LParam & pf::PRF_NONCLIENT) && visible && PrepareWindowCache()) {
    const pf::Point origin = pf::GetClientOffset(CtrlHandle);
    const pf::Rect client = pf::GetClientRect(CtrlHandle).Offset(origin.x, origin.y);
    const int saved = dc->Save();
    dc->ExcludeClipRect(client);
    const wg::TBitmap& cache = SkinData->Cache();
    pf::Dc source(cache.Image());
    dc->BitBlt(0, 0, cache.Width(), cache.Height(), source, 0, 0, pf::SRCCOPY);
    for (TacScrollBar* bar : {&sBarHorz, &sBarVert}) {
      if (bar->fScrollVisible) PaintBar(*dc, *bar, -1);
    }
    if (sBarHorz.fScrollVisible && sBarVert.fScrollVisible) PaintCorner(*dc);
    dc->Restore(saved);
  }
  // The platform draws its own frame, bars included, only where the handler has not.
  m.LParam &= ~pf::PRF_NONCLIENT;
  CallPrevWndProc(m);
}

// ---- The mouse ----

void TacScrollWnd::NcHitTest(wg::TMessage& m) {
  const pf::Point p = ToWindow(pf::PointFromLParam(m.LParam));
  // Making this control the manager's active one may detach the handler, so the test below passes
  // the message on if it has.
  if (TsSkinManager* manager = SkinData->SkinManager(); manager && manager->ActiveControl() != CtrlHandle) {
    manager->SetActiveControl(CtrlHandle);
    if (Destroyed) {
      CallPrevWndProc(m);
      return;
    }
  }
  for (TacScrollBar* bar : {&sBarHorz, &sBarVert}) {
    if (bar->fScrollVisible && BarRect(*bar).Contains(p)) {
      // A disabled bar answers with no hit, so presses on it go nowhere.
      m.Result = BarEnabled(*bar) ? (bar->Vertical() ? pf::HTVSCROLL : pf::HTHSCROLL) : pf::HTNOWHERE;
      return;
    }
  }
  if (sBarHorz.fScrollVisible && sBarVert.fScrollVisible) {
    const pf::Rect vertical = BarRect(sBarVert), horizontal = BarRect(sBarHorz);
    // The corner answers as a sizing corner only when the grip applies.
    if (pf::Rect{vertical.left, horizontal.top, vertical.right, horizontal.bottom}.Contains(p) && GripApplies()) {
      m.Result = pf::HTBOTTOMRIGHT;
      return;
    }
  }
  CallPrevWndProc(m);
}

void TacScrollWnd::NcMouseMove(wg::TMessage& m) {
  ScrollTracking& t = Tracking();
  // Bar type 1 is the vertical bar and 0 the horizontal one, here as elsewhere.
  const int barType = static_cast<pf::LResult>(m.WParam) == pf::HTVSCROLL ? 1 : 0;
  if (t.window != CtrlHandle) {
    // Another window's bar loses its hover: its handler paints it plain again.
    const pf::Hwnd previous = t.window;
    const bool hovered = t.hoveredBar >= 0;
    if (previous) pf::KillTimer(previous, kHoverTimerId);
    ClearHover(t);
    ClearPressed(t);
    t.window = CtrlHandle;
    // The old window is repainted only if it had a hover to undo.
    if (auto* other = dynamic_cast<TacScrollWnd*>(FromWindow(previous)); other && hovered) other->PaintNonClient();
  }
  // Moving within the hovered bar changes nothing here; HoverTick follows the parts.
  if (t.hoveredBar == barType) return;
  t.hoveredBar = barType;
  t.hoveredPart = t.previousPart = spNone;
  const pf::Rect rect = BarRect(BarOf(barType));
  const pf::Rect window = pf::GetWindowRect(CtrlHandle);
  // The rect is kept in screen coordinates because HoverTick compares it with the cursor position.
  t.hoveredRect = rect.Offset(window.left, window.top);
  // The timer polls the cursor, which is how the hover ends.
  pf::SetTimer(CtrlHandle, kHoverTimerId, kHoverIntervalMs);
  t.hoverTimer = true;
  PaintNonClient();
}

bool TacScrollWnd::NcButtonDown(wg::TMessage& m) {
  if (!IsBarHit(m.WParam)) return false;
  ScrollTracking& t = Tracking();
  // A press still held in another window is cancelled, which sends that window its end of
  // scrolling.
  if (t.window && t.pressedBar >= 0) {
    if (auto* other = dynamic_cast<TacScrollWnd*>(FromWindow(t.window))) other->CancelTracking();
  }
  if (t.window != CtrlHandle) {
    if (t.window) pf::KillTimer(t.window, kHoverTimerId);
    ClearHover(t);
    ClearPressed(t);
    t.window = CtrlHandle;
  }
  const int barType = static_cast<pf::LResult>(m.WParam) == pf::HTVSCROLL ? 1 : 0;
  TacScrollBar& bar = BarOf(barType);
  // Whatever happens, the platform's own tracking of its own bar never starts here.
  if (!bar.fScrollVisible) return true;
  bar.ReadScrollInfo();
  const pf::Rect rect = BarRect(bar);
  const ThumbPlace thumb = Thumb(bar);
  const pf::Point p = ToWindow(pf::PointFromLParam(m.LParam));
  const int part = ScrollHitTest(rect, bar.Vertical(), thumb, p);
  const bool enabled = BarEnabled(bar);
  t.pressedBar = barType;
  t.scrollMessage = bar.ScrollMessage();
  t.pressedPart = part;
  const bool arrowDisabled = (part == spArrowBefore && (bar.fScrollFlags & sfArrowBeforeDisabled)) ||
                             (part == spArrowAfter && (bar.fScrollFlags & sfArrowAfterDisabled));
  // Empty areas, disabled bars and disabled arrows leave nothing pressed.
  if (part == spNone || !enabled || arrowDisabled) {
    ClearPressed(t);
    return true;
  }
  if (part == spThumb) {
    const int along = bar.Vertical() ? p.y - rect.top : p.x - rect.left;
    t.dragBarRect = rect;
    t.thumbSize = thumb.size;
    t.thumbStartAtPress = thumb.Start();
    t.thumbStart = thumb.Start();
    // The grab offset keeps the thumb under the same point: a press at 45 on a thumb starting at
    // 40 gives 5, so a pointer at 60 puts the thumb at 55.
    t.grabOffset = along - thumb.Start();
    t.lastPosition = bar.ScrollInfo.pos;
    // trackPos starts at the current position, so the drag starts from where the thumb is.
    bar.ScrollInfo.trackPos = bar.ScrollInfo.pos;
    fThumbTracking = true;
    PaintBarNow(bar, t.thumbStart);
  } else {
    t.shownPressed = part;
    PaintBarNow(bar);
    DontRepaint = true;
    // The first step is sent at once; DontRepaint keeps message handlers reached meanwhile from
    // refreshing the bars.
    SendScroll(t.scrollMessage, part, 0);
    DontRepaint = false;
    // The scroll message may detach the handler or hand the tracking elsewhere; a press that is no
    // longer this window's ends here.
    if (Destroyed || t.window != CtrlHandle || t.pressedBar != barType) return true;
  }
  if (!LeftButtonDown()) {
    // The button is up again already: one step and no repeat or drag that nothing would end.
    EndPress();
    return true;
  }
  if (part != spThumb) {
    // A first, longer delay comes before the regular repeat; Timer switches from one to the other.
    pf::SetTimer(CtrlHandle, kFirstRepeatTimerId, kFirstRepeatDelayMs);
    t.repeatTimer = true;
  }
  // The capture sends the pointer's moves and the button's release here, where WndProc routes them
  // to the tracking.
  pf::SetCapture(CtrlHandle);
  return true;
}

void TacScrollWnd::MouseMove() {
  ScrollTracking& t = Tracking();
  const pf::Point p = ToWindow(pf::GetCursorPos());
  if (fThumbTracking) {
    DragTo(p);
    return;
  }
  TacScrollBar& bar = BarOf(t.pressedBar);
  const int under = ScrollHitTest(BarRect(bar), bar.Vertical(), Thumb(bar), p);
  // The pressed part shows pressed only while the pointer is over it again.
  const int shown = under == t.pressedPart ? t.pressedPart : spNone;
  if (shown == t.shownPressed) return;
  t.shownPressed = shown;
  PaintBarNow(bar);
}

void TacScrollWnd::DragTo(pf::Point p) {
  ScrollTracking& t = Tracking();
  TacScrollBar& bar = BarOf(t.pressedBar);
  // The bar's rect from the press is used, so a layout change mid-drag does not move the thumb's
  // frame.
  const pf::Rect rect = t.dragBarRect;
  const bool vertical = bar.Vertical();
  const int length = vertical ? rect.Height() : rect.Width();
  // The arrow and track lengths are recomputed; the thumb length stays as it was at the press.
  ThumbPlace thumb = ThumbGeometry(bar.ScrollInfo, ArrowLength(bar), bar.nMinThumbSize, length);
  thumb.size = t.thumbSize;
  const int free = std::max(thumb.track - thumb.size, 0);
  const int along = vertical ? p.y - rect.top : p.x - rect.left;
  // With 17-pixel arrows and 90 free pixels, the thumb's start stays within 17..107.
  t.thumbStart = std::clamp(along - t.grabOffset, thumb.arrow, thumb.arrow + free);
  PaintBarNow(bar, t.thumbStart);
  const std::optional<int> position = PositionFromThumb(bar.ScrollInfo, thumb, t.thumbStart - thumb.arrow);
  // A thumb that fills the track, or a position already sent, sends nothing.
  if (!position || *position == t.lastPosition) return;
  t.lastPosition = *position;
  bar.ScrollInfo.trackPos = *position;
  DontRepaint = true;
  SendScroll(t.scrollMessage, pf::SB_THUMBTRACK, *position);
  DontRepaint = false;
}

void TacScrollWnd::ButtonUp(wg::TMessage& m) {
  EndPress();
  // The button-up is passed on unless ending the press detached the handler.
  if (!Destroyed) CallPrevWndProc(m);
}

void TacScrollWnd::EndPress() {
  ScrollTracking& t = Tracking();
  const bool dragged = fThumbTracking;
  const pf::Message message = t.scrollMessage;
  const int barType = t.pressedBar;
  // The flag keeps the capture-change message from this release from counting as a lost capture.
  t.releasing = true;
  if (pf::GetCapture() == CtrlHandle) pf::ReleaseCapture();
  t.releasing = false;
  pf::KillTimer(CtrlHandle, kFirstRepeatTimerId);
  pf::KillTimer(CtrlHandle, kRepeatTimerId);
  t.repeatTimer = false;
  // Only a drag ends with its last position; arrow and page presses send none.
  if (dragged) SendScroll(message, pf::SB_THUMBPOSITION, t.lastPosition);
  fThumbTracking = false;
  // Every press ends with an end-of-scroll while the window lives.
  if (!Destroyed && pf::IsWindow(CtrlHandle)) SendScroll(message, pf::SB_ENDSCROLL, 0);
  // Another window may have taken the tracking while the messages were sent; its state is left
  // alone.
  if (t.window == CtrlHandle) ClearPressed(t);
  if (!Destroyed && barType >= 0) PaintBarNow(BarOf(barType));
}

void TacScrollWnd::CancelTracking() {
  ScrollTracking& t = Tracking();
  // Only a press held by this window is cancelled.
  if (t.window != CtrlHandle || t.pressedBar < 0) return;
  const pf::Message message = t.scrollMessage;
  const int barType = t.pressedBar;
  pf::KillTimer(CtrlHandle, kFirstRepeatTimerId);
  pf::KillTimer(CtrlHandle, kRepeatTimerId);
  t.repeatTimer = false;
  fThumbTracking = false;
  // The press is cleared before the capture is released, so the capture-change message finds
  // nothing to cancel.
  ClearPressed(t);
  if (pf::GetCapture() == CtrlHandle) {
    t.releasing = true;
    pf::ReleaseCapture();
    t.releasing = false;
  }
  if (Destroyed || InDestroying || !pf::IsWindow(CtrlHandle)) return;
  // The window hears that scrolling has ended; a drag stays where its last step took it.
  SendScroll(message, pf::SB_ENDSCROLL, 0);
  if (!Destroyed) PaintBarNow(BarOf(barType));
}

void TacScrollWnd::HoverTick() {
  ScrollTracking& t = Tracking();
  // A hover that has moved away or ended stops this window's timer; the shared flag is cleared
  // only while it is still this window's.
  if (t.window != CtrlHandle || t.hoveredBar < 0) {
    pf::KillTimer(CtrlHandle, kHoverTimerId);
    if (t.window == CtrlHandle) t.hoverTimer = false;
    return;
  }
  // During a drag the hover is left as it is.
  if (fThumbTracking) return;
  const pf::Point cursor = pf::GetCursorPos();
  // Out of the bar, or the bar out of sight or under another window: the hover is over.
  if (!t.hoveredRect.Contains(cursor) || !pf::IsWindowVisible(CtrlHandle) ||
      pf::WindowFromPoint(cursor) != CtrlHandle) {
    pf::KillTimer(CtrlHandle, kHoverTimerId);
    ClearHover(t);
    PaintNonClient();
    return;
  }
  TacScrollBar& bar = BarOf(t.hoveredBar);
  // The part under the cursor is repainted only when it changes.
  const int part = ScrollHitTest(BarRect(bar), bar.Vertical(), Thumb(bar), ToWindow(cursor));
  if (part == t.hoveredPart) return;
  t.previousPart = t.hoveredPart;
  t.hoveredPart = part;
  PaintBarNow(bar);
}

void TacScrollWnd::RepeatTick() {
  ScrollTracking& t = Tracking();
  // A held part repeats only while the button is held and the mouse is this window's: nothing scrolls on by
  // itself.
  if (t.window != CtrlHandle || t.pressedBar < 0 || fThumbTracking || pf::GetCapture() != CtrlHandle ||
      !LeftButtonDown()) {
    pf::KillTimer(CtrlHandle, kRepeatTimerId);
    // A press lost this way ends through CancelTracking, which also tells the window.
    if (t.window == CtrlHandle && t.pressedBar >= 0 && !fThumbTracking) CancelTracking();
    return;
  }
  // The pointer is rechecked first, so the repeat sends only while it is over the pressed part.
  MouseMove();
  if (t.window != CtrlHandle || t.shownPressed == spNone) return;
  DontRepaint = true;
  // The part's number doubles as the scroll code, so the pressed part is sent as it is.
  SendScroll(t.scrollMessage, t.pressedPart, 0);
  DontRepaint = false;
}

void TacScrollWnd::Timer(std::uintptr_t id) {
  ScrollTracking& t = Tracking();
  switch (id) {
    case kHoverTimerId: HoverTick(); return;
    case kFirstRepeatTimerId:
      // The first delay fires once, and from then on the regular repeat timer takes over.
      pf::KillTimer(CtrlHandle, kFirstRepeatTimerId);
      if (t.window == CtrlHandle && t.pressedBar >= 0 && !fThumbTracking) {
        pf::SetTimer(CtrlHandle, kRepeatTimerId, kRepeatIntervalMs);
      }
      return;
    case kRepeatTimerId: RepeatTick(); return;
    default: return;
  }
}

void TacScrollWnd::SendScroll(pf::Message message, int code, int position) {
  const pf::Hwnd window = CtrlHandle;
  // The skin commands get the message in the high 16 bits and the code in the low ones.
  const pf::LParam value = (static_cast<pf::LParam>(message) << 16) | code;
  // The word in wParam holds 16 bits, so 70000 is sent as 65535 and -5 as 0.
  const int word = std::clamp(position, 0, 0xFFFF);
  const int bar = message == pf::WM_VSCROLL ? pf::SB_VERT : pf::SB_HORZ;
  // A window that answers 1 to the before-scroll command gets the full position in lParam instead.
  if (SendSkinCommand(window, SKC_BEFORE_SCROLL, value) == 1) {
    pf::SendMessage(window, message, pf::MakeWParam(code, word), position);
  } else {
    if (code == pf::SB_THUMBTRACK) {
      // The message carries 16 bits; the whole position waits in the scroll information for whoever reads it.
      pf::ScrollInfo info;
      info.mask = pf::SIF_POS;
      info.pos = position;
      // The position is written without redrawing, since the handler paints the bar itself.
      pf::SetScrollInfo(window, bar, info, false);
    }
    pf::SendMessage(window, message, pf::MakeWParam(code, word), 0);
  }
  // The after-scroll command goes out only if the window survived the scroll message.
  if (pf::IsWindow(window)) SendSkinCommand(window, SKC_AFTER_SCROLL, value);
}

void TacScrollWnd::Detach() {
  ScrollTracking& t = Tracking();
  // A handler that owns the tracking gives it up entirely, leaving it to no window.
  if (t.window == CtrlHandle) {
    CancelTracking();
    pf::KillTimer(CtrlHandle, kHoverTimerId);
    ClearHover(t);
    t.window = 0;
  }
  TacMainWnd::Detach();
}

// ---- TacScrollWnd: messages ----

void TacScrollWnd::WndProc(wg::TMessage& m) {
  // Without a skin, every message passes through untouched.
  if (!Skinned()) {
    CallPrevWndProc(m);
    return;
  }
  ScrollTracking& t = Tracking();
  const bool tracked = t.window == CtrlHandle;
  switch (m.Msg) {
    case SKM_COMMAND:
      switch (SubCommandOf(m.WParam)) {
        // Other code can get the handler pointer through this command.
        case SKC_GET_HANDLER: m.Result = reinterpret_cast<pf::LResult>(static_cast<TacMainWnd*>(this)); return;
        case SKC_IS_SKINNED: m.Result = 1; return;
        case SKC_PREPARE_CACHE: m.Result = PrepareWindowCache() ? 1 : 0; return;
        default: break;
      }
      // Handlers with their own data answer the remaining commands themselves; the rest go on to
      // the control.
      if (OwnSkinData) {
        const unsigned command = SubCommandOf(m.WParam);
        const bool consumed = SkinData->CommandHandler(m);
        if (command == SKC_SKIN_REMOVED) RestoreStdParams();
        // After the data has handled a new skin, the control's colours are taken from it again.
        if (command == SKC_APPLY_SKIN && !Destroyed) SetSkinParams();
        if (!consumed) CallPrevWndProc(m);
        return;
      }
      break;
    case pf::WM_NCCALCSIZE: NcCalcSize(m); return;
    case pf::WM_NCPAINT:
      // The result is 0 and the message is not passed on, so the platform never paints this frame.
      PaintNonClient();
      m.Result = 0;
      return;
    case pf::WM_PRINT: Print(m); return;
    case pf::WM_NCHITTEST: NcHitTest(m); return;
    case pf::WM_NCMOUSEMOVE:
      if (IsBarHit(m.WParam)) NcMouseMove(m);
      break;
    case pf::WM_NCLBUTTONDOWN:
    case pf::WM_NCLBUTTONDBLCLK:
      // Presses on the bars are kept from the previous method; other presses in the frame go on.
      if (NcButtonDown(m)) return;
      break;
    case pf::WM_NCRBUTTONDOWN:
    case pf::WM_NCRBUTTONUP:
    case pf::WM_NCRBUTTONDBLCLK:
    case pf::WM_NCMBUTTONDOWN:
    case pf::WM_NCMBUTTONUP:
      // Right and middle buttons on the bars are swallowed, so the platform shows no bar menu of
      // its own.
      if (IsBarHit(m.WParam)) return;
      break;
    case pf::WM_SYSCOMMAND:
      // System scroll commands are swallowed; only the handler's own tracking scrolls.
      if ((m.WParam & 0xFFF0) == pf::SC_VSCROLL || (m.WParam & 0xFFF0) == pf::SC_HSCROLL) return;
      break;
    case pf::WM_MOUSEMOVE:
      if (tracked && t.pressedBar >= 0) {
        MouseMove();
        return;
      }
      break;
    case pf::WM_LBUTTONUP:
      if (tracked && t.pressedBar >= 0) {
        ButtonUp(m);
        return;
      }
      break;
    case pf::WM_CAPTURECHANGED:
      // A capture lost to something else cancels the press; the handler's own releases are exempt.
      if (tracked && t.pressedBar >= 0 && !t.releasing) CancelTracking();
      break;
    case pf::WM_TIMER:
      if (m.WParam == kHoverTimerId || m.WParam == kFirstRepeatTimerId || m.WParam == kRepeatTimerId) {
        Timer(m.WParam);
        return;
      }
      CallPrevWndProc(m);
      // Timers of the control itself may scroll it, so the bars are refreshed after them, unless a
      // drag or a send is under way.
      if (!Destroyed && !fThumbTracking && !DontRepaint) RefreshBars();
      return;
    case pf::WM_MOUSEWHEEL:
      CallPrevWndProc(m);
      if (!Destroyed && !DontRepaint) RefreshBars();
      return;
    case pf::WM_STYLECHANGING:
    case pf::WM_STYLECHANGED:
      if (bPreventStyleChange) {
        m.Result = 0;
        return;
      }
      CallPrevWndProc(m);
      // After the style change the code matches by this value, the left-scroll-bar flag is reread
      // from the extended style.
      if (m.Msg == pf::WM_STYLECHANGED && static_cast<std::intptr_t>(m.WParam) == -20 && !Destroyed) {
        fLeftScrollbar = (pf::GetExStyle(CtrlHandle) & pf::WS_EX_LEFTSCROLLBAR) != 0;
      }
      return;
    case pf::WM_UPDATEUISTATE: return;
    case pf::WM_SIZE:
    // A move or resize marks the cached background stale and still passes on.
    case pf::WM_WINDOWPOSCHANGED: SkinData->BGChanged = true; break;
    case pf::WM_NCDESTROY:
      // Set before detaching, so Detach gives a dying window neither its theme nor a frame
      // recalculation.
      InDestroying = true;
      CallPrevWndProc(m);
      Detach();
      return;
    default: break;
  }
  CallPrevWndProc(m);
}

// ---- TacEditWnd ----

TacEditWnd::TacEditWnd(wg::TWinControl& control, TsScrollWndData* data, TsSkinManager* manager,
                       const TacHandlerParams& params)
    : TacScrollWnd(control, data, manager, params) {
  // Only a single-line platform edit box counts; a multi-line one does not.
  SingleLineEdit = pf::GetClassName(CtrlHandle) == "Edit" && !(pf::GetStyle(CtrlHandle) & pf::ES_MULTILINE);
  DlgMode = false;
}

std::shared_ptr<TacEditWnd> TacEditWnd::Create(wg::TWinControl& control, TsScrollWndData* data, TsSkinManager* manager,
                                               const TacHandlerParams& params) {
  // A control without a window handle gets no handler.
  if (!control.HandleAllocated()) return nullptr;
  // The handler must be owned by a shared_ptr for Dispatch's weak_from_this.
  std::shared_ptr<TacEditWnd> handler(new TacEditWnd(control, data, manager, params));
  // The platform's visual style would draw over the skin's border. A push-button-like kind and a control that
  // asks for themes keep it, and so does a dialog's section; a memo never does.
  const std::string& section = handler->SkinData->SkinSection();
  bool keepsTheme = section == "DIALOG";
  if (data) {
    const wg::ClassInfo* info = wg::FindClass(control.ClassName());
    // With data of its own, a control keeps the theme for the dialog section, for a COC of 10, or
    // for a class publishing UseXPThemes. Without data, the combo box section keeps it too.
    keepsTheme = keepsTheme || data->COC == 10 || (info && info->FindProperty("UseXPThemes"));
  } else {
    keepsTheme = keepsTheme || section == "COMBOBOX";
  }
  if (!keepsTheme || handler->SkinData->COC == ckMemo) pf::SetWindowTheme(handler->CtrlHandle, false);
  handler->Subclass();
  // The frame is laid out by the handler from now on.
  pf::SetWindowPos(handler->CtrlHandle, 0, 0, 0, 0, 0, kFrameChange);
  return handler;
}

bool TacEditWnd::PrepareWindowCache() {
  TsScrollWndData& data = *SkinData;
  if (!Skinned()) return false;
  const pf::Size size = pf::GetWindowRect(CtrlHandle).GetSize();
  const bool fits = data.HasCache() && !data.CacheEmpty() && data.Cache().Width() == size.cx &&
                    data.Cache().Height() == size.cy;
  // A cache of the window's size that is not stale is reused as it is.
  if (fits && !data.BGChanged) return true;
  wg::TWinControl& control = Control();
  wg::TWinControl* parent = control.Parent();
  BackgroundInfo info;
  if (parent) {
    // The parent supplies the background; a control without a parent uses its own colour.
    RequestParentBackground(info, *parent, false);
  } else {
    info.BGType = BackgroundInfo::btColor;
    info.Color = Rgb(control.Color());
  }
  if (info.BGType == BackgroundInfo::btNotReady) {
    // Painted when the parent is ready; nothing is drawn over a wrong background meanwhile.
    data.FUpdating = true;
    return false;
  }
  wg::TBitmap& cache = data.Cache();
  // The cache is resized only when the size differs, so unchanged pixels are not reallocated.
  if (cache.Width() != size.cx || cache.Height() != size.cy) cache.SetSize(size.cx, size.cy);
  pf::Bitmap* image = cache.Image();
  if (!image || !image->HasPixels()) return false;
  const TCacheInfo bg = BackgroundToCache(info);
  // The control's place in its parent aligns the parent's background with the cache.
  const pf::Point offset{control.Left(), control.Top()};
  const pf::Rect all{0, 0, size.cx, size.cy};
  // A dialog-mode handler with a frame colour draws a plain fill with a one-pixel frame instead of
  // the skin section.
  if (DlgMode && FrameColor != -1) {
    FillPixels(*image, all, Rgb(control.Color()), 255);
    const pf::Color frame = Rgb(FrameColor);
    FillPixels(*image, {0, 0, size.cx, 1}, frame, 255);
    FillPixels(*image, {0, size.cy - 1, size.cx, size.cy}, frame, 255);
    FillPixels(*image, {0, 0, 1, size.cy}, frame, 255);
    FillPixels(*image, {size.cx - 1, 0, size.cx, size.cy}, frame, 255);
  } else {
    PaintControlSkin(data.View(), bg, true, image, offset, all, data.HotState() ? csHot : csNormal);
  }
  if (!control.Enabled()) {
    const pf::Color parentColor = parent ? Rgb(parent->Color()) : Rgb(wg::clBtnFace);
    // A disabled control is faded towards its parent's colour over the same background.
    DimDisabled(*image, DisabledKind, parentColor, offset, bg);
  }
  // The cache counts as fresh only after a full rebuild.
  data.BGChanged = false;
  return true;
}

void TacEditWnd::SetSkinParams() {
  if (!Skinned()) return;
  const TsGeneralData* gd = SkinData->Section();
  if (!gd) return;
  // The hot property set is used only when the section has more than one state.
  const int state = SkinData->HotState() && gd->States > 1 ? 1 : 0;
  if (!SkinData->CustomColor()) Control().SetColor(gd->Props[static_cast<std::size_t>(state)].Color);
  if (!SkinData->CustomFont()) Control().Font().SetColor(gd->Props[static_cast<std::size_t>(state)].FontColor.Color);
}

void TacEditWnd::WndProc(wg::TMessage& m) {
  if (!Skinned()) {
    TacScrollWnd::WndProc(m);
    return;
  }
  constexpr std::uint32_t kRedrawFrame = pf::RDW_INVALIDATE | pf::RDW_FRAME;
  switch (m.Msg) {
    case pf::WM_SETFOCUS:
    case pf::WM_KILLFOCUS: {
      const TsGeneralData* gd = SkinData->Section();
      // Focus matters only to a section that is not fully transparent in both of its first two
      // states.
      const bool reacts = gd && !(gd->Props[0].Transparency == 100 && gd->Props[1].Transparency == 100);
      if (!Control().CanFocus() || !reacts) break;
      SkinData->BGChanged = true;
      SkinData->FFocused = m.Msg == pf::WM_SETFOCUS;
      // The focus flag is set before the control handles the message, so any repaint it triggers
      // already shows the new state.
      CallPrevWndProc(m);
      if (Destroyed) return;
      SetSkinParams();
      pf::RedrawWindow(CtrlHandle, nullptr, nullptr, kRedrawFrame);
      if (!DontRepaint) RefreshBars();
      return;
    }
    case pf::WM_SETTEXT:
    case pf::WM_SETFONT:
    case pf::WM_ENABLE:
    case wg::CM_ENABLEDCHANGED:
    case wg::CM_FONTCHANGED:
      SkinData->BGChanged = true;
      CallPrevWndProc(m);
      // The frame is redrawn after the change, since the cache was marked stale before it.
      if (!Destroyed && !SkinData->Updating()) pf::RedrawWindow(CtrlHandle, nullptr, nullptr, kRedrawFrame);
      return;
    case pf::WM_PAINT:
      if (SkinData->Updating()) {
        // While updating, the paint request is validated so that nothing is drawn and it does not
        // repeat.
        pf::ValidateRect(CtrlHandle, nullptr);
        return;
      }
      CallPrevWndProc(m);
      if (Destroyed) return;
      // Painting the client may scroll it, so the bars are refreshed and the colours reapplied
      // afterwards.
      RefreshBars();
      SetSkinParams();
      return;
    default: break;
  }
  TacScrollWnd::WndProc(m);
}

// ---- For tests and scripts ----

pf::Rect ScrollPartRect(pf::Hwnd window, bool vertical, int part) {
  // Gives the window-coordinate rect of one part of the window's bar, following ScrollHitTest's
  // layout. An empty rect is returned for a window without a live handler, a hidden bar, or a part
  // that is absent.
  auto* handler = dynamic_cast<TacScrollWnd*>(TacMainWnd::FromWindow(window));
  if (!handler || handler->Destroyed) return {};
  TacScrollBar& bar = vertical ? handler->sBarVert : handler->sBarHorz;
  const pf::Rect rect = handler->BarRect(bar);
  if (rect.IsEmpty()) return {};
  bar.ReadScrollInfo();
  ThumbPlace thumb = handler->Thumb(bar);
  const ScrollTracking& t = Tracking();
  if (handler->fThumbTracking && t.window == window && t.pressedBar == bar.nBarType) {
    // A dragged thumb is where the pointer holds it.
    thumb.size = t.thumbSize;
    thumb.offset = t.thumbStart - thumb.arrow;
  }
  const int length = vertical ? rect.Height() : rect.Width();
  // As in the hit test, a bar too short for both arrows gives each arrow half of it.
  const int arrow = 2 * thumb.arrow < length ? thumb.arrow : length / 2;
  auto span = [&](int from, int to) {
    return vertical ? pf::Rect{rect.left, rect.top + from, rect.right, rect.top + to}
                    : pf::Rect{rect.left + from, rect.top, rect.left + to, rect.bottom};
  };
  switch (part) {
    case spArrowBefore: return span(0, arrow);
    case spArrowAfter: return span(length - arrow, length);
    // A thumb that fills the track leaves no page and no thumb to show.
    case spPageBefore: return thumb.size < thumb.track ? span(arrow, thumb.Start()) : pf::Rect{};
    case spPageAfter: return thumb.size < thumb.track ? span(thumb.End(), length - arrow) : pf::Rect{};
    case spThumb: return thumb.size < thumb.track ? span(thumb.Start(), thumb.End()) : pf::Rect{};
    default: return {};
  }
}

}  // namespace skin
