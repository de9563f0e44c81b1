/*
 * Paints skin sections into 32-bit bitmaps and asks a control's parent what lies behind it. A
 * section's look in state 0 or 1 becomes a Layers record that mixes colour, texture and gradient.
 * That record is painted opaque, copied from the parent or blended over it, depending on its
 * transparency and on what the TCacheInfo record knows of the parent. PaintSection and
 * PaintControlSkin then add corner glyphs and the border mask in that order, and the control path
 * recolours last. The only shared state is the default skin pointer set by SetDefaultSkinData,
 * which every entry point uses when it is given no skin. RequestParentBackground fills a
 * BackgroundInfo through SKM_COMMAND messages, and BackgroundToCache turns the answer into the
 * record that the painters read.
 */
#include "skin/paint/section_painting.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "skin/data/skin_common_data.h"
#include "skin/paint/mask_drawing.h"
#include "skin/render/bitmap32.h"
#include "skin/render/blend.h"
#include "skin/render/gradient.h"
#include "skin/render/recolor.h"
#include "widget/controls.h"
#include "widget/graphics.h"

namespace skin {

namespace {

// Set only by SetDefaultSkinData; while it is null, DefaultSkinData falls back to the manager's
// data when that skin is active.
const TacSkinCommonData* defaultSkinData = nullptr;

// The result can still be null, so every caller tests it before use.
const TacSkinCommonData* SkinOrDefault(const TacSkinCommonData* skin) { return skin ? skin : DefaultSkinData(); }

// Null for any index that IsValidImgIndex rejects, so callers test the pointer and never the
// index.
const TsMaskData* MaskAt(const TacSkinCommonData& skin, int index) {
  return skin.IsValidImgIndex(index) ? &skin.ma[static_cast<std::size_t>(index)] : nullptr;
}

// The record as the mask drawing reads it: the parent's pixel under target pixel (x, y) is (X + x, Y + y).
TCacheInfo AtTargetOrigin(const TCacheInfo& bg, pf::Point offset, const pf::Rect& rect) {
  // Example: bg.X 10, offset.x 5, rect.left 20 gives moved.X -5, so target pixel 20 reads parent
  // pixel 15, which is bg.X + offset.x at the rect's left edge.
  TCacheInfo moved = bg;
  moved.X = bg.X + offset.x - rect.left;
  moved.Y = bg.Y + offset.y - rect.top;
  return moved;
}

// Right and bottom are exclusive here; a null or pixel-less bitmap, an empty rect or any edge
// outside the bitmap fails.
bool InsideBitmap(const pf::Bitmap* bitmap, const pf::Rect& rect) {
  return bitmap && bitmap->HasPixels() && !rect.IsEmpty() && rect.left >= 0 && rect.top >= 0 &&
         rect.right <= bitmap->Width() && rect.bottom <= bitmap->Height();
}

// Copies the w x h block of `from` at (sx, sy) to (tx, ty) of `to`, both limited to their bitmaps.
void CopyPixels(pf::Bitmap& to, int tx, int ty, int w, int h, const pf::Bitmap& from, int sx, int sy) {
  // A negative coordinate on either side moves both corners and shrinks the block. Example: sx -3,
  // tx 10, w 20 becomes sx 0, tx 13, w 17.
  if (sx < 0) tx -= sx, w += sx, sx = 0;
  if (sy < 0) ty -= sy, h += sy, sy = 0;
  if (tx < 0) sx -= tx, w += tx, tx = 0;
  if (ty < 0) sy -= ty, h += ty, ty = 0;
  // Limits the block to the room left in both bitmaps after the shift.
  w = std::min({w, to.Width() - tx, from.Width() - sx});
  h = std::min({h, to.Height() - ty, from.Height() - sy});
  if (w <= 0 || h <= 0 || !to.HasPixels() || !from.HasPixels()) return;
  for (int y = 0; y < h; ++y) {
    // memmove rather than memcpy, because `to` and `from` may be the same bitmap.
    std::memmove(to.Row(ty + y) + tx, from.Row(sy + y) + sx, static_cast<std::size_t>(w) * 4);
  }
}

// What the section's look asks for in one state, after a custom colour has had its say.
struct Layers {
  // Already resolved to a real colour. The remaining share after image and gradient is tinted with
  // it, or it is the whole fill.
  pf::Color color = 0;
  // Percent, 0 to 100, where 100 means only the parent shows; it stays 0 under a custom colour.
  int transparency = 0;
  // Image and gradient are percent shares of the painted look and stay 0 when transparency is 100.
  int image = 0;
  int gradient = 0;
  // Mask index; a negative value here means the caller gave none.
  int texture = -1;
  // Points into the skin's TsGenState, so a Layers record must not outlive that skin data.
  const TsGradArray* steps = nullptr;
};

// A custom colour other than CLR_KEY leaves the image and gradient shares at 0, so PaintLayers
// fills the rect with that colour alone.
Layers LayersOf(const TsGenState& p, pf::Color custom, int tex) {
  Layers l;
  l.texture = tex;
  if (custom != pf::CLR_KEY) {
    l.color = pf::ResolveColor(custom);
    return l;
  }
  l.color = pf::ResolveColor(static_cast<pf::Color>(p.Color));
  l.transparency = std::clamp(p.Transparency, 0, 100);
  if (l.transparency != 100) {
    l.image = std::clamp(p.ImagePercent, 0, 100);
    l.gradient = std::clamp(p.GradientPercent, 0, 100);
    // A caller's texture (tex 0 or more) wins over the look's; the look's is taken only when there
    // is an image share.
    if (l.image > 0 && l.texture < 0) l.texture = p.TextureIndex;
    if (l.gradient != 0) l.steps = &p.GradientArray;
  }
  return l;
}

bool HasSteps(const Layers& l) { return l.steps && !l.steps->empty(); }

// The gradient over the rect, or the plain colour when there is none.
void GradientOrColor(pf::Bitmap& bitmap, const pf::Rect& rect, const Layers& l) {
  if (HasSteps(l)) {
    PaintGradient(bitmap, rect, *l.steps);
  } else {
    FillPixels(bitmap, rect, l.color, 255);
  }
}

// Colour, texture and gradient in their shares, painted into rect. `bg` is the parent's record as the mask
// drawing reads it (already at the target's origin). `plainFill` is the colour for a look of neither texture nor
// gradient.
void PaintLayers(const TacSkinCommonData& skin, pf::Bitmap& bitmap, const pf::Rect& rect, const Layers& l,
                 const TCacheInfo& bg, bool singlePass, pf::Color plainFill) {
  const TsMaskData* texture = MaskAt(skin, l.texture);
  const pf::Bitmap* master = skin.MasterBitmap.get();
  // The common pairing of a texture and a gradient costs one pass.
  if (singlePass && texture && l.image + l.gradient == 100 && l.gradient >= 1 && l.gradient <= 99 &&
      texture->DrawMode == 0 && HasSteps(l) && l.steps->front().Mode1 < 2) {
    const pf::Bitmap* image = MaskImage(*texture, master);
    if (image) {
      // The image weight is the share scaled to a byte: image 40 gives 40 * 255 / 100 = 102.
      PaintGradientTexture(bitmap, rect, *l.steps, 255, static_cast<std::uint8_t>(l.image * 255 / 100), texture->R,
                           *image);
      return;
    }
  }
  bool textureDrawn = false;
  if (l.image > 0) {
    if (texture) {
      // DrawTexture and DrawAlphaTexture shrink `left` to the part still uncovered, or set it to
      // (-1, -1, -1, -1). A DrawAlphaTexture mode that draws nothing leaves it as rect, so colour
      // fills all of it.
      pf::Rect left = rect;
      if (texture->MaskType <= 0) {
        DrawTexture(bitmap, left, texture->DrawMode, *texture, master);
      } else {
        DrawAlphaTexture(bitmap, left, bg, texture->DrawMode, *texture, master);
      }
      if (left != pf::Rect{-1, -1, -1, -1}) FillPixels(bitmap, pf::Intersect(left, rect), l.color, 255);
      textureDrawn = true;
    } else {
      // An image share with no valid texture is shown as the plain colour.
      FillPixels(bitmap, rect, l.color, 255);
    }
  }
  if (l.gradient > 0) {
    if (textureDrawn) {
      // The gradient goes into a bitmap of its own and is blended over the texture with the image
      // share as weight: image 60 gives 153.
      std::unique_ptr<pf::Bitmap> g = NewBitmap32(rect.Width(), rect.Height());
      GradientOrColor(*g, g->Bounds(), l);
      const int keep = std::clamp(l.image * 255 / 100, 0, 255);
      BlendBitmap(bitmap, *g, static_cast<std::uint8_t>(keep), rect.TopLeft(), g->Bounds());
    } else {
      GradientOrColor(bitmap, rect, l);
    }
  }
  // With k from 1 to 99 the rest is the plain colour, tinted by k over the rect with inclusive
  // right and bottom. Example: image 30 and gradient 20 tint with 50. k = 100 adds nothing, and k
  // = 0 fills with plainFill.
  const int k = l.image + l.gradient;
  if (k >= 1 && k <= 99) {
    TintRect(bitmap, {rect.left, rect.top, rect.right - 1, rect.bottom - 1}, k, l.color);
  } else if (k == 0) {
    FillPixels(bitmap, rect, plainFill, 255);
  }
}

// The parent's background under rect: its bitmap where the record has one (not when the target is that bitmap:
// it already holds it), with the parent's plainly filled middle in its colour.
void PutParentBackground(pf::Bitmap& bitmap, const pf::Rect& rect, const TCacheInfo& bg, pf::Point offset,
                         bool withStrips) {
  // Where the rect's top-left corner lies in the parent's bitmap.
  const int px = bg.X + offset.x, py = bg.Y + offset.y;
  if (bg.Ready) {
    // A ready record without a bitmap leaves the rect as it is.
    if (bg.Bmp && bg.Bmp != &bitmap)
      CopyPixels(bitmap, rect.left, rect.top, rect.Width(), rect.Height(), *bg.Bmp, px, py);
    return;
  }
  const pf::Color fill = pf::ResolveColor(bg.FillColor);
  if (!bg.Bmp || !withStrips) {
    FillPixels(bitmap, rect, fill, 255);
    return;
  }
  // The parent's border strips are copied; its middle is known to be plain.
  CopyPixels(bitmap, rect.left, rect.top, rect.Width(), rect.Height(), *bg.Bmp, px, py);
  // FillRect holds the widths of the parent's border strips. A 100 x 50 parent with FillRect (3,
  // 3, 3, 3) has the middle (3, 3, 97, 47).
  const pf::Rect middle{bg.FillRect.left, bg.FillRect.top, bg.Bmp->Width() - bg.FillRect.right,
                        bg.Bmp->Height() - bg.FillRect.bottom};
  const pf::Rect under{px, py, px + rect.Width(), py + rect.Height()};
  const pf::Rect plain = pf::Intersect(middle, under);
  // The plain part, taken back into target coordinates. Example: px 0 and rect at (10, 10) of 20 x
  // 10 give under (0, 0, 20, 10), plain (3, 3, 20, 10), filled at (13, 13, 30, 20).
  if (!plain.IsEmpty()) FillPixels(bitmap, plain.Offset(rect.left - px, rect.top - py), fill, 255);
}

// The layers into a bitmap of their own, then blended over the parent's background so that `parentWeight` of it
// shows.
void BlendOverParent(const TacSkinCommonData& skin, pf::Bitmap& bitmap, const pf::Rect& rect, const Layers& l,
                     const TCacheInfo& bg, pf::Point offset, int parentWeight, bool singlePass, pf::Color plainFill) {
  std::unique_ptr<pf::Bitmap> layers = NewBitmap32(rect.Width(), rect.Height());
  const pf::Rect all = layers->Bounds();
  // The layers bitmap starts at (0, 0), so the record is shifted with the rect moved there. Layer
  // pixel x then reads parent pixel bg.X + offset.x + x.
  PaintLayers(skin, *layers, all, l, AtTargetOrigin(bg, offset, rect.Offset(-rect.left, -rect.top)), singlePass,
              plainFill);
  // The strips are not copied here, so a parent without a ready bitmap shows only its fill colour
  // under the blend.
  PutParentBackground(bitmap, rect, bg, offset, false);
  BlendBitmap(bitmap, *layers, static_cast<std::uint8_t>(std::clamp(parentWeight, 0, 255)), rect.TopLeft(), all);
}

void DrawCorners(const TacSkinCommonData& skin, const TsGeneralData& gd, pf::Bitmap& bitmap, const pf::Rect& rect,
                 int state) {
  // The target itself serves as a ready background at offset 0, so the key pixels of each corner
  // keep what is already painted.
  TCacheInfo own{&bitmap, 0, 0, pf::CLR_KEY, {}, true};
  auto corner = [&](int index, bool right, bool bottom) {
    const TsMaskData* m = MaskAt(skin, index);
    if (!m) return;
    // Right and bottom corners end at the rect's exclusive edge: rect.right 100 and a width of 8
    // give x 92.
    const int x = right ? rect.right - m->PictureWidth() : rect.left;
    const int y = bottom ? rect.bottom - m->PictureHeight() : rect.top;
    DrawGlyphMask(bitmap, {x, y}, state, own, *m, 1, skin.MasterBitmap.get());
  };
  // The corners are drawn in this order, so on a rect narrower than two corners the later ones
  // cover the earlier; an invalid index skips its corner.
  corner(gd.ImgTL, false, false);
  corner(gd.ImgTR, true, false);
  corner(gd.ImgBL, false, true);
  corner(gd.ImgBR, true, true);
}

// States 0 or less count as 1, which allows only state 0. Example: States 3 and state 5 give 2.
int LimitState(int state, const TsGeneralData& gd) { return std::clamp(state, 0, std::max(gd.States, 1) - 1); }

// Tone, hue and saturation over the rect, leaving the key dword alone.
void Recolor(pf::Bitmap& bitmap, const pf::Rect& rect, const ControlSkinView& data) {
  const bool tone = data.ColorTone != pf::CLR_NONE;
  // Returns before touching any pixel when no tone, hue or saturation change is asked.
  if (!tone && data.HUEOffset == 0 && data.Saturation == 0) return;
  const pf::Rect r = ClipToBitmap(rect, bitmap);
  const pf::Color toneColor = tone ? pf::ResolveColor(data.ColorTone) : pf::CLR_NONE;
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* row = bitmap.Row(y);
    for (int x = r.left; x < r.right; ++x) {
      std::uint32_t p = row[x];
      // The key dword keeps its value, so see-through pixels stay see-through after recolouring.
      if (p == kKeyPixel) continue;
      if (tone) p = ApplyTone(p, toneColor);
      if (data.HUEOffset != 0) p = ShiftHue(data.HUEOffset, p);
      if (data.Saturation != 0) p = ShiftSaturation(data.Saturation, p);
      row[x] = p;
    }
  }
}

}  // namespace

