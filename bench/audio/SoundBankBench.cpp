#include <benchmark/benchmark.h>

#include "game/audio/MusicComposer.h"
#include "game/audio/SoundBank.h"

namespace {

using petrun::game::MusicComposer;
using petrun::game::SoundBank;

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

}  // namespace

BENCHMARK_MAIN();
