// The frame provider's window image: the form's section over the whole window, the title band, the caption and the
// title buttons, painted into the cache of the provider's skin data; and the copies from it into the window.
#include <algorithm>

#include "platform/font.h"
#include "platform/text.h"
#include "skin/data/skin_common_data.h"
#include "skin/frame/frame_region.h"
#include "skin/frame/skin_provider.h"
#include "skin/paint/mask_drawing.h"
#include "skin/paint/section_painting.h"
#include "skin/paint/skinned_text.h"
#include "skin/render/bitmap32.h"
#include "skin/render/blend.h"

namespace skin {
namespace {

// A working bitmap as its own background: a fully transparent part leaves what was painted underneath.
TCacheInfo Itself(pf::Bitmap& image) { return TCacheInfo{&image, 0, 0, pf::CLR_KEY, {}, true}; }

// Null for an index the skin does not hold, so callers skip drawing instead of indexing out of
// range.
const TsMaskData* MaskOf(const TacSkinCommonData& skin, int index) {
  return skin.IsValidImgIndex(index) ? &skin.ma[static_cast<std::size_t>(index)] : nullptr;
}

// The colour goes through the platform's resolution, and only its low 24 bits are kept.
pf::Color Rgb(wg::TColor color) { return pf::ResolveColor(static_cast<pf::Color>(color)) & 0x00FFFFFF; }

// The icon scaled into the rectangle (nearest pixels), its alpha laid over what is there.
void DrawIcon(pf::Bitmap& target, const pf::Rect& rect, const pf::Bitmap& icon) {
  const pf::Rect area = ClipToBitmap(rect, target);
  // Besides skipping empty work, the size checks keep the scaling divisions below from dividing by
  // zero.
  if (area.IsEmpty() || !icon.HasPixels() || rect.Width() <= 0 || rect.Height() <= 0) return;
  for (int y = area.top; y < area.bottom; ++y) {
    // Nearest-pixel scaling: a 32-pixel icon in a 16-pixel rectangle reads every second source row
    // and column.
    const int sy = (y - rect.top) * icon.Height() / rect.Height();
    for (int x = area.left; x < area.right; ++x) {
      const int sx = (x - rect.left) * icon.Width() / rect.Width();
      const std::uint32_t s = icon.Pixel(sx, sy), d = target.Pixel(x, y);
      const std::uint32_t a = s >> 24;
      // The result is always written fully opaque.
      std::uint32_t out = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        // Each channel is blended by the icon's alpha with rounding. For example, alpha 128,
        // source 200 and target 0 give (25600 + 127) / 255 = 100; alpha 255 keeps the icon's
        // channel.
        out |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
      }
      target.SetPixel(x, y, out);
    }
  }
}

}  // namespace

// The cache is stale when the background changed, the cache is empty or the form has no window.
// Otherwise it is stale when its size differs from ImageSize, except for a minimized non-main form
// (caption width 160), whose small image is never stale for size.
bool TsSkinProvider::CacheStale() const {
  const TsCommonData& data = *FCommonData;
  if (data.BGChanged || data.CacheEmpty() || !form_->HandleAllocated()) return true;
  const pf::Size size = ImageSize();
  const bool minimizedOther = pf::IsIconic(form_->WindowHandle()) && layout_.CaptionWidth == 160;
  return !minimizedOther && (data.FCacheBmp->Width() != size.cx || data.FCacheBmp->Height() != size.cy);
}

int TsSkinProvider::PaintedState() const {
  const TsGeneralData* gd = FCommonData->Section();
  const int states = gd ? gd->States : 1;
  // Gives state 1 for an active form whose section has at least two states, and 0 otherwise; a
  // section with zero states also gives 0 through the outer max.
  return std::max(0, std::min(FormActive ? 1 : 0, states - 1));
}

pf::Color TsSkinProvider::FormColor() const {
  const TsGeneralData* gd = FCommonData->Section();
  // The form's own colour is used when there is no section, no skinning, or a custom colour.
  if (!gd || !Skinned() || FCommonData->FCustomColor) return Rgb(form_->Color());
  return Rgb(gd->Props[FormActive && gd->States > 1 ? 1 : 0].Color);
}

