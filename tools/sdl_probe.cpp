// A small program for checking the real desktop against the headless one. It shows one opaque window with a
// plain caption frame and a client area of coloured blocks: a click changes the colour of the last block, every
// typed character adds a small black square, a control character (Ctrl+letter) an orange one, Backspace takes the
// last square away, and F5 reads the clipboard. It reports what happens on standard output, one line each:
//   rect L T R B / caption X Y / close X Y   where the window is and where to click (window coordinates)
//   ready                                    the window is on the screen
//   state clicks=C items=N                   after each change, once the new picture is on the screen
//   nc CODE                                  a non-client button press reached the program with its hit code
//   moved L T                                the window was moved (by the window manager, on a real desktop)
//   wheel DELTA                              the mouse wheel turned (120 a notch away from the user)
//   clipboard N                              the clipboard's text is N bytes long
//   closed                                   the window was closed
//
//   sdl_probe [--shaped] [--owned] [--layered]
//                                            runs on the real desktop (X11)
//   sdl_probe --headless OUT.png STEPS [--shaped] [--owned] [--layered]
//                                            runs the same window on the headless desktop, replays STEPS
//                                            (comma-separated: click, text:abc, back, ctrl:b) and writes the
//                                            window's picture
// --shaped gives the window a region with two corners cut away, which a real desktop shows as a window shape.
// --owned adds a second window, "Tornavel SDL probe tool": a tool window owned by the first, layered with a
// constant opacity of 200, shown without activation to the right of the first.
// --layered adds a per-pixel-alpha window below the first ("layered L T" tells where): opaque teal with a clear
// border and hole and a faint band. The headless run writes OUT.png.layered.png, the picture a desktop without a
// compositor shows of it: pixels of at least half opacity in their own colour, the desktop through the rest.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/backend/sdl/sdl_desktop.h"
#include "platform/color.h"
#include "platform/frame_metrics.h"
#include "platform/png_file.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

using namespace pf;

constexpr Rect kWindowRect = Rect::FromSize(120, 90, 320, 240);
constexpr std::uint32_t kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr Point kClickPoint{150, 100};  // client coordinates, inside the white area

struct ProbeState {
  int clicks = 0;
  std::vector<bool> items;  // true: a control character
  SdlDesktop* sdl = nullptr;
};

ProbeState& State() {
  static ProbeState state;
  return state;
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void Paint(Hwnd hwnd) {
  PaintStruct ps;
  if (!BeginPaint(hwnd, &ps)) return;
  Dc& dc = *ps.dc;
  const Rect client = GetClientRect(hwnd);
  dc.FillRect(client, Rgb(255, 255, 255));
  dc.FillRect({10, 10, 100, 60}, Rgb(220, 30, 30));
  dc.FillRect({110, 10, 200, 60}, Rgb(30, 160, 60));
  static constexpr Color kCycle[] = {Rgb(30, 60, 220), Rgb(240, 200, 20), Rgb(200, 40, 200), Rgb(20, 200, 200)};
  dc.FillRect({210, 10, 300, 60}, kCycle[State().clicks % 4]);
  const auto& items = State().items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int x = 10 + static_cast<int>(i % 20) * 14, y = 120 + static_cast<int>(i / 20) * 14;
    dc.FillRect(Rect::FromSize(x, y, 10, 10), items[i] ? Rgb(250, 140, 0) : Rgb(0, 0, 0));
  }
  EndPaint(hwnd, &ps);
}

void Changed(Hwnd hwnd) {
  InvalidateRect(hwnd, nullptr, true);
  UpdateWindow(hwnd);
  if (State().sdl) State().sdl->PresentNow();
  Say("state clicks=" + std::to_string(State().clicks) + " items=" + std::to_string(State().items.size()));
}

