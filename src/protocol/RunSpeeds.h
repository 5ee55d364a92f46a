#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace petrun::protocol {

/// The run's scroll speeds in world units (metres) per second, as the level data sets them
/// ("speeds" of levels/track.json).
struct RunSpeeds {
  /// The speed a run starts with.
  int initial = 10;
  /// What one speed trigger adds, by the number of environment changes passed so far; the last
  /// entry serves every later change.
  std::vector<int> upgradeSteps{1, 3, 2, 1};
  /// No trigger raises the speed once it is this high (a step may carry it past).
  int upgradeStopsAt = 20;
  /// The speed the snail slows the run to.
  int snail = 10;

  int upgradeStep(int environmentChanges) const;
  /// The highest speed triggers can reach: the last speed below the stop plus the largest step.
  int top() const;
};

/// The speeds read from the "speeds" object of the track file, or the first problem, naming the
/// field ("speeds.upgradeSteps[1]: must be a whole number between 0 and 50").
struct RunSpeedsRead {
  std::optional<RunSpeeds> speeds;
  std::string error;
};
RunSpeedsRead readRunSpeeds(const nlohmann::json& track);

}  // namespace petrun::protocol