// Takes the platform's caption font, the small one for tool windows, and copies its face, height
// and boldness into a widget font; the charset comes from the form's own font.
wg::TFont TsSkinProvider::CaptionFont() const {
  const bool small = form_->HandleAllocated() && (pf::GetExStyle(form_->WindowHandle()) & pf::WS_EX_TOOLWINDOW);
  const std::shared_ptr<const pf::Font> platform = pf::CaptionFont(small);
  wg::TFont font;
  font.SetName(platform->FaceName());
  font.SetHeight(platform->Height());
  font.SetStyle(platform->Weight() >= pf::FW_BOLD ? unsigned{wg::fsBold} : 0u);
  font.SetCharset(form_->Font().Charset());
  return font;
}

void TsSkinProvider::RepaintImage() {
  TsCommonData& data = *FCommonData;
  const TacSkinCommonData* skin = data.Skin();
  // Skipped during show and hide animations, without a section or skin, before the window exists,
  // and while a paint is already running.
  if ((FormState & (fsShowAnimation | fsHideAnimation)) || !data.Section() || !skin || painting_ ||
      !form_->HandleAllocated()) {
    return;
  }
  // The guard sets painting_ for the whole call and clears it on every return, so a nested call
  // returns at once.
  struct Painting {
    bool& flag;
    explicit Painting(bool& f) : flag(f) { flag = true; }
    ~Painting() { flag = false; }
  } painting{painting_};
  const bool firstImage = !data.HasCache();
  // The old layout is kept only to carry the buttons' hot and pressed states into the new one.
  const FrameLayout previous = std::move(layout_);
  layout_ = CurrentLayout();
  CarryButtonStates(previous, layout_);
  RgnChanged = true;
  wg::TBitmap& cache = data.Cache();
  if (firstImage) data.UpdateSkinState(true);
  if (cache.Width() != layout_.CaptionWidth || cache.Height() != layout_.ImageHeight) {
    cache.SetSize(layout_.CaptionWidth, layout_.ImageHeight);
  }
  // A cache of zero size has nothing to paint, and its background counts as handled.
  if (cache.Empty()) {
    data.BGChanged = false;
    return;
  }
  ++imagePaints_;
  pf::Bitmap& image = *cache.Image();
  const int state = PaintedState();
  const pf::Rect all = layout_.WindowRect();

  // A form inside another control shows its parent's background where it is see-through.
  TCacheInfo bg{nullptr, 0, 0, pf::CLR_KEY, {}, false};
  pf::Point offset{0, 0};
  if (wg::TWinControl* parent = form_->Parent()) {
    BackgroundInfo info;
    RequestParentBackground(info, *parent, false);
    // The paint stops here with FUpdating set; BGChanged is left as it was.
    if (info.BGType == BackgroundInfo::btNotReady) {
      data.FUpdating = true;
      return;
    }
    bg = BackgroundToCache(info);
    // The parent's background is taken at the form's position within it.
    offset = {form_->Left(), form_->Top()};
  }
  // A form with a border or a parent gets the full section skin; a frameless top-level form gets
  // only the background and the corner pictures.
  const bool framed = form_->BorderStyle() != wg::TFormBorderStyle::bsNone || form_->Parent();
  if (framed) {
    PaintControlSkin(data.View(), bg, true, &image, offset, all, state);
  } else {
    PaintControlBackground(data.View(), bg, state, image, offset, all);
    // A frameless form keeps the section's corner pictures.
    const TsGeneralData& gd = *data.Section();
    const TCacheInfo self = Itself(image);
    const auto corner = [&](int mask, bool right, bool bottom) {
      const TsMaskData* m = MaskOf(*skin, mask);
      if (!m) return;
      // Right and bottom corners are aligned to the window's far edges by the mask's right and
      // bottom widths.
      const int x = right ? all.right - skin->MaskWidthRight(mask) : 0;
      const int y = bottom ? all.bottom - skin->MaskWidthBottom(mask) : 0;
      DrawGlyphMask(image, {x, y}, state, self, *m, 1, skin->MasterBitmap.get());
    };
    corner(gd.ImgTL, false, false);
    corner(gd.ImgTR, true, false);
    corner(gd.ImgBL, false, true);
    corner(gd.ImgBR, true, true);
  }
  // The order matters: the button area is saved after the title band and caption but before the
  // buttons, so RestoreButtonArea puts back a title with no buttons on it.
  PaintTitleBand(image, state);
  PaintCaption(cache, state);
  SaveButtonArea(cache);
  PaintButtons(image);
  // The canvas borrows the cache's DC, shifted so the form draws from the client offset; the
  // handle is released before Restore undoes the shift. This is skipped when the control state is
  // transparent.
  if (form_->OnPaint && !(data.CtrlSkinState & kStateTransparent)) {
    // The form's own painting goes into its client area of the image.
    pf::Dc& dc = *cache.Canvas().Handle();
    const int saved = dc.Save();
    dc.OffsetViewportOrg(layout_.ClientOffset.x, layout_.ClientOffset.y);
    form_->Canvas().SetHandle(&dc);
    form_->Canvas().Font().Assign(form_->Font());
    form_->OnPaint(form_);
    form_->Canvas().SetHandle(nullptr);
    dc.Restore(saved);
  }
  data.PaintOuterEffects(*form_, layout_.ClientOffset);
  // Both flags are cleared only when the paint completes.
  data.BGChanged = false;
  data.FUpdating = false;
}