LResult ProbeProc(Hwnd hwnd, Message msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
      ++State().clicks;
      Changed(hwnd);
      return 0;
    case WM_NCLBUTTONDOWN: Say("nc " + std::to_string(static_cast<long>(wParam))); break;
    case WM_MOUSEWHEEL: Say("wheel " + std::to_string(static_cast<std::int16_t>(HiWord(wParam)))); return 0;
    case WM_MOVE: {
      const Rect r = GetWindowRect(hwnd);
      Say("moved " + std::to_string(r.left) + " " + std::to_string(r.top));
      return 0;
    }
    case WM_CHAR: {
      auto& items = State().items;
      if (wParam == 8) {
        if (!items.empty()) items.pop_back();
      } else if (wParam >= 32) {
        items.push_back(false);
      } else if (wParam >= 1 && wParam <= 26 && wParam != 9 && wParam != 13) {
        items.push_back(true);
      } else {
        return 0;
      }
      Changed(hwnd);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_F1 + 4) Say("clipboard " + std::to_string(GetClipboardText().size()));
      return 0;
    case WM_DESTROY:
      Say("closed");
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

struct Options {
  bool shaped = false;
  bool owned = false;
  bool layered = false;
};

constexpr Rect kLayeredRect = Rect::FromSize(kWindowRect.left, kWindowRect.bottom + 20, 200, 100);

// Premultiplied pixels, as a per-pixel-alpha window takes them.
std::unique_ptr<Bitmap> LayeredImage() {
  auto image = Bitmap::Create(kLayeredRect.Width(), kLayeredRect.Height());
  const Rect body = Rect{0, 0, image->Width(), image->Height()}.Inflate(-10, -10);
  const Rect hole = Rect::FromSize(70, 35, 60, 30);
  for (int y = 0; y < image->Height(); ++y) {
    for (int x = 0; x < image->Width(); ++x) {
      std::uint32_t pixel = 0;
      if (y >= 12 && y < 18) pixel = 0x40002020;  // a faint band, a quarter opaque
      else if (body.Contains({x, y}) && !hole.Contains({x, y})) pixel = 0xFF008080;
      image->SetPixel(x, y, pixel);
    }
  }
  return image;
}

Hwnd CreateProbeWindow(const Options& options) {
  RegisterClass({"SdlProbe", &ProbeProc, 0, Cursor::Arrow, -1});
  RegisterClass({"SdlProbeTool", &DefWindowProc, 0, Cursor::Arrow, COLOR_BTNFACE});
  Hwnd hwnd = CreateWindowEx(0, "SdlProbe", "Tornavel SDL probe", kStyle, kWindowRect.left, kWindowRect.top,
                             kWindowRect.Width(), kWindowRect.Height(), 0);
  if (!hwnd) return 0;
  if (options.shaped) {
    const int w = kWindowRect.Width(), h = kWindowRect.Height();
    Region region(Rect{0, 0, w, h});
    region.Exclude(Region(Rect{0, 0, 40, 30}));
    region.Exclude(Region(Rect{w - 60, h - 25, w, h}));
    SetWindowRgn(hwnd, region, false);
  }
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  if (options.owned) {
    Hwnd tool = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_LAYERED, "SdlProbeTool", "Tornavel SDL probe tool",
                               WS_POPUP | WS_CAPTION, kWindowRect.right + 20, kWindowRect.top, 160, 100, hwnd);
    if (!tool) return 0;
    SetLayeredWindowAttributes(tool, 0, 200, LWA_ALPHA);
    ShowWindow(tool, SW_SHOWNOACTIVATE);
    UpdateWindow(tool);
  }
  if (options.layered) {
    Hwnd layered = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_LAYERED, "SdlProbeTool", "Tornavel SDL probe layered",
                                  WS_POPUP, kLayeredRect.left, kLayeredRect.top, kLayeredRect.Width(),
                                  kLayeredRect.Height(), hwnd);
    if (!layered) return 0;
    const Point where = kLayeredRect.TopLeft();
    UpdateLayeredWindow(layered, &where, *LayeredImage(), {0, 0}, 255);
    ShowWindow(layered, SW_SHOWNOACTIVATE);
  }
  return hwnd;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator)) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

