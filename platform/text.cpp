/*
 * Lays out and draws UTF-8 text on a Dc with the font selected into it. DrawText runs a pipeline:
 * it decodes the text, takes out "&" prefixes as underline marks, splits paragraphs, wraps them
 * greedily to the rectangle's width, cuts lines with an ellipsis when asked, puts each line into
 * visual order by a simplified bidirectional pass, and places glyphs at 64-bit pen positions. Each
 * line is then aligned, clipped and blended into the DC, with positions limited to kFarLogical
 * before they become ints. Loading the file also installs PaintCaptionText as the window system's
 * caption painter.
 */
#include "platform/text.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/utf8.h"
#include "platform/window_internal.h"

namespace pf {
namespace {

// A character of the text after '&' prefixes are taken out, and whether it is drawn underlined.
struct Char {
  char32_t cp;
  bool underline;
};
using Chars = std::vector<Char>;

// A glyph placed on a line: x is the pen position from the line's start.
struct Placed {
  const Glyph* glyph;
  // 64 bits, so long lines of wide glyphs cannot overflow before they are limited for drawing.
  std::int64_t x;
  bool underline;
};

struct Line {
  std::vector<Placed> items;
  // The pen position after the last character, tabs and trailing spaces included. Alignment and
  // DT_CALCRECT use it.
  std::int64_t width = 0;
};

// Logical coordinates that no DC can show lie beyond this: the viewport origin is kept within 2^30 of the target,
// and targets are far smaller than 2^20. Positions are worked out in 64 bits and limited to this before drawing.
constexpr std::int64_t kFarLogical = (std::int64_t{1} << 30) + (std::int64_t{1} << 20);

// For values handed back to callers, such as measured sizes and heights.
int ToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }
// For coordinates that become a Rect; anything beyond kFarLogical lies outside every DC anyway.
int Far(std::int64_t v) { return static_cast<int>(std::clamp(v, -kFarLogical, kFarLogical)); }

// Halves and rounds toward minus infinity where plain division rounds toward zero: 3 gives 1 and
// -3 gives -2, so centering shifts the same way on both sides of the origin.
std::int64_t FloorHalf(std::int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

bool IsLineBreak(char32_t cp) { return cp == '\n' || cp == '\r'; }
bool IsBreakingSpace(char32_t cp) { return cp == ' ' || cp == '\t'; }

// ---- Prefixes ----

Chars TakePrefixes(const std::u32string& text, unsigned format) {
  Chars chars;
  chars.reserve(text.size());
  const bool prefixes = !(format & DT_NOPREFIX);
  const bool showUnderline = !(format & DT_HIDEPREFIX);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (prefixes && text[i] == '&') {
      if (i + 1 >= text.size()) break;  // nothing left to mark
      ++i;
      // "&&" gives one literal "&", never underlined. "&F" gives "F", underlined unless
      // DT_HIDEPREFIX, so "&File" becomes "File" with its first letter marked.
      chars.push_back({text[i], text[i] != '&' && showUnderline});
      continue;
    }
    chars.push_back({text[i], false});
  }
  return chars;
}

// ---- Widths ----

class Pen {
 public:
  // Tab stops lie every eight average character widths. The stop width is at least one, so the
  // division in After never divides by zero.
  Pen(const Font& font, bool expandTabs)
      : font_(font), expandTabs_(expandTabs), tab_(std::max(1, 8 * font.Metrics().aveCharWidth)) {}
  // Where the pen stands after cp when it stood at x.
  std::int64_t After(std::int64_t x, char32_t cp) const {
    // A tab moves to the next stop strictly after x: with stops of 56, both x 60 and x 56 go to
    // 112. Without DT_EXPANDTABS a tab takes no width.
    if (cp == '\t') return expandTabs_ ? (x / tab_ + 1) * tab_ : x;
    return x + font_.GlyphFor(cp).advance;
  }
  // Measured from column 0, so tabs in the range snap to stops counted from the range's start.
  std::int64_t Width(const Chars& chars, std::size_t from, std::size_t to) const {
    std::int64_t x = 0;
    for (std::size_t i = from; i < to; ++i) x = After(x, chars[i].cp);
    return x;
  }

