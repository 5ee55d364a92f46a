// The app's own frame loop, in process: the real App (its UI event system, the SDL event pump,
// OpenAL's null device, the render pass with the software renderer at 1280 x 720) playing the
// autoplaying practice run, frame by frame as the petrun binary does.
//
// - BM_AppLoopLogic: headless; the logic of a frame (the engine frame: events, UI routing,
//   components, physics; drawing not counted) over the 1,800 frames after the hero passes 1 km
//   and 10 km.
// - BM_DrawnRunThirtyMinutes: headless, 108,000 frames of 1/60 s: the longest frame's work
//   (logic and drawing) after the first second, the frames over one 60 Hz slot, the slots they
//   miss, and the resident memory (peak, and its growth a minute from minute 5 to minute 30).
// - BM_RealWindowFiveMinutes: a real window (needs DISPLAY, for instance Xvfb) paced at 60 frames
//   a second for 5 minutes of wall time: the slots in which no frame was presented, the longest
//   frame's work and the peak resident memory.
//
// Each starts from a data folder that an earlier start of the petrun binary has left (the sound
// bank and the kept rasterised art), as a returning player's. Run each alone
// (--benchmark_filter): the peak memory is the process's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/Transform.h"
#include "game/run/GameplayManager.h"
#include "platform/sdl/SdlFrontend.h"

