/*
 * Implements the label, push button, single-line edit and memo controls. The label is painted by
 * the widget layer: its setters store a field and then call AdjustBounds and/or Invalidate, and
 * both Paint and AdjustBounds go through DoDrawText with the flags from DrawFlags, measuring with
 * DT_CALCRECT before drawing. The button, edit and memo wrap platform windows. CreateParams fixes
 * their window class and styles when the handle is created, and setters forward changes to a live
 * handle with SendMessage. Each WndProc turns notifications such as CN_COMMAND, CM_FOCUSCHANGED
 * and CM_DIALOGCHAR into Click or Change calls, and passes the other messages to the base class.
 */
#include "widget/stdctrls.h"

#include <algorithm>

#include "platform/button.h"
#include "platform/edit.h"
#include "platform/text.h"
#include "platform/utf8.h"
#include "widget/forms.h"

namespace wg {

// ---- TCustomLabel ----

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  width_ = 65;
  height_ = 17;
  color_ = clBtnFace;
  parentColor_ = true;
}

// AdjustBounds does nothing while autoSize_ is off, so turning it off keeps the current size.
void TCustomLabel::SetAutoSize(bool on) {
  autoSize_ = on;
  AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout l) {
  layout_ = l;
  Invalidate();
}

// Wrapping changes the measured size, so the bounds are refitted as well as repainted.
void TCustomLabel::SetWordWrap(bool on) {
  wordWrap_ = on;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool on) {
  transparent_ = on;
  Invalidate();
}

// Prefix handling changes the measured width, because "&&" draws as one character, so the bounds
// are refitted.
void TCustomLabel::SetShowAccelChar(bool on) {
  showAccelChar_ = on;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetEllipsisEnd(bool on) {
  ellipsisEnd_ = on;
  Invalidate();
}

// With showAccelChar_ on, "&" becomes "& ". With it off, "&" is drawn as it stands, because
// DT_NOPREFIX shows the character.
std::string TCustomLabel::TextToDraw() const {
  // An empty caption (or a lone prefix character) still takes a line's height.
  if (text_.empty() || (showAccelChar_ && text_ == "&")) return text_ + " ";
  return text_;
}

// A left-justified label adds neither DT_CENTER nor DT_RIGHT, and the ellipsis is dropped while
// wrapping. For example, a centred, wrapping label without an accelerator gives
// DT_EXPANDTABS|DT_WORDBREAK|DT_CENTER|DT_NOPREFIX.
unsigned TCustomLabel::DrawFlags() const {
  unsigned flags = pf::DT_EXPANDTABS;
  if (wordWrap_) flags |= pf::DT_WORDBREAK;
  if (alignment_ == TAlignment::taCenter) flags |= pf::DT_CENTER;
  if (alignment_ == TAlignment::taRightJustify) flags |= pf::DT_RIGHT;
  if (!showAccelChar_) flags |= pf::DT_NOPREFIX;
  if (ellipsisEnd_ && !wordWrap_) flags |= pf::DT_END_ELLIPSIS;
  return flags;
}

void TCustomLabel::DoDrawText(pf::Rect& rect, unsigned flags) {
  TCanvas& canvas = Canvas();
  // The font is assigned on every call, so a measurement made on the temporary handle in
  // AdjustBounds uses the label's font.
  canvas.Font().Assign(font_);
  const std::string text = TextToDraw();
  // Only a real draw on a canvas with a handle uses the disabled look. Measuring always goes
  // through canvas.DrawText, so a disabled label measures the same as an enabled one.
  if (!enabled_ && !(flags & pf::DT_CALCRECT) && canvas.Handle()) {
    canvas.RequireState();
    pf::DrawDisabledText(*canvas.Handle(), text, &rect, flags);
    return;
  }
  canvas.DrawText(text, &rect, flags);
}

void TCustomLabel::Paint() {
  TCanvas& canvas = Canvas();
  pf::Rect rect = ClientRect();
  if (!transparent_) {
    canvas.Brush().SetColor(color_);
    canvas.FillRect(rect);
  }
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  const unsigned flags = DrawFlags();
  // A copy of the rect is measured first, so the real draw still starts from the full client rect.
  if (layout_ != TTextLayout::tlTop) {
    pf::Rect measured = rect;
    DoDrawText(measured, flags | pf::DT_CALCRECT);
    // With a client height of 40 and text 16 high, tlBottom gives an offset of 24 and tlCenter
    // gives 12.
    const int offset = layout_ == TTextLayout::tlBottom ? rect.Height() - measured.Height()
                                                        : (rect.Height() - measured.Height()) / 2;
    rect.top += offset;
  }
  DoDrawText(rect, flags);
}

void TCustomLabel::AdjustBounds() {
  // The size is not fitted during loading or reading. Loaded fits it once the properties are all
  // in place.
  if (!autoSize_ || IsLoading() || IsReading()) return;
  pf::Rect rect = ClientRect();
  // Without wrapping, the width is effectively unbounded, so the measurement stays on one line.
  if (!wordWrap_) rect.right = rect.left + 1'000'000;
  // A temporary handle is attached to the canvas only for the measurement and is detached straight
  // after it.
  pf::Dc measuring(nullptr);
  canvas_.SetHandle(&measuring);
  DoDrawText(rect, DrawFlags() | pf::DT_CALCRECT);
  canvas_.SetHandle(nullptr);
  int left = left_;
  // With left 100, width 65 and a measured width of 40, left becomes 125, which keeps the right
  // edge at 165.
  if (alignment_ == TAlignment::taRightJustify && !wordWrap_) left = left_ + width_ - rect.Width();
  SetBounds(left, top_, rect.Width(), rect.Height());
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

// A change of text or font alters the measured size, so the bounds are refitted before the
// repaint.
void TCustomLabel::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      AdjustBounds();
      Invalidate();
      return;
    default: TGraphicControl::WndProc(m);
  }
}

