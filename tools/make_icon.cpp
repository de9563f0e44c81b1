// Draws the program's icon: a turned surface's roughness profile under the round nose of a turning tool, on a
// brushed-steel tile. Writes tornavel-SIZE.png for each size asked for, scaled down from one 150-pixel drawing.
//   make_icon OUTDIR 16 24 32 48 150
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/dc.h"
#include "platform/png_file.h"

namespace {

constexpr int kSize = 150;

pf::TriVertex Vertex(int x, int y, pf::Color c) {
  return {x,
          y,
          static_cast<std::uint16_t>(pf::RedOf(c) << 8),
          static_cast<std::uint16_t>(pf::GreenOf(c) << 8),
          static_cast<std::uint16_t>(pf::BlueOf(c) << 8),
          0xFF00};
}

void VerticalGradient(pf::Dc& dc, pf::Rect r, pf::Color top, pf::Color bottom) {
  pf::TriVertex v[4] = {Vertex(r.left, r.top, top), Vertex(r.right, r.top, top), Vertex(r.right, r.bottom, bottom),
                        Vertex(r.left, r.bottom, bottom)};
  pf::Triangle t[2] = {{0, 1, 2}, {0, 2, 3}};
  dc.GradientFillTriangles(v, 4, t, 2);
}

std::unique_ptr<pf::Bitmap> Draw() {
  auto image = pf::Bitmap::Create(kSize, kSize);
  pf::Dc dc(image.get());
  // The tile: brushed steel with a darker rim; the corners stay transparent for a rounded look.
  VerticalGradient(dc, {6, 6, kSize - 6, kSize - 6}, pf::Rgb(236, 238, 240), pf::Rgb(178, 184, 190));
  dc.FrameRect({6, 6, kSize - 6, kSize - 6}, pf::SolidBrush(pf::Rgb(96, 104, 112)));
  for (int y = 12; y < kSize - 12; y += 6) {
    dc.SelectPen(pf::CreatePen(pf::PS_SOLID, 1, pf::Rgb(214, 218, 222)));
    dc.MoveTo(10, y);
    dc.LineTo(kSize - 10, y);
  }
  // The turned surface: a row of cusps, the roughness profile the program computes.
  dc.SelectBrush(pf::SolidBrush(pf::Rgb(72, 80, 90)));
  dc.SelectPen(pf::CreatePen(pf::PS_SOLID, 1, pf::Rgb(40, 44, 50)));
  pf::Point profile[32];
  int n = 0;
  profile[n++] = {14, kSize - 14};
  for (int x = 14; x <= kSize - 14 && n < 30; x += 12) {
    profile[n++] = {x, 100};
    if (x + 6 <= kSize - 14) profile[n++] = {x + 6, 108};
  }
  profile[n++] = {kSize - 14, kSize - 14};
  dc.Polygon(profile, n);
  // The tool above it: a dark insert with a rounded nose touching the profile.
  dc.SelectBrush(pf::SolidBrush(pf::Rgb(196, 98, 28)));
  dc.SelectPen(pf::CreatePen(pf::PS_SOLID, 2, pf::Rgb(120, 54, 10)));
  pf::Point tool[] = {{70, 94}, {56, 40}, {108, 22}, {124, 40}, {80, 96}};
  dc.Polygon(tool, 5);
  // Alpha: opaque tile, transparent corners.
  for (int y = 0; y < kSize; ++y) {
    std::uint32_t* row = image->Row(y);
    for (int x = 0; x < kSize; ++x) {
      const bool inside = x >= 6 && x < kSize - 6 && y >= 6 && y < kSize - 6;
      row[x] = inside ? (row[x] | 0xFF000000u) : 0;
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: make_icon OUTDIR SIZE...\n", stderr);
    return 2;
  }
  auto master = Draw();
  pf::Dc source(master.get());
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0 || size > 1024) {
      std::fprintf(stderr, "make_icon: bad size %s\n", argv[i]);
      return 2;
    }
    auto icon = pf::Bitmap::Create(size, size);
    pf::Dc target(icon.get());
    target.SetStretchBltMode(pf::HALFTONE);
    target.StretchBlt(0, 0, size, size, source, 0, 0, kSize, kSize, pf::SRCCOPY);
    const std::string path = std::string(argv[1]) + "/tornavel-" + std::to_string(size) + ".png";
    if (!pf::SavePng(*icon, path, true)) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
