#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/audio/MusicComposer.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundBankCache.h"

namespace {

using petrun::game::MusicComposer;
using petrun::game::SoundBank;
using petrun::game::SoundBankCache;

/// The game's bank kept as a file, made once for the benchmarks that read it.
const std::filesystem::path& keptBank() {
  static const std::filesystem::path file = [] {
    auto path = std::filesystem::temp_directory_path() / "petrun-bench-sound-bank.bin";
    SoundBankCache::write(path, SoundBank::make());
    return path;
  }();
  return file;
}

/// Everything the game makes at start-up: 25 effects and 7 music loops.
void makeWholeBank(benchmark::State& state) {
  for (auto _ : state) {
    SoundBank bank = SoundBank::make();
    benchmark::DoNotOptimize(bank.music().back()->pcm().data());
  }
}
BENCHMARK(makeWholeBank)->Unit(benchmark::kMillisecond);

void composeOneTrack(benchmark::State& state) {
  const auto theme = SoundBank::themes()[static_cast<std::size_t>(state.range(0))];
  MusicComposer composer(SoundBank::kSampleRate);
  for (auto _ : state) {
    auto clip = composer.compose(theme);
    benchmark::DoNotOptimize(clip.pcm().data());
  }
  state.SetLabel(theme.name);
}
BENCHMARK(composeOneTrack)->DenseRange(0, SoundBank::kTrackCount - 1)->Unit(benchmark::kMillisecond);

/// What a start with a kept bank reads on the main thread: the header, the layout and the effects.
void readIndexAndEffects(benchmark::State& state) {
  for (auto _ : state) {
    auto index = SoundBankCache::readIndex(keptBank());
    if (!index) state.SkipWithError("the kept bank was refused");
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(readIndexAndEffects)->Unit(benchmark::kMillisecond);

/// One music track read and checked, as when its turn comes (page cache warm).
void readOneTrack(benchmark::State& state) {
  const auto index = SoundBankCache::readIndex(keptBank());
  const auto track = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    auto clip = SoundBankCache::readTrack(keptBank(), index->trackOffsets[track], index->trackNames[track]);
    if (!clip) state.SkipWithError("the track was refused");
    benchmark::DoNotOptimize(clip);
  }
}
BENCHMARK(readOneTrack)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
