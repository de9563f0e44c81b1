// Fonts, measuring and drawing text with the format flags. Where text lands is read back from the pixels.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "platform/frame_metrics.h"

namespace pf {

// Rectangles in failure messages; internal to this file.
static void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

// White with a full alpha byte, so that the pixels text touches show by their alpha 0.
constexpr std::uint32_t kPaper = 0xFFFFFFFFu;
// Label text whose measured width the first font test holds between 100 and 120 pixels.
constexpr const char* kLabel = "Tool Corner radius (mm)";

// Builds the face these tests draw with. A negative height sets the character height, a positive
// one the whole cell, as the heights test checks.
std::shared_ptr<const Font> Tahoma(int height = -11, int weight = FW_NORMAL, bool italic = false,
                                   bool underline = false) {
  return Font::Create("Tahoma", height, weight, italic, underline);
}

// A bitmap with a DC drawing black text on a transparent background.
struct Canvas {
  // Every pixel is filled with paper first so that Touched can tell drawn pixels from background.
  // Transparent background mode means only glyph coverage changes pixels.
  explicit Canvas(int width = 200, int height = 60, std::uint32_t paper = kPaper,
                  std::shared_ptr<const Font> font = Tahoma())
      : bitmap(Bitmap::Create(width, height)), dc(bitmap.get()), paper(paper) {
    for (int y = 0; y < height; ++y) std::fill_n(bitmap->Row(y), width, paper);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(Rgb(0, 0, 0));
    SelectFont(dc, std::move(font));
  }
  // The rectangle is taken by value, so any change DrawText makes to it never reaches the caller's
  // box.
  int Draw(std::string_view text, Rect rect, unsigned format) { return DrawText(dc, text, &rect, format); }
  std::uint32_t At(int x, int y) const { return bitmap->Pixel(x, y); }
  bool Touched(int x, int y) const { return At(x, y) != paper; }
  // The bounds of every pixel that is no longer paper; empty when nothing was drawn.
  Rect Ink() const {
    // Starts from the default, empty rectangle and grows by each touched pixel.
    Rect ink;
    for (int y = 0; y < bitmap->Height(); ++y) {
      for (int x = 0; x < bitmap->Width(); ++x) {
        if (Touched(x, y)) ink = Union(ink, {x, y, x + 1, y + 1});
      }
    }
    return ink;
  }