 private:
  const Font& font_;
  bool expandTabs_;
  std::int64_t tab_;
};

// ---- Breaking into lines ----

std::vector<Chars> SplitParagraphs(const Chars& chars, bool singleLine) {
  // Starts with one empty paragraph, so text with no break gives exactly one. A trailing break
  // leaves an empty last paragraph: "a\n" gives "a" and "".
  std::vector<Chars> paragraphs(1);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (!IsLineBreak(chars[i].cp)) {
      paragraphs.back().push_back(chars[i]);
    } else if (!singleLine) {
      // "\r\n" counts as one break. In single-line mode the break characters are dropped and the
      // text on either side joins.
      if (chars[i].cp == '\r' && i + 1 < chars.size() && chars[i + 1].cp == '\n') ++i;
      paragraphs.emplace_back();
    }
  }
  return paragraphs;
}

void TrimTrailingSpaces(Chars& line) {
  while (!line.empty() && IsBreakingSpace(line.back().cp)) line.pop_back();
}

// Greedy word wrapping: a line takes words while they fit; the spaces where it breaks are dropped.
void WrapParagraph(const Chars& paragraph, const Pen& pen, std::int64_t limit, bool breakWords,
                   std::vector<Chars>& lines) {
  Chars line;
  std::int64_t lineEnd = 0;  // pen position after everything on the line, trailing spaces included
  std::size_t i = 0;
  while (i < paragraph.size()) {
    // The word runs to the next space or tab. At a paragraph that starts with spaces it is empty.
    std::size_t wordEnd = i;
    while (wordEnd < paragraph.size() && !IsBreakingSpace(paragraph[wordEnd].cp)) ++wordEnd;
    // Where the word would end if added to this line, after any trailing spaces the line already
    // holds. Those spaces therefore count toward fitting.
    std::int64_t x = lineEnd;
    for (std::size_t k = i; k < wordEnd; ++k) x = pen.After(x, paragraph[k].cp);
    // An overflowing word moves to a new line, but never off an empty line and never for an empty
    // word. The old line loses its trailing spaces, and the word is re-measured from column 0
    // because tab stops depend on where it starts.
    if (!line.empty() && x > limit && wordEnd > i) {
      TrimTrailingSpaces(line);
      lines.push_back(std::move(line));
      line.clear();
      lineEnd = 0;
      x = pen.Width(paragraph, i, wordEnd);
    }
    // Only with DT_EDITCONTROL. Otherwise an over-wide word stays whole on its own line and
    // overflows.
    if (line.empty() && breakWords && x > limit) {
      // A word wider than the line on its own: as many characters as fit on each line, at least one.
      while (i < wordEnd) {
        std::int64_t w = 0;
        std::size_t k = i;
        do {
          w = pen.After(w, paragraph[k].cp);
          ++k;
        } while (k < wordEnd && pen.After(w, paragraph[k].cp) <= limit);
        line.assign(paragraph.begin() + static_cast<std::ptrdiff_t>(i),
                    paragraph.begin() + static_cast<std::ptrdiff_t>(k));
        i = k;
        if (i < wordEnd) {
          lines.push_back(std::move(line));
          line.clear();
        } else {
          // The last piece stays open with its width, so following words may join it.
          lineEnd = w;
        }
      }
    } else {
      line.insert(line.end(), paragraph.begin() + static_cast<std::ptrdiff_t>(i),
                  paragraph.begin() + static_cast<std::ptrdiff_t>(wordEnd));
      lineEnd = x;
      i = wordEnd;
    }
    // Spaces after a word stay on the line and move the pen. They are trimmed only when the line
    // breaks after them.
    while (i < paragraph.size() && IsBreakingSpace(paragraph[i].cp)) {
      line.push_back(paragraph[i]);
      lineEnd = pen.After(lineEnd, paragraph[i].cp);
      ++i;
    }
  }
  // The last line is kept even when empty, so an empty paragraph still takes a line.
  lines.push_back(std::move(line));
}

