/*
 * Runs the admin commands against the database of a live service and checks their effect through
 * the service's own replies. The fixture gives AdminCommands a Storage of its own but the same
 * test clock, so audit times can be compared with now. On Postgres a peer process runs as well,
 * and boardsShow waits until both processes show the expected board. The tests cover hiding and
 * showing players, granting coins, ending sessions, flagged runs and the audit trail, and a last
 * one checks how coin amounts are parsed.
 */
#include "ops/AdminCommands.h"
#include "support/ServiceFixture.h"

namespace petrun::service::test {
namespace {

using namespace std::chrono_literals;

/// Admin commands run beside the service (as another process would) on its database.
class AdminCommandsTest : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    // After a skipped base set-up the two pointers stay null, and resetting them in TearDown does
    // nothing.
    if (IsSkipped()) return;
    // Every process of a cluster shares the database; SQLite allows one.
    if (GetParam() == Backend::Postgres) startPeer();
    storage_ = std::make_unique<Storage>(makeDatabaseFactory(databaseAddress()), 1);
    admin_ = std::make_unique<AdminCommands>(*storage_, "alice", [this] { return now.load(); });
  }
  void TearDown() override {
    // admin_ works on *storage_, so it goes first, and both go before the base class takes the
    // service down.
    admin_.reset();
    storage_.reset();
    ServiceFixture::TearDown();
  }

  // Sends a live run that counts for the board: the player gets a name, a life is spent, and the
  // clock moves 100 seconds to match the run's stated duration. An ASSERT that fails here ends
  // this helper, not the calling test.
  void rankedRun(const Session& s, const std::string& name, const std::string& miles) {
    ASSERT_EQ(update(s, {{"name", name}}), 200);
    spendLife(s);
    now += 100'000;
    const auto run = post("/api/v1/profile/addRun",
                          {{"coins", "1"}, {"level", "1"}, {"distance", miles},
                           {"powerups", R"({"magnet":0,"snail":0,"shield":0})"}, {"duration", "100"}, {"type", "live"}},
                          game(s));
    ASSERT_EQ(run->status, 200);
  }
  /// The guest board's names on each process, once both show `expected` (up to 20 s).
  bool boardsShow(const std::vector<std::string>& expected) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < until) {
      // One pass must find all the processes in agreement; a match seen on one in an earlier pass
      // does not count. Names are compared in order, so the ranking is checked too.
      bool all = true;
      for (const bool peer : peerProcesses()) {
        std::vector<std::string> names;
        for (const auto& row : json(client(peer)->Get("/api/v1/leaderboard-guest/getTop100"))) names.push_back(row["name"]);
        all = all && names == expected;
      }
      if (all) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  std::vector<bool> peerProcesses() const {
    return GetParam() == Backend::Postgres ? std::vector<bool>{false, true} : std::vector<bool>{false};
  }

  std::unique_ptr<Storage> storage_;
  std::unique_ptr<AdminCommands> admin_;
};

TEST_P(AdminCommandsTest, HidePlayerTakesARankedPlayerOffEveryBoardAndShowPlayerPutsThemBack) {
  const Session cheat = signIn("cheat@example.com");
  const Session fair = signIn("fair@example.com");
  rankedRun(cheat, "Cheat", "10");
  rankedRun(fair, "Fair", "5");
  ASSERT_TRUE(boardsShow({"Cheat", "Fair"}));

  const auto hideStarted = std::chrono::steady_clock::now();
  // The address is given in mixed case on purpose: it must find the account that signed in in
  // lower case.
  EXPECT_TRUE(admin_->hidePlayer("Cheat@Example.com", "impossible runs"));
  EXPECT_TRUE(boardsShow({"Fair"})) << "hidden on every process";
  // The time taken goes into the test report as a property; the one limit on it is the 20 seconds
  // inside boardsShow.
  RecordProperty("hiddenEverywhereMs", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            std::chrono::steady_clock::now() - hideStarted)
                                                            .count()));
  const auto mine = json(get("/api/v1/leaderboard/getTop100", game(fair)))["userData"][0];
  EXPECT_EQ(mine["rank"], 1) << "the players below move up";
  rankedRun(cheat, "Cheat", "11");
  EXPECT_TRUE(boardsShow({"Fair"})) << "a better run of a hidden player stays off the board";
  // The result tells whether anything changed, so hiding a hidden player gives false and not an
  // error.
  EXPECT_FALSE(admin_->hidePlayer("cheat@example.com", "")) << "hidden already";

  EXPECT_TRUE(admin_->showPlayer("cheat@example.com", "appeal granted"));
  EXPECT_TRUE(boardsShow({"Cheat", "Fair"}));
}

