/*
 * Builds and drives the layered popup window that draws a skinned form's extended frame and shadow
 * around it. The constructor creates that window owned by the form and hooks its window procedure;
 * UpdateExBordersPos composes a picture from the provider's cached frame image over a stretched
 * shadow template, pushes it to the layered window and places it just behind the form, and
 * UpdateRgn cuts the client area out of its region. BorderProc turns mouse messages into hit
 * codes, hot buttons, a delayed drag of a maximized form and double-click stretching, passing
 * frame clicks on to the form. The last part rebuilds the manager's active and inactive shadow
 * templates from the skin's border mask, or draws a built-in soft shadow.
 */
#include "skin/frame/border_form.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/system.h"
#include "skin/data/skin_common_data.h"
#include "skin/frame/skin_provider.h"
#include "skin/manage/manager_seams.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/window_animation.h"
#include "skin/paint/mask_drawing.h"

namespace skin {
namespace {

constexpr char kBorderClass[] = "TacBorderForm";
// Borderless, hidden, never activated, layered, out of the task bar.
constexpr std::uint32_t kBorderExStyle = pf::WS_EX_NOACTIVATE | pf::WS_EX_LAYERED | pf::WS_EX_TOOLWINDOW;

// Scales each colour channel by alpha with rounding: 0x80FF0000 gives (255*128+127)/255 = 128 for
// red, so 0x80800000. Opaque pixels pass unchanged and fully transparent ones become 0.
std::uint32_t Premultiplied(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  std::uint32_t out = a << 24;
  for (int shift = 0; shift < 24; shift += 8) out |= ((((p >> shift) & 0xFF) * a + 127) / 255) << shift;
  return out;
}

}  // namespace

// ---- The shadow pictures ----

void DrawShadowSlices(pf::Bitmap& target, const pf::Rect& area, const pf::Bitmap& shadow, const pf::Rect& margins) {
  // Draws the picture into the area nine-slice fashion, margins copied one to one and the middle
  // stretched by nearest sample; pixels are copied as they are, with no blending.
  const int sw = shadow.Width(), sh = shadow.Height();
  const int aw = area.Width(), ah = area.Height();
  if (sw <= 0 || sh <= 0 || aw <= 0 || ah <= 0 || !shadow.HasPixels() || !target.HasPixels()) return;
  // Margins that do not fit the picture or the area share what there is.
  const auto fit = [](int a, int b, int room) {
    a = std::clamp(a, 0, room);
    b = std::clamp(b, 0, room);
    // Example: margins 10 and 8 in a room of 12 sum to 18, so they become 6 and 6; a room of 13
    // would give 6 and 7.
    if (a + b > room) {
      a = room / 2;
      b = room - a;
    }
    return std::pair<int, int>{a, b};
  };
  auto [ml, mr] = fit(margins.left, margins.right, std::min(sw, aw));
  auto [mt, mb] = fit(margins.top, margins.bottom, std::min(sh, ah));
  // Maps a position across the area to one across the picture: the margins one to one, the middle stretched.
  const auto source = [](int d, int length, int lo, int hi, int sourceLength) {
    if (d < lo) return d;
    if (d >= length - hi) return sourceLength - (length - d);
    const int middle = length - lo - hi, sourceMiddle = sourceLength - lo - hi;
    // With no middle on one side, every middle position takes the pixel right after the near
    // margin, kept inside the picture.
    if (middle <= 0 || sourceMiddle <= 0) return std::clamp(lo, 0, sourceLength - 1);
    // Example: area 100 wide, picture 30, margins 10: position 5 maps to 5, 95 to 25 (same
    // distance from the right), 50 to 10 + 40*10/80 = 15.
    return lo + static_cast<int>(static_cast<long long>(d - lo) * sourceMiddle / middle);
  };
  // Only the part of the area lying on the target is written, so the area may start outside it, as
  // ComposeImage's one-row strip does with a negative top.
  const pf::Rect inside = pf::Intersect(area, {0, 0, target.Width(), target.Height()});
  for (int y = inside.top; y < inside.bottom; ++y) {
    const int sy = std::clamp(source(y - area.top, ah, mt, mb, sh), 0, sh - 1);
    const std::uint32_t* from = shadow.Row(sy);
    std::uint32_t* to = target.Row(y);
    for (int x = inside.left; x < inside.right; ++x) {
      const int sx = std::clamp(source(x - area.left, aw, ml, mr, sw), 0, sw - 1);
      to[x] = from[sx];
    }
  }
}

// Draws a black shadow template in straight alpha whose margins are reach plus overlap; alpha is 0
// under the frame and fades from the strongest value at the frame's edge to 0 reach pixels out.
std::unique_ptr<pf::Bitmap> BuiltInShadow(int reach, int overlap, bool active) {
  reach = std::clamp(reach, 0, 255);
  overlap = std::clamp(overlap, 0, 255);
  const int margin = reach + overlap;
  // Example: reach 9 and overlap 4 give margins of 13 and a 28-pixel square, leaving a 2-pixel
  // middle to stretch.
  const int side = 2 * margin + 2;
  auto picture = pf::Bitmap::Create(side, side);
  const double strongest = active ? 84 : 56;
  for (int y = 0; y < side; ++y) {
    std::uint32_t* row = picture->Row(y);
    for (int x = 0; x < side; ++x) {
      // How far outside the frame (which starts `reach` pixels in) the pixel lies, with rounded outer corners.
      const double dx = std::max({reach - x - 0.5, x + 0.5 - (side - reach), 0.0});
      const double dy = std::max({reach - y - 0.5, y + 0.5 - (side - reach), 0.0});
      const double d = std::sqrt(dx * dx + dy * dy);
      const double t = reach > 0 ? std::clamp(1.0 - d / reach, 0.0, 1.0) : 0.0;
      // Squaring t softens the fall-off: halfway out, an active shadow has alpha round(84*0.25) =
      // 21. With reach 0 every pixel is transparent.
      const auto alpha = d <= 0 ? 0u : static_cast<std::uint32_t>(std::lround(strongest * t * t));
      row[x] = alpha << 24;
    }
  }
  return picture;
}

// ---- Life ----

TacBorderForm::TacBorderForm(TsSkinProvider& owner) : sp(&owner) {
  // Without a form window no border window is made and AForm stays 0, which UpdateExBordersPos and
  // UpdateRgn check.
  wg::TCustomForm* form = owner.Form();
  if (!form || !form->HandleAllocated()) return;
  const pf::Hwnd formWindow = form->WindowHandle();
  // No drop shadow of the platform's: the shadow is the skin's.
  pf::RegisterClass({kBorderClass, &pf::DefWindowProc, 0, pf::Cursor::Arrow, -1});
  std::uint32_t exStyle = kBorderExStyle;
  if (pf::GetExStyle(formWindow) & pf::WS_EX_TOPMOST) exStyle |= pf::WS_EX_TOPMOST;
  const pf::Rect r = pf::GetWindowRect(formWindow);
  AForm = pf::CreateWindowEx(exStyle, kBorderClass, "", pf::WS_POPUP, r.left, r.top, r.Width(), r.Height(), 0);
  if (!AForm) return;
  // Owned by the form: it goes with the form's window and never stands alone on the task bar.
  pf::SetOwner(AForm, formWindow);
  // The procedure keeps its own copy of the shared alive flag, so a message arriving after the
  // destructor has cleared it goes to the default procedure.
  const std::shared_ptr<bool> alive = alive_;
  OldBorderProc = pf::SetWindowProc(AForm, [this, alive](pf::Hwnd h, pf::Message m, pf::WParam w, pf::LParam l) {
    if (!*alive) return pf::DefWindowProc(h, m, w, l);
    return BorderProc(h, m, w, l);
  });
  LastTopLeft = r.TopLeft();
}

TacBorderForm::~TacBorderForm() {
  *alive_ = false;
  if (AForm && pf::IsWindow(AForm)) pf::DestroyWindow(AForm);
  AForm = 0;
}

// ---- Position and picture ----

void TacBorderForm::UpdateExBordersPos(bool Redraw, std::uint8_t Blend) {
  // ExBorderShowing makes this non-reentrant: a nested call made while one is under way returns at
  // once.
  if (ExBorderShowing || !AForm || !pf::IsWindow(AForm) || AnimationRunning) return;
  if (wg::Application && wg::Application->Terminated()) return;
  wg::TCustomForm* form = sp->Form();
  if (!form || !form->HandleAllocated() || !sp->FrameDrawn()) return;
  const pf::Hwnd formWindow = form->WindowHandle();
  if (!pf::IsWindowVisible(formWindow) || pf::IsIconic(formWindow)) return;
  struct Showing {
    bool& flag;
    explicit Showing(bool& f) : flag(f) { flag = true; }
    ~Showing() { flag = false; }
  } showing{ExBorderShowing};
  const std::shared_ptr<bool> alive = alive_;

  if (Redraw && sp->CacheStale()) sp->RepaintImage();
  // The alive copy taken before the repaint tells whether this object still exists after it.
  if (!*alive || sp->SkinData().CacheEmpty()) return;
  const ExBorderGeometry g = sp->BorderGeometry();
  const pf::Rect window = pf::GetWindowRect(formWindow);
  // The layered window starts up and to the left of the form's window by the geometry's offsets,
  // so the shadow surrounds the form.
  const pf::Point topLeft{window.left - g.OffsetX(), window.top - g.OffsetY()};
  const pf::Size size = g.ImageSize();
  const bool sizeChanged = pf::GetWindowRect(AForm).GetSize() != size;
  // The picture is composed again only when it is missing or resized, when the provider's
  // ImagePaints count differs from the one composed, or when the activation changed; otherwise
  // only a new opacity is pushed.
  const bool changed = !image_ || sizeChanged || composedPaints_ != sp->ImagePaints() ||
                       composedActive_ != sp->FormActive;
  // A form with its own alpha blending sets the opacity, overriding the Blend argument.
  if (form->AlphaBlend()) Blend = form->OwnOpacity();
  if (changed || Blend != pf::GetLayeredImageAlpha(AForm)) {
    if (changed) ComposeImage(g);
    if (!image_) return;
    pf::UpdateLayeredWindow(AForm, &topLeft, *image_, {0, 0}, Blend);
    if (sizeChanged) ResetRgn = true;
  }
  UpdateRgn();
  // Right behind the form, without taking the activation; shown when it was hidden.
  pf::SetWindowPos(AForm, formWindow, topLeft.x, topLeft.y, 0, 0,
                   pf::SWP_NOSIZE | pf::SWP_NOACTIVATE | pf::SWP_SHOWWINDOW | pf::SWP_NOSENDCHANGING);
  LastTopLeft = topLeft;
}

// Builds the picture in layers: a cleared image, the stretched shadow template, premultiplication
// of it all, the cached frame copied opaque at FrameRect, and the shadow put back in the frame's
// see-through corner runs.
void TacBorderForm::ComposeImage(const ExBorderGeometry& g) {
  const pf::Size size = g.ImageSize();
  const wg::TBitmap& cache = *sp->SkinData().FCacheBmp;
  if (size.cx <= 0 || size.cy <= 0 || cache.Empty()) {
    image_.reset();
    return;
  }
  if (!image_ || image_->GetSize() != size) image_ = pf::Bitmap::Create(size.cx, size.cy);
  for (int y = 0; y < size.cy; ++y) std::fill_n(image_->Row(y), size.cx, 0u);
  pf::Bitmap& image = *image_;

  const TsSkinManager* manager = sp->SkinData().SkinManager();
  // The template follows the form's activation, which is why a change of FormActive forces a new
  // composition.
  ShadowTemplate = manager ? (sp->FormActive ? manager->ShdaTemplate : manager->ShdiTemplate) : nullptr;
  const pf::Rect frame = g.FrameRect();
  if (ShadowTemplate) {
    // The margins of the picture lie around the frame: the shadow reaches out by FormShadowSize, and the rest of
    // each margin lies under the frame.
    DrawShadowSlices(image, {0, 0, size.cx, size.cy}, *ShadowTemplate, manager->ShadowMargins);
  }
  // The shadow as the layered window takes it, premultiplied; the frame goes over it opaque.
  for (int y = 0; y < size.cy; ++y) {
    std::uint32_t* row = image.Row(y);
    for (int x = 0; x < size.cx; ++x) row[x] = Premultiplied(row[x]);
  }
  // The see-through corners of the skin's border keep the shadow: one-pixel-high runs, by row of the frame.
  const pf::Bitmap& source = *cache.Image();
  // Corner runs are grouped by frame row first, so each row below looks only at its own runs; rows
  // outside the frame's height are dropped.
  std::vector<std::vector<pf::Rect>> cutRows(static_cast<std::size_t>(std::max(0, frame.Height())));
  for (const pf::Rect& r : sp->FrameCornerRuns(frame.GetSize())) {
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, frame.Height()); ++y) {
      cutRows[static_cast<std::size_t>(y)].push_back(r);
    }
  }
  // The copy is limited to the image, the frame rect and the cache's size, so a cache of another
  // size is cut to fit.
  const pf::Rect copy = pf::Intersect(pf::Intersect(frame, {0, 0, size.cx, size.cy}),
                                      pf::Rect::FromSize(frame.left, frame.top, source.Width(), source.Height()));
  for (int y = copy.top; y < copy.bottom; ++y) {
    const int sy = y - frame.top;
    const std::uint32_t* from = source.Row(sy);
    std::uint32_t* to = image.Row(y);
    for (int x = copy.left; x < copy.right; ++x) to[x] = from[x - frame.left] | 0xFF000000u;
    for (const pf::Rect& r : cutRows[static_cast<std::size_t>(sy)]) {
      // What the frame covered there is the shadow again.
      const int left = std::max(copy.left, frame.left + r.left), right = std::min(copy.right, frame.left + r.right);
      if (left >= right || !ShadowTemplate) {
        for (int x = left; x < right; ++x) to[x] = 0;
        continue;
      }
      // A one-row strip drawn with the area moved up by y holds row y of the full shadow; it is
      // premultiplied here because the earlier pass has already run.
      auto strip = pf::Bitmap::Create(size.cx, 1);
      DrawShadowSlices(*strip, {0, -y, size.cx, size.cy - y}, *ShadowTemplate, manager->ShadowMargins);
      for (int x = left; x < right; ++x) to[x] = Premultiplied(strip->Pixel(x, 0));
    }
  }
  // These are what UpdateExBordersPos compares to decide on the next composition.
  composedPaints_ = sp->ImagePaints();
  composedActive_ = sp->FormActive;
  ++compositions_;
}

