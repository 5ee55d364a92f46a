// The service's request reading: bytes from a client go through the HTTP parser with the service's
// default limits (head size, body size, header count) and, when whole, become the request the
// route handlers see; the client address is then read from "X-Forwarded-For" as behind a proxy.
#include "FuzzInput.h"
#include <iterator>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/parser.hpp>

#include "api/HttpServer.h"
#include "api/RequestMessage.h"
#include "core/ClientAddress.h"

namespace http = boost::beast::http;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const petrun::service::HttpServerDef def;
  http::request_parser<http::string_body> parser;
  parser.header_limit(static_cast<std::uint32_t>(def.headerLimitBytes));
  parser.body_limit(def.bodyLimitBytes);
  parser.eager(true);
  boost::beast::error_code error;
  std::size_t at = 0;
  while (at < size && !parser.is_done()) {
    const std::size_t used = parser.put(boost::asio::buffer(data + at, size - at), error);
    if (error == http::error::need_more) break;
    if (error || used == 0) return 0;
    at += used;
  }
  if (!parser.is_done()) return 0;
  const auto& head = parser.get();
  if (static_cast<std::size_t>(std::distance(head.begin(), head.end())) > def.headerCountLimit) return 0;
  const auto request = petrun::service::toHttpRequest(parser.release(), "10.0.0.1");
  if (request.body.size() > def.bodyLimitBytes) __builtin_trap();
  const std::string client =
      petrun::service::clientAddress(request.remoteAddress, request.header("X-Forwarded-For"), {"10.0.0.1", "::1"});
  if (client.empty()) __builtin_trap();  // the peer, or an address a trusted proxy passed on
  return 0;
}