void TsSkinProvider::PaintTitleBand(pf::Bitmap& image, int state) {
  // Paints the title section over the band down to HeaderHeight, then any extra header section,
  // the icon, and a TITLEBAR mask behind the buttons.
  if (layout_.CaptionHeight == 0 || !FrameDrawn()) return;
  const TacSkinCommonData& skin = *FCommonData->Skin();
  const TCacheInfo self = Itself(image);
  const pf::Rect all = layout_.WindowRect();
  const pf::Rect band = pf::Intersect({0, 0, layout_.CaptionWidth, layout_.HeaderHeight}, all);
  if (skin.IsValidSkinIndex(FTitleSkinIndex)) {
    PaintSection(FTitleSkinIndex, self, -1, -1, &skin, &image, {0, 0}, band, state);
  }
  if (FFormHeader.AdditionalHeight > 0 && skin.IsValidSkinIndex(FHeaderIndex)) {
    // The extra header runs between the side borders, just under the title band.
    const pf::Rect header = pf::Intersect(
        {layout_.BorderWidth, layout_.HeaderHeight, layout_.CaptionWidth - layout_.BorderWidth,
         layout_.HeaderHeight + FFormHeader.AdditionalHeight},
        all);
    if (!header.IsEmpty()) PaintSection(FHeaderIndex, self, -1, -1, &skin, &image, {0, 0}, header, state);
  }
  PaintIcon(image);
  // The bar starts one picture width left of the leftmost shown system button's origin and runs to
  // the right edge; nothing is drawn when no system button shows.
  if (const TsCaptionButton* leftmost = layout_.LeftmostSystemButton()) {
    const int bar = skin.GetMaskIndex(FCommonData->SkinIndex, "TITLEBAR");
    if (const TsMaskData* mask = MaskOf(skin, bar)) {
      const pf::Rect area = pf::Intersect(
          {leftmost->Origin.x - mask->PictureWidth(), 0, layout_.CaptionWidth, layout_.HeaderHeight}, all);
      if (!area.IsEmpty()) DrawBorderMask(image, area, self, true, state, *mask, skin.MasterBitmap.get());
    }
  }
}

void TsSkinProvider::PaintIcon(pf::Bitmap& image) {
  // Draws the application's icon, and only when the layout found room for one.
  if (layout_.IconRect.IsEmpty() || !wg::Application || !wg::Application->Icon()) return;
  DrawIcon(image, layout_.IconRect, *wg::Application->Icon());
}

