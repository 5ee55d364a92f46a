/*
 * Checks the rule that decides from an address and a list of network interfaces whether a request
 * is worth trying. Fixed lists stand for a machine with and without a network, which keeps the
 * results independent of the host; only the last test asks the system.
 */
#include "platform/http/InterfaceReachability.h"

#include <gtest/gtest.h>

namespace {

using petrun::platform::InterfaceReachability;
using Interface = InterfaceReachability::Interface;

// The two flags are whether the interface is up and whether it is loopback, so here eth0 exists
// but is down.
const std::vector<Interface> kOnlyLoopback{{"lo", true, true}, {"eth0", false, false}};
const std::vector<Interface> kWired{{"lo", true, true}, {"eth0", true, false}};

// Covers all of 127.x.x.x, the IPv6 form and any letter case, even with an empty interface list.
TEST(InterfaceReachability, LoopbackAddressesAreReachableWithoutAnyNetwork) {
  for (const char* url : {"https://127.0.0.1:8443/api/v1/", "https://localhost/api/v1/", "https://[::1]:9/x",
                          "http://LOCALHOST:80", "https://127.5.6.7/"}) {
    EXPECT_TRUE(InterfaceReachability::isReachable(url, kOnlyLoopback)) << url;
    EXPECT_TRUE(InterfaceReachability::isReachable(url, {})) << url;
  }
}

TEST(InterfaceReachability, OtherAddressesNeedANonLoopbackInterfaceThatIsUp) {
  // "127.example.com" is a name despite its first label, and an address without a host gets no
  // loopback exception.
  for (const char* url : {"https://games.example.com/api/v1/", "https://10.0.0.2:8443/", "https://127.example.com/",
                          "https://user@host.example/", ""}) {
    EXPECT_FALSE(InterfaceReachability::isReachable(url, kOnlyLoopback)) << url;
    EXPECT_FALSE(InterfaceReachability::isReachable(url, {})) << url;
    EXPECT_TRUE(InterfaceReachability::isReachable(url, kWired)) << url;
  }
}

TEST(InterfaceReachability, HostOfAnAddress) {
  // The host comes back in lower case, without port, brackets or user details.
  EXPECT_EQ(InterfaceReachability::hostOf("https://Games.Example.com:8443/api?q=1"), "games.example.com");
  EXPECT_EQ(InterfaceReachability::hostOf("https://[::1]:8443/"), "::1");
  EXPECT_EQ(InterfaceReachability::hostOf("https://ann:pw@127.0.0.1/"), "127.0.0.1");
  EXPECT_EQ(InterfaceReachability::hostOf("no scheme"), "");
}

TEST(InterfaceReachability, TheSystemListsItsLoopbackInterface) {
  const auto interfaces = InterfaceReachability::systemInterfaces();
  EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(), [](const Interface& i) { return i.loopback; }));
  EXPECT_TRUE(InterfaceReachability().isReachable("https://127.0.0.1:1/"));
}

}  // namespace
