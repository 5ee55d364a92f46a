// The real binary, headless: time from process start to the first drawn frame (SDL start-up,
// the sound bank, the profile, one frame), with and without the sound bank and rasterised art
// kept from an earlier start. (The memory of a long drawn run is measured by bench/app/AppLoopBench.cpp.)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path dataFolder() { return std::filesystem::temp_directory_path() / "petrun-bench-startup"; }

std::string petrun(const std::string& arguments) {
  return "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null '" PETRUN_BINARY "' --headless --data-dir '" + dataFolder().string() +
         "' --log-file /dev/null " + arguments + " >/dev/null 2>&1";
}

void timeStarts(benchmark::State& state, bool keepDataFolder) {
  const std::string command = petrun("--max-frames 1");
  std::filesystem::remove_all(dataFolder());
  // The first start makes the sound bank on a worker thread and abandons it when quitting first:
  // run long enough for the bank to be kept.
  if (keepDataFolder && (std::system(petrun("--max-frames 300").c_str()) != 0 ||
                         !std::filesystem::exists(dataFolder() / "sound-bank.bin"))) {
    state.SkipWithError("petrun failed or kept no sound bank");
  }
  for (auto _ : state) {
    if (!keepDataFolder) std::filesystem::remove_all(dataFolder());
    const auto started = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("petrun failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  std::filesystem::remove_all(dataFolder());
}

/// Every start after the first: the data folder holds the sound bank and the loading screen's
/// rasterised background.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) { timeStarts(state, true); }
BENCHMARK(BM_HeadlessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

/// The very first start: an empty data folder, so the sound bank is made (on a worker thread, which
/// the first frame does not wait for; quitting after it abandons the bank).
void BM_FirstStartToFirstFrame(benchmark::State& state) { timeStarts(state, false); }
BENCHMARK(BM_FirstStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(1);

}  // namespace

BENCHMARK_MAIN();
