#pragma once
// Drives the headless desktop the way a person would: moves and clicks the mouse, presses keys, types, lets
// time pass, and reads back what the screen shows.
#include <memory>
#include <string>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/bitmap.h"
#include "platform/messages.h"

namespace pf {

class UiDriver {
 public:
  explicit UiDriver(HeadlessDesktop& desktop) : desktop_(desktop) {}

  // Every action handles the messages it causes before returning.
  void MoveTo(Point screen);
  void Press(Point screen, MouseButton button = MouseButton::Left);
  void Release(Point screen, MouseButton button = MouseButton::Left);
  void Click(Point screen, MouseButton button = MouseButton::Left);
  void DoubleClick(Point screen);
  void Drag(Point from, Point to, int steps = 4);
  void Wheel(Point screen, int delta);
  // A point given in a window's client coordinates.
  Point OnClient(Hwnd hwnd, Point client) const;
  Point CentreOf(Hwnd hwnd) const;  // the middle of a window's client area, on the screen

  void KeyDown(int virtualKey);
  void KeyUp(int virtualKey);
  // A key with modifiers held, such as Key(VK_TAB, {VK_SHIFT}) or Key('V', {VK_CONTROL}).
  void Key(int virtualKey, std::initializer_list<int> modifiers = {});
  void Type(const std::string& text);

  // Lets ms milliseconds of virtual time pass, stopping at every timer tick on the way to handle it.
  void Advance(std::uint32_t ms);
  // Handles every message that is ready now.
  void Settle();

  std::unique_ptr<Bitmap> Screen() const;
  std::uint32_t ScreenPixel(Point screen) const;  // 0x00RRGGBB as shown
  bool SaveScreen(const std::string& path) const;
  bool SaveWindow(Hwnd topLevel, const std::string& path) const;

 private:
  HeadlessDesktop& desktop_;
};

}  // namespace pf
