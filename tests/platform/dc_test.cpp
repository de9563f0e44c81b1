/*
 * Tests the Dc drawing context on in-memory bitmaps. It covers solid fills, block copies and
 * stretches under raster operations, and clipping through surface offset, system clip, user clip
 * and viewport origin. It also covers classic edges and focus rectangles, gradient triangles,
 * lines and shapes, saved drawing states and extreme coordinates. Source bitmaps encode each
 * pixel's own coordinates, so a copied pixel shows where it came from. ExpectPixels and ExpectGrid
 * check every pixel of a result against a function or a letter picture. Solid drawing writes RGB
 * with alpha 0 while copies carry all four bytes, and the expected values reflect that.
 */
#include "platform/dc.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pf {
namespace {

std::unique_ptr<Bitmap> Filled(int width, int height, std::uint32_t pixel, bool topDown = true) {
  std::unique_ptr<Bitmap> b = Bitmap::Create(width, height, topDown);
  for (int y = 0; y < height; ++y) std::fill_n(b->Row(y), width, pixel);
  return b;
}

// Every pixel tells where it came from, with a non-zero alpha so that copies of alpha show.
std::uint32_t Numbered(int x, int y) {
  // x fills the low byte and y the next one, so (3, 2) is 0xA0000203. The 0xA0 alpha shows whether
  // a copy carried the fourth byte.
  return 0xA0000000u | static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>(x);
}
std::unique_ptr<Bitmap> NumberedBitmap(int width, int height, bool topDown = true) {
  std::unique_ptr<Bitmap> b = Bitmap::Create(width, height, topDown);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b->SetPixel(x, y, Numbered(x, y));
  }
  return b;
}

// ASSERT_EQ returns from this helper at the first wrong pixel, so one fault gives one message
// instead of one per pixel.
void ExpectPixels(const Bitmap& b, const std::function<std::uint32_t(int x, int y)>& expected) {
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      ASSERT_EQ(b.Pixel(x, y), expected(x, y))
          << "at " << x << "," << y << std::hex << " got " << b.Pixel(x, y) << " wanted " << expected(x, y);
    }
  }
}

// Pixels drawn as a picture: one letter a pixel, looked up in the legend.
void ExpectGrid(const Bitmap& b, const std::vector<std::string>& rows, const std::map<char, std::uint32_t>& legend) {
  // Rows are indexed by y and letters by x. legend.at throws for a letter the legend lacks, so a
  // typo in a picture cannot pass silently.
  ExpectPixels(b,
               [&](int x, int y) { return legend.at(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]); });
}

// The pixel a solid drawing of a colour writes: RGB in pixel order, alpha 0.
std::uint32_t Px(Color c) { return static_cast<std::uint32_t>(RedOf(c) << 16 | GreenOf(c) << 8 | BlueOf(c)); }

TEST(Dc, FillsWriteAlphaZeroWhileBlockCopiesCarryAllFourBytes) {
  std::unique_ptr<Bitmap> target = Filled(4, 4, 0xFF123456);
  Dc dc(target.get());
  dc.FillRect({1, 1, 3, 3}, Rgb(0x11, 0x22, 0x33));
  // A system colour value is resolved before filling: the classic button face 212, 208, 200 writes
  // 0x00D4D0C8.
  dc.FillRect({3, 0, 4, 1}, SysColorValue(COLOR_BTNFACE));
  dc.FillRect({0, 3, 1, 4}, SolidBrush(CLR_NONE));  // no colour: nothing
  EXPECT_EQ(target->Pixel(1, 1), 0x00112233u);
  EXPECT_EQ(target->Pixel(2, 2), 0x00112233u);
  EXPECT_EQ(target->Pixel(3, 0), 0x00D4D0C8u);
  EXPECT_EQ(target->Pixel(0, 0), 0xFF123456u);
  EXPECT_EQ(target->Pixel(0, 3), 0xFF123456u);
  EXPECT_EQ(target->Pixel(3, 3), 0xFF123456u) << "right and bottom edges are outside the rectangle";

  std::unique_ptr<Bitmap> source = NumberedBitmap(4, 4);
  Dc src(source.get());
  // SRCCOPY overwrites the earlier fills completely, alpha included.
  ASSERT_TRUE(dc.BitBlt(0, 0, 4, 4, src, 0, 0, SRCCOPY));
  ExpectPixels(*target, Numbered);
}

TEST(Dc, CopiesAreClippedBySystemClipUserClipAndTarget) {
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    std::unique_ptr<Bitmap> target = Filled(10, 10, 0, topDown);
    // The source uses the opposite row order to the target, so the copy must address rows through
    // the bitmap rather than through raw memory.
    std::unique_ptr<Bitmap> source = NumberedBitmap(10, 10, !topDown);
    Dc src(source.get());
    Dc dc(target.get());
    dc.SetSurfaceOffset({2, 3});              // the window lies at (2, 3) on its backing bitmap
    dc.SetSystemClip(Region({0, 0, 6, 10}));  // and only target columns 0..5 of it are visible
    const Region user({0, 0, 3, 3});          // device coordinates: target (2, 3) .. (5, 6)
    EXPECT_EQ(dc.SelectClipRgn(&user), SIMPLEREGION);
    dc.SetViewportOrg({1, 1});  // logical (0, 0) is target (3, 4)
    ASSERT_TRUE(dc.BitBlt(0, 0, 10, 10, src, 0, 0, SRCCOPY));
    // Logical (0, 0) lands on target (3, 4), and the user clip covers target x 2..4 and y 3..5.
    // Only x 3..4 and y 4..5 receive pixels, each from source (x - 3, y - 4). The system clip ends
    // at column 5, so it removes nothing here.
    ExpectPixels(*target,
                 [](int x, int y) { return x >= 3 && x < 5 && y >= 4 && y < 6 ? Numbered(x - 3, y - 4) : 0u; });
  }
}