std::optional<pf::Region> TacBorderForm::MakeRgn(int NewWidth, int NewHeight) const {
  const ExBorderGeometry g = sp->BorderGeometry();
  const pf::Size size = g.ImageSize();
  const int width = NewWidth > 0 ? NewWidth : size.cx;
  const int height = NewHeight > 0 ? NewHeight : size.cy;
  const pf::Rect all{0, 0, width, height};
  wg::TCustomForm* form = sp->Form();
  if (form && form->HandleAllocated() && pf::IsZoomed(form->WindowHandle())) {
    // A maximized form shows its frame without the shadow.
    return pf::Region(pf::Intersect(g.FrameRect(), all));
  }
  // The client area is a hole through which the form shows.
  pf::Region region(all);
  region.Exclude(pf::Region(pf::Intersect(g.ClientRect(), all)));
  return region;
}

void TacBorderForm::UpdateRgn() {
  // The region is rebuilt only when ResetRgn is set, as UpdateExBordersPos does when the picture's
  // size changes, and is set only when it differs from the window's.
  if (!ResetRgn || !AForm) return;
  ResetRgn = false;
  std::optional<pf::Region> region = MakeRgn();
  if (region != pf::GetWindowRgn(AForm)) pf::SetWindowRgn(AForm, std::move(region), false);
}

