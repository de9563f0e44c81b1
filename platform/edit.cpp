// The edit control: text, caret and selection, keys and mouse, clipboard, undo, layout with word wrap, scrolling
// and painting in the classic look.
#include "platform/edit.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/color.h"
#include "platform/font.h"
#include "platform/menu.h"
#include "platform/scroll_bar.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/utf8.h"
#include "platform/window.h"

namespace pf {
namespace detail {
// Registers the "Edit" window class with EditProc; it is defined at the end of this file.
void RegisterEditClass();
}  // namespace detail

namespace {

using Text = std::u32string;

// Either half of a break counts, so a lone "\r" or "\n" is also a line break.
bool IsBreakChar(char32_t c) { return c == U'\r' || c == U'\n'; }
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// Every line break becomes "\r\n".
Text NormaliseBreaks(const Text& in) {
  // For example, "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd", while "\n\r" becomes two breaks. The
  // output only grows, so reserving the input size avoids most reallocations.
  Text out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == U'\r') {
      out += U"\r\n";
      if (i + 1 < in.size() && in[i + 1] == U'\n') ++i;
    } else if (in[i] == U'\n') {
      out += U"\r\n";
    } else {
      out += in[i];
    }
  }
  return out;
}

// Without any "\r" or "\n" the whole text comes back unchanged.
Text UpToFirstBreak(const Text& in) {
  const std::size_t at = in.find_first_of(U"\r\n");
  return at == Text::npos ? in : in.substr(0, at);
}

// One shown line: characters [start, end) are drawn; the next line starts at `next` (after the line break, or at
// `end` where a long line wraps).
struct Line {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t next = 0;
  // The final line has nothing after it, so it also reports true. This applies to the last line of
  // a multi-line edit and to the only line of a single-line edit. Callers that care also check
  // that another line starts at end.
  bool Wrapped() const { return next == end; }
};

// What the last change was, so that a run of typing or deleting undoes as one.
enum class EditKind { Other, Typing, Backspace, DeleteForward };

// The one level of undo: the text at `pos` is `inserted` now and was `removed` before.
struct UndoRecord {
  // false means there is nothing to undo. Every Edit starts that way and returns to it after
  // SetText or EM_EMPTYUNDOBUFFER.
  bool valid = false;
  std::size_t pos = 0;
  Text removed;
  Text inserted;
};

class Edit {
 public:
  // Text given at creation goes through Prepare as program text. A multi-line edit normalises its
  // breaks, while a single-line one keeps all of it.
  Edit(Hwnd hwnd, const CreateStruct* cs) : hwnd_(hwnd) {
    if (cs && cs->name) text_ = Prepare(DecodeUtf8(cs->name), /*fromUser=*/false);
  }

  LResult Handle(Message msg, WParam wParam, LParam lParam);

 private:
  // ---- Style and metrics ----
  std::uint32_t Style() const { return GetStyle(hwnd_); }
  // The style is read on every call, so a change made with SetStyle applies at the next layout or
  // paint.
  bool Multi() const { return Style() & ES_MULTILINE; }
  bool ReadOnly() const { return Style() & ES_READONLY; }
  // Password masking applies only to single-line edits, whatever the style says.
  bool Password() const { return !Multi() && (Style() & ES_PASSWORD); }
  // A multi-line edit wraps unless ES_AUTOHSCROLL is set; single-line edits never wrap.
  bool Wraps() const { return Multi() && !(Style() & ES_AUTOHSCROLL); }
  std::shared_ptr<const Font> CurrentFontOf() const { return font_ ? font_ : DefaultGuiFont(); }
  // At least 1, so divisions by the line height stay defined even with a zero-height font.
  int LineHeight() const { return std::max(1, CurrentFontOf()->Metrics().height); }
  // Only whole lines count. For example, 100 pixels at 16 per line gives 6. The minimum is 1 even
  // for an empty rectangle.
  int VisibleLines() const { return Multi() ? std::max(1, formatRect_.Height() / LineHeight()) : 1; }
  // Tab stops fall every eight average character widths, measured from the start of the line.
  int TabWidth() const { return 8 * std::max(1, CurrentFontOf()->Metrics().aveCharWidth); }
  char32_t Shown(char32_t c) const { return Password() ? U'*' : c; }
  // A tab runs to the next stop from x. For example, with stops every 64 and x at 70 it advances
  // 58, ending at 128. In password mode a tab is drawn as '*' and takes that glyph's width.
  int Advance(const Font& font, char32_t c, int x) const {
    if (c == U'\t' && !Password()) {
      const int tab = TabWidth();
      return tab - (x % tab);
    }
    return font.GlyphFor(Shown(c)).advance;
  }

  // ---- Positions ----
  std::size_t SelLo() const { return std::min(anchor_, caret_); }
  std::size_t SelHi() const { return std::max(anchor_, caret_); }
  bool HasSelection() const { return anchor_ != caret_; }
  // "\r\n" counts as one step, so the caret never stops between its two halves.
  std::size_t PrevPos(std::size_t p) const {
    if (p == 0) return 0;
    if (p >= 2 && text_[p - 1] == U'\n' && text_[p - 2] == U'\r') return p - 2;
    return p - 1;
  }
  // At or beyond the end this returns the text size. A "\r\n" pair is skipped whole.
  std::size_t NextPos(std::size_t p) const {
    if (p >= text_.size()) return text_.size();
    if (text_[p] == U'\r' && p + 1 < text_.size() && text_[p + 1] == U'\n') return p + 2;
    return p + 1;
  }
  // A position inside a "\r\n" pair moves to before it.
  std::size_t Snap(std::size_t p) const {
    // Positions past the end clamp to the end first. For example, in "a\r\nb" position 2 sits
    // between '\r' and '\n' and snaps to 1.
    p = std::min(p, text_.size());
    if (p > 0 && p < text_.size() && text_[p - 1] == U'\r' && text_[p] == U'\n') --p;
    return p;
  }
  std::size_t WordLeft(std::size_t p) const;
  std::size_t WordRight(std::size_t p) const;
  void WordAt(std::size_t p, std::size_t* lo, std::size_t* hi) const;

  // ---- Layout ----
  void ResetFormatRect();
  void Layout();
  std::size_t LineOf(std::size_t pos, bool atLineEnd) const;
  std::size_t CaretLine() const { return LineOf(caret_, caretAtLineEnd_); }
  std::vector<int> LineXs(const Line& line) const;
  int AlignOffset(int width) const;
  int LineLeft(const Line& line, const std::vector<int>& xs) const;
  int LineTop(std::size_t index) const;
  Point PosToPoint(std::size_t pos, bool atLineEnd) const;
  std::size_t PointToPos(Point p, bool* atLineEnd, std::size_t* lineOut = nullptr) const;
  std::size_t MaxFirstLine() const;
  // Single-line fields and non-wrapping multi-line edits scroll sideways. Wrapping edits always
  // keep xScroll_ at 0.
  bool HorizontalScrolling() const { return !Multi() || !Wraps(); }
  void ScrollCaretIntoView();
  void UpdateScrollBar();
  bool ScrollLinesTo(std::int64_t first);

  // ---- Changes ----
  Text Prepare(Text in, bool fromUser) const;
  bool Replace(std::size_t from, std::size_t to, Text insert, EditKind kind, bool canUndo, bool byUser);
  bool ReplaceSelection(Text insert, EditKind kind, bool canUndo, bool byUser) {
    return Replace(SelLo(), SelHi(), std::move(insert), kind, canUndo, byUser);
  }
  bool Undo();
  void SetText(Text text);
  void AfterTextChange(bool truncated);
  void Notify(int code);
  void Invalidate() { InvalidateRect(hwnd_, nullptr, false); }

