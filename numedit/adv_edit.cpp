/*
 * A numeric edit field built on the platform edit window. It shows an optional prefix and suffix
 * around its text and, for float types, filters typed characters, pastes and focus changes so the
 * text stays a number with precision_ decimals. Without a window the text lives in text_; with one
 * it is read back from the window with the prefix and suffix taken off, and ShowText is where the
 * window is written and CM_TEXTCHANGED raised. Selection positions are counted in decoded
 * characters of the whole shown string, prefix included. WndProc sends paste, focus, size and
 * mouse messages to these handlers.
 */
#include "numedit/adv_edit.h"

#include <algorithm>

#include "numedit/float_text.h"
#include "platform/edit.h"
#include "platform/system.h"
#include "platform/utf8.h"
#include "platform/window.h"
#include "widget/sysutils.h"

namespace numedit {
namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Enter, Escape, Backspace, Tab, Ctrl+J and the Ctrl+letter characters of the clipboard and Select All.
constexpr char32_t kCtrlA = 1, kCtrlC = 3, kBackspace = 8, kTab = 9, kCtrlJ = 10, kEnter = 13, kCtrlV = 22, kCtrlX = 24,
                   kEscape = 27;

// An empty separator in the format settings falls back to ".", so DecimalChar always has a first
// character to take.
std::string DecimalSeparator() {
  const std::string& ds = wg::CurrentFormatSettings().decimalSeparator;
  return ds.empty() ? "." : ds;
}

char32_t DecimalChar() { return pf::DecodeUtf8(DecimalSeparator()).front(); }

std::string ThousandSeparator() { return wg::CurrentFormatSettings().thousandSeparator; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters are folded, byte by byte; for example "EUR 5" starts with "eur", but accented
// letters must match exactly.
bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  if (start.size() > text.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(start[i])) return false;
  }
  return true;
}

// Blanks and control characters.
bool IsTrimmed(char32_t c) { return c <= U' '; }

// Example: U"  12\n" gives U"12"; a text of blanks only gives an empty string.
std::u32string Trim(const std::u32string& text) {
  std::size_t a = 0, b = text.size();
  while (a < b && IsTrimmed(text[a])) ++a;
  while (b > a && IsTrimmed(text[b - 1])) --b;
  return text.substr(a, b - a);
}

}  // namespace

TAdvEdit::TAdvEdit(wg::TComponent* owner) : wg::TCustomEdit(owner) {}

// ---- Settings ----

void TAdvEdit::SetEditType(TAdvEditType type) {
  if (type == editType_) return;
  // ES_PASSWORD is a creation style, so the window is remade only when the type moves into or out
  // of etPassword. The text is then reformatted for the new type.
  const bool passwordChanges = (type == TAdvEditType::etPassword) != (editType_ == TAdvEditType::etPassword);
  editType_ = type;
  if (passwordChanges) RecreateWnd();
  if (IsFloat()) SetText(GetText());
}

// Reassigning the current text reformats it to the new count of decimals.
void TAdvEdit::SetPrecision(std::int16_t precision) {
  if (precision == precision_) return;
  precision_ = precision;
  if (IsFloat()) SetText(GetText());
}

// Alignment is a window style, so it takes effect only in a new window.
void TAdvEdit::SetEditAlign(TEditAlign align) {
  if (align == editAlign_) return;
  editAlign_ = align;
  RecreateWnd();
}

void TAdvEdit::SetPrefix(const std::string& prefix) {
  // The text is read before the prefix changes, because GetText strips the prefix in force; read
  // afterwards, it would strip the new one.
  const std::string text = GetText();
  prefix_ = prefix;
  ShowText(text);
}

void TAdvEdit::SetSuffix(const std::string& suffix) {
  const std::string text = GetText();
  suffix_ = suffix;
  ShowText(text);
}

void TAdvEdit::SetModified(bool on) {
  // Neither loading nor a read-only field changes the flag.
  if (IsLoading() || ReadOnly()) return;
  wg::TCustomEdit::SetModified(on);
}

// ---- Text and value ----

