// `tornavel calc` printing a 1000 x 10 grid of Rt as CSV, as a script runs it: the whole process, spawned and
// waited for, hyperfine-style (goal: under 20 ms). Beside it, the start of the program alone, printing its version,
// which is what loading it costs, and the same grid computed and written in this process, which is what the
// command adds.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/calc_command.h"

extern char** environ;

namespace {

const std::vector<std::string> kGrid{"calc", "--feed", "0.001:1:0.001", "--radius", "0.1:1:0.1", "--csv"};

// Runs the program once with its output thrown away; false when it failed.
bool RunOnce(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(TORNAVEL_EXE)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int rc = posix_spawn(&pid, TORNAVEL_EXE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void TimeProcess(benchmark::State& state, const std::vector<std::string>& arguments) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunOnce(arguments)) {
      state.SkipWithError("the program failed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void BM_CalcGridCsvWholeProcess(benchmark::State& state) { TimeProcess(state, kGrid); }
BENCHMARK(BM_CalcGridCsvWholeProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ProgramStartPrintingItsVersion(benchmark::State& state) { TimeProcess(state, {"--version"}); }
BENCHMARK(BM_ProgramStartPrintingItsVersion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_CalcGridCsvInProcess(benchmark::State& state) {
  const std::vector<std::string> arguments(kGrid.begin() + 1, kGrid.end());
  std::size_t bytes = 0;
  for (auto _ : state) {
    app::CalcOutcome outcome = app::RunCalc(arguments, ".");
    if (outcome.status != 0) {
      state.SkipWithError(outcome.err.c_str());
      break;
    }
    bytes = outcome.out.size();
    benchmark::DoNotOptimize(outcome.out.data());
  }
  state.counters["csv_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_CalcGridCsvInProcess)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