// Cuts a line that is wider than the limit and ends it in "...", keeping as much of it as fits with the dots.
void EndEllipsis(Chars& line, const Pen& pen, std::int64_t limit) {
  // A line that fits is left as it is.
  if (pen.Width(line, 0, line.size()) <= limit) return;
  std::int64_t dots = 0;
  for (int k = 0; k < 3; ++k) dots = pen.After(dots, '.');
  std::size_t keep = 0;
  std::int64_t x = 0;
  while (keep < line.size()) {
    const std::int64_t next = pen.After(x, line[keep].cp);
    // Characters are kept while they and the dots fit: with advances of 8, dots of 9 and a limit
    // of 30, two stay (16 + 9 = 25) and a third would reach 33. If not even the dots fit, the line
    // becomes just "...", wider than the limit.
    if (next + dots > limit) break;
    x = next;
    ++keep;
  }
  line.resize(keep);
  // The dots carry no underline.
  line.insert(line.end(), 3, Char{'.', false});
}

// ---- Right-to-left reading ----
// The bidirectional algorithm for plain text without embeddings: characters are classed, numbers and neutrals
// take their direction from their neighbours, and runs are reversed by level.

enum class Bidi { L, R, EN, AN, ES, CS, ET, WS, ON };

bool IsRightToLeftLetter(char32_t c) {
  // Code points in these ranges count as right-to-left letters. The same test decides whether a
  // line is reordered at all.
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

Bidi Classify(char32_t c) {
  if (c >= '0' && c <= '9') return Bidi::EN;
  // Tested before the right-to-left letter test, because both digit ranges lie inside its first
  // range and would otherwise class as R.
  if ((c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9)) return Bidi::AN;
  if (IsRightToLeftLetter(c)) return Bidi::R;
  if (c == '+' || c == '-') return Bidi::ES;
  if (c == ',' || c == '.' || c == ':' || c == '/' || c == 0xA0) return Bidi::CS;
  if (c == '#' || c == '$' || c == '%' || (c >= 0xA2 && c <= 0xA5) || c == 0xB0 || c == 0xB1 ||
      (c >= 0x20A0 && c <= 0x20CF)) {
    return Bidi::ET;
  }
  if (c == ' ' || c == '\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A)) return Bidi::WS;
  // ASCII letters are L; any other ASCII character not classed above is ON.
  if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? Bidi::L : Bidi::ON;
  if ((c >= 0xA1 && c <= 0xBF && c != 0xAA && c != 0xB5 && c != 0xBA) || c == 0xD7 || c == 0xF7 ||
      (c >= 0x2010 && c <= 0x2BFF)) {
    return Bidi::ON;
  }
  // Anything not listed counts as left-to-right.
  return Bidi::L;
}

bool NeedsReordering(const Chars& line, bool rtl) {
  // A left-to-right line with no character in the right-to-left ranges keeps its logical order and
  // skips the algorithm.
  return rtl || std::any_of(line.begin(), line.end(), [](const Char& c) { return IsRightToLeftLetter(c.cp); });
}

char32_t Mirrored(char32_t c) {
  // Characters at odd (right-to-left) levels swap with their partner, so brackets still face their
  // contents after the run is reversed.
  static const std::pair<char32_t, char32_t> pairs[] = {{'(', ')'}, {'[', ']'},   {'{', '}'},
                                                        {'<', '>'}, {0xAB, 0xBB}, {0x2039, 0x203A}};
  for (auto [a, b] : pairs) {
    if (c == a) return b;
    if (c == b) return a;
  }
  return c;
}

Chars ToVisualOrder(const Chars& line, bool rtl) {
  const std::size_t n = line.size();
  std::vector<Bidi> type(n);
  for (std::size_t i = 0; i < n; ++i) type[i] = Classify(line[i].cp);
  const Bidi outside = rtl ? Bidi::R : Bidi::L;
  // A lone separator between two numbers of one kind belongs to them.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const Bidi before = type[i - 1], after = type[i + 1];
    // "1+2" keeps the plus inside the number and "1,000" keeps the comma. A comma between a
    // European and an Arabic-Indic digit does not join.
    if (type[i] == Bidi::ES && before == Bidi::EN && after == Bidi::EN) type[i] = Bidi::EN;
    if (type[i] == Bidi::CS && before == after && (before == Bidi::EN || before == Bidi::AN)) type[i] = before;
  }
  // Currency and percent signs next to a number join it.
  for (std::size_t i = 0; i < n;) {
    if (type[i] != Bidi::ET) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < n && type[end] == Bidi::ET) ++end;
    // An ET run next to a European number on either side joins it, so "$5" and "5%" are numbers.
    // Any other ET run becomes neutral.
    const bool nearNumber = (i > 0 && type[i - 1] == Bidi::EN) || (end < n && type[end] == Bidi::EN);
    for (std::size_t k = i; k < end; ++k) type[k] = nearNumber ? Bidi::EN : Bidi::ON;
    i = end;
  }
  for (Bidi& t : type) {
    // Separators that joined no number are neutral from here on.
    if (t == Bidi::ES || t == Bidi::CS || t == Bidi::ET) t = Bidi::ON;
  }
  // European numbers after left-to-right text (or at the start of a left-to-right line) are left-to-right text.
  Bidi lastStrong = outside;
  for (Bidi& t : type) {
    if (t == Bidi::L || t == Bidi::R) lastStrong = t;
    if (t == Bidi::EN && lastStrong == Bidi::L) t = Bidi::L;
  }
  // Neutrals between two runs of one direction take it; others take the line's. Numbers count as right-to-left.
  const auto strength = [](Bidi t) { return t == Bidi::L ? Bidi::L : Bidi::R; };
  for (std::size_t i = 0; i < n;) {
    if (type[i] != Bidi::WS && type[i] != Bidi::ON) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < n && (type[end] == Bidi::WS || type[end] == Bidi::ON)) ++end;
    const Bidi before = i == 0 ? outside : strength(type[i - 1]);
    const Bidi after = end == n ? outside : strength(type[end]);
    // A neutral run between strong types of differing direction, or at an edge facing the other
    // direction, takes the line's direction. Whitespace at the line's end stays WS and later gets
    // the base level.
    const Bidi resolved = before == after ? before : outside;
    for (std::size_t k = i; k < end; ++k) type[k] = type[k] == Bidi::WS && end == n ? Bidi::WS : resolved;
    i = end;
  }
  const int base = rtl ? 1 : 0;
  std::vector<int> level(n);
  for (std::size_t i = 0; i < n; ++i) {
    switch (type[i]) {
      // In a right-to-left line, left-to-right text sits at level 2, so it is reversed twice and
      // reads forward inside the reversed line.
      case Bidi::L: level[i] = base == 0 ? 0 : 2; break;
      case Bidi::R: level[i] = 1; break;
      case Bidi::EN:
      case Bidi::AN: level[i] = 2; break;
      default: level[i] = base; break;  // spaces at the end of the line
    }
  }
  Chars visual = line;
  for (std::size_t i = 0; i < n; ++i) {
    // Mirroring uses the levels in logical order, before any reversal.
    if (level[i] % 2) visual[i].cp = Mirrored(visual[i].cp);
  }
  // An empty line has no maximum and gets no pass.
  const int highest = n ? *std::max_element(level.begin(), level.end()) : 0;
  // Each pass reverses every run at level k or above, highest first. For right-to-left letters r1
  // r2 r3, a space and the digits 1 2 in a left-to-right line, the levels are 1 1 1 1 2 2. Pass 2
  // turns the digits into 2 1, and pass 1 reverses all six, giving 1 2, space, r3 r2 r1.
  for (int k = highest; k >= 1; --k) {
    for (std::size_t i = 0; i < n;) {
      if (level[i] < k) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < n && level[end] >= k) ++end;
      std::reverse(visual.begin() + static_cast<std::ptrdiff_t>(i), visual.begin() + static_cast<std::ptrdiff_t>(end));
      // Levels are reversed with their characters, so each stays beside its own character.
      std::reverse(level.begin() + static_cast<std::ptrdiff_t>(i), level.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
  }
  return visual;
}