TEST(Dc, TargetPixelsWhoseSourceLiesOutsideTheSourceAreLeftAlone) {
  struct Case {
    int sx, sy;
    Point sourceViewport;
  };
  for (const Case& c : {Case{-2, -1, {0, 0}}, Case{0, 0, {-2, -1}}, Case{3, 2, {0, 0}}, Case{1, 1, {2, 1}}}) {
    SCOPED_TRACE(std::to_string(c.sx) + "," + std::to_string(c.sy));
    std::unique_ptr<Bitmap> target = Filled(6, 5, 7);
    std::unique_ptr<Bitmap> source = NumberedBitmap(6, 5, false);
    Dc src(source.get());
    src.SetViewportOrg(c.sourceViewport);
    Dc dc(target.get());
    ASSERT_TRUE(dc.BitBlt(0, 0, 6, 5, src, c.sx, c.sy, SRCCOPY));
    // The source's viewport origin adds to the source coordinates. With sx = 1 and origin (2, 1),
    // target (0, 0) reads source pixel (3, 2).
    const int ox = c.sx + c.sourceViewport.x;
    const int oy = c.sy + c.sourceViewport.y;
    ExpectPixels(*target, [&](int x, int y) {
      const int fx = x + ox;
      const int fy = y + oy;
      // Wherever that source position falls outside the 6 x 5 source, the target keeps its fill of
      // 7 instead of receiving zeros.
      return fx >= 0 && fx < 6 && fy >= 0 && fy < 5 ? Numbered(fx, fy) : 7u;
    });
  }
}

TEST(Dc, OverlappingCopiesWithinOneBitmapReadThePixelsAsTheyWere) {
  for (bool topDown : {true, false}) {
    for (Point shift : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}, Point{2, 3}, Point{-3, -2}}) {
      SCOPED_TRACE(std::to_string(shift.x) + "," + std::to_string(shift.y) + (topDown ? " top-down" : " bottom-up"));
      std::unique_ptr<Bitmap> b = NumberedBitmap(8, 8, topDown);
      Dc dc(b.get());
      // The expected result uses the original pixels, as if the source had been copied aside
      // first. A shift of (1, 0) moves original (0, y) to (1, y) and leaves column 0 alone, rather
      // than smearing column 0 along the row.
      ASSERT_TRUE(dc.BitBlt(shift.x, shift.y, 8, 8, dc, 0, 0, SRCCOPY));
      ExpectPixels(*b, [&](int x, int y) {
        const int fx = x - shift.x;
        const int fy = y - shift.y;
        return fx >= 0 && fx < 8 && fy >= 0 && fy < 8 ? Numbered(fx, fy) : Numbered(x, y);
      });
    }
  }
  // A stretch onto itself too: the top-left quarter blown up over the whole bitmap.
  std::unique_ptr<Bitmap> b = NumberedBitmap(8, 8);
  Dc dc(b.get());
  // Each target pixel (x, y) takes source (x / 2, y / 2) from before the copy, even though the
  // stretch writes over its own source area.
  ASSERT_TRUE(dc.StretchBlt(0, 0, 8, 8, dc, 0, 0, 4, 4, SRCCOPY));
  ExpectPixels(*b, [](int x, int y) { return Numbered(x / 2, y / 2); });
}

TEST(Dc, RasterOperations) {
  const std::uint32_t d = 0x0F0F00F0;
  const std::uint32_t s = 0x33CC33CC;
  const std::uint32_t brush = 0x00112233;  // Rgb(0x11, 0x22, 0x33) as a pixel
  struct Case {
    std::uint32_t rop;
    std::uint32_t expected;
  };
  // Ops that combine source and destination work on all four bytes, and NOTSRCCOPY inverts the
  // alpha too. DSTINVERT keeps the destination alpha. The brush pixel has alpha 0, just as solid
  // fills do, so PATCOPY and PATINVERT show it.
  for (const Case& c : {Case{SRCCOPY, s}, Case{SRCPAINT, d | s}, Case{SRCAND, d & s}, Case{SRCINVERT, d ^ s},
                        Case{NOTSRCCOPY, ~s}, Case{PATCOPY, brush}, Case{PATINVERT, d ^ brush},
                        Case{DSTINVERT, d ^ 0x00FFFFFFu}, Case{BLACKNESS, 0}, Case{WHITENESS, 0x00FFFFFF}}) {
    SCOPED_TRACE(c.rop);
    std::unique_ptr<Bitmap> target = Filled(2, 1, d);
    std::unique_ptr<Bitmap> source = Filled(2, 1, s);
    Dc dc(target.get());
    Dc src(source.get());
    dc.SelectBrush(SolidBrush(Rgb(0x11, 0x22, 0x33)));
    ASSERT_TRUE(dc.BitBlt(0, 0, 1, 1, src, 0, 0, c.rop));
    EXPECT_EQ(target->Pixel(0, 0), c.expected);
    // The 1 x 1 blit must leave the neighbouring pixel untouched.
    EXPECT_EQ(target->Pixel(1, 0), d);
    // Both source pixels equal s, so shrinking 2 x 1 onto 1 x 1 gives the same result under any
    // stretch mode.
    ASSERT_TRUE(dc.StretchBlt(1, 0, 1, 1, src, 0, 0, 2, 1, c.rop));
    EXPECT_EQ(target->Pixel(1, 0), c.expected);
  }
  std::unique_ptr<Bitmap> target = Filled(2, 2, d);
  Dc dc(target.get());
  Dc src(target.get());
  // An unknown rop code, a pattern blit given a rop that needs a source, and a source Dc without a
  // bitmap are all refused.
  EXPECT_FALSE(dc.BitBlt(0, 0, 2, 2, src, 0, 0, 0x12345678));
  EXPECT_FALSE(dc.PatBlt(0, 0, 2, 2, SRCCOPY));
  EXPECT_FALSE(dc.BitBlt(0, 0, 2, 2, Dc(), 0, 0, SRCCOPY)) << "no source bitmap";
  dc.SelectBrush(NullBrush());
  EXPECT_TRUE(dc.PatBlt(2, 2, -2, -1, PATCOPY));  // a null brush paints nothing
  dc.SelectBrush(SolidBrush(Rgb(0x11, 0x22, 0x33)));
  EXPECT_TRUE(dc.PatBlt(2, 2, -2, -1, PATCOPY));  // negative sizes span back from the point
  // Spanning back from (2, 2) by 2 and 1 covers x 0..1 of row 1 only, so only that row takes the
  // brush.
  ExpectPixels(*target, [&](int, int y) { return y == 1 ? brush : d; });
}