  // ---- Selection ----
  void MoveCaret(std::size_t pos, bool extend, bool atLineEnd = false, bool keepColumn = false);
  void SetSelection(std::int64_t start, std::int64_t end);

  // ---- Messages ----
  LResult OnKeyDown(int vk);
  void OnChar(char32_t c);
  void OnButtonDown(Point p, bool shift, bool doubleClick);
  void OnMouseMove(Point p);
  void OnContextMenu(LParam lParam);
  void OnVScroll(int code, int thumb);
  void OnWheel(int delta);
  void Copy() const;
  void Paste();
  void Paint(Dc& dc);
  LResult GetLine(std::size_t index, std::string* out) const;
  LResult LineLength(std::int64_t pos) const;

  // The object is created per window in EditProc and lives until WM_NCDESTROY.
  Hwnd hwnd_;
  Text text_;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  bool caretAtLineEnd_ = false;  // the caret sits at the end of a wrapped line, not at the next one's start
  int column_ = -1;              // the x that Up and Down keep to, -1 none yet
  bool focused_ = false;
  bool dragging_ = false;
  bool wordDrag_ = false;
  // The range of the word first double-clicked. Word-wise dragging keeps it selected, so the
  // selection never shrinks below it.
  std::size_t wordLo_ = 0, wordHi_ = 0;
  std::shared_ptr<const Font> font_;
  // Counted in char32_t units, as are all positions here. EM_LIMITTEXT keeps it within
  // kEditMaxLimit.
  std::size_t limit_ = kEditMaxLimit;
  bool modified_ = false;
  UndoRecord undo_;
  // Only matching consecutive kinds merge in the undo record. Any caret or selection move resets
  // this to Other, which ends a run of typing.
  EditKind lastKind_ = EditKind::Other;
  // The rectangle text is laid out and clipped to, in client coordinates. It is rebuilt from the
  // client area and margins on creation, resize and EM_SETMARGINS, and replaced by EM_SETRECT.
  Rect formatRect_;
  bool customRect_ = false;
  int leftMargin_ = kEditDefaultMargin;
  int rightMargin_ = kEditDefaultMargin;
  // Never empty. It starts with one empty line, and Layout always pushes at least one.
  std::vector<Line> lines_{Line{}};
  // Index of the top line shown. It is kept within MaxFirstLine by the scrolling code.
  std::size_t firstLine_ = 0;
  // Pixels the content is shifted left. It can be negative when centred or right-aligned text is
  // wider than the rectangle.
  int xScroll_ = 0;
  // Wheel delta below a full notch of 120, carried over to the next message.
  int wheelRest_ = 0;
  // Together with lastScroll_, this lets UpdateScrollBar skip SetScrollInfo when nothing it sends
  // has changed.
  bool scrollInfoSent_ = false;
  ScrollInfo lastScroll_;
};

// ---- Words ----

std::size_t Edit::WordLeft(std::size_t p) const {
  while (p > 0 && IsBlank(text_[p - 1])) --p;
  // Blanks before p are skipped first. A break just before them is a word of its own, so from the
  // start of a line this lands at the end of the previous one: in "ab\r\ncd" position 4 gives 2.
  if (p > 0 && IsBreakChar(text_[p - 1])) return PrevPos(p);
  while (p > 0 && !IsBlank(text_[p - 1]) && !IsBreakChar(text_[p - 1])) --p;
  return p;
}

// Lands on the start of the next word by crossing the rest of this word and then the blanks after
// it. In "foo  bar" position 0 gives 5. A break at p is crossed as one step.
std::size_t Edit::WordRight(std::size_t p) const {
  const std::size_t n = text_.size();
  if (p < n && IsBreakChar(text_[p])) return NextPos(p);
  while (p < n && !IsBlank(text_[p]) && !IsBreakChar(text_[p])) ++p;
  while (p < n && IsBlank(text_[p])) ++p;
  return p;
}

// The run of like characters (blanks, or everything else) around p; a line break is a word of its own.
void Edit::WordAt(std::size_t p, std::size_t* lo, std::size_t* hi) const {
  // Empty text gives an empty range at 0. At the end of a line the word just before it is chosen,
  // so in "ab cd" position 5 gives [3, 5). An empty line gives an empty range at the snapped
  // position.
  const std::size_t n = text_.size();
  if (n == 0) {
    *lo = *hi = 0;
    return;
  }
  if (p >= n || IsBreakChar(text_[p])) {
    if (p > 0 && !IsBreakChar(text_[p - 1])) --p;  // the word just before the end of the line
    else {
      *lo = *hi = Snap(p);
      return;
    }
  }
  // The run is of blanks or of non-blanks, matching the character at p. In "ab  cd" position 2
  // gives [2, 4).
  const bool blank = IsBlank(text_[p]);
  auto same = [&](char32_t c) { return !IsBreakChar(c) && IsBlank(c) == blank; };
  std::size_t a = p, b = p;
  while (a > 0 && same(text_[a - 1])) --a;
  while (b < n && same(text_[b])) ++b;
  *lo = a;
  *hi = b;
}

// ---- Layout ----

void Edit::ResetFormatRect() {
  // Client area minus the left and right margins, at full height. If the margins exceed the width,
  // right is pulled back to left, leaving a zero width rather than a negative one.
  const Rect client = GetClientRect(hwnd_);
  formatRect_ = {client.left + leftMargin_, client.top, client.right - rightMargin_, client.bottom};
  if (formatRect_.right < formatRect_.left) formatRect_.right = formatRect_.left;
  customRect_ = false;
}

// Rebuilds lines_ from text_, and must run after every text, font, style or rectangle change
// before positions are mapped. A single-line edit is one line covering all its text, breaks
// included.
void Edit::Layout() {
  lines_.clear();
  const std::size_t n = text_.size();
  if (!Multi()) {
    lines_.push_back({0, n, n});
    return;
  }
  const std::shared_ptr<const Font> font = CurrentFontOf();
  const bool wrap = Wraps();
  // At least 1, so even an empty rectangle lets every line take one character and the loop ends.
  const int width = std::max(1, formatRect_.Width());
  std::size_t i = 0;
  for (;;) {
    std::size_t hard = i;
    while (hard < n && !IsBreakChar(text_[hard])) ++hard;
    std::size_t breakLength = 0;
    // A break is two characters for "\r\n" and one otherwise. Text ending in a break therefore
    // yields a final empty line after it.
    if (hard < n) breakLength = (text_[hard] == U'\r' && hard + 1 < n && text_[hard + 1] == U'\n') ? 2 : 1;
    std::size_t lineStart = i;
    if (wrap) {
      // Greedy: a line takes characters while they fit; it breaks after the last blank, or inside a word that
      // is wider than the whole line. Blanks may hang past the edge.
      int x = 0;
      std::size_t lastBreak = std::u32string::npos;
      for (std::size_t j = lineStart; j < hard;) {
        const char32_t c = text_[j];
        const int w = Advance(*font, c, x);
        // Blanks are always taken, even past the edge. Each one marks a place where the line may
        // break after it.
        if (IsBlank(c)) {
          x += w;
          lastBreak = ++j;
          continue;
        }
        // The check j > lineStart makes every wrapped line take at least one character, so a glyph
        // wider than the line still moves on.
        if (x + w > width && j > lineStart) {
          // Example with 10-pixel glyphs and width 50 on "aaa bbb": after "aaa " x is 40 and
          // lastBreak is 4. The first 'b' fits at 50, but the second would reach 60, so the line
          // is [0, 4), keeping its trailing blank.
          const std::size_t cut = (lastBreak != std::u32string::npos && lastBreak > lineStart) ? lastBreak : j;
          lines_.push_back({lineStart, cut, cut});
          // Starting again at cut measures the carried-over characters afresh from x = 0 on the
          // new line.
          lineStart = j = cut;
          x = 0;
          lastBreak = std::u32string::npos;
          continue;
        }
        x += w;
        ++j;
      }
    }
    lines_.push_back({lineStart, hard, hard + breakLength});
    if (breakLength == 0) break;
    i = hard + breakLength;
  }
}

