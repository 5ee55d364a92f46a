// A headless autoplay run of 10 minutes of game time at 1/60 s per frame: the cost of one frame
// (logic and physics, nothing drawn), heap allocations per frame once every platform has been
// used, and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "game/run/RunFixture.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

// Every allocation of the process is counted; the pair forwards to malloc/free, which the
// compiler cannot see matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using petrun::game::GameplayManager;
using petrun::game::PlatformManager;

// One lap of the six environments (start, then four platforms per environment).
constexpr int kFirstCycle = 24;
constexpr int kFrames = 60 * 60 * 10;

void AutoplayTenMinutes(benchmark::State& state) {
  for (auto _ : state) {
    petrun::test::RunWorld world(1, {.autoplay = true});
    world.frames(2);
    std::vector<double> frameMs;
    frameMs.reserve(kFrames);
    long long allocationsAfterCycle = 0;
    int framesAfterCycle = 0;
    int restarts = 0;
    const GameplayManager* manager = GameplayManager::instance();
    for (int i = 0; i < kFrames; ++i) {
      const bool measuring = PlatformManager::instance()->count > kFirstCycle;
      const long long before = allocations.load(std::memory_order_relaxed);
      const auto start = std::chrono::steady_clock::now();
      world.engine->frame(1.0f / 60.0f);
      const auto end = std::chrono::steady_clock::now();
      frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      if (GameplayManager::instance() != manager) {
        manager = GameplayManager::instance();
        ++restarts;
      }
      if (measuring) {
        allocationsAfterCycle += allocations.load(std::memory_order_relaxed) - before;
        ++framesAfterCycle;
      }
    }
    std::sort(frameMs.begin(), frameMs.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["frame_median_ms"] = frameMs[frameMs.size() / 2];
    state.counters["frame_p99_ms"] = frameMs[frameMs.size() * 99 / 100];
    state.counters["frame_max_ms"] = frameMs.back();
    state.counters["allocs_per_frame"] =
        framesAfterCycle ? static_cast<double>(allocationsAfterCycle) / framesAfterCycle : -1.0;
    state.counters["frames_measured"] = framesAfterCycle;
    state.counters["platforms"] = PlatformManager::instance()->count;
    state.counters["restarts"] = restarts;
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
}
BENCHMARK(AutoplayTenMinutes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
