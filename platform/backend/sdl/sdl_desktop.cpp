#include "platform/backend/sdl/sdl_desktop.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/bitmap.h"
#include "platform/input.h"
#include "platform/readable_watch.h"
#include "platform/system.h"

// The X headers come last: they define macros (None, Bool, Status) that would clash with the names above.
#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include "platform/backend/sdl/sdl_hints.h"

extern char** environ;

namespace pf {

namespace {

// The event type that wakes the wait for events from another thread; SDL_PushEvent is safe from any thread.
std::uint32_t wakeEventType = static_cast<std::uint32_t>(-1);

void WakeFromAnyThread() {
  SDL_Event event{};
  event.type = wakeEventType;
  SDL_PushEvent(&event);
}

// Keys the platform's own headers do not name, with their conventional numbers.
constexpr int kVkNumpad0 = 0x60, kVkMultiply = 0x6A, kVkAdd = 0x6B, kVkSubtract = 0x6D, kVkDecimal = 0x6E,
              kVkDivide = 0x6F, kVkOemPlus = 0xBB, kVkOemComma = 0xBC, kVkOemMinus = 0xBD, kVkOemPeriod = 0xBE;

constexpr const char* kHeadlessHint = "Run it headless with: tornavel --headless --screenshot FILE";

Display* XDisplay(void* display) { return static_cast<Display*>(display); }

// One line, whatever SDL's error text holds.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  return text;
}

// A lost X connection cannot be recovered from; Xlib would print a paragraph and exit, we say it in one line.
int OnXConnectionLost(Display*) {
  static const char kMessage[] = "Tornavel: the connection to the X server was lost; the program ends.\n";
  ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)written;
  _exit(1);
}

// Requests fail now and then for a window that has just gone, because SDL talks to the server on a second
// connection whose requests may be handled after the window's destruction. Such errors are harmless; Xlib's default
// would end the program over them.
int OnXRequestFailed(Display*, XErrorEvent*) { return 0; }

int VirtualKeyOf(SDL_Keycode key, SDL_Scancode scancode) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<int>(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<int>(key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<int>(key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return kVkNumpad0 + 1 + static_cast<int>(key - SDLK_KP_1);
  switch (key) {
    case SDLK_KP_0: return kVkNumpad0;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL: return kVkDecimal;
    case SDLK_KP_PLUS: return kVkAdd;
    case SDLK_KP_MINUS: return kVkSubtract;
    case SDLK_KP_MULTIPLY: return kVkMultiply;
    case SDLK_KP_DIVIDE: return kVkDivide;
    case SDLK_KP_ENTER:
    case SDLK_RETURN:
    case SDLK_RETURN2: return VK_RETURN;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_COMMA: return kVkOemComma;
    case SDLK_PERIOD: return kVkOemPeriod;
    case SDLK_MINUS: return kVkOemMinus;
    case SDLK_EQUALS:
    case SDLK_PLUS: return kVkOemPlus;
    default: break;
  }
  // Letter keys of a non-Latin layout still give their letter, so Ctrl+C copies there too.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  return 0;
}

SDL_SystemCursor SystemCursorOf(Cursor cursor) {
  switch (cursor) {
    case Cursor::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case Cursor::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case Cursor::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case Cursor::Hand: return SDL_SYSTEM_CURSOR_HAND;
    case Cursor::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case Cursor::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case Cursor::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case Cursor::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case Cursor::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case Cursor::No: return SDL_SYSTEM_CURSOR_NO;
    case Cursor::Arrow: break;
  }
  return SDL_SYSTEM_CURSOR_ARROW;
}

// A per-pixel-alpha window shows its layered image: it is layered and has no constant attributes.
bool ShowsPerPixelImage(Hwnd hwnd) {
  return (GetExStyle(hwnd) & WS_EX_LAYERED) && !GetLayeredWindowAttributes(hwnd, nullptr, nullptr, nullptr);
}

std::uint32_t Unpremultiplied(std::uint32_t pixel) {
  const std::uint32_t alpha = pixel >> 24;
  if (alpha == 0) return 0;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= std::min<std::uint32_t>(255, (((pixel >> shift) & 0xFF) * 255 + alpha / 2) / alpha) << shift;
  }
  return out;
}

// The pixels of an image with at least half opacity, as y-x banded X rectangles: rows with the same runs share a band.
std::vector<XRectangle> OpaqueRects(const Bitmap& image) {
  std::vector<XRectangle> rects;
  std::vector<std::pair<int, int>> band, runs;
  int bandTop = 0;
  auto closeBand = [&](int bottom) {
    for (const auto& [left, right] : band) {
      rects.push_back(XRectangle{static_cast<short>(left), static_cast<short>(bandTop),
                                 static_cast<unsigned short>(right - left),
                                 static_cast<unsigned short>(bottom - bandTop)});
    }
  };
  const int width = std::min(image.Width(), 32767), height = std::min(image.Height(), 32767);
  for (int y = 0; y < height; ++y) {
    runs.clear();
    const std::uint32_t* row = image.Row(y);
    for (int x = 0; x < width;) {
      if ((row[x] >> 24) < 128) {
        ++x;
        continue;
      }
      const int left = x;
      while (x < width && (row[x] >> 24) >= 128) ++x;
      runs.emplace_back(left, x);
    }
    if (runs != band) {
      closeBand(y);
      band = runs;
      bandTop = y;
    }
  }
  closeBand(height);
  return rects;
}

// The enabled window a disabled one hands its activation to: the modal dialog it owns.
Hwnd EnabledOwnedBy(Hwnd owner) {
  for (Hwnd h : GetTopLevelWindows()) {
    if (GetOwner(h) != owner || !IsWindowVisible(h)) continue;
    if (IsWindowEnabled(h)) return h;
    if (Hwnd deeper = EnabledOwnedBy(h)) return deeper;
  }
  return 0;
}

}  // namespace

