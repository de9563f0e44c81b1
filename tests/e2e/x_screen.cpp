// What the end-to-end test needs from the X server itself, apart from xdotool:
//   x_screen ping                                  0 once the display in DISPLAY accepts clients
//   x_screen compare EXPECTED.png X Y [ACTUAL.png]  compares the screen at (X, Y) with a picture, pixel by pixel;
//                                                  where the picture is fully transparent the test server's
//                                                  white root window must show
//   x_screen own-clipboard exit|hang SECONDS       takes the clipboard and then goes away, or never answers
//   x_screen property WINDOW|root NAME             prints a window property: numbers, or atom names
//   x_screen shot FILE.png                         saves the whole screen as a PNG
//   x_screen popups                                prints "ID X Y WIDTH HEIGHT" for each shown window that
//                                                  bypasses the window manager (a pop-up menu), front last
//   x_screen focus                                 prints the window with the keyboard focus: its id, "none"
//                                                  or "pointer-root"
//   x_screen close WINDOW                          asks the window to close, as a window manager does
//   x_screen locate PART.png WHOLE.png             prints "X Y" where PART appears, pixel for pixel, in WHOLE
//                                                  (PART's fully transparent pixels match anything)
//   x_screen crop WHOLE.png X Y WIDTH HEIGHT OUT.png  saves a part of a picture
//   x_screen composited                            0 when a compositing manager runs on the screen
//   x_screen count-new-windows MS                  prints "ready", then after MS milliseconds "created N mapped M":
//                                                  the windows created and mapped on the screen meanwhile
#include <sys/select.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/png_file.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr std::uint32_t kRootColor = 0xFFFFFF;  // Xvfb -wr

int Shift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

int Ping() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  XCloseDisplay(display);
  return 0;
}

// The screen's pixels in a rectangle, opaque; null (with the reason said) when they cannot be read.
std::unique_ptr<pf::Bitmap> ReadScreen(Display* display, int left, int top, int width, int height) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) {
    std::fprintf(stderr, "x_screen: cannot read the screen at %d,%d size %dx%d\n", left, top, width, height);
    return nullptr;
  }
  const int redShift = Shift(image->red_mask), greenShift = Shift(image->green_mask),
            blueShift = Shift(image->blue_mask);
  auto pixels = pf::Bitmap::Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const std::uint32_t rgb = static_cast<std::uint32_t>(((p & image->red_mask) >> redShift) << 16 |
                                                           ((p & image->green_mask) >> greenShift) << 8 |
                                                           ((p & image->blue_mask) >> blueShift));
      pixels->SetPixel(x, y, 0xFF000000u | rgb);
    }
  }
  XDestroyImage(image);
  return pixels;
}

std::unique_ptr<pf::Bitmap> LoadPicture(const char* path) {
  std::unique_ptr<pf::Bitmap> picture = pf::LoadPng(path);
  if (!picture) std::fprintf(stderr, "x_screen: cannot read %s\n", path);
  return picture;
}

int Compare(const char* expectedPath, int left, int top, const char* actualPath) {
  std::unique_ptr<pf::Bitmap> expected = LoadPicture(expectedPath);
  if (!expected) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x_screen: no display\n");
    return 2;
  }
  const int width = expected->Width(), height = expected->Height();
  std::unique_ptr<pf::Bitmap> actual = ReadScreen(display, left, top, width, height);
  XCloseDisplay(display);
  if (!actual) return 2;
  long differing = 0;
  int firstX = -1, firstY = -1;
  std::uint32_t firstExpected = 0, firstActual = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = actual->Pixel(x, y) & 0xFFFFFF;
      const std::uint32_t pixel = expected->Pixel(x, y);
      const std::uint32_t want = (pixel >> 24) == 0 ? kRootColor : pixel & 0xFFFFFF;
      if (want != rgb) {
        if (differing++ == 0) {
          firstX = x;
          firstY = y;
          firstExpected = want;
          firstActual = rgb;
        }
      }
    }
  }
  if (actualPath) pf::SavePng(*actual, actualPath, false);
  if (differing) {
    std::printf("%ld of %d pixels differ; the first at %d,%d: expected #%06X, shown #%06X\n", differing, width * height,
                firstX, firstY, firstExpected, firstActual);
    return 1;
  }
  std::printf("all %d pixels match\n", width * height);
  return 0;
}

int OwnClipboard(bool hang, int seconds) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(display, clipboard) != window) {
    std::fprintf(stderr, "x_screen: could not take the clipboard\n");
    return 2;
  }
  XSync(display, False);
  std::printf("owned\n");
  std::fflush(stdout);
  // A hung owner holds the clipboard and never reads the requests for it.
  if (hang) sleep(static_cast<unsigned>(seconds));
  XCloseDisplay(display);
  return 0;
}

int Property(unsigned long window, const char* name) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  if (window == 0) window = DefaultRootWindow(display);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False,
                                        AnyPropertyType, &type, &format, &count, &after, &data);
  if (status != Success || !data || format != 32) {
    if (data) XFree(data);
    XCloseDisplay(display);
    return 1;  // no such property (or not one of numbers)
  }
  const auto* values = reinterpret_cast<const unsigned long*>(data);
  for (unsigned long i = 0; i < count; ++i) {
    if (i) std::printf(" ");
    if (type == XA_ATOM) {
      char* atomName = XGetAtomName(display, values[i]);
      std::printf("%s", atomName ? atomName : "?");
      if (atomName) XFree(atomName);
    } else {
      std::printf("%lu", values[i] & 0xFFFFFFFFul);  // format-32 items come as longs, sign-extended
    }
  }
  std::printf("\n");
  XFree(data);
  XCloseDisplay(display);
  return 0;
}