// Binary search finds the last line starting at or before pos, since line starts ascend. A
// position that both ends a wrapped line and starts the next belongs to the next line. atLineEnd
// asks for the earlier one, which is how the caret shows after the last character of a wrapped
// line.
std::size_t Edit::LineOf(std::size_t pos, bool atLineEnd) const {
  auto it = std::upper_bound(lines_.begin(), lines_.end(), pos,
                             [](std::size_t p, const Line& l) { return p < l.start; });
  std::size_t index = it == lines_.begin() ? 0 : static_cast<std::size_t>(it - lines_.begin()) - 1;
  if (atLineEnd && index > 0 && lines_[index].start == pos && lines_[index - 1].Wrapped() &&
      lines_[index - 1].end == pos) {
    --index;
  }
  return index;
}

// xs[k] is the left edge of the line's k-th character, and xs.back() is the line's width. For
// example, "ab" with advances 7 and 8 gives {0, 7, 15}.
std::vector<int> Edit::LineXs(const Line& line) const {
  const std::shared_ptr<const Font> font = CurrentFontOf();
  std::vector<int> xs(line.end - line.start + 1, 0);
  int x = 0;
  for (std::size_t i = line.start; i < line.end; ++i) {
    x += Advance(*font, text_[i], x);
    xs[i - line.start + 1] = x;
  }
  return xs;
}

// Where a line of this width starts inside the formatting rectangle; right-aligned text leaves one pixel for the
// caret behind its last character.
int Edit::AlignOffset(int width) const {
  const int room = formatRect_.Width();
  const std::uint32_t align = Style() & (ES_CENTER | ES_RIGHT);
  // Lines wider than the room get a negative offset. Right-aligned, a room of 100 and a width of
  // 40 give 59, so the last character ends at 99. Centred, the same sizes give 30.
  if (align & ES_RIGHT) return room - 1 - width;
  if (align & ES_CENTER) return (room - width) / 2;
  return 0;
}

int Edit::LineLeft(const Line&, const std::vector<int>& xs) const {
  // The client x of the line's first character is the format left, plus the alignment offset,
  // minus the horizontal scroll.
  return formatRect_.left + AlignOffset(xs.back()) - xScroll_;
}

int Edit::LineTop(std::size_t index) const {
  return formatRect_.top + (static_cast<int>(index) - static_cast<int>(firstLine_)) * LineHeight();
}

Point Edit::PosToPoint(std::size_t pos, bool atLineEnd) const {
  const std::size_t index = LineOf(pos, atLineEnd);
  const Line& line = lines_[index];
  const std::vector<int> xs = LineXs(line);
  // k is clamped to the line. A position before its start gives 0, and one inside or past its
  // break gives the line's length.
  const std::size_t k = std::min(pos, line.end) - std::min(line.start, pos);
  return {LineLeft(line, xs) + xs[std::min(k, xs.size() - 1)], LineTop(index)};
}

// Maps a client point back to a position. y picks a row, rounding down so a point just above the
// top counts as row -1, and the row is clamped to existing lines.
std::size_t Edit::PointToPos(Point p, bool* atLineEnd, std::size_t* lineOut) const {
  std::int64_t index = 0;
  if (Multi()) {
    const int dy = p.y - formatRect_.top;
    const int lh = LineHeight();
    const std::int64_t row = dy >= 0 ? dy / lh : -((-dy + lh - 1) / lh);
    index = std::clamp<std::int64_t>(static_cast<std::int64_t>(firstLine_) + row, 0,
                                     static_cast<std::int64_t>(lines_.size()) - 1);
  }
  const Line& line = lines_[static_cast<std::size_t>(index)];
  const std::vector<int> xs = LineXs(line);
  const int x = p.x - LineLeft(line, xs);
  std::size_t k = 0;
  const std::size_t length = line.end - line.start;
  while (k < length && x >= (xs[k] + xs[k + 1]) / 2) ++k;
  // Only a point past the end of a non-empty wrapped line leaves the caret at that line's end
  // rather than at the next line's start.
  if (atLineEnd) *atLineEnd = k == length && line.Wrapped() && length > 0;
  if (lineOut) *lineOut = static_cast<std::size_t>(index);
  return line.start + k;
}

std::size_t Edit::MaxFirstLine() const {
  const std::size_t visible = static_cast<std::size_t>(VisibleLines());
  // Keeps the last page full. For example, 20 lines with 6 visible gives 14, and fewer lines than
  // fit gives 0.
  return lines_.size() > visible ? lines_.size() - visible : 0;
}

void Edit::ScrollCaretIntoView() {
  if (Multi()) {
    const std::size_t line = CaretLine();
    const std::size_t visible = static_cast<std::size_t>(VisibleLines());
    // Vertically the view moves by the fewest lines that bring the caret's line into sight.
    if (line < firstLine_) firstLine_ = line;
    else if (line >= firstLine_ + visible) firstLine_ = line - visible + 1;
  }
  firstLine_ = std::min(firstLine_, MaxFirstLine());
  if (!HorizontalScrolling()) {
    xScroll_ = 0;
    return;
  }
  const Line& line = lines_[CaretLine()];
  const std::vector<int> xs = LineXs(line);
  const int room = std::max(1, formatRect_.Width());
  const int start = AlignOffset(xs.back());
  const std::size_t k = std::min(caret_, line.end) - std::min(line.start, caret_);
  const int caretX = start + xs[std::min(k, xs.size() - 1)];
  // Jump a quarter of the width at a time, as typing along a long line would otherwise scroll every key.
  if (caretX < xScroll_) xScroll_ = caretX - room / 4;
  else if (caretX > xScroll_ + room - 1) xScroll_ = caretX - room + 1 + room / 4;
  // lowest lets a line wider than its aligned room show its left edge. highest keeps one pixel
  // after the last character for the caret. For example, a 300-pixel left-aligned line in a room
  // of 100 allows 0 to 201.
  const int lowest = std::min(0, start);
  const int highest = std::max(0, start + xs.back() + 1 - room);
  xScroll_ = std::clamp(xScroll_, lowest, highest);
}

void Edit::UpdateScrollBar() {
  // Only multi-line edits with WS_VSCROLL keep a bar. max is the last line index and page is the
  // visible count, so a text that fits leaves the bar disabled through SIF_DISABLENOSCROLL.
  if (!Multi() || !(Style() & WS_VSCROLL)) return;
  ScrollInfo info;
  info.mask = SIF_ALL | SIF_DISABLENOSCROLL;
  info.min = 0;
  // Capped at the int maximum; lines_ is never empty, so the subtraction cannot wrap.
  info.max = static_cast<int>(std::min<std::size_t>(lines_.size() - 1, 0x7FFFFFFF));
  info.page = static_cast<unsigned>(VisibleLines());
  info.pos = static_cast<int>(std::min<std::size_t>(firstLine_, 0x7FFFFFFF));
  if (scrollInfoSent_ && info.max == lastScroll_.max && info.page == lastScroll_.page && info.pos == lastScroll_.pos) {
    return;
  }
  scrollInfoSent_ = true;
  lastScroll_ = info;
  SetScrollInfo(hwnd_, SB_VERT, info, true);
}

