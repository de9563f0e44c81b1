#pragma once
// Measuring and drawing text with the classic format flags.
//
// Text is UTF-8; bytes that are not valid UTF-8 draw U+FFFD. Text is drawn in the font selected into the DC (the
// default GUI font when none is), through the DC's clip and viewport origin. Each glyph's grey coverage blends the
// DC's text colour over what is there, and every pixel text touches gets alpha 0, as with everything else the
// platform draws. In OPAQUE background mode each drawn line's cell is first filled with the background colour.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/dc.h"
#include "platform/font.h"
#include "platform/geometry.h"

namespace pf {

inline constexpr unsigned DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                          DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
                          DT_NOCLIP = 0x100, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_EDITCONTROL = 0x2000,
                          DT_END_ELLIPSIS = 0x8000, DT_RTLREADING = 0x20000, DT_HIDEPREFIX = 0x100000;

// The font a DC draws text with. The DC's font slot only ever holds fonts; the previous one is returned.
std::shared_ptr<const Font> SelectFont(Dc& dc, std::shared_ptr<const Font> font);
// The selected font, or the default GUI font when none is selected.
std::shared_ptr<const Font> CurrentFont(const Dc& dc);

// Width and height of one line of text: no prefixes, no tab stops, line breaks take no room.
Size MeasureText(const Font& font, std::string_view text);

// Draws text in *rect (logical coordinates) and answers the height of the text, or, with DT_VCENTER or DT_BOTTOM
// on a single line, the distance from rect->top to the bottom of the drawn text. 0 for a null rect or an empty
// text.
//  - Lines break at "\r\n", "\n" and "\r"; with DT_SINGLELINE they do not, and line-break characters draw
//    nothing. DT_WORDBREAK also breaks lines between words to keep them within the rectangle's width; a word
//    that is wider still overflows, or, with DT_EDITCONTROL, is broken between characters.
//  - DT_CENTER and DT_RIGHT place each line; DT_VCENTER and DT_BOTTOM place a single line (DT_SINGLELINE) and
//    are ignored for several lines, which always start at the top.
//  - DT_END_ELLIPSIS cuts a line that is too wide and ends it in "...", so that it fits.
//  - "&x" draws x underlined and "&&" draws "&", unless DT_NOPREFIX (the text as it is) or DT_HIDEPREFIX (the
//    '&'s are taken out, no underline). A lone '&' at the end draws nothing.
//  - DT_EXPANDTABS moves text after a tab to the next stop (every 8 average character widths from the line's
//    start); without it a tab draws nothing.
//  - Without DT_NOCLIP nothing is drawn outside the rectangle. With DT_EDITCONTROL a last line that would show
//    only in part is left out.
//  - DT_RTLREADING lays each line out right to left (as does a DC with LAYOUT_RTL): runs of left-to-right text
//    keep their own order and brackets are mirrored. Which side a line sits on is still DT_LEFT/DT_RIGHT's.
//  - DT_CALCRECT draws nothing: it lays the text out and sets rect->right to left + the widest line and
//    rect->bottom to top + the text's height (an empty text measures 0 x 0).
int DrawText(Dc& dc, std::string_view text, Rect* rect, unsigned format);

// One line at (x, y), the top-left of its cell, in the DC's text colour; in OPAQUE background mode the cell is
// filled with the background colour first. No prefixes, no tab stops.
bool TextOut(Dc& dc, int x, int y, std::string_view text);

// The classic look of disabled text: the text in the 3-D highlight colour one pixel right and down, then in the
// button shadow colour in place, on a transparent background. The DC's colours and modes are left as they were.
int DrawDisabledText(Dc& dc, std::string_view text, Rect* rect, unsigned format);

}  // namespace pf