// ---- Layout ----

Line Place(const Font& font, const Chars& chars, const Pen& pen, bool rtl) {
  std::optional<Chars> reordered;
  // Lines that need no reordering are placed from the logical characters, without a copy.
  if (NeedsReordering(chars, rtl)) reordered = ToVisualOrder(chars, rtl);
  const Chars& visual = reordered ? *reordered : chars;
  Line line;
  line.items.reserve(visual.size());
  std::int64_t x = 0;
  for (const Char& c : visual) {
    // A tab places no glyph but still moves the pen, so with expansion it leaves a gap to the next
    // stop.
    if (c.cp != '\t') line.items.push_back({&font.GlyphFor(c.cp), x, c.underline});
    x = pen.After(x, c.cp);
  }
  // Pen positions are taken in visual order, so tab stops count from the line's visual start.
  line.width = x;
  return line;
}

std::vector<Line> Layout(const Font& font, std::string_view text, unsigned format, std::int64_t limit, bool rtl) {
  // Prefixes come out before wrapping, so the "&" takes no width and a marked character wraps with
  // its word.
  const Chars chars = TakePrefixes(DecodeUtf8(text), format);
  const Pen pen(font, (format & DT_EXPANDTABS) != 0);
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  std::vector<Chars> lines;
  for (Chars& paragraph : SplitParagraphs(chars, singleLine)) {
    if (!singleLine && (format & DT_WORDBREAK)) {
      // Word wrapping needs DT_WORDBREAK and more than one line allowed. DT_EDITCONTROL also lets
      // words split across lines.
      WrapParagraph(paragraph, pen, limit, (format & DT_EDITCONTROL) != 0, lines);
    } else {
      lines.push_back(std::move(paragraph));
    }
  }
  std::vector<Line> placed;
  placed.reserve(lines.size());
  for (Chars& line : lines) {
    // The ellipsis applies to each line after wrapping and before reordering, so the dots end the
    // logical text. Its limit is the rectangle's width.
    if (format & DT_END_ELLIPSIS) EndEllipsis(line, pen, limit);
    placed.push_back(Place(font, line, pen, rtl));
  }
  return placed;
}