bool Edit::ScrollLinesTo(std::int64_t first) {
  // The target is clamped to [0, MaxFirstLine]. An unchanged result returns false and repaints
  // nothing. The caret does not move.
  const std::size_t next = static_cast<std::size_t>(
      std::clamp<std::int64_t>(first, 0, static_cast<std::int64_t>(MaxFirstLine())));
  if (next == firstLine_) return false;
  firstLine_ = next;
  UpdateScrollBar();
  Invalidate();
  return true;
}

// ---- Changes ----

// What a text becomes on its way in: a multi-line edit keeps one kind of line break.
Text Edit::Prepare(Text in, bool fromUser) const {
  // Single-line text from the user, as in a paste, is cut at its first break. Text the program
  // sets is kept whole.
  if (Multi()) return NormaliseBreaks(in);
  return fromUser ? UpToFirstBreak(in) : in;
}

// Every edit to the text goes through here. Both ends are snapped so half a break is never
// removed, and to is never below from.
bool Edit::Replace(std::size_t from, std::size_t to, Text insert, EditKind kind, bool canUndo, bool byUser) {
  from = Snap(from);
  to = std::max(from, Snap(to));
  const std::size_t kept = text_.size() - (to - from);
  bool truncated = false;
  // The insert is cut to fit the limit. For example, limit 10 with 8 characters present, replacing
  // 2, keeps 6 and allows 4.
  if (kept + insert.size() > limit_) {
    truncated = true;
    insert.resize(limit_ > kept ? limit_ - kept : 0);
    // Half a line break is no line break.
    if (!insert.empty() && insert.back() == U'\r' && Multi()) insert.pop_back();
  }
  // An edit that changes nothing returns false, but EN_MAXTEXT is still sent when truncation
  // emptied the insert.
  if (from == to && insert.empty()) {
    if (truncated) Notify(EN_MAXTEXT);
    return false;
  }
  Text removed = text_.substr(from, to - from);
  // An edit that cannot be undone drops the whole record, so an earlier edit cannot be undone over
  // it.
  if (!canUndo) {
    undo_ = UndoRecord{};
  } else if (undo_.valid && kind == lastKind_ && kind == EditKind::Typing && from == to &&
             from == undo_.pos + undo_.inserted.size()) {
    undo_.inserted += insert;
  } else if (undo_.valid && kind == lastKind_ && kind == EditKind::Backspace && insert.empty() &&
             undo_.inserted.empty() && to == undo_.pos) {
    undo_.removed = removed + undo_.removed;
    undo_.pos = from;
  } else if (undo_.valid && kind == lastKind_ && kind == EditKind::DeleteForward && insert.empty() &&
             undo_.inserted.empty() && from == undo_.pos) {
    undo_.removed += removed;
  } else {
    undo_ = UndoRecord{true, from, removed, insert};
  }
  text_.replace(from, to - from, insert);
  // The selection collapses to just after the inserted text.
  anchor_ = caret_ = from + insert.size();
  caretAtLineEnd_ = false;
  column_ = -1;
  lastKind_ = kind;
  if (byUser) modified_ = true;
  AfterTextChange(truncated);
  return true;
}

bool Edit::Undo() {
  if (!undo_.valid) return false;
  const UndoRecord record = undo_;
  // A record that no longer fits the text is dropped instead of applied.
  if (record.pos + record.inserted.size() > text_.size()) {
    undo_ = UndoRecord{};
    return false;
  }
  // The inserted span is swapped back for the removed text. The selection then covers the restored
  // text, and the text always counts as modified.
  text_.replace(record.pos, record.inserted.size(), record.removed);
  // Undoing again puts the change back.
  undo_ = UndoRecord{true, record.pos, record.inserted, record.removed};
  anchor_ = record.pos;
  caret_ = record.pos + record.removed.size();
  caretAtLineEnd_ = false;
  column_ = -1;
  lastKind_ = EditKind::Other;
  modified_ = true;
  AfterTextChange(false);
  return true;
}

void Edit::SetText(Text text) {
  // Program text replaces everything. It clears the caret, undo, modified flag and both scroll
  // positions, but still notifies like any change.
  text_ = Prepare(std::move(text), false);
  anchor_ = caret_ = 0;
  caretAtLineEnd_ = false;
  column_ = -1;
  undo_ = UndoRecord{};
  lastKind_ = EditKind::Other;
  modified_ = false;
  firstLine_ = 0;
  xScroll_ = 0;
  AfterTextChange(false);
}

void Edit::AfterTextChange(bool truncated) {
  // Layout must come first, because scrolling and painting read lines_.
  Layout();
  ScrollCaretIntoView();
  UpdateScrollBar();
  Invalidate();
  // EN_UPDATE precedes EN_CHANGE, and EN_MAXTEXT comes last when the insert was cut.
  Notify(EN_UPDATE);
  Notify(EN_CHANGE);
  if (truncated) Notify(EN_MAXTEXT);
}

void Edit::Notify(int code) {
  // Only child windows notify. The parent gets WM_COMMAND with the control id in the low word, the
  // code in the high word, and this window in lParam.
  if (!IsWindow(hwnd_) || !(Style() & WS_CHILD)) return;
  const Hwnd parent = GetParent(hwnd_);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, MakeWParam(static_cast<int>(GetWindowId(hwnd_)), code), static_cast<LParam>(hwnd_));
}

// ---- Selection ----

void Edit::MoveCaret(std::size_t pos, bool extend, bool atLineEnd, bool keepColumn) {
  // Without extend the selection collapses onto the caret. keepColumn carries the Up and Down
  // column through a run of those keys. Resetting lastKind_ stops the next edit from merging into
  // the undo record.
  caret_ = Snap(pos);
  if (!extend) anchor_ = caret_;
  caretAtLineEnd_ = atLineEnd;
  if (!keepColumn) column_ = -1;
  lastKind_ = EditKind::Other;
  ScrollCaretIntoView();
  UpdateScrollBar();
  Invalidate();
}

void Edit::SetSelection(std::int64_t start, std::int64_t end) {
  const std::size_t n = text_.size();
  // A negative start collapses the selection onto the caret. A negative end means the end of the
  // text, so (0, -1) selects everything with the caret at the end.
  if (start < 0) {
    anchor_ = caret_;
  } else {
    const std::size_t to = end < 0 ? n : static_cast<std::size_t>(std::min<std::int64_t>(end, n));
    anchor_ = Snap(static_cast<std::size_t>(std::min<std::int64_t>(start, n)));
    caret_ = Snap(to);
  }
  caretAtLineEnd_ = false;
  column_ = -1;
  lastKind_ = EditKind::Other;
  ScrollCaretIntoView();
  UpdateScrollBar();
  Invalidate();
}

// ---- Keys ----