struct SdlDesktop::Shown {
  SDL_Window* window = nullptr;
  Window xwindow = 0;
  std::uint32_t windowId = 0;
  Rect rect;  // where the real window is, as far as we asked or were told
  bool mapped = false;
  bool minimized = false;
  bool resizable = false;
  bool topmost = false;
  bool alphaVisual = false;  // created with a 32-bit visual for a compositor to blend
  std::optional<Region> shape;
  std::weak_ptr<const Bitmap> shapeImage;  // the per-pixel image the shape was cut from
  bool passThrough = false;
  float opacity = 1.0f;
  Window transientFor = 0;
  std::string title;
  std::shared_ptr<const Bitmap> icon;  // the picture last handed to the window manager
  // Shown without being activated: the keyboard focus that the window manager (or SDL, without one) gives a
  // newly mapped window is no activation, and goes back to the active window.
  bool focusIsNotActivation = false;
  Rect dirty;  // window coordinates still to be shown
  // Positions and sizes we asked for whose confirmations may still be on their way: a confirmation is no move
  // by the window manager.
  std::deque<Point> askedPositions;
  std::deque<Size> askedSizes;
};

// SDL calls this while it reads X events, before it hands a button press on.
struct SdlCallbacks {
  static SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point* area, void* data) {
    auto* desktop = static_cast<SdlDesktop*>(data);
    const Hwnd hwnd = desktop->HwndForWindowId(SDL_GetWindowID(window));
    if (!hwnd || !area) return SDL_HITTEST_NORMAL;
    return static_cast<SDL_HitTestResult>(desktop->HitTest(hwnd, area->x, area->y));
  }
};

std::unique_ptr<SdlDesktop> SdlDesktop::Open(std::string* error) {
  std::unique_ptr<SdlDesktop> desktop(new SdlDesktop());
  std::string reason;
  if (!desktop->Init(&reason)) {
    if (error) *error = reason;
    return nullptr;
  }
  return desktop;
}

bool SdlDesktop::Init(std::string* error) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    *error = std::string("Tornavel needs a display: no X server answered (DISPLAY is not set). ") + kHeadlessHint;
    return false;
  }
  ApplySdlDesktopHints();
  // Set before SDL starts as well: SDL keeps the handlers it finds and puts them back when it closes its
  // connections, which is when errors of its second connection are read.
  XSetIOErrorHandler(&OnXConnectionLost);
  XSetErrorHandler(&OnXRequestFailed);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = "Tornavel needs a display: no X server answered at DISPLAY=" + std::string(display) + " (" +
             OneLine(SDL_GetError()) + "). " + kHeadlessHint;
    SDL_Quit();
    return false;
  }
  XSetIOErrorHandler(&OnXConnectionLost);
  XSetErrorHandler(&OnXRequestFailed);
  anchor_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!anchor_ || !SDL_GetWindowWMInfo(anchor_, &info) || info.subsystem != SDL_SYSWM_X11) {
    *error = "Tornavel needs an X display: " + OneLine(SDL_GetError()) + ". " + kHeadlessHint;
    if (anchor_) SDL_DestroyWindow(anchor_);
    anchor_ = nullptr;
    SDL_Quit();
    return false;
  }
  display_ = info.info.x11.display;
  Display* dpy = XDisplay(display_);
  // Where the right Alt key is AltGr, it chooses characters and is no Alt key to the program.
  rightAltIsAltGr_ = XKeysymToKeycode(dpy, XK_Alt_R) == 0 && XKeysymToKeycode(dpy, XK_ISO_Level3_Shift) != 0;
  int eventBase = 0, errorBase = 0;
  hasShape_ = XShapeQueryExtension(dpy, &eventBase, &errorBase);
  Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    windowManager_ = count == 1;
    XFree(data);
  }
  SDL_StartTextInput();
  // A descriptor the loop watches (the preview socket) ends the wait for events through an event of our own.
  wakeEventType = SDL_RegisterEvents(1);
  if (wakeEventType != static_cast<std::uint32_t>(-1)) SetReadableWaker(&WakeFromAnyThread);
  return true;
}

SdlDesktop::~SdlDesktop() {
  SetReadableWaker(nullptr);
  for (auto& [hwnd, shown] : windows_) {
    if (shown->window) SDL_DestroyWindow(shown->window);
  }
  windows_.clear();
  for (SDL_Window* window : dead_) SDL_DestroyWindow(window);
  dead_.clear();
  for (SDL_Cursor* cursor : cursors_) {
    if (cursor) SDL_FreeCursor(cursor);
  }
  if (grabWindow_) XDestroyWindow(XDisplay(display_), grabWindow_);
  if (anchor_) SDL_DestroyWindow(anchor_);
  if (display_) SDL_Quit();
}

std::uint32_t SdlDesktop::Now() { return SDL_GetTicks(); }

void SdlDesktop::Sleep(std::uint32_t ms) {
  PresentNow();
  SDL_Delay(ms);
}

bool SdlDesktop::WaitForEvents(std::int64_t deadlineMs) {
  PresentNow();
  std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
  int timeout = -1;
  if (deadlineMs >= 0) {
    const std::int64_t wait = deadlineMs - static_cast<std::int64_t>(Now());
    timeout = static_cast<int>(std::clamp<std::int64_t>(wait, 0, INT_MAX));
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout)) {
    HandleEvent(event);
    // A flood of events (a fast mouse) is taken in portions so timers and painting keep running.
    for (int handled = 1; handled < 512 && SDL_PollEvent(&event); ++handled) HandleEvent(event);
  }
  SettleFocus();
  UpdateInputGrab();
  FreeDeadWindows();
  return true;
}

Rect SdlDesktop::ScreenRect() {
  SDL_Rect r{0, 0, 1024, 768};
  SDL_GetDisplayBounds(0, &r);
  return Rect::FromSize(r.x, r.y, r.w, r.h);
}

