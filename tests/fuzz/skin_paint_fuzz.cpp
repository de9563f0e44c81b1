// Feeds whole skins to the skin engine and paints them. The fuzzer's bytes are an options text and, after a
// zero byte, the recipe of a master bitmap; the skin goes through the whole load as the skin manager runs it (the
// options text decoded and read, the master bitmap and an external image decoded from their files, the masks cut,
// the section records read along their parents, the fixed indexes resolved, hue, saturation and brightness
// applied), and then every section is painted in every state at three sizes over a parent bitmap, as the sampler
// paints them, together with the control look, the simple look, the skin-wide glyphs and the outer effects.
//
// The recipe after the zero byte: width - 1 and height - 1 of the master bitmap (two bytes each, little-endian,
// up to 511), a byte of settings (hue, saturation and brightness for the load, whether the parent is known), then
// pixel bytes repeated over the whole picture (blue, green, red; a run of FF 00 FF is the key colour). Without a
// zero byte the text alone is the skin and the master bitmap is a small grey one.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/png_file.h"
#include "platform/text.h"
#include "skin/data/options_text.h"
#include "skin/data/skin_common_data.h"
#include "skin/data/skin_limits.h"
#include "skin/data/skin_messages.h"
#include "skin/data/skin_package.h"
#include "skin/manage/skin_manager.h"
#include "skin/paint/mask_drawing.h"
#include "skin/paint/section_painting.h"
#include "skin/paint/skinned_text.h"
#include "skin/render/bitmap32.h"
#include "skin/render/int_conversion.h"
#include "widget/graphics.h"
#include "widget/sysutils.h"

namespace {

constexpr int kMaxStates = 4;
constexpr pf::Size kSizes[] = {{16, 16}, {44, 24}, {96, 36}};

struct Recipe {
  int width = 24, height = 24;
  std::uint8_t settings = 0;
  std::vector<std::uint8_t> pixels = {0x80, 0x80, 0x80};
};

Recipe ReadRecipe(const std::uint8_t* data, std::size_t size) {
  Recipe r;
  if (size >= 4) {
    r.width = 1 + ((data[0] | data[1] << 8) & 511);
    r.height = 1 + ((data[2] | data[3] << 8) & 511);
  }
  if (size >= 5) r.settings = data[4];
  if (size > 5) r.pixels.assign(data + 5, data + size);
  return r;
}

void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A 24-bit bottom-up BMP file, as skins store their master bitmaps.
std::string MasterBmp(const Recipe& r) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(r.width) * 3 + 3) & ~3u;
  const std::uint32_t bytes = stride * static_cast<std::uint32_t>(r.height);
  std::string out = "BM";
  Put32(out, 54 + bytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(r.width));
  Put32(out, static_cast<std::uint32_t>(r.height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, bytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  std::size_t at = 0;
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width * 3; ++x) out.push_back(static_cast<char>(r.pixels[at++ % r.pixels.size()]));
    out.append(stride - static_cast<std::uint32_t>(r.width) * 3, '\0');
  }
  return out;
}

// A small PNG with its own alpha, for the skins' external images.
std::string ExtraPng(const Recipe& r) {
  std::unique_ptr<pf::Bitmap> image = pf::Bitmap::Create(32, 16);
  std::size_t at = 0;
  for (int y = 0; y < image->Height(); ++y) {
    for (int x = 0; x < image->Width(); ++x) {
      std::uint32_t p = 0;
      for (int c = 0; c < 4; ++c) p |= static_cast<std::uint32_t>(r.pixels[at++ % r.pixels.size()]) << (8 * c);
      image->SetPixel(x, y, p);
    }
  }
  const std::vector<std::uint8_t> png = pf::EncodePng(*image, true);
  return std::string(png.begin(), png.end());
}

