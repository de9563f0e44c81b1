// The skin's pixel operations on a full-HD working bitmap, each reported as a ratio to a plain memcpy of the
// same bytes (x_memcpy, from the fastest of the iterations on both sides, which is the least disturbed by
// other work on the machine). Goal: at most 3 for the integer fills and blends, at most 6 for the operations
// that use floating point (TintRect, gradients).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "skin/render/bitmap32.h"
#include "skin/render/blend.h"
#include "skin/render/gradient.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kBytes = std::size_t{kWidth} * kHeight * 4;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The fastest of many copies of the bitmap's bytes between two warm buffers.
double MemcpySeconds() {
  static const double seconds = [] {
    std::vector<std::uint8_t> from(kBytes, 1), to(kBytes, 2);
    double best = 1e9;
    for (int i = 0; i < 60; ++i) {
      const Clock::time_point start = Clock::now();
      std::memcpy(to.data(), from.data(), kBytes);
      benchmark::ClobberMemory();
      best = std::min(best, Seconds(start, Clock::now()));
    }
    return best;
  }();
  return seconds;
}

// A bitmap whose pixels vary in every byte, alpha included, so no operation can take a uniform shortcut.
std::unique_ptr<pf::Bitmap> Busy(std::uint32_t seed) {
  std::unique_ptr<pf::Bitmap> b = skin::NewBitmap32(kWidth, kHeight);
  std::uint32_t state = seed;
  for (int y = 0; y < kHeight; ++y) {
    std::uint32_t* row = b->Row(y);
    for (int x = 0; x < kWidth; ++x) {
      state = state * 1664525u + 1013904223u;
      row[x] = state;
    }
  }
  return b;
}

template <class Operation>
void Measure(benchmark::State& state, Operation&& operation) {
  double best = 1e9;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    operation();
    benchmark::ClobberMemory();
    const double seconds = Seconds(start, Clock::now());
    state.SetIterationTime(seconds);
    best = std::min(best, seconds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
  state.counters["x_memcpy"] = best / MemcpySeconds();
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<std::uint8_t> from(kBytes, 1), to(kBytes, 2);
  Measure(state, [&] { std::memcpy(to.data(), from.data(), kBytes); });
}

void BM_FillPixels(benchmark::State& state) {
  std::unique_ptr<pf::Bitmap> b = Busy(1);
  Measure(state, [&] { skin::FillPixels(*b, b->Bounds(), pf::Rgb(10, 20, 30), 255); });
}

void BM_BlendBitmap(benchmark::State& state) {
  std::unique_ptr<pf::Bitmap> target = Busy(1);
  const std::unique_ptr<pf::Bitmap> source = Busy(2);
  Measure(state, [&] { skin::BlendBitmap(*target, *source, 100, {0, 0}, source->Bounds()); });
}

void BM_ComposeAlpha(benchmark::State& state) {
  std::unique_ptr<pf::Bitmap> target = Busy(1);
  const std::unique_ptr<pf::Bitmap> source = Busy(2);
  const skin::TCacheInfo noBackground;
  Measure(state,
          [&] { skin::ComposeAlpha(target->Bounds(), source->Bounds(), *target, false, noBackground, *source); });
}

void BM_TintRect(benchmark::State& state) {
  std::unique_ptr<pf::Bitmap> b = Busy(1);
  Measure(state, [&] { skin::TintRect(*b, b->Bounds(), 40, pf::Rgb(212, 208, 200)); });
}

void BM_PaintGradient(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  std::unique_ptr<pf::Bitmap> b = Busy(1);
  const skin::TsGradArray steps = {{pf::Rgb(255, 255, 255), pf::Rgb(108, 214, 214), 40, mode, 0},
                                   {pf::Rgb(108, 214, 214), pf::Rgb(20, 60, 120), 40, mode, 0},
                                   {pf::Rgb(20, 60, 120), pf::Rgb(0, 0, 0), 20, mode, 0}};
  Measure(state, [&] { skin::PaintGradient(*b, b->Bounds(), steps); });
}

BENCHMARK(BM_Memcpy)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPixels)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendBitmap)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeAlpha)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TintRect)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintGradient)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