Rect SdlDesktop::DesktopRect() {
  Rect all;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0) all = Union(all, Rect::FromSize(r.x, r.y, r.w, r.h));
  }
  return all.IsEmpty() ? ScreenRect() : all;
}

Rect SdlDesktop::WorkArea() {
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return ScreenRect();
  return Rect::FromSize(r.x, r.y, r.w, r.h);
}

int SdlDesktop::Dpi() {
  float horizontal = 0;
  if (SDL_GetDisplayDPI(0, nullptr, &horizontal, nullptr) != 0 || !(horizontal > 0) || horizontal > 2000) return 96;
  return static_cast<int>(std::lround(horizontal));
}

bool SdlDesktop::CompositionEnabled() {
  Display* dpy = XDisplay(display_);
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(dpy));
  return XGetSelectionOwner(dpy, XInternAtom(dpy, name.c_str(), False)) != 0;
}

SdlDesktop::Shown* SdlDesktop::ShownFor(Hwnd hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

SdlDesktop::Shown* SdlDesktop::ShownForWindowId(std::uint32_t windowId) {
  if (windowId == 0) return nullptr;
  for (auto& [hwnd, shown] : windows_) {
    if (shown->windowId == windowId) return shown.get();
  }
  return nullptr;
}

Hwnd SdlDesktop::HwndForWindowId(std::uint32_t windowId) const {
  if (windowId == 0) return 0;
  for (auto& [hwnd, shown] : windows_) {
    if (shown->windowId == windowId) return hwnd;
  }
  return 0;
}

unsigned long SdlDesktop::XWindowOf(Hwnd hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? 0 : it->second->xwindow;
}

void SdlDesktop::WindowCreated(Hwnd hwnd) {
  windows_.emplace(hwnd, std::make_unique<Shown>());
  pending_.push_back(hwnd);
}

void SdlDesktop::WindowDestroyed(Hwnd hwnd) {
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return;
  SDL_Window* window = it->second->window;
  const Window xwindow = it->second->xwindow;
  windows_.erase(it);
  std::erase(pending_, hwnd);
  std::erase(stacked_, xwindow);
  if (xwindow && xwindow == grabbedFor_) ReleaseInputGrab();
  if (!window) return;
  SDL_SetWindowHitTest(window, nullptr, nullptr);
  if (inCallback_ > 0) {
    // SDL is in the middle of handling this window's event: it goes once SDL has returned.
    dead_.push_back(window);
  } else {
    SDL_DestroyWindow(window);
  }
}

void SdlDesktop::FreeDeadWindows() {
  if (inCallback_ > 0) return;
  std::vector<SDL_Window*> dead = std::move(dead_);
  dead_.clear();
  for (SDL_Window* window : dead) SDL_DestroyWindow(window);
}

void SdlDesktop::WindowChanged(Hwnd hwnd) {
  if (windows_.count(hwnd) && std::find(pending_.begin(), pending_.end(), hwnd) == pending_.end()) {
    pending_.push_back(hwnd);
  }
}

void SdlDesktop::WindowPainted(Hwnd hwnd, const Rect& windowArea) {
  if (Shown* shown = ShownFor(hwnd)) shown->dirty = Union(shown->dirty, windowArea);
}

bool SdlDesktop::CreateRealWindow(Hwnd hwnd, Shown& shown) {
  const Rect rect = GetWindowRect(hwnd);
  const std::uint32_t style = GetStyle(hwnd), exStyle = GetExStyle(hwnd);
  const Hwnd owner = GetOwner(hwnd);
  // A window owned by a shown window stays with it and out of the task bar; one owned by a hidden window (an
  // application window that is never shown) is the program's face and keeps its entry.
  const bool ownedByShown = owner && IsWindowVisible(owner) && !(exStyle & WS_EX_APPWINDOW);
  Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (ownedByShown || (exStyle & WS_EX_TOOLWINDOW)) flags |= SDL_WINDOW_SKIP_TASKBAR;
  // A window that never takes activation (a pop-up menu, a shadow) is placed exactly, past the window manager, and
  // never focused. SDL takes one window type only, and this one wins over a tool window's.
  if (exStyle & WS_EX_NOACTIVATE) flags |= SDL_WINDOW_POPUP_MENU;
  else if (exStyle & WS_EX_TOOLWINDOW) flags |= SDL_WINDOW_UTILITY;

  // Per-pixel alpha needs a 32-bit visual for the compositor to blend; without a compositor it shows opaque.
  bool alphaVisual = false;
  if (ShowsPerPixelImage(hwnd) && CompositionEnabled()) {
    Display* dpy = XDisplay(display_);
    XVisualInfo visual;
    if (XMatchVisualInfo(dpy, DefaultScreen(dpy), 32, TrueColor, &visual)) {
      SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual.visualid).c_str());
      alphaVisual = true;
    }
  }
  shown.title = GetWindowText(hwnd);
  SDL_Window* window = SDL_CreateWindow(shown.title.c_str(), rect.left, rect.top, std::max(1, rect.Width()),
                                        std::max(1, rect.Height()), flags);
  if (alphaVisual) SDL_ResetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
  if (!window) {
    std::fprintf(stderr, "Tornavel: a window could not be shown: %s\n", OneLine(SDL_GetError()).c_str());
    return false;
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    SDL_DestroyWindow(window);
    return false;
  }
  shown.window = window;
  shown.xwindow = info.info.x11.window;
  shown.windowId = SDL_GetWindowID(window);
  shown.rect = rect;
  shown.resizable = flags & SDL_WINDOW_RESIZABLE;
  shown.topmost = flags & SDL_WINDOW_ALWAYS_ON_TOP;
  shown.alphaVisual = alphaVisual;
  shown.dirty = Rect{0, 0, rect.Width(), rect.Height()};
  SDL_SetWindowHitTest(window, &SdlCallbacks::HitTest, this);
  return true;
}

