/*
 * Checks how a page folder is served under /play/: which paths are refused, which compressed copy
 * is picked and which caching headers go out. The WebRoot tests hand built requests straight to
 * serve(), so it sees paths exactly as written. ServedPage puts the same kind of folder behind a
 * running service and sends raw requests over TLS, so that percent escapes pass through the whole
 * request path. makePage builds the folder for both, and the files that must stay unreadable hold
 * the word SECRET, so a leak shows in the reply's body.
 */
#include <filesystem>
#include <string>

#include "api/WebRoot.h"
#include "common/FileIO.h"
#include "support/ServiceFixture.h"
#include "support/TlsProbe.h"

namespace petrun::service::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHashedScript = "petrun.0123456789abcdef.js";

/// A page folder beside a secret file it must never serve, with a hidden file, a subfolder, a
/// symbolic link to the secret and one to a folder outside.
fs::path makePage(const fs::path& under) {
  const fs::path outside = under / "outside";
  fs::create_directories(outside);
  common::writeFileAtomically(outside / "secret.txt", "SECRET");
  common::writeFileAtomically(under / "secret.txt", "SECRET");
  const fs::path page = under / "page";
  fs::create_directories(page / "sub");
  // The three index files hold different texts instead of real compressed data, so the body of a
  // reply tells which copy was chosen.
  common::writeFileAtomically(page / "index.html", "<html>plain</html>");
  common::writeFileAtomically(page / "index.html.br", "BROTLI-INDEX");
  common::writeFileAtomically(page / "index.html.gz", "GZIP-INDEX");
  common::writeFileAtomically(page / kHashedScript, "script();");
  common::writeFileAtomically(page / "sub" / "notes.txt", "notes");
  common::writeFileAtomically(page / ".hidden", "SECRET");
  // Both link names look ordinary, so a check on the text of the path alone would let them
  // through; the link itself has to be noticed.
  fs::create_symlink(under / "secret.txt", page / "escape.txt");
  fs::create_symlink(outside, page / "linked");
  return page;
}

HttpRequest get(const std::string& path, std::vector<std::pair<std::string, std::string>> headers = {}) {
  HttpRequest request;
  request.method = "GET";
  request.target = path;
  // The path is set without decoding, so %2e%2e reaches serve() as six literal characters. The
  // escaped forms that do get decoded are tried over the wire further down.
  request.path = path;
  request.headers = std::move(headers);
  return request;
}

// Returns the first header whose name matches exactly, case included. An absent header gives an
// empty string, which is how the compression test states that no Content-Encoding is sent.
std::string headerOf(const ApiReply& reply, const std::string& name) {
  for (const auto& [field, value] : reply.headers) {
    if (field == name) return value;
  }
  return "";
}

TEST(WebRoot, ServesNothingOutsideItsFolderNorHiddenNorLinkedFiles) {
  petrun::test::TempDir dir;
  const WebRoot root(makePage(dir.path()));
  for (const char* path : {"/play/../secret.txt", "/play/sub/../../secret.txt", "/play/./index.html", "/play//index.html",
                           "/play/.hidden", "/play/escape.txt", "/play/linked/secret.txt", "/play/sub",
                           "/play/index.html\\..", "/play/missing.js", "/play/%2e%2e/secret.txt"}) {
    const ApiReply reply = root.serve(get(path));
    EXPECT_EQ(reply.status, 404) << path;
    EXPECT_EQ(reply.body.find("SECRET"), std::string::npos) << path;
  }
  // The explicit length keeps the NUL in the string. Built from the bare literal, the path would
  // end at the NUL and name index.html, which exists and would be served.
  EXPECT_EQ(root.serve(get(std::string("/play/index.html\0.txt", 22))).status, 404) << "a NUL in the name";
  // An ordinary file in a subfolder is still served, which shows that the refusals above do not
  // come from refusing everything.
  EXPECT_EQ(root.serve(get("/play/sub/notes.txt")).body, "notes");
}

