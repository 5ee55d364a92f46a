#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "PressScan.h"

namespace petrun::game {
namespace {

/// A rolling obstacle as it meets the hero, whatever its place on its platform.
using RollerShape = std::tuple<float, float, float, float, bool>;  // lead, run to the end, mass, size, waits
using ObstacleShape = std::pair<float, float>;                     // width, height

/// Centimetres are the level data's grain; the float error of a difference is not.
float cm(float metres) { return std::round(metres * 100.0f) / 100.0f; }

RollerShape shapeOf(const RollerDef& r) { return {cm(r.startX - r.launchX), cm(r.startX - r.endX), r.mass, r.size, r.waits}; }

ChunkDef layoutOf(const RollerShape& shape) {
  const auto [lead, run, mass, size, waits] = shape;
  ChunkDef chunk;
  chunk.rollers.push_back({.launchX = 10.0f, .startX = 10.0f + lead, .endX = 10.0f + lead - run, .mass = mass, .size = size, .waits = waits});
  return chunk;
}

ChunkDef layoutOf(const ObstacleShape& shape) {
  ChunkDef chunk;
  chunk.obstacles.push_back({.x = 10.0f, .look = 0, .width = shape.first, .height = shape.second, .randomVisible = false});
  return chunk;
}

/// Measures each hazard shape once per speed.
class Windows {
 public:
  template <class Shape>
  float of(const Shape& shape, int speed, std::map<std::pair<Shape, int>, float>& cache) {
    const auto key = std::pair{shape, speed};
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    return cache[key] = test::PressScan(layoutOf(shape), speed).measure().seconds;
  }
  std::map<std::pair<RollerShape, int>, float> rollers;
  std::map<std::pair<ObstacleShape, int>, float> obstacles;
};

// In every environment, at 13 and 16 m/s and at the top speed, each rolling obstacle of its level
// data leaves at least as much time from coming into view to the last press that still clears it
// as the least forgiving of the environment's obstacles (its tallest ones) does. Measured, not
// worked out: each hazard is played with a press at every frame near its contact.
TEST(RollerFairness, EveryRollerIsAtLeastAsForgivingAsItsEnvironmentsObstacles) {
  const engine::Resources resources(PETRUN_RESOURCE_DIR);
  const TrackDef track = *LevelLoader::load(resources).track;
  Windows windows;
  int compared = 0;
  for (const EnvironmentDef& env : track.environments) {
    std::vector<ChunkDef> chunks = {env.merge};
    for (const PlatformDef& platform : env.platforms) chunks.insert(chunks.end(), platform.chunks.begin(), platform.chunks.end());
    std::vector<RollerShape> rollers;
    std::vector<ObstacleShape> tallest;
    float height = 0.0f;
    for (const ChunkDef& chunk : chunks) {
      for (const RollerDef& r : chunk.rollers) rollers.push_back(shapeOf(r));
      for (const ObstacleDef& o : chunk.obstacles) height = std::max(height, o.height);
    }
    for (const ChunkDef& chunk : chunks) {
      for (const ObstacleDef& o : chunk.obstacles) {
        if (o.height == height) tallest.emplace_back(o.width, o.height);
      }
    }
    std::sort(rollers.begin(), rollers.end());
    rollers.erase(std::unique(rollers.begin(), rollers.end()), rollers.end());
    std::sort(tallest.begin(), tallest.end());
    tallest.erase(std::unique(tallest.begin(), tallest.end()), tallest.end());
    if (rollers.empty()) continue;
    ASSERT_FALSE(tallest.empty()) << env.name;
    for (const int speed : {13, 16, track.speeds.top()}) {
      float obstacleWindow = 100.0f;
      std::ostringstream obstacles;
      for (const ObstacleShape& o : tallest) {
        const float seconds = windows.of(o, speed, windows.obstacles);
        obstacles << " " << o.first << " x " << o.second << ": " << seconds << " s;";
        obstacleWindow = std::min(obstacleWindow, seconds);
      }
      ASSERT_GT(obstacleWindow, 0.0f) << env.name << obstacles.str();
      for (const RollerShape& r : rollers) {
        const float seconds = windows.of(r, speed, windows.rollers);
        EXPECT_GE(seconds, obstacleWindow - 1e-4f)
            << env.name << " at " << speed << " m/s: a roller of " << std::get<3>(r) << " m launched " << std::get<0>(r)
            << " m ahead leaves " << seconds << " s; obstacles" << obstacles.str();
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace petrun::game
