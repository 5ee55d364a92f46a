#pragma once

#include <filesystem>

namespace petrun::platform {

/// The app's persistent data folder on a desktop: $XDG_DATA_HOME/petrun, or ~/.local/share/petrun
/// when XDG_DATA_HOME is unset or empty. The folder is not created here.
std::filesystem::path defaultDataFolder();

/// What becomes of a data folder that existed before the app run.
enum class ExistingFolder {
  MakeOwnerOnly,  ///< the app's own folder (defaultDataFolder): narrowed to 0700
  LeaveAsIs,      ///< a folder the user named, which may hold more than the app's files
};

/// Creates the data folder when missing, as the user's own (0700): it holds the profile with the
/// sign-in's tokens (that file is owner-only itself). An existing folder is narrowed to 0700 only
/// with `MakeOwnerOnly`. Throws std::filesystem::filesystem_error when it cannot be created or
/// narrowed.
void prepareDataFolder(const std::filesystem::path& folder, ExistingFolder existing);

}  // namespace petrun::platform
