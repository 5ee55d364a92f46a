/*
 * Picks the data folder from the environment and creates it with owner-only access.
 */
#include "platform/desktop/DataFolder.h"

#include <cstdlib>

namespace petrun::platform {

std::filesystem::path defaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::filesystem::path(xdg) / "petrun";
  const char* home = std::getenv("HOME");
  // Without HOME the path is relative to the working directory: ./.local/share/petrun.
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "petrun";
}

void prepareDataFolder(const std::filesystem::path& folder, ExistingFolder existing) {
  // The result is false when the folder was already there, which is how a new one is told apart.
  const bool created = std::filesystem::create_directories(folder);
  if (created || existing == ExistingFolder::MakeOwnerOnly) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  }
}

}  // namespace petrun::platform
