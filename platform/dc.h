#pragma once
// The device context: everything the program draws goes through one of these onto a 32-bit bitmap.
//
// Coordinates. A logical point p lands on target pixel p + viewport origin + surface offset. The surface offset
// and the system clip belong to the window system: a window's DC draws on its top-level window's backing bitmap,
// offset to where the window lies and clipped to the part of it that is visible. Painting code only ever moves
// the viewport origin and the user clip, which are relative to the window (device coordinates).
//
// Alpha. Solid fills, frames, lines, edges and focus dots write their colour with alpha 0, as the classic
// platform graphics do on 32-bit bitmaps; block and stretch copies carry all four bytes. Painting code that
// needs opaque pixels sets the alpha itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/region.h"

namespace pf {

// Background modes.
inline constexpr int TRANSPARENT = 1, OPAQUE = 2;
// Stretch modes. On 32-bit bitmaps the first three all pick the nearest source pixel; HALFTONE averages the
// source area that each target pixel covers.
inline constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;
inline constexpr std::uint32_t LAYOUT_RTL = 1;
// What a clip area is like, as GetClipBox and the clip functions answer.
inline constexpr int RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;

// Raster operations. The source ones combine all four bytes of source and target bitwise. The pattern and
// target ones treat the brush as a pixel with alpha 0, so PATINVERT and DSTINVERT leave alpha alone and
// BLACKNESS and WHITENESS write alpha 0 like any fill.
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
                               NOTSRCCOPY = 0x00330008, PATCOPY = 0x00F00021, PATINVERT = 0x005A0049,
                               DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;

// 3-D edges.
inline constexpr unsigned BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8;
inline constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
                          EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
                          EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
                          EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr unsigned BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_RECT = 0xF,
                          BF_MIDDLE = 0x800, BF_SOFT = 0x1000, BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000;

// A corner of a gradient triangle: 16-bit channels, 0xFF00 being full intensity.
struct TriVertex {
  int x = 0;
  int y = 0;
  std::uint16_t red = 0;
  std::uint16_t green = 0;
  std::uint16_t blue = 0;
  std::uint16_t alpha = 0;
};
// Indexes into the vertex array.
struct Triangle {
  std::uint32_t v1 = 0;
  std::uint32_t v2 = 0;
  std::uint32_t v3 = 0;
};

class Dc {
 public:
  // A DC drawing on `target` (not owned). A DC without a target draws nothing and reads 0.
  explicit Dc(Bitmap* target = nullptr);
  Dc(const Dc&) = delete;
  Dc& operator=(const Dc&) = delete;
  Dc(Dc&&) noexcept = default;
  Dc& operator=(Dc&&) noexcept = default;
  ~Dc();

  Bitmap* Target() const { return target_; }
  // Points the DC at another bitmap (a memory DC selecting a bitmap); returns the previous one.
  Bitmap* SetTarget(Bitmap* target);

  // For the window system: where the window's device origin lies on the target, and the target pixels it may
  // touch (nullopt: the whole target).
  Point SurfaceOffset() const { return surfaceOffset_; }
  void SetSurfaceOffset(Point offset);
  const std::optional<Region>& SystemClip() const { return systemClip_; }
  void SetSystemClip(std::optional<Region> clip);

  // The viewport origin; the setters return the previous one.
  Point SetViewportOrg(Point origin);
  Point GetViewportOrg() const { return state_.viewportOrg; }
  Point OffsetViewportOrg(int dx, int dy);

  // The user clip, in device coordinates (relative to the surface offset, not moved by the viewport origin).
  // A null region removes it. Each answers what the effective clip is now like (NULLREGION and so on).
  int SelectClipRgn(const Region* region);
  int IntersectClipRect(const Rect& logical);
  int ExcludeClipRect(const Rect& logical);
  // The user clip as selected, nullopt when there is none.
  const std::optional<Region>& GetClipRgn() const { return state_.userClip; }
  // The bounds of the effective clip (system clip, user clip and target bounds together) in logical
  // coordinates; answers its kind, or RGN_ERROR for a null pointer.
  int GetClipBox(Rect* logical) const;
  bool PtVisible(int x, int y) const;

  // Saves origin, clip, colours, modes, pen, brush, font and layout; answers the new save level (from 1).
  int Save();
  // Goes back to the state saved at `level`, dropping it and every later one; a negative level counts back
  // from the last save (-1 is the last). False, and no change, when there is no such level.
  bool Restore(int level);

  Color SetTextColor(Color color);
  Color GetTextColor() const { return state_.textColor; }
  Color SetBkColor(Color color);
  Color GetBkColor() const { return state_.bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return state_.bkMode; }
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const { return state_.stretchMode; }
  // Kept and reported only: the text half of the platform reads it.
  std::uint32_t SetLayout(std::uint32_t layout);
  std::uint32_t GetLayout() const { return state_.layout; }
  Pen SelectPen(const Pen& pen);
  const Pen& GetPen() const { return state_.pen; }
  Brush SelectBrush(const Brush& brush);
  const Brush& GetBrush() const { return state_.brush; }
  // The font object is owned by the text half of the platform; the DC only carries it (and saves it).
  std::shared_ptr<const void> SelectFont(std::shared_ptr<const void> font);
  const std::shared_ptr<const void>& GetFont() const { return state_.font; }

