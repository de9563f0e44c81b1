#pragma once
// The platform's static text, class "Static": its window text, word-wrapped within the client area, aligned by
// style, with "&" marking an underlined character unless SS_NOPREFIX.
//
// Before painting it sends its parent WM_CTLCOLORSTATIC with wParam the Dc* it paints with and lParam itself; the
// parent may set the DC's text colour and answer a Brush* (kept alive by the parent) for the background, or 0
// for the button face. A disabled static shows its text embossed. The mouse passes through it to the parent
// unless it has SS_NOTIFY. WM_SETFONT / WM_GETFONT as for the other built-in controls.
#include <cstdint>

namespace pf {

inline constexpr std::uint32_t SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80,
                               SS_NOTIFY = 0x100;

}  // namespace pf