std::string TAdvEdit::GetText() const {
  if (!handle_) return text_;
  std::string shown = pf::GetWindowText(handle_);
  // The prefix is stripped only if the shown text starts with it, ignoring ASCII case. The suffix
  // is cut by its character count without checking it matches: with suffix " mm", "12.5 mm" gives
  // "12.5" and "1" gives "".
  if (!prefix_.empty() && StartsWithIgnoringCase(shown, prefix_)) shown.erase(0, prefix_.size());
  if (!suffix_.empty()) {
    std::u32string chars = pf::DecodeUtf8(shown);
    chars.resize(chars.size() - std::min(chars.size(), pf::DecodeUtf8(suffix_).size()));
    shown = pf::EncodeUtf8(chars);
  }
  return shown;
}

void TAdvEdit::SetText(const std::string& value) {
  std::string text = value;
  if (IsFloat()) {
    // One line only: a program that assigns several keeps the first.
    text = text.substr(0, text.find_first_of("\r\n"));
    // Empty text becomes "0" unless a null value is allowed; with decimals, the text is parsed and
    // formatted again by FormatFloatValue.
    if (text.empty() && !allowNumericNullValue_) text.push_back('0');
    if (precision_ > 0 && !text.empty()) {
      const long double number = TextToFloatValue(text, DecimalSeparator(), ThousandSeparator());
      text = FormatFloatValue(number, precision_, DecimalSeparator());
    }
  }
  ShowText(text);
  // A text set by the program is not a modification; SetFloatValue sets the flag again after this.
  SetModified(false);
}

void TAdvEdit::ShowText(const std::string& text) {
  // The comparison is made before text_ changes. The window is written only when its string
  // differs, and CM_TEXTCHANGED is raised only when the bare text changed.
  const bool changed = text != GetText();
  text_ = text;
  if (handle_) {
    const std::string shown = prefix_ + text + suffix_;
    if (pf::GetWindowText(handle_) != shown) pf::SetWindowText(handle_, shown);
  }
  if (changed) Perform(wg::CM_TEXTCHANGED);
}

long double TAdvEdit::FloatValue() const {
  const std::string text = GetText();
  // An empty field or a lone minus sign, as left while typing, counts as 0.
  if (text.empty() || text == "-") return 0;
  return TextToFloatValue(text, DecimalSeparator(), ThousandSeparator());
}

void TAdvEdit::SetFloatValue(long double value) {
  // SetText clears the modified flag; setting it afterwards makes a value assigned this way count
  // as a change.
  SetText(FormatFloatValue(value, precision_, DecimalSeparator()));
  SetModified(true);
}

// ---- Selection ----

std::u32string TAdvEdit::WindowChars() const {
  // These are the shown characters, prefix and suffix included; without a window they are built
  // from text_.
  return pf::DecodeUtf8(handle_ ? pf::GetWindowText(handle_) : prefix_ + text_ + suffix_);
}

void TAdvEdit::Selection(std::size_t* start, std::size_t* end) const {
  std::uint32_t lo = 0, hi = 0;
  if (handle_) {
    // EM_GETSEL fills both positions; without a window both stay 0.
    pf::SendMessage(handle_, pf::EM_GETSEL, reinterpret_cast<pf::WParam>(&lo), pf::ToLParam(&hi));
  }
  *start = lo;
  *end = hi;
}

void TAdvEdit::Select(std::size_t start, std::size_t end) {
  if (handle_) {
    pf::SendMessage(handle_, pf::EM_SETSEL, static_cast<pf::WParam>(start), static_cast<pf::LParam>(end));
  }
}

void TAdvEdit::SelectAll() {
  const std::u32string chars = WindowChars();
  const std::string shown = pf::EncodeUtf8(chars);
  // Selects only the number between prefix and suffix. Example: prefix "$", suffix " kg", shown
  // "$12 kg" (6 characters) gives start 1 and end 6 - 3 = 3, selecting "12". The max keeps end
  // from falling before start on a shorter text.
  const std::size_t start = !prefix_.empty() && StartsWithIgnoringCase(shown, prefix_) ? pf::DecodeUtf8(prefix_).size()
                                                                                       : 0;
  const std::size_t suffixChars = pf::DecodeUtf8(suffix_).size();
  const std::size_t end = std::max(start, chars.size() - std::min(chars.size(), suffixChars));
  Select(start, end);
}

