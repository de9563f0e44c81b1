#pragma once
// The in-memory desktop: a virtual screen and a virtual clock. Tests, benchmarks and screenshots run here.
// Input is injected; time moves only when the program waits or the test advances it, so animations and timers
// step exactly.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/input.h"

namespace pf {

class HeadlessDesktop : public Desktop {
 public:
  explicit HeadlessDesktop(Size screen = {1280, 800});

  std::uint32_t Now() override { return now_; }
  void Sleep(std::uint32_t ms) override { now_ += ms; }
  bool WaitForEvents(std::int64_t deadlineMs) override;
  Rect ScreenRect() override { return {0, 0, screen_.cx, screen_.cy}; }
  Rect DesktopRect() override { return ScreenRect(); }
  // A panel of 40 pixels along the bottom unless a test sets another work area.
  Rect WorkArea() override { return workArea_ ? *workArea_ : Rect{0, 0, screen_.cx, screen_.cy - taskbarHeight_}; }
  int Dpi() override { return dpi_; }
  bool CompositionEnabled() override { return composition_; }
  void WindowCreated(Hwnd) override {}
  void WindowDestroyed(Hwnd) override {}
  void WindowChanged(Hwnd) override {}
  void WindowPainted(Hwnd, const Rect&) override {}
  std::string GetClipboardText() override { return clipboard_; }
  void SetClipboardText(const std::string& text) override { clipboard_ = text; }
  void OpenUrl(const std::string& url) override { openedUrls_.push_back(url); }

  // Moves the clock forward to tick (never back).
  void AdvanceTo(std::uint32_t tick) {
    if (static_cast<std::int32_t>(tick - now_) > 0) now_ = tick;
  }
  void SetComposition(bool on) { composition_ = on; }
  // The part of the screen that panels leave free (kept inside the screen); nullopt gives the usual one back.
  void SetWorkArea(std::optional<Rect> area) {
    if (area) area = Intersect(*area, ScreenRect());
    workArea_ = area;
  }
  void SetDpi(int dpi) { dpi_ = dpi; }
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }

  // Something to do when the program waits for input with nothing left to handle, such as answering a modal
  // dialog that a test has opened. Actions run in order, one per wait.
  void WhenIdle(std::function<void()> action) { idleActions_.push_back(std::move(action)); }
  bool HasIdleActions() const { return !idleActions_.empty(); }
  // Something that feeds the program whenever it waits with nothing to do (a script of steps), after the idle
  // actions: it is given the wait's deadline (-1 none) and answers false once it has nothing more to give.
  void SetIdleFeeder(std::function<bool(std::int64_t deadline)> feeder) { feeder_ = std::move(feeder); }

 private:
  Size screen_;
  std::uint32_t now_ = 10000;
  int dpi_ = 96;
  int taskbarHeight_ = 40;
  std::optional<Rect> workArea_;
  bool composition_ = false;
  std::string clipboard_;
  std::vector<std::string> openedUrls_;
  std::deque<std::function<void()>> idleActions_;
  std::function<bool(std::int64_t)> feeder_;
};

// Installs a fresh headless desktop (every window of the previous one must be gone) and answers it.
HeadlessDesktop& InstallHeadlessDesktop(Size screen = {1280, 800});

}  // namespace pf
