// The whole program from start to its first painted main window on the headless desktop, as a user's process:
// wall time per start, and the largest resident memory any run needed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

extern char** environ;

namespace {

// Runs the program once; answers its peak resident memory in kilobytes, or -1 when it failed.
long RunOnce(const std::string& shot) {
  const char* argv[] = {TORNAVEL_EXE, "--headless", "--screenshot", shot.c_str(), nullptr};
  pid_t pid;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawn(&pid, TORNAVEL_EXE, &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void BM_StartToFirstPaintedWindow(benchmark::State& state) {
  const std::string shot = "/tmp/tornavel-bench-" + std::to_string(::getpid()) + ".png";
  long peak = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    long kb = RunOnce(shot);
    auto end = std::chrono::steady_clock::now();
    if (kb < 0) {
      state.SkipWithError("the program did not start and paint");
      break;
    }
    peak = std::max(peak, kb);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  std::remove(shot.c_str());
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_StartToFirstPaintedWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
