/*
 * Draws skinned text either through a canvas or straight into a 32-bit bitmap. Canvas drawing
 * takes a section's font colours for a state, clamped to normal or hot, draws up to four one-pixel
 * contours and then the main text, and may recolour each colour like the control through
 * TextColorFor. Bitmap drawing renders the text black on white, uses each channel as coverage and
 * blends the wanted colour into the target. DrawGlowText builds a blurred mask in a caller-held
 * GlowMask, reuses it while its key is unchanged, and then blends the glow colour through it.
 * DrawControlText may ask the parent, with SKC_GET_FONT_SECTION, which section's colours to use.
 */
#include "skin/paint/skinned_text.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/text.h"
#include "skin/data/skin_common_data.h"
#include "skin/protocol/command_broadcast.h"
#include "skin/render/bitmap32.h"
#include "skin/render/blend.h"
#include "skin/render/recolor.h"

namespace skin {
namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;  // what a platform fill of white leaves: the colour with alpha 0

// The default may itself be null, so every caller still checks the result.
const TacSkinCommonData* SkinOrDefault(const TacSkinCommonData* skin) { return skin ? skin : DefaultSkinData(); }

const TsGenState& StateProps(const TsGeneralData& section, int state) {
  // Only two state records are read: states 2 and 3 (pressed, default) clamp to 1 and take the hot
  // colours.
  return section.Props[static_cast<std::size_t>(std::clamp(state, 0, 1))];
}

// The contours in the order they are drawn, with where each goes.
struct Contour {
  wg::TColor TsFontColor::*color;
  int dx, dy;
};
// Left, top, right and bottom, each shifted one pixel. The main text is drawn after all of them,
// so it ends up on top.
constexpr Contour kContours[] = {
    {&TsFontColor::Left, -1, 0}, {&TsFontColor::Top, 0, -1}, {&TsFontColor::Right, 1, 0}, {&TsFontColor::Bottom, 0, 1}};

// Draws text in one colour through the canvas, leaving the canvas font's colour as it was.
void CanvasText(wg::TCanvas& canvas, std::string_view text, pf::Color color, unsigned format, pf::Rect rect) {
  wg::TFont& font = canvas.Font();
  const wg::TColor kept = font.Color();
  font.SetColor(static_cast<wg::TColor>(color));
  // rect is a by-value copy, so anything DrawText does to it through the pointer stays out of the
  // caller's rectangle.
  canvas.DrawText(text, &rect, format);
  font.SetColor(kept);
}

// A contour or main colour recoloured like the control, or left as written when there is nothing to recolour.
using ColorOp = pf::Color (*)(pf::Color, const ControlSkinView*);
pf::Color AsWritten(pf::Color c, const ControlSkinView*) { return c; }
pf::Color LikeControl(pf::Color c, const ControlSkinView* view) { return TextColorFor(c, *view); }

// The four contours (those that are set) and then the main text, in the state's colours.
void ContoursAndText(wg::TCanvas& canvas, std::string_view text, const TsFontColor& colors, unsigned format,
                     const pf::Rect& rect, ColorOp op, const ControlSkinView* view) {
  for (const Contour& c : kContours) {
    const wg::TColor value = colors.*c.color;
    // A contour colour of -1 means that contour is not set.
    if (value == -1) continue;
    CanvasText(canvas, text, op(static_cast<pf::Color>(value), view), format, rect.Offset(c.dx, c.dy));
  }
  // Only the main text gets DT_NOCLIP. The contours keep the caller's format as it is.
  CanvasText(canvas, text, op(static_cast<pf::Color>(colors.Color), view), format | pf::DT_NOCLIP, rect);
}

// The text drawn black on white into a new bitmap of the given size, once in each of the places, with the font and
// format.
std::unique_ptr<pf::Bitmap> BlackOnWhite(pf::Size size, std::string_view text, const wg::TFont& font, unsigned format,
                                         const std::vector<pf::Rect>& places) {
  std::unique_ptr<pf::Bitmap> image = NewBitmap32(size);
  pf::Dc dc(image.get());
  // On a white ground with black ink, each channel is 255 where there is no ink and lower where
  // the glyphs cover it.
  dc.FillRect(image->Bounds(), pf::Rgb(255, 255, 255));
  pf::SelectFont(dc, font.Handle());
  dc.SetTextColor(0);
  dc.SetBkMode(pf::TRANSPARENT);
  // DT_CALCRECT is removed so the text is drawn rather than only measured. Each place is copied
  // because DrawText may alter the rectangle it is given.
  for (pf::Rect r : places) pf::DrawText(dc, text, &r, format & ~pf::DT_CALCRECT);
  return image;
}

// Averages every row, then every column, over 2 * half + 1 pixels with equal 32-bit float weights; positions
// outside the mask take the nearest edge pixel. Each result is limited to 0..255 and truncated.
void BoxBlur(std::vector<std::uint8_t>& pixels, int width, int height, int half) {
  // With half 2 there are five taps, each weighted 0.2. A row 0,0,255,0,0 becomes 51 at its middle
  // three pixels, after truncation.
  const float weight = 1.0f / static_cast<float>(2 * half + 1);
  std::vector<std::uint8_t> line;
  auto pass = [&](int count, int length, auto at) {
    line.resize(static_cast<std::size_t>(length));
    for (int i = 0; i < count; ++i) {
      // The row or column is copied first, so values written in this pass never feed later sums in
      // the same line.
      for (int j = 0; j < length; ++j) line[static_cast<std::size_t>(j)] = at(i, j);
      for (int j = 0; j < length; ++j) {
        float sum = 0;
        for (int k = -half; k <= half; ++k) {
          sum += static_cast<float>(line[static_cast<std::size_t>(std::clamp(j + k, 0, length - 1))]) * weight;
        }
        at(i, j) = static_cast<std::uint8_t>(std::clamp(sum, 0.0f, 255.0f));
      }
    }
  };
  pass(height, width, [&](int y, int x) -> std::uint8_t& { return pixels[static_cast<std::size_t>(y) * width + x]; });
  // Rows are blurred first, then columns run over the row-blurred values.
  pass(width, height, [&](int x, int y) -> std::uint8_t& { return pixels[static_cast<std::size_t>(y) * width + x]; });
}

}  // namespace