void SdlDesktop::ApplyShape(Hwnd hwnd, Shown& shown) {
  if (!hasShape_) return;
  std::optional<Region> region = GetWindowRgn(hwnd);
  // Without a compositor to blend it, a per-pixel-alpha window shows its mostly opaque pixels and lets the desktop
  // through the rest, so a soft shadow disappears instead of turning into a black frame.
  // With one, the window shows all of it blended, but takes the mouse only on those pixels: the rest (a soft
  // shadow, a faint glow) lets clicks through to whatever lies below, as on the headless desktop.
  std::shared_ptr<const Bitmap> image;
  if (ShowsPerPixelImage(hwnd)) image = GetSurface(hwnd);
  if (image && !image->HasPixels()) image.reset();
  const bool sameImage = image ? shown.shapeImage.lock() == image : shown.shapeImage.expired();
  if (region == shown.shape && sameImage) return;
  Display* dpy = XDisplay(display_);
  std::vector<XRectangle> regionRects;
  if (region) {
    regionRects.reserve(region->Rects().size());
    for (const Rect& r : region->Rects()) {
      // X rectangles are 16-bit; a window is never larger, so clipping loses nothing that shows.
      const Rect c = Intersect(r, Rect{-32768, -32768, 32767, 32767});
      if (c.IsEmpty()) continue;
      regionRects.push_back(XRectangle{static_cast<short>(c.left), static_cast<short>(c.top),
                                       static_cast<unsigned short>(c.Width()),
                                       static_cast<unsigned short>(c.Height())});
    }
  }
  // The opaque pixels, within the region, as the kind of shape given.
  const auto setOpaque = [&](int kind) {
    std::vector<XRectangle> opaque = OpaqueRects(*image);
    XShapeCombineRectangles(dpy, shown.xwindow, kind, 0, 0, opaque.data(), static_cast<int>(opaque.size()), ShapeSet,
                            YXBanded);
    if (region) {
      XShapeCombineRectangles(dpy, shown.xwindow, kind, 0, 0, regionRects.data(), static_cast<int>(regionRects.size()),
                              ShapeIntersect, YXBanded);
    }
  };
  if (image && !shown.alphaVisual) {
    setOpaque(ShapeBounding);
  } else if (region) {
    XShapeCombineRectangles(dpy, shown.xwindow, ShapeBounding, 0, 0, regionRects.data(),
                            static_cast<int>(regionRects.size()), ShapeSet, YXBanded);
  } else {
    XShapeCombineMask(dpy, shown.xwindow, ShapeBounding, 0, 0, 0, ShapeSet);
  }
  // The mouse goes where the window shows, or (blended by a compositor) where it is mostly opaque; a window the
  // mouse passes through keeps taking none (below).
  if (!(GetExStyle(hwnd) & WS_EX_TRANSPARENT)) {
    if (image && shown.alphaVisual) setOpaque(ShapeInput);
    else XShapeCombineMask(dpy, shown.xwindow, ShapeInput, 0, 0, 0, ShapeSet);
  }
  shown.shape = std::move(region);
  shown.shapeImage = image;
}

void SdlDesktop::ApplyOwner(Shown& shown, Hwnd owner) {
  const Shown* ownerShown = owner ? ShownFor(owner) : nullptr;
  const Window target = ownerShown ? ownerShown->xwindow : 0;
  if (target == shown.transientFor) return;
  Display* dpy = XDisplay(display_);
  if (target) XSetTransientForHint(dpy, shown.xwindow, target);
  else XDeleteProperty(dpy, shown.xwindow, XA_WM_TRANSIENT_FOR);
  shown.transientFor = target;
}