void TsSkinProvider::PaintCaption(wg::TBitmap& cache, int state) {
  if (layout_.CaptionHeight == 0 || !FrameDrawn()) return;
  const TacSkinCommonData& skin = *FCommonData->Skin();
  const bool captionSection = skin.IsValidSkinIndex(FCaptionSkinIndex);
  pf::Rect rect = layout_.CaptionTextRect(captionSection);
  if (rect.IsEmpty()) return;
  // With ShowMainCaption off, only the added text is drawn.
  const std::string caption = FAddedTitle.ShowMainCaption ? form_->Caption() : std::string();
  const std::string& added = FAddedTitle.Text;
  if (caption.empty() && added.empty()) return;
  wg::TCanvas& canvas = cache.Canvas();
  const wg::TFont font = CaptionFont();
  canvas.Font().Assign(font);
  const pf::Size captionSize = caption.empty() ? pf::Size{} : canvas.TextExtent(caption);
  pf::Size addedSize;
  if (!added.empty()) {
    canvas.Font().Assign(FAddedTitle.Font);
    addedSize = canvas.TextExtent(added);
    canvas.Font().Assign(font);
  }
  // The line's height is the taller of the two fonts; for example, VCenter 15 and height 16 give a
  // top of 7 and a bottom of 23.
  const int height = std::max(captionSize.cy, addedSize.cy);
  rect.top = layout_.VCenter - height / 2;
  rect.bottom = rect.top + height;
  rect = pf::Intersect(rect, layout_.WindowRect());
  if (rect.IsEmpty()) return;

  // Left and right trade places for a form that lines up right to left.
  const wg::TAlignment alignment = form_->BiDiAlignment(FCaptionAlignment);
  // The width covers both texts plus a 4-pixel gap. Right justification moves the left edge only
  // when the text is narrower than the space; for example, a space of 200 and text of 120 give
  // left = right - 120.
  const int textWidth = captionSize.cx + addedSize.cx + 4;
  if (alignment == wg::TAlignment::taRightJustify) {
    if (textWidth < rect.Width()) rect.left = rect.right - textWidth;
  } else if (alignment == wg::TAlignment::taCenter) {
    // For centring, left moves by half the free space but never leftwards, and right is cut to the
    // caption's own width; for example, left 34, space 200 and text 120 give left 74.
    rect.left = std::max(rect.left, rect.left + (rect.Width() - textWidth) / 2);
    rect.right = std::min(rect.right, rect.left + captionSize.cx);
  }
  unsigned flags = pf::DT_SINGLELINE | pf::DT_VCENTER | pf::DT_NOPREFIX | pf::DT_END_ELLIPSIS;
  if (form_->UseRightToLeftReading()) flags |= pf::DT_RTLREADING;
  pf::Rect measured = rect;
  // DT_CALCRECT only measures into measured, which sizes the caption section's band.
  canvas.DrawText(caption, &measured, flags | pf::DT_CALCRECT);

  pf::Bitmap& image = *cache.Image();
  if (captionSection) {
    // The caption's own section behind the text, over a copy of what is painted there.
    const pf::Rect band = pf::Intersect(measured.Inflate(4, 2), layout_.WindowRect());
    if (!band.IsEmpty()) {
      // A copy of what lies under the band serves as the section's background, so the section's
      // see-through parts show the title band painted before.
      const std::unique_ptr<pf::Bitmap> under = NewBitmap32(band);
      pf::Dc to(under.get());
      pf::Dc from(&image);
      to.BitBlt(0, 0, band.Width(), band.Height(), from, band.left, band.top, pf::SRCCOPY);
      PaintSection(FCaptionSkinIndex, TCacheInfo{under.get(), 0, 0, pf::CLR_KEY, {}, true}, -1, -1, &skin, &image,
                   {0, 0}, band, state);
    }
  }
  // The text takes its look from the caption section when there is one and from the title section
  // otherwise, in state 1 when the form is active.
  const int textSection = captionSection ? FCaptionSkinIndex : FTitleSkinIndex;
  const int textState = FormActive ? 1 : 0;
  if (skin.IsValidSkinIndex(textSection) && !caption.empty()) {
    const TsGenState& look = skin.gd[static_cast<std::size_t>(textSection)].Props[textState];
    // Without the desktop's composition (never here) a glow needs a skin made for glowing captions.
    if (look.GlowSize > 0 && skin.CommonSkinData.Version > 7.5) {
      // One glow holder is kept for the active state and one for the inactive state, each created
      // on first use.
      std::unique_ptr<GlowMask>& holder = FormActive ? FGlow1 : FGlow2;
      if (!holder) holder = std::make_unique<GlowMask>();
      DrawGlowText(image, caption, rect, *holder, pf::ResolveColor(static_cast<pf::Color>(look.GlowColor)),
                   look.GlowSize, 0, flags, font);
    }
  }
  if (!caption.empty()) DrawSectionText(canvas, caption, true, &skin, textState, textSection, flags, rect);

  if (!added.empty()) {
    // The added text follows the caption, in its own font and in the title's colours unless it names its own.
    pf::Rect after{rect.left + captionSize.cx + 4, rect.top, rect.right, rect.bottom};
    if (after.IsEmpty()) return;
    wg::TColor color = FAddedTitle.Font.Color();
    const TsGeneralData* title = skin.IsValidSkinIndex(FTitleSkinIndex)
                                     ? &skin.gd[static_cast<std::size_t>(FTitleSkinIndex)]
                                     : nullptr;
    // An added font left at clNone or clWindowText takes the title section's colour for the
    // current state; any other colour is mixed half and half with the inactive title colour when
    // the form is inactive.
    if (title && (color == wg::clNone || color == wg::clWindowText)) {
      color = title->Props[textState].FontColor.Color;
    } else if (title && !FormActive) {
      color = static_cast<wg::TColor>(WeighColors(Rgb(color), Rgb(title->Props[0].FontColor.Color), 0.5) & 0x00FFFFFF);
    }
    canvas.Font().Assign(FAddedTitle.Font);
    // clNone remains only without a title section, and the window text colour is used then.
    canvas.Font().SetColor(color == wg::clNone ? wg::clWindowText : color);
    canvas.Brush().SetStyle(wg::TBrushStyle::bsClear);
    canvas.DrawText(added, &after, flags);
  }
}

