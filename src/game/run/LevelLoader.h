#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/run/LevelData.h"

namespace petrun::engine {
class Resources;
}

namespace petrun::game {

/// A track, or the first problem found in its files.
struct LevelLoadResult {
  std::optional<TrackDef> track;
  /// "levels/snow.json: platforms[1].chunks[2].holes[0].width: must be a number"; empty on success.
  std::string error;
};

/// Reads and checks the track's files: "levels/track" (sizes, the start platform and the order of
/// the environments) and one file per environment ("levels/snow", ...).
///
/// Responsible for turning the JSON text into a TrackDef and refusing anything the run cannot use:
/// missing or mistyped fields, items outside their platform, overlapping holes, platforms with
/// different chunk counts or fewer than four chunks, merge platforms whose change trigger is not
/// before the middle. Errors name the file and the field.
class LevelLoader {
 public:
  /// The text of "levels/<name>.json", nullopt when there is none.
  using ReadFile = std::function<std::optional<std::string>(std::string_view name)>;

  static LevelLoadResult load(const engine::Resources& resources);
  /// The same from any source of files (tests give texts of their own).
  static LevelLoadResult parse(const ReadFile& readFile);
};

}  // namespace petrun::game
