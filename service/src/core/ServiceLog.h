#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/Log.h"
#include "core/AccessLog.h"
#include "core/RepeatFilter.h"
#include "core/RotatingFile.h"

namespace petrun::service {

/// The common log made safe for the service's request threads and for outside text.
///
/// Responsible for: every line starting with the UTC time; control characters (a CR/LF from a
/// decoded path, say) written as \xHH (a backslash as \\) so that no text can forge a line;
/// lines cut at 4 KiB and outside values at what clipped() keeps; one destination for each line
/// (a rotated file or standard error, both only when asked; tests read the sinks of log());
/// request lines written in batches off the request path (AccessLog), warnings and errors at
/// once, after the request lines recorded before them; request lines of client errors held to a
/// budget per client address (RepeatFilter), with the count of those held back written instead.
/// Callers never pass a secret, a one-time code or a token; e-mails go through
/// validation::maskEmail.
class ServiceLog {
 public:
  /// Longest outside value a line carries whole (a request path, say).
  static constexpr std::size_t kValueBytes = 256;
  static constexpr std::size_t kLineBytes = 4096;

  explicit ServiceLog(RepeatFilter::Def clientErrors = {});
  ~ServiceLog();
  ServiceLog(const ServiceLog&) = delete;
  ServiceLog& operator=(const ServiceLog&) = delete;

  common::Log& log() { return log_; }
  /// Writes every line to `path` (see RotatingFile for `maxBytes` and `keep`); false when it
  /// cannot be opened.
  bool writeToFile(const std::filesystem::path& path, std::uintmax_t maxBytes, int keep);
  /// Writes every line to standard error (beside the file, when there is one).
  void writeToStderr(bool write) { log_.setEchoToStderr(write); }

  void access(std::string_view text) { access_.record(escaped(text)); }
  /// A request line of a client error (a 4xx reply) from `client`.
  void clientError(const std::string& client, std::string_view text);
  /// Writes the request lines waiting now, and every count of client-error lines held back.
  void flush();
  void info(std::string_view text) { write(common::LogLevel::Info, text); }
  void warning(std::string_view text);
  void error(std::string_view text);

  /// `value` as it goes into a line: its first kValueBytes bytes (not cutting a character in
  /// two), then how many more there were.
  static std::string clipped(std::string_view value, std::size_t max = kValueBytes);

 private:
  void write(common::LogLevel level, std::string_view text);
  void writeBatch(const std::vector<std::string>& lines);
  /// The lines saying how many client-error lines were held back: those due, or all.
  std::vector<std::string> heldBackLines(bool all);
  static std::string escaped(std::string_view text);

  std::mutex mutex_;  ///< one line reaches the destinations at a time
  common::Log log_;
  std::unique_ptr<RotatingFile> file_;
  RepeatFilter clientErrors_;
  AccessLog access_;  ///< last: it writes its last lines through the members above when it ends
};

}  // namespace petrun::service
