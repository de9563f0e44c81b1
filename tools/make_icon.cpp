// Draws the program's icon: a turned surface's roughness profile under the round nose of a turning tool, on a
// brushed-steel tile. The icon is a few shapes on a 150-unit square, painted as PNGs at the sizes asked for and,
// with --svg, written as an SVG drawing for desktops that scale icons themselves.
//   make_icon OUTDIR [--svg] SIZE...    writes OUTDIR/tornavel-SIZE.png for each size, and OUTDIR/tornavel.svg
// Sizes up to 150 are scaled down from one 150-pixel painting, which keeps the small icons' pixel lines crisp;
// larger sizes are painted at their own size, so they are sharp too.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/dc.h"
#include "platform/png_file.h"

namespace {

constexpr int kUnits = 150;    // the drawing's own square
constexpr int kTileInset = 6;  // the tile's edge; the corners outside it stay transparent for a rounded look

struct Shape {
  enum class Kind { kGradientRect, kFrame, kLine, kPolygon };
  Kind kind;
  std::vector<pf::Point> points;  // a rectangle's or line's two corners, or the polygon's corners
  pf::Color fill = 0;             // the polygon's fill, the gradient's top
  pf::Color fillBottom = 0;       // the gradient's bottom
  pf::Color pen = 0;              // the frame's, line's or polygon's outline
  int penWidth = 1;
};

std::vector<Shape> IconShapes() {
  using Kind = Shape::Kind;
  std::vector<Shape> shapes;
  const int far = kUnits - kTileInset;
  // The tile: brushed steel with a darker rim.
  shapes.push_back(
      {Kind::kGradientRect, {{kTileInset, kTileInset}, {far, far}}, pf::Rgb(236, 238, 240), pf::Rgb(178, 184, 190)});
  shapes.push_back({Kind::kFrame, {{kTileInset, kTileInset}, {far, far}}, 0, 0, pf::Rgb(96, 104, 112)});
  for (int y = 12; y < kUnits - 12; y += 6) {
    shapes.push_back({Kind::kLine, {{10, y}, {kUnits - 10, y}}, 0, 0, pf::Rgb(214, 218, 222)});
  }
  // The turned surface: a row of cusps, the roughness profile the program computes.
  Shape profile{Kind::kPolygon, {{14, kUnits - 14}}, pf::Rgb(72, 80, 90), 0, pf::Rgb(40, 44, 50)};
  for (int x = 14; x <= kUnits - 14 && profile.points.size() < 30; x += 12) {
    profile.points.push_back({x, 100});
    if (x + 6 <= kUnits - 14) profile.points.push_back({x + 6, 108});
  }
  profile.points.push_back({kUnits - 14, kUnits - 14});
  shapes.push_back(profile);
  // The tool above it: an insert with a rounded nose touching the profile.
  shapes.push_back({Kind::kPolygon,
                    {{70, 94}, {56, 40}, {108, 22}, {124, 40}, {80, 96}},
                    pf::Rgb(196, 98, 28),
                    0,
                    pf::Rgb(120, 54, 10),
                    2});
  return shapes;
}

pf::TriVertex Vertex(int x, int y, pf::Color c) {
  return {x,
          y,
          static_cast<std::uint16_t>(pf::RedOf(c) << 8),
          static_cast<std::uint16_t>(pf::GreenOf(c) << 8),
          static_cast<std::uint16_t>(pf::BlueOf(c) << 8),
          0xFF00};
}

// The shapes painted on a size x size bitmap, drawing units scaled to pixels.
std::unique_ptr<pf::Bitmap> Paint(const std::vector<Shape>& shapes, int size) {
  auto scale = [size](int units) { return units * size / kUnits; };
  auto at = [&](pf::Point p) { return pf::Point{scale(p.x), scale(p.y)}; };
  auto image = pf::Bitmap::Create(size, size);
  pf::Dc dc(image.get());
  for (const Shape& shape : shapes) {
    const int penWidth = std::max(1, scale(shape.penWidth));
    std::vector<pf::Point> points;
    for (pf::Point p : shape.points) points.push_back(at(p));
    switch (shape.kind) {
      case Shape::Kind::kGradientRect: {
        const pf::Rect r{points[0].x, points[0].y, points[1].x, points[1].y};
        pf::TriVertex v[4] = {Vertex(r.left, r.top, shape.fill), Vertex(r.right, r.top, shape.fill),
                              Vertex(r.right, r.bottom, shape.fillBottom), Vertex(r.left, r.bottom, shape.fillBottom)};
        pf::Triangle t[2] = {{0, 1, 2}, {0, 2, 3}};
        dc.GradientFillTriangles(v, 4, t, 2);
        break;
      }
      case Shape::Kind::kFrame: {
        const pf::Rect r{points[0].x, points[0].y, points[1].x, points[1].y};
        for (int ring = 0; ring < penWidth; ++ring) {
          dc.FrameRect({r.left + ring, r.top + ring, r.right - ring, r.bottom - ring}, pf::SolidBrush(shape.pen));
        }
        break;
      }
      case Shape::Kind::kLine:
        dc.SelectPen(pf::CreatePen(pf::PS_SOLID, penWidth, shape.pen));
        dc.MoveTo(points[0].x, points[0].y);
        dc.LineTo(points[1].x, points[1].y);
        break;
      case Shape::Kind::kPolygon:
        dc.SelectBrush(pf::SolidBrush(shape.fill));
        dc.SelectPen(pf::CreatePen(pf::PS_SOLID, penWidth, shape.pen));
        dc.Polygon(points.data(), static_cast<int>(points.size()));
        break;
    }
  }
  // Alpha: the tile opaque, the corners around it transparent.
  const int inset = scale(kTileInset), far = scale(kUnits - kTileInset);
  for (int y = 0; y < size; ++y) {
    std::uint32_t* row = image->Row(y);
    for (int x = 0; x < size; ++x) {
      const bool inside = x >= inset && x < far && y >= inset && y < far;
      row[x] = inside ? (row[x] | 0xFF000000u) : 0;
    }
  }
  return image;
}

std::string Hex(pf::Color c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", pf::RedOf(c), pf::GreenOf(c), pf::BlueOf(c));
  return text;
}

// The same shapes as SVG. A painted line or frame covers the pixels right of and below its coordinates, so their
// strokes run half a unit further in, along the middle of those pixels.
std::string Svg(const std::vector<Shape>& shapes) {
  const std::string units = std::to_string(kUnits);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    units + "\" height=\"" + units + "\" viewBox=\"0 0 " + units + " " + units + "\">\n";
  int gradients = 0;
  for (const Shape& shape : shapes) {
    const pf::Point a = shape.points[0];
    const std::string stroke = "stroke=\"" + Hex(shape.pen) + "\" stroke-width=\"" + std::to_string(shape.penWidth) +
                               "\"";
    switch (shape.kind) {
      case Shape::Kind::kGradientRect: {
        const std::string id = "steel" + std::to_string(++gradients);
        const pf::Point b = shape.points[1];
        svg += "  <linearGradient id=\"" + id +
               "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" + Hex(shape.fill) +
               "\"/><stop offset=\"1\" stop-color=\"" + Hex(shape.fillBottom) + "\"/></linearGradient>\n";
        svg += "  <rect x=\"" + std::to_string(a.x) + "\" y=\"" + std::to_string(a.y) + "\" width=\"" +
               std::to_string(b.x - a.x) + "\" height=\"" + std::to_string(b.y - a.y) + "\" fill=\"url(#" + id +
               ")\"/>\n";
        break;
      }
      case Shape::Kind::kFrame: {
        const pf::Point b = shape.points[1];
        svg += "  <rect x=\"" + std::to_string(a.x) + ".5\" y=\"" + std::to_string(a.y) + ".5\" width=\"" +
               std::to_string(b.x - a.x - 1) + "\" height=\"" + std::to_string(b.y - a.y - 1) + "\" fill=\"none\" " +
               stroke + "/>\n";
        break;
      }
      case Shape::Kind::kLine: {
        const pf::Point b = shape.points[1];
        svg += "  <path d=\"M" + std::to_string(a.x) + " " + std::to_string(a.y) + ".5H" + std::to_string(b.x) + "\" " +
               stroke + "/>\n";
        break;
      }
      case Shape::Kind::kPolygon: {
        std::string points;
        for (pf::Point p : shape.points)
          points += (points.empty() ? "" : " ") + std::to_string(p.x) + "," + std::to_string(p.y);
        svg += "  <polygon points=\"" + points + "\" fill=\"" + Hex(shape.fill) + "\" " + stroke +
               " stroke-linejoin=\"round\"/>\n";
        break;
      }
    }
  }
  return svg + "</svg>\n";
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: make_icon OUTDIR [--svg] SIZE...\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<Shape> shapes = IconShapes();
  const auto master = Paint(shapes, kUnits);
  pf::Dc source(master.get());
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--svg") == 0) {
      if (!WriteText(folder + "/tornavel.svg", Svg(shapes))) {
        std::fprintf(stderr, "make_icon: cannot write %s/tornavel.svg\n", folder.c_str());
        return 1;
      }
      continue;
    }
    const int size = std::atoi(argv[i]);
    if (size <= 0 || size > 1024) {
      std::fprintf(stderr, "make_icon: bad size %s\n", argv[i]);
      return 2;
    }
    std::unique_ptr<pf::Bitmap> icon;
    if (size > kUnits) {
      icon = Paint(shapes, size);
    } else {
      icon = pf::Bitmap::Create(size, size);
      pf::Dc target(icon.get());
      target.SetStretchBltMode(pf::HALFTONE);
      target.StretchBlt(0, 0, size, size, source, 0, 0, kUnits, kUnits, pf::SRCCOPY);
    }
    const std::string path = folder + "/tornavel-" + std::to_string(size) + ".png";
    if (!pf::SavePng(*icon, path, true)) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
