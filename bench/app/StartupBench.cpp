// Time from process start to the first drawn frame: `petrun --headless --max-frames 1` run whole,
// which covers SDL start-up, making the sound bank, loading the profile and drawing one frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  const auto data = std::filesystem::temp_directory_path() / "petrun-bench-startup";
  const std::string command = "ALSOFT_DRIVERS=null '" PETRUN_BINARY "' --headless --max-frames 1 --data-dir '" +
                              data.string() + "' --log-file /dev/null >/dev/null 2>&1";
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("petrun failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
}  // namespace

BENCHMARK_MAIN();