TEST(Dc, NearestStretchScalesAndMirrors) {
  struct Case {
    const char* name;
    int x, w, sx, sw;                // the horizontal axis; rows are always 2 -> 4
    std::function<int(int)> column;  // source column for target column 0..3
  };
  for (const Case& c : {Case{"grow", 0, 4, 0, 2, [](int x) { return x / 2; }},
                        Case{"mirror by target", 4, -4, 0, 2, [](int x) { return 1 - x / 2; }},
                        Case{"mirror by source", 0, 4, 2, -2, [](int x) { return 1 - x / 2; }},
                        Case{"both negative", 4, -4, 2, -2, [](int x) { return x / 2; }},
                        Case{"shrink picks centres", 0, 4, 0, 8, [](int x) { return 2 * x + 1; }}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Bitmap> source = NumberedBitmap(8, 2, false);
    std::unique_ptr<Bitmap> target = Filled(4, 4, 0);
    Dc dc(target.get());
    dc.SetStretchBltMode(COLORONCOLOR);
    // Nearest sampling takes the source pixel under each target pixel's centre. Rows go from 2 to
    // 4, so target y reads source y / 2. When 8 columns shrink onto 4, target x has its centre at
    // source 2x + 1. A negative width on one side mirrors the image, and negative widths on both
    // sides cancel out.
    ASSERT_TRUE(dc.StretchBlt(c.x, 0, c.w, 4, Dc(source.get()), c.sx, 0, c.sw, 2, SRCCOPY));
    ExpectPixels(*target, [&](int x, int y) { return Numbered(c.column(x), y / 2); });
  }
}

TEST(Dc, HalftoneStretchAveragesTheSourceAreaOfEachTargetPixel) {
  std::unique_ptr<Bitmap> square = Bitmap::Create(2, 2);
  square->SetPixel(0, 0, 0x10203040);
  square->SetPixel(1, 0, 0x30405060);
  square->SetPixel(0, 1, 0x50607080);
  square->SetPixel(1, 1, 0x708090A0);
  std::unique_ptr<Bitmap> target = Filled(2, 1, 0);
  Dc dc(target.get());
  Dc src(square.get());
  dc.SetStretchBltMode(HALFTONE);
  ASSERT_TRUE(dc.StretchBlt(0, 0, 1, 1, src, 0, 0, 2, 2, SRCCOPY));
  // Each channel is the mean of the four pixels, e.g. red (0x20 + 0x40 + 0x60 + 0x80) / 4 = 0x50.
  EXPECT_EQ(target->Pixel(0, 0), 0x40506070u) << "all four channels averaged, alpha too";
  dc.SetStretchBltMode(COLORONCOLOR);
  ASSERT_TRUE(dc.StretchBlt(1, 0, 1, 1, src, 0, 0, 2, 2, SRCCOPY));
  // The centre of the single target pixel falls at source (1, 1), the corner where both halves
  // meet, so nearest picks that pixel.
  EXPECT_EQ(target->Pixel(1, 0), 0x708090A0u) << "nearest takes one pixel";

  // Three pixels onto two: each target pixel covers one and a half source pixels.
  std::unique_ptr<Bitmap> row = Bitmap::Create(3, 1);
  row->SetPixel(0, 0, 0x00);
  row->SetPixel(1, 0, 0x30);
  row->SetPixel(2, 0, 0x60);
  dc.SetStretchBltMode(HALFTONE);
  ASSERT_TRUE(dc.StretchBlt(0, 0, 2, 1, Dc(row.get()), 0, 0, 3, 1, SRCCOPY));
  EXPECT_EQ(target->Pixel(0, 0), 0x10u);  // (2 * 0x00 + 0x30) / 3
  EXPECT_EQ(target->Pixel(1, 0), 0x50u);  // (0x30 + 2 * 0x60) / 3
}

TEST(Dc, DrawEdgeDrawsTheClassicFramesInSystemColours) {
  // '.' is the untouched background. Its 0xFF alpha sets it apart from drawn pixels, which have
  // alpha 0, so L and F can share a colour yet still differ from the background.
  const std::map<char, std::uint32_t> legend = {{'L', Px(Rgb(212, 208, 200))}, {'D', Px(Rgb(64, 64, 64))},
                                                {'H', Px(Rgb(255, 255, 255))}, {'S', Px(Rgb(128, 128, 128))},
                                                {'F', Px(Rgb(212, 208, 200))}, {'.', 0xFF000000u}};
  struct Case {
    const char* name;
    unsigned edge, flags;
    std::vector<std::string> picture;
  };
  // In each picture the right and bottom lines own the top-right and bottom-left corners, so
  // raised draws its top row as LLLLD. A second layer sits one pixel further in with its own
  // colour pair. BF_FLAT swaps the 3D pairs for a shadow line with a face line inside.
  for (const Case& c :
       {Case{"raised", EDGE_RAISED, BF_RECT, {"LLLLD", "LHHSD", "LH.SD", "LSSSD", "DDDDD"}},
        Case{"sunken", EDGE_SUNKEN, BF_RECT, {"SSSSH", "SDDLH", "SD.LH", "SLLLH", "HHHHH"}},
        Case{"etched", EDGE_ETCHED, BF_RECT, {"SSSSH", "SHHSH", "SH.SH", "SSSSH", "HHHHH"}},
        Case{"bump", EDGE_BUMP, BF_RECT, {"LLLLD", "LDDLD", "LD.LD", "LLLLD", "DDDDD"}},
        Case{"one layer lies on the edge", BDR_SUNKENINNER, BF_RECT, {"DDDDL", "D...L", "D...L", "D...L", "LLLLL"}},
        Case{"top and left only", EDGE_RAISED, BF_LEFT | BF_TOP, {"LLLLL", "LHHHH", "LH...", "LH...", "LH..."}},
        Case{"middle", EDGE_SUNKEN, BF_RECT | BF_MIDDLE, {"SSSSH", "SDDLH", "SDFLH", "SLLLH", "HHHHH"}},
        Case{"flat", EDGE_RAISED, BF_RECT | BF_FLAT, {"SSSSS", "SFFFS", "SF.FS", "SFFFS", "SSSSS"}}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Bitmap> b = Filled(5, 5, 0xFF000000);
    Dc dc(b.get());
    // Without BF_ADJUST the rectangle comes back unchanged.
    EXPECT_EQ(dc.DrawEdge({0, 0, 5, 5}, c.edge, c.flags), (Rect{0, 0, 5, 5}));
    ExpectGrid(*b, c.picture, legend);
  }
  std::unique_ptr<Bitmap> b = Filled(6, 6, 0);
  Dc dc(b.get());
  // BF_ADJUST shrinks the rectangle by one pixel per drawn layer on each drawn side. The two-layer
  // raised edge gives {2, 2, 4, 4}. One inner layer on the left and bottom moves only those sides,
  // giving {1, 0, 6, 5}.
  EXPECT_EQ(dc.DrawEdge({0, 0, 6, 6}, EDGE_RAISED, BF_RECT | BF_ADJUST), (Rect{2, 2, 4, 4}));
  EXPECT_EQ(dc.DrawEdge({0, 0, 6, 6}, BDR_RAISEDINNER, BF_LEFT | BF_BOTTOM | BF_ADJUST), (Rect{1, 0, 6, 5}));
}

TEST(Dc, SystemColourRedirectRecoloursDrawEdgeUntilCleared) {
  std::unique_ptr<Bitmap> b = Filled(4, 4, 0);
  Dc dc(b.get());
  SysColorRedirect redirect;
  redirect.sysColor = [](int index) -> std::optional<Color> {
    if (index == COLOR_3DLIGHT) return Rgb(1, 2, 3);
    if (index == COLOR_BTNSHADOW) return Rgb(4, 5, 6);
    return std::nullopt;
  };
  SetSysColorRedirect(redirect);
  dc.DrawEdge({0, 0, 4, 4}, EDGE_RAISED, BF_RECT);
  EXPECT_EQ(b->Pixel(0, 0), Px(Rgb(1, 2, 3)));
  // On a raised 4 x 4 frame, (0, 0) belongs to the outer top-left line drawn in COLOR_3DLIGHT. (2,
  // 2) belongs to the inner bottom-right line drawn in COLOR_BTNSHADOW.
  EXPECT_EQ(b->Pixel(2, 2), Px(Rgb(4, 5, 6)));
  EXPECT_EQ(b->Pixel(1, 1), Px(Rgb(255, 255, 255))) << "a colour the redirect does not name stays classic";
  ClearSysColorRedirect();
  dc.DrawEdge({0, 0, 4, 4}, EDGE_RAISED, BF_RECT);
  EXPECT_EQ(b->Pixel(0, 0), Px(Rgb(212, 208, 200)));
  EXPECT_EQ(b->Pixel(2, 2), Px(Rgb(128, 128, 128)));
}

TEST(Dc, FocusRectangleInvertsEveryOtherFramePixelOnceAndTwiceRestores) {
  struct Case {
    Rect rect;
    Point surfaceOffset;
  };
  // The cases cover a full frame, frames offset on the surface, one-pixel-wide and one-pixel-tall
  // frames, and a 2 x 2 frame made entirely of edge pixels.
  for (const Case& c : {Case{{0, 0, 6, 5}, {0, 0}}, Case{{1, 1, 5, 4}, {1, 0}}, Case{{2, 0, 3, 5}, {0, 0}},
                        Case{{0, 2, 6, 3}, {0, 1}}, Case{{0, 0, 2, 2}, {0, 0}}}) {
    SCOPED_TRACE(std::to_string(c.rect.left) + "," + std::to_string(c.rect.top) + "," + std::to_string(c.rect.right) +
                 "," + std::to_string(c.rect.bottom));
    std::unique_ptr<Bitmap> b = NumberedBitmap(8, 6);
    Dc dc(b.get());
    dc.SetSurfaceOffset(c.surfaceOffset);
    const Rect r = c.rect.Offset(c.surfaceOffset.x, c.surfaceOffset.y);  // in target pixels
    auto onFrame = [&](int x, int y) {
      return r.Contains({x, y}) && (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1);
    };
    // The dots follow the window's own coordinates, not the backing bitmap's.
    auto isDot = [&](int x, int y) { return ((x - c.surfaceOffset.x + y - c.surfaceOffset.y) & 1) == 0; };
    dc.DrawFocusRect(c.rect);
    ExpectPixels(
        *b, [&](int x, int y) { return onFrame(x, y) && isDot(x, y) ? Numbered(x, y) ^ 0x00FFFFFFu : Numbered(x, y); });
    dc.DrawFocusRect(c.rect);
    ExpectPixels(*b, Numbered);
    // DrawFocusDots paints the same dots with a solid colour instead of inverting them.
    dc.DrawFocusDots(c.rect, Rgb(9, 8, 7));
    ExpectPixels(*b, [&](int x, int y) { return onFrame(x, y) && isDot(x, y) ? Px(Rgb(9, 8, 7)) : Numbered(x, y); });
  }
}

TEST(Dc, TriangleGradientsFillExactlyTheirPixelsWithExactCorners) {
  // Two triangles splitting a rectangle, drawn through a viewport origin.
  std::unique_ptr<Bitmap> b = Filled(12, 9, 0x12345678);
  Dc dc(b.get());
  dc.SetViewportOrg({1, 2});
  // Channels are 16-bit with the colour in the high byte, so 0xFF00 writes 0xFF. Unlike solid
  // fills, the gradient writes its alpha as well.
  const TriVertex v[] = {{1, -1, 0xFF00, 0, 0, 0xFF00},
                         {7, -1, 0, 0xFF00, 0, 0xFF00},
                         {7, 3, 0, 0, 0xFF00, 0x8000},
                         {1, 3, 0xFF00, 0xFF00, 0xFF00, 0xFF00}};
  const Triangle t[] = {{0, 1, 2}, {0, 2, 3}};
  ASSERT_TRUE(dc.GradientFillTriangles(v, 4, t, 2));
  // The vertices span logical (1, -1) to (7, 3), and the viewport origin (1, 2) moves them to
  // target (2, 1) to (8, 5). As with rectangles, the right and bottom edges stay unfilled.
  const Rect rect{2, 1, 8, 5};  // target pixels
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 12; ++x) EXPECT_EQ(b->Pixel(x, y) != 0x12345678u, rect.Contains({x, y})) << x << "," << y;
  }
  EXPECT_EQ(b->Pixel(2, 1), 0xFFFF0000u) << "the top-left corner is the vertex colour";
  EXPECT_EQ(b->Pixel(5, 1), 0xFF7F7F00u) << "half way from red to green";
  EXPECT_EQ(b->Pixel(2, 3), 0xFFFF7F7Fu) << "half way down from red to white";

  // The skin's four-triangle gradient: the centre vertex's pixel gets the centre colour exactly, and the four
  // triangles between them cover the rectangle without a gap.
  std::unique_ptr<Bitmap> g = Filled(11, 11, 0x12345678);
  Dc gdc(g.get());
  const TriVertex corners[] = {{1, 1, 0, 0, 0, 0xFF00},
                               {5, 5, 0xAB00, 0xCD00, 0xEF00, 0xFF00},
                               {10, 1, 0xFF00, 0, 0, 0xFF00},
                               {10, 10, 0, 0xFF00, 0, 0xFF00},
                               {1, 10, 0, 0, 0xFF00, 0xFF00}};
  // All four triangles share the centre vertex 1. Between them they cover x 1..9 and y 1..9
  // exactly once, with no gap and no spill.
  const Triangle four[] = {{0, 1, 2}, {1, 2, 3}, {0, 1, 4}, {4, 1, 3}};
  ASSERT_TRUE(gdc.GradientFillTriangles(corners, 5, four, 4));
  EXPECT_EQ(g->Pixel(5, 5), 0xFFABCDEFu);
  EXPECT_EQ(g->Pixel(1, 1), 0xFF000000u);
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 11; ++x) {
      EXPECT_EQ(g->Pixel(x, y) != 0x12345678u, x >= 1 && x < 10 && y >= 1 && y < 10) << x << "," << y;
    }
  }
  const Triangle bad[] = {{0, 1, 9}};
  EXPECT_TRUE(gdc.GradientFillTriangles(corners, 5, bad, 1)) << "a triangle naming no vertex is skipped";
  // A null vertex array fails the whole call.
  EXPECT_FALSE(gdc.GradientFillTriangles(nullptr, 5, four, 4));
}

