#include "platform/desktop/DataFolder.h"

#include <cstdlib>

namespace petrun::platform {

std::filesystem::path defaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::filesystem::path(xdg) / "petrun";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "petrun";
}

void prepareDataFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  // A folder on a read-only filesystem keeps its mode: nothing is written there, and the game
  // plays on from memory.
  std::error_code unchanged;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                               unchanged);
}

}  // namespace petrun::platform