// ---- The mouse ----

pf::LResult TacBorderForm::Ex_WMNCHitTest(pf::Point p) {
  wg::TCustomForm* form = sp->Form();
  if (!form || !form->HandleAllocated()) return pf::HTTRANSPARENT;
  // A provider hook may answer first; its 0 means no answer, and the skin's own tests follow.
  if (sp->OnExtHitTest) {
    if (const pf::LResult answer = sp->OnExtHitTest(*sp, p)) return answer;
  }
  const ExBorderGeometry g = sp->BorderGeometry();
  const pf::Rect frame = g.FrameRect();
  const pf::Hwnd formWindow = form->WindowHandle();
  // A disabled form's frame takes the click and does nothing with it: it is not clicked through.
  if (!form->Enabled() || !pf::IsWindowEnabled(formWindow)) {
    return frame.Contains(p) ? pf::HTNOWHERE : pf::HTTRANSPARENT;
  }
  // The title buttons and the caption, where the frame put them.
  const pf::Rect window = pf::GetWindowRect(AForm);
  // p is relative to the border window, so the frame's hit code is taken at the window's screen
  // position plus p.
  const pf::LResult code = sp->FrameHitTest({window.left + p.x, window.top + p.y});
  const bool sizeable = (pf::GetStyle(formWindow) & pf::WS_THICKFRAME) && !pf::IsZoomed(formWindow);
  // The resize bands lie outside the frame: in draw mode 1 they are the skin's shadow offsets on
  // each side, otherwise a band at least 6 pixels wide all round.
  if (sizeable) {
    const TsSkinManager* manager = sp->SkinData().SkinManager();
    const TsSkinData* skin = manager ? &manager->CommonData().CommonSkinData : nullptr;
    pf::Rect outer = frame;
    int band = pf::GetSystemMetrics(pf::SM_CXFRAME);
    if (skin && skin->ExDrawMode == 1) {
      outer = {frame.left - skin->ExShadowOffs, frame.top - skin->ExShadowOffsT, frame.right + skin->ExShadowOffsR,
               frame.bottom + skin->ExShadowOffsB};
    } else {
      band = std::max(skin ? skin->ExBorderWidth : 0, 6);
      outer = frame.Inflate(band, band);
    }
    if (outer.Contains(p) && !frame.Contains(p)) {
      // Example: band 6 and a size metric of 18 give corners 18 long, so a point 3 pixels above
      // the frame and 10 from the outer left edge answers HTTOPLEFT.
      const int corner = std::max(band, pf::GetSystemMetrics(pf::SM_CXSIZE));
      const bool left = p.x < outer.left + corner, right = p.x >= outer.right - corner;
      const bool top = p.y < outer.top + corner, bottom = p.y >= outer.bottom - corner;
      if (p.y < outer.top + band) return left ? pf::HTTOPLEFT : right ? pf::HTTOPRIGHT : pf::HTTOP;
      if (p.y >= outer.bottom - band) return left ? pf::HTBOTTOMLEFT : right ? pf::HTBOTTOMRIGHT : pf::HTBOTTOM;
      if (p.x < outer.left + band) return top ? pf::HTTOPLEFT : bottom ? pf::HTBOTTOMLEFT : pf::HTLEFT;
      if (p.x >= outer.right - band) return top ? pf::HTTOPRIGHT : bottom ? pf::HTBOTTOMRIGHT : pf::HTRIGHT;
    }
  }
  if (!frame.Contains(p)) return pf::HTTRANSPARENT;  // the shadow
  switch (code) {
    case pf::HTNOWHERE:
    case pf::HTCLIENT: return pf::HTTRANSPARENT;  // the hole: the form answers there itself
    default: return code;
  }
}