void TAdvEdit::SelectAfterDecimal() {
  const std::u32string chars = WindowChars();
  const std::size_t at = chars.find(DecimalChar());
  // The caret goes behind the separator, or just after the prefix when there is none.
  const std::size_t pos = at == std::u32string::npos ? pf::DecodeUtf8(prefix_).size() : at + 1;
  Select(pos, pos);
}

void TAdvEdit::SelectBeforeDecimal() {
  const std::u32string chars = WindowChars();
  const std::size_t at = chars.find(DecimalChar());
  const std::size_t pos = at == std::u32string::npos ? pf::DecodeUtf8(prefix_).size() : at;
  Select(pos, pos);
}

// ---- Typing ----

void TAdvEdit::KeyPress(char32_t& key) {
  // Editors that are not float types keep the plain edit's handling.
  if (!IsFloat()) {
    wg::TCustomEdit::KeyPress(key);
    return;
  }
  // Ctrl+Enter never reaches anyone.
  if (key == kEnter && pf::GetKeyState(pf::VK_CONTROL) < 0) {
    key = 0;
    return;
  }
  // The key-press event sees the character first; what it lets through is filtered.
  wg::TCustomEdit::KeyPress(key);
  if (key != 0) FilterFloatChar(key);
}

// The checks run in order, and each one that decides ends the call; only characters left by all of
// them reach the edit.
void TAdvEdit::FilterFloatChar(char32_t& key) {
  const char32_t c = key;
  const char32_t ds = DecimalChar();
  // Enter neither breaks the line nor presses a button.
  if (c == kEnter) {
    key = 0;
    return;
  }
  if (c == kEscape) return;
  if (c == kCtrlA) {
    SelectAll();
    key = 0;
    return;
  }
  // Clipboard keys and Backspace pass unchanged; a paste itself is checked at WM_PASTE.
  if (c == kCtrlC || c == kCtrlV || c == kCtrlX || c == kBackspace) return;
  if (c == kCtrlJ || (c == U'-' && !signed_)) {
    key = 0;
    return;
  }
  // A comma or dot that is not the decimal separator is refused, so a thousand separator cannot be
  // typed.
  if ((c == U',' && ds != U',') || (c == U'.' && ds != U'.')) {
    key = 0;
    return;
  }
  // Anything but Tab, the separators, minus and digits is refused; a minus sign is not checked for
  // position here.
  if (!(c == kTab || c == kEnter || c == U',' || c == U'-' || c == U'.' || IsDigit(c))) {
    key = 0;
    return;
  }

  const std::u32string text = WindowChars();
  std::size_t lo = 0, hi = 0;
  Selection(&lo, &hi);
  lo = std::min(lo, text.size());
  // Clamped so that lo <= hi <= text.size() before any substring is taken.
  hi = std::clamp(hi, lo, text.size());
  const std::size_t dsAt = text.find(ds);

  // A second separator is not typed: the caret goes behind the one there is. Without decimals there is no place
  // for one at all.
  if (c == ds && text.substr(lo, hi - lo).find(ds) == std::u32string::npos) {
    // A separator typed over a selection holding the existing one is let through, as it replaces
    // that one.
    if (precision_ == 0) {
      key = 0;
      return;
    }
    if (dsAt != std::u32string::npos) {
      key = 0;
      SelectAfterDecimal();
      return;
    }
  }

  // A full decimal part: a digit overwrites the next decimal, and none is added at the end.
  if (lo == hi && precision_ > 0 && dsAt != std::u32string::npos && lo > dsAt && IsDigit(c)) {
    const std::size_t decimals = text.size() - dsAt - 1;
    const std::size_t following = text.size() - lo;
    // Example: precision 2, text "1.25" (dsAt 1). With the caret at 3, decimals 2 and following 1,
    // so "5" is selected and the digit replaces it; with the caret at 4, the end, the digit is
    // refused.
    if (decimals >= static_cast<std::size_t>(precision_) && following <= static_cast<std::size_t>(precision_)) {
      if (lo == text.size()) {
        key = 0;
        return;
      }
      Select(lo, lo + 1);
    }
  }

  // A separator typed into the empty field starts the number with "0".
  const std::size_t prefixChars = !prefix_.empty() && StartsWithIgnoringCase(pf::EncodeUtf8(text), prefix_)
                                      ? pf::DecodeUtf8(prefix_).size()
                                      : 0;
  // The length check leaves room for both "0" and the separator; the caret then goes after them,
  // at prefixChars + 2.
  if (c == ds && lo == prefixChars && GetText().empty() && !ReadOnly() &&
      (maxLength_ == 0 || static_cast<std::size_t>(maxLength_) >= text.size() + 2)) {
    key = 0;
    std::string started(1, '0');
    ShowText(started.append(DecimalSeparator()));
    Select(prefixChars + 2, prefixChars + 2);
    SetModified(true);
    return;
  }

  // The window is a multi-line edit only for its alignment; the field itself is one line, which takes no tab.
  if (c == kTab) key = 0;
}