void SdlDesktop::Sync(Hwnd hwnd, Shown& shown) {
  if (!IsWindow(hwnd)) return;
  const Rect rect = GetWindowRect(hwnd);
  const bool iconic = IsIconic(hwnd);
  enum class Want { Hidden, Shown, Minimized };
  Want want = Want::Shown;
  if (!IsWindowVisible(hwnd) || rect.IsEmpty()) want = Want::Hidden;
  // Without a window manager nobody could bring a minimized window back, so it is simply not shown.
  else if (iconic) want = windowManager_ ? Want::Minimized : Want::Hidden;
  if (!shown.window) {
    if (want != Want::Shown || !CreateRealWindow(hwnd, shown)) return;
  }
  SDL_Window* window = shown.window;

  if (!rect.IsEmpty() && rect != shown.rect && !iconic) {
    if (rect.TopLeft() != shown.rect.TopLeft()) {
      SDL_SetWindowPosition(window, rect.left, rect.top);
      shown.askedPositions.push_back(rect.TopLeft());
      if (shown.askedPositions.size() > 8) shown.askedPositions.pop_front();
    }
    if (rect.GetSize() != shown.rect.GetSize()) {
      SDL_SetWindowSize(window, rect.Width(), rect.Height());
      shown.askedSizes.push_back(rect.GetSize());
      if (shown.askedSizes.size() > 8) shown.askedSizes.pop_front();
    }
    shown.rect = rect;
    shown.dirty = Rect{0, 0, rect.Width(), rect.Height()};
  }

  const std::uint32_t style = GetStyle(hwnd), exStyle = GetExStyle(hwnd);
  const bool resizable = style & WS_THICKFRAME;
  if (resizable != shown.resizable) {
    SDL_SetWindowResizable(window, resizable ? SDL_TRUE : SDL_FALSE);
    shown.resizable = resizable;
  }
  const bool topmost = exStyle & WS_EX_TOPMOST;
  if (topmost != shown.topmost) {
    SDL_SetWindowAlwaysOnTop(window, topmost ? SDL_TRUE : SDL_FALSE);
    shown.topmost = topmost;
  }
  ApplyShape(hwnd, shown);
  // A window the mouse passes through takes no pointer input at all.
  const bool passThrough = exStyle & WS_EX_TRANSPARENT;
  if (hasShape_ && passThrough != shown.passThrough) {
    if (passThrough) {
      XShapeCombineRectangles(XDisplay(display_), shown.xwindow, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    } else {
      XShapeCombineMask(XDisplay(display_), shown.xwindow, ShapeInput, 0, 0, 0, ShapeSet);
    }
    shown.passThrough = passThrough;
  }
  std::uint32_t key = 0, flags = 0;
  std::uint8_t alpha = 255;
  float opacity = 1.0f;
  if (GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags) && (flags & LWA_ALPHA)) opacity = alpha / 255.0f;
  // A layered image comes with a constant opacity of its own (a fade of the whole picture).
  if (GetExStyle(hwnd) & WS_EX_LAYERED) opacity *= GetLayeredImageAlpha(hwnd) / 255.0f;
  if (opacity != shown.opacity) {
    SDL_SetWindowOpacity(window, opacity);
    shown.opacity = opacity;
  }
  ApplyOwner(shown, GetOwner(hwnd));
  std::string title = GetWindowText(hwnd);
  if (title != shown.title) {
    SDL_SetWindowTitle(window, title.c_str());
    shown.title = std::move(title);
  }
  if (std::shared_ptr<const Bitmap> icon = GetWindowIcon(hwnd);
      icon && icon != shown.icon && icon->HasPixels() && icon->Stride() > 0) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon->Row(0)), icon->Width(),
                                                              icon->Height(), 32, static_cast<int>(icon->Stride()),
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (surface) {
      SDL_SetWindowIcon(window, surface);
      SDL_FreeSurface(surface);
    }
    shown.icon = std::move(icon);
  }

  switch (want) {
    case Want::Shown:
      if (shown.minimized) SDL_RestoreWindow(window);
      if (!shown.mapped) SDL_ShowWindow(window);
      if (!shown.mapped) shown.focusIsNotActivation = GetActiveWindow() != hwnd;
      if (!shown.mapped || shown.minimized) shown.dirty = Rect{0, 0, rect.Width(), rect.Height()};
      shown.mapped = true;
      shown.minimized = false;
      break;
    case Want::Minimized:
      if (!shown.minimized) SDL_MinimizeWindow(window);
      shown.minimized = true;
      break;
    case Want::Hidden:
      if (shown.mapped) SDL_HideWindow(window);
      shown.mapped = false;
      shown.minimized = false;
      std::erase(stacked_, shown.xwindow);
      break;
  }
}

void SdlDesktop::Present(Hwnd hwnd, Shown& shown) {
  std::shared_ptr<const Bitmap> image = GetSurface(hwnd);
  SDL_Surface* target = SDL_GetWindowSurface(shown.window);
  const Rect dirty = shown.dirty;
  shown.dirty = Rect{};
  if (!image || !image->HasPixels() || !target) return;
  const Rect area = Intersect(dirty,
                              Rect{0, 0, std::min(image->Width(), target->w), std::min(image->Height(), target->h)});
  if (area.IsEmpty()) return;
  const bool perPixel = ShowsPerPixelImage(hwnd);
  if (perPixel) rgb_.resize(static_cast<std::size_t>(area.Width()));
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  const Uint32 format = target->format->format;
  auto* base = static_cast<std::uint8_t*>(target->pixels);
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint32_t* src = image->Row(y) + area.left;
    auto* dst = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * target->pitch) + area.left;
    const int count = area.Width();
    if (perPixel && format != SDL_PIXELFORMAT_ARGB8888) {
      // No compositor blends it: the pixels that show (see ApplyShape) show their own colour.
      for (int x = 0; x < count; ++x) rgb_[static_cast<std::size_t>(x)] = Unpremultiplied(src[x]);
      SDL_ConvertPixels(
          count, 1, SDL_PIXELFORMAT_RGB888, rgb_.data(), count * 4, format,
          base + static_cast<std::ptrdiff_t>(y) * target->pitch + area.left * target->format->BytesPerPixel,
          target->pitch);
    } else if (format == SDL_PIXELFORMAT_RGB888) {
      std::memcpy(dst, src, static_cast<std::size_t>(count) * 4);  // the top byte is not shown
    } else if (format == SDL_PIXELFORMAT_ARGB8888) {
      // A per-pixel image is premultiplied, as a compositor blends it; every other window is opaque.
      if (perPixel) std::memcpy(dst, src, static_cast<std::size_t>(count) * 4);
      else
        for (int x = 0; x < count; ++x) dst[x] = src[x] | 0xFF000000u;
    } else {
      SDL_ConvertPixels(
          count, 1, perPixel ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888, src, count * 4, format,
          base + static_cast<std::ptrdiff_t>(y) * target->pitch + area.left * target->format->BytesPerPixel,
          target->pitch);
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  const SDL_Rect r{area.left, area.top, area.Width(), area.Height()};
  SDL_UpdateWindowSurfaceRects(shown.window, &r, 1);
}

void SdlDesktop::Restack() {
  std::vector<unsigned long> desired;
  for (Hwnd h : GetTopLevelWindows()) {
    const Shown* shown = ShownFor(h);
    if (shown && shown->window && shown->mapped && !shown->minimized) desired.push_back(shown->xwindow);
  }
  if (desired == stacked_) return;
  // Windows at the back already in the right order stay; the others are raised from back to front.
  std::size_t keep = 0;
  while (keep < desired.size() && keep < stacked_.size() &&
         desired[desired.size() - 1 - keep] == stacked_[stacked_.size() - 1 - keep]) {
    ++keep;
  }
  Display* dpy = XDisplay(display_);
  for (std::size_t i = desired.size() - keep; i-- > 0;) XRaiseWindow(dpy, desired[i]);
  stacked_ = std::move(desired);
}

