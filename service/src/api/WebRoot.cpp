/*
 * Maps a request path to a file under one folder and builds the HTTP reply for it. serve gets a
 * checked path from fileFor, reads a compressed sibling the client accepts or else the file
 * itself, and picks the caching headers from the file's name. The stat data of the successful read
 * also feeds the ETag, so tag and body describe the same copy. No file content is kept between
 * requests.
 */
#include "api/WebRoot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace petrun::service {

namespace {

constexpr std::size_t kHashDigits = 16;

/// One part of a path inside the folder: a plain visible name.
bool isPlainName(std::string_view part) {
  // Refusing a leading dot covers "." and ".." as well as hidden names, which keeps a joined path
  // from climbing out of the folder.
  return !part.empty() && part.front() != '.' && part.find('\0') == std::string_view::npos &&
         part.find('\\') == std::string_view::npos;
}

std::vector<std::string_view> partsOf(std::string_view relative) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The bound includes size() so that a trailing slash still yields an empty last part: "a/" gives
  // "a" and "", which isPlainName then refuses.
  while (start <= relative.size()) {
    const auto slash = relative.find('/', start);
    const auto end = slash == std::string_view::npos ? relative.size() : slash;
    parts.push_back(relative.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

/// The whole content of a regular file, opened without following a symbolic link; nullopt otherwise.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, struct stat& info) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> content;
  // Type and size come from the open descriptor rather than the path, so they belong to the very
  // file being read even if the name is replaced meanwhile.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    // One read may return fewer bytes than asked for, so reading goes on until the size from fstat
    // is reached; an error or an early end leaves done short and the result nullopt.
    while (done < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    if (done == bytes.size()) content = std::move(bytes);
  }
  ::close(fd);
  return content;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

/// Whether `found` holds for one item of a header's comma-separated list (items trimmed).
template <typename Found>
bool anyListItem(std::string_view list, Found found) {
  while (!list.empty()) {
    const auto comma = list.find(',');
    if (found(trimmed(list.substr(0, comma)))) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

/// Whether a request's Accept-Encoding names `coding` with a weight above zero.
bool accepts(const HttpRequest& request, std::string_view coding) {
  std::string header = request.header("Accept-Encoding");
  // Coding names are case-insensitive, so the header is lowered before the comparison; this also
  // turns "Q=" into "q=".
  std::ranges::transform(header, header.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return anyListItem(header, [coding](std::string_view item) {
    const auto semicolon = item.find(';');
    if (trimmed(item.substr(0, semicolon)) != coding) return false;
    const auto weight = semicolon == std::string_view::npos ? semicolon : item.find("q=", semicolon);
    // An item without a weight counts as accepted: "gzip" and "gzip;q=0.5" pass, "gzip;q=0" does
    // not.
    return weight == std::string_view::npos || std::strtod(std::string(item.substr(weight + 2)).c_str(), nullptr) > 0.0;
  });
}

bool sameEntityTag(const std::string& ifNoneMatch, const std::string& tag) {
  // The comparison is weak: a "W/" mark is removed from an item first. "*" matches whatever the
  // tag is.
  return ifNoneMatch == "*" || anyListItem(ifNoneMatch, [&tag](std::string_view item) {
           if (item.starts_with("W/")) item.remove_prefix(2);
           return item == tag;
         });
}

ApiReply notFound() { return ApiReply::refused({404, "ERR_NOT_FOUND", ""}); }

}  // namespace

WebRoot::WebRoot(const std::filesystem::path& folder) : folder_(std::filesystem::canonical(folder)) {}

// Walks down from folder_ one part at a time, checking each name before it is appended and each
// step for a symbolic link, so a linked directory on the way is caught as well as a linked file.
std::optional<std::filesystem::path> WebRoot::fileFor(std::string_view requestPath) const {
  if (!requestPath.starts_with(kPrefix)) return std::nullopt;
  std::string_view relative = requestPath.substr(kPrefix.size());
  if (relative.empty()) relative = "index.html";
  std::filesystem::path file = folder_;
  for (const std::string_view part : partsOf(relative)) {
    if (!isPlainName(part)) return std::nullopt;
    file /= std::string(part);
    std::error_code error;
    const auto status = std::filesystem::symlink_status(file, error);
    if (error || std::filesystem::is_symlink(status)) return std::nullopt;
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)) || error) return std::nullopt;
  return file;
}

std::string WebRoot::contentTypeOf(const std::filesystem::path& file) {
  static const std::pair<std::string_view, std::string_view> types[] = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},         {".json", "application/json"},
      {".css", "text/css; charset=utf-8"},   {".png", "image/png"},
      {".svg", "image/svg+xml"},             {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
  };
  const std::string extension = file.extension().string();
  for (const auto& [ending, type] : types) {
    if (extension == ending) return std::string(type);
  }
  return "application/octet-stream";
}

bool WebRoot::isContentHashed(std::string_view fileName) {
  // name.<16 hex digits>.ext...
  for (std::size_t dot = fileName.find('.'); dot != std::string_view::npos; dot = fileName.find('.', dot + 1)) {
    const std::string_view rest = fileName.substr(dot + 1);
    // The size test comes first so that rest[kHashDigits] exists. For "app.0123456789abcdef.js"
    // rest is the 19 characters after the first dot, and index 16 holds the second dot. Without a
    // further ending, as in "app.0123456789abcdef", the name does not count as hashed.
    if (rest.size() > kHashDigits && rest[kHashDigits] == '.' &&
        std::all_of(rest.begin(), rest.begin() + kHashDigits,
                    [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })) {
      return true;
    }
  }
  return false;
}

ApiReply WebRoot::serve(const HttpRequest& request) const {
  // This precedes the method check and so answers every method; fileFor would refuse the path for
  // lacking the final slash.
  if (request.path + "/" == kPrefix) {
    ApiReply moved{301, "", "text/plain"};
    moved.headers.emplace_back("Location", std::string(kPrefix));
    return moved;
  }
  if (request.method != "GET") return ApiReply::refused({405, "ERR_METHOD", ""});
  const auto file = fileFor(request.path);
  if (!file) return notFound();

  ApiReply reply{200, "", contentTypeOf(*file)};
  // The game's threads share memory, which browsers allow only to a cross-origin isolated page.
  reply.headers = {{"Cross-Origin-Opener-Policy", "same-origin"},
                   {"Cross-Origin-Embedder-Policy", "require-corp"},
                   {"Cross-Origin-Resource-Policy", "same-origin"},
                   {"X-Content-Type-Options", "nosniff"},
                   {"Vary", "Accept-Encoding"}};
  struct stat info {};
  std::optional<std::string> content;
  std::string coding;
  // Brotli is tried first, so it wins when both are accepted, whatever their weights. A missing
  // copy leaves content empty and the loop moves on to gzip.
  for (const auto& [name, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
    if (content || !accepts(request, name)) continue;
    if ((content = readRegularFile(file->string() + suffix, info))) coding = name;
  }
  if (!content) content = readRegularFile(*file, info);
  if (!content) return notFound();
  if (!coding.empty()) reply.headers.emplace_back("Content-Encoding", coding);

  if (isContentHashed(file->filename().string())) {
    reply.headers.emplace_back("Cache-Control", "public, max-age=31536000, immutable");
  } else {
    // Size, modification time and coding make up the tag, so a change in any of them changes it. A
    // brotli copy of 1200 bytes gets something like "1200-1700000000.5-br", quotes included.
    const std::string tag = "\"" + std::to_string(info.st_size) + "-" + std::to_string(info.st_mtim.tv_sec) + "." +
                            std::to_string(info.st_mtim.tv_nsec) + (coding.empty() ? "" : "-" + coding) + "\"";
    reply.headers.emplace_back("Cache-Control", "no-cache");
    reply.headers.emplace_back("ETag", tag);
    if (sameEntityTag(request.header("If-None-Match"), tag)) {
      // The body has not been filled yet, so the reply carries headers alone, as a 304 must.
      reply.status = 304;
      return reply;
    }
  }
  reply.body = std::move(*content);
  return reply;
}

}  // namespace petrun::service