// A set skin wins; otherwise the manager's skin is returned only while it is active, and null
// otherwise.
const TacSkinCommonData* DefaultSkinData() {
  if (defaultSkinData) return defaultSkinData;
  const TacSkinCommonData* managers = DefaultManagerSkinData();
  if (managers && managers->CommonSkinData.Active) return managers;
  return nullptr;
}
void SetDefaultSkinData(const TacSkinCommonData* data) { defaultSkinData = data; }

// Examples: 50 gives 127 remainder 50, odd, so 128; 30 gives 76 remainder 50, even, so 76; 1 gives
// 2 remainder 55, so 3.
int TransparencyWeight(int transparency) {
  // Exactly T * 255 / 100, rounded half to even: the product 2.55 * T is not exact in binary floating point.
  const int t = std::clamp(transparency, 0, 100);
  const int q = t * 255 / 100, r = t * 255 % 100;
  return (r > 50 || (r == 50 && q % 2 == 1)) ? q + 1 : q;
}

void PaintSectionBackground(int s, const TCacheInfo& bg, int state, pf::Color custom, int hotTex, int tex,
                            const TacSkinCommonData* skin, pf::Bitmap& bitmap, pf::Point offset, const pf::Rect& rect) {
  skin = SkinOrDefault(skin);
  if (!skin || !skin->IsValidSkinIndex(s) || !bitmap.HasPixels()) return;
  const pf::Rect area = pf::Intersect(rect, bitmap.Bounds());
  // Only a rect that lies wholly inside the bitmap is painted; one that crosses an edge is
  // refused, not cut.
  if (area.IsEmpty() || area != rect) return;
  const TsGeneralData& gd = skin->gd[static_cast<std::size_t>(s)];
  // Only Props[0] and Props[1] are read, so every state above 0 uses the hot look.
  state = std::min(LimitState(state, gd), 1);
  const TsGenState& p = gd.Props[static_cast<std::size_t>(state)];
  const Layers l = LayersOf(p, custom, tex);
  const TCacheInfo atOrigin = AtTargetOrigin(bg, offset, rect);
  // No ready bitmap and a CLR_KEY fill colour mean nothing is known of the parent.
  const bool nothingKnown = !bg.Ready && bg.FillColor == pf::CLR_KEY;

  if (nothingKnown || l.transparency == 0) {
    // A section whose parent is unknown is painted opaque.
    PaintLayers(*skin, bitmap, rect, l, atOrigin, true, l.color);
  } else if (l.transparency == 100) {
    // A fully transparent section copies the parent's pixels.
    PutParentBackground(bitmap, rect, bg, offset, true);
  } else if (bg.Ready || l.image + l.gradient > 0) {
    // The transparency becomes the parent's byte weight: 40 gives 102.
    BlendOverParent(*skin, bitmap, rect, l, bg, offset, TransparencyWeight(l.transparency), true, l.color);
  } else {
    // Neither a parent bitmap nor layers: the parent's colour weighed by the transparency.
    const pf::Color mixed = WeighColors(pf::ResolveColor(bg.FillColor), l.color, l.transparency / 100.0);
    FillPixels(bitmap, rect, mixed, 255);
  }

  // A texture with a mask half of draw mode 10 lies over the finished background.
  const int normalTexture = tex < 0 ? p.TextureIndex : tex;
  const TsMaskData* overlay = MaskAt(*skin, state == 0 ? normalTexture : hotTex);
  if (overlay && overlay->MaskType > 0 && overlay->DrawMode == 10) {
    pf::Rect r = rect;
    DrawAlphaTexture(bitmap, r, atOrigin, 10, *overlay, skin->MasterBitmap.get());
  }
}