TEST(WebRoot, ChoosesTheCompressedCopyTheRequestAccepts) {
  petrun::test::TempDir dir;
  const WebRoot root(makePage(dir.path()));
  struct Case {
    const char* acceptEncoding;
    const char* body;
    const char* coding;
  };
  // Brotli wins over gzip even when it is listed last, a q of 0 rules a coding out, and names
  // match in any case. With both codings at q=0 the plain file is sent and no coding is named.
  for (const Case& c : {Case{"", "<html>plain</html>", ""}, Case{"gzip, deflate, br", "BROTLI-INDEX", "br"},
                        Case{"gzip", "GZIP-INDEX", "gzip"}, Case{"br;q=0, gzip;q=0.5", "GZIP-INDEX", "gzip"},
                        Case{"br;q=0, gzip;q=0", "<html>plain</html>", ""}, Case{"BR", "BROTLI-INDEX", "br"}}) {
    const ApiReply reply = root.serve(get("/play/", {{"accept-encoding", c.acceptEncoding}}));
    EXPECT_EQ(reply.status, 200) << c.acceptEncoding;
    EXPECT_EQ(reply.body, c.body) << c.acceptEncoding;
    EXPECT_EQ(headerOf(reply, "Content-Encoding"), c.coding) << c.acceptEncoding;
    // Vary is expected on the plain reply too: a shared cache that stored it without Vary could
    // hand it to clients asking for another coding. The content type stays that of index.html, not
    // of the .br or .gz copy.
    EXPECT_EQ(headerOf(reply, "Vary"), "Accept-Encoding");
    EXPECT_EQ(reply.contentType, "text/html; charset=utf-8");
  }
  // A file without a compressed copy is sent as it is.
  EXPECT_EQ(root.serve(get(std::string("/play/") + kHashedScript, {{"accept-encoding", "br"}})).body, "script();");
}

TEST(WebRoot, KeepsHashedNamesForAYearAndRevalidatesTheOthers) {
  petrun::test::TempDir dir;
  const WebRoot root(makePage(dir.path()));
  const ApiReply script = root.serve(get(std::string("/play/") + kHashedScript));
  // The maximum age is 365 days of 86,400 seconds, which makes 31,536,000. It suits a name that
  // carries a content hash, because changed content gets a new name.
  EXPECT_EQ(headerOf(script, "Cache-Control"), "public, max-age=31536000, immutable");
  EXPECT_EQ(script.contentType, "text/javascript; charset=utf-8");
  EXPECT_EQ(headerOf(script, "Cross-Origin-Opener-Policy"), "same-origin");
  EXPECT_EQ(headerOf(script, "Cross-Origin-Embedder-Policy"), "require-corp");

  const ApiReply page = root.serve(get("/play/"));
  EXPECT_EQ(headerOf(page, "Cache-Control"), "no-cache");
  const std::string tag = headerOf(page, "ETag");
  ASSERT_FALSE(tag.empty());
  // If-None-Match may list several tags, so the current one must be found behind another. A match
  // gives 304 with an empty body; the lone foreign tag below gets the full page.
  const ApiReply again = root.serve(get("/play/", {{"if-none-match", "\"other\", " + tag}}));
  EXPECT_EQ(again.status, 304);
  EXPECT_TRUE(again.body.empty());
  EXPECT_EQ(root.serve(get("/play/", {{"if-none-match", "\"other\""}})).status, 200);
  // The brotli copy is another representation with a tag of its own.
  EXPECT_NE(headerOf(root.serve(get("/play/", {{"accept-encoding", "br"}})), "ETag"), tag);

  // The file is replaced under the same WebRoot object, so the tag handed out earlier must stop
  // matching without a restart.
  common::writeFileAtomically(dir / "page" / "index.html", "<html>rebuilt page</html>");
  const ApiReply rebuilt = root.serve(get("/play/", {{"if-none-match", tag}}));
  EXPECT_EQ(rebuilt.status, 200) << "a changed file is sent again";
  EXPECT_EQ(rebuilt.body, "<html>rebuilt page</html>");
}

