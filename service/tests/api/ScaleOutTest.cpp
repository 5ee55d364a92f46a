/*
 * Checks that two service processes on one Postgres database act as one: charges, rate limits and
 * leaderboards must come out the same whichever process takes a request. The fixture starts the
 * peer after the normal set-up; client(true) talks to the peer and client(false) to the first
 * process. split() sends concurrent requests to both, and the tests then count the statuses and
 * read the balance. The service's time is moved by hand through now, while the leaderboard test
 * also waits in real time.
 */
#include <future>

#include "support/ServiceFixture.h"

namespace petrun::service::test {
namespace {

/// Two service processes on one database, requests split between them.
class ScaleOut : public ServiceFixture {
  void configure(ServiceConfig& c) override {
    // The address limit is one below the client limit, so a fourth request for one address meets
    // the first limit and a fifth for another address meets the second.
    c.loginPerAddress = {3, 60'000};
    c.loginPerClient = {4, 60'000};
  }

 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    // A skip inside the base set-up returns only from that function, so it has to be asked for
    // here before a peer is started.
    if (!IsSkipped()) startPeer();
  }

  /// The same request sent `count` times at once, every other one to the peer; the statuses.
  std::vector<int> split(int count, const std::string& path, const httplib::Params& form, const httplib::Headers& headers) {
    std::vector<std::future<int>> replies;
    for (int i = 0; i < count; ++i) {
      // i is captured by value because the loop changes it while earlier requests still run. The
      // rest is captured by reference, which holds because each future is waited for before
      // split() returns. A request without a reply counts as -1.
      replies.push_back(std::async(std::launch::async, [&, i] {
        const auto reply = client(i % 2 == 1)->Post(path.c_str(), headers, form);
        return reply ? reply->status : -1;
      }));
    }
    std::vector<int> statuses;
    for (auto& reply : replies) statuses.push_back(reply.get());
    return statuses;
  }
  static int count(const std::vector<int>& statuses, int status) {
    return static_cast<int>(std::count(statuses.begin(), statuses.end(), status));
  }
};

constexpr int64_t kAfterGrace = 2 * 60'000;

TEST_P(ScaleOut, PurchasesClaimsAndLivesSplitAcrossProcessesAreChargedOnce) {
  const Session s = signIn("split@example.com");
  grantCoins(s, 6'000);
  httplib::Headers once = game(s);
  once.emplace("Idempotency-Key", "split-purchase-1");
  auto statuses = split(20, "/api/v1/profile/buyItem", {{"item", "magnet"}}, once);
  EXPECT_EQ(count(statuses, 200), 20) << "one purchase under one key, whichever process takes it";
  EXPECT_EQ(profile(s)["coins"], "5900") << "one magnet at 100";

  statuses = split(20, "/api/v1/rewards/updateUserRewards?wallet=" + s.email, {{"coins", "5000"}}, game(s));
  // The balance of 5900 covers one claim of 5000 and leaves 900, so the other 19 are refused.
  EXPECT_EQ(count(statuses, 200), 1);
  EXPECT_EQ(count(statuses, 400), 19);
  now += kAfterGrace;
  EXPECT_EQ(profile(s)["coins"], "900");

  spendLife(s);
  // The form states the totals wanted, not a change: 3 lives and 750 coins, which is 900 less 150.
  // That is why all 20 may succeed while one life is paid for.
  statuses = split(20, "/api/v1/profile/updatePlayerData", {{"lives", "3"}, {"coins", "750"}}, game(s));
  EXPECT_EQ(count(statuses, 200), 20);
  now += kAfterGrace;
  const auto p = profile(s);
  EXPECT_EQ(p["coins"], "750") << "one life at 150";
  EXPECT_EQ(p["lives"], 3);
}

TEST_P(ScaleOut, RateLimitsHoldAcrossProcesses) {
  const httplib::Params form{{"email", "both@example.com"}, {"platform", "android"}, {"version", "1.0.0"}};
  // The four requests alternate, so each process sees two of them; a count kept per process would
  // not reach the address limit of 3.
  EXPECT_EQ(client(false)->Post("/api/v2/auth/login", form)->status, 200);
  EXPECT_EQ(client(true)->Post("/api/v2/auth/login", form)->status, 200);
  EXPECT_EQ(client(false)->Post("/api/v2/auth/login", form)->status, 200);
  const std::string third = codeFor("both@example.com");
  EXPECT_EQ(client(true)->Post("/api/v2/auth/login", form)->status, 200);
  EXPECT_EQ(codeFor("both@example.com"), third) << "the fourth for the address from this client mails nothing";
  const httplib::Params other{{"email", "other@example.com"}, {"platform", "android"}, {"version", "1.0.0"}};
  EXPECT_EQ(client(false)->Post("/api/v2/auth/login", other)->status, 429) << "the client's fifth request";
}

TEST_P(ScaleOut, EachLeaderboardShowsTheOtherProcessesRunsWithinTheRefreshTime) {
  const Session s = signIn("far@example.com");
  ASSERT_EQ(update(s, {{"name", "Far"}}), 200);
  spendLife(s);
  now += 60'000;
  const auto run = post("/api/v1/profile/addRun",
                        {{"coins", "3"}, {"level", "1"}, {"distance", "2.5"},
                         {"powerups", R"({"magnet":0,"snail":0,"shield":0})"}, {"duration", "60"}, {"type", "live"}},
                        game(s));
  ASSERT_EQ(run->status, 200);
  const auto started = std::chrono::steady_clock::now();
  // The wait is measured on the steady clock, since moving now does not make real time pass.
  const auto bound = std::chrono::milliseconds(4 * config.leaderboardRefreshMs);
  nlohmann::json board;
  while (std::chrono::steady_clock::now() - started < bound) {
    board = json(client(true)->Get("/api/v1/leaderboard-guest/getTop100"));
    if (!board.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(board.size(), 1u) << "not on the other process's board after " << bound.count() << " ms";
  EXPECT_EQ(board[0]["name"], "Far");
  const auto mine = json(client(true)->Get("/api/v1/leaderboard/getTop100", game(s)))["userData"][0];
  EXPECT_EQ(mine["rank"], 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ScaleOut, ::testing::Values(Backend::Postgres), backendName);

}  // namespace
}  // namespace petrun::service::test
