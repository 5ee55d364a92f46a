/*
 * Reads whole files and replaces whole files so that a reader of the target finds either the old
 * content or the new. A write goes to a hidden temporary file beside the target, is synced to disk
 * and only then renamed over it. Failing to open a file for reading yields nullopt, while a failed
 * write throws.
 */
#include "engine/services/FileIO.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace petrun::engine {

std::optional<std::string> readTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {
// Staying in the same folder lets the rename replace the target in one step; the process id keeps
// two processes apart: "a/b.json" in process 42 gives "a/.b.json.tmp42".
std::filesystem::path temporarySibling(const std::filesystem::path& path) {
  return path.parent_path() / ("." + path.filename().string() + ".tmp" + std::to_string(::getpid()));
}

void writeAndSync(const std::filesystem::path& path, std::string_view text, FileAccess access) {
  const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  std::FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "wb") : nullptr;
  // fdopen() owns the descriptor only on success, so after a failure it is closed here.
  if (!file && descriptor >= 0) ::close(descriptor);
  // A file left over by a crash keeps its old mode through O_CREAT.
  if (file && access == FileAccess::OwnerOnly && ::fchmod(descriptor, 0600) != 0) {
    std::fclose(file);
    file = nullptr;
  }
  if (!file) throw std::runtime_error("cannot create " + path.string());
  // fflush() has to come first: fsync() cannot reach bytes still in the stdio buffer.
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                       std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::filesystem::remove(path);
    throw std::runtime_error("cannot write " + path.string());
  }
}
}  // namespace

void writeFileAtomically(const std::filesystem::path& path, std::string_view text, FileAccess access) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  const auto temporary = temporarySibling(path);
  writeAndSync(temporary, text, access);
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary);
    throw std::runtime_error("cannot replace " + path.string() + ": " + error.message());
  }
}

}  // namespace petrun::engine