// ---- TButton ----

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  width_ = 75;
  height_ = 25;
  tabStop_ = true;
}

void TButton::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.winClassName = "Button";
  // A button that is currently active is created with the default look, even when default_ is off.
  params.style |= (default_ || active_) ? pf::BS_DEFPUSHBUTTON : pf::BS_PUSHBUTTON;
}

void TButton::CreateHandleDone() { TWinControl::CreateHandleDone(); }

void TButton::SetDefault(bool on) {
  default_ = on;
  // A focused button keeps the active look after its default flag is cleared.
  SetButtonStyle(on || Focused());
}

void TButton::SetButtonStyle(bool active) {
  // active_ is recorded even without a handle, so that CreateParams can choose the style when the
  // handle is created.
  active_ = active;
  // An owner-drawn button stays one: it shows being the active button in its own painting.
  if (!handle_ || (pf::GetStyle(handle_) & pf::BS_TYPEMASK) == pf::BS_OWNERDRAW) return;
  pf::SendMessage(handle_, pf::BM_SETSTYLE, active ? pf::BS_DEFPUSHBUTTON : pf::BS_PUSHBUTTON, 1);
}

void TButton::Click() {
  // A button with a modal result closes the modal form it is on.
  if (modalResult_ != 0) {
    // The modal result is set before the base Click runs.
    if (auto* form = dynamic_cast<TCustomForm*>(ParentForm())) form->SetModalResult(modalResult_);
  }
  TWinControl::Click();
}

namespace {
// The character after a single "&" in a caption, lower-cased; 0 when there is none.
char32_t AcceleratorOf(const std::string& caption) {
  // "&&" is a literal ampersand and is skipped. For "Save &&&As" the pair is skipped and "&A"
  // gives 'a'. A trailing "&" gives 0. Characters outside ASCII are returned unchanged.
  std::u32string text = pf::DecodeUtf8(caption);
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != U'&') continue;
    if (text[i + 1] == U'&') {
      ++i;
      continue;
    }
    char32_t c = text[i + 1];
    return c < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c;
  }
  return 0;
}
}  // namespace

