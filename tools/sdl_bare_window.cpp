// The floor the program's start-up is measured against: a bare SDL window made with the program's own SDL
// settings, of the main window's size, centred, filled with the button-face colour and shown, then left waiting
// for events until it is closed or killed. It links SDL alone.
//
//   sdl_bare_window WIDTH HEIGHT TITLE
#include <cstdio>
#include <cstdlib>

#include "platform/backend/sdl/sdl_hints.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: sdl_bare_window WIDTH HEIGHT TITLE\n", stderr);
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  pf::ApplySdlDesktopHints();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow(argv[3], SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (!window) {
    std::fprintf(stderr, "sdl_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 212, 208, 200));
  SDL_ShowWindow(window);
  SDL_UpdateWindowSurface(window);
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      SDL_UpdateWindowSurface(window);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