void PaintSection(int s, const TCacheInfo& bg, int hotTex, int tex, const TacSkinCommonData* skin, pf::Bitmap* bitmap,
                  pf::Point offset, const pf::Rect& rect, int state) {
  skin = SkinOrDefault(skin);
  if (!skin || !skin->IsValidSkinIndex(s) || !InsideBitmap(bitmap, rect)) return;
  const TsGeneralData& gd = skin->gd[static_cast<std::size_t>(s)];
  // The background painter narrows this state to 0 or 1 for the look. Corners and border keep the
  // full limited state to choose their picture.
  state = LimitState(state, gd);
  // CLR_KEY means no custom colour. The background comes first, since corners and border are drawn
  // over it.
  PaintSectionBackground(s, bg, state, pf::CLR_KEY, hotTex, tex, skin, *bitmap, offset, rect);
  DrawCorners(*skin, gd, *bitmap, rect, state);
  if (const TsMaskData* border = MaskAt(*skin, gd.BorderIndex)) {
    DrawBorderMask(*bitmap, rect, AtTargetOrigin(bg, offset, rect), true, state, *border, skin->MasterBitmap.get());
  }
}

void PaintControlBackground(const ControlSkinView& data, const TCacheInfo& bg, int state, pf::Bitmap& bitmap,
                            pf::Point offset, const pf::Rect& rect) {
  const TacSkinCommonData* skin = SkinOrDefault(data.skin);
  if (!skin || !skin->IsValidSkinIndex(data.SkinIndex)) return;
  // With CustomColor set, OwnerColor replaces the look's colour and layers entirely.
  const pf::Color custom = data.CustomColor ? data.OwnerColor : pf::CLR_KEY;
  const TsGeneralData& gd = skin->gd[static_cast<std::size_t>(data.SkinIndex)];
  // No bounds test here: PaintSectionBackground refuses a rect that does not lie within the
  // bitmap.
  PaintSectionBackground(data.SkinIndex, bg, LimitState(state, gd), custom, data.HotTexture, data.Texture, skin, bitmap,
                         offset, rect);
}