pf::Color TextColorFor(pf::Color color, const ControlSkinView& data) {
  // The high byte is stripped, so every stage works on a plain RGB colour.
  pf::Color c = pf::ResolveColor(color) & 0x00FFFFFF;
  if (data.ColorTone != pf::CLR_NONE) {
    c = ColorToPixel(ApplyTone(ColorToPixel(c), pf::ResolveColor(data.ColorTone))) & 0x00FFFFFF;
  }
  c = ShiftColorHue(data.HUEOffset, c);
  // In extended precision, as everywhere the skin scales a percentage: 100 gives exactly 255.
  const int amount = std::clamp(static_cast<int>(std::trunc(data.Saturation * 2.55L)), -255, 255);
  if (amount != 0) c = ColorToPixel(ShiftSaturation(amount, ColorToPixel(c)));
  // The result is resolved and masked again, so the answer never carries the high byte.
  return pf::ResolveColor(c) & 0x00FFFFFF;
}

pf::LResult PassFontSectionQuery(wg::TControl& control, FontSectionQuery& query) {
  wg::TWinControl* parent = control.Parent();
  if (!parent) return 0;
  FontSectionQuery passed = query;
  // Bounds are moved into the grandparent's frame only when the parent has a parent itself.
  if (parent->Parent()) passed.Bounds = passed.Bounds.Offset(parent->Left(), parent->Top());
  const pf::LParam lParam = pf::ToLParam(&passed);
  // A parent with a window gets the command through its handle. Otherwise the command is sent to
  // the control object directly.
  const pf::LResult answer = parent->HandleAllocated()
                                 ? SendSkinCommand(parent->WindowHandle(), SKC_GET_FONT_SECTION, lParam)
                                 : SendSkinCommandToControl(parent, SKC_GET_FONT_SECTION, lParam);
  // The caller's query changes only when the parent answers non-zero.
  if (answer) query.SkinIndex = passed.SkinIndex;
  return answer;
}

int FontSectionFromParent(wg::TControl& control, int offered) {
  FontSectionQuery query{offered, control.BoundsRect()};
  // Without a parent, or without an answer, the offered index is kept.
  return PassFontSectionQuery(control, query) ? query.SkinIndex : offered;
}