pf::Cursor TacBorderForm::Ex_WMSetCursor(pf::LResult hit) {
  switch (hit) {
    case pf::HTLEFT:
    case pf::HTRIGHT: return pf::Cursor::SizeWE;
    case pf::HTTOP:
    case pf::HTBOTTOM: return pf::Cursor::SizeNS;
    case pf::HTTOPLEFT:
    case pf::HTBOTTOMRIGHT: return pf::Cursor::SizeNWSE;
    case pf::HTTOPRIGHT:
    case pf::HTBOTTOMLEFT: return pf::Cursor::SizeNESW;
    default: return pf::Cursor::Arrow;
  }
}

// Answers whether the screen point lies on the transparent shadow, outside the client hole, and
// then drops the hot title button unless one is held.
bool TacBorderForm::MouseAboveTheShadow(pf::Point screen) {
  wg::TCustomForm* form = sp->Form();
  const TsSkinManager* manager = sp->SkinData().SkinManager();
  if (AnimationRunning || !manager || !manager->Active() || !form || !form->HandleAllocated()) return false;
  if (pf::IsZoomed(form->WindowHandle()) || !AForm) return false;
  const pf::Rect window = pf::GetWindowRect(AForm);
  const pf::Point p{screen.x - window.left, screen.y - window.top};
  if (Ex_WMNCHitTest(p) != pf::HTTRANSPARENT || !pf::Rect{0, 0, window.Width(), window.Height()}.Contains(p) ||
      sp->BorderGeometry().ClientRect().Contains(p)) {
    return false;
  }
  if (!TitleButtonPressed()) sp->SetHotButton(-1, true);
  return true;
}

