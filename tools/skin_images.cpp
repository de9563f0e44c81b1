// Draws the Aluminium skin's three images: Master.bmp (the frames, buttons, glyphs and textures every section
// cuts its masks from), Huge.bmp (the large rounded button) and Xb.png (the shadow around extended borders).
//
//   tornavel-skin-images FOLDER
//
// The pictures are computed, not painted by hand, so the same source always gives the same bytes. Every
// rectangle drawn here is the one the skin's options name; the options and this file change together.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Rgb {
  int r, g, b;
};
constexpr Rgb kKey{255, 0, 255};  // fuchsia: not drawn, or the window's shape

Rgb Grey(int v) { return {v, v, v}; }
Rgb Mix(Rgb a, Rgb b, double t) {
  auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

class Image {
 public:
  Image(int w, int h, Rgb fill, int alpha = 255)
      : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), fill), alpha_(static_cast<std::size_t>(w * h), alpha) {}
  int W() const { return w_; }
  int H() const { return h_; }
  void Set(int x, int y, Rgb c, int a = 255) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[static_cast<std::size_t>(y * w_ + x)] = c;
    alpha_[static_cast<std::size_t>(y * w_ + x)] = a;
  }
  Rgb Get(int x, int y) const { return px_[static_cast<std::size_t>(y * w_ + x)]; }
  int Alpha(int x, int y) const { return alpha_[static_cast<std::size_t>(y * w_ + x)]; }
  void Fill(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Set(i, j, c);
  }
  // Top colour to bottom colour over the rows of the rectangle.
  void VGradient(int x, int y, int w, int h, Rgb top, Rgb bottom) {
    for (int j = 0; j < h; ++j) Fill(x, y + j, w, 1, Mix(top, bottom, h > 1 ? static_cast<double>(j) / (h - 1) : 0));
  }
  void HLine(int x, int y, int w, Rgb c) { Fill(x, y, w, 1, c); }
  void VLine(int x, int y, int h, Rgb c) { Fill(x, y, 1, h, c); }
  void Frame(int x, int y, int w, int h, Rgb c) {
    HLine(x, y, w, c);
    HLine(x, y + h - 1, w, c);
    VLine(x, y, h, c);
    VLine(x + w - 1, y, h, c);
  }
  // Cuts the corners of a rectangle to a radius, making the pixels outside the curve fuchsia.
  void RoundCorners(int x, int y, int w, int h, int radius, bool top = true, bool bottom = true) {
    for (int j = 0; j < radius; ++j) {
      for (int i = 0; i < radius; ++i) {
        const double dx = radius - i - 0.5, dy = radius - j - 0.5;
        if (dx * dx + dy * dy <= radius * radius) continue;
        if (top) {
          Set(x + i, y + j, kKey);
          Set(x + w - 1 - i, y + j, kKey);
        }
        if (bottom) {
          Set(x + i, y + h - 1 - j, kKey);
          Set(x + w - 1 - i, y + h - 1 - j, kKey);
        }
      }
    }
  }

  std::vector<std::uint8_t> Bmp24() const {
    const int stride = (w_ * 3 + 3) & ~3;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride * h_);
    std::vector<std::uint8_t> out;
    auto u16 = [&](unsigned v) {
      out.push_back(v & 255);
      out.push_back((v >> 8) & 255);
    };
    auto u32 = [&](std::uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(54 + imageSize);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<std::uint32_t>(w_));
    u32(static_cast<std::uint32_t>(h_));
    u16(1);
    u16(24);
    u32(0);
    u32(imageSize);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int y = h_ - 1; y >= 0; --y) {  // bottom-up rows
      for (int x = 0; x < w_; ++x) {
        const Rgb c = Get(x, y);
        out.push_back(static_cast<std::uint8_t>(c.b));
        out.push_back(static_cast<std::uint8_t>(c.g));
        out.push_back(static_cast<std::uint8_t>(c.r));
      }
      for (int pad = w_ * 3; pad < stride; ++pad) out.push_back(0);
    }
    return out;
  }

  bool SavePngRgba(const std::string& path) const {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      std::fclose(file);
      return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w_), static_cast<png_uint_32>(h_), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(w_ * 4));
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        const Rgb c = Get(x, y);
        row[static_cast<std::size_t>(x * 4)] = static_cast<png_byte>(c.r);
        row[static_cast<std::size_t>(x * 4 + 1)] = static_cast<png_byte>(c.g);
        row[static_cast<std::size_t>(x * 4 + 2)] = static_cast<png_byte>(c.b);
        row[static_cast<std::size_t>(x * 4 + 3)] = static_cast<png_byte>(Alpha(x, y));
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
  }

 private:
  int w_, h_;
  std::vector<Rgb> px_;
  std::vector<int> alpha_;
};

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