void TsSkinProvider::SaveButtonArea(const wg::TBitmap& cache) {
  tempBmpRect_ = layout_.ButtonAreaRect();
  // Without a shown system button, or with an empty area, the saved copy is cleared so that
  // RestoreButtonArea does nothing.
  if (tempBmpRect_.IsEmpty() || !layout_.LeftmostSystemButton()) {
    tempBmpRect_ = {};
    tempBmp_.SetSize(0, 0);
    return;
  }
  tempBmp_.SetSize(tempBmpRect_.Width(), tempBmpRect_.Height());
  pf::Dc to(tempBmp_.Image());
  pf::Dc from(cache.Image());
  to.BitBlt(0, 0, tempBmpRect_.Width(), tempBmpRect_.Height(), from, tempBmpRect_.left, tempBmpRect_.top, pf::SRCCOPY);
}

void TsSkinProvider::RestoreButtonArea(pf::Bitmap& image) {
  // Copying the saved area back first means the buttons are drawn over a clean title band instead
  // of over their old pictures.
  if (tempBmpRect_.IsEmpty() || tempBmp_.Empty()) return;
  pf::Dc to(&image);
  pf::Dc from(tempBmp_.Image());
  to.BitBlt(tempBmpRect_.left, tempBmpRect_.top, tempBmpRect_.Width(), tempBmpRect_.Height(), from, 0, 0, pf::SRCCOPY);
}

void TsSkinProvider::PaintButtons(pf::Bitmap& image) {
  if (layout_.CaptionHeight == 0 || !FrameDrawn()) return;
  RestoreButtonArea(image);
  const TacSkinCommonData& skin = *FCommonData->Skin();
  const TCacheInfo self = Itself(image);
  const std::uint32_t style = pf::GetStyle(form_->WindowHandle());
  // Close, max and min are enabled by WS_SYSMENU, WS_MAXIMIZEBOX and WS_MINIMIZEBOX in the
  // window's current style; any other hit code, help included, counts as enabled.
  const auto enabled = [&](const TsCaptionButton& button) {
    switch (button.HitCode) {
      case pf::HTCLOSE: return (style & pf::WS_SYSMENU) != 0;
      case pf::HTMAXBUTTON: return (style & pf::WS_MAXIMIZEBOX) != 0;
      case pf::HTMINBUTTON: return (style & pf::WS_MINIMIZEBOX) != 0;
      default: return true;
    }
  };
  for (const TsCaptionButton* button : layout_.SystemButtons()) {
    const TsMaskData* mask = MaskOf(skin, button->ImageIndex);
    if (!button->Shown() || !mask) continue;
    // A button draws faded (mask state 2) when it is idle on an inactive form, disabled by its
    // style, or on a disabled form; hot and pressed buttons on an inactive form still draw
    // normally.
    const bool faded = (button->State == 0 && !FormActive) || !enabled(*button) || !form_->Enabled();
    DrawGlyphMask(image, button->Origin, ImageStateOf(*button), self, *mask, faded ? 2 : 1, skin.MasterBitmap.get());
  }
  int user = 0;
  // Visible title buttons pair with the layout's user buttons in order, and items beyond the
  // layout's count are not drawn. An item without UseSkinData still takes its place but draws
  // nothing here.
  for (int i = 0; i < FTitleButtons.Count(); ++i) {
    const TsTitleButton& item = *FTitleButtons.Item(i);
    if (!item.Visible) continue;
    if (user >= static_cast<int>(layout_.UserButtons.size())) break;
    const TsCaptionButton& button = layout_.UserButtons[static_cast<std::size_t>(user++)];
    const TsMaskData* mask = MaskOf(skin, button.ImageIndex);
    if (!button.Shown() || !mask || !item.UseSkinData) continue;
    const bool faded = (button.State == 0 && !FormActive) || !item.Enabled || !form_->Enabled();
    DrawGlyphMask(image, button.Origin, ImageStateOf(button), self, *mask, faded ? 2 : 1, skin.MasterBitmap.get());
  }
}

