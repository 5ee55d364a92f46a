/*
 * Works out which address a request is counted against and which network that address lies in.
 * clientAddress starts at the connected peer and follows the forwarded entries from right to left
 * while the current address is a listed proxy. clientNetwork clears the host part and appends the
 * prefix length.
 */
#include "core/ClientAddress.h"

#include <algorithm>
#include <iterator>

#include <arpa/inet.h>

namespace petrun::service {

namespace {
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool isAddress(std::string_view text) {
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return false;
  // inet_pton needs a terminated string, which a view does not promise.
  const std::string copy(text);
  unsigned char buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, copy.c_str(), buffer) == 1 || inet_pton(AF_INET6, copy.c_str(), buffer) == 1;
}

bool trusted(std::string_view address, const std::vector<std::string>& proxies) {
  return std::find(proxies.begin(), proxies.end(), address) != proxies.end();
}
}  // namespace

std::string clientNetwork(std::string_view address) {
  if (address.empty() || address.size() >= INET6_ADDRSTRLEN) return std::string(address);
  const std::string text(address);
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, text.c_str(), &v4) != 1) {
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return text;
    if (!IN6_IS_ADDR_V4MAPPED(&v6)) {
      // Clears the last 8 of the 16 bytes: 2001:db8:1:2:3:4:5:6 becomes 2001:db8:1:2::/64.
      std::fill(std::begin(v6.s6_addr) + 8, std::end(v6.s6_addr), 0);
      char out[INET6_ADDRSTRLEN];
      return std::string(inet_ntop(AF_INET6, &v6, out, sizeof out)) + "/64";
    }
    std::copy(v6.s6_addr + 12, v6.s6_addr + 16, reinterpret_cast<unsigned char*>(&v4));
  }
  reinterpret_cast<unsigned char*>(&v4)[3] = 0;
  char out[INET_ADDRSTRLEN];
  return std::string(inet_ntop(AF_INET, &v4, out, sizeof out)) + "/24";
}

std::string clientAddress(std::string_view peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
  std::string_view client = peer;
  std::string_view rest = forwardedFor;
  // With P and Q listed as proxies, peer P and the header "X, Y, Q", the walk passes Q and stops
  // at Y, the result. X is not looked at, since Y could have sent any text there.
  while (trusted(client, trustedProxies) && !rest.empty()) {
    const auto comma = rest.rfind(',');
    const std::string_view entry = trimmed(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
    if (!isAddress(entry)) break;
    client = entry;
  }
  return std::string(client);
}

}  // namespace petrun::service