void PaintControlSkin(const ControlSkinView& data, const TCacheInfo& bg, bool fill, pf::Bitmap* bitmap,
                      pf::Point offset, const pf::Rect& rect, int state) {
  const TacSkinCommonData* skin = SkinOrDefault(data.skin);
  if (!skin || !skin->IsValidSkinIndex(data.SkinIndex) || !InsideBitmap(bitmap, rect)) return;
  const TsGeneralData& gd = skin->gd[static_cast<std::size_t>(data.SkinIndex)];
  state = LimitState(state, gd);
  PaintControlBackground(data, bg, state, *bitmap, offset, rect);
  DrawCorners(*skin, gd, *bitmap, rect, state);
  const TsMaskData* border = MaskAt(*skin, gd.BorderIndex);
  // A border with bdNotInNormal is skipped in state 0.
  if (border && !(state == 0 && (border->DrawMode & bdNotInNormal))) {
    DrawBorderMask(*bitmap, rect, AtTargetOrigin(bg, offset, rect), fill, state, *border, skin->MasterBitmap.get());
  } else if (gd.Props[static_cast<std::size_t>(std::min(state, 1))].Transparency != 0) {
    return;  // a transparent control without a border keeps the parent's colours
  }
  // Runs last so it covers background, corners and border alike.
  Recolor(*bitmap, rect, data);
}

