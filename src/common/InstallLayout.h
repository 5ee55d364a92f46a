#pragma once

#include <filesystem>
#include <string_view>

namespace petrun::common {

/// The folder of a program's read-only data (levels, sprites, settings): PETRUN_RESOURCE_DIR
/// when set, else `share/<package>` beside the program's own `bin` folder when that exists (an
/// installed or unpacked package, wherever its root is), else `builtIn` (the source tree of a
/// development build).
std::filesystem::path resourceFolder(std::string_view package, const std::filesystem::path& builtIn);

}  // namespace petrun::common
