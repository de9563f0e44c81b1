#pragma once
// The platform's edit control, class "Edit": single-line and multi-line text fields.
//
// Text is UTF-8 at the edges (WM_SETTEXT, WM_GETTEXT, EM_REPLACESEL, EM_GETLINE, the clipboard); every position
// (caret, selection, line index) counts characters. A multi-line edit stores each line break as "\r\n" and turns
// any "\n", "\r" or "\r\n" it is given into that pair, which counts as two characters; the caret never stands
// between them.
//
// Cut, copy, paste, clear and undo always go through the window procedure: the keys (Ctrl+X/C/V/Z, Shift+Delete,
// Ctrl+Insert, Shift+Insert) and the context menu send WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR and WM_UNDO to the
// edit itself, and the edit's own handling of those messages does the work, so a subclass can take any of them
// over.
//
// Records that travel with the messages:
//  - WM_GETTEXT / EM_GETLINE: lParam a std::string* that receives the text; the answer is its length in
//    characters.
//  - WM_SETTEXT / EM_REPLACESEL: lParam a NUL-terminated UTF-8 const char* (null is the empty text).
//  - EM_GETSEL: answers MakeLParam(start, end) and, when given, fills the std::uint32_t* in wParam and lParam.
//  - EM_SETSEL: wParam start, lParam end; a negative start removes the selection, a negative end means the end of
//    the text. The caret goes to `end`.
//  - EM_GETRECT / EM_SETRECT / EM_SETRECTNP: lParam a Rect* in client coordinates; EM_SETRECT with a null rect
//    goes back to the default, with wParam 1 the rectangle's edges are added to the current ones.
//  - EM_CHARFROMPOS: lParam a client point (PointToLParam); answers MakeLParam(character, line).
//  - EM_POSFROMCHAR: wParam the character; answers PointToLParam of its top-left, -1 past the end of the text.
//  - WM_SETFONT: wParam a std::shared_ptr<const Font>* to copy; WM_GETFONT answers a pointer to the stored one, 0
//    while the default GUI font is used.
#include <cstdint>

#include "platform/messages.h"

namespace pf {

inline constexpr Message EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETRECT = 0x00B2, EM_SETRECT = 0x00B3,
                         EM_SETRECTNP = 0x00B4, EM_SCROLL = 0x00B5, EM_LINESCROLL = 0x00B6, EM_SCROLLCARET = 0x00B7,
                         EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9, EM_GETLINECOUNT = 0x00BA, EM_LINEINDEX = 0x00BB,
                         EM_LINELENGTH = 0x00C1, EM_REPLACESEL = 0x00C2, EM_GETLINE = 0x00C4, EM_LIMITTEXT = 0x00C5,
                         EM_SETLIMITTEXT = EM_LIMITTEXT, EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7,
                         EM_LINEFROMCHAR = 0x00C9, EM_EMPTYUNDOBUFFER = 0x00CD, EM_GETFIRSTVISIBLELINE = 0x00CE,
                         EM_SETREADONLY = 0x00CF, EM_SETMARGINS = 0x00D3, EM_GETMARGINS = 0x00D4,
                         EM_GETLIMITTEXT = 0x00D5, EM_POSFROMCHAR = 0x00D6, EM_CHARFROMPOS = 0x00D7;

inline constexpr std::uint32_t ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004,
                               ES_PASSWORD = 0x0020, ES_AUTOVSCROLL = 0x0040, ES_AUTOHSCROLL = 0x0080,
                               ES_NOHIDESEL = 0x0100, ES_READONLY = 0x0800, ES_WANTRETURN = 0x1000;

// Notifications, sent to the parent as WM_COMMAND with wParam MakeWParam(id, code) and lParam the edit.
inline constexpr int EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
                     EN_MAXTEXT = 0x0501, EN_HSCROLL = 0x0601, EN_VSCROLL = 0x0602;

// EM_SETMARGINS: which margins lParam's low (left) and high (right) words set; EC_USEFONTINFO the defaults.
inline constexpr WParam EC_LEFTMARGIN = 0x1, EC_RIGHTMARGIN = 0x2, EC_USEFONTINFO = 0xFFFF;

// The longest text an edit takes when no limit was set (EM_LIMITTEXT 0 also sets this).
inline constexpr std::uint32_t kEditMaxLimit = 0x7FFFFFFE;
// The margin either side of the text, in pixels, until EM_SETMARGINS says otherwise.
inline constexpr int kEditDefaultMargin = 1;
// The mouse wheel scrolls a multi-line edit this many lines per notch (120).
inline constexpr int kEditWheelLines = 3;

}  // namespace pf
