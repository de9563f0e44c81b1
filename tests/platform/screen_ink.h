#pragma once
// Reading back what the built-in controls drew: colours as the screen shows them and where the ink lies.
#include <cstdint>

#include "platform/backend/headless/ui_driver.h"
#include "platform/color.h"
#include "platform/geometry.h"

namespace pf::testing {

// A colour value as UiDriver::ScreenPixel reports it (0x00RRGGBB).
inline std::uint32_t Shown(Color c) {
  return (static_cast<std::uint32_t>(RedOf(c)) << 16) | (static_cast<std::uint32_t>(GreenOf(c)) << 8) |
         static_cast<std::uint32_t>(BlueOf(c));
}

// The bounds of the screen pixels inside `area` that differ from `background`; empty when there are none.
inline Rect InkBounds(const UiDriver& driver, const Rect& area, Color background) {
  const auto screen = driver.Screen();
  Rect ink;
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint32_t* row = screen->Row(y);
    if (!row) continue;
    for (int x = area.left; x < area.right && x < screen->Width(); ++x) {
      if ((row[x] & 0xFFFFFF) != Shown(background)) ink = Union(ink, Rect{x, y, x + 1, y + 1});
    }
  }
  return ink;
}

// How many pixels inside `area` satisfy `test`, which takes the pixel's red, green and blue.
template <class Test>
int CountWhere(const UiDriver& driver, const Rect& area, Test test) {
  const auto screen = driver.Screen();
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint32_t* row = screen->Row(y);
    if (!row) continue;
    for (int x = area.left; x < area.right && x < screen->Width(); ++x) {
      n += test(static_cast<int>((row[x] >> 16) & 0xFF), static_cast<int>((row[x] >> 8) & 0xFF),
                static_cast<int>(row[x] & 0xFF));
    }
  }
  return n;
}

// How many pixels inside `area` show exactly `color`.
inline int CountShown(const UiDriver& driver, const Rect& area, Color color) {
  const auto screen = driver.Screen();
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint32_t* row = screen->Row(y);
    if (!row) continue;
    for (int x = area.left; x < area.right && x < screen->Width(); ++x) n += (row[x] & 0xFFFFFF) == Shown(color);
  }
  return n;
}

}  // namespace pf::testing
