#include "platform/color.h"

#include <array>
#include <memory>
#include <utility>

namespace pf {

namespace {

constexpr Color kUnknown = 0;

// Indexed by system colour number; index 25 names no colour.
constexpr std::array<Color, 31> kClassicColors = {
    Rgb(212, 208, 200),  // scroll bar
    Rgb(58, 110, 165),   // desktop
    Rgb(10, 36, 106),    // active caption
    Rgb(128, 128, 128),  // inactive caption
    Rgb(212, 208, 200),  // menu
    Rgb(255, 255, 255),  // window
    Rgb(0, 0, 0),        // window frame
    Rgb(0, 0, 0),        // menu text
    Rgb(0, 0, 0),        // window text
    Rgb(255, 255, 255),  // caption text
    Rgb(212, 208, 200),  // active border
    Rgb(212, 208, 200),  // inactive border
    Rgb(128, 128, 128),  // application workspace
    Rgb(10, 36, 106),    // highlight
    Rgb(255, 255, 255),  // highlight text
    Rgb(212, 208, 200),  // button face
    Rgb(128, 128, 128),  // button shadow
    Rgb(128, 128, 128),  // grey text
    Rgb(0, 0, 0),        // button text
    Rgb(212, 208, 200),  // inactive caption text
    Rgb(255, 255, 255),  // button highlight
    Rgb(64, 64, 64),     // 3-D dark shadow
    Rgb(212, 208, 200),  // 3-D light
    Rgb(0, 0, 0),        // info text
    Rgb(255, 255, 225),  // info background
    kUnknown,            // no colour has number 25
    Rgb(0, 0, 128),      // hot-tracked item
    Rgb(166, 202, 240),  // active caption gradient
    Rgb(192, 192, 192),  // inactive caption gradient
    Rgb(10, 36, 106),    // menu highlight
    Rgb(212, 208, 200),  // menu bar
};

// Held through a shared pointer so that a redirect function that clears or replaces the redirect while it
// runs does not destroy itself mid-call.
std::shared_ptr<const SysColorRedirect>& CurrentRedirect() {
  static std::shared_ptr<const SysColorRedirect> redirect;
  return redirect;
}

}  // namespace

Color GetClassicSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(kClassicColors.size())) return kUnknown;
  return kClassicColors[static_cast<std::size_t>(index)];
}

Color GetSysColor(int index) {
  const std::shared_ptr<const SysColorRedirect> redirect = CurrentRedirect();
  if (redirect && redirect->sysColor) {
    if (std::optional<Color> answer = redirect->sysColor(index)) return *answer;
  }
  return GetClassicSysColor(index);
}

Color ResolveColor(Color c) { return IsSysColorValue(c) ? GetSysColor(static_cast<int>(c & 0xFF)) : c; }

void SetSysColorRedirect(SysColorRedirect redirect) {
  CurrentRedirect() = std::make_shared<const SysColorRedirect>(std::move(redirect));
}

void ClearSysColorRedirect() { CurrentRedirect().reset(); }

Brush SolidBrush(Color color) { return color == CLR_NONE ? NullBrush() : Brush{color, false}; }

Brush GetSysColorBrush(int index) {
  const std::shared_ptr<const SysColorRedirect> redirect = CurrentRedirect();
  if (redirect && redirect->brushColor) {
    if (std::optional<Color> answer = redirect->brushColor(index)) return SolidBrush(*answer);
  }
  return SolidBrush(GetClassicSysColor(index));
}

Brush NullBrush() { return Brush{0, true}; }

Pen CreatePen(int style, int width, Color color) {
  const std::shared_ptr<const SysColorRedirect> redirect = CurrentRedirect();
  if (redirect && redirect->penColor) color = redirect->penColor(color);
  if (color == CLR_NONE) style = PS_NULL;
  return Pen{style, width < 1 ? 1 : width, color};
}

}  // namespace pf
