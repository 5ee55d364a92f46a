// The level files: the first byte picks which of the track's files the rest of the input replaces;
// the others are the shipped ones. Any content loads or is refused with an error naming the field.
#include <array>
#include <optional>
#include <string>

#include "FuzzInput.h"
#include "engine/services/Resources.h"
#include "game/run/LevelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const petrun::engine::Resources resources{PETRUN_RESOURCE_DIR};
  static constexpr std::array<std::string_view, 7> kFiles{"levels/track",   "levels/snow", "levels/desert",
                                                          "levels/jungle",  "levels/city", "levels/factory",
                                                          "levels/space"};
  const auto selected = petrun::fuzz::select(data, size, kFiles.size());
  const std::string_view replaced = kFiles[selected.first], replacement = selected.second;
  const auto result = petrun::game::LevelLoader::parse([&](std::string_view name) -> std::optional<std::string> {
    if (name == replaced) return std::string(replacement);
    return resources.loadText(std::string(name));
  });
  if (!result.track && result.error.empty()) __builtin_trap();  // a refusal must say why
  return 0;
}
