/*
 * Answers system metrics, parameters and settings. Fixed metrics are literal values, and screen
 * sizes come from the current desktop, or from 1024 x 768 when there is none. The settings that
 * can change live in one process-wide Settings instance: the minimize animation, the cached number
 * format and composition attributes kept per window. The number format is read from the user's
 * locale on first use. Setting or reloading it sends WM_SETTINGCHANGE to every top-level window.
 * Clipboard and web-address calls go to the desktop when one exists and otherwise do nothing or
 * answer empty.
 */
#include "platform/system.h"

#include <langinfo.h>
#include <locale.h>
#include <cctype>
#include <clocale>
#include <map>

#include "platform/desktop.h"
#include "platform/window.h"

namespace pf {
namespace {

// The mutable settings. numberFormat stays empty until it is first read, set or reloaded.
struct Settings {
  bool minimizeAnimation = true;
  std::optional<NumberFormat> numberFormat;
  // Composition attribute values keyed by (window handle, attribute).
  std::map<std::pair<std::uint32_t, int>, int> compositionAttributes;
};

Settings& Current() {
  static Settings settings;
  return settings;
}

// The user's LC_NUMERIC (from LC_ALL, LC_NUMERIC or LANG), read without changing the process's own C locale,
// which stays "C" so that the C library's number conversions keep their fixed notation.
NumberFormat FromLocale() {
  NumberFormat format;
  locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (!user) return format;
  const char* decimal = nl_langinfo_l(RADIXCHAR, user);
  const char* thousands = nl_langinfo_l(THOUSEP, user);
  // Empty answers keep the defaults, so a locale without a thousands separator yields ",".
  if (decimal && *decimal) format.decimalSeparator = decimal;
  if (thousands && *thousands) format.thousandSeparator = thousands;
  // The strings nl_langinfo_l answers belong to the locale, so they are copied into format before
  // freelocale.
  freelocale(user);
  return format;
}

void AnnounceSettingChange() {
  // Goes to each top-level window the desktop lists at the moment of the call.
  for (Hwnd h : GetTopLevelWindows()) SendMessage(h, WM_SETTINGCHANGE, 0, 0);
}

}  // namespace

int GetSystemMetrics(int index) {
  // All three rectangles are read on every call, whatever the index.
  const Rect screen = HasDesktop() ? CurrentDesktop().ScreenRect() : Rect{0, 0, 1024, 768};
  const Rect desktop = GetDesktopRect();
  const Rect work = GetWorkArea();
  switch (index) {
    case SM_CXSCREEN: return screen.Width();
    case SM_CYSCREEN: return screen.Height();
    case SM_CXVSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CYSMCAPTION: return 16;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE: return 15;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXFULLSCREEN: return work.Width();
    // The work-area height less 19, the same value SM_CYCAPTION answers.
    case SM_CYFULLSCREEN: return work.Height() - 19;
    case SM_CXMAXTRACK: return desktop.Width() + 12;
    case SM_CYMAXTRACK: return desktop.Height() + 12;
    case SM_CXMAXIMIZED: return work.Width() + 8;
    case SM_CYMAXIMIZED: return work.Height() + 8;
    case SM_XVIRTUALSCREEN: return desktop.left;
    case SM_YVIRTUALSCREEN: return desktop.top;
    case SM_CXVIRTUALSCREEN: return desktop.Width();
    case SM_CYVIRTUALSCREEN: return desktop.Height();
    case SM_CMONITORS: return 1;
    case SM_CXPADDEDBORDER: return 0;
    // Any index not listed answers 0.
    default: return 0;
  }
}

std::uint32_t GetDoubleClickTime() { return 500; }

bool GetMinimizeAnimation() { return Current().minimizeAnimation; }
void SetMinimizeAnimation(bool on) { Current().minimizeAnimation = on; }
bool GetDragFullWindows() { return true; }
Rect GetWorkArea() { return HasDesktop() ? CurrentDesktop().WorkArea() : Rect{0, 0, 1024, 768}; }
Rect GetDesktopRect() { return HasDesktop() ? CurrentDesktop().DesktopRect() : Rect{0, 0, 1024, 768}; }
int GetDpi() { return HasDesktop() ? CurrentDesktop().Dpi() : 96; }

int PlatformMajorVersion() { return 6; }
int PlatformMinorVersion() { return 1; }

bool IsCompositionEnabled() { return HasDesktop() && CurrentDesktop().CompositionEnabled(); }

bool LayeredWindowsAvailable() { return HasDesktop() && CurrentDesktop().PerPixelAlphaShown(); }

bool SetCompositionAttribute(std::uint32_t hwnd, int attribute, int value) {
  // Fails when composition is off or the window is invalid. Otherwise the value is stored and a
  // later Get for the same pair answers it.
  if (!IsCompositionEnabled() || !IsWindow(hwnd)) return false;
  Current().compositionAttributes[{hwnd, attribute}] = value;
  return true;
}

int GetCompositionAttribute(std::uint32_t hwnd, int attribute) {
  auto& attributes = Current().compositionAttributes;
  auto it = attributes.find({hwnd, attribute});
  // Pairs never set answer 0.
  return it == attributes.end() ? 0 : it->second;
}

NumberFormat GetNumberFormat() {
  // The locale is read on the first call only and then cached, so later locale changes need
  // ReloadNumberFormatFromLocale.
  if (!Current().numberFormat) Current().numberFormat = FromLocale();
  return *Current().numberFormat;
}

void SetNumberFormat(const NumberFormat& format) {
  Current().numberFormat = format;
  AnnounceSettingChange();
}

void ReloadNumberFormatFromLocale() {
  Current().numberFormat = FromLocale();
  AnnounceSettingChange();
}

void OpenUrl(const std::string& url) {
  // Without a desktop nothing happens.
  if (HasDesktop()) CurrentDesktop().OpenUrl(url);
}

std::string QualifyWebAddress(const std::string& address) {
  auto startsWith = [&](std::string_view prefix) {
    if (address.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
    }
    return true;
  };
  if (startsWith("www.")) return "http://" + address;
  if (startsWith("ftp.")) return "ftp://" + address;
  return address;
}

// Without a desktop the clipboard reads as empty and writes are dropped.
std::string GetClipboardText() { return HasDesktop() ? CurrentDesktop().GetClipboardText() : std::string(); }
void SetClipboardText(const std::string& text) {
  if (HasDesktop()) CurrentDesktop().SetClipboardText(text);
}

}  // namespace pf