void PaintSectionToDC(int s, const TCacheInfo& bg, const TacSkinCommonData* skin, pf::Dc& dc, pf::Point offset,
                      const pf::Rect& rect, int state) {
  if (rect.left < 0 || rect.top < 0 || rect.IsEmpty()) return;
  const int saved = dc.Save();
  // The section is painted at the origin of a bitmap sized to rect; the offset still places it
  // within the parent.
  std::unique_ptr<pf::Bitmap> bitmap = NewBitmap32(rect.Width(), rect.Height());
  PaintSection(s, bg, -1, -1, skin, bitmap.get(), offset, bitmap->Bounds(), state);
  pf::Dc source(bitmap.get());
  // Save and Restore keep the DC's state as the caller left it.
  dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), source, 0, 0, pf::SRCCOPY);
  dc.Restore(saved);
}

int PaintSectionByName(pf::Bitmap& bitmap, const char* name, const char* fallback, pf::Dc* dc, pf::Color fill,
                       const pf::Rect& rect, const TacSkinCommonData* skin, int state) {
  skin = SkinOrDefault(skin);
  if (!skin) return -1;
  // The name is tried first, then the fallback; -1 is returned when neither names a section.
  int s = skin->GetSkinIndex(name ? name : "");
  if (!skin->IsValidSkinIndex(s)) s = skin->GetSkinIndex(fallback ? fallback : "");
  if (!skin->IsValidSkinIndex(s)) return -1;
  TCacheInfo bg;
  bg.FillColor = fill;
  // Without a DC the record is not ready and holds `fill`. A CLR_KEY fill then counts as an
  // unknown parent, and the section is painted opaque.
  bg.Ready = dc != nullptr;
  if (dc) {
    // The bitmap takes what the device context shows under it and is its own background.
    pf::Dc into(&bitmap);
    into.BitBlt(0, 0, bitmap.Width(), bitmap.Height(), *dc, rect.left, rect.top, pf::SRCCOPY);
    // Since the target is bg.Bmp, PutParentBackground leaves the grabbed pixels in place, and only
    // the bitmap's origin matches the rect's top-left.
    bg.Bmp = &bitmap;
  }
  // The whole bitmap is painted; `rect` only says where in the DC it lies.
  PaintSection(s, bg, -1, -1, skin, &bitmap, {0, 0}, bitmap.Bounds(), state);
  return s;
}