TEST(WebRoot, TellsHashedNamesAndContentTypes) {
  // A hashed name has 16 lower-case hexadecimal digits between dots, and more than one extension
  // may follow. The refused names have no hash, upper-case digits, or 15 digits.
  EXPECT_TRUE(WebRoot::isContentHashed("petrun.0123456789abcdef.wasm"));
  EXPECT_TRUE(WebRoot::isContentHashed("petrun.0123456789abcdef.data.js"));
  EXPECT_FALSE(WebRoot::isContentHashed("index.html"));
  EXPECT_FALSE(WebRoot::isContentHashed("petrun.0123456789ABCDEF.wasm"));
  EXPECT_FALSE(WebRoot::isContentHashed("petrun.0123456789abcde.wasm"));
  EXPECT_EQ(WebRoot::contentTypeOf("a.wasm"), "application/wasm");
  EXPECT_EQ(WebRoot::contentTypeOf("a.data"), "application/octet-stream");
  EXPECT_EQ(WebRoot::contentTypeOf("settings.json"), "application/json");
}

/// The page served by a running service, as requests arrive on the wire.
class ServedPage : public ServiceFixture {
  // makePage returns the page subfolder, so the secret files lie beside the web root, one level
  // up.
  void prepare(ServiceOptions& options) override { options.webRoot = makePage(folder()); }
};

// The status is the three characters after the nine of "HTTP/1.1 ", so at least 12 are needed.
// Anything shorter or different gives 0, including the empty string rawGet returns when TLS cannot
// be started.
int statusOf(const std::string& reply) {
  return reply.starts_with("HTTP/1.1 ") && reply.size() >= 12 ? std::stoi(reply.substr(9, 3)) : 0;
}

// Writes the request by hand so that the target goes out byte for byte, with no client library to
// normalise or escape it. "Connection: close" asks the server to hang up after the reply, which
// gives readAll an end to read up to.
std::string rawGet(int port, const std::string& target) {
  TlsProbe probe(port);
  if (!probe.startTls()) return "";
  probe.send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: br\r\nConnection: close\r\n\r\n");
  return probe.readAll();
}

TEST_P(ServedPage, RefusesEncodedWaysOutAndSendsTheHeadersOnTheWire) {
  // %2e is a dot, %2f a slash, %5c a backslash and %00 a NUL. %252e becomes %2e after one decoding
  // and a dot only after a second, so that target tells whether a path is decoded twice.
  for (const char* target : {"/play/%2e%2e/secret.txt", "/play/%2E%2E%2Fsecret.txt", "/play/..%2fsecret.txt",
                             "/play/sub%2f..%2f..%2fsecret.txt", "/play/index.html%00.txt", "/play/%2e%2e%5csecret.txt",
                             "/play/%252e%252e/secret.txt", "/play/linked%2fsecret.txt", "/play/..%2F..%2Foutside/secret.txt"}) {
    const std::string reply = rawGet(port(), target);
    EXPECT_EQ(statusOf(reply), 404) << target;
    EXPECT_EQ(reply.find("SECRET"), std::string::npos) << target;
  }
  const std::string page = rawGet(port(), "/play/");
  EXPECT_EQ(statusOf(page), 200);
  for (const char* header : {"Content-Encoding: br", "Cross-Origin-Opener-Policy: same-origin",
                             "Cross-Origin-Embedder-Policy: require-corp", "Vary: Accept-Encoding", "ETag: \""}) {
    EXPECT_NE(page.find(header), std::string::npos) << header << " in\n" << page.substr(0, 600);
  }
  EXPECT_NE(page.find("BROTLI-INDEX"), std::string::npos);
  const std::string bare = rawGet(port(), "/play");
  EXPECT_EQ(statusOf(bare), 301);
  EXPECT_NE(bare.find("Location: /play/"), std::string::npos);
  EXPECT_EQ(statusOf(rawGet(port(), "/playground")), 404) << "only the folder's own prefix";
  // Inside this fixture get means the inherited member that sends a request, not the free function
  // above that builds an HttpRequest.
  EXPECT_EQ(get("/api/v2/general/version")->status, 200) << "the service's routes are unchanged";
}

INSTANTIATE_TEST_SUITE_P(Backends, ServedPage, ::testing::Values(Backend::Sqlite), backendName);

}  // namespace
}  // namespace petrun::service::test