// Non-client mouse messages carry screen coordinates in lParam.
pf::Point TacBorderForm::ScreenPointOf(pf::LParam lParam) const { return pf::PointFromLParam(lParam); }

void TacBorderForm::MaxMoveTo(pf::Point screen) {
  constexpr int kMaxMoveThreshold = 6;
  // Moves under 6 pixels both ways leave the form maximized.
  if (std::abs(screen.x - LastMousePos.x) < kMaxMoveThreshold &&
      std::abs(screen.y - LastMousePos.y) < kMaxMoveThreshold) {
    return;
  }
  MaxMoving = false;
  if (AForm && pf::GetCapture() == AForm) pf::ReleaseCapture();
  wg::TCustomForm* form = sp->Form();
  if (!form || !form->HandleAllocated()) return;
  const pf::Hwnd formWindow = form->WindowHandle();
  TsSkinProvider* provider = sp;
  pf::ShowWindow(formWindow, pf::SW_RESTORE);
  // The window is checked again after restoring, as it may be gone or still maximized.
  if (!pf::IsWindow(formWindow) || pf::IsZoomed(formWindow)) return;
  // The restored frame under the cursor: its middle across, its top 8 pixels above (at the work area's top when
  // the cursor is that close to it).
  const ExBorderGeometry g = provider->BorderGeometry();
  const pf::Rect work = pf::GetWorkArea();
  // Example: with the work area's top at 0, a cursor at y 10 puts the frame's top at -8, one at y
  // 200 puts it at 192.
  const int frameLeft = screen.x - g.FrameSize().cx / 2;
  const int frameTop = screen.y - work.top < 24 ? work.top - 8 : screen.y - 8;
  // The window position takes off the client's offset and adds the skin's border and title height,
  // turning the frame's corner into the window's.
  pf::SetWindowPos(formWindow, 0, frameLeft - g.ClientOffset.x + g.BorderWidth,
                   frameTop - g.ClientOffset.y + g.TitleHeight, 0, 0,
                   pf::SWP_NOSIZE | pf::SWP_NOZORDER | pf::SWP_NOACTIVATE);
  // The rest of the drag moves it as a caption drag does.
  if (pf::IsWindow(formWindow)) {
    pf::SendMessage(formWindow, pf::WM_SYSCOMMAND, pf::SC_DRAGMOVE, pf::PointToLParam(screen));
  }
}

