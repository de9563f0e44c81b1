/*
 * Drives the headless desktop by building input events, queuing them and then pumping messages, so
 * each action's effects are handled before it returns. Press and release each queue a move to the
 * point first. Advance steps virtual time from one timer tick to the next. The screen readers
 * compose a fresh image of the whole screen on every call.
 */
#include "platform/backend/headless/ui_driver.h"

#include "platform/input.h"
#include "platform/png_file.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace pf {
namespace {

void Inject(InputEvent event) { QueueInput(event); }

InputEvent Mouse(InputEvent::Kind kind, Point screen, MouseButton button = MouseButton::Left) {
  InputEvent e;
  e.kind = kind;
  e.screen = screen;
  e.button = button;
  return e;
}

}  // namespace

void UiDriver::Settle() { PumpMessages(); }

void UiDriver::MoveTo(Point screen) {
  Inject(Mouse(InputEvent::Kind::MouseMove, screen));
  Settle();
}

void UiDriver::Press(Point screen, MouseButton button) {
  // The move comes first so the press arrives with the pointer already at that point.
  Inject(Mouse(InputEvent::Kind::MouseMove, screen));
  Inject(Mouse(InputEvent::Kind::MouseDown, screen, button));
  Settle();
}

void UiDriver::Release(Point screen, MouseButton button) {
  Inject(Mouse(InputEvent::Kind::MouseMove, screen));
  Inject(Mouse(InputEvent::Kind::MouseUp, screen, button));
  Settle();
}

void UiDriver::Click(Point screen, MouseButton button) {
  Press(screen, button);
  Release(screen, button);
}

void UiDriver::DoubleClick(Point screen) {
  // No virtual time passes between the two clicks.
  Click(screen);
  Click(screen);
}

void UiDriver::Drag(Point from, Point to, int steps) {
  Press(from);
  for (int i = 1; i <= steps; ++i) {
    // Integer steps that truncate and end exactly on the target. For example, (0,0) to (10,5) in 4
    // steps gives (2,1), (5,2), (7,3), (10,5). With steps of zero or less there are no moves, only
    // the press and the release.
    MoveTo({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  }
  Release(to);
}

void UiDriver::Wheel(Point screen, int delta) {
  InputEvent e = Mouse(InputEvent::Kind::Wheel, screen);
  e.wheelDelta = delta;
  Inject(e);
  Settle();
}

Point UiDriver::OnClient(Hwnd hwnd, Point client) const { return ClientToScreen(hwnd, client); }

Point UiDriver::CentreOf(Hwnd hwnd) const {
  Rect r = GetClientRect(hwnd);
  return ClientToScreen(hwnd, {r.Width() / 2, r.Height() / 2});
}

void UiDriver::KeyDown(int virtualKey) {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyDown;
  e.virtualKey = virtualKey;
  Inject(e);
  Settle();
}

void UiDriver::KeyUp(int virtualKey) {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyUp;
  e.virtualKey = virtualKey;
  Inject(e);
  Settle();
}

void UiDriver::Key(int virtualKey, std::initializer_list<int> modifiers) {
  for (int m : modifiers) KeyDown(m);
  KeyDown(virtualKey);
  KeyUp(virtualKey);
  // Modifiers are released in the reverse of the order they were pressed.
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) KeyUp(*it);
}

void UiDriver::Type(const std::string& text) {
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = text;
  Inject(e);
  Settle();
}

void UiDriver::Advance(std::uint32_t ms) {
  const std::uint32_t target = desktop_.Now() + ms;
  Settle();
  for (;;) {
    const std::int64_t due = NextTimerTick();
    // A negative due means no timer is pending. The signed difference keeps the comparison correct
    // across uint32 wraparound. With target 100, due 150 gives 50 and stops; due 90 gives -10 and
    // advances to 90.
    if (due < 0 || static_cast<std::int32_t>(static_cast<std::uint32_t>(due) - target) > 0) {
      desktop_.AdvanceTo(target);
      Settle();
      return;
    }
    desktop_.AdvanceTo(static_cast<std::uint32_t>(due));
    Settle();
  }
}

std::unique_ptr<Bitmap> UiDriver::Screen() const { return ComposeScreen(); }

std::uint32_t UiDriver::ScreenPixel(Point screen) const {
  auto image = ComposeScreen();
  // A point off the screen reads as 0, which is the same as black.
  if (!image || !image->Bounds().Contains(screen)) return 0;
  return image->Row(screen.y)[screen.x] & 0xFFFFFF;
}

bool UiDriver::SaveScreen(const std::string& path) const {
  auto image = ComposeScreen();
  return image && SavePng(*image, path, false);
}

bool UiDriver::SaveWindow(Hwnd topLevel, const std::string& path) const {
  auto image = CaptureWindow(topLevel);
  // What the window's shape cuts away stays transparent in the picture.
  return image && SavePng(*image, path, true);
}

}  // namespace pf
