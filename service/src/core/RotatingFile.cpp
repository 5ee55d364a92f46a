/*
 * Appends lines to a file and tracks its size in `size_`, so write() can decide on rotation
 * without asking the file system. open() must come first; while the file is not open, lines are
 * dropped silently.
 */
#include "core/RotatingFile.h"

#include <system_error>

namespace petrun::service {

RotatingFile::RotatingFile(std::filesystem::path path, std::uintmax_t maxBytes, int keep)
    : path_(std::move(path)), maxBytes_(maxBytes), keep_(keep) {}

bool RotatingFile::open() {
  file_.open(path_, std::ios::app | std::ios::binary);
  std::error_code error;
  const auto size = std::filesystem::file_size(path_, error);
  // Counting what an earlier run left keeps the size bound across restarts.
  size_ = error ? 0 : size;
  return file_.is_open();
}

std::filesystem::path RotatingFile::numbered(int n) const {
  return std::filesystem::path(path_.string() + "." + std::to_string(n));
}

void RotatingFile::rotate() {
  file_.close();
  std::error_code ignored;
  if (keep_ <= 0) {
    std::filesystem::remove(path_, ignored);
  } else {
    std::filesystem::remove(numbered(keep_), ignored);
    // Highest number first, so that no file is renamed over one still to be moved: with keep 4, .3
    // becomes .4, then .2 becomes .3, then .1 becomes .2. Missing files only set the ignored
    // error.
    for (int n = keep_ - 1; n >= 1; --n) std::filesystem::rename(numbered(n), numbered(n + 1), ignored);
    std::filesystem::rename(path_, numbered(1), ignored);
  }
  // Whether or not the renames worked, PATH begins again empty: the bound holds either way.
  file_.open(path_, std::ios::trunc | std::ios::binary);
  size_ = 0;
}

void RotatingFile::write(std::string_view line) {
  // The 1 is the line end. An empty file is never rotated, so a line longer than maxBytes_ is
  // still written, whole.
  if (size_ > 0 && size_ + line.size() + 1 > maxBytes_) rotate();
  if (!file_.is_open()) return;
  file_ << line << '\n';
  size_ += line.size() + 1;
}

void RotatingFile::flush() {
  if (file_.is_open()) file_.flush();
}

}  // namespace petrun::service