// ---- The palette of the theme ----------------------------------------------------------------------------------
const Rgb kFace = Grey(236);           // window face
const Rgb kEdge = Grey(138);           // the darker one-pixel edge of buttons
const Rgb kEdgeHot = {112, 134, 160};  // edges under the mouse take a cool steel tint
const Rgb kEdgeDown = Grey(104);
const Rgb kText = Grey(40);
const Rgb kAccent = {74, 128, 196};   // steel blue
const Rgb kCloseHot = {214, 52, 44};  // the close glyph's red
const Rgb kCloseDown = {166, 34, 28};

// A push-button picture: edge, inner light line and a soft gradient face; pressed ones are darker and sunken.
void DrawButton(Image& m, int x, int y, int w, int h, int state) {
  const Rgb top[3] = {Grey(252), Grey(255), Grey(206)};
  const Rgb bottom[3] = {Grey(222), Grey(234), Grey(226)};
  const Rgb edge[3] = {kEdge, kEdgeHot, kEdgeDown};
  m.VGradient(x, y, w, h, top[state], bottom[state]);
  if (state == 2) {
    m.HLine(x + 1, y + 1, w - 2, Grey(180));  // the inner shadow of a pressed-in face
    m.VLine(x + 1, y + 1, h - 2, Grey(192));
  } else {
    m.HLine(x + 1, y + 1, w - 2, Grey(255));
    m.HLine(x + 1, y + h - 2, w - 2, Mix(bottom[state], edge[state], 0.25));
  }
  m.Frame(x, y, w, h, edge[state]);
  // soften the corners: the corner pixel is see-through, its neighbours a half tone
  for (auto [cx, cy, dx, dy] :
       {std::array<int, 4>{x, y, 1, 1}, {x + w - 1, y, -1, 1}, {x, y + h - 1, 1, -1}, {x + w - 1, y + h - 1, -1, -1}}) {
    m.Set(cx, cy, kKey);
    m.Set(cx + dx, cy + dy, Mix(edge[state], top[state], 0.4));
  }
}

// A sunken field: grey outer line, darker inside at the top and left, white face.
void DrawSunken(Image& m, int x, int y, int w, int h, Rgb outer) {
  m.Fill(x, y, w, h, Grey(255));
  m.Frame(x, y, w, h, outer);
  m.HLine(x + 1, y + 1, w - 2, Grey(214));
  m.VLine(x + 1, y + 1, h - 2, Grey(222));
}

void DrawRaised(Image& m, int x, int y, int w, int h) {
  m.Fill(x, y, w, h, kFace);
  m.HLine(x, y, w, Grey(255));
  m.VLine(x, y, h, Grey(255));
  m.HLine(x, y + h - 1, w, Grey(190));
  m.VLine(x + w - 1, y, h, Grey(190));
}