void DrawControlText(wg::TCanvas& canvas, std::string_view text, bool enabled, int state, const ControlTextView& data,
                     unsigned format, const pf::Rect& rect) {
  // Empty text and a canvas without a device context draw nothing.
  if (text.empty() || !canvas.Handle()) return;
  state = std::clamp(state, 0, 1);
  const TacSkinCommonData* skin = SkinOrDefault(data.look.skin);
  if (state == 1 && skin && data.look.SkinIndex >= 0 && data.look.SkinIndex == skin->ConstData.Sections[ssWebBtn]) {
    // The underline goes on the canvas font itself, so it stays after the DC state is restored.
    canvas.Font().SetStyle(canvas.Font().Style() | wg::fsUnderline);
  }
  pf::Dc& dc = *canvas.Handle();
  // Restoring to this save at the end undoes the clipping done for the glow.
  const int saved = dc.Save();
  canvas.Brush().SetStyle(wg::TBrushStyle::bsClear);

  if (data.Skinned && !data.CustomFont && skin) {
    int s = data.look.SkinIndex;
    const auto& sections = skin->ConstData.Sections;
    // For these sections the parent may name a different section, and its font colours are used
    // instead.
    const bool asksParent = s >= 0 &&
                            (s == sections[ssMenuItem] || s == sections[ssCheckBox] || s == sections[ssTransparent] ||
                             s == sections[ssGroupBox] || s == sections[ssWebBtn]);
    if (asksParent && data.Control) s = FontSectionFromParent(*data.Control, s);
    if (skin->IsValidSkinIndex(s)) {
      const TsGenState& props = StateProps(skin->gd[static_cast<std::size_t>(s)], state);
      // Glow needs a non-zero glow size and a cache bitmap to draw into.
      if (props.GlowSize != 0 && data.Cache) {
        dc.IntersectClipRect(rect);
        GlowMask holder;
        // Contour flags 15 put all four contour places into the glow mask. The glow colour is
        // recoloured like the control.
        DrawGlowText(*data.Cache, text, rect, holder, TextColorFor(static_cast<pf::Color>(props.GlowColor), data.look),
                     props.GlowSize, 15, format, canvas.Font());
        // Restoring drops the clip to rect, so it applies only to the glow. Saving again keeps
        // `saved` valid for the final restore.
        dc.Restore(saved);
        dc.Save();
      }
      // Disabled text gets only the main colour, recoloured, with no contours.
      if (!enabled) {
        CanvasText(canvas, text, TextColorFor(static_cast<pf::Color>(props.FontColor.Color), data.look), format, rect);
      } else {
        ContoursAndText(canvas, text, props.FontColor, format, rect, LikeControl, &data.look);
      }
    } else {
      // A section index the skin does not accept leaves the text in the canvas font's own colour.
      pf::Rect r = rect;
      canvas.DrawText(text, &r, format);
    }
  } else if (enabled) {
    pf::Rect r = rect;
    canvas.DrawText(text, &r, format);
  } else {
    // Unskinned disabled text is embossed: highlight one pixel down and right, then shadow at rect
    // drawn over it.
    CanvasText(canvas, text, pf::SysColorValue(pf::COLOR_BTNHIGHLIGHT), format, rect.Offset(1, 1));
    CanvasText(canvas, text, pf::SysColorValue(pf::COLOR_BTNSHADOW), format, rect);
  }
  dc.Restore(saved);
}

void DrawSectionText(wg::TCanvas& canvas, std::string_view text, bool enabled, const TacSkinCommonData* skin, int state,
                     int s, unsigned format, const pf::Rect& rect) {
  if (text.empty() || !canvas.Handle()) return;
  skin = SkinOrDefault(skin);
  canvas.Brush().SetStyle(wg::TBrushStyle::bsClear);
  if (!skin || !skin->IsValidSkinIndex(s)) {
    pf::Rect r = rect;
    canvas.DrawText(text, &r, format);
    return;
  }
  const TsGeneralData& section = skin->gd[static_cast<std::size_t>(s)];
  if (enabled) {
    // Section text is never recoloured here (AsWritten). StateProps clamps any state above 1 to
    // the hot colours.
    ContoursAndText(canvas, text, StateProps(section, state).FontColor, format, rect, AsWritten, nullptr);
    return;
  }
  const TsGenState& normal = section.Props[0];
  // Disabled text mixes the normal font colour with the section's normal colour through
  // WeighColors with weight 0.4.
  CanvasText(canvas, text,
             WeighColors(pf::ResolveColor(static_cast<pf::Color>(normal.FontColor.Color)),
                         pf::ResolveColor(static_cast<pf::Color>(normal.Color)), 0.4),
             format, rect);
}

