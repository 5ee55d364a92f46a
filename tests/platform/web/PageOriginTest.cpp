#include <gtest/gtest.h>

#include "platform/web/PageOrigin.h"

namespace petrun::platform {
namespace {

TEST(PageOrigin, AllowsOnlyThePagesOwnOrigin) {
  constexpr const char* origin = "https://192.168.1.20:8443";
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"/api/v1/profile/getPlayerData", true},
      {"/api/v2/auth/login?email=a@b.c", true},
      {"https://192.168.1.20:8443/api/v1/x", true},
      {"HTTPS://192.168.1.20:8443/api/v1/x", true},
      {"https://192.168.1.20:8443", true},
      {"//evil.example/api", false},
      {"/\\evil.example/api", false},
      {"https://192.168.1.20:9443/api", false},
      {"https://192.168.1.20/api", false},
      {"http://192.168.1.20:8443/api", false},
      {"https://192.168.1.20:8443@evil.example/api", false},
      {"https://evil.example/?https://192.168.1.20:8443", false},
      {"api/v1/relative", false},
      {"ftp://192.168.1.20:8443/x", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isOnPageOrigin(c.url, origin), c.allowed) << c.url;
}

TEST(PageOrigin, TakesADefaultPortAsWrittenOrNot) {
  EXPECT_TRUE(isOnPageOrigin("https://game.example:443/api", "https://game.example"));
  EXPECT_TRUE(isOnPageOrigin("https://Game.Example/api", "https://game.example:443"));
  EXPECT_TRUE(isOnPageOrigin("http://[::1]:8080/api", "http://[::1]:8080"));
  EXPECT_FALSE(isOnPageOrigin("http://[::1]/api", "http://[::1]:8080"));
}

}  // namespace
}  // namespace petrun::platform