void PaintSectionSimple(int s, int borderMask, const TacSkinCommonData* skin, pf::Bitmap* bitmap, pf::Point offset,
                        const pf::Rect& rect, int state, const TCacheInfo& bg) {
  skin = SkinOrDefault(skin);
  if (!skin || !skin->IsValidSkinIndex(s) || !InsideBitmap(bitmap, rect)) return;
  const TsGeneralData& gd = skin->gd[static_cast<std::size_t>(s)];
  state = LimitState(state, gd);
  const TsGenState& p = gd.Props[static_cast<std::size_t>(std::min(state, 1))];
  const Layers l = LayersOf(p, pf::CLR_KEY, -1);
  const TCacheInfo atOrigin = AtTargetOrigin(bg, offset, rect);
  // A plain look shows the parent's colour when it is fully transparent and the parent has no bitmap.
  const pf::Color plainFill = (!bg.Ready && l.transparency == 100) ? pf::ResolveColor(bg.FillColor) : l.color;
  if (!bg.Ready || l.transparency == 0) {
    PaintLayers(*skin, *bitmap, rect, l, atOrigin, false, plainFill);
  } else if (l.transparency == 100) {
    PutParentBackground(*bitmap, rect, bg, offset, false);
  } else {
    // The weight is truncated here: 50 gives 127, where TransparencyWeight gives 128.
    BlendOverParent(*skin, *bitmap, rect, l, bg, offset, l.transparency * 255 / 100, false, plainFill);
  }
  // The border comes from the borderMask argument, not from the section, and no corners are drawn.
  if (const TsMaskData* border = MaskAt(*skin, borderMask)) {
    DrawBorderMask(*bitmap, rect, atOrigin, true, state, *border, skin->MasterBitmap.get());
  }
}