void DrawTextOnBitmap(pf::Bitmap& bitmap, std::string_view text, pf::Color color, unsigned format, const pf::Rect& rect,
                      const wg::TFont& font) {
  // A DT_CALCRECT request draws nothing, since this path cannot measure.
  if (text.empty() || rect.IsEmpty() || !bitmap.HasPixels() || (format & pf::DT_CALCRECT)) return;
  const pf::Rect area = Intersect(rect, bitmap.Bounds());
  if (area.IsEmpty()) return;
  // Letters are rendered in a bitmap of rect's own size, so letter pixel (x - left, y - top) lies
  // under target pixel (x, y).
  const std::unique_ptr<pf::Bitmap> letters = BlackOnWhite(rect.GetSize(), text, font, format,
                                                           {pf::Rect{0, 0, rect.Width(), rect.Height()}});
  const std::uint32_t c = ColorToPixel(pf::ResolveColor(color));
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint32_t* coverage = letters->Row(y - rect.top);
    std::uint32_t* row = bitmap.Row(y);
    for (int x = area.left; x < area.right; ++x) {
      const std::uint32_t p = coverage[x - rect.left];
      // A coverage pixel that is still exactly white holds no ink, so the target pixel keeps its
      // old value and alpha.
      if (p == kWhite) continue;
      std::uint32_t out = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const int target = static_cast<int>((row[x] >> shift) & 0xFF);
        const int channel = static_cast<int>((c >> shift) & 0xFF);
        const int weight = static_cast<int>((p >> shift) & 0xFF);
        // Each channel gets channel + (target - channel) * weight / 256. Full ink (weight 0) gives
        // the text colour. Weight 255 with target 200 and channel 0 gives 51000 >> 8 = 199. Every
        // touched pixel gets alpha 255.
        out |= static_cast<std::uint32_t>((((target - channel) * weight + channel * 256) >> 8) & 0xFF) << shift;
      }
      row[x] = out;
    }
  }
}

void DrawSectionTextOnBitmap(pf::Bitmap& bitmap, std::string_view text, bool contours, const TacSkinCommonData* skin,
                             bool hot, int s, unsigned format, const pf::Rect& rect, const wg::TFont& font) {
  if (text.empty() || rect.IsEmpty()) return;
  skin = SkinOrDefault(skin);
  if (!skin || !skin->IsValidSkinIndex(s)) {
    // Without a skin or a valid section, the text takes the font's own colour and gets no
    // contours.
    DrawTextOnBitmap(bitmap, text, static_cast<pf::Color>(font.Color()), format, rect, font);
    return;
  }
  const TsGeneralData& section = skin->gd[static_cast<std::size_t>(s)];
  // The hot colours are used only when hot is asked for and the section's States is at least 1.
  const TsFontColor& colors = StateProps(section, hot && section.States >= 1 ? 1 : 0).FontColor;
  if (contours) {
    for (const Contour& c : kContours) {
      const wg::TColor value = colors.*c.color;
      if (value != -1) {
        DrawTextOnBitmap(bitmap, text, static_cast<pf::Color>(value), format, rect.Offset(c.dx, c.dy), font);
      }
    }
  }
  DrawTextOnBitmap(bitmap, text, static_cast<pf::Color>(colors.Color), format, rect, font);
}

int GlowBlurHalfWidth(int glowSize) {
  // Worked values: g 5 gives k 5, because exp(-0.5) rounds to 1 and exp(-0.72) rounds to 0, so the
  // answer is 4. g 1 gives k 1 and an answer of 1.
  const int g = std::clamp(glowSize, 1, kMaxGlowSize);
  // The Gaussian of radius g, each weight rounded to 0 or 1: an equal weight for every offset up to K.
  int k = 0;
  for (int x = 1; x <= 16; ++x) {
    const double ratio = static_cast<double>(x) / g;
    if (std::nearbyint(std::exp(-ratio * ratio / 2)) >= 1) k = x;
  }
  // The outermost pair is dropped: it is what a blur of this size may leave out (1/510 of the weight and more).
  return k >= 2 ? k - 1 : 1;
}

