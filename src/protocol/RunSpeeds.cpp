/*
 * Reads the speeds object of the track document and answers two questions from it: how much a
 * trigger adds, and how fast triggers can make a run. The reader checks one member after another
 * and stops at the first problem, so the speeds it hands out have their numbers in range and at
 * least one upgrade step. Speeds built elsewhere may have no steps, which both methods treat as no
 * gain.
 */
#include "protocol/RunSpeeds.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace petrun::protocol {
namespace {

constexpr int kMaxSpeed = 200;
constexpr int kMaxStep = 50;

/// A whole number in [min, max] at `path`, or an error text naming it.
std::optional<int> wholeNumber(const nlohmann::json& value, const std::string& path, int min, int max,
                               std::string& error) {
  // The type test guards the conversions after it, which would throw on a text or an object.
  if (!value.is_number_integer() || value.get<long long>() < min || value.get<long long>() > max) {
    error = path + ": must be a whole number between " + std::to_string(min) + " and " + std::to_string(max);
    return std::nullopt;
  }
  return static_cast<int>(value.get<long long>());
}

}  // namespace

int RunSpeeds::upgradeStep(int environmentChanges) const {
  if (upgradeSteps.empty()) return 0;
  const auto last = static_cast<int>(upgradeSteps.size()) - 1;
  // With steps 1, 3, 2, 1, two changes give 2, nine are clamped to index 3 and give 1, and a
  // negative count gives the first step.
  return upgradeSteps[static_cast<std::size_t>(std::clamp(environmentChanges, 0, last))];
}

int RunSpeeds::top() const {
  const int largest = upgradeSteps.empty() ? 0 : *std::max_element(upgradeSteps.begin(), upgradeSteps.end());
  // When no step adds anything, the speed stays at its start however high the stop is.
  if (largest == 0) return initial;
  // With the default values the last speed that still rises is 19 and the largest step is 3, which
  // gives 22. A run that starts above that sum keeps its initial speed as the top.
  return std::max(initial, upgradeStopsAt - 1 + largest);
}

RunSpeedsRead readRunSpeeds(const nlohmann::json& track) {
  std::string error;
  const auto fail = [](std::string text) { return RunSpeedsRead{std::nullopt, std::move(text)}; };
  if (!track.is_object()) return fail("(file): must be an object");
  const auto found = track.find("speeds");
  if (found == track.end() || found->is_null()) return fail("speeds: is missing");
  if (!found->is_object()) return fail("speeds: must be an object");
  const nlohmann::json& s = *found;
  RunSpeeds speeds;
  for (const auto& [key, into] : {std::pair<const char*, int*>{"initial", &speeds.initial},
                                  {"upgradeStopsAt", &speeds.upgradeStopsAt},
                                  {"snail", &speeds.snail}}) {
    const std::string path = std::string("speeds.") + key;
    if (!s.contains(key)) return fail(path + ": is missing");
    const auto n = wholeNumber(s.at(key), path, 1, kMaxSpeed, error);
    if (!n) return fail(error);
    *into = *n;
  }
  if (!s.contains("upgradeSteps")) return fail("speeds.upgradeSteps: is missing");
  const nlohmann::json& steps = s.at("upgradeSteps");
  if (!steps.is_array() || steps.empty()) return fail("speeds.upgradeSteps: must be an array of at least one step");
  // Removes the default steps, which the ones read would otherwise be appended to.
  speeds.upgradeSteps.clear();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto n = wholeNumber(steps[i], "speeds.upgradeSteps[" + std::to_string(i) + "]", 0, kMaxStep, error);
    if (!n) return fail(error);
    speeds.upgradeSteps.push_back(*n);
  }
  return {std::move(speeds), {}};
}

}  // namespace petrun::protocol