// --- The parent's background ---

namespace {

void FillRequestedRect(BackgroundInfo& info) {
  // Fills only when drawing was asked for and the DC has something to draw into.
  if (info.PleaseDraw && info.DC && info.DC->Target()) FillDeviceRect(*info.DC, info.R, info.Color);
}

}  // namespace

void RequestParentBackground(BackgroundInfo& info, wg::TControl& control, bool drawNow) {
  // Fields are reset first, so an answer left from an earlier request is never read.
  info.Bmp = nullptr;
  info.BGType = BackgroundInfo::btNotAnswered;
  info.PleaseDraw = drawNow;
  info.FillRect = {};
  const pf::WParam ask = SkinCommandWParam(SKC_GET_BG);
  const auto lParam = reinterpret_cast<pf::LParam>(&info);
  auto* windowed = dynamic_cast<wg::TWinControl*>(&control);
  // A control with a window handle gets the message through the window; any other control is asked
  // directly.
  if (windowed && windowed->HandleAllocated()) {
    pf::SendMessage(windowed->WindowHandle(), SKM_COMMAND, ask, lParam);
  } else {
    control.Perform(SKM_COMMAND, ask, lParam);
  }
  // A handler that answered has set BGType, and info holds its reply.
  if (info.BGType != BackgroundInfo::btNotAnswered) return;

  if (drawNow) {
    if (!info.DC) return;
    // The control paints itself into the requester's device context, shifted to where the requester lies.
    pf::Dc& dc = *info.DC;
    const int saved = dc.Save();
    // The viewport shift puts the control's point (X, Y) at the DC's origin, and the clip keeps
    // its painting inside R.
    dc.OffsetViewportOrg(-info.X, -info.Y);
    dc.IntersectClipRect(info.R.Offset(info.X, info.Y));
    control.Perform(pf::WM_ERASEBKGND, reinterpret_cast<pf::WParam>(&dc), 0);
    if (windowed && windowed->HandleAllocated()) {
      // A window of ours paints into a given device context through the print message.
      control.Perform(pf::WM_PRINTCLIENT, reinterpret_cast<pf::WParam>(&dc), pf::PRF_CLIENT);
    } else {
      control.Perform(pf::WM_PAINT, reinterpret_cast<pf::WParam>(&dc), 0);
    }
    dc.Restore(saved);
    return;
  }
  info.BGType = BackgroundInfo::btColor;
  const TacSkinCommonData* skin = DefaultSkinData();
  // A control being designed takes the active default skin's global colour.
  if (control.IsDesigning() && skin && skin->CommonSkinData.Active) {
    info.Color = pf::ResolveColor(static_cast<pf::Color>(skin->GetGlobalColor()));
  } else {
    const pf::LResult answer = control.Perform(SKM_COMMAND, SkinCommandWParam(SKC_GET_COLOR), 0);
    // A zero reply counts as no answer, and the control's own colour is used.
    info.Color = answer != 0 ? static_cast<pf::Color>(answer) : static_cast<pf::Color>(wg::ColorToRGB(control.Color()));
  }
  if (info.Bmp) FillRequestedRect(info);
}