  // bitmap must stay declared before dc, because dc's initialiser calls bitmap.get() and members
  // are initialised in declaration order.
  std::unique_ptr<Bitmap> bitmap;
  Dc dc;
  std::uint32_t paper;
};

::testing::AssertionResult SamePixels(const Canvas& a, const Canvas& b) {
  // Walks a's size only, so b must be at least as large as a; the first differing pixel is
  // reported with both values in hex.
  for (int y = 0; y < a.bitmap->Height(); ++y) {
    for (int x = 0; x < a.bitmap->Width(); ++x) {
      if (a.At(x, y) != b.At(x, y)) {
        std::ostringstream out;
        out << "first difference at " << x << "," << y << std::hex << ": " << a.At(x, y) << " vs " << b.At(x, y);
        return ::testing::AssertionFailure() << out.str();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Cell height of the default test font, the unit in which DrawText's returned heights count lines.
int LineHeight() { return Tahoma()->Metrics().height; }

// ---- Fonts ----

TEST(Font, AMissingFaceFallsBackToAMetricCloseSansFaceAndTheMainWindowLabelFits) {
  const std::shared_ptr<const Font> font = Tahoma();
  EXPECT_EQ(font->FaceName(), "Tahoma");
  EXPECT_EQ(font->FamilyName(), "Liberation Sans");
  // MeasureText gives the single-line extent: its height is one cell, as checked below.
  const Size label = MeasureText(*font, kLabel);
  // The label starts at x = 49 and must end before the field at x = 170.
  EXPECT_LE(label.cx, 120);
  EXPECT_GE(label.cx, 100);
  EXPECT_EQ(label.cy, font->Metrics().height);
  // An unknown name and an empty name land on the same fallback family.
  EXPECT_EQ(Font::Create("No Such Face At All", -11)->FamilyName(), "Liberation Sans");
  EXPECT_EQ(Font::Create("", -11)->FamilyName(), "Liberation Sans");

  // Bold glyphs are wider, so the same label measures wider.
  EXPECT_GT(MeasureText(*Tahoma(-11, FW_BOLD), kLabel).cx, label.cx);
  // Empty text measures zero both ways rather than one empty line high.
  EXPECT_EQ(MeasureText(*font, ""), (Size{0, 0}));
}

TEST(Font, HeightsFollowTheClassicConvention) {
  struct Case {
    int height;
    // Zero in this field or the next means the case does not set that value, so it is not checked.
    int cell;       // ascent + descent, when the height fixes it
    int character;  // cell - internal leading, when the height fixes that
  };
  // Negative heights set the character height (cell minus internal leading), positive ones the
  // whole cell; e.g. -11 expects height - internalLeading == 11, while 13 expects height == 13.
  for (const Case& c : {Case{-11, 0, 11}, Case{-19, 0, 19}, Case{13, 13, 0}, Case{24, 24, 0}}) {
    SCOPED_TRACE(c.height);
    const FontMetrics m = Tahoma(c.height)->Metrics();
    EXPECT_EQ(m.ascent + m.descent, m.height);
    if (c.cell) {
      EXPECT_EQ(m.height, c.cell);
    }
    if (c.character) {
      EXPECT_EQ(m.height - m.internalLeading, c.character);
    }
    EXPECT_GT(m.aveCharWidth, 0);
    EXPECT_GE(m.underlinePosition, 1);
    // The underline has to fit inside the descent, with one pixel of slack.
    EXPECT_LE(m.underlinePosition + m.underlineThickness, m.descent + 1);
  }
  // Height 0 is the default GUI font's size; absurd heights are limited.
  EXPECT_EQ(Tahoma(0)->Metrics().height, DefaultGuiFont()->Metrics().height);
  // A height of -100000 is limited to a cell between 1000 and 1400 pixels.
  EXPECT_LE(Tahoma(-100000)->Metrics().height, 1400);
  EXPECT_GT(Tahoma(-100000)->Metrics().height, 1000);
}

TEST(Font, FontsOfOneFaceSizeAndStyleShareTheirGlyphs) {
  const std::shared_ptr<const Font> a = Tahoma();
  // The name is lower case and underlining is on, yet glyphs are shared by address: neither the
  // name's case nor underlining splits the glyph set.
  const std::shared_ptr<const Font> b = Font::Create("tahoma", -11, FW_NORMAL, false, true);
  EXPECT_EQ(&a->GlyphFor('g'), &b->GlyphFor('g'));
  // Sharing holds for a code point outside ASCII too.
  EXPECT_EQ(&a->GlyphFor(0x05D0), &b->GlyphFor(0x05D0));
  // A different size or weight gets glyphs of its own.
  EXPECT_NE(&a->GlyphFor('g'), &Tahoma(-12)->GlyphFor('g'));
  EXPECT_NE(&a->GlyphFor('g'), &Tahoma(-11, FW_BOLD)->GlyphFor('g'));
  EXPECT_TRUE(a->SameAs(*Font::Create("TAHOMA", -11)));
  // SameAs does tell the underlined font apart, even though its glyphs are shared.
  EXPECT_FALSE(a->SameAs(*b));
  // Control characters take no room and draw nothing.
  EXPECT_EQ(a->GlyphFor('\n').advance, 0);
  EXPECT_TRUE(a->GlyphFor('\n').coverage.empty());
}

TEST(Font, TheDcDrawsWithItsSelectedFontOrTheDefaultGuiFont) {
  Dc dc;
  // A DC with no font selected reports the default GUI font.
  EXPECT_EQ(CurrentFont(dc), DefaultGuiFont());
  const std::shared_ptr<const Font> bold = Tahoma(-11, FW_BOLD);
  // SelectFont returns the previous selection, which for a fresh DC is null even though
  // CurrentFont reports the default.
  EXPECT_EQ(SelectFont(dc, bold), nullptr);
  // Restore(-1) returns to the most recent saved state, dropping the -20 selection made after
  // Save.
  dc.Save();
  SelectFont(dc, Tahoma(-20));
  dc.Restore(-1);
  EXPECT_EQ(CurrentFont(dc), bold);
  EXPECT_EQ(CaptionFont()->Weight(), FW_BOLD);
}

TEST(Text, CoverageBlendsTowardsTheColourThroughTheClipAndWritesAlphaZero) {
  std::unique_ptr<Bitmap> target = Bitmap::Create(4, 2);
  for (int y = 0; y < 2; ++y) std::fill_n(target->Row(y), 4, kPaper);
  Dc dc(target.get());
  // The viewport origin shifts logical x by one, so logical -1 lands on target column 0.
  dc.SetViewportOrg({1, 0});
  dc.IntersectClipRect({-1, 0, 2, 1});  // target columns 0..2 of the top row
  // Mask rows are four bytes: the first ramps 0, 128, 255, 255 across columns 0 to 3, and the
  // second is full but lies outside the clip.
  const std::uint8_t mask[] = {0, 128, 255, 255, 255, 255, 255, 255};
  dc.BlendCoverage(-1, 0, 4, 2, mask, 4, Rgb(0, 0, 0x80));
  EXPECT_EQ(target->Pixel(0, 0), kPaper) << "no coverage: untouched, alpha too";
  // Worked: red and green move from 255 towards 0 by 128/255, giving 0x7F; blue moves from 255
  // towards 0x80, giving 0xBF; alpha goes to 0 because the pixel was touched.
  EXPECT_EQ(target->Pixel(1, 0), 0x007F7FBFu) << "half way from white to the colour";
  EXPECT_EQ(target->Pixel(2, 0), 0x00000080u);
  EXPECT_EQ(target->Pixel(3, 0), kPaper) << "outside the clip";
  EXPECT_EQ(target->Pixel(0, 1), kPaper);
  // CLR_NONE leaves the pixel as the first blend left it.
  dc.BlendCoverage(0, 0, 2, 1, mask + 2, 4, CLR_NONE);
  EXPECT_EQ(target->Pixel(1, 0), 0x007F7FBFu) << "no colour draws nothing";
}

// ---- Measuring ----

TEST(Text, CalcRectMeasuresWithoutDrawing) {
  Canvas c;
  const int lh = LineHeight();
  // The rectangle starts with zero height; DT_CALCRECT keeps left and top, grows bottom to the
  // text's height and sets right to the widest wrapped line.
  Rect r{10, 20, 80, 20};
  const int height = DrawText(c.dc, "one two three four five six", &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GT(height, lh) << "wraps onto several lines";
  // The height is a whole number of lines.
  EXPECT_EQ(height % lh, 0);
  EXPECT_EQ(r.bottom, 20 + height);
  EXPECT_LE(r.right, 80);
  EXPECT_GT(r.right, 40);
  // Measuring touched no pixel.
  EXPECT_TRUE(c.Ink().IsEmpty());
  // Drawn into the rectangle it measured, the text stays inside it.
  c.Draw("one two three four five six", r, DT_WORDBREAK | DT_NOCLIP);
  const Rect drawn = c.Ink();
  EXPECT_EQ(Intersect(drawn, r), drawn);

  struct Case {
    const char* text;
    unsigned format;
    int width;  // of the rectangle asked about
    int lines;
    bool fits;  // the measured width is within the rectangle's
  };
  // Width 1 cannot hold a single line, so it overflows. "\r\n", "\n" and "\r" each end a line,
  // giving four lines unless DT_SINGLELINE. Width 0 puts each word on its own line. A word wider
  // than 40 stays whole and overflows unless DT_EDITCONTROL breaks it inside the word, here into
  // three lines. The ellipsis shortens the measured line until it fits.
  const Case cases[] = {
      {"Feed per rev (mm)", DT_SINGLELINE, 1, 1, false},
      {"a\r\nb\nc\rd", 0, 100, 4, true},
      {"a\r\nb\nc\rd", DT_SINGLELINE, 100, 1, true},
      {"a b c", DT_WORDBREAK, 0, 3, false},
      {"Supercalifragilistic", DT_WORDBREAK, 40, 1, false},
      {"Supercalifragilistic", DT_WORDBREAK | DT_EDITCONTROL, 40, 3, true},
      {"a long line that will not fit", DT_SINGLELINE | DT_END_ELLIPSIS, 60, 1, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // The bottom of 6 is too small on purpose; measuring replaces it with the text's height.
    Rect m{5, 5, 5 + k.width, 6};
    EXPECT_EQ(DrawText(c.dc, k.text, &m, k.format | DT_CALCRECT), k.lines * lh);
    EXPECT_EQ(m.bottom, 5 + k.lines * lh);
    EXPECT_EQ(m.right <= 5 + k.width, k.fits) << "measured right " << m.right;
  }
  // A one-pixel box widens to exactly the measured width and one line height.
  Rect single{5, 5, 6, 6};
  DrawText(c.dc, "Feed per rev (mm)", &single, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(single, (Rect{5, 5, 5 + MeasureText(*Tahoma(), "Feed per rev (mm)").cx, 5 + lh}));
  // Empty text returns 0 and collapses the rectangle onto its top-left corner.
  Rect empty{3, 4, 50, 60};
  EXPECT_EQ(DrawText(c.dc, "", &empty, DT_CALCRECT), 0);
  EXPECT_EQ(empty, (Rect{3, 4, 3, 4}));
  // A null rectangle returns 0 and draws nothing.
  EXPECT_EQ(DrawText(c.dc, "x", nullptr, 0), 0);
  // None of the measuring calls since the DT_NOCLIP draw changed any pixel.
  EXPECT_EQ(c.Ink(), drawn) << "measuring drew nothing";
}

// ---- Where ink lands ----

TEST(Text, AlignmentFlagsPlaceASingleLine) {
  const Rect box{20, 10, 180, 50};  // 160 x 40
  const int lh = LineHeight();
  const int width = MeasureText(*Tahoma(), "Hi").cx;
  // Every other placement must be an exact offset of this top-left reference, so glyphs render
  // identically wherever they land.
  Canvas reference;
  EXPECT_EQ(reference.Draw("Hi", box, DT_SINGLELINE), lh);
  const Rect ink = reference.Ink();
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_LE(ink.left - box.left, 2);
  EXPECT_GE(ink.top, box.top);
  EXPECT_LE(ink.bottom, box.top + lh);

  struct Horizontal {
    unsigned flag;
    int dx;
  };
  struct Vertical {
    unsigned flag;
    int dy;
  };
  // Worked: in the 160 by 40 box, centring shifts the ink by (160 - width) / 2 with integer
  // division and bottom alignment shifts it down by 40 - lh.
  for (const Horizontal h :
       {Horizontal{DT_LEFT, 0}, Horizontal{DT_CENTER, (160 - width) / 2}, Horizontal{DT_RIGHT, 160 - width}}) {
    for (const Vertical v : {Vertical{DT_TOP, 0}, Vertical{DT_VCENTER, (40 - lh) / 2}, Vertical{DT_BOTTOM, 40 - lh}}) {
      SCOPED_TRACE(::testing::Message() << "format " << (h.flag | v.flag));
      Canvas c;
      // The return value counts from the box's top to the bottom of the text, hence dy + lh.
      EXPECT_EQ(c.Draw("Hi", box, DT_SINGLELINE | h.flag | v.flag), v.dy + lh) << "the bottom of the text";
      EXPECT_EQ(c.Ink(), ink.Offset(h.dx, v.dy));
    }
  }
  // Several lines always start at the top.
  Canvas multi;
  multi.Draw("Hi", box, DT_VCENTER);
  EXPECT_EQ(multi.Ink(), ink);
  Canvas bottom;
  bottom.Draw("Hi", box, DT_BOTTOM | DT_RIGHT);
  EXPECT_EQ(bottom.Ink(), ink.Offset(160 - width, 0));
}

TEST(Text, WrappedLinesAreCentredEachOnItsOwnAndAnEditControlLeavesOutAPartLine) {
  const int lh = LineHeight();
  Canvas wrapped;
  const Rect narrow{40, 0, 60, 60};  // room for one word a line
  EXPECT_EQ(wrapped.Draw("Hi Hi Hi", narrow, DT_WORDBREAK | DT_CENTER | DT_NOCLIP), 3 * lh);
  Canvas single;
  single.Draw("Hi", narrow, DT_CENTER);
  const Rect line = single.Ink();
  // Each line is centred on its own, so three identical lines share left and right, and the ink
  // runs from the first line's top to two line heights below the first line's bottom.
  EXPECT_EQ(wrapped.Ink(), (Rect{line.left, line.top, line.right, line.bottom + 2 * lh}));

  Canvas edit;
  // The box holds two and a half lines. With DT_EDITCONTROL the partly visible third line is left
  // out entirely, although DT_NOCLIP would let it draw.
  const Rect twoAndAHalf{40, 0, 60, lh * 5 / 2};
  edit.Draw("Hi Hi Hi", twoAndAHalf, DT_WORDBREAK | DT_CENTER | DT_EDITCONTROL | DT_NOCLIP);
  EXPECT_EQ(edit.Ink(), (Rect{line.left, line.top, line.right, line.bottom + lh}));
}

TEST(Text, EndEllipsisShortensALongLineToFitAndEndsItInDots) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  const Rect box{10, 5, 110, 25};
  Canvas c;
  c.Draw(text, box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  const Rect ink = c.Ink();
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_EQ(Intersect(ink, box), ink) << "ink stays inside without any clipping";
  // The ink reaches within 8 pixels of the box's right edge.
  EXPECT_GE(ink.right, box.right - 8) << "as much of the text as fits is kept";
  // The line drawn is a beginning of the text followed by "...".
  const std::shared_ptr<const Font> fontHolder = Tahoma();
  const Font& font = *fontHolder;
  // Starts past any valid length so the assertion below catches the case where nothing matches.
  std::size_t kept = text.size() + 1;
  // Searches downward from the longest beginning for one that, with dots, draws the same pixels.
  for (std::size_t k = text.size(); k-- > 0;) {
    Canvas candidate;
    candidate.Draw(text.substr(0, k) + "...", box, DT_SINGLELINE | DT_NOCLIP);
    if (SamePixels(c, candidate)) {
      kept = k;
      break;
    }
  }
  ASSERT_LT(kept, text.size()) << "no beginning of the text with dots draws the same";
  // The kept beginning is the longest that fits with dots: one more character overflows the box.
  EXPECT_LE(MeasureText(font, text.substr(0, kept) + "...").cx, box.Width());
  EXPECT_GT(MeasureText(font, text.substr(0, kept + 1) + "...").cx, box.Width());

  // A line that fits is left alone.
  Canvas shortLine, plain;
  shortLine.Draw("Fits", box, DT_SINGLELINE | DT_END_ELLIPSIS);
  plain.Draw("Fits", box, DT_SINGLELINE);
  // The ellipsis flag changes nothing when the line already fits.
  EXPECT_TRUE(SamePixels(shortLine, plain));
}

TEST(Text, PrefixesUnderlineTheNextCharacterUnlessTurnedOff) {
  const Rect box{10, 5, 190, 25};
  const FontMetrics m = Tahoma()->Metrics();
  // Top row of the underline: the baseline at box.top + ascent, moved down by the underline
  // position.
  const int underlineTop = box.top + m.ascent + m.underlinePosition;
  // The prefix underline spans exactly the F's advance, starting at the box's left edge.
  const int fWidth = Tahoma()->GlyphFor('F').advance;
  struct Case {
    const char* text;
    unsigned format;
    const char* drawsLike;  // drawn with DT_NOPREFIX
    bool underlinedF;
  };
  // A single & underlines the next character. DT_HIDEPREFIX drops it without an underline. "&&"
  // draws one &. A trailing & draws nothing. DT_NOPREFIX draws the & itself.
  const Case cases[] = {
      {"&File", 0, "File", true},  {"&File", DT_HIDEPREFIX, "File", false}, {"A&&B", 0, "A&B", false},
      {"File&", 0, "File", false}, {"&File", DT_NOPREFIX, "&File", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    Canvas c, like;
    c.Draw(k.text, box, DT_SINGLELINE | k.format);
    like.Draw(k.drawsLike, box, DT_SINGLELINE | DT_NOPREFIX);
    if (!k.underlinedF) {
      EXPECT_TRUE(SamePixels(c, like));
      continue;
    }
    // The same text, plus a full-strength line under the F and nowhere else.
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 200; ++x) {
        const bool underline = y >= underlineTop && y < underlineTop + m.underlineThickness && x >= box.left &&
                               x < box.left + fWidth;
        if (underline) {
          // Underline pixels must be full-strength black with alpha 0, which is exactly 0.
          ASSERT_EQ(c.At(x, y), 0u) << x << "," << y;
        } else {
          ASSERT_EQ(c.At(x, y), like.At(x, y)) << x << "," << y;
        }
      }
    }
  }
  Canvas literal, plain;
  literal.Draw("&File", box, DT_SINGLELINE | DT_NOPREFIX);
  plain.Draw("File", box, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_GT(literal.Ink().Width(), plain.Ink().Width()) << "the & is drawn";

  // An underlined font underlines the whole line.
  Canvas underlined(200, 60, kPaper, Tahoma(-11, FW_NORMAL, false, true));
  underlined.Draw("File", box, DT_SINGLELINE);
  const int width = MeasureText(*Tahoma(), "File").cx;
  for (int x = box.left; x < box.left + width; ++x) EXPECT_EQ(underlined.At(x, underlineTop), 0u) << x;
  EXPECT_EQ(underlined.At(box.left + width, underlineTop), kPaper);
}

TEST(Text, TabsMoveToTheNextStopOnlyWhenExpanded) {
  const Rect box{10, 5, 190, 25};
  // Tab stops fall every eight average character widths.
  const int stop = 8 * Tahoma()->Metrics().aveCharWidth;
  Canvas expanded, expected;
  // From 'a' the first tab reaches stop one and the second stop two, so "b" starts two stops from
  // the left.
  expanded.Draw("a\t\tb", box, DT_SINGLELINE | DT_EXPANDTABS);
  TextOut(expected.dc, box.left, box.top, "a");
  TextOut(expected.dc, box.left + 2 * stop, box.top, "b");
  EXPECT_TRUE(SamePixels(expanded, expected));

  Canvas kept, joined;
  kept.Draw("a\tb", box, DT_SINGLELINE);
  joined.Draw("ab", box, DT_SINGLELINE);
  EXPECT_TRUE(SamePixels(kept, joined)) << "without DT_EXPANDTABS a tab takes no room";
}

TEST(Text, DrawingIsClippedToTheRectangleUnlessNoClipAndAlwaysToTheDc) {
  const std::string text = "A rather long line of text";
  const Rect box{20, 10, 60, 30};
  Canvas clipped, free, dcClipped, moved;
  clipped.Draw(text, box, DT_SINGLELINE);
  EXPECT_EQ(Intersect(clipped.Ink(), box), clipped.Ink());
  // The clipped ink reaches the box's edge, so the text was cut off rather than shortened.
  EXPECT_GE(clipped.Ink().right, box.right - 1);

  free.Draw(text, box, DT_SINGLELINE | DT_NOCLIP);
  // Unclipped, the same line runs more than 40 pixels past the box.
  EXPECT_GT(free.Ink().right, box.right + 40);
  EXPECT_EQ(free.Ink().left, clipped.Ink().left);

  // The DC's own clip still applies under DT_NOCLIP.
  dcClipped.dc.IntersectClipRect({0, 0, 45, 60});
  dcClipped.Draw(text, box, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_LE(dcClipped.Ink().right, 45);

  // The viewport origin moves the same ink by (5, 7).
  moved.dc.SetViewportOrg({5, 7});
  moved.Draw(text, box, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_EQ(moved.Ink(), free.Ink().Offset(5, 7));
}

TEST(Text, TransparentTextTouchesOnlyItsLettersAndOpaqueTextFillsItsCell) {
  const Rect box{10, 5, 190, 40};
  const int width = MeasureText(*Tahoma(), "Hi there").cx;
  const int lh = LineHeight();
  Canvas transparent;
  const Color ink = Rgb(0x20, 0x40, 0x80);
  transparent.dc.SetTextColor(ink);
  transparent.Draw("Hi there", box, DT_SINGLELINE);
  int strong = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      const std::uint32_t p = transparent.At(x, y);
      if (p == kPaper) continue;
      // Bits 24 to 31 are alpha, which text sets to 0.
      ASSERT_EQ(p >> 24, 0u) << "text pixels get alpha 0, at " << x << "," << y;
      // Coverage blends from the paper towards the text colour, never past it.
      ASSERT_GE((p >> 16) & 0xFF, 0x20u);
      ASSERT_GE((p >> 8) & 0xFF, 0x40u);
      ASSERT_GE(p & 0xFF, 0x80u);
      // Counts pixels within 0x10 of the text colour in every channel.
      strong += ((p >> 16) & 0xFF) < 0x30 && ((p >> 8) & 0xFF) < 0x50 && (p & 0xFF) < 0x90;
    }
  }
  EXPECT_GT(strong, 10) << "well-covered pixels show the text colour";

  // An opaque cell spans the measured width and one line height from the box's top-left corner.
  const Rect cell{box.left, box.top, box.left + width, box.top + lh};
  for (bool textOut : {false, true}) {
    SCOPED_TRACE(textOut ? "TextOut" : "DrawText");
    Canvas opaque;
    opaque.dc.SetBkMode(OPAQUE);
    opaque.dc.SetBkColor(Rgb(0x12, 0x34, 0x56));
    if (textOut) {
      EXPECT_TRUE(TextOut(opaque.dc, box.left, box.top, "Hi there"));
    } else {
      opaque.Draw("Hi there", box, DT_SINGLELINE);
    }
    EXPECT_EQ(opaque.Ink(), cell);
    // The corners get the background colour with alpha 0, so the opaque fill counts as touched.
    EXPECT_EQ(opaque.At(cell.left, cell.top), 0x00123456u);
    EXPECT_EQ(opaque.At(cell.right - 1, cell.bottom - 1), 0x00123456u);
    // The letters are the same as on a transparent background.
    Canvas letters;
    letters.Draw("Hi there", box, DT_SINGLELINE);
    for (int y = cell.top; y < cell.bottom; ++y) {
      for (int x = cell.left; x < cell.right; ++x) {
        // Only fully covered black pixels are exactly 0, and they must be the same pixels in both
        // drawings.
        ASSERT_EQ(letters.At(x, y) == 0u, opaque.At(x, y) == 0u) << x << "," << y;
      }
    }
  }
}

TEST(Text, DisabledTextIsEmbossedInTwoColours) {
  const Rect box{10, 5, 190, 25};
  constexpr std::uint32_t kBlue = 0x000000FFu;
  // Blue paper makes both the grey and the white differ from the background in every channel.
  Canvas plain(200, 60, kBlue), disabled(200, 60, kBlue);
  plain.Draw("Hi there", box, DT_SINGLELINE);
  disabled.dc.SetTextColor(Rgb(1, 2, 3));
  Rect rect = box;
  // Returns one line height and leaves the rectangle, the DC's text colour and its background mode
  // as they were.
  EXPECT_EQ(DrawDisabledText(disabled.dc, "Hi there", &rect, DT_SINGLELINE), LineHeight());
  EXPECT_EQ(rect, box);
  EXPECT_EQ(disabled.dc.GetTextColor(), Rgb(1, 2, 3));
  EXPECT_EQ(disabled.dc.GetBkMode(), TRANSPARENT);
  // Where the letters cover a pixel well it shows the shadow colour (128 grey); where only the copy one pixel down
  // and right covers it, the highlight colour (white).
  const auto coverage = [&](int x, int y) { return 255 - static_cast<int>(plain.At(x, y) & 0xFF); };  // black on blue
  // All three channels must lie within 24 of the grey level.
  const auto near = [](std::uint32_t p, int grey) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(static_cast<int>((p >> shift) & 0xFF) - grey) > 24) return false;
    }
    return true;
  };
  int shadows = 0, highlights = 0;
  // Starting at 1 keeps coverage(x - 1, y - 1) on the canvas.
  for (int y = 1; y < 59; ++y) {
    for (int x = 1; x < 199; ++x) {
      if (coverage(x, y) >= 230) {
        ASSERT_TRUE(near(disabled.At(x, y), 128))
            << "shadow at " << x << "," << y << std::hex << " " << disabled.At(x, y);
        ++shadows;
      }
      // Only pixels the plain text left untouched are checked, so a highlight is never mistaken
      // for a shadow.
      if (coverage(x - 1, y - 1) >= 230 && !plain.Touched(x, y)) {
        ASSERT_TRUE(near(disabled.At(x, y), 255))
            << "highlight at " << x << "," << y << std::hex << " " << disabled.At(x, y);
        ++highlights;
      }
    }
  }
  EXPECT_GT(shadows, 10);
  EXPECT_GT(highlights, 10);
}

TEST(Text, RightToLeftReadingLaysTheLineOutFromTheRight) {
  const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // four letters
  const std::shared_ptr<const Font> fontHolder = Tahoma();
  const Font& font = *fontHolder;
  const Rect box{10, 5, 190, 25};
  // In a left-to-right line the Latin word comes first; read right to left it comes last, on the right.
  Canvas ltr, ltrExpected;
  ltr.Draw("abc " + hebrew, box, DT_SINGLELINE);
  TextOut(ltrExpected.dc, box.left, box.top, "abc ");
  // Left to right, the Hebrew run is drawn right after the measured width of "abc ".
  TextOut(ltrExpected.dc, box.left + MeasureText(font, "abc ").cx, box.top, hebrew);
  EXPECT_TRUE(SamePixels(ltr, ltrExpected));

  Canvas rtl, rtlExpected;
  rtl.Draw("abc " + hebrew, box, DT_SINGLELINE | DT_RTLREADING);
  // Read right to left, the Hebrew run and its space come first at the left, then "abc".
  TextOut(rtlExpected.dc, box.left, box.top, hebrew + " ");
  TextOut(rtlExpected.dc, box.left + MeasureText(font, hebrew + " ").cx, box.top, "abc");
  EXPECT_TRUE(SamePixels(rtl, rtlExpected));
  EXPECT_FALSE(SamePixels(rtl, ltr));

  // Latin text alone reads the same both ways, and a mirrored DC reads right to left too.
  Canvas latin, latinRtl, mirrored;
  latin.Draw("Hello, world", box, DT_SINGLELINE);
  latinRtl.Draw("Hello, world", box, DT_SINGLELINE | DT_RTLREADING);
  EXPECT_TRUE(SamePixels(latin, latinRtl));
  mirrored.dc.SetLayout(LAYOUT_RTL);
  mirrored.Draw("abc " + hebrew, box, DT_SINGLELINE);
  // A DC with LAYOUT_RTL lays the line out as DT_RTLREADING does.
  EXPECT_TRUE(SamePixels(mirrored, rtl));
}

// ---- Bad input ----

TEST(Text, InvalidUtf8DrawsTheReplacementCharacter) {
  const Rect box{10, 5, 190, 25};
  struct Case {
    const char* bytes;
    const char* drawsLike;
  };
  // Each case pairs bad bytes with the valid text they must draw like.
  const Case cases[] = {
      {"\xFF", "\xEF\xBF\xBD"},
      {"ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\xAF!", "\xEF\xBF\xBD\xEF\xBF\xBD!"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.drawsLike);
    Canvas bad, good;
    bad.Draw(k.bytes, box, DT_SINGLELINE);
    good.Draw(k.drawsLike, box, DT_SINGLELINE);
    // Bad bytes still draw something rather than nothing.
    EXPECT_FALSE(bad.Ink().IsEmpty());
    EXPECT_TRUE(SamePixels(bad, good));
  }
  // A lone bad byte still measures wider than zero.
  EXPECT_GT(MeasureText(*Tahoma(), "\xFF").cx, 0);
}

TEST(Text, AnyBytesAnyFlagsAndAnyRectangleDrawSafelyWithinTheRectangle) {
  const unsigned flags[] = {DT_CENTER,      DT_RIGHT,        DT_VCENTER,    DT_BOTTOM,    DT_WORDBREAK,
                            DT_SINGLELINE,  DT_EXPANDTABS,   DT_NOCLIP,     DT_CALCRECT,  DT_NOPREFIX,
                            DT_EDITCONTROL, DT_END_ELLIPSIS, DT_RTLREADING, DT_HIDEPREFIX};
  // The rectangles include inverted, empty, negative, full int range and INT_MAX-edge ones, where
  // width arithmetic can overflow.
  const Rect rects[] = {{10, 5, 150, 50},
                        {60, 30, 20, 10},
                        {0, 0, 0, 0},
                        {-50, -20, 30, 20},
                        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                        {INT_MAX - 5, 0, INT_MAX, 10},
                        {40, 10, 45, 12}};
  // Pieces cover line breaks, tabs, prefixes, dots and plain letters.
  const char pieces[] = {'a', ' ', '\t', '\n', '\r', '&', '.', 'W', '1'};
  std::uint32_t seed = 12345;
  // A linear congruential generator with a constant seed, so every run replays the same 300
  // rounds; shifting out the low 8 bits drops the bits with the shortest cycle.
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const std::size_t length = next() % 60;
    for (std::size_t i = 0; i < length; ++i) {
      // About one character in three is a random byte, which mixes invalid UTF-8 into the text.
      text.push_back(next() % 3 == 0 ? static_cast<char>(next() & 0xFF) : pieces[next() % sizeof pieces]);
    }
    unsigned format = 0;
    // Each flag is on with a chance of one in three, so flags clash freely.
    for (unsigned f : flags) format |= next() % 3 == 0 ? f : 0;
    Rect rect = rects[next() % std::size(rects)];
    const Rect asked = rect;
    Canvas c(160, 60);
    SCOPED_TRACE(::testing::Message() << "round " << round << " format " << std::hex << format);
    const int height = DrawText(c.dc, text, &rect, format);
    EXPECT_GE(height, 0);
    // DT_CALCRECT may rewrite the rectangle but must draw nothing; otherwise the rectangle stays
    // as asked and, unless DT_NOCLIP, the ink stays inside it.
    if (format & DT_CALCRECT) {
      EXPECT_TRUE(c.Ink().IsEmpty());
    } else {
      EXPECT_EQ(rect, asked);
      if (!(format & DT_NOCLIP)) {
        EXPECT_EQ(Intersect(c.Ink(), asked), c.Ink());
      }
    }
  }
}

}  // namespace

// ---- The plain window frame ----

namespace testing {
namespace {

class CaptionTest : public DesktopTest {};

TEST_F(CaptionTest, ThePlainFrameShowsItsCaptionInTheCaptionFont) {
  const Rect place{100, 100, 400, 300};
  Hwnd w = TopLevel(place);
  PumpMessages();
  const std::uint32_t style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  // Frame metrics give the caption rectangle in window coordinates; the offset moves it onto the
  // screen.
  const Rect bar = GetFrameMetrics(style, 0, place.GetSize()).captionRect.Offset(place.left, place.top);
  // Pixels of one colour where the caption text starts.
  const auto count = [&](std::uint32_t colour) {
    const std::unique_ptr<Bitmap> screen = driver_->Screen();
    int n = 0;
    for (int y = bar.top; y < bar.bottom; ++y) {
      for (int x = bar.left; x < bar.left + 60; ++x) n += (screen->Pixel(x, y) & 0xFFFFFF) == colour;
    }
    return n;
  };
  const std::uint32_t white = 0xFFFFFF, inactiveText = 0xD4D0C8;
  EXPECT_GT(count(white), 10) << "active: the caption text colour";

  Hwnd other = TopLevel({100, 350, 400, 500});
  // Activating another top-level window deactivates w, which must repaint its caption in the
  // inactive text colour.
  SetActiveWindow(other);
  driver_->Settle();
  ASSERT_NE(GetActiveWindow(), w);
  EXPECT_EQ(count(white), 0);
  EXPECT_GT(count(inactiveText), 10) << "inactive: the inactive caption text colour";
}

}  // namespace
}  // namespace testing
}  // namespace pf
