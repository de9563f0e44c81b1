#include "app/skin_sample.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dc.h"
#include "platform/font.h"
#include "platform/png_file.h"
#include "platform/text.h"
#include "skin/manage/skin_manager.h"
#include "skin/paint/mask_drawing.h"
#include "skin/paint/section_painting.h"
#include "skin/render/bitmap32.h"

namespace app {

namespace {

// The sheet's measures, in pixels.
constexpr int kMargin = 16;
constexpr int kHeaderHeight = 58;
constexpr int kLabelWidth = 150;
constexpr int kCellGap = 6;
constexpr int kStateGap = 16;
constexpr int kRowGap = 10;
constexpr int kColumnGap = 28;
constexpr int kCaptionHeight = 18;  // the state names above each column of sections
constexpr pf::Size kSizes[] = {{16, 16}, {44, 24}, {96, 36}};
constexpr int kRowHeight = 36;
constexpr int kMaxStates = 4;
constexpr const char* kStateNames[kMaxStates] = {"normal", "hot", "pressed", "default"};
// The sheet stays a picture one can open: at most this many rows of sections in each column, and only pictures of
// the skin-wide glyphs up to this size (title buttons, boxes and grips are far smaller).
constexpr int kMaxRowsPerColumn = 300;
constexpr int kMaxGlyphSide = 128;

constexpr pf::Color kInk = pf::Rgb(40, 40, 40);
constexpr pf::Color kQuiet = pf::Rgb(120, 120, 120);
constexpr pf::Color kRule = pf::Rgb(214, 214, 214);

int StateGroupWidth() {
  int w = 0;
  for (pf::Size s : kSizes) w += s.cx;
  return w + kCellGap * (static_cast<int>(std::size(kSizes)) - 1);
}

// Light and white squares of 8 pixels, so that see-through parts of a section show as such.
void PaintChecker(pf::Bitmap& sheet, const pf::Rect& rect) {
  for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, sheet.Height()); ++y) {
    std::uint32_t* row = sheet.Row(y);
    for (int x = std::max(rect.left, 0); x < std::min(rect.right, sheet.Width()); ++x) {
      row[x] = ((x / 8 + y / 8) % 2) ? 0xFFD9D9D9u : 0xFFFFFFFFu;
    }
  }
}

void Text(pf::Dc& dc, const std::shared_ptr<const pf::Font>& font, pf::Color color, int x, int y,
          std::string_view text) {
  pf::SelectFont(dc, font);
  dc.SetTextColor(color);
  dc.SetBkMode(pf::TRANSPARENT);
  pf::TextOut(dc, x, y, text);
}

// Text leaves alpha 0 behind; the sheet is opaque everywhere.
void MakeOpaque(pf::Bitmap& sheet) {
  for (int y = 0; y < sheet.Height(); ++y) {
    std::uint32_t* row = sheet.Row(y);
    for (int x = 0; x < sheet.Width(); ++x) row[x] |= 0xFF000000u;
  }
}

// The masks of "GLOBALINFO" that are pictures: title-bar buttons, check boxes, radio buttons, grips.
std::vector<const skin::TsMaskData*> GlobalGlyphs(const skin::TacSkinCommonData& data) {
  std::vector<const skin::TsMaskData*> glyphs;
  for (const skin::TsMaskData& m : data.ma) {
    if (m.ClassName == skin::kGlobalInfo && m.ImgType == skin::TacImgType::itisaGlyph &&
        m.WL + m.WT + m.WR + m.WB == 0 && m.ImageCount > 0 && m.PictureWidth() > 0 && m.PictureHeight() > 0 &&
        m.PictureWidth() <= kMaxGlyphSide && m.PictureHeight() <= kMaxGlyphSide) {
      glyphs.push_back(&m);
    }
  }
  return glyphs;
}

}  // namespace

