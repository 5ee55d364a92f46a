/*
 * Turns resource paths into files under root_ and reads text ones; file() does the checking for
 * both.
 */
#include "engine/services/Resources.h"

#include "engine/services/FileIO.h"

namespace petrun::engine {

std::optional<std::filesystem::path> Resources::file(std::string_view path) const {
  const std::filesystem::path relative(path);
  // An absolute path has to be refused before the join, since operator/ would drop root_ for it.
  if (relative.empty() || relative.is_absolute()) return std::nullopt;
  // Compared part by part, so "a/../b" is refused but "a..b" passes.
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  return root_ / relative;
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
  const auto location = file(std::string(path) + ".json");
  if (!location) return std::nullopt;
  return readTextFile(*location);
}

}  // namespace petrun::engine
