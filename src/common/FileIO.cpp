#include "common/FileIO.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace petrun::common {

std::optional<std::string> readTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // A regular file is read in one go into a string of its size (a sound bank is megabytes);
  // the rest, if it grew meanwhile, and files of no known size (/proc, pipes) are streamed.
  std::string text;
  std::error_code error;
  const auto size = std::filesystem::is_regular_file(path, error) ? std::filesystem::file_size(path, error) : 0;
  if (!error && size > 0) {
    text.resize(size);
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (!in) return text;
  }
  std::ostringstream rest;
  rest << in.rdbuf();
  text += std::move(rest).str();
  return text;
}

namespace {
std::string temporaryPrefix(const std::filesystem::path& path) { return "." + path.filename().string() + ".tmp"; }

std::filesystem::path temporarySibling(const std::filesystem::path& path) {
  return path.parent_path() / (temporaryPrefix(path) + std::to_string(::getpid()));
}

bool processIsGone(std::string_view pidText) {
  int pid = 0;
  const auto [end, error] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
  if (error != std::errc() || end != pidText.data() + pidText.size() || pid <= 0) return false;
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

/// Removes the temporaries of `path` that writers killed mid-write left behind (their process is
/// gone), so crashes do not pile files up in the folder. A live writer's temporary is kept.
void removeOrphanedTemporaries(const std::filesystem::path& path) {
  const std::string prefix = temporaryPrefix(path);
  std::error_code error;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && processIsGone(std::string_view(name).substr(prefix.size()))) {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

/// Makes a completed rename survive a power loss as well as a crash.
void syncFolder(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

void writeAndSync(const std::filesystem::path& path, std::string_view text, FileAccess access) {
  const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  std::FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "wb") : nullptr;
  if (!file && descriptor >= 0) ::close(descriptor);
  // A file left over by a crash keeps its old mode through O_CREAT.
  if (file && access == FileAccess::OwnerOnly && ::fchmod(descriptor, 0600) != 0) {
    std::fclose(file);
    file = nullptr;
  }
  if (!file) throw std::runtime_error("cannot create " + path.string());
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
  syncFolder(path.parent_path());
  removeOrphanedTemporaries(path);
}

}  // namespace petrun::common
