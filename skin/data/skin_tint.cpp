// The hue, saturation and brightness changes that end every skin load.
#include <algorithm>
#include <cmath>
#include <set>

#include "skin/data/skin_common_data.h"
#include "skin/render/blend.h"
#include "skin/render/recolor.h"

namespace skin {

namespace {

constexpr wg::TColor kFuchsia = 0xFF00FF;

// A colour that takes part: -1 (none) and fuchsia (the key) are left as they are.
bool Tintable(wg::TColor c) { return c != -1 && c != kFuchsia; }

template <class PixelOp>
wg::TColor ShiftColor(wg::TColor c, PixelOp&& op) {
  if (!Tintable(c)) return c;
  const pf::Color rgb = pf::ResolveColor(static_cast<pf::Color>(c)) & 0x00FFFFFF;
  return static_cast<wg::TColor>(ColorToPixel(op(ColorToPixel(rgb))) & 0x00FFFFFF);
}

// Saves rectangles of a bitmap and puts them back, for the parts a change must not touch.
class SavedAreas {
 public:
  void Save(const pf::Bitmap& bmp, const pf::Rect& rect) {
    const pf::Rect r = ClipToBitmap(rect, bmp);
    if (r.IsEmpty()) return;
    Area a{r, {}};
    for (int y = r.top; y < r.bottom; ++y) a.pixels.insert(a.pixels.end(), bmp.Row(y) + r.left, bmp.Row(y) + r.right);
    areas_.push_back(std::move(a));
  }
  void Restore(pf::Bitmap& bmp) const {
    for (const Area& a : areas_) {
      const std::uint32_t* src = a.pixels.data();
      for (int y = a.rect.top; y < a.rect.bottom; ++y, src += a.rect.Width()) {
        std::copy(src, src + a.rect.Width(), bmp.Row(y) + a.rect.left);
      }
    }
  }

