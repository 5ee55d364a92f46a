#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace petrun::common {

/// Reads a whole file; nullopt when it cannot be opened.
std::optional<std::string> readTextFile(const std::filesystem::path& path);

/// Who may read a written file: everyone the process's umask allows, or its owner only (0600,
/// from the moment the file exists).
enum class FileAccess { Default, OwnerOnly };

/// Replaces the file's content as one step: the text goes to a temporary file in the same folder,
/// which is flushed and then renamed over the target, so a crash or a full disk never leaves a
/// half-written file behind; the folder is synced after the rename, and temporaries that killed
/// writers left behind are removed. Creates missing parent folders. Throws std::runtime_error on failure
/// (the old content then stays in place).
void writeFileAtomically(const std::filesystem::path& path, std::string_view text,
                         FileAccess access = FileAccess::Default);

}  // namespace petrun::common
