#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "api/ApiReply.h"
#include "api/HttpRequest.h"

namespace petrun::service {

/// The browser game's page: the files of one folder, served under kPrefix.
///
/// Responsible for: answering GET for the regular files inside the folder and nothing outside it
/// (a name with "..", ".", an empty, hidden or NUL-holding part, a backslash, or any symbolic link
/// on the way is not found, however it was encoded), "/play/" as its index.html and "/play" as a
/// redirect there; content types; caching (a name carrying a 16-digit content hash is kept a year
/// unasked, any other is revalidated by its ETag, 304 when unchanged); the brotli or gzip copy
/// beside a file when the request accepts it; and the cross-origin isolation headers the game's
/// threads need. Reads the disk on each request (a rebuilt page is served at once); runs on a
/// storage worker.
class WebRoot {
 public:
  static constexpr std::string_view kPrefix = "/play/";

  /// `folder` must exist; it may itself be reached through a symbolic link.
  explicit WebRoot(const std::filesystem::path& folder);

  ApiReply serve(const HttpRequest& request) const;

  /// The file a request path names inside the folder, if it is a servable regular file.
  std::optional<std::filesystem::path> fileFor(std::string_view requestPath) const;

  /// The content type of a file by its name.
  static std::string contentTypeOf(const std::filesystem::path& file);
  /// Whether a file name carries a content hash (name.0123456789abcdef.ext), so it never changes.
  static bool isContentHashed(std::string_view fileName);

 private:
  std::filesystem::path folder_;
};

}  // namespace petrun::service
