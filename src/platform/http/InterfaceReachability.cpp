/*
 * Tells whether a URL can be reached by cutting out its host and, unless that host is the device
 * itself, looking for a usable interface. The static rule takes the interface list as an argument,
 * so it runs without touching the system, and the member overload feeds it a fresh list. Nothing
 * is cached between calls.
 */
#include "platform/http/InterfaceReachability.h"

#include <algorithm>
#include <cctype>

#include <ifaddrs.h>
#include <net/if.h>

namespace petrun::platform {

namespace {

std::string lowerCased(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool isLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8 written as a dotted address.
  if (host.substr(0, 4) != "127.") return false;
  return std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string InterfaceReachability::hostOf(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return "";
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  // A bracketed IPv6 host holds colons itself, so it must be handled before the port is cut at the
  // first ':'.
  if (rest.starts_with('[')) {
    const size_t close = rest.find(']');
    return close == std::string_view::npos ? "" : lowerCased(rest.substr(1, close - 1));
  }
  return lowerCased(rest.substr(0, rest.find(':')));
}

bool InterfaceReachability::isReachable(std::string_view url, const std::vector<Interface>& interfaces) {
  if (isLoopbackHost(hostOf(url))) return true;
  return std::any_of(interfaces.begin(), interfaces.end(), [](const Interface& i) { return i.up && !i.loopback; });
}

bool InterfaceReachability::isReachable(std::string_view url) const { return isReachable(url, systemInterfaces()); }

std::vector<InterfaceReachability::Interface> InterfaceReachability::systemInterfaces() {
  std::vector<Interface> interfaces;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return interfaces;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    const unsigned flags = entry->ifa_flags;
    // The name is copied because the list that owns it is freed below. The system lists an entry
    // per address, so one interface can appear several times.
    interfaces.push_back({entry->ifa_name ? entry->ifa_name : "", (flags & IFF_UP) && (flags & IFF_RUNNING),
                          (flags & IFF_LOOPBACK) != 0});
  }
  ::freeifaddrs(list);
  return interfaces;
}

}  // namespace petrun::platform