void SdlDesktop::ShowCursorShape() {
  const int wanted = static_cast<int>(GetCurrentCursor());
  if (wanted == shownCursor_) return;
  const SDL_SystemCursor id = SystemCursorOf(GetCurrentCursor());
  if (cursors_.empty()) cursors_.assign(SDL_NUM_SYSTEM_CURSORS, nullptr);
  if (!cursors_[id]) cursors_[id] = SDL_CreateSystemCursor(id);
  if (cursors_[id]) SDL_SetCursor(cursors_[id]);
  shownCursor_ = wanted;
}

void SdlDesktop::PresentNow() {
  FreeDeadWindows();
  std::vector<Hwnd> pending = std::move(pending_);
  pending_.clear();
  for (Hwnd hwnd : pending) {
    if (Shown* shown = ShownFor(hwnd)) Sync(hwnd, *shown);
  }
  Restack();
  // The program activated a window itself (a dialog it opened, or the window a closed dialog gives back to).
  const Hwnd active = GetActiveWindow();
  if (active != lastActive_) {
    lastActive_ = active;
    FocusActiveWindow();
  }
  for (auto& [hwnd, shown] : windows_) {
    if (shown->window && shown->mapped && !shown->minimized && !shown->dirty.IsEmpty()) Present(hwnd, *shown);
  }
  UpdateInputGrab();
  ShowCursorShape();
}

void SdlDesktop::FocusActiveWindow() {
  const Hwnd active = GetActiveWindow();
  const Shown* shown = ShownFor(active);
  if (!shown || !shown->window || !shown->mapped || shown->minimized || SDL_GetKeyboardFocus() == shown->window ||
      (GetExStyle(active) & WS_EX_NOACTIVATE)) {
    return;
  }
  // A window manager is asked to activate it. Without one, nobody else gives the focus back when the focused window
  // goes (a closed message box leaves it on no window at all), so it is set directly.
  SDL_RaiseWindow(shown->window);
  if (!windowManager_) SDL_SetWindowInputFocus(shown->window);
}

void SdlDesktop::UpdateInputGrab() {
  const Hwnd capture = GetCapture();
  const Hwnd popup = capture ? GetAncestorRoot(capture) : 0;
  const Shown* shown = popup && (GetExStyle(popup) & WS_EX_NOACTIVATE) ? ShownFor(popup) : nullptr;
  const unsigned long wanted = shown && shown->window && shown->mapped && !shown->minimized ? shown->xwindow : 0;
  if (wanted != grabbedFor_) ReleaseInputGrab();
  if (!wanted) return;
  Display* dpy = XDisplay(display_);
  if (!grabbedFor_) {
    grabbedFor_ = wanted;
    // Clicks outside our windows come to a window SDL does not know, read here from the raw X events.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    if (!SDL_GetKeyboardFocus()) {
      // The keyboard is with another program (or with nobody): the window the pop-up belongs to takes it.
      const Shown* active = ShownFor(GetActiveWindow());
      if (active && active->window && active->mapped && !active->minimized) SDL_SetWindowInputFocus(active->window);
    }
  }
  if (!grabWindow_) {
    // The pointer shows the grab window's cursor while it is grabbed: the arrow a menu shows.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.cursor = XCreateFontCursor(dpy, XC_left_ptr);
    grabWindow_ = XCreateWindow(dpy, DefaultRootWindow(dpy), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                CWOverrideRedirect | CWCursor, &attributes);
    XFreeCursor(dpy, attributes.cursor);
    XMapWindow(dpy, grabWindow_);
  }
  // SDL lets go of every grab whenever the focus moves or the pointer leaves one of its windows, so the grabs are
  // taken again after each round of events. Over our own windows the pointer and keys go on as usual.
  XGrabPointer(dpy, grabWindow_, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
               GrabModeAsync, None, None, CurrentTime);
  XGrabKeyboard(dpy, wanted, True, GrabModeAsync, GrabModeAsync, CurrentTime);
}

void SdlDesktop::ReleaseInputGrab() {
  if (!grabbedFor_) return;
  grabbedFor_ = 0;
  Display* dpy = XDisplay(display_);
  XUngrabPointer(dpy, CurrentTime);
  XUngrabKeyboard(dpy, CurrentTime);
  XFlush(dpy);
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
}

// While a pop-up holds the pointer, presses, releases and moves outside our windows reach the program at their
// place on the screen, which is outside the pop-up: a press there closes it.
void SdlDesktop::HandleRawEvent(const XEvent& x) {
  if (!grabbedFor_ || !grabWindow_ || x.xany.window != grabWindow_) return;
  if (x.type == MotionNotify) {
    QueueMouseMove({x.xmotion.x_root, x.xmotion.y_root});
    return;
  }
  if (x.type != ButtonPress && x.type != ButtonRelease) return;
  MouseButton button;
  switch (x.xbutton.button) {
    case Button1: button = MouseButton::Left; break;
    case Button2: button = MouseButton::Middle; break;
    case Button3: button = MouseButton::Right; break;
    default: return;  // wheels and side buttons
  }
  const Point screen{x.xbutton.x_root, x.xbutton.y_root};
  QueueMouseMove(screen);
  InputEvent e;
  e.kind = x.type == ButtonPress ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
  e.screen = screen;
  e.button = button;
  QueueInput(e);
}

