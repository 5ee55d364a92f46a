#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace petrun::service {

/// The service's log file, bounded in size.
///
/// Responsible for: appending lines to PATH; when a line would take it past `maxBytes`, renaming
/// it PATH.1 (PATH.1 becoming PATH.2 and so on up to PATH.<keep>, the oldest removed) and
/// beginning PATH anew, so that the log never takes much more than (keep + 1) x maxBytes.
class RotatingFile {
 public:
  RotatingFile(std::filesystem::path path, std::uintmax_t maxBytes, int keep);

  /// Opens PATH for appending; false when it cannot be.
  bool open();
  /// One line; the line end is added. Written through on flush().
  void write(std::string_view line);
  void flush();

 private:
  void rotate();
  std::filesystem::path numbered(int n) const;

  const std::filesystem::path path_;
  const std::uintmax_t maxBytes_;
  const int keep_;
  std::ofstream file_;
  std::uintmax_t size_ = 0;
};

}  // namespace petrun::service