// A double click on a side band stretches the form across the work area in that direction, keeping
// the old edges in unstretched_, and a second one puts them back; fsStretchedWidth and
// fsStretchedHeight in FormState mark each stretched direction.
void TacBorderForm::StretchOrRestore(pf::LResult band) {
  wg::TCustomForm* form = sp->Form();
  if (!form || !form->HandleAllocated() || form->BorderStyle() != wg::TFormBorderStyle::bsSizeable) return;
  const pf::Hwnd formWindow = form->WindowHandle();
  if (pf::IsZoomed(formWindow) || pf::IsIconic(formWindow)) return;
  const bool across = band == pf::HTLEFT || band == pf::HTRIGHT;
  const std::uint32_t bit = across ? fsStretchedWidth : fsStretchedHeight;
  pf::Rect r = pf::GetWindowRect(formWindow);
  if (sp->FormState & bit) {
    // The second double click gives back what the first one took (when this border window saw the first).
    sp->FormState &= ~bit;
    // With no edges kept for that direction the bit is cleared and the form stays where it is.
    if ((across ? unstretched_.Width() : unstretched_.Height()) <= 0) return;
    if (across) {
      r.left = unstretched_.left;
      r.right = unstretched_.right;
    } else {
      r.top = unstretched_.top;
      r.bottom = unstretched_.bottom;
    }
  } else {
    // The skin's frame, which reaches beyond the form's window, stays inside the work area.
    const ExBorderGeometry g = sp->BorderGeometry();
    const pf::Rect work = pf::GetWorkArea();
    const pf::Size window = r.GetSize();
    // Example: with a skin border of 4 and the client 8 pixels into the window, extraLeft is -4,
    // so the window's left edge goes 4 pixels left of the work area and the skin's frame lands on
    // its edge.
    const int extraLeft = g.BorderWidth - g.ClientOffset.x;
    const int extraRight = g.BorderWidth - (window.cx - g.ClientOffset.x - g.ClientSize.cx);
    const int extraTop = g.TitleHeight - g.ClientOffset.y;
    const int extraBottom = g.BorderWidth - (window.cy - g.ClientOffset.y - g.ClientSize.cy);
    if (across) {
      unstretched_.left = r.left;
      unstretched_.right = r.right;
      r.left = work.left + extraLeft;
      r.right = work.right - extraRight;
    } else {
      unstretched_.top = r.top;
      unstretched_.bottom = r.bottom;
      r.top = work.top + extraTop;
      r.bottom = work.bottom - extraBottom;
    }
    sp->FormState |= bit;
  }
  pf::SetWindowPos(formWindow, 0, r.left, r.top, r.Width(), r.Height(), pf::SWP_NOZORDER | pf::SWP_NOACTIVATE);
}

// Sends the message to the form with the hit code as wParam and answers whether this object
// outlived the call; with no form window it answers true.
bool TacBorderForm::PassToForm(pf::Message msg, pf::LResult hit, pf::LParam lParam) {
  wg::TCustomForm* form = sp->Form();
  if (!form || !form->HandleAllocated()) return true;
  const std::shared_ptr<bool> alive = alive_;
  pf::SendMessage(form->WindowHandle(), msg, static_cast<pf::WParam>(hit), lParam);
  return *alive;
}