// The window frame: a title band with a soft vertical gradient and rounded top corners, thin sides.
void DrawFrame(Image& m, int x, int y, int w, int h, int titleRows, bool active) {
  const Rgb edge = active ? Grey(120) : Grey(160);
  m.Fill(x, y, w, h, kFace);
  m.VGradient(x, y, w, titleRows, active ? Grey(250) : Grey(246), active ? Grey(214) : Grey(228));
  m.HLine(x + 1, y + 1, w - 2, Grey(255));
  m.HLine(x, y + titleRows - 1, w, active ? Grey(176) : Grey(200));  // the line under the title
  m.Frame(x, y, w, h, edge);
  m.VLine(x + 1, y + 1, h - 2, Grey(252));
  m.VLine(x + w - 2, y + titleRows, h - titleRows - 1, Grey(214));
  m.HLine(x + 1, y + h - 2, w - 2, Grey(214));
  m.RoundCorners(x, y, w, h, 5, true, false);
  // the curve itself in the edge colour
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 5; ++i) {
      const double dx = 5 - i - 0.5, dy = 5 - j - 0.5, d = std::sqrt(dx * dx + dy * dy);
      if (d <= 5 && d > 4) {
        m.Set(x + i, y + j, edge);
        m.Set(x + w - 1 - i, y + j, edge);
      }
    }
  }
}

// A tab: rounded on the side away from its page, open towards it. side: 0 top, 1 bottom, 2 left, 3 right.
void DrawTab(Image& m, int x, int y, int w, int h, int state, int side) {
  Image tab(w, h, kKey);  // drawn as a tab on top, then turned
  const int tw = tab.W(), th = tab.H();
  tab.VGradient(0, 0, tw, th, state == 2 ? Grey(255) : Grey(state == 1 ? 255 : 246), state == 2 ? kFace : Grey(226));
  const Rgb edge = state == 1 ? kEdgeHot : kEdge;
  tab.HLine(0, 0, tw, edge);
  tab.VLine(0, 0, th, edge);
  tab.VLine(tw - 1, 0, th, edge);
  tab.HLine(1, 1, tw - 2, Grey(255));
  if (state == 2) tab.HLine(1, 1, tw - 2, kAccent);  // the selected tab carries an accent line
  tab.RoundCorners(0, 0, tw, th, 3, true, false);
  for (int j = 0; j < th; ++j) {
    for (int i = 0; i < tw; ++i) {
      int tx = i, ty = j;  // place the top-side tab picture turned to its side
      if (side == 1) ty = th - 1 - j;
      if (side == 2) {
        tx = j;
        ty = i;
      }
      if (side == 3) {
        tx = th - 1 - j;
        ty = i;
      }
      m.Set(x + tx, y + ty, tab.Get(i, j));
    }
  }
}

void DrawHotFrame(Image& m, int x, int y, int w, int h, int state) {
  m.Fill(x, y, w, h, state == 2 ? Grey(214) : Grey(246));
  m.Frame(x, y, w, h, state == 2 ? kEdgeDown : kEdgeHot);
  m.RoundCorners(x, y, w, h, 2);
}

void DrawKnob(Image& m, int x, int y, int d, int state) {
  const Rgb top = state == 2 ? Grey(210) : Grey(255), bottom = state == 1 ? Grey(236) : Grey(218);
  const Rgb edge = state == 1 ? kEdgeHot : kEdge;
  const double r = d / 2.0;
  for (int j = 0; j < d; ++j) {
    for (int i = 0; i < d; ++i) {
      const double dx = i + 0.5 - r, dy = j + 0.5 - r, dist = std::sqrt(dx * dx + dy * dy);
      if (dist > r) m.Set(x + i, y + j, kKey);
      else if (dist > r - 1.2) m.Set(x + i, y + j, edge);
      else m.Set(x + i, y + j, Mix(top, bottom, static_cast<double>(j) / (d - 1)));
    }
  }
}

// ---- Glyphs: drawn on fuchsia, one picture per state ------------------------------------------------------------
void Thick(Image& m, int x, int y, Rgb c) {
  m.Set(x, y, c);
  m.Set(x + 1, y, c);
}

enum class Glyph { Close, Max, Norm, Min, Help };