void TButton::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_FOCUSCHANGED: {
      // The focused button is the one Enter presses; when the focus is elsewhere, the default button is.
      auto* focused = reinterpret_cast<TWinControl*>(m.LParam);
      const bool active = focused == this || (default_ && !dynamic_cast<TButton*>(focused));
      if (active != active_) SetButtonStyle(active);
      return;
    }
    case CM_DIALOGCHAR: {
      char32_t ch = static_cast<char32_t>(m.WParam);
      // The character is folded in the same way as AcceleratorOf does, so the comparison ignores
      // case. A character of 0 never matches.
      if (ch < 128) ch = static_cast<char32_t>(std::tolower(static_cast<int>(ch)));
      if (ch != 0 && ch == AcceleratorOf(text_) && CanFocus()) {
        Click();
        m.Result = 1;
      }
      return;
    }
    case CN_COMMAND:
      // The notification code is in the high word of WParam. Setting Result to 1 marks the message
      // as handled.
      if (pf::HiWord(m.WParam) == pf::BN_CLICKED) {
        Click();
        m.Result = 1;
        return;
      }
      break;
    case pf::WM_LBUTTONUP:
    case pf::WM_LBUTTONDOWN:
    case pf::WM_LBUTTONDBLCLK:
      // The platform button makes the click from these; the control's own click comes back as BN_CLICKED.
      clicked_ = false;
      break;
    default: break;
  }
  TWinControl::WndProc(m);
  // clicked_ is cleared again after the base class has handled the mouse message.
  if (m.Msg == pf::WM_LBUTTONDOWN || m.Msg == pf::WM_LBUTTONUP || m.Msg == pf::WM_LBUTTONDBLCLK) clicked_ = false;
}

// ---- TCustomEdit ----

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  width_ = 121;
  height_ = 21;
  tabStop_ = true;
  color_ = clWindow;
}

void TCustomEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.winClassName = "Edit";
  // ES_AUTOHSCROLL lets the text scroll past the box's width. The read-only style here applies
  // only at creation; later changes go through EM_SETREADONLY.
  params.style |= pf::ES_AUTOHSCROLL;
  if (readOnly_) params.style |= pf::ES_READONLY;
  params.exStyle |= pf::WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateHandleDone() {
  TWinControl::CreateHandleDone();
  // The limit and the modified flag are reapplied to every new handle, for instance after a memo
  // is recreated. A limit of 0 is not sent here.
  if (maxLength_ > 0) pf::SendMessage(handle_, pf::EM_LIMITTEXT, static_cast<pf::WParam>(maxLength_), 0);
  pf::SendMessage(handle_, pf::EM_SETMODIFY, modified_ ? 1 : 0, 0);
}

void TCustomEdit::SetReadOnly(bool on) {
  readOnly_ = on;
  if (handle_) pf::SendMessage(handle_, pf::EM_SETREADONLY, on ? 1 : 0, 0);
}

void TCustomEdit::SetMaxLength(int length) {
  // A negative length is clamped to 0.
  maxLength_ = std::max(0, length);
  if (handle_) pf::SendMessage(handle_, pf::EM_LIMITTEXT, static_cast<pf::WParam>(maxLength_), 0);
}

bool TCustomEdit::Modified() const {
  // While a handle exists, the window's own flag is the answer. modified_ is used only when there
  // is no handle.
  return handle_ ? pf::SendMessage(handle_, pf::EM_GETMODIFY, 0, 0) != 0 : modified_;
}

void TCustomEdit::SetModified(bool on) {
  modified_ = on;
  if (handle_) pf::SendMessage(handle_, pf::EM_SETMODIFY, on ? 1 : 0, 0);
}

int TCustomEdit::SelStart() const {
  if (!handle_) return 0;
  // EM_GETSEL packs the start in the low word and the end in the high word. Without a handle, the
  // result is 0.
  return pf::LoWord(static_cast<std::uintptr_t>(pf::SendMessage(handle_, pf::EM_GETSEL, 0, 0)));
}

int TCustomEdit::SelLength() const {
  if (!handle_) return 0;
  auto sel = static_cast<std::uintptr_t>(pf::SendMessage(handle_, pf::EM_GETSEL, 0, 0));
  // For a selection from 3 to 8, the result is 8 - 3 = 5.
  return pf::HiWord(sel) - pf::LoWord(sel);
}

void TCustomEdit::SetSelStart(int start) {
  // Start and end are equal, so the selection collapses to a caret at start.
  if (handle_) pf::SendMessage(handle_, pf::EM_SETSEL, static_cast<pf::WParam>(start), start);
}

void TCustomEdit::SetSelLength(int length) {
  if (handle_) {
    // The current start is kept, and only the end moves.
    int start = SelStart();
    pf::SendMessage(handle_, pf::EM_SETSEL, static_cast<pf::WParam>(start), start + length);
  }
}

