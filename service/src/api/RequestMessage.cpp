/*
 * Takes a parsed Beast message apart into owned strings, moving the body and copying the rest, so
 * that the result doesn't depend on the message once the call returns.
 */
#include "api/RequestMessage.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

#include "api/UrlForm.h"

namespace petrun::service {

namespace http = boost::beast::http;

namespace {

std::string_view view(boost::beast::string_view text) { return {text.data(), text.size()}; }

std::string lowerCase(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Parameters are cut off and case is ignored, so "Application/X-WWW-Form-Urlencoded;
// charset=utf-8" matches.
bool isFormBody(std::string_view contentType) {
  return lowerCase(contentType.substr(0, contentType.find(';'))) == "application/x-www-form-urlencoded";
}

}  // namespace

HttpRequest toHttpRequest(RequestMessage message, std::string remoteAddress) {
  HttpRequest request;
  request.remoteAddress = std::move(remoteAddress);
  const std::string_view target = view(message.target());
  request.method = std::string(message.method_string());
  request.target = std::string(target);
  const auto query = target.find('?');
  // Without a '?', query is npos and substr() takes the whole target. "/a%20b?c=1" gives the path
  // "/a b" and leaves "c=1" for the params.
  request.path = url::decode(target.substr(0, query), false);
  if (query != std::string_view::npos) url::parseForm(target.substr(query + 1), request.params);
  request.headers.reserve(static_cast<std::size_t>(std::distance(message.begin(), message.end())));
  for (const auto& field : message) request.headers.emplace_back(lowerCase(view(field.name_string())), std::string(field.value()));
  request.body = std::move(message.body());
  // Parses request.body, as message.body() has been moved from by now.
  if (isFormBody(view(message[http::field::content_type]))) url::parseForm(request.body, request.params);
  return request;
}

}  // namespace petrun::service
