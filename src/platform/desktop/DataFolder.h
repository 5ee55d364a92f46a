#pragma once

#include <filesystem>

namespace petrun::platform {

/// The app's persistent data folder on a desktop: $XDG_DATA_HOME/petrun, or ~/.local/share/petrun
/// when XDG_DATA_HOME is unset or empty. The folder is not created here.
std::filesystem::path defaultDataFolder();

}  // namespace petrun::platform