void DrawGlyph(Image& m, int x, int y, int w, int h, Glyph g, Rgb c, Rgb ground) {
  const int cx = x + w / 2, cy = y + h / 2;
  const int s = std::min(w, h) >= 16 ? 4 : 3;  // half the glyph's size
  switch (g) {
    case Glyph::Close:
      for (int i = -s; i <= s; ++i) {
        Thick(m, cx + i - 1, cy + i, c);
        Thick(m, cx - i - 1, cy + i, c);
      }
      break;
    case Glyph::Max:
      m.Frame(cx - s - 1, cy - s, 2 * s + 2, 2 * s + 1, c);
      m.HLine(cx - s - 1, cy - s + 1, 2 * s + 2, c);
      break;
    case Glyph::Norm:
      m.Frame(cx - s + 1, cy - s, 2 * s, 2 * s - 1, c);
      m.Fill(cx - s - 1, cy - s + 2, 2 * s, 2 * s - 1, ground);  // the front window hides the back one
      m.Frame(cx - s - 1, cy - s + 2, 2 * s, 2 * s - 1, c);
      m.HLine(cx - s - 1, cy - s + 3, 2 * s, c);
      break;
    case Glyph::Min: m.Fill(cx - s - 1, cy + s - 1, 2 * s + 2, 2, c); break;
    case Glyph::Help:
      m.HLine(cx - 2, cy - s, 4, c);
      m.VLine(cx - 3, cy - s + 1, 2, c);
      m.VLine(cx + 2, cy - s + 1, 2, c);
      m.HLine(cx, cy - s + 3, 2, c);
      m.VLine(cx, cy - s + 4, 2, c);
      m.Fill(cx, cy + s - 1, 2, 2, c);
      break;
  }
}

// A title button: the glyph alone when normal, on a rounded plate when hot or pressed; the close plate is red.
void DrawTitleButton(Image& m, int x, int y, int w, int h, Glyph g, int state) {
  m.Fill(x, y, w, h, kKey);
  Rgb glyph = Grey(70), ground = kKey;
  if (state > 0) {
    const bool close = g == Glyph::Close;
    const Rgb plate = close ? (state == 1 ? kCloseHot : kCloseDown) : (state == 1 ? Grey(206) : Grey(180));
    m.Fill(x + 1, y + 1, w - 2, h - 2, plate);
    ground = plate;
    m.RoundCorners(x + 1, y + 1, w - 2, h - 2, 3);
    glyph = close ? Grey(255) : Grey(state == 1 ? 30 : 0);
  }
  DrawGlyph(m, x + (state == 2 ? 1 : 0), y + (state == 2 ? 1 : 0), w, h, g, glyph, ground);
}

void DrawCheckBox(Image& m, int x, int y, int size, int state, int mark) {
  const Rgb edge[3] = {Grey(122), kEdgeHot, kEdgeDown};
  m.VGradient(x, y, size, size, state == 2 ? Grey(214) : Grey(255), state == 2 ? Grey(232) : Grey(232));
  m.Frame(x, y, size, size, edge[state]);
  const Rgb ink = state == 1 ? kAccent : kText;
  if (mark == 1) {  // a check mark
    const int bx = x + 2, by = y + size / 2 - 1;
    for (int i = 0; i < 3; ++i) Thick(m, bx + i, by + i, ink);
    for (int i = 0; i < size - 7; ++i) Thick(m, bx + 3 + i, by + 1 - i, ink);
  } else if (mark == 2) {  // undecided: a small square
    m.Fill(x + 3, y + 3, size - 6, size - 6, Grey(150));
  }
}

void DrawRadio(Image& m, int x, int y, int size, int state, bool checked) {
  const Rgb edge[3] = {Grey(122), kEdgeHot, kEdgeDown};
  const double r = size / 2.0;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      const double dx = i + 0.5 - r, dy = j + 0.5 - r, d = std::sqrt(dx * dx + dy * dy);
      Rgb c = kKey;
      if (d <= r) c = d > r - 1.2 ? edge[state] : Mix(state == 2 ? Grey(214) : Grey(255), Grey(232), j / (size - 1.0));
      if (checked && d <= r / 2.4) c = state == 1 ? kAccent : kText;
      m.Set(x + i, y + j, c);
    }
  }
}