// ---- Drawing ----

struct Ink {
  Color text;
  std::optional<Color> background;  // OPAQUE mode
};

// Fills part of a line's cell, limited to the clip rectangle when there is one.
void FillClipped(Dc& dc, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, const Rect* clip,
                 Color color) {
  // Coordinates are limited first, so the int Rect never overflows, and the rectangle is then cut
  // to the clip.
  Rect r{Far(left), Far(top), Far(right), Far(bottom)};
  if (clip) r = Intersect(r, *clip);
  if (!r.IsEmpty()) dc.FillRect(r, color);
}

void BlendGlyph(Dc& dc, const Glyph& glyph, std::int64_t x, std::int64_t y, const Rect* clip, Color color) {
  if (glyph.coverage.empty()) return;
  if (std::abs(x) > kFarLogical || std::abs(y) > kFarLogical) return;  // nowhere any DC could show it
  const Rect box{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + glyph.width,
                 static_cast<int>(y) + glyph.height};
  const Rect r = clip ? Intersect(box, *clip) : box;
  if (r.IsEmpty()) return;
  // The coverage mask is entered at the clipped corner but keeps the glyph's full row stride. If
  // clipping removes 2 rows and 3 columns, the mask starts 2 * width + 3 bytes in.
  const std::uint8_t* mask = glyph.coverage.data() + static_cast<std::ptrdiff_t>(r.top - box.top) * glyph.width +
                             (r.left - box.left);
  dc.BlendCoverage(r.left, r.top, r.Width(), r.Height(), mask, glyph.width, color);
}

