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

/// The network an address belongs to, as connection limits count it: the /24 of an IPv4 address
/// ("203.0.113.0/24"; also for an IPv4 address mapped into IPv6), the /64 of an IPv6 address
/// ("2001:db8:1:2::/64"). Text that is no address is its own network.
std::string clientNetwork(std::string_view address);

}  // namespace petrun::service
