#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace petrun::service {

/// Form fields of a request (body and query), as the HTTP layer parsed them.
using Form = std::multimap<std::string, std::string>;

/// Why a request was refused: the status and an error code of our own, plus the field at fault.
struct Refusal {
  int status = 400;
  std::string code;
  std::string field;
};

/// What the HTTP layer sends back.
struct ApiReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  /// Further header fields, in order (Cache-Control, ETag, Location...).
  std::vector<std::pair<std::string, std::string>> headers{};

  static ApiReply json(const nlohmann::json& body, int status = 200) { return {status, body.dump()}; }
  static ApiReply refused(const Refusal& refusal) {
    nlohmann::json body{{"error", refusal.code}};
    if (!refusal.field.empty()) body["field"] = refusal.field;
    return json(body, refusal.status);
  }
  static ApiReply invalidToken() { return {401, "Invalid Token", "text/plain"}; }
};

}  // namespace petrun::service