int Shot(const char* path) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const int number = DefaultScreen(display);
  const int width = DisplayWidth(display, number), height = DisplayHeight(display, number);
  std::unique_ptr<pf::Bitmap> screen = ReadScreen(display, 0, 0, width, height);
  XCloseDisplay(display);
  if (!screen) return 2;
  if (!pf::SavePng(*screen, path, false)) {
    std::fprintf(stderr, "x_screen: cannot write %s\n", path);
    return 2;
  }
  return 0;
}

// Windows that bypass the window manager are children of the root window under any window manager; the managed
// ones may sit inside the manager's frames.
int Popups() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
      if (attributes.map_state != IsViewable || !attributes.override_redirect) continue;
      if (attributes.width <= 1 && attributes.height <= 1) continue;  // helper windows of other clients
      std::printf("%lu %d %d %d %d\n", children[i], attributes.x, attributes.y, attributes.width, attributes.height);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return 0;
}

int Focus() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == None) std::printf("none\n");
  else if (focus == PointerRoot) std::printf("pointer-root\n");
  else std::printf("%lu\n", focus);
  XCloseDisplay(display);
  return 0;
}

// What a window manager sends when the user closes a window with its frame, its key or its task bar.
int Close(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return sent ? 0 : 1;
}

// Fully transparent pixels of the part (where a window's shape cuts it) match whatever lies behind.
bool MatchesAt(const pf::Bitmap& part, const pf::Bitmap& whole, int left, int top) {
  for (int y = 0; y < part.Height(); ++y) {
    for (int x = 0; x < part.Width(); ++x) {
      const std::uint32_t pixel = part.Pixel(x, y);
      if ((pixel >> 24) == 0) continue;
      if ((pixel & 0xFFFFFF) != (whole.Pixel(left + x, top + y) & 0xFFFFFF)) return false;
    }
  }
  return true;
}

int Locate(const char* partPath, const char* wholePath) {
  std::unique_ptr<pf::Bitmap> part = LoadPicture(partPath), whole = LoadPicture(wholePath);
  if (!part || !whole) return 2;
  for (int top = 0; top + part->Height() <= whole->Height(); ++top) {
    for (int left = 0; left + part->Width() <= whole->Width(); ++left) {
      if (MatchesAt(*part, *whole, left, top)) {
        std::printf("%d %d\n", left, top);
        return 0;
      }
    }
  }
  std::fprintf(stderr, "x_screen: %s does not appear in %s\n", partPath, wholePath);
  return 1;
}

int Crop(const char* wholePath, int left, int top, int width, int height, const char* outPath) {
  std::unique_ptr<pf::Bitmap> whole = LoadPicture(wholePath);
  if (!whole) return 2;
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > whole->Width() ||
      top + height > whole->Height()) {
    std::fprintf(stderr, "x_screen: %d,%d size %dx%d is not inside %s\n", left, top, width, height, wholePath);
    return 2;
  }
  auto part = pf::Bitmap::Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) part->SetPixel(x, y, whole->Pixel(left + x, top + y));
  }
  return pf::SavePng(*part, outPath, true) ? 0 : 2;
}

// 0 when a compositing manager owns the screen's composite-manager selection.
int Composited() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  const bool owned = XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
  XCloseDisplay(display);
  return owned ? 0 : 1;
}

// Watches the root window for `ms` milliseconds and prints how many windows were created and mapped meanwhile.
// "ready" is printed (and flushed) once the watch is in place, so that a test starts what it watches only then.
int CountNewWindows(int ms) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  int created = 0, mapped = 0;
  const int fd = ConnectionNumber(display);
  for (int waited = 0; waited < ms; waited += 10) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == CreateNotify) ++created;
      if (event.type == MapNotify) ++mapped;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval wait{0, 10000};
    select(fd + 1, &readable, nullptr, nullptr, &wait);
  }
  std::printf("created %d mapped %d\n", created, mapped);
  XCloseDisplay(display);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc >= 2 ? argv[1] : "";
  if (command == "ping" && argc == 2) return Ping();
  if (command == "composited" && argc == 2) return Composited();
  if (command == "count-new-windows" && argc == 3) return CountNewWindows(std::atoi(argv[2]));
  if (command == "compare" && (argc == 5 || argc == 6)) {
    return Compare(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argc == 6 ? argv[5] : nullptr);
  }
  if (command == "own-clipboard" && argc >= 3) {
    const bool hang = std::strcmp(argv[2], "hang") == 0;
    return OwnClipboard(hang, argc >= 4 ? std::atoi(argv[3]) : 0);
  }
  if (command == "property" && argc == 4) {
    return Property(std::strcmp(argv[2], "root") == 0 ? 0 : std::strtoul(argv[2], nullptr, 0), argv[3]);
  }
  if (command == "shot" && argc == 3) return Shot(argv[2]);
  if (command == "popups" && argc == 2) return Popups();
  if (command == "focus" && argc == 2) return Focus();
  if (command == "close" && argc == 3) return Close(std::strtoul(argv[2], nullptr, 0));
  if (command == "locate" && argc == 4) return Locate(argv[2], argv[3]);
  if (command == "crop" && argc == 8) {
    return Crop(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), argv[7]);
  }
  std::fprintf(stderr,
               "usage: x_screen ping | compare EXPECTED.png X Y [ACTUAL.png] | own-clipboard exit|hang SECONDS"
               " | property WINDOW|root NAME | shot FILE.png | popups | focus | close WINDOW"
               " | locate PART.png WHOLE.png | crop WHOLE.png X Y WIDTH HEIGHT OUT.png | composited"
               " | count-new-windows MS\n");
  return 2;
}