void AddImage(skin::TacSkinConvertor& sc, const std::string& name, const std::string& bytes) {
  skin::TacImageItem item;
  item.FileName = name;
  item.IsBitmap = name.find(".BMP") != std::string::npos;
  item.FileStream = std::make_unique<wg::TMemoryStream>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  sc.Files.push_back(std::move(item));
}

// Light and white squares, so that what a section leaves see-through shows; made once for each size.
std::unique_ptr<pf::Bitmap> Checkered(int width, int height) {
  static std::map<std::pair<int, int>, std::unique_ptr<pf::Bitmap>> made;
  std::unique_ptr<pf::Bitmap>& b = made[{width, height}];
  if (!b) {
    b = skin::NewBitmap32(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) b->SetPixel(x, y, ((x / 8 + y / 8) % 2) ? 0xFFD9D9D9u : 0xFFFFFFFFu);
    }
  }
  return b->Clone();
}

// One cell of the sheet: the section in a state at a size, with a margin of the parent's pixels around it.
// The skinned text in the section's colours is drawn here too once the engine has it.
void PaintCell(const skin::TacSkinCommonData& data, int s, int state, pf::Size size, bool parentKnown,
               std::uint8_t settings, bool asControl) {
  constexpr int kMargin = 4;
  std::unique_ptr<pf::Bitmap> parent = Checkered(size.cx + 2 * kMargin, size.cy + 2 * kMargin);
  std::unique_ptr<pf::Bitmap> cell = Checkered(size.cx + 2 * kMargin, size.cy + 2 * kMargin);
  const pf::Rect rect = pf::Rect::FromSize(kMargin, kMargin, size.cx, size.cy);
  const skin::TCacheInfo known{parent.get(), 0, 0, pf::CLR_KEY, {}, true};
  const skin::TCacheInfo unknown{nullptr, 0, 0, parentKnown ? pf::Rgb(200, 100, 50) : pf::CLR_KEY, {}, false};
  const skin::TCacheInfo& bg = parentKnown ? known : unknown;
  const skin::TsGeneralData& g = data.gd[static_cast<std::size_t>(s)];
  skin::PaintSection(s, bg, g.Props[1].TextureIndex, -1, &data, cell.get(), rect.TopLeft(), rect, state);
  // A caption in the section's colours, with its contours when the recipe asks, and the section's glow.
  static const wg::TFont font;
  static skin::GlowMask glow;
  const unsigned format = pf::DT_CENTER | pf::DT_VCENTER | pf::DT_SINGLELINE;
  skin::DrawSectionTextOnBitmap(*cell, "Tornavel", (settings & 2) != 0, &data, state > 0, s, format, rect, font);
  const skin::TsGenState& props = g.Props[state > 0 ? 1 : 0];
  skin::DrawGlowText(*cell, "Tornavel", rect, glow, props.GlowColor, props.GlowSize, settings & 15, format, font);
  if (!asControl) return;

  skin::ControlSkinView view;
  view.skin = &data;
  view.SkinIndex = s;
  view.Texture = g.Props[0].TextureIndex;
  view.HotTexture = g.Props[1].TextureIndex;
  view.CustomColor = (settings & 0x10) != 0;
  view.OwnerColor = pf::Rgb(settings, 0x40, 0x80);
  view.ColorTone = (settings & 0x20) ? pf::Rgb(0x30, settings, 0x90) : pf::CLR_NONE;
  view.HUEOffset = (settings & 0x40) ? settings * 3 : 0;
  view.Saturation = (settings & 0x80) ? settings - 128 : 0;
  skin::PaintControlSkin(view, bg, (settings & 1) != 0, cell.get(), rect.TopLeft(), rect, state);
  skin::PaintSectionSimple(s, g.BorderIndex, &data, cell.get(), rect.TopLeft(), rect, state, bg);
  if (data.IsValidImgIndex(g.OuterMask)) {
    skin::DrawOuterMask(*parent, cell->Bounds(), bg, g.OuterOpacity,
                        {g.OuterOffset.left, g.OuterOffset.top, g.OuterOffset.right, g.OuterOffset.bottom}, state,
                        data.ma[static_cast<std::size_t>(g.OuterMask)], data.MasterBitmap.get());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Whatever the load would show in a message box goes nowhere here.
  static const bool quiet = [] {
    skin::SetSkinMessageSink([](std::string_view, unsigned) {});
    return true;
  }();
  (void)quiet;
  std::size_t textSize = 0;
  while (textSize < size && data[textSize] != 0) ++textSize;
  const Recipe recipe = textSize < size ? ReadRecipe(data + textSize + 1, size - textSize - 1) : ReadRecipe(nullptr, 0);

  skin::TacSkinConvertor sc;
  const std::string master = MasterBmp(recipe);
  AddImage(sc, "MASTER.BMP", master);
  AddImage(sc, "EXTRA.BMP", master);
  AddImage(sc, "EXTRA.PNG", ExtraPng(recipe));

  skin::TsSkinManager manager(nullptr);
  skin::TacSkinCommonData skinData(&manager);
  skinData.VersionCheck = nullptr;
  skinData.HueOffset = (recipe.settings & 0x03) * 40;
  skinData.Saturation = (recipe.settings & 0x04) ? -60 : 0;
  skinData.Brightness = (recipe.settings & 0x08) ? 30 : 0;
  try {
    wg::TMemIniFile options(true);
    skin::LoadOptionsText(options, data, textSize);
    skinData.LoadSkin(options, skin::TacSkinImageSource(&sc, ""));
  } catch (const wg::EConvertError&) {
    return 0;  // a fixed-position number that is none fails the load: the expected way out
  } catch (const skin::EConvertError&) {
    return 0;  // and so does a gradient word that is no number
  } catch (const skin::ESkinLimitError&) {
    return 0;  // a skin past the limits is refused
  }

  const bool parentKnown = (recipe.settings & 0x02) == 0;
  for (int s = 0; s < static_cast<int>(skinData.gd.size()); ++s) {
    const skin::TsGeneralData& g = skinData.gd[static_cast<std::size_t>(s)];
    if (g.ClassName == skin::kGlobalInfo) continue;
    const int states = std::min(g.States, kMaxStates);
    for (int state = 0; state < states; ++state) {
      for (pf::Size cellSize : kSizes) {
        PaintCell(skinData, s, state, cellSize, parentKnown, recipe.settings, cellSize.cx == kSizes[1].cx);
      }
    }
  }
  // The skin-wide pictures (title buttons, boxes, grips) and the outer effects, in every state.
  std::unique_ptr<pf::Bitmap> strip = Checkered(96, 48);
  const skin::TCacheInfo own{strip.get(), 0, 0, pf::CLR_KEY, {}, true};
  for (const skin::TsMaskData& m : skinData.ma) {
    for (int state = 0; state < kMaxStates; ++state) {
      skin::DrawGlyphMask(*strip, {-3 + 20 * state, 2}, state, own, m, state == 2 ? 0 : 1, skinData.MasterBitmap.get());
    }
    if (m.ImgType != skin::TacImgType::itisaTexture) continue;
    pf::Rect area{5, 5, 90, 40};
    if (m.MaskType <= 0) {
      skin::DrawTexture(*strip, area, m.DrawMode, m, skinData.MasterBitmap.get());
    } else {
      skin::DrawAlphaTexture(*strip, area, own, m.DrawMode, m, skinData.MasterBitmap.get());
    }
  }
  for (const skin::TacOutEffData& effect : skinData.oe) {
    if (!skinData.IsValidImgIndex(effect.Mask)) continue;
    skin::DrawOuterMask(*strip, {10, 10, 90, 40}, own, effect.Opacity,
                        {effect.OffsetL, effect.OffsetT, effect.OffsetR, effect.OffsetB}, 0,
                        skinData.ma[static_cast<std::size_t>(effect.Mask)], skinData.MasterBitmap.get());
  }
  return 0;
}
