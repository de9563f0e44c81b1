// What the end-to-end test needs from the X server itself, apart from xdotool:
//   x_screen ping                                  0 once the display in DISPLAY accepts clients
//   x_screen compare EXPECTED.png X Y [ACTUAL.png]  compares the screen at (X, Y) with a picture, pixel by pixel;
//                                                  where the picture is fully transparent the test server's
//                                                  white root window must show
//   x_screen own-clipboard exit|hang SECONDS       takes the clipboard and then goes away, or never answers
//   x_screen property WINDOW NAME                  prints a window property: numbers, or atom names
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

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

int Compare(const char* expectedPath, int left, int top, const char* actualPath) {
  std::unique_ptr<pf::Bitmap> expected = pf::LoadPng(expectedPath);
  if (!expected) {
    std::fprintf(stderr, "x_screen: cannot read %s\n", expectedPath);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x_screen: no display\n");
    return 2;
  }
  const int width = expected->Width(), height = expected->Height();
  XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) {
    std::fprintf(stderr, "x_screen: cannot read the screen at %d,%d size %dx%d\n", left, top, width, height);
    XCloseDisplay(display);
    return 2;
  }
  const int redShift = Shift(image->red_mask), greenShift = Shift(image->green_mask),
            blueShift = Shift(image->blue_mask);
  auto actual = pf::Bitmap::Create(width, height);
  long differing = 0;
  int firstX = -1, firstY = -1;
  std::uint32_t firstExpected = 0, firstActual = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const std::uint32_t rgb = static_cast<std::uint32_t>(((p & image->red_mask) >> redShift) << 16 |
                                                           ((p & image->green_mask) >> greenShift) << 8 |
                                                           ((p & image->blue_mask) >> blueShift));
      actual->SetPixel(x, y, 0xFF000000u | rgb);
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
  XDestroyImage(image);
  XCloseDisplay(display);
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

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc >= 2 ? argv[1] : "";
  if (command == "ping" && argc == 2) return Ping();
  if (command == "compare" && (argc == 5 || argc == 6)) {
    return Compare(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argc == 6 ? argv[5] : nullptr);
  }
  if (command == "own-clipboard" && argc >= 3) {
    const bool hang = std::strcmp(argv[2], "hang") == 0;
    return OwnClipboard(hang, argc >= 4 ? std::atoi(argv[3]) : 0);
  }
  if (command == "property" && argc == 4) return Property(std::strtoul(argv[2], nullptr, 0), argv[3]);
  std::fprintf(stderr,
               "usage: x_screen ping | compare EXPECTED.png X Y [ACTUAL.png] | own-clipboard exit|hang SECONDS"
               " | property WINDOW NAME\n");
  return 2;
}