TEST_P(AdminCommandsTest, EndSessionsGrantCoinsAndFlaggedRunsAreAuditedWithWhoWhenWhatAndWhy) {
  const Session s = signIn("player@example.com");
  // 50 miles in 10 seconds is flagged as too fast. The live run below covers only 0.1 but has no
  // spent life behind it. Both are still answered with 200, so the player is not told of the flag.
  const auto practice = post("/api/v1/profile/addRun",
                             {{"coins", "1"}, {"level", "1"}, {"distance", "50"},
                              {"powerups", R"({"magnet":0,"snail":0,"shield":0})"}, {"duration", "10"},
                              {"type", "practice"}},
                             game(s));
  ASSERT_EQ(practice->status, 200);
  // Gives the two runs different times, so that "newest first" has one right answer.
  now += 1'000;
  const auto live = post("/api/v1/profile/addRun",
                         {{"coins", "1"}, {"level", "1"}, {"distance", "0.1"},
                          {"powerups", R"({"magnet":0,"snail":0,"shield":0})"}, {"duration", "10"}, {"type", "live"}},
                         game(s));
  ASSERT_EQ(live->status, 200);
  const auto flagged = admin_->flaggedRuns(10, "");
  ASSERT_EQ(flagged.size(), 2u);
  EXPECT_EQ(flagged[0].reason, "no-spent-life") << "newest first";
  EXPECT_EQ(flagged[0].email, "player@example.com");
  EXPECT_EQ(flagged[1].reason, "too-fast");
  EXPECT_EQ(flagged[1].run.distance, 50);

  EXPECT_EQ(admin_->grantCoins("player@example.com", "12.5", "lost purchase, ticket 88"), 1250);
  // The balance is the grant alone: the one coin claimed by each flagged run is not in it.
  EXPECT_EQ(profile(s)["coins"], "12.5");
  EXPECT_THROW(admin_->grantCoins("player@example.com", "5", ""), AdminError) << "a grant needs a reason";
  EXPECT_THROW(admin_->grantCoins("nobody@example.com", "5", "x"), AdminError);

  EXPECT_EQ(admin_->endSessions("player@example.com", "stolen phone"), 3) << "access, refresh and game token";
  // Two of the ended tokens are tried: the game token no longer reads the profile, and the refresh
  // token no longer buys a new session.
  EXPECT_EQ(get("/api/v1/profile/getPlayerData", game(s))->body, "Invalid Token");
  EXPECT_EQ(post("/api/v2/auth/refresh", {{"refresh_token", s.refresh}})->status, 401);

  const auto audit = admin_->audit(10, "");
  // Commands that only read leave a row as well. The audit command writes its own row before it
  // reads, so it comes back as the newest of the four.
  ASSERT_EQ(audit.size(), 4u) << "the failed grants changed nothing and left no row";
  EXPECT_EQ(audit[0].command, "audit");
  EXPECT_EQ(audit[1].command, "end-sessions");
  EXPECT_EQ(audit[1].reason, "stolen phone");
  EXPECT_EQ(audit[1].detail, "3 tokens ended");
  EXPECT_EQ(audit[2].command, "grant-coins");
  EXPECT_EQ(audit[2].target, "player@example.com");
  EXPECT_EQ(audit[2].detail, "12.5 coins, balance 12.5");
  EXPECT_EQ(audit[2].actor, "alice");
  // The clock has not moved since the grant, so its row must carry exactly the current test time.
  EXPECT_EQ(audit[2].atMs, now.load());
  EXPECT_EQ(audit[3].command, "flagged-runs");
}

PETRUN_SERVICE_SUITE(AdminCommandsTest);

TEST(AdminCoins, AmountsAreWholeHundredthsAboveZero) {
  // Amounts turn into whole cents: "12.5" gives 1250. The largest accepted is 1,000,000,000 coins,
  // or 100,000,000,000 cents, which needs a 64-bit integer; one coin more is refused.
  const std::vector<std::pair<const char*, int64_t>> good{{"5", 500}, {"12.5", 1250}, {"0.01", 1}, {"1000000000", 100'000'000'000}};
  for (const auto& [text, cents] : good) EXPECT_EQ(AdminCommands::parseCoins(text), cents) << text;
  // Signs, exponents, commas, a third decimal and a point without digits on both sides are refused
  // instead of being rounded or read in part.
  for (const char* bad : {"", "0", "0.00", "-5", "1.234", "1.", ".5", "1e3", "12,5", "1000000001", "99999999999"}) {
    EXPECT_THROW(AdminCommands::parseCoins(bad), AdminError) << bad;
  }
}

}  // namespace
}  // namespace petrun::service::test