LResult Edit::OnKeyDown(int vk) {
  // GetKeyState is negative while the key is held.
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool multi = Multi();
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT: {
      const bool left = vk == VK_LEFT;
      // Plain Left or Right with a selection only collapses it to the near edge.
      if (HasSelection() && !shift && !control) {
        MoveCaret(left ? SelLo() : SelHi(), false);
      } else if (control) {
        MoveCaret(left ? WordLeft(caret_) : WordRight(caret_), shift);
      } else {
        MoveCaret(left ? PrevPos(caret_) : NextPos(caret_), shift);
      }
      return 0;
    }
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      const bool back = vk == VK_UP || vk == VK_PRIOR;
      if (!multi) {
        // A one-line field treats Up and Down like Left and Right.
        if (vk == VK_UP || vk == VK_DOWN) MoveCaret(back ? PrevPos(caret_) : NextPos(caret_), shift);
        return 0;
      }
      // Page keys move by one visible page and scroll the view by the same amount, so the caret
      // keeps its row on screen where it can.
      const std::int64_t step = (vk == VK_UP || vk == VK_DOWN) ? 1 : VisibleLines();
      const std::size_t line = CaretLine();
      const std::int64_t target = std::clamp<std::int64_t>(static_cast<std::int64_t>(line) + (back ? -step : step), 0,
                                                           static_cast<std::int64_t>(lines_.size()) - 1);
      // The column is stored in content coordinates, with xScroll_ added, so it survives
      // horizontal scrolling between steps.
      if (column_ < 0) column_ = PosToPoint(caret_, caretAtLineEnd_).x + xScroll_;
      if (vk == VK_PRIOR || vk == VK_NEXT) {
        ScrollLinesTo(static_cast<std::int64_t>(firstLine_) + (back ? -step : step));
      }
      const int column = column_;
      // The y of the target line's top maps back to that line through PointToPos, using firstLine_
      // after any page scroll.
      const int y = LineTop(static_cast<std::size_t>(target));
      bool atEnd = false;
      const std::size_t pos = PointToPos({column - xScroll_, y}, &atEnd);
      // Keeping the column lets repeated Up and Down return to the first x after passing through
      // shorter lines.
      MoveCaret(pos, shift, atEnd, true);
      return 0;
    }
    case VK_HOME:
    case VK_END: {
      if (control) {
        MoveCaret(vk == VK_HOME ? 0 : text_.size(), shift);
      } else {
        const Line& line = lines_[CaretLine()];
        if (vk == VK_HOME) MoveCaret(line.start, shift);
        else MoveCaret(line.end, shift, line.Wrapped() && line.end > line.start);
      }
      return 0;
    }
    case VK_DELETE:
      // Shift+Delete cuts. Ctrl+Delete removes up to the next word start. Plain Delete removes one
      // character and merges into a run of forward deletes.
      if (shift && !control) {
        SendMessage(hwnd_, WM_CUT);
      } else if (!ReadOnly()) {
        if (HasSelection()) ReplaceSelection({}, EditKind::Other, true, true);
        else if (control) Replace(caret_, WordRight(caret_), {}, EditKind::Other, true, true);
        else Replace(caret_, NextPos(caret_), {}, EditKind::DeleteForward, true, true);
      }
      return 0;
    case VK_INSERT:
      // Ctrl+Insert copies and Shift+Insert pastes.
      if (control && !shift) SendMessage(hwnd_, WM_COPY);
      else if (shift && !control) SendMessage(hwnd_, WM_PASTE);
      return 0;
    // An lParam of -1 marks a keyboard request, which OnContextMenu places at the caret.
    case VK_APPS: SendMessage(hwnd_, WM_CONTEXTMENU, hwnd_, -1); return 0;
    default: return 0;
  }
}

// Control shortcuts are handled before the read-only check, so select-all and copy still work in a
// read-only edit.
void Edit::OnChar(char32_t c) {
  switch (c) {
    case 1:  // Ctrl+A
      SetSelection(0, -1);
      return;
    case 3: SendMessage(hwnd_, WM_COPY); return;    // Ctrl+C
    case 22: SendMessage(hwnd_, WM_PASTE); return;  // Ctrl+V
    case 24: SendMessage(hwnd_, WM_CUT); return;    // Ctrl+X
    case 26: SendMessage(hwnd_, WM_UNDO); return;   // Ctrl+Z
    default: break;
  }
  if (ReadOnly()) return;
  // Backspace removes a whole "\r\n" through PrevPos and merges into a run of backspaces.
  if (c == 8) {
    if (HasSelection()) ReplaceSelection({}, EditKind::Other, true, true);
    else if (caret_ > 0) Replace(PrevPos(caret_), caret_, {}, EditKind::Backspace, true, true);
    return;
  }
  if (c == 127) {  // Ctrl+Backspace takes the word before the caret
    if (HasSelection()) ReplaceSelection({}, EditKind::Other, true, true);
    else Replace(WordLeft(caret_), caret_, {}, EditKind::Other, true, true);
    return;
  }
  if (c == 13 || c == 10) {
    // Enter reaches a multi-line edit only when the dialog navigation let it through.
    if (Multi()) ReplaceSelection(U"\r\n", EditKind::Other, true, true);
    return;
  }
  if (c == U'\t') {
    if (Multi()) ReplaceSelection(U"\t", EditKind::Typing, true, true);
    return;
  }
  // Other control characters, surrogate halves and values past the Unicode range are dropped.
  if (c < 32 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return;
  ReplaceSelection(Text(1, c), EditKind::Typing, true, true);
}

// ---- Mouse ----

void Edit::OnButtonDown(Point p, bool shift, bool doubleClick) {
  // SetFocus can run handlers that destroy the window. This object stays alive through EditProc's
  // reference, but hwnd_ must not be used then.
  if (GetFocus() != hwnd_) {
    SetFocus(hwnd_);
    if (!IsWindow(hwnd_)) return;
  }
  bool atEnd = false;
  const std::size_t pos = Snap(PointToPos(p, &atEnd));
  // A double-click selects the word under the point and starts a word-wise drag. anchor_ is set
  // before MoveCaret extends from it.
  if (doubleClick) {
    WordAt(pos, &wordLo_, &wordHi_);
    wordDrag_ = true;
    anchor_ = wordLo_;
    MoveCaret(wordHi_, true);
  } else {
    wordDrag_ = false;
    MoveCaret(pos, shift, atEnd);
  }
  dragging_ = true;
  // Capture keeps mouse moves arriving while the pointer is outside the window.
  SetCapture(hwnd_);
}

void Edit::OnMouseMove(Point p) {
  if (!dragging_) return;
  bool atEnd = false;
  const std::size_t pos = Snap(PointToPos(p, &atEnd));
  if (wordDrag_) {
    std::size_t lo = 0, hi = 0;
    WordAt(pos, &lo, &hi);
    // Dragging left of the first word anchors at that word's right end. Dragging right of it
    // anchors at its left end and extends at least to its right end. Either way the first word
    // stays selected.
    if (pos < wordLo_) {
      anchor_ = wordHi_;
      MoveCaret(lo, true);
    } else {
      anchor_ = wordLo_;
      MoveCaret(std::max(hi, wordHi_), true);
    }
    return;
  }
  // Repaints only when the caret's place really changes.
  if (pos != caret_ || atEnd != caretAtLineEnd_) MoveCaret(pos, true, atEnd);
}

void Edit::OnContextMenu(LParam lParam) {
  if (GetFocus() != hwnd_) {
    SetFocus(hwnd_);
    if (!IsWindow(hwnd_)) return;
  }
  Point at = PointFromLParam(lParam);
  if (lParam == -1) {
    // From the keyboard: at the caret.
    const Point caret = PosToPoint(caret_, caretAtLineEnd_);
    // The menu opens one line below the caret, in screen coordinates.
    at = ClientToScreen(hwnd_, {caret.x, caret.y + LineHeight()});
  }
  const bool readOnly = ReadOnly();
  const bool selection = HasSelection();
  const bool password = Password();
  // Select All uses EM_SETSEL as its command id to tell it apart from the other entries, whose ids
  // are messages sent straight back to this window.
  constexpr std::uintptr_t kSelectAll = EM_SETSEL;
  Menu menu;
  menu.AppendItem(WM_UNDO, "&Undo", readOnly || !undo_.valid);
  menu.AppendSeparator();
  menu.AppendItem(WM_CUT, "Cu&t", readOnly || !selection || password);
  menu.AppendItem(WM_COPY, "&Copy", !selection || password);
  menu.AppendItem(WM_PASTE, "&Paste", readOnly || GetClipboardText().empty());
  menu.AppendItem(WM_CLEAR, "&Delete", readOnly || !selection);
  menu.AppendSeparator();
  // Greyed when there is nothing to select or everything already is.
  menu.AppendItem(kSelectAll, "Select &All", text_.empty() || (SelLo() == 0 && SelHi() == text_.size()));
  const std::uintptr_t command = TrackPopupMenu(menu, at, hwnd_, TPM_RETURNCMD);
  // The menu loop may have destroyed the window, and a zero command means nothing was chosen.
  if (!command || !IsWindow(hwnd_)) return;
  if (command == kSelectAll) SendMessage(hwnd_, EM_SETSEL, 0, -1);
  else SendMessage(hwnd_, static_cast<Message>(command));
}

void Edit::OnVScroll(int code, int thumb) {
  if (!Multi()) return;
  const std::int64_t first = static_cast<std::int64_t>(firstLine_);
  const int page = VisibleLines();
  std::int64_t next = first;
  switch (code) {
    case SB_LINEUP: next = first - 1; break;
    case SB_LINEDOWN: next = first + 1; break;
    case SB_PAGEUP: next = first - page; break;
    case SB_PAGEDOWN: next = first + page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      next = thumb;
      // The message carries 16 bits; a longer text takes the full position from the scroll bar.
      ScrollInfo info;
      info.mask = code == SB_THUMBTRACK ? SIF_TRACKPOS : SIF_POS;
      // Only texts of more than 65535 lines read the full position from the bar.
      if (lines_.size() > 0xFFFF && GetScrollInfo(hwnd_, SB_VERT, &info)) {
        next = code == SB_THUMBTRACK ? info.trackPos : info.pos;
      }
      break;
    }
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = static_cast<std::int64_t>(MaxFirstLine()); break;
    default: return;
  }
  // The parent hears of the scroll before it happens and may destroy the window, hence the check
  // after. ScrollLinesTo clamps the target.
  Notify(EN_VSCROLL);
  if (IsWindow(hwnd_)) ScrollLinesTo(next);
}

