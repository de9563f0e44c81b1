#pragma once
// Colour values, the system colours and the plain brush and pen values that drawing takes.
//
// A colour value is 0x00BBGGRR (red in the lowest byte). A value whose top byte is 0xFF names a system colour by
// its low byte (0xFF00000F is the button face); skin files store colours that way, so the numbers are fixed.
#include <cstdint>
#include <functional>
#include <optional>

namespace pf {

using Color = std::uint32_t;

constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

// "No colour given". Drawing with it draws nothing (a solid brush or pen of it is a null one).
inline constexpr Color CLR_NONE = 0x1FFFFFFF;
// Fuchsia, the skin's key colour: as a whole pixel dword it marks a pixel that is not drawn.
inline constexpr Color CLR_KEY = 0x00FF00FF;

// A colour value naming system colour `index`.
constexpr Color SysColorValue(int index) { return 0xFF000000u | static_cast<Color>(index & 0xFF); }
constexpr bool IsSysColorValue(Color c) { return (c >> 24) == 0xFF; }

// System colour indexes. The value after each is the classic colour the platform reports unless a redirect
// (below) answers for it.
inline constexpr int COLOR_SCROLLBAR = 0;                 // 212,208,200
inline constexpr int COLOR_BACKGROUND = 1;                // 58,110,165 (the desktop)
inline constexpr int COLOR_ACTIVECAPTION = 2;             // 10,36,106
inline constexpr int COLOR_INACTIVECAPTION = 3;           // 128,128,128
inline constexpr int COLOR_MENU = 4;                      // 212,208,200
inline constexpr int COLOR_WINDOW = 5;                    // 255,255,255
inline constexpr int COLOR_WINDOWFRAME = 6;               // 0,0,0
inline constexpr int COLOR_MENUTEXT = 7;                  // 0,0,0
inline constexpr int COLOR_WINDOWTEXT = 8;                // 0,0,0
inline constexpr int COLOR_CAPTIONTEXT = 9;               // 255,255,255
inline constexpr int COLOR_ACTIVEBORDER = 10;             // 212,208,200
inline constexpr int COLOR_INACTIVEBORDER = 11;           // 212,208,200
inline constexpr int COLOR_APPWORKSPACE = 12;             // 128,128,128
inline constexpr int COLOR_HIGHLIGHT = 13;                // 10,36,106
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;            // 255,255,255
inline constexpr int COLOR_BTNFACE = 15;                  // 212,208,200
inline constexpr int COLOR_BTNSHADOW = 16;                // 128,128,128
inline constexpr int COLOR_GRAYTEXT = 17;                 // 128,128,128
inline constexpr int COLOR_BTNTEXT = 18;                  // 0,0,0
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;      // 212,208,200
inline constexpr int COLOR_BTNHIGHLIGHT = 20;             // 255,255,255
inline constexpr int COLOR_3DDKSHADOW = 21;               // 64,64,64
inline constexpr int COLOR_3DLIGHT = 22;                  // 212,208,200
inline constexpr int COLOR_INFOTEXT = 23;                 // 0,0,0
inline constexpr int COLOR_INFOBK = 24;                   // 255,255,225
inline constexpr int COLOR_HOTLIGHT = 26;                 // 0,0,128
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;    // 166,202,240
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;  // 192,192,192
inline constexpr int COLOR_MENUHILIGHT = 29;              // 10,36,106
inline constexpr int COLOR_MENUBAR = 30;                  // 212,208,200
inline constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

// The classic colour of a system colour index, never redirected; 0 for an index that names no colour.
// A redirect that wants "the platform's own answer" for an index returns nullopt rather than calling
// GetSysColor, which would ask the redirect again.
Color GetClassicSysColor(int index);

// The system colour, as the redirect (if any) answers it, else the classic one; 0 for an unknown index.
Color GetSysColor(int index);

// The RGB value to draw with: a system colour value (top byte 0xFF) becomes GetSysColor of its low byte. Any
// other value is returned as given, top byte included, so that callers can still tell CLR_NONE (0x1FFFFFFF) from
// white; drawing uses only the low three bytes of a resolved value.
Color ResolveColor(Color c);

// The one override hook for the system-colour, brush and pen functions. Built-in drawing (frames, 3-D edges,
// focus rectangles, the platform's controls) takes its colours only through those functions, so a skin that
// sets a redirect recolours everything the platform draws. A missing function or a nullopt answer means "no
// redirect for this one".
struct SysColorRedirect {
  std::function<std::optional<Color>(int index)> sysColor;    // GetSysColor
  std::function<std::optional<Color>(int index)> brushColor;  // GetSysColorBrush
  std::function<Color(Color)> penColor;                       // CreatePen, given the colour value as passed
};
void SetSysColorRedirect(SysColorRedirect redirect);
void ClearSysColorRedirect();

// A brush is a plain value: the colour (resolved when it is drawn with) or nothing at all.
struct Brush {
  Color color = 0;
  bool null = false;
  friend bool operator==(const Brush&, const Brush&) = default;
};
Brush SolidBrush(Color color);  // CLR_NONE gives the null brush
// The brush of a system colour: the redirect's brush colour when it answers, else the classic colour (the
// system-colour redirect does not change system brushes it does not name).
Brush GetSysColorBrush(int index);
Brush NullBrush();

inline constexpr int PS_SOLID = 0, PS_DOT = 2, PS_NULL = 5;

struct Pen {
  int style = PS_SOLID;
  int width = 1;
  Color color = 0;
  friend bool operator==(const Pen&, const Pen&) = default;
};
// A pen with the redirect's pen colour applied to `color`; a width below 1 draws as 1; CLR_NONE gives PS_NULL.
Pen CreatePen(int style, int width, Color color);

}  // namespace pf