void DrawGlowText(pf::Bitmap& bitmap, std::string_view text, const pf::Rect& rect, GlowMask& holder, pf::Color color,
                  int glowSize, unsigned contourFlags, unsigned format, const wg::TFont& font) {
  if (glowSize <= 0 || text.empty() || rect.IsEmpty() || !bitmap.HasPixels()) return;
  const int g = std::min(glowSize, kMaxGlowSize);
  // The mask is g + 4 pixels larger on every side than the text rectangle, which is itself shifted
  // one pixel down and right.
  const int margin = g + 4;
  const pf::Rect textRect = rect.Offset(1, 1);
  const pf::Rect glowRect = textRect.Inflate(margin, margin);

  std::string key(text);
  // Only the size of rect enters the key, not its position, so drawing the same text elsewhere
  // reuses the mask.
  key += '\0' + font.Name() + '\0' + std::to_string(font.Height()) + ',' + std::to_string(font.Style()) + ',' +
         std::to_string(format) + ',' + std::to_string(g) + ',' + std::to_string(contourFlags & 15) + ',' +
         std::to_string(rect.Width()) + ',' + std::to_string(rect.Height());
  if (holder.width_ != glowRect.Width() || holder.height_ != glowRect.Height() || holder.builtFor_ != key) {
    // Inside the mask the text sits at (margin, margin). Contour places follow bits 1, 2, 4 and 8
    // for left, top, right and bottom.
    const pf::Rect at{margin, margin, margin + rect.Width(), margin + rect.Height()};
    std::vector<pf::Rect> places;
    if (contourFlags & 1) places.push_back(at.Offset(-1, 0));
    if (contourFlags & 2) places.push_back(at.Offset(0, -1));
    if (contourFlags & 4) places.push_back(at.Offset(1, 0));
    if (contourFlags & 8) places.push_back(at.Offset(0, 1));
    places.push_back(at);
    const std::unique_ptr<pf::Bitmap> letters = BlackOnWhite(glowRect.GetSize(), text, font, format, places);
    holder.width_ = glowRect.Width();
    holder.height_ = glowRect.Height();
    holder.pixels_.resize(static_cast<std::size_t>(holder.width_) * holder.height_);
    for (int y = 0; y < holder.height_; ++y) {
      const std::uint32_t* row = letters->Row(y);
      for (int x = 0; x < holder.width_; ++x) {
        // Only the low byte of each coverage pixel is kept: 255 where there is no ink, lower under
        // the glyphs.
        holder.pixels_[static_cast<std::size_t>(y) * holder.width_ + x] = static_cast<std::uint8_t>(row[x] & 0xFF);
      }
    }
    const int half = GlowBlurHalfWidth(g);
    BoxBlur(holder.pixels_, holder.width_, holder.height_, half);
    holder.taps_ = 2 * half + 1;
    holder.builtFor_ = std::move(key);
  }

  const std::uint32_t glow = ColorToPixel(pf::ResolveColor(color));
  const pf::Rect area = Intersect(glowRect, bitmap.Bounds());
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = bitmap.Row(y);
    const std::uint8_t* mask = &holder.pixels_[static_cast<std::size_t>(y - glowRect.top) * holder.width_];
    for (int x = area.left; x < area.right; ++x) {
      const int t = mask[x - glowRect.left];
      // t of 255 means no glow, and the pixel is left alone. u = 255 - t is the glow's strength.
      if (t == 255) continue;
      const int u = 255 - t;
      const std::uint32_t p = row[x];
      const int alpha = static_cast<int>(p >> 24);
      // Alpha grows toward opaque by u. Alpha 0 with u 255 gives 254.
      std::uint32_t out = static_cast<std::uint32_t>(alpha + (((255 - alpha) * u) >> 8)) << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        const int target = static_cast<int>((p >> shift) & 0xFF);
        const int channel = static_cast<int>((glow >> shift) & 0xFF);
        // Each channel is u * glow + t * target, shifted down by 8. Full strength over black with
        // glow channel 255 gives 254.
        out |= static_cast<std::uint32_t>(((u * channel + target * t) >> 8) & 0xFF) << shift;
      }
      row[x] = out;
    }
  }
}

}  // namespace skin