void Edit::OnWheel(int delta) {
  // Partial deltas add up, so two +60 messages make one notch. A positive notch scrolls up by
  // kEditWheelLines. The remainder keeps its sign, so -150 gives one notch down and leaves -30.
  wheelRest_ += delta;
  const int notches = wheelRest_ / 120;
  wheelRest_ -= notches * 120;
  if (notches == 0) return;
  Notify(EN_VSCROLL);
  if (IsWindow(hwnd_)) ScrollLinesTo(static_cast<std::int64_t>(firstLine_) - notches * kEditWheelLines);
}

// ---- Clipboard ----

void Edit::Copy() const {
  // Password fields never put their text on the clipboard.
  if (!HasSelection() || Password()) return;
  SetClipboardText(EncodeUtf8(text_.substr(SelLo(), SelHi() - SelLo())));
}

void Edit::Paste() {
  if (ReadOnly()) return;
  const std::string clip = GetClipboardText();
  if (clip.empty()) return;
  // The clipboard's UTF-8 is prepared as user text, so a single-line edit keeps only its first
  // line.
  ReplaceSelection(Prepare(DecodeUtf8(clip), true), EditKind::Other, true, true);
}

// ---- Painting ----

void Edit::Paint(Dc& dc) {
  // Read-only and disabled edits use the button-face colours. A parent may answer
  // WM_CTLCOLORSTATIC or WM_CTLCOLOREDIT by setting dc colours and returning a Brush pointer for
  // the background. A zero answer keeps the default.
  const bool enabled = IsWindowEnabled(hwnd_);
  const bool grey = ReadOnly() || !enabled;
  const int saved = dc.Save();
  dc.SetTextColor(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  dc.SetBkColor(GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
  SelectFont(dc, CurrentFontOf());
  Brush background = GetSysColorBrush(grey ? COLOR_BTNFACE : COLOR_WINDOW);
  if (const Hwnd parent = GetParent(hwnd_); parent && (Style() & WS_CHILD)) {
    const LResult answer = SendMessage(parent, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                       reinterpret_cast<WParam>(&dc), static_cast<LParam>(hwnd_));
    if (!IsWindow(hwnd_)) {
      dc.Restore(saved);
      return;
    }
    if (answer) background = *reinterpret_cast<const Brush*>(answer);
    // Disabled text stays grey whatever the parent chose.
    if (!enabled) dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  }
  const Color textColor = dc.GetTextColor();
  const Rect client = GetClientRect(hwnd_);
  dc.FillRect(client, background);
  // Clipping to the format rectangle keeps scrolled text out of the margins.
  dc.IntersectClipRect(Intersect(formatRect_, client));
  dc.SetBkMode(TRANSPARENT);

  // The selection shows only while focused, unless ES_NOHIDESEL is set.
  const bool showSelection = HasSelection() && (focused_ || (Style() & ES_NOHIDESEL));
  const std::size_t selLo = SelLo(), selHi = SelHi();
  const int lh = LineHeight();
  // Draws from firstLine_ through one extra, partly visible line. A single-line edit draws its
  // only line.
  const std::size_t last = Multi() ? std::min(lines_.size(), firstLine_ + static_cast<std::size_t>(VisibleLines()) + 1)
                                   : lines_.size();
  for (std::size_t index = Multi() ? firstLine_ : 0; index < last; ++index) {
    const Line& line = lines_[index];
    const std::vector<int> xs = LineXs(line);
    const int left = LineLeft(line, xs);
    const int top = LineTop(index);
    // Runs of characters that share selection state and hold no tab.
    std::size_t i = line.start;
    while (i < line.end) {
      const bool selected = showSelection && i >= selLo && i < selHi;
      std::size_t j = i;
      while (j < line.end && (showSelection && j >= selLo && j < selHi) == selected) ++j;
      const int x0 = left + xs[i - line.start], x1 = left + xs[j - line.start];
      // Runs lying wholly outside the rectangle sideways are skipped.
      if (x1 >= formatRect_.left - 1 && x0 <= formatRect_.right) {
        if (selected) dc.FillRect({x0, top, x1, top + lh}, GetSysColorBrush(COLOR_HIGHLIGHT));
        dc.SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
        std::size_t k = i;
        while (k < j) {
          std::size_t m = k;
          while (m < j && text_[m] != U'\t') ++m;
          if (m > k) {
            Text run;
            run.reserve(m - k);
            for (std::size_t c = k; c < m; ++c) run += Shown(text_[c]);
            TextOut(dc, left + xs[k - line.start], top, EncodeUtf8(run));
          }
          k = m < j ? m + 1 : m;
        }
      }
      i = j;
    }
  }
  if (focused_) {
    const Point caret = PosToPoint(caret_, caretAtLineEnd_);
    // The caret is a one-pixel inverted bar, a line tall, drawn only while focused.
    dc.InvertRect({caret.x, caret.y, caret.x + 1, caret.y + lh});
  }
  dc.Restore(saved);
}

// ---- Queries ----

LResult Edit::GetLine(std::size_t index, std::string* out) const {
  if (!Multi()) index = 0;
  if (index >= lines_.size()) {
    if (out) out->clear();
    return 0;
  }
  const Line& line = lines_[index];
  if (out) *out = EncodeUtf8(text_.substr(line.start, line.end - line.start));
  return static_cast<LResult>(line.end - line.start);
}

LResult Edit::LineLength(std::int64_t pos) const {
  if (pos < 0) {
    // The characters on the selection's lines that are not selected.
    const Line& first = lines_[LineOf(SelLo(), false)];
    const Line& last = lines_[LineOf(SelHi(), false)];
    // Counts the unselected characters on the selection's first and last lines. For "hello world"
    // with [2, 7) selected, this is 2 + 4 = 6.
    return static_cast<LResult>((SelLo() - first.start) + (last.end > SelHi() ? last.end - SelHi() : 0));
  }
  // Positions past the end count as the last position.
  const Line& line = lines_[LineOf(std::min<std::size_t>(static_cast<std::size_t>(pos), text_.size()), false)];
  return static_cast<LResult>(line.end - line.start);
}

// ---- The window procedure ----

LResult Edit::Handle(Message msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_CREATE:
      ResetFormatRect();
      Layout();
      UpdateScrollBar();
      return 0;
    // Any rectangle set with EM_SETRECT is replaced by the margin-based one. The caret is brought
    // back into view only sideways, so a resize does not jump lines.
    case WM_SIZE:
      ResetFormatRect();
      Layout();
      firstLine_ = std::min(firstLine_, MaxFirstLine());
      if (HorizontalScrolling()) ScrollCaretIntoView();
      UpdateScrollBar();
      Invalidate();
      return 0;
    case WM_STYLECHANGED:
      Layout();
      ScrollCaretIntoView();
      UpdateScrollBar();
      Invalidate();
      return 0;
    case WM_ENABLE: Invalidate(); return 0;
    // Replaces all text and clears undo and the modified flag.
    case WM_SETTEXT: SetText(lParam ? DecodeUtf8(FromLParam<const char>(lParam)) : Text()); return 1;
    case WM_GETTEXT:
      if (lParam) *FromLParam<std::string>(lParam) = EncodeUtf8(text_);
      // The length counts char32_t units, not the UTF-8 bytes written.
      return static_cast<LResult>(text_.size());
    case WM_GETTEXTLENGTH: return static_cast<LResult>(text_.size());
    case WM_SETFONT: {
      // wParam points to a shared_ptr, which is copied so the edit shares the font. Null returns
      // to the default font, and a nonzero lParam repaints.
      const auto* given = reinterpret_cast<const std::shared_ptr<const Font>*>(wParam);
      font_ = given ? *given : nullptr;
      Layout();
      ScrollCaretIntoView();
      UpdateScrollBar();
      if (lParam) Invalidate();
      return 0;
    }
    // Returns the address of the edit's own pointer, not a new reference.
    case WM_GETFONT: return font_ ? reinterpret_cast<LResult>(&font_) : 0;
    case WM_GETDLGCODE: {
      // A single line is selected whole when Tab brings the focus; a text of many lines keeps its caret and
      // selection, so the next key typed does not replace all of it.
      LResult code = DLGC_WANTCHARS | DLGC_WANTARROWS;
      if (!Multi()) code |= DLGC_HASSETSEL;
      // A multi-line edit takes every key except Tab and Escape, which stay with dialog
      // navigation.
      if (Multi() && wParam != static_cast<WParam>(VK_TAB) && wParam != static_cast<WParam>(VK_ESCAPE)) {
        code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_SETFOCUS:
      focused_ = true;
      Invalidate();
      Notify(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      // Losing focus ends any drag and gives back the capture.
      if (dragging_ && GetCapture() == hwnd_) ReleaseCapture();
      dragging_ = false;
      Invalidate();
      Notify(EN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND: return 1;  // the paint fills the whole client area
    case WM_PAINT: {
      PaintStruct ps;
      if (!BeginPaint(hwnd_, &ps)) return 0;
      Paint(*ps.dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (wParam) Paint(*reinterpret_cast<Dc*>(wParam));
      return 0;
    case WM_KEYDOWN: return OnKeyDown(static_cast<int>(wParam));
    case WM_SYSKEYDOWN:
      // Shift+F10 opens the context menu. Other system keys, such as Alt+F4, go to the default
      // handling.
      if (wParam == static_cast<WParam>(VK_F10) && GetKeyState(VK_SHIFT) < 0) {
        SendMessage(hwnd_, WM_CONTEXTMENU, hwnd_, -1);
        return 0;
      }
      return DefWindowProc(hwnd_, msg, wParam, lParam);
    case WM_CHAR: OnChar(static_cast<char32_t>(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Shift in wParam extends the selection from the anchor.
      OnButtonDown(PointFromLParam(lParam), (wParam & MK_SHIFT) != 0, msg == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE: OnMouseMove(PointFromLParam(lParam)); return 0;
    case WM_LBUTTONUP:
      if (dragging_) {
        dragging_ = false;
        if (GetCapture() == hwnd_) ReleaseCapture();
      }
      return 0;
    // When another window takes the capture, the drag ends without releasing it.
    case WM_CAPTURECHANGED: dragging_ = false; return 0;
    case WM_CONTEXTMENU: OnContextMenu(lParam); return 0;
    case WM_MOUSEWHEEL:
      // A single-line edit lets the default handling pass the wheel to its parent. The delta is
      // the signed high word.
      if (!Multi()) return DefWindowProc(hwnd_, msg, wParam, lParam);
      OnWheel(static_cast<std::int16_t>(HiWord(wParam)));
      return 0;
    case WM_VSCROLL: OnVScroll(LoWord(wParam), HiWord(wParam)); return 0;
    case WM_COPY: Copy(); return 0;
    case WM_CUT:
      // Cut needs a writable, non-password field with a selection. It copies first, then deletes.
      if (ReadOnly() || Password() || !HasSelection()) return 0;
      Copy();
      ReplaceSelection({}, EditKind::Other, true, true);
      return 0;
    case WM_CLEAR:
      if (!ReadOnly() && HasSelection()) ReplaceSelection({}, EditKind::Other, true, true);
      return 0;
    case WM_PASTE: Paste(); return 0;
    case WM_UNDO:
    // Read-only edits refuse. The result is 1 only when something was undone.
    case EM_UNDO: return !ReadOnly() && Undo() ? 1 : 0;
    case EM_CANUNDO: return undo_.valid ? 1 : 0;
    case EM_EMPTYUNDOBUFFER: undo_ = UndoRecord{}; return 0;
    case EM_GETSEL: {
      const std::size_t lo = SelLo(), hi = SelHi();
      // Full positions go through the pointers. The return value packs both, each capped at 16
      // bits, so 70000 reads as 0xFFFF.
      if (wParam) *reinterpret_cast<std::uint32_t*>(wParam) = static_cast<std::uint32_t>(lo);
      if (lParam) *FromLParam<std::uint32_t>(lParam) = static_cast<std::uint32_t>(hi);
      return MakeLParam(static_cast<int>(std::min<std::size_t>(lo, 0xFFFF)),
                        static_cast<int>(std::min<std::size_t>(hi, 0xFFFF)));
    }
    // Truncating to int32 lets -1 arrive as -1.
    case EM_SETSEL: SetSelection(static_cast<std::int32_t>(wParam), static_cast<std::int32_t>(lParam)); return 0;
    case EM_REPLACESEL: {
      Text insert = lParam ? DecodeUtf8(FromLParam<const char>(lParam)) : Text();
      // wParam decides whether the change can be undone. Multi-line breaks are normalised, but a
      // single-line edit keeps any breaks given here.
      ReplaceSelection(Multi() ? NormaliseBreaks(insert) : insert, EditKind::Other, wParam != 0, true);
      return 0;
    }
    case EM_GETMODIFY: return modified_ ? 1 : 0;
    case EM_SETMODIFY: modified_ = wParam != 0; return 0;
    case EM_SETREADONLY: {
      const std::uint32_t style = Style();
      SetStyle(hwnd_, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
      Invalidate();
      return 1;
    }
    // Zero restores the maximum, and larger values are capped. Text already present is not cut.
    case EM_LIMITTEXT: limit_ = wParam == 0 ? kEditMaxLimit : std::min<std::size_t>(wParam, kEditMaxLimit); return 0;
    case EM_GETLIMITTEXT: return static_cast<LResult>(limit_);
    case EM_GETRECT:
      if (lParam) *FromLParam<Rect>(lParam) = formatRect_;
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP: {
      const Rect* given = FromLParam<const Rect>(lParam);
      if (!given) {
        ResetFormatRect();
      } else {
        Rect r = *given;
        // A wParam of 1 gives offsets from the current rectangle instead of a new one.
        if (wParam == 1)
          r = {formatRect_.left + r.left, formatRect_.top + r.top, formatRect_.right + r.right,
               formatRect_.bottom + r.bottom};
        // Inverted sizes flatten to an empty rectangle.
        r.right = std::max(r.left, r.right);
        r.bottom = std::max(r.top, r.bottom);
        formatRect_ = r;
        customRect_ = true;
      }
      Layout();
      firstLine_ = std::min(firstLine_, MaxFirstLine());
      ScrollCaretIntoView();
      UpdateScrollBar();
      // EM_SETRECTNP does the same without repainting.
      if (msg == EM_SETRECT) Invalidate();
      return 0;
    }
    case EM_SETMARGINS: {
      // EC_USEFONTINFO resets both margins to the default width.
      if (wParam == EC_USEFONTINFO) {
        leftMargin_ = rightMargin_ = kEditDefaultMargin;
      } else {
        if (wParam & EC_LEFTMARGIN) leftMargin_ = std::max(0, LoWord(static_cast<std::uintptr_t>(lParam)));
        if (wParam & EC_RIGHTMARGIN) rightMargin_ = std::max(0, HiWord(static_cast<std::uintptr_t>(lParam)));
      }
      ResetFormatRect();
      Layout();
      ScrollCaretIntoView();
      UpdateScrollBar();
      Invalidate();
      return 0;
    }
    case EM_GETMARGINS: return MakeLParam(leftMargin_, rightMargin_);
    case EM_GETLINECOUNT: return static_cast<LResult>(lines_.size());
    case EM_GETFIRSTVISIBLELINE:
      if (Multi()) return static_cast<LResult>(firstLine_);
      // A single-line edit returns the first character shown at the rectangle's left edge.
      return static_cast<LResult>(PointToPos({formatRect_.left, formatRect_.top}, nullptr));
    case EM_LINEFROMCHAR: {
      const std::int64_t pos = static_cast<std::int32_t>(wParam);
      // A negative position asks for the line of the selection start, or of the caret.
      if (pos < 0) return static_cast<LResult>(HasSelection() ? LineOf(SelLo(), false) : CaretLine());
      return static_cast<LResult>(LineOf(std::min<std::size_t>(static_cast<std::size_t>(pos), text_.size()), false));
    }
    case EM_LINEINDEX: {
      const std::int64_t line = static_cast<std::int32_t>(wParam);
      // A negative line gives the start of the caret's line. A line past the end gives -1.
      if (line < 0) return static_cast<LResult>(lines_[CaretLine()].start);
      if (static_cast<std::size_t>(line) >= lines_.size()) return -1;
      return static_cast<LResult>(lines_[static_cast<std::size_t>(line)].start);
    }
    case EM_LINELENGTH: return LineLength(static_cast<std::int32_t>(wParam));
    case EM_GETLINE: return GetLine(wParam, FromLParam<std::string>(lParam));
    case EM_CHARFROMPOS: {
      std::size_t line = 0;
      const std::size_t pos = PointToPos(PointFromLParam(lParam), nullptr, &line);
      // Packs the character and line index, each capped at 16 bits.
      return MakeLParam(static_cast<int>(std::min<std::size_t>(pos, 0xFFFF)),
                        static_cast<int>(std::min<std::size_t>(line, 0xFFFF)));
    }
    case EM_POSFROMCHAR: {
      const std::int64_t pos = static_cast<std::int32_t>(wParam);
      // The end of the text is a valid position; anything outside gives -1.
      if (pos < 0 || static_cast<std::size_t>(pos) > text_.size()) return -1;
      return PointToLParam(PosToPoint(static_cast<std::size_t>(pos), false));
    }
    case EM_SCROLLCARET:
      ScrollCaretIntoView();
      UpdateScrollBar();
      Invalidate();
      return 1;
    case EM_SCROLL: {
      if (!Multi()) return 0;
      const std::size_t before = firstLine_;
      const int code = static_cast<int>(wParam);
      // Only line and page codes are accepted. The result packs the lines moved and 1.
      if (code < SB_LINEUP || code > SB_PAGEDOWN) return 0;
      OnVScroll(code, 0);
      const int moved = static_cast<int>(firstLine_) - static_cast<int>(before);
      return MakeLParam(moved, 1);
    }
    case EM_LINESCROLL: {
      if (!Multi()) return 0;
      if (!Wraps()) {
        // Non-wrapping edits also scroll sideways by whole average character widths, never left of
        // 0. lParam gives the lines to scroll.
        xScroll_ += static_cast<int>(static_cast<std::intptr_t>(wParam)) * CurrentFontOf()->Metrics().aveCharWidth;
        xScroll_ = std::max(0, xScroll_);
        Invalidate();
      }
      ScrollLinesTo(static_cast<std::int64_t>(firstLine_) + static_cast<std::int64_t>(lParam));
      return 1;
    }
    default: return DefWindowProc(hwnd_, msg, wParam, lParam);
  }
}

std::unordered_map<Hwnd, std::shared_ptr<Edit>>& Edits() {
  // Maps each edit window handle to its object.
  static std::unordered_map<Hwnd, std::shared_ptr<Edit>> edits;
  return edits;
}

LResult EditProc(Hwnd hwnd, Message msg, WParam wParam, LParam lParam) {
  auto& edits = Edits();
  // The object is created on WM_NCCREATE, before the lookup, from the CreateStruct's name.
  if (msg == WM_NCCREATE) edits[hwnd] = std::make_shared<Edit>(hwnd, FromLParam<const CreateStruct>(lParam));
  auto it = edits.find(hwnd);
  if (it == edits.end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  // After WM_NCDESTROY the entry is gone, and later messages to the handle get only the default
  // handling.
  if (msg == WM_NCDESTROY) {
    edits.erase(it);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  // Held here, so that a handler that destroys the edit meanwhile does not pull the object from under it.
  const std::shared_ptr<Edit> edit = it->second;
  // WM_NCCREATE itself is answered by the default, which lets creation go on.
  if (msg == WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  return edit->Handle(msg, wParam, lParam);
}

}  // namespace

namespace detail {

void RegisterEditClass() {
  if (IsClassRegistered("Edit")) return;
  // Double-clicks are enabled, and the I-beam is shown over the client area. A second call does
  // nothing once the class exists.
  RegisterClass({"Edit", EditProc, CS_DBLCLKS, Cursor::IBeam, -1});
}

}  // namespace detail
}  // namespace pf