void DrawLine(Dc& dc, const Font& font, const Line& line, std::int64_t x, std::int64_t y, const Rect* clip,
              const Ink& ink) {
  const FontMetrics& m = font.Metrics();
  // The background covers the line's whole cell: its pen width by the font's height.
  if (ink.background) FillClipped(dc, x, y, x + line.width, y + m.height, clip, *ink.background);
  const std::int64_t baseline = y + m.ascent;
  for (const Placed& item : line.items) {
    // A glyph's box starts at its bearing from the pen and at its top above the baseline.
    BlendGlyph(dc, *item.glyph, x + item.x + item.glyph->left, baseline - item.glyph->top, clip, ink.text);
  }
  const std::int64_t underlineTop = baseline + m.underlinePosition;
  const std::int64_t underlineBottom = underlineTop + m.underlineThickness;
  // An underlined font underlines the whole line once and skips the per-character prefix
  // underlines.
  if (font.Underline()) {
    FillClipped(dc, x, underlineTop, x + line.width, underlineBottom, clip, ink.text);
    return;
  }
  for (const Placed& item : line.items) {
    // A prefix underline spans the glyph's advance; a glyph with no advance gets none.
    if (item.underline && item.glyph->advance > 0) {
      FillClipped(dc, x + item.x, underlineTop, x + item.x + item.glyph->advance, underlineBottom, clip, ink.text);
    }
  }
}

Ink InkOf(const Dc& dc) {
  Ink ink{dc.GetTextColor(), std::nullopt};
  // Only OPAQUE mode fills behind the text.
  if (dc.GetBkMode() == OPAQUE) ink.background = dc.GetBkColor();
  return ink;
}

bool ReadsRightToLeft(const Dc& dc, unsigned format) {
  // Either the format flag or a right-to-left DC layout sets the reading order.
  return (format & DT_RTLREADING) != 0 || (dc.GetLayout() & LAYOUT_RTL) != 0;
}

