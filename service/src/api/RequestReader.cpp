/*
 * Drives a Beast parser over one request and decides at fixed points whether to refuse it. The
 * parser's limits and onChunkHeader() stop oversized input while it arrives, headRefusal() judges
 * the finished head, and wholeRefusal() measures the finished message. headRefusal() must run
 * before the body is read, because it stores the field count that wholeRefusal() and release()
 * start from. read() goes through the same steps for bytes in memory.
 */
#include "api/RequestReader.h"

#include <iterator>
#include <string_view>

#include <boost/asio/buffer.hpp>

namespace petrun::service {

namespace http = boost::beast::http;

namespace {
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

/// True when every Transfer-Encoding field together name "chunked" and nothing else: a body in
/// another coding (compressed, say) would be read as if it were plain.
bool onlyChunked(const RequestMessage& head) {
  int codings = 0;
  const auto [first, last] = head.equal_range(http::field::transfer_encoding);
  for (auto field = first; field != last; ++field) {
    // The value is a comma-separated list whose empty items are skipped: ", chunked" counts one
    // coding, while "gzip, chunked" fails at its first item.
    std::string_view list(field->value().data(), field->value().size());
    while (true) {
      const auto comma = list.find(',');
      const std::string_view coding = trimmed(list.substr(0, comma));
      if (!coding.empty()) {
        if (!boost::beast::iequals(boost::beast::string_view(coding.data(), coding.size()), "chunked")) return false;
        ++codings;
      }
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }
  // The count runs across repeated fields, so two fields that each say "chunked" fail; no field at
  // all leaves 0 and passes.
  return codings <= 1;
}

/// The bytes a field takes in a message ("name: value" and its line end).
std::size_t fieldBytes(const http::fields::value_type& field) {
  // The 4 stands for ": " and CRLF, so "A: b" takes 1 + 1 + 4 = 6 bytes.
  return field.name_string().size() + field.value().size() + 4;
}
}  // namespace

RequestReader::RequestReader(const RequestLimits& limits)
    : limits_(limits),
      chunkHeader_([this](std::uint64_t size, boost::beast::string_view extensions, boost::beast::error_code& error) {
        onChunkHeader(size, extensions, error);
      }) {
  parser_.header_limit(static_cast<std::uint32_t>(limits_.headerBytes));
  parser_.body_limit(limits_.bodyBytes);
  parser_.on_chunk_header(chunkHeader_);
}

void RequestReader::onChunkHeader(std::uint64_t size, boost::beast::string_view extensions,
                                  boost::beast::error_code& error) {
  // Runs at each chunk header, before that chunk's data is read. With a bound of 16384, chunks of
  // 10000 and 6000 bytes pass, but 400 bytes of extensions on the second make 16400 and end the
  // parse with body_limit.
  chunked_ += size + extensions.size();
  if (chunked_ > limits_.bodyBytes) error = http::error::body_limit;
}

std::optional<int> RequestReader::headRefusal() {
  const auto& head = parser_.get();
  headFields_ = static_cast<std::size_t>(std::distance(head.begin(), head.end()));
  if (headFields_ > limits_.headerCount) return 431;
  if (!onlyChunked(head)) return 501;
  return std::nullopt;
}

std::optional<int> RequestReader::wholeRefusal() const {
  const auto& message = parser_.get();
  std::size_t bytes = parser_.chunked() ? static_cast<std::size_t>(chunked_) : message.body().size();
  auto field = message.begin();
  std::advance(field, static_cast<std::ptrdiff_t>(headFields_));
  for (; field != message.end(); ++field) bytes += fieldBytes(*field);
  if (bytes > limits_.bodyBytes) return 413;
  return std::nullopt;
}

std::optional<int> RequestReader::refusalFor(const boost::beast::error_code& error) const {
  if (error == http::error::header_limit) return 431;
  if (error == http::error::body_limit) return 413;
  // The read buffer, no larger than the head bound, filled with one unfinished element: the
  // head, or a chunk's size line or the trailer of a chunked body.
  if (error == http::error::buffer_overflow) return parser_.is_header_done() ? 413 : 431;
  // The http::error values share one category, so bad_target serves only to fetch it. The limit
  // and overflow errors belong to it too and must be handled above, or they would come out as 400.
  const bool malformed = error.category() == http::make_error_code(http::error::bad_target).category() &&
                         error != http::error::end_of_stream && error != http::error::partial_message;
  if (malformed) return 400;
  return std::nullopt;
}

RequestReader::Outcome RequestReader::read(std::string_view bytes) {
  boost::beast::error_code error;
  while (!parser_.is_done()) {
    const bool headDone = parser_.is_header_done();
    const std::size_t used = parser_.put(boost::asio::buffer(bytes.data(), bytes.size()), error);
    bytes.remove_prefix(used);
    if (error && error != http::error::need_more) return {refusalFor(error), false};
    // Stopping when nothing was used also keeps the loop from spinning. The empty Outcome means
    // neither refused nor whole.
    if (error || used == 0) return {};  // the bytes end before the request does
    // Holds only on the pass that completes the head, so headFields_ is set once, before the body
    // is parsed.
    if (!headDone && parser_.is_header_done()) {
      if (const auto status = headRefusal()) return {status, false};
    }
  }
  const auto status = wholeRefusal();
  return {status, !status};
}

RequestMessage RequestReader::release() {
  RequestMessage message = parser_.release();
  auto field = message.begin();
  std::advance(field, static_cast<std::ptrdiff_t>(headFields_));
  while (field != message.end()) field = message.erase(field);
  return message;
}

}  // namespace petrun::service
