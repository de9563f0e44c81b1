#pragma once
// Input as a desktop backend hands it to the window system. Events queue up and become window messages when the
// message loop fetches them, so routing always sees the windows as they are at that moment.
#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace pf {

enum class MouseButton { Left, Right, Middle };

struct InputEvent {
  enum class Kind { MouseMove, MouseDown, MouseUp, Wheel, KeyDown, KeyUp, Text };
  Kind kind = Kind::MouseMove;
  Point screen;                            // mouse events
  MouseButton button = MouseButton::Left;  // MouseDown, MouseUp
  int wheelDelta = 0;                      // Wheel: 120 per notch, positive away from the user
  int virtualKey = 0;                      // KeyDown, KeyUp
  std::string text;                        // Text: UTF-8 characters typed
};

void QueueInput(const InputEvent& event);
bool HasQueuedInput();

}  // namespace pf
