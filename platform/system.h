#pragma once
// System metrics, parameters and settings: a fixed classic set, the same on every desktop, so that what the
// headless desktop shows is what a real desktop shows.
#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace pf {

inline constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
                     SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CYVTHUMB = 9,
                     SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13, SM_CYCURSOR = 14,
                     SM_CYMENU = 15, SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17, SM_CYVSCROLL = 20, SM_CXHSCROLL = 21,
                     SM_CXMIN = 28, SM_CYMIN = 29, SM_CXSIZE = 30, SM_CYSIZE = 31, SM_CXFRAME = 32, SM_CYFRAME = 33,
                     SM_CXMINTRACK = 34, SM_CYMINTRACK = 35, SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37, SM_CXEDGE = 45,
                     SM_CYEDGE = 46, SM_CXSMICON = 49, SM_CYSMICON = 50, SM_CYSMCAPTION = 51, SM_CXSMSIZE = 52,
                     SM_CYSMSIZE = 53, SM_CXMAXTRACK = 59, SM_CYMAXTRACK = 60, SM_CXMAXIMIZED = 61, SM_CYMAXIMIZED = 62,
                     SM_XVIRTUALSCREEN = 76, SM_YVIRTUALSCREEN = 77, SM_CXVIRTUALSCREEN = 78, SM_CYVIRTUALSCREEN = 79,
                     SM_CMONITORS = 80, SM_CXPADDEDBORDER = 92;
inline constexpr int SM_CXFIXEDFRAME = SM_CXDLGFRAME, SM_CYFIXEDFRAME = SM_CYDLGFRAME, SM_CXSIZEFRAME = SM_CXFRAME,
                     SM_CYSIZEFRAME = SM_CYFRAME;

// Classic values: caption 19 (18 + 1 line), title buttons 18, sizing frame 4, fixed frame 3, border 1, 3-D edge
// 2, scroll bars 16; screen sizes come from the desktop.
int GetSystemMetrics(int index);

// Double-click time in milliseconds.
std::uint32_t GetDoubleClickTime();

// System parameters the program reads and changes.
inline constexpr int SPI_GETANIMATION = 0x0048, SPI_SETANIMATION = 0x0049, SPI_GETDRAGFULLWINDOWS = 0x0026,
                     SPI_GETWORKAREA = 0x0030, SPI_GETNONCLIENTMETRICS = 0x0029;
bool GetMinimizeAnimation();
void SetMinimizeAnimation(bool on);
bool GetDragFullWindows();
Rect GetWorkArea();
Rect GetDesktopRect();  // every monitor together
int GetDpi();           // 96 is scale 1

// Platform version 6.1 (major, minor).
int PlatformMajorVersion();
int PlatformMinorVersion();

// Desktop composition and its window attributes. The answers are fixed per desktop; the headless desktop lets
// tests set them.
bool IsCompositionEnabled();
// Layered windows with per-pixel alpha are shown as such (soft shadows blend over the windows behind them).
bool LayeredWindowsAvailable();
inline constexpr int DWMWA_NCRENDERING_POLICY = 2, DWMWA_TRANSITIONS_FORCEDISABLED = 3,
                     DWMWA_FORCE_ICONIC_REPRESENTATION = 7, DWMWA_HAS_ICONIC_BITMAP = 10;
bool SetCompositionAttribute(std::uint32_t hwnd, int attribute, int value);
int GetCompositionAttribute(std::uint32_t hwnd, int attribute);

// Number-format settings: the decimal and thousands separators. They come from the C library's LC_NUMERIC
// ("." and "," when it has no thousands separator); tests may set them. A change is announced to every
// top-level window with WM_SETTINGCHANGE.
struct NumberFormat {
  std::string decimalSeparator = ".";
  std::string thousandSeparator = ",";
};
NumberFormat GetNumberFormat();
void SetNumberFormat(const NumberFormat& format);  // announces the change
void ReloadNumberFormatFromLocale();               // announces the change

// Opens a web address in the default browser (xdg-open); the headless desktop records it instead, as given.
void OpenUrl(const std::string& url);
// The address a browser is handed for `address`: a bare host name that starts with "www." or "ftp." (in any case)
// is a web or file-transfer address and gets "http://" or "ftp://" in front, as the desktop shells do; anything
// else, an address with a scheme included, is handed on as it is.
std::string QualifyWebAddress(const std::string& address);

// The clipboard, as text.
std::string GetClipboardText();
void SetClipboardText(const std::string& text);

}  // namespace pf