void RequestParentBackground(BackgroundInfo& info, pf::Hwnd window, bool drawNow) {
  info.Bmp = nullptr;
  info.BGType = BackgroundInfo::btNotAnswered;
  info.PleaseDraw = drawNow;
  info.FillRect = {};
  pf::SendMessage(window, SKM_COMMAND, SkinCommandWParam(SKC_GET_BG), reinterpret_cast<pf::LParam>(&info));
  if (info.BGType != BackgroundInfo::btNotAnswered) return;
  if (drawNow) {
    if (!info.DC) return;
    pf::Dc& dc = *info.DC;
    const int saved = dc.Save();
    dc.OffsetViewportOrg(-info.X, -info.Y);
    dc.IntersectClipRect(info.R.Offset(info.X, info.Y));
    pf::SendMessage(window, pf::WM_ERASEBKGND, reinterpret_cast<pf::WParam>(&dc), 0);
    pf::SendMessage(window, pf::WM_PRINTCLIENT, reinterpret_cast<pf::WParam>(&dc), pf::PRF_CLIENT);
    dc.Restore(saved);
    return;
  }
  info.BGType = BackgroundInfo::btColor;
  const TacSkinCommonData* skin = DefaultSkinData();
  // Without a default skin the system button-face colour stands in.
  info.Color = skin ? pf::ResolveColor(static_cast<pf::Color>(skin->GetGlobalColor()))
                    : pf::ResolveColor(pf::SysColorValue(pf::COLOR_BTNFACE));
  if (info.Bmp) FillRequestedRect(info);
}

TCacheInfo BackgroundToCache(const BackgroundInfo& info) {
  TCacheInfo c;
  c.Bmp = info.Bmp;
  c.X = info.X;
  c.Y = info.Y;
  // A bitmap answer becomes a ready record with a CLR_KEY fill, so key pixels show that bitmap.
  if (info.BGType == BackgroundInfo::btBitmap) {
    c.FillColor = pf::CLR_KEY;
    c.Ready = true;
    return c;
  }
  c.FillColor = pf::ResolveColor(info.Color);
  // A colour answer keeps the bitmap and FillRect, so PutParentBackground can copy the parent's
  // strips and fill only its plain middle.
  c.FillRect = info.FillRect;
  c.Ready = false;
  return c;
}

}  // namespace skin
