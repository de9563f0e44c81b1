#pragma once
// The SDL settings the real desktop starts with, in one place, so that the start-up benchmark's bare SDL window
// (tools/sdl_bare_window.cpp) starts exactly as the program does.
#include <SDL.h>

#include <cstdlib>

#include "build_info.h"

namespace pf {

inline void ApplySdlDesktopHints() {
  // Window surfaces without OpenGL: a bare window then costs a few megabytes instead of about a hundred.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  // Ctrl+C and SIGTERM end the program as usual; SDL would turn them into a quit event nobody waits for.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A calculator has no business keeping the screen saver away, nor switching the compositor off.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The X window class is the application id that names the desktop entry, so a panel groups the window with its
  // launcher. SDL takes the class from the environment as it starts; a class the user set there is kept.
  setenv("SDL_VIDEO_X11_WMCLASS", TORNAVEL_APP_ID, 0);
}

}  // namespace pf
