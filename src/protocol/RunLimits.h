#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/RunSpeeds.h"

namespace petrun::protocol {

/// What a run can yield at most, from the level data the game plays.
struct RunLimits {
  RunSpeeds speeds;
  /// The highest scroll speed of a run, world units per second.
  double topSpeed = 0.0;
  /// Coins per second of the densest platform layout collected whole at the top speed.
  double densestCoinRate = 0.0;
};

struct RunLimitsRead {
  std::optional<RunLimits> limits;
  /// "levels/snow.json: platforms[0].chunks[1].coins[2].count: must be a whole number"; empty on success.
  std::string error;
};

/// Reads levels/track.json and the environment files it names for the run's limits.
///
/// Responsible for the speeds and the coin counts of every layout (the start platform, each
/// environment's platforms' chunks and its merge platform); it checks only what it reads.
class RunLimitsReader {
 public:
  /// The text of "levels/<name>.json" ("track", "snow", ...), nullopt when there is none.
  using ReadFile = std::function<std::optional<std::string>(std::string_view name)>;

  static RunLimitsRead read(const ReadFile& readFile);
};

}  // namespace petrun::protocol
