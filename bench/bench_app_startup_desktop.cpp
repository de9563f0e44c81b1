// Start-up on a real X server (Xvfb, started here) against its floor: the time from exec to the main window being
// mapped and showing its first picture, and the resident memory at that moment, for the program and for a bare
// SDL window made with the same SDL settings (tools/sdl_bare_window), started alternately in one run so both see
// the same machine. Printed as medians and ratios. Goals for the skinned program: at most 1.3 times the bare
// window's time and 1.5 times its resident memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/png_file.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kRootColor = 0xFFFFFF;  // Xvfb -wr
constexpr int kPairs = 15;
constexpr auto kGiveUp = std::chrono::seconds(10);

pid_t Spawn(const std::vector<std::string>& args, bool quiet) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

// An X server of our own on the first free display from :150, white root, for the life of the benchmark.
class OwnXServer {
 public:
  OwnXServer() {
    for (int n = 150; n < 200 && !display_; ++n) {
      if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;
      const std::string name = ":" + std::to_string(n);
      pid_ = Spawn({"Xvfb", name, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-wr", "-noreset"}, true);
      if (pid_ <= 0) return;
      for (int i = 0; i < 200 && !display_; ++i) {
        usleep(20000);
        display_ = XOpenDisplay(name.c_str());
      }
      if (display_) {
        setenv("DISPLAY", name.c_str(), 1);
      } else {
        Stop(pid_);
        pid_ = -1;
      }
    }
  }
  ~OwnXServer() {
    if (display_) XCloseDisplay(display_);
    Stop(pid_);
  }
  Display* display() const { return display_; }

 private:
  pid_t pid_ = -1;
  Display* display_ = nullptr;
};

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// Whether the screen at (left, top) shows the picture: where the picture is fully transparent the root shows.
bool Shows(Display* display, const pf::Bitmap& picture, int left, int top) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(picture.Width()),
                            static_cast<unsigned>(picture.Height()), AllPlanes, ZPixmap);
  if (!image) return false;
  bool same = true;
  for (int y = 0; y < picture.Height() && same; ++y) {
    for (int x = 0; x < picture.Width() && same; ++x) {
      const std::uint32_t want = picture.Pixel(x, y);
      const std::uint32_t shown = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
      same = shown == ((want >> 24) == 0 ? kRootColor : want & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return same;
}

struct StartSample {
  double ms = -1;
  long residentKb = -1;
};

// Starts a program and waits for a top-level window titled `title` to be mapped and show `picture`; answers the
// time that took and the program's resident memory at that moment, then ends the program.
StartSample TimeStart(Display* display, const std::vector<std::string>& args, const std::string& title,
                      const pf::Bitmap& picture) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, True);
  StartSample sample;
  const auto start = Clock::now();
  const pid_t pid = Spawn(args, true);
  if (pid <= 0) return sample;
  Window mapped = 0;
  while (!mapped && Clock::now() - start < kGiveUp) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify) continue;
      char* name = nullptr;
      if (XFetchName(display, event.xmap.window, &name) && name) {
        if (title == name) mapped = event.xmap.window;
        XFree(name);
      }
    }
    if (!mapped) {
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, 5);
    }
  }
  int left = 0, top = 0;
  Window child = 0;
  if (mapped) XTranslateCoordinates(display, mapped, DefaultRootWindow(display), 0, 0, &left, &top, &child);
  while (mapped && Clock::now() - start < kGiveUp) {
    if (Shows(display, picture, left, top)) {
      sample.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      sample.residentKb = ResidentKb(pid);
      break;
    }
    usleep(200);
  }
  XSelectInput(display, DefaultRootWindow(display), NoEventMask);
  Stop(pid);
  return sample;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StartUpAgainstBareSdlWindow(benchmark::State& state) {
  OwnXServer server;
  if (!server.display()) {
    state.SkipWithError("no Xvfb could be started (install xvfb)");
    return;
  }
  // What the main window shows first, as the headless desktop paints it; the bare window is one flat colour.
  const std::string reference = "/tmp/tornavel-startup-" + std::to_string(getpid()) + ".png";
  const pid_t painter = Spawn({TORNAVEL_EXE, "--headless", "--screenshot", reference}, true);
  int status = 0;
  waitpid(painter, &status, 0);
  std::unique_ptr<pf::Bitmap> program = pf::LoadPng(reference);
  std::remove(reference.c_str());
  if (!program) {
    state.SkipWithError("the program painted no picture of its main window");
    return;
  }
  std::unique_ptr<pf::Bitmap> bare = pf::Bitmap::Create(program->Width(), program->Height());
  for (int y = 0; y < bare->Height(); ++y) std::fill_n(bare->Row(y), bare->Width(), 0xFFD4D0C8u);
  const std::vector<std::string> programArgs = {TORNAVEL_EXE};
  const std::vector<std::string> bareArgs = {SDL_BARE_WINDOW, std::to_string(bare->Width()),
                                             std::to_string(bare->Height()), "Bare SDL window"};
  std::vector<double> programMs, bareMs, programMb, bareMb;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      const StartSample p = TimeStart(server.display(), programArgs, "Tornavel", *program);
      const StartSample b = TimeStart(server.display(), bareArgs, "Bare SDL window", *bare);
      if (p.ms < 0 || b.ms < 0) {
        state.SkipWithError(p.ms < 0 ? "the program's window never showed its picture"
                                     : "the bare window never showed its picture");
        return;
      }
      programMs.push_back(p.ms);
      bareMs.push_back(b.ms);
      programMb.push_back(static_cast<double>(p.residentKb) / 1024.0);
      bareMb.push_back(static_cast<double>(b.residentKb) / 1024.0);
    }
  }
  const double pt = Median(programMs), bt = Median(bareMs), pm = Median(programMb), bm = Median(bareMb);
  state.counters["tornavel_ms"] = pt;
  state.counters["bare_ms"] = bt;
  state.counters["time_ratio"] = bt > 0 ? pt / bt : 0;
  state.counters["tornavel_MB"] = pm;
  state.counters["bare_MB"] = bm;
  state.counters["memory_ratio"] = bm > 0 ? pm / bm : 0;
  state.counters["time_goal"] = 1.3;
  state.counters["memory_goal"] = 1.5;
}
BENCHMARK(BM_StartUpAgainstBareSdlWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
