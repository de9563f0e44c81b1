#pragma once
// The real desktop: SDL2 on X11 (XWayland under a Wayland session). Each shown top-level platform window is one
// borderless SDL window whose every pixel the platform draws. X11 only, because windows are placed at absolute
// screen positions and shaped after creation.
//
// Window regions become X shapes; layered windows use the compositor's opacity where one runs (a per-pixel-alpha
// window then takes the mouse only on its mostly opaque pixels); without one a constant opacity shows opaque and a
// per-pixel-alpha window shows its mostly opaque pixels; an owned window is transient for its owner. The hit test of the window's own procedure decides what the window manager handles: the
// caption moves the window and the border codes resize it, every other code reaches the program as ordinary
// non-client mouse messages.
//
// The window the program activates gets the X keyboard focus: through the window manager where one runs, directly
// where none does (the X server gives it to no window when a focused window goes). A pop-up that takes no
// activation and holds the mouse capture (a menu being tracked) holds the real pointer and keyboard meanwhile.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/desktop.h"
#include "platform/region.h"
#include "platform/window.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;
union _XEvent;

namespace pf {

class SdlDesktop : public Desktop {
 public:
  // Connects to the X display; null with a one-line reason in *error when there is none.
  static std::unique_ptr<SdlDesktop> Open(std::string* error);
  ~SdlDesktop() override;
  SdlDesktop(const SdlDesktop&) = delete;
  SdlDesktop& operator=(const SdlDesktop&) = delete;

  std::uint32_t Now() override;
  // Shows what was painted, then sleeps, so that an animation that paints and sleeps is seen.
  void Sleep(std::uint32_t ms) override;
  bool WaitForEvents(std::int64_t deadlineMs) override;
  Rect ScreenRect() override;
  Rect DesktopRect() override;
  Rect WorkArea() override;
  int Dpi() override;
  bool CompositionEnabled() override;
  // Without a compositor a per-pixel-alpha window shows opaque: soft shadows are not on offer.
  bool PerPixelAlphaShown() override { return CompositionEnabled(); }
  void WindowCreated(Hwnd hwnd) override;
  void WindowDestroyed(Hwnd hwnd) override;
  void WindowChanged(Hwnd hwnd) override;
  void WindowPainted(Hwnd hwnd, const Rect& windowArea) override;
  std::string GetClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  void OpenUrl(const std::string& url) override;

  // Brings every real window up to date with its platform window and shows what was painted. Waiting for
  // events does this by itself; a program that must know its pixels are on the screen calls it.
  void PresentNow();
  // The X window showing a top-level platform window; 0 while it has none.
  unsigned long XWindowOf(Hwnd hwnd) const;

 private:
  struct Shown;
  friend struct SdlCallbacks;
  SdlDesktop() = default;
  bool Init(std::string* error);

  Shown* ShownFor(Hwnd hwnd);
  Shown* ShownForWindowId(std::uint32_t windowId);
  Hwnd HwndForWindowId(std::uint32_t windowId) const;
  void Sync(Hwnd hwnd, Shown& shown);
  bool CreateRealWindow(Hwnd hwnd, Shown& shown);
  void ApplyShape(Hwnd hwnd, Shown& shown);
  void ApplyOwner(Shown& shown, Hwnd owner);
  void Present(Hwnd hwnd, Shown& shown);
  void Restack();
  void ShowCursorShape();
  void FreeDeadWindows();

  void HandleEvent(const SDL_Event& event);
  void HandleWindowEvent(const SDL_Event& event);
  void HandleKey(const SDL_Event& event, bool down);
  void QueueMouseMove(Point screen);
  int HitTest(Hwnd hwnd, int x, int y);
  void Activate(Hwnd hwnd);
  void SettleFocus();
  void FocusActiveWindow();
  void UpdateInputGrab();
  void ReleaseInputGrab();
  void HandleRawEvent(const _XEvent& event);

  void* display_ = nullptr;       // the X display SDL talks to
  SDL_Window* anchor_ = nullptr;  // a never-shown window that lends its display connection
  std::map<Hwnd, std::unique_ptr<Shown>> windows_;
  std::vector<Hwnd> pending_;           // windows changed since the last sync
  std::vector<SDL_Window*> dead_;       // destroyed while SDL was calling us; freed once it has returned
  std::vector<unsigned long> stacked_;  // the X windows in the order last applied, front first
  Hwnd lastActive_ = 0;
  unsigned long grabbedFor_ = 0;  // the pop-up that has the pointer and keyboard, 0 for none
  unsigned long grabWindow_ = 0;  // an X window of ours that SDL does not know: it holds the pointer grab
  std::vector<pid_t> children_;   // started to open addresses; reaped when they end
  int inCallback_ = 0;            // inside the hit test SDL calls
  int busy_ = 0;                  // inside a clipboard call, while SDL reads events itself
  bool hasShape_ = false;
  bool windowManager_ = false;
  bool focusLost_ = false;
  bool rightAltIsAltGr_ = false;
  bool leftAlt_ = false, rightAlt_ = false, leftShift_ = false, rightShift_ = false;
  bool leftControl_ = false, rightControl_ = false;
  std::optional<Point> lastMouse_;
  int shownCursor_ = -1;
  std::vector<SDL_Cursor*> cursors_;
  std::vector<std::uint32_t> rgb_;  // one row of a per-pixel image in its own colours
};

// Installs the SDL desktop. False, with a one-line message for the user in *error, when no X display answers.
bool InstallSdlDesktop(std::string* error);

}  // namespace pf
