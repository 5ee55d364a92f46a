#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "api/RequestMessage.h"

namespace petrun::service {

/// The bounds one request must keep.
struct RequestLimits {
  std::size_t headerBytes = 8 * 1024;  ///< request line and header fields
  std::size_t headerCount = 64;        ///< header fields
  /// Body data, plus for a chunked body its chunk extensions and trailer fields.
  std::size_t bodyBytes = 16 * 1024;
};

/// Reads one request from the bytes a client sends, within RequestLimits; the transport feeds it
/// (Beast's read operations drive parser()). Pure: no socket involved.
///
/// Responsible for: the parser's bounds on head bytes and body data; the header count; counting
/// the chunk extensions and the trailer of a chunked body against the body bound; refusing a
/// transfer coding other than "chunked" alone; keeping trailer fields out of the request; and
/// saying which status each refusal gets (400 malformed, 413 body too large, 431 head too large,
/// 501 transfer coding not spoken). The bytes held while a line or a trailer is incomplete are
/// bounded by the caller's read buffer, which must hold no more than `headerBytes`.
class RequestReader {
 public:
  using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

  explicit RequestReader(const RequestLimits& limits);
  RequestReader(const RequestReader&) = delete;
  RequestReader& operator=(const RequestReader&) = delete;

  Parser& parser() { return parser_; }
  const Parser& parser() const { return parser_; }

  /// Once the head is read: the status to refuse the request with, or nullopt to read its body.
  std::optional<int> headRefusal();
  /// Once the body is read: the status to refuse the request with, or nullopt.
  std::optional<int> wholeRefusal() const;
  /// The status to answer a read that failed with, or nullopt when the failure leaves nothing to
  /// answer (the client left, a deadline passed, TLS failed).
  std::optional<int> refusalFor(const boost::beast::error_code& error) const;
  /// The whole request, without its trailer fields.
  RequestMessage release();

  /// What read() made of bytes already in memory.
  struct Outcome {
    std::optional<int> refusal;  ///< as the transport would refuse the request
    bool whole = false;          ///< a whole request, not refused, ready for release()
  };
  /// Reads one request from `bytes` with every check the transport makes, for callers that hold
  /// the bytes already.
  Outcome read(std::string_view bytes);

 private:
  void onChunkHeader(std::uint64_t size, boost::beast::string_view extensions, boost::beast::error_code& error);

  RequestLimits limits_;
  std::uint64_t chunked_ = 0;        ///< chunk data and extension bytes so far
  std::size_t headFields_ = 0;       ///< header fields before any trailer
  /// Parser callback; declared before the parser, which holds a reference to it.
  std::function<void(std::uint64_t, boost::beast::string_view, boost::beast::error_code&)> chunkHeader_;
  Parser parser_;
};

}  // namespace petrun::service