int RunHeadless(const std::string& out, const std::string& steps, const Options& options) {
  HeadlessDesktop& desktop = InstallHeadlessDesktop({1024, 768});
  UiDriver driver(desktop);
  const Hwnd hwnd = CreateProbeWindow(options);
  if (!hwnd) return 1;
  driver.Settle();
  for (const std::string& step : Split(steps, ',')) {
    if (step == "click") {
      driver.Click(driver.OnClient(hwnd, kClickPoint));
    } else if (step.rfind("text:", 0) == 0) {
      driver.Type(step.substr(5));
    } else if (step == "back") {
      driver.Key(VK_BACK);
    } else if (step.rfind("ctrl:", 0) == 0 && step.size() == 6) {
      driver.Key(std::toupper(static_cast<unsigned char>(step[5])), {VK_CONTROL});
    } else {
      std::fprintf(stderr, "sdl_probe: unknown step \"%s\"\n", step.c_str());
      return 2;
    }
  }
  // Pixels outside the window's region stay fully transparent in the file: there the desktop shows through.
  std::unique_ptr<Bitmap> picture = CaptureWindow(hwnd);
  if (!picture || !SavePng(*picture, out, true)) {
    std::fprintf(stderr, "sdl_probe: could not write %s\n", out.c_str());
    return 1;
  }
  if (options.layered) {
    auto shown = LayeredImage();
    for (int y = 0; y < shown->Height(); ++y) {
      for (int x = 0; x < shown->Width(); ++x) {
        const std::uint32_t p = shown->Pixel(x, y);
        shown->SetPixel(x, y, (p >> 24) >= 128 ? p : 0);  // opaque enough pixels here are fully opaque
      }
    }
    if (!SavePng(*shown, out + ".layered.png", true)) return 1;
  }
  DestroyWindow(hwnd);
  driver.Settle();
  return 0;
}

int RunOnDesktop(const Options& options) {
  std::string error;
  if (!InstallSdlDesktop(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  State().sdl = static_cast<SdlDesktop*>(&CurrentDesktop());
  const Hwnd hwnd = CreateProbeWindow(options);
  if (!hwnd) return 1;
  State().sdl->PresentNow();
  const Rect r = GetWindowRect(hwnd);
  const FrameMetrics m = GetFrameMetrics(GetStyle(hwnd), GetExStyle(hwnd), r.GetSize());
  const Point client = GetClientOffset(hwnd);
  Say("rect " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
      std::to_string(r.bottom));
  Say("caption " + std::to_string(m.captionRect.left + 40) + " " +
      std::to_string((m.captionRect.top + m.captionRect.bottom) / 2));
  Say("close " + std::to_string((m.closeButton.left + m.closeButton.right) / 2) + " " +
      std::to_string((m.closeButton.top + m.closeButton.bottom) / 2));
  Say("click " + std::to_string(client.x + kClickPoint.x) + " " + std::to_string(client.y + kClickPoint.y));
  if (options.layered) {
    Say("layered " + std::to_string(kLayeredRect.left) + " " + std::to_string(kLayeredRect.top));
  }
  Say("dpi " + std::to_string(CurrentDesktop().Dpi()) + " composition " +
      std::to_string(CurrentDesktop().CompositionEnabled() ? 1 : 0));
  // Whether soft (per-pixel-alpha) windows are shown as such: the skin's extended borders need it.
  Say("layered-alpha " + std::to_string(LayeredWindowsAvailable() ? 1 : 0));
  Say("ready");
  Msg msg;
  while (GetMessage(&msg)) {
    if (!IsDialogMessage(msg)) DispatchMessage(msg);
  }
  InstallDesktop(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--shaped") == 0) options.shaped = true;
    else if (std::strcmp(argv[i], "--owned") == 0) options.owned = true;
    else if (std::strcmp(argv[i], "--layered") == 0) options.layered = true;
    else args.push_back(argv[i]);
  }
  if (args.size() == 3 && args[0] == "--headless") return RunHeadless(args[1], args[2], options);
  if (!args.empty()) {
    std::fprintf(stderr, "usage: sdl_probe [--headless OUT.png STEPS] [--shaped] [--owned] [--layered]\n");
    return 2;
  }
  return RunOnDesktop(options);
}
