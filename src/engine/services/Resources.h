#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace petrun::engine {

/// The game's built-in resources, read from one root folder.
///
/// Responsible for mapping resource paths to files: a text resource "Data/PlayerData" is the file
/// "Data/PlayerData.json" under the root; other files are addressed by their path with extension.
/// Paths that leave the root ("..", absolute) are refused.
class Resources {
 public:
  explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

  /// The text of "<path>.json"; nullopt when missing or refused.
  std::optional<std::string> loadText(std::string_view path) const;
  /// The file for a path with its extension ("sprites/coin.svg"); nullopt when refused.
  std::optional<std::filesystem::path> file(std::string_view path) const;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace petrun::engine