 private:
  struct Area {
    pf::Rect rect;
    std::vector<std::uint32_t> pixels;
  };
  std::vector<Area> areas_;
};

pf::Rect LowerHalf(const pf::Rect& r) { return {r.left, r.top + r.Height() / 2, r.right, r.bottom}; }

}  // namespace

void TacSkinCommonData::ApplyTint() {
  if (HueOffset != 0) ShiftHueAll();
  if (Saturation != 0) ShiftSaturationAll();
  if (Brightness != 0) ShiftBrightnessAll();
}

namespace {

// Every colour of the section records that a tint changes; gradients only where they are in use, if asked.
template <class ColorOp>
void ForEachStateColor(std::vector<TsGeneralData>& gd, bool allGradients, ColorOp&& op) {
  for (TsGeneralData& g : gd) {
    for (TsGenState& s : g.Props) {
      if (allGradients || s.GradientPercent > 0) {
        for (TsGradPie& step : s.GradientArray) {
          step.Color1 = static_cast<pf::Color>(op(static_cast<wg::TColor>(step.Color1)));
          step.Color2 = static_cast<pf::Color>(op(static_cast<wg::TColor>(step.Color2)));
        }
      }
      for (wg::TColor* c : {&s.Color, &s.GlowColor, &s.FontColor.Color, &s.FontColor.Left, &s.FontColor.Top,
                            &s.FontColor.Right, &s.FontColor.Bottom}) {
        *c = op(*c);
      }
    }
  }
}

template <class ColorOp>
void ForEachTintedPaletteColor(TacPalette& p, ColorOp&& op) {
  for (TacPaletteColors i : {pcMainColor, pcLabelText, pcWebText, pcEditText, pcEditBG, pcSelectionBG, pcSelectionText,
                             pcSelectionBG_Focused, pcSelectionText_Focused, pcEditBG_Inverted, pcEditText_Inverted,
                             pcEditBG_OddRow, pcEditBG_EvenRow, pcBorder}) {
    p[i] = op(p[i]);
  }
}

}  // namespace

void TacSkinCommonData::ShiftHueAll() {
  const int degrees = HueOffset;
  auto pixelOp = [degrees](std::uint32_t px) { return ShiftHue(degrees, px); };
  auto colorOp = [&](wg::TColor c) { return ShiftColor(c, pixelOp); };

  // Title buttons may keep their own colours: the close buttons always, the others with BIKEEPHUE 1.
  SavedAreas keep;
  std::set<const pf::Bitmap*> skipped;
  if (CommonSkinData.BIKeepHUE >= 1) {
    std::vector<const char*> names = {"BICONCLOSE", "BICLOSEALONE", "SICONCLOSE"};
    if (CommonSkinData.BIKeepHUE == 1) {
      names.insert(names.end(),
                   {"BICONMAX", "BICONMIN", "BICONNORM", "BICONHELP", "SICONMAX", "SICONMIN", "SICONNORM"});
    }
    for (const char* name : names) {
      const int i = GetMaskIndex(kGlobalInfo, name);
      if (i < 0) continue;
      if (!ma[i].Bmp) {
        keep.Save(*MasterBitmap, ma[i].R);
        continue;
      }
      skipped.insert(ma[i].Bmp.get());
      for (const std::string& glow : {std::string(name) + "GLOW", std::string(name) + "GLOW0"}) {
        const int g = GetMaskIndex(kGlobalInfo, glow);
        if (g >= 0 && ma[g].Bmp) skipped.insert(ma[g].Bmp.get());
      }
    }
  }
  ForEachPixel(*MasterBitmap, pixelOp, pf::CLR_KEY);
  keep.Restore(*MasterBitmap);
  for (TacExtFileData& e : ExtArray) {
    if (e.Bmp && !skipped.count(e.Bmp.get())) ForEachPixel(*e.Bmp, pixelOp, pf::CLR_KEY);
  }
  ForEachStateColor(gd, false, colorOp);
  CommonSkinData.Shadow1Color = colorOp(CommonSkinData.Shadow1Color);
  ForEachTintedPaletteColor(Palette, colorOp);
}

void TacSkinCommonData::ShiftSaturationAll() {
  // In extended precision, as the skins were tinted: 100 gives exactly 255 there, 254 in doubles.
  const int amount = std::clamp(static_cast<int>(std::trunc(Saturation * 2.55L)), -255, 255);
  auto pixelOp = [amount](std::uint32_t px) { return ShiftSaturation(amount, px); };
  auto colorOp = [&](wg::TColor c) { return ShiftColor(c, pixelOp); };
  ForEachPixel(*MasterBitmap, pixelOp, pf::CLR_KEY);
  for (TacExtFileData& e : ExtArray) {
    if (e.Bmp) ForEachPixel(*e.Bmp, pixelOp, pf::CLR_KEY);
  }
  ForEachStateColor(gd, true, colorOp);
  CommonSkinData.Shadow1Color = colorOp(CommonSkinData.Shadow1Color);
  ForEachTintedPaletteColor(Palette, colorOp);
}

void TacSkinCommonData::ShiftBrightnessAll() {
  const int delta = Brightness;
  auto pixelOp = [delta](std::uint32_t px) { return ShiftBrightness(px, delta); };
  auto colorOp = [&](wg::TColor c) { return ShiftColor(c, pixelOp); };

  // Transparency masks (the lower halves of two-half masks) are not pictures: they keep their levels.
  SavedAreas masks;
  for (const TsMaskData& m : ma) {
    if (!m.Bmp && m.MaskType == 1) masks.Save(*MasterBitmap, LowerHalf(m.R));
  }
  ForEachPixel(*MasterBitmap, pixelOp, pf::CLR_KEY);
  masks.Restore(*MasterBitmap);

  for (TacExtFileData& e : ExtArray) {
    if (!e.Bmp) continue;
    SavedAreas half;
    if (e.MaskType == 1) half.Save(*e.Bmp, LowerHalf(e.Bmp->Bounds()));
    ForEachPixel(*e.Bmp, pixelOp, pf::CLR_KEY);
    half.Restore(*e.Bmp);
    // PNG images wait for the brightness change before they are premultiplied (see the loading of images).
    if (delta > 0 && ImageKindOf(e.FileName) == ImageKind::Png) {
      if (CommonSkinData.Version < 7.45) {
        ClearTransparentWhite(*e.Bmp);
      } else {
        Premultiply(*e.Bmp, e.Bmp->Bounds());
      }
    }
  }
  ForEachStateColor(gd, true, colorOp);
}

}  // namespace skin
