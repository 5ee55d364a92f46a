#pragma once

#include <string>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "api/HttpRequest.h"

namespace petrun::service {

/// A whole request as the transport's parser delivers it.
using RequestMessage = boost::beast::http::request<boost::beast::http::string_body>;

/// The request as route handlers see it: the target's path decoded, its query and a form-encoded
/// body read into `params` (query first), header names in lower case. Pure: no socket involved.
HttpRequest toHttpRequest(RequestMessage message, std::string remoteAddress);

}  // namespace petrun::service
