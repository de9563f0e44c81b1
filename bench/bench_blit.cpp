// Whole-screen block copy and fill beside the plain memory copy and fill of the same bytes. Every skinned
// window is painted off-screen and copied, so these two must run at memory speed: the goal is at most 1.5
// times the time of memcpy / memset, printed as a ratio at the end.
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/dc.h"

namespace {

// Each benchmark works on whole-screen bitmaps filled by Screen and reports the bytes it moved, so
// the throughput columns line up. The copy and fill loops make the same number of bytes change,
// one pass over the screen per iteration. RatioReporter prints the usual console output and keeps
// each benchmark's time under its name as results arrive. main runs every benchmark through that
// reporter and only then prints the two ratios.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Computed in 64 bits: 1920 × 1080 × 4 = 8,294,400 bytes per pass, multiplied by the iteration
// count for the throughput.
constexpr std::int64_t kBytes = std::int64_t{kWidth} * kHeight * 4;

std::unique_ptr<pf::Bitmap> Screen(std::uint32_t pixel) {
  std::unique_ptr<pf::Bitmap> b = pf::Bitmap::Create(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) std::fill_n(b->Row(y), kWidth, pixel);
  return b;
}

void BM_BitBltSrcCopy(benchmark::State& state) {
  std::unique_ptr<pf::Bitmap> source = Screen(0x80112233);
  std::unique_ptr<pf::Bitmap> target = Screen(0);
  pf::Dc src(source.get());
  pf::Dc dc(target.get());
  for (auto _ : state) {
    dc.BitBlt(0, 0, kWidth, kHeight, src, 0, 0, pf::SRCCOPY);
    // The target is never read afterwards, so these two calls keep the compiler from dropping the
    // copy.
    benchmark::DoNotOptimize(target->Bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_BitBltSrcCopy)->Unit(benchmark::kMicrosecond);

void BM_Memcpy(benchmark::State& state) {
  std::unique_ptr<pf::Bitmap> source = Screen(0x80112233);
  std::unique_ptr<pf::Bitmap> target = Screen(0);
  for (auto _ : state) {
    std::memcpy(target->Bits(), source->Bits(), static_cast<std::size_t>(kBytes));
    benchmark::DoNotOptimize(target->Bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

void BM_FillRect(benchmark::State& state) {
  std::unique_ptr<pf::Bitmap> target = Screen(0);
  pf::Dc dc(target.get());
  const pf::Brush brush = pf::SolidBrush(pf::Rgb(0x11, 0x22, 0x33));
  for (auto _ : state) {
    dc.FillRect({0, 0, kWidth, kHeight}, brush);
    benchmark::DoNotOptimize(target->Bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_FillRect)->Unit(benchmark::kMicrosecond);

void BM_Memset(benchmark::State& state) {
  std::unique_ptr<pf::Bitmap> target = Screen(0);
  for (auto _ : state) {
    std::memset(target->Bits(), 0x5A, static_cast<std::size_t>(kBytes));
    benchmark::DoNotOptimize(target->Bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_Memset)->Unit(benchmark::kMicrosecond);

// The console report, plus the time of each benchmark kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Only per-iteration runs with at least one iteration are kept, so aggregate rows such as means
  // do not overwrite a time. With repetitions, the same name is written again and the last one
  // wins.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(const std::string& label, const std::string& ours, const std::string& plain) const {
    const auto a = times_.find(ours);
    const auto b = times_.find(plain);
    // No line is printed when either benchmark did not run, for example when a filter left it out,
    // or when the baseline time is zero, which would divide by zero.
    if (a == times_.end() || b == times_.end() || b->second <= 0) return;
    // For example, a 900 us blit against a 600 us memcpy gives 1.5, which still meets the goal.
    const double ratio = a->second / b->second;
    std::cout << label << " ratio: " << ratio << (ratio <= 1.5 ? "  (goal <= 1.5 met)" : "  (goal <= 1.5 MISSED)")
              << "\n";
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // This comes after RunSpecifiedBenchmarks returns, because only then does the reporter hold both
  // times.
  reporter.PrintRatio("blit/memcpy", "BM_BitBltSrcCopy", "BM_Memcpy");
  reporter.PrintRatio("fill/memset", "BM_FillRect", "BM_Memset");
  benchmark::Shutdown();
  return 0;
}