TEST(Dc, SaveAndRestoreBringBackTheWholeDrawingState) {
  std::unique_ptr<Bitmap> b = Filled(10, 10, 0);
  Dc dc(b.get());
  const auto fontA = std::make_shared<int>(1);
  const auto fontB = std::make_shared<int>(2);
  // Every piece of state is derived from n, so each saved level can be recognised. Odd and even
  // values of n switch the modes, so neighbouring levels differ in every setting.
  auto setState = [&](int n, std::shared_ptr<const void> font) {
    dc.SetViewportOrg({n, n});
    const Region clip({0, 0, n, n});
    dc.SelectClipRgn(&clip);
    dc.SetTextColor(Rgb(n, 0, 0));
    dc.SetBkColor(Rgb(0, n, 0));
    dc.SetBkMode(n % 2 ? TRANSPARENT : OPAQUE);
    dc.SetStretchBltMode(n % 2 ? HALFTONE : COLORONCOLOR);
    dc.SetLayout(n % 2 ? LAYOUT_RTL : 0);
    dc.SelectPen(CreatePen(PS_DOT, n, Rgb(0, 0, n)));
    dc.SelectBrush(SolidBrush(Rgb(n, n, 0)));
    dc.SelectFont(std::move(font));
    dc.MoveTo(n, -n);
  };
  auto expectState = [&](int n, const std::shared_ptr<const void>& font) {
    EXPECT_EQ(dc.GetViewportOrg(), (Point{n, n}));
    EXPECT_EQ(dc.GetClipRgn(), Region({0, 0, n, n}));
    EXPECT_EQ(dc.GetTextColor(), Rgb(n, 0, 0));
    EXPECT_EQ(dc.GetBkColor(), Rgb(0, n, 0));
    EXPECT_EQ(dc.GetBkMode(), n % 2 ? TRANSPARENT : OPAQUE);
    EXPECT_EQ(dc.GetStretchBltMode(), n % 2 ? HALFTONE : COLORONCOLOR);
    EXPECT_EQ(dc.GetLayout(), n % 2 ? LAYOUT_RTL : 0u);
    EXPECT_EQ(dc.GetPen(), CreatePen(PS_DOT, n, Rgb(0, 0, n)));
    EXPECT_EQ(dc.GetBrush(), SolidBrush(Rgb(n, n, 0)));
    EXPECT_EQ(dc.GetFont(), font);
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{n, -n}));
  };
  setState(3, fontA);
  // Save returns the new depth of the saved-state stack.
  EXPECT_EQ(dc.Save(), 1);
  setState(4, fontB);
  EXPECT_EQ(dc.Save(), 2);
  setState(5, nullptr);
  // -1 restores the most recent save and removes it.
  EXPECT_TRUE(dc.Restore(-1));
  expectState(4, fontB);
  // Restoring level 2 popped it, so the next Save is numbered 2 again.
  EXPECT_EQ(dc.Save(), 2);
  setState(6, nullptr);
  // Restoring to level 1 also discards level 2 above it.
  EXPECT_TRUE(dc.Restore(1));  // back past level 2 in one go
  expectState(3, fontA);
  // The restored viewport (3, 3) maps logical (-3, -3) to device (0, 0). The restored clip {0, 0,
  // 3, 3} then limits the fill to the 3 x 3 corner.
  dc.FillRect({-3, -3, 10, 10}, Rgb(255, 0, 0));  // the restored clip and origin are the ones in force
  ExpectPixels(*b, [](int x, int y) { return x < 3 && y < 3 ? Px(Rgb(255, 0, 0)) : 0u; });
  // Restoring to level 1 consumed it too. With nothing saved, every level fails and the state is
  // left as it was.
  for (int level : {1, -1, 0, 5, -5}) EXPECT_FALSE(dc.Restore(level)) << level;
  expectState(3, fontA);
}