  // Fills. A null brush fills nothing.
  void FillRect(const Rect& rect, const Brush& brush);
  void FillRect(const Rect& rect, Color color);
  void FillRegion(const Region& logical, const Brush& brush);
  void FrameRect(const Rect& rect, const Brush& brush);  // a 1-pixel frame just inside rect
  void InvertRect(const Rect& rect);                     // the colour bytes inverted, alpha kept
  // A pattern operation over (x, y, width, height) with the selected brush; negative sizes extend left or up.
  // False for an operation that is not a pattern one.
  bool PatBlt(int x, int y, int width, int height, std::uint32_t rop);

  // Block copy from src's (sx, sy). Source and target may be the same bitmap, overlapping too. Target pixels
  // whose source pixel lies outside the source bitmap are left alone; the source DC's clip does not apply.
  // False for an unknown operation or a source DC without a bitmap.
  bool BitBlt(int x, int y, int width, int height, const Dc& src, int sx, int sy, std::uint32_t rop);
  // Stretch copy of the source rectangle onto the target rectangle, nearest pixel or half-tone averaging by
  // this DC's stretch mode. A negative size spans from the point back (x + width .. x) and, when the signs of
  // source and target sizes differ, mirrors the picture along that axis.
  bool StretchBlt(int x, int y, int width, int height, const Dc& src, int sx, int sy, int sw, int sh,
                  std::uint32_t rop);

  // Lines with the selected pen: the end point itself is not drawn, so joined lines draw each pixel once.
  // PS_SOLID draws every pixel, PS_DOT (and the other dashed styles) every other one, the gaps in the
  // background colour when the background mode is OPAQUE; wider solid pens draw a square of their width.
  Point MoveTo(int x, int y);  // answers the previous position
  Point GetCurrentPosition() const { return state_.position; }
  void LineTo(int x, int y);
  // Outline with the pen along the rectangle's outer pixels, inside filled with the brush.
  void Rectangle(const Rect& rect);
  // Inside filled with the brush by the even-odd rule, then outlined with the pen.
  void Polygon(const Point* points, int count);
  // The classic 3-D frame. Answers the rectangle inside the edge with BF_ADJUST, else rect unchanged.
  Rect DrawEdge(const Rect& rect, unsigned edge, unsigned flags);
  // Dotted 1-pixel frame drawn by exclusive-or: drawing it twice restores the pixels.
  void DrawFocusRect(const Rect& rect);
  // Every other pixel of the 1-pixel frame in `color`.
  void DrawFocusDots(const Rect& rect, Color color);
  // The colour at a logical point (alpha dropped); 0 outside the target.
  Color GetPixel(int x, int y) const;
  // Sets one pixel (alpha 0) where the clip allows; false when it was not drawn.
  bool SetPixel(int x, int y, Color color);
  // Triangles shaded by interpolating each vertex channel (alpha too) across the triangle. A pixel belongs to a
  // triangle when its top-left corner lies inside, or on a top or left edge, so triangles that share edges
  // cover each pixel once and a rectangle split into triangles fills exactly its own pixels.
  bool GradientFillTriangles(const TriVertex* vertices, int vertexCount, const Triangle* triangles, int triangleCount);

  // ---- For the text half of the platform ----
  // Blends an 8-bit coverage mask (0 none, 255 full) through the clip: each covered pixel moves from its colour
  // towards `color` by coverage / 255 and, like everything else the platform draws, gets alpha 0. The mask's
  // top-left lands on logical (x, y); `pitch` is the distance between its rows in bytes. CLR_NONE draws nothing.
  void BlendCoverage(int x, int y, int width, int height, const std::uint8_t* coverage, std::ptrdiff_t pitch,
                     Color color);

 private:
  struct State {
    Point viewportOrg;
    std::optional<Region> userClip;
    Color textColor = 0;
    Color bkColor = Rgb(255, 255, 255);
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    std::uint32_t layout = 0;
    Pen pen;
    Brush brush = Brush{Rgb(255, 255, 255), false};
    std::shared_ptr<const void> font;
    Point position;
  };

  // Logical to target pixels, in 64 bits so that no input can overflow.
  struct Offset64 {
    std::int64_t x;
    std::int64_t y;
  };
  Offset64 Origin() const;
  Rect ToTarget(const Rect& logical) const;
  Rect ToTarget(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) const;
  // The effective clip in target pixels, disjoint rectangles.
  const std::vector<Rect>& ClipRects() const;
  Rect ClipBounds() const;
  void ClipChanged() { clipValid_ = false; }
  int ClipKind() const;
  Region DeviceArea() const;
  bool Visible(int tx, int ty) const;

  void FillTarget(const Rect& targetRect, std::uint32_t pixel);
  void XorTarget(const Rect& targetRect, std::uint32_t mask);
  void FillTargetBrush(const Rect& targetRect, const Brush& brush);
  void PlotLinePoint(int tx, int ty, bool on, std::uint32_t pixel);
  template <class Visit>
  void ForEachFramePixel(const Rect& logical, Visit visit);
  void BlitRows(const Rect& area, const Bitmap& source, Point delta, std::uint32_t rop);
  void FillTriangle(const TriVertex& a, const TriVertex& b, const TriVertex& c);

  Bitmap* target_ = nullptr;
  Point surfaceOffset_;
  std::optional<Region> systemClip_;
  State state_;
  std::vector<State> saved_;
  int dotPhase_ = 0;
  mutable bool clipValid_ = false;
  mutable std::vector<Rect> clipRects_;
};

}  // namespace pf