void DrawArrow(Image& m, int x, int y, int size, int direction, Rgb c) {
  // direction: 0 left, 1 up, 2 right, 3 down; a filled triangle in the middle of the picture
  const int half = size / 2;
  for (int k = 0; k < half; ++k) {
    const int len = 2 * k + 1;
    const int along = k + (size - half) / 2, across = half - k - (size % 2 == 0 ? 1 : 0);
    for (int t = 0; t < len && t < size; ++t) {
      const int a = along, b = across + t;
      switch (direction) {
        case 0: m.Set(x + a, y + b, c); break;
        case 1: m.Set(x + b, y + a, c); break;
        case 2: m.Set(x + size - 1 - a, y + b, c); break;
        case 3: m.Set(x + b, y + size - 1 - a, c); break;
      }
    }
  }
}

// ---- Textures ---------------------------------------------------------------------------------------------------
// Brushed aluminium: fine horizontal streaks that repeat seamlessly every tile width.
void DrawBrushed(Image& m, int x, int y, int w, int h) {
  for (int j = 0; j < h; ++j) {
    const double rowShade = 1.4 * std::sin(j * 2.399) + 0.9 * std::sin(j * 0.731 + 1.3);
    for (int i = 0; i < w; ++i) {
      const double t = 2 * 3.14159265358979 * i / w;
      const double streak = 0.8 * std::sin(t * 3 + j * 1.7) + 0.5 * std::sin(t * 7 + j * 0.45);
      m.Set(x + i, y + j, Grey(std::clamp(static_cast<int>(std::lround(236 + rowShade + streak)), 0, 255)));
    }
  }
}

