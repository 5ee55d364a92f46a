#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace petrun::service {

/// The address rate limits count a request against. A peer among `trustedProxies` passes the
/// client on in "X-Forwarded-For" (each proxy appends the address it saw): the client is the
/// last address there that is not itself a trusted proxy. Any other peer is the client, and
/// what it claims in the header is ignored. A malformed entry ends the walk at that proxy.
std::string clientAddress(std::string_view peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies);

}  // namespace petrun::service