namespace {

namespace fs = std::filesystem;
using petrun::app::App;
using petrun::app::AppOptions;

constexpr double kSlotSeconds = 1.0 / 60.0;
constexpr int kFramesPerSecond = 60;

fs::path dataFolder() { return fs::temp_directory_path() / "petrun-bench-app"; }

/// A data folder as a returning player has it: the petrun binary started once and played a little.
bool prepareDataFolder() {
  fs::remove_all(dataFolder());
  const std::string command = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null '" PETRUN_BINARY "' --headless --data-dir '" +
                              dataFolder().string() +
                              "' --log-file /dev/null --scene Gameplay --autoplay --seed 1 --max-frames 300 >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

AppOptions runOptions(bool headless) {
  AppOptions options;
  options.headless = headless;
  options.dataDir = dataFolder();
  options.logFile = "/dev/null";
  options.scene = "Gameplay";
  options.autoplay = true;
  options.seed = 1;
  return options;
}

/// Metres the hero has run; 0 before the run exists.
double heroDistance() {
  const auto* manager = petrun::game::GameplayManager::instance();
  return manager && manager->heroTransform ? manager->heroTransform->position().x : 0.0;
}

double percentile(std::vector<double> values, double share) {
  if (values.empty()) return -1.0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  return values[at];
}

/// Resident memory now, MB (10^6 bytes).
double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

double peakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;
}

/// Slots of `slot` seconds a frame's work of `seconds` makes its frame miss.
int slotsMissed(double seconds, double slot) { return std::max(0, static_cast<int>(std::ceil(seconds / slot)) - 1); }

/// A frame's logic times, wall clock and the frame loop thread's CPU clock, microseconds.
struct LogicTimes {
  std::vector<double> wall;
  std::vector<double> cpu;
  void add(const petrun::platform::FrameTiming& timing) {
    wall.push_back(timing.logicSeconds * 1e6);
    cpu.push_back(timing.logicCpuSeconds * 1e6);
  }
  std::size_t size() const { return wall.size(); }
  void report(benchmark::State& state, const std::string& name) const {
    state.counters["logic_median_" + name + "_us"] = percentile(wall, 0.5);
    state.counters["logic_p99_" + name + "_us"] = percentile(wall, 0.99);
    state.counters["logic_cpu_median_" + name + "_us"] = percentile(cpu, 0.5);
  }
};

void BM_AppLoopLogic(benchmark::State& state) {
  constexpr std::size_t kWindow = 1800;
  constexpr int kMaxFrames = 90'000;
  for (auto _ : state) {
    if (!prepareDataFolder()) state.SkipWithError("petrun failed to prepare the data folder");
    App app(runOptions(true));
    auto& frontend = app.frontend();
    LogicTimes first, at1km, at10km;
    std::vector<double> draw;
    for (int frame = 0; frame < kMaxFrames && at10km.size() < kWindow; ++frame) {
      frontend.runFrame();
      const auto& timing = frontend.lastFrame();
      const double distance = heroDistance();
      if (distance > 0.0 && first.size() < 3000) first.add(timing);
      if (distance >= 1000.0 && at1km.size() < kWindow) at1km.add(timing);
      if (distance >= 10000.0) at10km.add(timing);
      draw.push_back(timing.drawSeconds * 1e3);
    }
    if (at10km.size() < kWindow) state.SkipWithError("the run did not reach 10 km");
    first.report(state, "first_3000");
    at1km.report(state, "1km");
    at10km.report(state, "10km");
    state.counters["draw_median_ms"] = percentile(draw, 0.5);
    state.counters["distance_m"] = heroDistance();
  }
}
BENCHMARK(BM_AppLoopLogic)->Iterations(1)->Unit(benchmark::kSecond);

/// The frames of a run over one 60 Hz slot: how many, the slots they miss, the longest.
struct SlowFrames {
  int frames = 0;
  int missed = 0;
  double worstMs = 0.0;
  void add(double seconds) {
    worstMs = std::max(worstMs, seconds * 1e3);
    if (seconds <= kSlotSeconds) return;
    ++frames;
    missed += slotsMissed(seconds, kSlotSeconds);
  }
};

void BM_DrawnRunThirtyMinutes(benchmark::State& state) {
  constexpr int kFrames = 30 * 60 * kFramesPerSecond;
  for (auto _ : state) {
    if (!prepareDataFolder()) state.SkipWithError("petrun failed to prepare the data folder");
    App app(runOptions(true));
    auto& frontend = app.frontend();
    double worstMs = 0.0;
    SlowFrames wall, cpu;
    double residentAt5Minutes = 0.0;
    for (int frame = 0; frame < kFrames; ++frame) {
      frontend.runFrame();
      const auto& timing = frontend.lastFrame();
      const double seconds = timing.logicSeconds + timing.drawSeconds;
      worstMs = std::max(worstMs, seconds * 1e3);
      if (frame == 5 * 60 * kFramesPerSecond) residentAt5Minutes = residentMb();
      if (frame < kFramesPerSecond) continue;
      wall.add(seconds);
      cpu.add(timing.logicCpuSeconds + timing.drawCpuSeconds);
      if (seconds > kSlotSeconds) {
        std::fprintf(stderr, "slow frame %d (%.1f s): %.1f ms (logic %.1f, drawing %.1f; CPU %.1f) at %.0f m\n", frame,
                     frame / static_cast<double>(kFramesPerSecond), seconds * 1e3, timing.logicSeconds * 1e3,
                     timing.drawSeconds * 1e3, (timing.logicCpuSeconds + timing.drawCpuSeconds) * 1e3, heroDistance());
      }
    }
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["worst_frame_after_first_second_ms"] = wall.worstMs;
    state.counters["frames_over_16_7_ms"] = wall.frames;
    state.counters["slots_missed"] = wall.missed;
    state.counters["slots_missed_share"] = static_cast<double>(wall.missed) / (kFrames - kFramesPerSecond);
    state.counters["cpu_worst_frame_after_first_second_ms"] = cpu.worstMs;
    state.counters["cpu_frames_over_16_7_ms"] = cpu.frames;
    state.counters["peak_rss_mb"] = peakResidentMb();
    state.counters["rss_growth_kib_per_minute"] = (residentMb() - residentAt5Minutes) * 1e6 / 1024.0 / 25.0;
    state.counters["distance_m"] = heroDistance();
  }
}
BENCHMARK(BM_DrawnRunThirtyMinutes)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RealWindowFiveMinutes(benchmark::State& state) {
  constexpr double kSeconds = 5 * 60;
  for (auto _ : state) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
      state.SkipWithError("no DISPLAY: run it in a real window (Xvfb)");
      break;
    }
    if (!prepareDataFolder()) state.SkipWithError("petrun failed to prepare the data folder");
    App app(runOptions(false));
    auto& frontend = app.frontend();
    using Clock = std::chrono::steady_clock;
    // The first frame is the clock's start: its own work (making the window's first art) is
    // counted as a frame's, not as missed slots before it.
    frontend.runFrame();
    const Clock::time_point start = Clock::now();
    Clock::time_point previous = start;
    int frames = 0;
    int missed = 0;
    double worstGapMs = 0.0;
    SlowFrames work, cpu;
    while (std::chrono::duration<double>(previous - start).count() < kSeconds) {
      frontend.runFrame();
      const Clock::time_point now = Clock::now();
      const double gap = std::chrono::duration<double>(now - previous).count();
      previous = now;
      ++frames;
      missed += std::max(0, static_cast<int>(std::lround(gap / kSlotSeconds)) - 1);
      worstGapMs = std::max(worstGapMs, gap * 1e3);
      const auto& timing = frontend.lastFrame();
      work.add(timing.logicSeconds + timing.drawSeconds);
      cpu.add(timing.logicCpuSeconds + timing.drawCpuSeconds);
      if (gap > 1.5 * kSlotSeconds) {
        std::fprintf(stderr, "late frame %d (%.1f s): %.1f ms after the last (work %.1f ms, CPU %.1f) at %.0f m\n", frames,
                     std::chrono::duration<double>(now - start).count(), gap * 1e3,
                     (timing.logicSeconds + timing.drawSeconds) * 1e3, (timing.logicCpuSeconds + timing.drawCpuSeconds) * 1e3,
                     heroDistance());
      }
    }
    const double slots = std::chrono::duration<double>(previous - start).count() / kSlotSeconds;
    state.counters["frames"] = frames;
    state.counters["slots_missed"] = missed;
    state.counters["slots_missed_share"] = missed / slots;
    state.counters["worst_gap_ms"] = worstGapMs;
    state.counters["worst_frame_ms"] = work.worstMs;
    state.counters["cpu_worst_frame_ms"] = cpu.worstMs;
    state.counters["peak_rss_mb"] = peakResidentMb();
    state.counters["distance_m"] = heroDistance();
  }
}
BENCHMARK(BM_RealWindowFiveMinutes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  petrun::app::configureAllocator();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