// ---- Pasting ----

void TAdvEdit::PasteNumber() {
  if (ReadOnly()) return;
  std::u32string clip = pf::DecodeUtf8(pf::GetClipboardText());
  if (clip.empty()) return;
  // Only the first line of the clipboard is pasted.
  clip = clip.substr(0, clip.find(U'\r'));

  const std::u32string text = WindowChars();
  std::size_t lo = 0, hi = 0;
  Selection(&lo, &hi);
  lo = std::min(lo, text.size());
  hi = std::clamp(hi, lo, text.size());
  const std::u32string candidate = text.substr(0, lo) + clip + text.substr(hi);
  // With no selection the caret goes after the pasted text; otherwise the pasted text ends up
  // selected. Example: "12", caret at 1, clip "3" gives "132", caret at 2.
  const std::size_t selStart = lo == hi ? lo + clip.size() : lo;
  const std::size_t selEnd = lo == hi ? selStart : lo + clip.size();

  if (maxLength_ > 0 && text.size() + clip.size() - (hi - lo) > static_cast<std::size_t>(maxLength_)) return;

  const std::string trimmed = pf::EncodeUtf8(Trim(candidate));
  // Refused are texts beyond a decimal number, a separator pasted into a field without decimals,
  // and a minus sign in an unsigned field.
  const bool refused = NumericClass(trimmed, DecimalSeparator(), ThousandSeparator()) > kClassDecimal ||
                       (precision_ == 0 && clip.find(DecimalChar()) != std::u32string::npos) ||
                       (trimmed.find('-') != std::string::npos && !signed_);
  if (!refused) {
    SetText(trimmed);
    // Passing the value through SetFloatValue formats the accepted text to the precision.
    SetFloatValue(FloatValue());
    SetModified(true);
  }
  // The selection is set even when the paste was refused.
  Select(selStart, selEnd);
}

// ---- Focus ----

void TAdvEdit::FocusGained() {
  // The text and colours on entry are kept so that FocusLost can restore what it changed.
  oldString_ = GetText();
  normalFontColor_ = Font().Color();
  shownFocusFontColor_ = focusFontColor_;
  hasFocusColors_ = true;
  if (Font().Color() != focusFontColor_) {
    // A passing change: the field still follows its parent's font.
    updatingFont_ = true;
    Font().SetColor(focusFontColor_);
    updatingFont_ = false;
  }
  if (autoSelect_) SelectAll();
}

void TAdvEdit::FocusLost() {
  if (hasFocusColors_) {
    hasFocusColors_ = false;
    // A colour the program chose while the field had the focus stays.
    if (Font().Color() == shownFocusFontColor_ && Font().Color() != normalFontColor_) {
      updatingFont_ = true;
      Font().SetColor(normalFontColor_);
      updatingFont_ = false;
    }
  }
  if (!IsFloat()) return;
  if (precision_ > 0) {
    const bool modified = Modified();
    // Reformatting on leaving keeps the modified flag as it was, since SetFloatValue would set it.
    SetFloatValue(FloatValue());
    wg::TCustomEdit::SetModified(modified);
  }
  // An empty field becomes 0 on leaving unless a null value is allowed.
  if (GetText().empty() && !allowNumericNullValue_) SetFloatValue(0);
}

// ---- Mouse ----

