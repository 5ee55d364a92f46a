// Writing the profile whose carried power-up map holds N entries: the cost should grow linearly
// with N (the profile is written after every change, on the frame that made it).
#include <benchmark/benchmark.h>

#include <string>

#include "protocol/PlayerJson.h"

namespace {

void WriteProfileWithPowerUpEntries(benchmark::State& state) {
  petrun::protocol::PlayerAttributes attributes;
  attributes.email = "ann@example.com";
  attributes.PowerUps.emplace();
  for (int64_t i = 0; i < state.range(0); ++i) (*attributes.PowerUps)["kind" + std::to_string(i)] = 1;
  for (auto _ : state) benchmark::DoNotOptimize(petrun::protocol::player_json::write(attributes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(WriteProfileWithPowerUpEntries)->Arg(1000)->Arg(10'000)->Arg(30'000)->Unit(benchmark::kMillisecond);

}  // namespace
