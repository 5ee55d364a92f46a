// How far the built-in player gets with a human reaction, seed after seed: each run is played
// headless at 1/60 s per frame (nothing drawn) until the hero dies or passes the cap, and the
// distances, their median and how many passed 3 km are printed. The screen's shape sets what is
// in view. Run by hand, e.g.
//   build/bench/run/petrun_bench_player --reaction 0.4 --jitter 0.05 --seeds 20
//   build/bench/run/petrun_bench_player --reaction 0.5 --seeds 10 --screen 960x720
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "game/run/RunFixture.h"

namespace {

struct End {
  float metres = 0.0f;
  int speed = 0;
  bool died = false;
};

End play(std::uint64_t seed, petrun::game::PlayerModel player, float cap, std::optional<petrun::engine::PixelSize> screen) {
  petrun::test::RunWorld world(seed, {.autoplay = true, .player = player}, screen);
  world.frames(2);
  const petrun::game::GameplayManager* manager = &world.manager();
  int speed = 0;
  // The slowest speed is 10 m/s; the snail never lasts long.
  const int frames = static_cast<int>(cap / 10.0f * 60.0f * 1.5f);
  for (int frame = 0; frame < frames && manager->gameplayState && world.heroX() < cap; ++frame) {
    speed = manager->speed;
    world.frames(1);
  }
  return {world.heroX(), speed, !manager->gameplayState};
}

}  // namespace

int main(int argc, char** argv) {
  float reaction = 0.4f;
  float jitter = 0.0f;
  int seeds = 20;
  int first = 1;
  float cap = 10000.0f;
  std::string screenText;
  CLI::App cli("Distances the built-in player runs with a reaction time, one run per seed", "petrun_bench_player");
  cli.add_option("--reaction", reaction, "seconds from a hazard coming into view to acting on it")->check(CLI::Range(0.0f, 5.0f));
  cli.add_option("--jitter", jitter, "spread of each reaction, seconds")->check(CLI::Range(0.0f, 5.0f));
  cli.add_option("--seeds", seeds, "how many seeds")->check(CLI::Range(1, 1000));
  cli.add_option("--first", first, "the first seed")->check(CLI::Range(0, 1000000));
  cli.add_option("--cap", cap, "metres after which a run counts as passed")->check(CLI::Range(100.0f, 100000.0f));
  cli.add_option("--screen", screenText, "WIDTHxHEIGHT of the screen (default: none, seen as 16:9)");
  CLI11_PARSE(cli, argc, argv);
  std::optional<petrun::engine::PixelSize> screen;
  if (!screenText.empty()) {
    int w = 0, h = 0;
    if (std::sscanf(screenText.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
      std::fprintf(stderr, "--screen: expected WIDTHxHEIGHT\n");
      return 2;
    }
    screen = petrun::engine::PixelSize{w, h};
  }

  std::vector<float> metres;
  int passedThree = 0;
  for (int seed = first; seed < first + seeds; ++seed) {
    const End end = play(static_cast<std::uint64_t>(seed), {.reactionSeconds = reaction, .jitterSeconds = jitter}, cap, screen);
    metres.push_back(end.metres);
    if (end.metres >= 3000.0f) ++passedThree;
    std::printf("seed %3d: %8.0f m %s (speed %d)\n", seed, end.metres, end.died ? "died" : "passed the cap", end.speed);
  }
  std::vector<float> sorted = metres;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  const float median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0f;
  std::printf("reaction %.3f s, jitter %.3f s, screen %s: median %.0f m, %d of %zu reached 3 km (cap %.0f m)\n", reaction,
              jitter, screenText.empty() ? "16:9 (none)" : screenText.c_str(), median, passedThree, n, cap);
  return 0;
}