// The plain window frame's caption: the bold caption font, white on the active caption, grey when inactive.
void PaintCaptionText(Dc& dc, const Rect& rect, const std::string& text, bool active, bool small) {
  if (rect.IsEmpty() || text.empty()) return;
  // The DC's state is saved and restored, so the caller keeps its font, colour and mode.
  const int saved = dc.Save();
  SelectFont(dc, CaptionFont(small));
  dc.SetTextColor(GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  dc.SetBkMode(TRANSPARENT);
  Rect r = rect;
  // DT_NOPREFIX shows an "&" in a title as written, and a title that is too wide ends in "...".
  DrawText(dc, text, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  dc.Restore(saved);
}

// The window system draws captions through a hook, so that it does not depend on the text half; linking the text
// half in installs it.
const bool kCaptionPainterInstalled = [] {
  // Assigned during static initialisation, before main runs.
  detail::CaptionPainter() = PaintCaptionText;
  return true;
}();

}  // namespace

std::shared_ptr<const Font> SelectFont(Dc& dc, std::shared_ptr<const Font> font) {
  // Answers the font that was selected before.
  return std::static_pointer_cast<const Font>(dc.SelectFont(std::move(font)));
}

std::shared_ptr<const Font> CurrentFont(const Dc& dc) {
  if (const std::shared_ptr<const void>& font = dc.GetFont()) return std::static_pointer_cast<const Font>(font);
  // A DC with no font selected draws with the default GUI font.
  return DefaultGuiFont();
}

Size MeasureText(const Font& font, std::string_view text) {
  if (text.empty()) return {0, 0};
  std::int64_t width = 0;
  // Measures one unwrapped line with no prefix handling and no tab stops: every code point adds
  // its advance, line breaks included. The height is always one line.
  for (char32_t cp : DecodeUtf8(text)) width += font.GlyphFor(cp).advance;
  return {ToInt(width), font.Metrics().height};
}

int DrawText(Dc& dc, std::string_view text, Rect* rect, unsigned format) {
  if (!rect) return 0;
  if (text.empty()) {
    if (format & DT_CALCRECT) {
      // Empty text measures as an empty rectangle at the top-left corner.
      rect->right = rect->left;
      rect->bottom = rect->top;
    }
    return 0;
  }
  const std::shared_ptr<const Font> font = CurrentFont(dc);
  const int lineHeight = font->Metrics().height;
  const std::int64_t left = rect->left, top = rect->top, right = rect->right, bottom = rect->bottom;
  const bool rtl = ReadsRightToLeft(dc, format);
  // The wrapping and ellipsis limit is the rectangle's width; the height limits nothing during
  // layout.
  const std::vector<Line> lines = Layout(*font, text, format, right - left, rtl);
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  const std::int64_t height = static_cast<std::int64_t>(lineHeight) * static_cast<std::int64_t>(lines.size());

  if (format & DT_CALCRECT) {
    std::int64_t widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    // DT_CALCRECT only measures: right moves to left plus the widest line, and bottom to top plus
    // one line height per line, so three lines of height 16 give 48. Nothing is drawn.
    rect->right = ToInt(left + widest);
    rect->bottom = ToInt(top + height);
    return ToInt(height);
  }

  std::int64_t y = top;
  if (singleLine && (format & DT_BOTTOM)) {
    y = bottom - lineHeight;
  } else if (singleLine && (format & DT_VCENTER)) {
    // Vertical placement applies to single lines only. With top 0, bottom 25 and a height of 16,
    // DT_VCENTER puts the line at FloorHalf(9) = 4 and DT_BOTTOM puts it at 9.
    y = FloorHalf(top + bottom - lineHeight);
  }
  const Rect clipRect{Far(left), Far(top), Far(right), Far(bottom)};
  // DT_NOCLIP lets glyphs draw outside the rectangle.
  const Rect* clip = (format & DT_NOCLIP) ? nullptr : &clipRect;
  const Ink ink = InkOf(dc);
  std::int64_t lineTop = y;
  for (std::size_t i = 0; i < lines.size(); ++i, lineTop += lineHeight) {
    // An edit control shows no line that would be cut at the bottom, except a first one.
    if ((format & DT_EDITCONTROL) && i > 0 && lineTop + lineHeight > bottom) break;
    const Line& line = lines[i];
    std::int64_t x = left;
    if (format & DT_RIGHT) {
      x = right - line.width;
    } else if (format & DT_CENTER) {
      // Each line is aligned on its own width, so every wrapped line of a centred block is centred
      // separately.
      x = FloorHalf(left + right - line.width);
    }
    DrawLine(dc, *font, line, x, lineTop, clip, ink);
  }
  // Answers how far the line's bottom lies below the top, at least 0: 20 for the centred example.
  // Otherwise it answers the height of every laid-out line, including lines the edit-control rule
  // did not draw.
  if (singleLine && (format & (DT_VCENTER | DT_BOTTOM))) return ToInt(std::max<std::int64_t>(0, y - top + lineHeight));
  return ToInt(height);
}

bool TextOut(Dc& dc, int x, int y, std::string_view text) {
  if (text.empty()) return true;
  const std::shared_ptr<const Font> font = CurrentFont(dc);
  // A single line without prefixes. The limit of 0 goes unused because neither wrapping nor an
  // ellipsis is asked for.
  const std::vector<Line> lines = Layout(*font, text, DT_SINGLELINE | DT_NOPREFIX, 0, ReadsRightToLeft(dc, 0));
  // SplitParagraphs always yields at least one line, so front() exists. No clip is applied.
  DrawLine(dc, *font, lines.front(), x, y, nullptr, InkOf(dc));
  return true;
}

int DrawDisabledText(Dc& dc, std::string_view text, Rect* rect, unsigned format) {
  if (!rect) return 0;
  const Color oldText = dc.GetTextColor();
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  if (!(format & DT_CALCRECT)) {
    // The highlight copy, one pixel right and down, is drawn first so the shadow copy lands on top
    // of it at the original place. With DT_CALCRECT the text is only measured once.
    Rect shifted = rect->Offset(1, 1);
    dc.SetTextColor(GetSysColor(COLOR_3DHIGHLIGHT));
    DrawText(dc, text, &shifted, format);
  }
  dc.SetTextColor(GetSysColor(COLOR_3DSHADOW));
  const int height = DrawText(dc, text, rect, format);
  dc.SetTextColor(oldText);
  dc.SetBkMode(oldMode);
  // Answers the height from the shadow pass, after the text colour and background mode have been
  // put back.
  return height;
}

}  // namespace pf