TEST(Dc, ClipBoxReportsTheEffectiveClipInLogicalCoordinates) {
  std::unique_ptr<Bitmap> b = Filled(10, 10, 0);
  Dc dc(b.get());
  Rect box;
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, (Rect{0, 0, 10, 10}));
  EXPECT_EQ(dc.GetClipRgn(), std::nullopt);
  dc.SetViewportOrg({2, 3});
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  // With origin (2, 3), the device box 0..10 shows in logical coordinates as -2..8 and -3..7.
  EXPECT_EQ(box, (Rect{-2, -3, 8, 7}));
  EXPECT_EQ(dc.ExcludeClipRect({1, 1, 3, 3}), COMPLEXREGION);  // a hole at device (3, 4) .. (5, 6)
  EXPECT_FALSE(dc.PtVisible(1, 1));
  EXPECT_TRUE(dc.PtVisible(0, 0));
  EXPECT_EQ(dc.GetClipRgn(), Region::Subtract(Region({0, 0, 10, 10}), Region({3, 4, 5, 6})));
  // A rectangle entirely outside the current clip empties it.
  EXPECT_EQ(dc.IntersectClipRect({20, 20, 30, 30}), NULLREGION);
  EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
  EXPECT_TRUE(box.IsEmpty());
  // A null region removes the user clip, so the whole bitmap is visible again.
  EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
  // A selected region is in device coordinates: the viewport origin does not move it.
  const Region corner({0, 0, 2, 2});
  dc.SelectClipRgn(&corner);
  // Logical (-2, -3) is device (0, 0), inside the corner region. Logical (0, 0) is device (2, 3),
  // outside it.
  EXPECT_TRUE(dc.PtVisible(-2, -3));
  EXPECT_FALSE(dc.PtVisible(0, 0));
  EXPECT_EQ(dc.GetClipRgn(), corner);
  // The window system's offset and clip take part too.
  dc.SelectClipRgn(nullptr);
  dc.SetViewportOrg({0, 0});
  dc.SetSurfaceOffset({3, 0});
  dc.SetSystemClip(Region({0, 0, 5, 10}));
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  // With surface offset 3, window device x equals target x minus 3. System-clip columns 0..4
  // therefore appear as -3..2.
  EXPECT_EQ(box, (Rect{-3, 0, 2, 10}));
  EXPECT_EQ(dc.GetClipBox(nullptr), RGN_ERROR);
}

