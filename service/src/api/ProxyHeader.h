#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace petrun::service {

/// What the start of a connection from a load balancer says about the client.
struct ProxyHeader {
  enum class Status { NeedMore, Invalid, Done };
  Status status = Status::NeedMore;
  std::size_t length = 0;  ///< bytes of the header when Done; the client's data follows them
  /// The client's address; nullopt when the balancer speaks for itself (a health check: v2
  /// LOCAL, v1 UNKNOWN) or the family is not an internet one.
  std::optional<std::string> source;
};

/// Reads a PROXY protocol header, version 1 (text) or 2 (binary), from the first bytes of a
/// connection. Pure: NeedMore until the bytes hold a whole header. Every byte before the
/// header's end belongs to it, so a reader may consume all it was given while NeedMore.
ProxyHeader parseProxyHeader(std::span<const uint8_t> bytes);

/// The largest header accepted: a version 1 line is at most 107 bytes; a version 2 header's
/// extensions beyond this are refused.
constexpr std::size_t kMaxProxyHeaderBytes = 1024;

}  // namespace petrun::service