std::string TCustomEdit::SelText() const {
  std::u32string text = pf::DecodeUtf8(GetText());
  // Positions are clamped to the text. With 4 characters and a start of 6, the start becomes 4,
  // the length becomes at most 0, and the result is empty.
  const int start = std::min<int>(SelStart(), static_cast<int>(text.size()));
  const int length = std::min<int>(SelLength(), static_cast<int>(text.size()) - start);
  return pf::EncodeUtf8(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(std::max(0, length))));
}

void TCustomEdit::SetSelText(const std::string& text) {
  if (handle_) pf::SendMessage(Handle(), pf::EM_REPLACESEL, 0, pf::ToLParam(text.c_str()));
}

void TCustomEdit::SelectAll() {
  // An end of -1 extends the selection to the end of the text.
  if (handle_) pf::SendMessage(handle_, pf::EM_SETSEL, 0, -1);
}

void TCustomEdit::CopyToClipboard() {
  if (handle_) pf::SendMessage(handle_, pf::WM_COPY);
}
void TCustomEdit::CutToClipboard() {
  if (handle_) pf::SendMessage(handle_, pf::WM_CUT);
}
void TCustomEdit::PasteFromClipboard() {
  if (handle_) pf::SendMessage(handle_, pf::WM_PASTE);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CN_COMMAND:
      if (pf::HiWord(m.WParam) == pf::EN_CHANGE) {
        // Changes made while loading do not fire OnChange, but the message is still marked as
        // handled.
        if (!IsLoading()) Change();
        m.Result = 1;
        return;
      }
      break;
    case CM_ENTER:
      // A negative key state means the left button is held. When the edit is entered by a click,
      // the text is not selected, so the caret stays where the click put it.
      if (autoSelect_ && !(pf::GetKeyState(pf::VK_LBUTTON) < 0)) SelectAll();
      break;
    default: break;
  }
  TWinControl::WndProc(m);
}

// ---- TCustomMemo ----

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner) {
  width_ = 185;
  height_ = 89;
  autoSelect_ = false;
}

void TCustomMemo::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  params.style |= pf::ES_MULTILINE | pf::ES_AUTOVSCROLL;
  // The ES_AUTOHSCROLL inherited from the edit is removed, so that lines wrap at the edge.
  if (wordWrap_) params.style &= ~pf::ES_AUTOHSCROLL;
  if (wantReturns_) params.style |= pf::ES_WANTRETURN;
  if (scrollBars_ == TScrollStyle::ssVertical || scrollBars_ == TScrollStyle::ssBoth) params.style |= pf::WS_VSCROLL;
  if (scrollBars_ == TScrollStyle::ssHorizontal || scrollBars_ == TScrollStyle::ssBoth) {
    params.style |= pf::WS_HSCROLL;
  }
}

// Lines are split at "\n", and one "\r" before it is dropped; a lone "\r" does not split. "a\r\nb"
// gives {"a","b"}, "a\r\n" gives {"a"}, "\n\n" gives {"",""}, and "" gives {}.
std::vector<std::string> TCustomMemo::Lines() const {
  std::vector<std::string> lines;
  const std::string text = GetText();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      break;
    }
    std::size_t lineEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
    lines.push_back(text.substr(start, lineEnd - start));
    start = end + 1;
  }
  return lines;
}

void TCustomMemo::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  // Each line is followed by "\r\n", which Lines strips again.
  for (const std::string& line : lines) text += line + "\r\n";
  SetText(text);
}

void TCustomMemo::SetScrollBars(TScrollStyle style) {
  if (style == scrollBars_) return;
  scrollBars_ = style;
  // Scroll bar styles are fixed when the window is created, so the window is recreated. An
  // unchanged value returns early to avoid a recreation.
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  // Wrapping is a creation style, so the window is recreated.
  RecreateWnd();
}

void TCustomMemo::WndProc(TMessage& m) {
  if (m.Msg == pf::WM_GETDLGCODE) {
    TCustomEdit::WndProc(m);
    // The base class answers first, and the bits are then removed. With wantTabs_ off, Tab loses
    // DLGC_WANTTAB and DLGC_WANTALLKEYS, so the dialog moves the focus on.
    if (!wantTabs_ && m.WParam == pf::VK_TAB) m.Result &= ~(pf::DLGC_WANTTAB | pf::DLGC_WANTALLKEYS);
    if (!wantReturns_ && m.WParam == pf::VK_RETURN) m.Result &= ~pf::DLGC_WANTALLKEYS;
    return;
  }
  TCustomEdit::WndProc(m);
}

}  // namespace wg