TEST(Dc, ADcWithoutTargetDrawsNothingAndReadsZero) {
  // A default Dc has no target bitmap.
  Dc dc;
  std::unique_ptr<Bitmap> source = NumberedBitmap(2, 2);
  dc.FillRect({0, 0, 5, 5}, Rgb(1, 2, 3));
  dc.DrawEdge({0, 0, 5, 5}, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  dc.DrawFocusRect({0, 0, 5, 5});
  dc.MoveTo(0, 0);
  dc.LineTo(5, 5);
  const Point arrow[] = {{0, 0}, {4, 0}, {2, 2}};
  dc.Polygon(arrow, 3);
  // Copies into a Dc without a target succeed with nothing to draw, while SetPixel reports
  // failure.
  EXPECT_TRUE(dc.BitBlt(0, 0, 2, 2, Dc(source.get()), 0, 0, SRCCOPY));
  EXPECT_TRUE(dc.StretchBlt(0, 0, 4, 4, Dc(source.get()), 0, 0, 2, 2, SRCCOPY));
  EXPECT_FALSE(dc.SetPixel(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(0, 0), 0u);
  Rect box{1, 1, 2, 2};
  // The box passed in is overwritten with an empty one.
  EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_EQ(dc.ExcludeClipRect({0, 0, 1, 1}), NULLREGION);
  // Reading from it gives nothing to copy.
  std::unique_ptr<Bitmap> target = Filled(2, 2, 5);
  EXPECT_FALSE(Dc(target.get()).BitBlt(0, 0, 2, 2, dc, 0, 0, SRCCOPY));
  ExpectPixels(*target, [](int, int) { return 5u; });
}

TEST(Dc, LinesLeaveOutTheirEndPointAndDotsAlternate) {
  const std::uint32_t pen = Px(Rgb(0, 0, 200));
  const std::uint32_t bk = Px(Rgb(0, 90, 0));
  struct Case {
    const char* name;
    int style, width, bkMode;
    std::vector<Point> path;
    std::vector<std::string> picture;
  };
  // Each segment stops short of its end point. A shallow line steps rows at the nearest pixel. The
  // dot pattern counts pixels across segments, so after the first segment's x 0..2 the corner (3,
  // 0) is a gap. A width-3 pen covers a 3-pixel square around each drawn point, so x 2..3 spread
  // to x 1..4.
  for (const Case& c : {
           // (5, 1) is drawn only as the start of the second segment, and (5, 4) is never drawn.
           Case{"corner",
                PS_SOLID,
                1,
                OPAQUE,
                {{1, 1}, {5, 1}, {5, 4}},
                {"......", ".PPPPP", ".....P", ".....P", "......"}},
           Case{"shallow slope rounds to the nearest row",
                PS_SOLID,
                1,
                OPAQUE,
                {{0, 0}, {6, 2}},
                {"PP....", "..PPP.", ".....P", "......", "......"}},
           Case{"dots, transparent gaps",
                PS_DOT,
                1,
                TRANSPARENT,
                {{0, 2}, {6, 2}},
                {"......", "......", "P.P.P.", "......", "......"}},
           Case{"dots, opaque gaps",
                PS_DOT,
                1,
                OPAQUE,
                {{0, 2}, {6, 2}},
                {"......", "......", "PBPBPB", "......", "......"}},
           Case{"the dots carry on round a corner",
                PS_DOT,
                1,
                TRANSPARENT,
                {{0, 0}, {3, 0}, {3, 4}},
                {"P.P...", "...P..", "......", "...P..", "......"}},
           Case{"wide pens draw a square",
                PS_SOLID,
                3,
                OPAQUE,
                {{2, 2}, {4, 2}},
                {"......", ".PPPP.", ".PPPP.", ".PPPP.", "......"}},
           Case{"endless lines draw their visible part",
                PS_SOLID,
                1,
                OPAQUE,
                {{INT_MIN, 3}, {INT_MAX, 3}, {INT_MAX, INT_MIN}},
                {"......", "......", "......", "PPPPPP", "......"}},
           Case{"a null pen draws nothing",
                PS_NULL,
                1,
                OPAQUE,
                {{0, 0}, {5, 0}},
                {"......", "......", "......", "......", "......"}},
       }) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Bitmap> b = Filled(6, 5, 0xFF000000);
    Dc dc(b.get());
    dc.SelectPen(CreatePen(c.style, c.width, Rgb(0, 0, 200)));
    dc.SetBkColor(Rgb(0, 90, 0));
    dc.SetBkMode(c.bkMode);
    dc.MoveTo(c.path[0].x, c.path[0].y);
    for (std::size_t i = 1; i < c.path.size(); ++i) dc.LineTo(c.path[i].x, c.path[i].y);
    // The current position moves to the last point even when a null pen drew nothing.
    EXPECT_EQ(dc.GetCurrentPosition(), c.path.back());
    ExpectGrid(*b, c.picture, {{'P', pen}, {'B', bk}, {'.', 0xFF000000u}});
  }
}

TEST(Dc, RectanglesAndPolygonsFillWithTheBrushAndOutlineWithThePen) {
  const std::map<char, std::uint32_t> legend = {{'P', Px(Rgb(1, 0, 0))}, {'B', Px(Rgb(0, 2, 0))}, {'.', 0xFF000000u}};
  std::unique_ptr<Bitmap> b = Filled(6, 5, 0xFF000000);
  Dc dc(b.get());
  dc.SelectPen(CreatePen(PS_SOLID, 1, Rgb(1, 0, 0)));
  dc.SelectBrush(SolidBrush(Rgb(0, 2, 0)));
  dc.Rectangle({1, 1, 5, 5});
  // The outline runs along the rectangle's last inner column and row, x 1..4 and y 1..4. The brush
  // fills inside the outline.
  ExpectGrid(*b, {"......", ".PPPP.", ".PBBP.", ".PBBP.", ".PPPP."}, legend);

  b = Filled(6, 5, 0xFF000000);
  // SetTarget moves the Dc to the new bitmap while keeping the selected pen and brush.
  dc.SetTarget(b.get());
  dc.SelectPen(CreatePen(PS_NULL, 1, 0));
  const Point arrow[] = {{0, 0}, {4, 0}, {2, 2}};  // a small down arrow: pixel centres inside are filled
  dc.Polygon(arrow, 3);
  // Row 0's pixel centres at y 0.5 lie between edges at x 0.5 and 3.5, and row 1's between 1.5 and
  // 2.5. The picture shows a centre on a left edge filled and a centre on a right edge left empty.
  ExpectGrid(*b, {"BBB...", ".B....", "......", "......", "......"}, legend);
  dc.SelectPen(CreatePen(PS_SOLID, 1, Rgb(1, 0, 0)));
  dc.SetViewportOrg({1, 1});
  dc.Polygon(arrow, 3);
  for (Point p : arrow) EXPECT_EQ(b->Pixel(p.x + 1, p.y + 1), legend.at('P')) << "the outline passes every corner";
  EXPECT_EQ(dc.GetCurrentPosition(), (Point{0, 0})) << "shapes leave the current position alone";
}

TEST(Dc, ExtremeArgumentsDrawTheirVisiblePartAndNeverOverflow) {
  std::unique_ptr<Bitmap> b = Filled(4, 4, 0);
  std::unique_ptr<Bitmap> dot = Filled(1, 1, 0xAB000001);
  std::unique_ptr<Bitmap> tile = NumberedBitmap(4, 4);
  Dc dc(b.get());
  Dc src(dot.get());

  dc.FillRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, Rgb(9, 0, 0));
  ExpectPixels(*b, [](int, int) { return 0x00090000u; });
  // A 1 x 1 source placed at INT_MIN, or read at INT_MAX, overlaps none of the target, so nothing
  // changes.
  EXPECT_TRUE(dc.BitBlt(INT_MAX, INT_MAX, INT_MAX, INT_MAX, src, INT_MIN, INT_MIN, SRCCOPY));
  EXPECT_TRUE(dc.BitBlt(0, 0, 4, 4, src, INT_MAX, INT_MIN, SRCCOPY));
  // A negative size spanning back from INT_MIN lies entirely below the representable range and
  // draws nothing.
  EXPECT_TRUE(dc.PatBlt(INT_MIN, INT_MIN, INT_MIN, INT_MIN, WHITENESS));
  ExpectPixels(*b, [](int, int) { return 0x00090000u; });

  // One source pixel stretched over an endless target covers all of the bitmap.
  EXPECT_TRUE(dc.StretchBlt(-1000, -1000, INT_MAX, INT_MAX, src, 0, 0, 1, 1, SRCCOPY));
  ExpectPixels(*b, [](int, int) { return 0xAB000001u; });
  // Spanning back from (2, 4) covers columns 0..1 of every row. Each of those pixels takes the
  // single source pixel (0, 0).
  EXPECT_TRUE(dc.StretchBlt(2, 4, INT_MIN, INT_MIN, Dc(tile.get()), 0, 0, 1, 1, SRCCOPY));
  ExpectPixels(*b, [](int x, int) { return x < 2 ? Numbered(0, 0) : 0xAB000001u; });
  // Half-tone over a source rectangle far larger than its bitmap counts only the pixels that exist.
  dc.SetStretchBltMode(HALFTONE);
  EXPECT_TRUE(dc.StretchBlt(0, 0, 2, 1, Dc(tile.get()), 0, 0, INT_MAX, 1, SRCCOPY));
  EXPECT_EQ(b->Pixel(0, 0), 0xA0000002u) << "average of (0, 0) .. (3, 0): x 1.5 rounds to 2";
  EXPECT_EQ(b->Pixel(1, 0), Numbered(0, 0)) << "covers no existing pixel, left alone";

  const Point huge[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
  dc.SelectPen(CreatePen(PS_NULL, 1, 0));
  dc.SelectBrush(SolidBrush(Rgb(7, 0, 0)));
  dc.Polygon(huge, 4);
  ExpectPixels(*b, [](int, int) { return 0x00070000u; });

  // Pens and rectangles of any size: the parts that reach the bitmap are drawn.
  dc.SelectPen(Pen{PS_SOLID, INT_MAX, Rgb(3, 0, 0)});
  dc.SelectBrush(SolidBrush(Rgb(4, 0, 0)));
  dc.Rectangle({INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  // The huge outline lies far outside the bitmap, so only the brush interior reaches it.
  ExpectPixels(*b, [](int, int) { return 0x00040000u; });
  dc.DrawEdge({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  // BF_MIDDLE fills the inside with the button face, and the frame lines lie off the bitmap.
  ExpectPixels(*b, [](int, int) { return Px(GetSysColor(COLOR_BTNFACE)); });
  dc.MoveTo(INT_MIN, 0);
  dc.LineTo(INT_MAX, 0);
  // An INT_MAX-wide pen along y 0 covers the whole 4 x 4 bitmap.
  ExpectPixels(*b, [](int, int) { return 0x00030000u; });

  const TriVertex far[] = {{INT_MIN, INT_MIN, 0x0500, 0, 0, 0},
                           {INT_MAX, INT_MIN, 0x0500, 0, 0, 0},
                           {INT_MAX, INT_MAX, 0x0500, 0, 0, 0},
                           {INT_MIN, INT_MAX, 0x0500, 0, 0, 0}};
  const Triangle halves[] = {{0, 1, 2}, {0, 2, 3}};
  EXPECT_TRUE(dc.GradientFillTriangles(far, 4, halves, 2));
  // Every vertex has red 0x0500 and alpha 0, so each pixel becomes 0x00050000.
  ExpectPixels(*b, [](int, int) { return 0x00050000u; });

  // Two offsets of INT_MAX push the origin far beyond the bitmap, so the fill, the focus rectangle
  // and PtVisible all find nothing on the surface.
  dc.OffsetViewportOrg(INT_MAX, INT_MAX);
  dc.OffsetViewportOrg(INT_MAX, INT_MAX);
  dc.FillRect({0, 0, INT_MAX, INT_MAX}, Rgb(1, 1, 1));
  dc.DrawFocusRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  EXPECT_FALSE(dc.PtVisible(INT_MIN, INT_MIN));
  ExpectPixels(*b, [](int, int) { return 0x00050000u; });
}

}  // namespace
}  // namespace pf