pf::LResult TacBorderForm::BorderProc(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam) {
  wg::TCustomForm* form = sp->Form();
  const pf::Hwnd formWindow = form && form->HandleAllocated() ? form->WindowHandle() : 0;
  // Hit testing works in border-window coordinates, so the screen point is made relative to the
  // window first.
  const auto hitAt = [&](pf::LParam l) {
    const pf::Rect window = pf::GetWindowRect(hwnd);
    const pf::Point screen = ScreenPointOf(l);
    return Ex_WMNCHitTest({screen.x - window.left, screen.y - window.top});
  };
  switch (msg) {
    case pf::WM_NCHITTEST: return hitAt(lParam);
    case pf::WM_NCMOUSEMOVE: {
      // Off the shadow, a leave notice is asked for so the hot button can be dropped when the
      // mouse goes.
      if (MouseAboveTheShadow(ScreenPointOf(lParam))) return 0;
      const pf::LResult hit = hitAt(lParam);
      pf::TrackMouseEvent({pf::TME_LEAVE | pf::TME_NONCLIENT, hwnd});
      // Codes from 1000 up are passed as the hot button, like the four standard button codes; any
      // other code gives 0.
      const bool button = hit == pf::HTCLOSE || hit == pf::HTMAXBUTTON || hit == pf::HTMINBUTTON || hit == pf::HTHELP ||
                          hit >= 1000;
      sp->SetHotButton(button ? static_cast<int>(hit) : 0, true);
      return 0;
    }
    case pf::WM_NCMOUSELEAVE:
      // A held title button keeps its press until it is released, wherever the mouse went.
      if (!TitleButtonPressed()) sp->SetHotButton(-1, true);
      return 0;
    case pf::WM_MOUSEACTIVATE:
      // The border never takes the activation: the form does, when it can.
      if (formWindow && pf::IsWindowEnabled(formWindow) && pf::IsWindowVisible(formWindow) &&
          pf::GetActiveWindow() != formWindow) {
        pf::SetActiveWindow(formWindow);
      }
      return pf::MA_NOACTIVATE;
    case pf::WM_ACTIVATE:
      if (pf::LoWord(wParam) != pf::WA_INACTIVE && formWindow && pf::IsWindowVisible(formWindow) &&
          pf::IsWindowEnabled(formWindow)) {
        pf::SetActiveWindow(formWindow);
      }
      return 0;
    case pf::WM_NCLBUTTONDOWN:
      // A caption press on a maximized form captures the mouse and waits; WM_MOUSEMOVE then calls
      // MaxMoveTo, and release or a lost capture ends the wait.
      if (static_cast<pf::LResult>(wParam) == pf::HTCAPTION && formWindow && pf::IsZoomed(formWindow)) {
        // A maximized form is not moved until the mouse has gone far enough to mean it.
        MaxMoving = true;
        LastMousePos = ScreenPointOf(lParam);
        pf::SetCapture(hwnd);
        return 0;
      }
      [[fallthrough]];
    case pf::WM_NCLBUTTONDBLCLK:
      if (msg == pf::WM_NCLBUTTONDBLCLK) {
        const auto hit = static_cast<pf::LResult>(wParam);
        // A double click on a side band stretches or restores the form instead of reaching it.
        if (hit == pf::HTLEFT || hit == pf::HTRIGHT || hit == pf::HTTOP || hit == pf::HTBOTTOM) {
          StretchOrRestore(hit);
          return 0;
        }
      }
      [[fallthrough]];
    case pf::WM_NCLBUTTONUP:
    case pf::WM_NCRBUTTONDOWN:
    case pf::WM_NCRBUTTONUP: {
      // Nothing over the shadow; on the frame the form answers as on its own frame.
      const auto hit = static_cast<pf::LResult>(wParam);
      // wParam holds the hit code the border answered for WM_NCHITTEST.
      if (hit == pf::HTTRANSPARENT || hit == pf::HTNOWHERE || MouseAboveTheShadow(ScreenPointOf(lParam))) return 0;
      PassToForm(msg, hit, lParam);
      return 0;
    }
    case pf::WM_MOUSEMOVE:
      // Mouse moves under capture come in client coordinates and are turned into screen ones.
      if (MaxMoving) MaxMoveTo(pf::ClientToScreen(hwnd, pf::PointFromLParam(lParam)));
      return 0;
    case pf::WM_LBUTTONUP:
      if (MaxMoving) {
        MaxMoving = false;
        if (pf::GetCapture() == hwnd) pf::ReleaseCapture();
      }
      return 0;
    case pf::WM_CAPTURECHANGED: MaxMoving = false; return 0;
    // The low word of lParam is the hit code; returning 1 ends the cursor handling.
    case pf::WM_SETCURSOR: pf::SetCursor(Ex_WMSetCursor(static_cast<pf::LResult>(pf::LoWord(lParam)))); return 1;
    case pf::WM_ERASEBKGND: return 1;
    case pf::WM_NCPAINT: return 0;
    case pf::WM_PAINT: {
      // The layered picture is what shows: nothing is painted.
      pf::PaintStruct ps;
      pf::BeginPaint(hwnd, &ps);
      pf::EndPaint(hwnd, &ps);
      return 0;
    }
    case pf::WM_DESTROY:
      // Forgetting the handle keeps the destructor from destroying a window already gone.
      if (hwnd == AForm) AForm = 0;
      break;
    default: break;
  }
  // Anything not handled goes to the replaced procedure, or to the default one when there was
  // none.
  return OldBorderProc ? pf::CallWindowProc(OldBorderProc, hwnd, msg, wParam, lParam)
                       : pf::DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skin

// ---- The skin manager's shadow templates ----

namespace skin {
namespace {

// One picture of the skin's "EXBORDER" image, straight alpha; null when the mask has no pixels.
std::shared_ptr<const pf::Bitmap> ShadowPicture(const TacSkinCommonData& skin, const TsMaskData& mask, int picture) {
  const pf::Bitmap* source = MaskImage(mask, skin.MasterBitmap.get());
  const int width = mask.PictureWidth(), height = mask.PictureHeight();
  if (!source || !source->HasPixels() || width <= 0 || height <= 0) return nullptr;
  // The mask's pictures lie side by side from its left edge: picture 1 of a 100-wide picture
  // starts 100 pixels right of R.left, cut to the source bitmap.
  const pf::Rect from = pf::Intersect(pf::Rect::FromSize(mask.R.left + picture * width, mask.R.top, width, height),
                                      {0, 0, source->Width(), source->Height()});
  if (from.IsEmpty()) return nullptr;
  auto copy = pf::Bitmap::Create(from.Width(), from.Height());
  for (int y = 0; y < from.Height(); ++y) {
    std::copy_n(source->Row(from.top + y) + from.left, from.Width(), copy->Row(y));
  }
  return copy;
}

// Everything is reset first, so a manager without extended borders ends with no templates, no
// margins and zero shadow sizes.
void RebuildShadowTemplates(TsSkinManager& manager) {
  manager.ShdaTemplate.reset();
  manager.ShdiTemplate.reset();
  manager.ShadowMargins = {};
  manager.FormShadowSize = {};
  if (!manager.ExtendedBorders()) return;
  const TacSkinCommonData& skin = manager.CommonData();
  const TsSkinData& d = skin.CommonSkinData;
  const int ex = skin.ConstData.ExBorder;
  if (skin.IsValidImgIndex(ex)) {
    const TsMaskData& mask = skin.ma[static_cast<std::size_t>(ex)];
    // The mask's widths are the slices' margins; the frame covers ExContentOffs of each, the rest is shadow.
    const auto reach = [&](int width) { return std::clamp(width - d.ExContentOffs, 0, 255); };
    manager.ShadowMargins = {mask.WL, mask.WT, mask.WR, mask.WB};
    // Any draw mode other than 0 gives every side a reach of ExContentOffs, clamped to 0..255.
    if (d.ExDrawMode != 0) {
      const int all = std::clamp(d.ExContentOffs, 0, 255);
      manager.FormShadowSize = {all, all, all, all};
    } else {
      manager.FormShadowSize = {reach(mask.WL), reach(mask.WT), reach(mask.WR), reach(mask.WB)};
    }
    manager.ShdiTemplate = ShadowPicture(skin, mask, 0);
    // A mask with one picture uses it for both states, so both templates share it; a mask without
    // usable pixels falls through to the built-in shadow.
    manager.ShdaTemplate = mask.ImageCount > 1 ? ShadowPicture(skin, mask, 1) : manager.ShdiTemplate;
    if (manager.ShdiTemplate) return;
  }
  // No picture of the skin's: a soft shadow of our own, 9 pixels on every side.
  constexpr int kReach = 9, kOverlap = 4;
  manager.ShdiTemplate = BuiltInShadow(kReach, kOverlap, false);
  manager.ShdaTemplate = BuiltInShadow(kReach, kOverlap, true);
  // The margins are reach plus overlap, matching the square BuiltInShadow draws, while the form's
  // shadow reaches 9.
  manager.ShadowMargins = {kReach + kOverlap, kReach + kOverlap, kReach + kOverlap, kReach + kOverlap};
  manager.FormShadowSize = {kReach, kReach, kReach, kReach};
}

}  // namespace

// Makes the rebuild reachable through the manager seams' RebuildShadowTemplates.
void RegisterExtendedBorders() { Seams().RebuildShadowTemplates = &RebuildShadowTemplates; }

}  // namespace skin