std::unique_ptr<pf::Bitmap> RenderSkinSample(const skin::TacSkinCommonData& data, const std::string& skinName) {
  // Every section but the skin-wide one, which is never painted.
  std::vector<int> sections;
  int states = 1, left = 0;
  for (int i = 0; i < static_cast<int>(data.gd.size()); ++i) {
    if (data.gd[static_cast<std::size_t>(i)].ClassName == skin::kGlobalInfo) continue;
    if (static_cast<int>(sections.size()) == 2 * kMaxRowsPerColumn) {
      ++left;
      continue;
    }
    sections.push_back(i);
    states = std::max(states, std::clamp(data.gd[static_cast<std::size_t>(i)].States, 1, kMaxStates));
  }
  if (sections.empty()) return nullptr;

  const int groupWidth = StateGroupWidth();
  const int blockWidth = kLabelWidth + states * groupWidth + (states - 1) * kStateGap;
  const int perColumn = (static_cast<int>(sections.size()) + 1) / 2;
  const int rowPitch = kRowHeight + kRowGap;

  // The glyph strip: every picture of every state, side by side, wrapped to the sheet's width.
  const std::vector<const skin::TsMaskData*> glyphs = GlobalGlyphs(data);
  const int width = 2 * kMargin + 2 * blockWidth + kColumnGap;
  int glyphRows = 0, glyphRowHeight = 0;
  {
    int x = kMargin + kLabelWidth;
    glyphRows = glyphs.empty() ? 0 : 1;
    for (const skin::TsMaskData* m : glyphs) {
      const int w = m->ImageCount * (m->PictureWidth() + 2) + 10;
      if (x + w > width - kMargin) {
        x = kMargin + kLabelWidth;
        ++glyphRows;
      }
      x += w;
      glyphRowHeight = std::max(glyphRowHeight, m->PictureHeight() + 6);
    }
  }
  const int glyphTop = kMargin + kHeaderHeight;
  const int glyphHeight = glyphRows * glyphRowHeight + (glyphRows ? kRowGap : 0);
  const int gridTop = glyphTop + glyphHeight + kCaptionHeight;
  const int height = gridTop + perColumn * rowPitch + kMargin;

  std::unique_ptr<pf::Bitmap> sheet = skin::NewBitmap32(width, height);
  // The sections' parent: a checkered bitmap of its own, as a control's parent has its own cache.
  std::unique_ptr<pf::Bitmap> parent = skin::NewBitmap32(width, height);
  PaintChecker(*parent, parent->Bounds());
  skin::FillPixels(*sheet, sheet->Bounds(), pf::Rgb(246, 246, 246), 255);
  pf::Dc dc(sheet.get());
  const auto titleFont = pf::Font::Create("Tahoma", -17, pf::FW_BOLD);
  const auto font = pf::Font::Create("Tahoma", -11);
  const auto smallFont = pf::Font::Create("Tahoma", -10);

  // Header: the skin and what it holds.
  Text(dc, titleFont, kInk, kMargin, kMargin, skinName);
  char line[200];
  std::snprintf(line, sizeof line, "%zu sections%s, %zu masks, master bitmap %d x %d, version %g", data.gd.size(),
                left ? (" (" + std::to_string(left) + " not shown)").c_str() : "", data.ma.size(),
                data.MasterBitmap ? data.MasterBitmap->Width() : 0, data.MasterBitmap ? data.MasterBitmap->Height() : 0,
                data.CommonSkinData.Version);
  Text(dc, font, kQuiet, kMargin, kMargin + 24, line);
  Text(dc, font, kQuiet, kMargin, kMargin + 38,
       "Each section in each of its states at 16 x 16, 44 x 24 and 96 x 36 over a checkered parent, so "
       "that transparent parts show.");
  dc.FillRect({kMargin, glyphTop - 8, width - kMargin, glyphTop - 7}, kRule);

  // The skin-wide pictures.
  if (!glyphs.empty()) {
    Text(dc, font, kInk, kMargin, glyphTop, "GLOBALINFO");
    Text(dc, smallFont, kQuiet, kMargin, glyphTop + 14, "title buttons, boxes, grips");
    int x = kMargin + kLabelWidth, y = glyphTop;
    const skin::TCacheInfo own{sheet.get(), 0, 0, pf::CLR_KEY, {}, true};
    for (const skin::TsMaskData* m : glyphs) {
      const int w = m->ImageCount * (m->PictureWidth() + 2) + 10;
      if (x + w > width - kMargin) {
        x = kMargin + kLabelWidth;
        y += glyphRowHeight;
      }
      PaintChecker(*sheet, {x - 1, y - 1, x + w - 9, y + m->PictureHeight() + 1});
      for (int s = 0; s < m->ImageCount; ++s) {
        skin::DrawGlyphMask(*sheet, {x + s * (m->PictureWidth() + 2), y}, s, own, *m, 1, data.MasterBitmap.get());
      }
      x += w;
    }
  }

  // The sections, in index order, down the first column and then the second.
  for (int column = 0; column < 2; ++column) {
    const int left = kMargin + column * (blockWidth + kColumnGap);
    for (int st = 0; st < states; ++st) {
      Text(dc, smallFont, kQuiet, left + kLabelWidth + st * (groupWidth + kStateGap), gridTop - kCaptionHeight + 2,
           kStateNames[st]);
    }
  }
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const int s = sections[k];
    const skin::TsGeneralData& gd = data.gd[static_cast<std::size_t>(s)];
    const int column = static_cast<int>(k) / perColumn, row = static_cast<int>(k) % perColumn;
    const int left = kMargin + column * (blockWidth + kColumnGap);
    const int top = gridTop + row * rowPitch;
    dc.FillRect({left, top - kRowGap / 2, left + blockWidth, top - kRowGap / 2 + 1}, kRule);
    Text(dc, font, kInk, left, top + 2, gd.ClassName);
    std::snprintf(line, sizeof line, "#%d, %d state%s%s", s, gd.States, gd.States == 1 ? "" : "s",
                  gd.Props[0].Transparency ? ", transparent" : "");
    Text(dc, smallFont, kQuiet, left, top + 17, line);

    const int shown = std::clamp(gd.States, 1, kMaxStates);
    for (int st = 0; st < shown; ++st) {
      int x = left + kLabelWidth + st * (groupWidth + kStateGap);
      for (pf::Size size : kSizes) {
        const pf::Rect cell = pf::Rect::FromSize(x, top + (kRowHeight - size.cy) / 2, size.cx, size.cy);
        PaintChecker(*sheet, cell);
        // The parent's pixel under the cell's (0, 0) is the one at the cell's place on the sheet.
        const skin::TCacheInfo background{parent.get(), 0, 0, pf::CLR_KEY, {}, true};
        skin::PaintSection(s, background, gd.Props[1].TextureIndex, -1, &data, sheet.get(), cell.TopLeft(), cell, st);
        x += size.cx + kCellGap;
      }
    }
  }
  MakeOpaque(*sheet);
  return sheet;
}

}  // namespace app