// ---- The three images -------------------------------------------------------------------------------------------
Image MakeMaster() {
  Image m(396, 198, kKey);
  // Row of frames, buttons and tabs
  DrawFrame(m, 0, 0, 40, 32, 22, false);
  DrawFrame(m, 40, 0, 40, 32, 22, true);
  for (int s = 0; s < 3; ++s) DrawButton(m, 80 + 20 * s, 0, 20, 20, s);   // BUTTON and friends
  for (int s = 0; s < 3; ++s) DrawButton(m, 140 + 16 * s, 0, 16, 16, s);  // scroll buttons, thumbs
  for (int s = 0; s < 3; ++s) DrawTab(m, 188 + 20 * s, 0, 20, 16, s, 0);  // tabs on top
  for (int s = 0; s < 3; ++s) DrawTab(m, 248 + 20 * s, 0, 20, 16, s, 1);  // tabs below
  for (int s = 0; s < 3; ++s) {                                           // column headers
    m.VGradient(308 + 12 * s, 0, 12, 12, Grey(s == 2 ? 220 : 252), Grey(s == 1 ? 240 : 228));
    m.HLine(308 + 12 * s, 11, 12, Grey(170));
    m.VLine(308 + 12 * s + 11, 0, 12, Grey(190));
  }
  const Rgb editEdge[3] = {Grey(150), kEdgeHot, kAccent};
  for (int s = 0; s < 3; ++s) DrawSunken(m, 344 + 12 * s, 0, 12, 12, editEdge[s]);  // edit fields
  DrawRaised(m, 380, 0, 12, 12);                                                    // panels
  for (int s = 0; s < 3; ++s) DrawHotFrame(m, 140 + 14 * s, 16, 14, 14, s);         // flat buttons, hover frames
  for (int s = 0; s < 3; ++s) DrawKnob(m, 182 + 14 * s, 16, 14, s);                 // switch thumbs
  for (int s = 0; s < 3; ++s) DrawTab(m, 224 + 16 * s, 16, 20, 16, s, 2);           // tabs on the left
  for (int s = 0; s < 3; ++s) DrawTab(m, 272 + 16 * s, 16, 20, 16, s, 3);           // tabs on the right
  DrawSunken(m, 320, 16, 12, 12, Grey(170));                                        // low panels
  m.Fill(332, 16, 12, 12, kFace);                                                   // etched group frame
  m.Frame(332, 16, 12, 12, Grey(190));
  m.Frame(333, 17, 10, 10, Grey(255));
  m.Frame(332, 16, 11, 11, Grey(190));
  for (int s = 0; s < 2; ++s) {  // selection
    m.Fill(344 + 8 * s, 16, 8, 8, s ? Mix(kAccent, Grey(255), 0.55) : Grey(214));
    m.Frame(344 + 8 * s, 16, 8, 8, s ? kAccent : Grey(170));
  }
  m.HLine(360, 16, 8, Grey(190));  // horizontal divider
  m.HLine(360, 17, 8, Grey(255));
  m.VLine(370, 16, 8, Grey(190));  // vertical divider
  m.VLine(371, 16, 8, Grey(255));
  m.Fill(376, 16, 12, 12, Grey(228));  // horizontal scroll track
  m.HLine(376, 16, 12, Grey(206));
  m.HLine(376, 17, 12, Grey(218));
  m.HLine(376, 27, 12, Grey(244));
  m.Fill(320, 28, 12, 12, Grey(228));  // vertical scroll track
  m.VLine(320, 28, 12, Grey(206));
  m.VLine(321, 28, 12, Grey(218));
  m.VLine(331, 28, 12, Grey(244));
  m.Fill(344, 28, 24, 12, Grey(214));  // switch track
  m.Frame(344, 28, 24, 12, kEdge);
  m.RoundCorners(344, 28, 24, 12, 5);
  // outer shadow frame with its mask below: black picture, the mask lets through more towards the outside
  m.Fill(292, 48, 12, 12, Grey(0));
  for (int j = 0; j < 12; ++j) {
    for (int i = 0; i < 12; ++i) {
      const int edgeDistance = std::min(std::min(i, j), std::min(11 - i, 11 - j));
      m.Set(292 + i, 60 + j, Grey(edgeDistance >= 4 ? 255 : 255 - 40 * edgeDistance));
    }
  }
  // Title buttons, big (22 x 18) and small (16 x 14), three states each
  const Glyph glyphs[5] = {Glyph::Close, Glyph::Max, Glyph::Norm, Glyph::Min, Glyph::Help};
  for (int g = 0; g < 5; ++g) {
    for (int s = 0; s < 3; ++s) {
      DrawTitleButton(m, 22 * s, 48 + 18 * g, 22, 18, glyphs[g], s);
      DrawTitleButton(m, 66 + 16 * s, 48 + 14 * g, 16, 14, glyphs[g], s);
    }
  }
  // Check boxes and radio buttons (13 px), small check boxes (11 px)
  for (int s = 0; s < 3; ++s) {
    for (int mark = 0; mark < 3; ++mark) DrawCheckBox(m, 114 + 13 * s, 48 + 13 * mark, 13, s, mark);
    for (int checked = 0; checked < 2; ++checked) DrawRadio(m, 114 + 13 * s, 87 + 13 * checked, 13, s, checked);
    for (int mark = 0; mark < 3; ++mark) DrawCheckBox(m, 153 + 11 * s, 48 + 11 * mark, 11, s, mark);
  }
  // Arrows for the scroll buttons, 8 px, three states
  const Rgb arrow[3] = {Grey(90), kText, Grey(0)};
  for (int d = 0; d < 4; ++d)
    for (int s = 0; s < 3; ++s) DrawArrow(m, 153 + 8 * s, 81 + 8 * d, 8, d, arrow[s]);
  // A menu check mark (9 px)
  for (int i = 0; i < 3; ++i) Thick(m, 178 + i, 85 + i, kText);
  for (int i = 0; i < 4; ++i) Thick(m, 181 + i, 86 - i, kText);
  // Grips: the corner grip, and the dotted handles of bars
  for (int d = 0; d < 3; ++d) {
    for (int k = 0; k <= d; ++k) {
      const int gx = 186 + 9 - 3 * k, gy = 48 + 9 - 3 * (d - k);
      m.Set(gx, gy, Grey(255));
      m.Set(gx + 1, gy, Grey(150));
      m.Set(gx, gy + 1, Grey(150));
      m.Set(gx + 1, gy + 1, Grey(120));
    }
  }
  for (int k = 0; k < 2; ++k) {
    m.Set(187 + 4 * k, 61, Grey(130));
    m.Set(188 + 4 * k, 62, Grey(255));
    m.Set(195, 61 + 4 * k, Grey(130));
    m.Set(196, 62 + 4 * k, Grey(255));
  }
  // Textures
  DrawBrushed(m, 200, 48, 64, 32);
  for (int j = 0; j < 8; ++j) {  // ribs across a horizontal thumb, 4 x 8
    m.Set(264, 48 + j, Grey(252));
    m.Set(265, 48 + j, Grey(238));
    m.Set(266, 48 + j, Grey(222));
    m.Set(267, 48 + j, Grey(238));
  }
  for (int i = 0; i < 8; ++i) {  // ribs along a vertical thumb, 8 x 4
    m.Set(268 + i, 48, Grey(252));
    m.Set(268 + i, 49, Grey(238));
    m.Set(268 + i, 50, Grey(222));
    m.Set(268 + i, 51, Grey(238));
  }
  for (int j = 0; j < 8; ++j) {  // diagonal stripes for progress bars, 16 x 8
    for (int i = 0; i < 16; ++i) m.Set(276 + i, 48 + j, ((i + j) % 16) < 8 ? Mix(kAccent, Grey(255), 0.15) : kAccent);
  }
  return m;
}

