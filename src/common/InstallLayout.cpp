/*
 * Picks the data folder from the environment, the installed package or the built-in path, in that
 * order.
 */
#include "common/InstallLayout.h"

#include <cstdlib>
#include <system_error>

namespace petrun::common {

std::filesystem::path resourceFolder(std::string_view package, const std::filesystem::path& builtIn) {
  const char* override = std::getenv("PETRUN_RESOURCE_DIR");
  // A variable set to empty text counts as unset.
  if (override && *override) return override;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    // A program at /opt/game/bin/petrun looks in /opt/game/share.
    const std::filesystem::path installed = program.parent_path().parent_path() / "share" / package;
    if (std::filesystem::is_directory(installed, error)) return installed;
  }
  return builtIn;
}

}  // namespace petrun::common
