// Masking the tokens of a profile text for its log line: the cost should grow linearly with the
// length of the stored token (the profile is logged at every start).
#include <benchmark/benchmark.h>

#include <string>

#include "protocol/TokenText.h"

namespace {

void MaskProfileWithTokenOfLength(benchmark::State& state) {
  const std::string token(static_cast<size_t>(state.range(0)), 'x');
  const std::string profile = R"({"PowerUps":null,"AuthToken":")" + token +
                              R"(","email":"ann@example.com","data":{"access_token":"acc-1","refresh_token":"ref-1"}})";
  for (auto _ : state) benchmark::DoNotOptimize(petrun::protocol::maskTokensInJson(profile));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(profile.size()));
}
BENCHMARK(MaskProfileWithTokenOfLength)->RangeMultiplier(16)->Range(256, 1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
