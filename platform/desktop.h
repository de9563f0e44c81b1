#pragma once
// What a desktop backend offers the window system: a clock, input, the screen, and a place to show each
// top-level window. The headless desktop keeps all of it in memory; the SDL desktop shows real windows.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/messages.h"

namespace pf {

class Bitmap;

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Milliseconds; the headless desktop's clock is virtual.
  virtual std::uint32_t Now() = 0;
  virtual void Sleep(std::uint32_t ms) = 0;
  // Called when the message loop has nothing to do. Waits at most until deadlineMs (no deadline: -1) for input,
  // feeding what arrives into the window system; false when nothing can ever arrive.
  virtual bool WaitForEvents(std::int64_t deadlineMs) = 0;

  virtual Rect ScreenRect() = 0;   // the primary monitor
  virtual Rect DesktopRect() = 0;  // every monitor together
  virtual Rect WorkArea() = 0;
  virtual int Dpi() = 0;
  virtual bool CompositionEnabled() = 0;
  // Whether a per-pixel-alpha window shows its soft edges blended over what lies behind it. The headless desktop
  // blends them itself; a real one needs a compositor.
  virtual bool PerPixelAlphaShown() { return true; }

  // Top-level windows. The window system owns the pixels; the backend shows them.
  virtual void WindowCreated(Hwnd hwnd) = 0;
  virtual void WindowDestroyed(Hwnd hwnd) = 0;
  virtual void WindowChanged(Hwnd hwnd) = 0;  // shown, hidden, moved, resized, reshaped, restacked, re-owned
  virtual void WindowPainted(Hwnd hwnd, const Rect& windowArea) = 0;

  virtual std::string GetClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual void OpenUrl(const std::string& url) = 0;
};

// The desktop every window lives on. Installing one replaces the previous (whose windows must be gone).
void InstallDesktop(std::unique_ptr<Desktop> desktop);
Desktop& CurrentDesktop();
bool HasDesktop();

// The one clock of the program: ticks, timers and waits all read it.
std::uint32_t GetTickCount();
// The tick at which the next timer is due, or -1 without timers.
std::int64_t NextTimerTick();
// Waits without handling messages; on the headless desktop this advances its clock at once.
void Sleep(std::uint32_t ms);

}  // namespace pf