int SdlDesktop::HitTest(Hwnd hwnd, int x, int y) {
  // A hit test is not asked for again while one runs, nor while the program is busy with the clipboard (SDL reads
  // events while it waits for another program), nor for a window the program has disabled or captured the mouse
  // for: those clicks belong to the program.
  if (inCallback_ > 0 || busy_ > 0 || !IsWindow(hwnd) || !IsWindowEnabled(hwnd) || IsIconic(hwnd) ||
      GetCapture() != 0) {
    return SDL_HITTEST_NORMAL;
  }
  const Rect rect = GetWindowRect(hwnd);
  ++inCallback_;
  const LResult hit = SendMessage(hwnd, WM_NCHITTEST, 0, PointToLParam({rect.left + x, rect.top + y}));
  --inCallback_;
  if (!IsWindow(hwnd)) return SDL_HITTEST_NORMAL;
  switch (hit) {
    case HTCAPTION: return SDL_HITTEST_DRAGGABLE;
    case HTLEFT: return SDL_HITTEST_RESIZE_LEFT;
    case HTRIGHT: return SDL_HITTEST_RESIZE_RIGHT;
    case HTTOP: return SDL_HITTEST_RESIZE_TOP;
    case HTTOPLEFT: return SDL_HITTEST_RESIZE_TOPLEFT;
    case HTTOPRIGHT: return SDL_HITTEST_RESIZE_TOPRIGHT;
    case HTBOTTOM: return SDL_HITTEST_RESIZE_BOTTOM;
    case HTBOTTOMLEFT: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case HTBOTTOMRIGHT: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    default: return SDL_HITTEST_NORMAL;
  }
}

void SdlDesktop::QueueMouseMove(Point screen) {
  if (lastMouse_ && *lastMouse_ == screen) return;
  lastMouse_ = screen;
  InputEvent e;
  e.kind = InputEvent::Kind::MouseMove;
  e.screen = screen;
  QueueInput(e);
}

void SdlDesktop::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      const Hwnd hwnd = HwndForWindowId(event.motion.windowID);
      if (!hwnd) return;
      const Rect r = GetWindowRect(hwnd);
      QueueMouseMove({r.left + event.motion.x, r.top + event.motion.y});
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const Hwnd hwnd = HwndForWindowId(event.button.windowID);
      if (!hwnd) return;
      MouseButton button;
      switch (event.button.button) {
        case SDL_BUTTON_LEFT: button = MouseButton::Left; break;
        case SDL_BUTTON_RIGHT: button = MouseButton::Right; break;
        case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; break;
        default: return;
      }
      // Pixels of the real window are the platform window's pixels, so the point is taken at the platform's
      // place for it: what was clicked is what was seen.
      // A press is the person choosing the window: focus it gets from now on is activation.
      if (Shown* shown = ShownFor(hwnd)) shown->focusIsNotActivation = false;
      const Rect r = GetWindowRect(hwnd);
      const Point screen{r.left + event.button.x, r.top + event.button.y};
      QueueMouseMove(screen);
      InputEvent e;
      e.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
      e.screen = screen;
      e.button = button;
      QueueInput(e);
      return;
    }
    case SDL_MOUSEWHEEL: {
      const Hwnd hwnd = HwndForWindowId(event.wheel.windowID);
      if (!hwnd || event.wheel.y == 0) return;
      const Rect r = GetWindowRect(hwnd);
      InputEvent e;
      e.kind = InputEvent::Kind::Wheel;
      e.screen = {r.left + event.wheel.mouseX, r.top + event.wheel.mouseY};
      const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      e.wheelDelta = std::clamp(notches, -1000, 1000) * 120;
      QueueInput(e);
      return;
    }
    case SDL_KEYDOWN: HandleKey(event, true); return;
    case SDL_KEYUP: HandleKey(event, false); return;
    case SDL_TEXTINPUT: {
      // With Ctrl or Alt held a key is a command, not typing: its character comes from the key itself.
      const bool leftAlt = leftAlt_ || (rightAlt_ && !rightAltIsAltGr_);
      if (leftControl_ || rightControl_ || leftAlt) return;
      InputEvent e;
      e.kind = InputEvent::Kind::Text;
      e.text = event.text.text;
      if (!e.text.empty()) QueueInput(e);
      return;
    }
    case SDL_WINDOWEVENT: HandleWindowEvent(event); return;
    case SDL_SYSWMEVENT:
      if (event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
        HandleRawEvent(event.syswm.msg->msg.x11.event);
      }
      return;
    default: return;  // SDL_QUIT among them: each window handles its own close
  }
}

void SdlDesktop::HandleKey(const SDL_Event& event, bool down) {
  const SDL_Keycode key = event.key.keysym.sym;
  int vk = 0;
  bool otherSideDown = false;
  switch (key) {
    case SDLK_LSHIFT:
      leftShift_ = down;
      otherSideDown = rightShift_;
      vk = VK_SHIFT;
      break;
    case SDLK_RSHIFT:
      rightShift_ = down;
      otherSideDown = leftShift_;
      vk = VK_SHIFT;
      break;
    case SDLK_LCTRL:
      leftControl_ = down;
      otherSideDown = rightControl_;
      vk = VK_CONTROL;
      break;
    case SDLK_RCTRL:
      rightControl_ = down;
      otherSideDown = leftControl_;
      vk = VK_CONTROL;
      break;
    case SDLK_LALT:
      leftAlt_ = down;
      otherSideDown = rightAlt_ && !rightAltIsAltGr_;
      vk = VK_MENU;
      break;
    case SDLK_RALT:
      rightAlt_ = down;
      if (rightAltIsAltGr_) return;
      otherSideDown = leftAlt_;
      vk = VK_MENU;
      break;
    default: vk = VirtualKeyOf(key, event.key.keysym.scancode); break;
  }
  if (vk == 0) return;
  // Releasing one of two held Shift (Ctrl, Alt) keys leaves the key down.
  if (!down && otherSideDown) return;
  InputEvent e;
  e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
  e.virtualKey = vk;
  QueueInput(e);
}