// The large button: three pictures over their masks (white lets the background through, black shows the picture).
Image MakeHuge() {
  Image m(192, 128, kKey);
  for (int s = 0; s < 3; ++s) {
    const int x = 64 * s;
    const Rgb top[3] = {Grey(252), Grey(255), Grey(206)};
    const Rgb bottom[3] = {Grey(218), Grey(232), Grey(228)};
    const Rgb edge[3] = {kEdge, kEdgeHot, kEdgeDown};
    const double r = 10;
    for (int j = 0; j < 64; ++j) {
      for (int i = 0; i < 64; ++i) {
        const double dx = std::max({r - i - 0.5, i + 0.5 - (64 - r), 0.0});
        const double dy = std::max({r - j - 0.5, j + 0.5 - (64 - r), 0.0});
        const double d = std::sqrt(dx * dx + dy * dy);
        // coverage of the rounded shape, a pixel wide at its edge
        const double cover = std::clamp(r + 0.5 - d, 0.0, 1.0);
        Rgb c = Mix(top[s], bottom[s], j / 63.0);
        if (d > r - 1.0) c = edge[s];
        else if (s < 2 && j == 1) c = Grey(255);
        else if (s == 2 && (j == 1 || i == 1)) c = Grey(184);
        m.Set(x + i, j, cover > 0 ? c : kKey);
        m.Set(x + i, 64 + j, Grey(static_cast<int>(std::lround(255 * (1 - cover)))));
      }
    }
  }
  return m;
}

// The shadow around a window with extended borders: 17 pixels of soft shade outside a 9-pixel overlap.
// First picture for an inactive window, second (a little darker) for the active one.
Image MakeXb() {
  Image m(108, 54, Grey(0), 0);
  const int shade = 17;
  for (int s = 0; s < 2; ++s) {
    const int strongest = s == 0 ? 56 : 84;
    for (int j = 0; j < 54; ++j) {
      for (int i = 0; i < 54; ++i) {
        // distance outside the window's rectangle, which starts `shade` pixels in, with rounded outer corners
        const double dx = std::max({shade - i - 0.5, i + 0.5 - (54 - shade), 0.0});
        const double dy = std::max({shade - j - 0.5, j + 0.5 - (54 - shade), 0.0});
        const double d = std::sqrt(dx * dx + dy * dy);
        const double t = std::clamp(1.0 - d / shade, 0.0, 1.0);
        const int alpha = d <= 0 ? 0 : static_cast<int>(std::lround(strongest * t * t));
        m.Set(54 * s + i, j, Grey(0), alpha);
      }
    }
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tornavel-skin-images FOLDER\n", stderr);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  if (!WriteFile(folder + "Master.bmp", MakeMaster().Bmp24()) || !WriteFile(folder + "Huge.bmp", MakeHuge().Bmp24()) ||
      !MakeXb().SavePngRgba(folder + "Xb.png")) {
    std::fprintf(stderr, "tornavel-skin-images: cannot write the images into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