// Copies the four frame strips around the client area into dc at the same coordinates and leaves
// the client area alone. For example, a 400×300 image with a 384×261 client at (8,31) gives a top
// strip 0–31, a left strip 0–8 over 31–292, a bottom strip 292–300 and a right strip 392–400.
void TsSkinProvider::CopyFrameStrips(pf::Dc& dc) {
  const wg::TBitmap& cache = *FCommonData->FCacheBmp;
  const int w = cache.Width(), h = cache.Height();
  const pf::Point client = ClientOffset();
  const pf::Rect clientRect = form_->HandleAllocated() ? pf::GetClientRect(form_->WindowHandle()) : pf::Rect{};
  // The frame is what the platform leaves around the client area; every strip stays inside the image.
  const int top = std::clamp(client.y, 0, h), left = std::clamp(client.x, 0, w);
  // The clamps keep bottom at or below h and not above top, and right likewise, so no strip goes
  // negative.
  const int bottom = std::clamp(client.y + clientRect.Height(), top, h);
  const int right = std::clamp(client.x + clientRect.Width(), left, w);
  pf::Dc source(cache.Image());
  const auto copy = [&](const pf::Rect& r) {
    if (!r.IsEmpty()) dc.BitBlt(r.left, r.top, r.Width(), r.Height(), source, r.left, r.top, pf::SRCCOPY);
  };
  copy({0, 0, w, top});
  copy({0, top, left, bottom});
  copy({0, bottom, w, h});
  copy({right, top, w, bottom});
}

void TsSkinProvider::CopyClient(pf::Dc& dc) {
  const wg::TBitmap& cache = *FCommonData->FCacheBmp;
  // With a border window the client area lies inside the skin's own frame in the image.
  const pf::Point client = FBorderForm ? layout_.ClientOffset : ClientOffset();
  const pf::Rect clientRect = pf::GetClientRect(form_->WindowHandle());
  // Only the part of the client area inside the cache is copied, into dc with its origin at the
  // client's top-left.
  const pf::Rect inside = pf::Intersect(clientRect.Offset(client.x, client.y), {0, 0, cache.Width(), cache.Height()});
  if (inside.IsEmpty()) return;
  pf::Dc source(cache.Image());
  dc.BitBlt(inside.left - client.x, inside.top - client.y, inside.Width(), inside.Height(), source, inside.left,
            inside.top, pf::SRCCOPY);
}

void TsSkinProvider::UpdateRegion() {
  RgnChanged = false;
  if (!form_->HandleAllocated()) return;
  const pf::Hwnd hwnd = form_->WindowHandle();
  std::optional<pf::Region> region;
  const TacSkinCommonData* skin = FCommonData->Skin();
  const bool framed = form_->BorderStyle() != wg::TFormBorderStyle::bsNone;
  const bool sizeable = pf::GetStyle(hwnd) & pf::WS_THICKFRAME;
  // A form inside another control keeps its rectangle, as does one without frame that cannot be sized.
  if (FBorderForm && FrameDrawn()) {
    // The border window shows the frame: the form shows its client area alone.
    const pf::Point client = ClientOffset();
    region = pf::Region(pf::GetClientRect(hwnd).Offset(client.x, client.y));
  } else if (skin && FrameDrawn() && !form_->Parent() && (framed || sizeable || pf::IsIconic(hwnd))) {
    const pf::Size size = pf::GetWindowRect(hwnd).GetSize();
    if (pf::IsZoomed(hwnd)) {
      // A maximized window shows no border at all.
      region = pf::Region(pf::Rect{0, 0, size.cx, size.cy}.Inflate(-layout_.BorderWidth, -layout_.BorderWidth));
    } else {
      // The frame's corner runs for this size shape the cut at the window's corners.
      region = CutWindowRegion(size.cx, size.cy, FrameCornerRuns(size));
    }
  }
  // Set without a redraw: the frame is painted right after, and a shape that changes only at the frame's corners
  // needs nothing else painted. An unchanged shape is left alone.
  if (region != pf::GetWindowRgn(hwnd)) pf::SetWindowRgn(hwnd, std::move(region), false);
}

}  // namespace skin