bool TAdvEdit::PressInsideSelection(pf::Point client) const {
  std::size_t lo = 0, hi = 0;
  Selection(&lo, &hi);
  if (lo == hi || !handle_) return false;
  const pf::LResult from = pf::SendMessage(handle_, pf::EM_POSFROMCHAR, static_cast<pf::WParam>(lo), 0);
  const pf::LResult to = pf::SendMessage(handle_, pf::EM_POSFROMCHAR, static_cast<pf::WParam>(hi), 0);
  // EM_POSFROMCHAR gives -1 for a position it cannot place; such a press is not inside the
  // selection.
  if (from == -1 || to == -1) return false;
  const int left = pf::GetXParam(from), right = pf::GetXParam(to);
  return client.x >= left && client.x < right && ClientRect().Contains(client);
}

// ---- Window ----

void TAdvEdit::CreateParams(wg::TCreateParams& params) {
  wg::TCustomEdit::CreateParams(params);
  // The new window starts with the shown string, prefix and suffix included.
  params.caption = prefix_ + text_ + suffix_;
  if (editType_ == TAdvEditType::etPassword) {
    params.style |= pf::ES_PASSWORD;
  } else {
    // Alignment takes effect in a multi-line edit; the field never holds a line break all the same.
    params.style |= pf::ES_MULTILINE;
  }
  if (editAlign_ == TEditAlign::eaRight) {
    // The opposite alignment flag is cleared, so only one of the two is set.
    params.style = (params.style | pf::ES_RIGHT) & ~pf::ES_CENTER;
  } else if (editAlign_ == TEditAlign::eaCenter) {
    params.style = (params.style | pf::ES_CENTER) & ~pf::ES_RIGHT;
  }
}

void TAdvEdit::CreateHandleDone() {
  wg::TCustomEdit::CreateHandleDone();
  // A new window gets its format rectangle at once, not only on the next WM_SIZE.
  SetFormatRectToClient();
}

void TAdvEdit::DestroyWnd() {
  // The platform edit holds the modification flag; a new window takes it over.
  if (handle_) modified_ = wg::TCustomEdit::Modified();
  wg::TCustomEdit::DestroyWnd();
}

void TAdvEdit::SetFormatRectToClient() {
  // Only a multi-line edit takes a format rectangle; the password window is not one.
  if (!handle_ || !(pf::GetStyle(handle_) & pf::ES_MULTILINE)) return;
  pf::Rect client = pf::GetClientRect(handle_);
  pf::SendMessage(handle_, pf::EM_SETRECTNP, 0, pf::ToLParam(&client));
}

void TAdvEdit::WndProc(wg::TMessage& m) {
  // Focus changes while the window is remade or the field goes away are no user's doing.
  const bool userFocus = !IsLoading() && !IsDestroying() && !recreating_;
  switch (m.Msg) {
    case pf::WM_PASTE:
      if (IsFloat()) {
        PasteNumber();
        m.Result = 0;
        return;
      }
      break;
    case wg::CM_ENTER:
      if (userFocus) FocusGained();
      // The plain edit's own select-all on entry is replaced by the one above.
      wg::TWinControl::WndProc(m);
      return;
    case pf::WM_KILLFOCUS:
      pressInSelection_ = false;
      if (userFocus) FocusLost();
      break;
    case pf::WM_GETDLGCODE:
      wg::TCustomEdit::WndProc(m);
      // Without AutoSelect, moving in with Tab leaves the selection as it was.
      if (!autoSelect_) m.Result &= ~pf::DLGC_HASSETSEL;
      return;
    case pf::WM_SIZE:
      wg::TCustomEdit::WndProc(m);
      SetFormatRectToClient();
      return;
    case pf::WM_LBUTTONDOWN:
      pressInSelection_ = Focused() && PressInsideSelection(pf::PointFromLParam(m.LParam));
      if (pressInSelection_) {
        // The platform edit would start a new selection; the field keeps it until the button is let go.
        wg::TControl::WndProc(m);
        return;
      }
      break;
    case pf::WM_LBUTTONUP:
      if (pressInSelection_) {
        pressInSelection_ = false;
        const pf::LResult at = pf::SendMessage(handle_, pf::EM_CHARFROMPOS, 0, m.LParam);
        // The low word of the answer is the character index under the point of release, where the
        // caret goes.
        const std::size_t pos = static_cast<std::size_t>(pf::LoWord(static_cast<std::uintptr_t>(at)));
        Select(pos, pos);
        wg::TControl::WndProc(m);  // the mouse-up and click events
        return;
      }
      break;
    default: break;
  }
  wg::TCustomEdit::WndProc(m);
}

}  // namespace numedit
