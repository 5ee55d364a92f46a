#pragma once

#include <filesystem>

namespace petrun::platform {

/// The app's persistent data folder on a desktop: $XDG_DATA_HOME/petrun, or ~/.local/share/petrun
/// when XDG_DATA_HOME is unset or empty. The folder is not created here.
std::filesystem::path defaultDataFolder();

/// Creates the data folder when missing and makes it the user's own (0700): it holds the profile
/// with the sign-in's tokens; a folder whose mode cannot be changed (a read-only filesystem) is
/// used as it is. Throws std::filesystem::filesystem_error when it cannot be created.
void prepareDataFolder(const std::filesystem::path& folder);

}  // namespace petrun::platform