void SdlDesktop::HandleWindowEvent(const SDL_Event& event) {
  const Hwnd hwnd = HwndForWindowId(event.window.windowID);
  Shown* shown = ShownFor(hwnd);
  if (!hwnd || !shown || !IsWindow(hwnd)) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_MOVED: {
      const Point where{event.window.data1, event.window.data2};
      auto asked = std::find(shown->askedPositions.begin(), shown->askedPositions.end(), where);
      if (asked != shown->askedPositions.end()) {
        shown->askedPositions.erase(shown->askedPositions.begin(), asked + 1);
        return;
      }
      // The window manager moved it (a caption drag): the platform window follows.
      shown->rect = Rect::FromSize(where.x, where.y, shown->rect.Width(), shown->rect.Height());
      const Rect r = GetWindowRect(hwnd);
      if (r.TopLeft() != where && !IsIconic(hwnd)) {
        SetWindowPos(hwnd, 0, where.x, where.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return;
    }
    case SDL_WINDOWEVENT_RESIZED: {
      const Size size{event.window.data1, event.window.data2};
      auto asked = std::find(shown->askedSizes.begin(), shown->askedSizes.end(), size);
      if (asked != shown->askedSizes.end()) {
        shown->askedSizes.erase(shown->askedSizes.begin(), asked + 1);
        return;
      }
      shown->rect = Rect::FromSize(shown->rect.left, shown->rect.top, size.cx, size.cy);
      shown->dirty = Rect{0, 0, size.cx, size.cy};
      const Rect r = GetWindowRect(hwnd);
      if (r.GetSize() != size && !IsIconic(hwnd) && size.cx > 0 && size.cy > 0) {
        SetWindowPos(hwnd, 0, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return;
    }
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: shown->dirty = Rect{0, 0, shown->rect.Width(), shown->rect.Height()}; return;
    case SDL_WINDOWEVENT_HIT_TEST:
      // A caption or border click went to the window manager; the program never saw the press, but the window
      // is the one being worked with now.
      Activate(hwnd);
      return;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
      focusLost_ = false;
      if (shown->focusIsNotActivation || (GetExStyle(hwnd) & WS_EX_NOACTIVATE)) {
        shown->focusIsNotActivation = false;
        const Shown* active = ShownFor(GetActiveWindow());
        if (active && active != shown && active->mapped && !active->minimized) {
          SDL_SetWindowInputFocus(active->window);
        }
        return;
      }
      Activate(hwnd);
      return;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; return;
    case SDL_WINDOWEVENT_LEAVE: {
      // The pointer went to another program's window: the platform learns where it is, so hover effects end.
      int x = 0, y = 0;
      if (SDL_GetMouseState(nullptr, nullptr) != 0) return;  // a held button keeps the pointer ours
      SDL_GetGlobalMouseState(&x, &y);
      QueueMouseMove({x, y});
      return;
    }
    case SDL_WINDOWEVENT_CLOSE: PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); return;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!IsIconic(hwnd) && !shown->minimized) PostMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      shown->minimized = true;
      return;
    case SDL_WINDOWEVENT_RESTORED:
      if (IsIconic(hwnd) && shown->minimized) PostMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
      shown->minimized = false;
      return;
    default: return;
  }
}

void SdlDesktop::Activate(Hwnd hwnd) {
  Hwnd target = hwnd;
  // Focus that lands on a window a modal dialog disabled goes to the dialog.
  if (!IsWindowEnabled(hwnd)) {
    target = EnabledOwnedBy(hwnd);
    if (!target) return;
    pending_.push_back(target);
  }
  if (GetExStyle(target) & WS_EX_NOACTIVATE) return;
  if (GetActiveWindow() != target) SetActiveWindow(target);
  lastActive_ = GetActiveWindow();
  if (target != hwnd) lastActive_ = 0;  // raise the dialog on the next present
}

void SdlDesktop::SettleFocus() {
  if (!focusLost_) return;
  focusLost_ = false;
  if (SDL_GetKeyboardFocus() != nullptr || !ShownFor(GetActiveWindow())) return;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(XDisplay(display_), &focus, &revert);
  // Already with another of our windows: its focus event is on its way.
  for (const auto& [hwnd, shown] : windows_) {
    if (shown->xwindow && shown->xwindow == focus) return;
  }
  // With no window at all: the focused window went (a closed dialog) and nobody took the keyboard; it goes back to
  // the window the program has active, which would otherwise stay active without ever seeing a key.
  if (focus == None || focus == PointerRoot) {
    FocusActiveWindow();
    return;
  }
  // The keyboard went to another program: our active window shows itself inactive.
  SetActiveWindow(0);
  lastActive_ = 0;
}

std::string SdlDesktop::GetClipboardText() {
  ++busy_;
  char* text = SDL_GetClipboardText();
  --busy_;
  std::string result = text ? text : "";
  SDL_free(text);
  return result;
}

void SdlDesktop::SetClipboardText(const std::string& text) {
  ++busy_;
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    std::fprintf(stderr, "Tornavel: the clipboard could not be set: %s\n", OneLine(SDL_GetError()).c_str());
  }
  --busy_;
}

void SdlDesktop::OpenUrl(const std::string& url) {
  // The address goes to xdg-open as one argument, never through a shell; one that would read as an option or
  // carries control characters is refused.
  const bool unsafe = url.empty() || url.front() == '-' ||
                      std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  if (unsafe) {
    std::fprintf(stderr, "Tornavel: not opening an address that is not one: \"%s\"\n", url.c_str());
    return;
  }
  std::string program = "xdg-open";
  // A bare host name would be taken for a file by xdg-open.
  std::string argument = QualifyWebAddress(url);
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "Tornavel: could not start xdg-open to open %s\n", url.c_str());
    return;
  }
  children_.push_back(pid);
}

bool InstallSdlDesktop(std::string* error) {
  std::unique_ptr<SdlDesktop> desktop = SdlDesktop::Open(error);
  if (!desktop) return false;
  InstallDesktop(std::move(desktop));
  return true;
}

}  // namespace pf
