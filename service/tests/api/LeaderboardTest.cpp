/*
 * Plays runs through the HTTP API and reads the leaderboard back to see which of them count. The
 * fixture's clock `now` is moved by hand, so a run of 100 s takes no real time, and a live run
 * counts only when a life was spent before it and enough time has passed since. Ranking, the
 * ordering behind the ranks, is also tested directly without a service.
 */
#include "api/Ranking.h"
#include "support/ServiceFixture.h"

namespace petrun::service::test {
namespace {

class Leaderboard : public ServiceFixture {
  // Smaller than the four players who rank below, so one of them falls outside the list.
  void configure(ServiceConfig& c) override { c.leaderboardSize = 3; }

 protected:
  /// A run as the game plays it: a live run spends a life first and lasts its duration.
  nlohmann::json run(const Session& s, const std::string& miles, const std::string& seconds, const char* type = "live") {
    if (std::string(type) == "live") spendLife(s);
    // `now` counts milliseconds: "100" moves it by 100,000. This comes after the life is spent and
    // before the report, so the elapsed time covers the claimed duration.
    now += static_cast<int64_t>(std::stod(seconds) * 1000);
    return report(s, miles, seconds, type);
  }
  nlohmann::json report(const Session& s, const std::string& miles, const std::string& seconds,
                        const char* type = "live") {
    const auto reply = post("/api/v1/profile/addRun",
                            {{"coins", "12"}, {"level", "2"}, {"distance", miles},
                             {"powerups", R"({"magnet":1,"snail":0,"shield":2})"}, {"duration", seconds}, {"type", type}},
                            game(s));
    EXPECT_EQ(reply->status, 200) << reply->body;
    return json(reply);
  }
  void named(const Session& s, const std::string& name) { ASSERT_EQ(update(s, {{"name", name}}), 200); }
};

TEST_P(Leaderboard, RanksByBestDistanceWithTiesToTheFirstAndShowsTheCallersOwnRow) {
  const Session a = signIn("a@example.com"), b = signIn("b@example.com"), c = signIn("c@example.com"),
                d = signIn("d@example.com"), e = signIn("e@example.com");
  named(a, "Ann");
  named(b, "Bob");
  named(c, "Cy");
  grantCoins(b, 40);
  run(a, "5", "100");
  now += 1000;
  run(b, "5", "100");  // ties with a, reached later
  run(c, "7.5", "100");
  run(d, "1", "100");
  run(a, "2", "100");  // worse than a's best: no change
  // At 9 miles this would lead the list if practice runs counted.
  run(e, "9", "100", "practice");

  const auto top = json(get("/api/v1/leaderboard/getTop100", game(d)));
  const auto& list = top["leaderboardDataList"];
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["name"], "Cy");
  EXPECT_EQ(list[0]["distance"], 7.5);
  EXPECT_EQ(list[1]["name"], "Ann");
  EXPECT_EQ(list[2]["name"], "Bob");
  EXPECT_EQ(list[2]["coins"], 40);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i]["rank"], i + 1);

  ASSERT_EQ(top["userData"].size(), 1u);
  const auto& me = top["userData"][0];
  EXPECT_EQ(me["rank"], 4) << "the caller's row comes even when outside the top";
  EXPECT_EQ(me["distance"], 1);
  EXPECT_TRUE(me["name"].is_null());
  EXPECT_EQ(me["wallet"], "d@example.com");

  const auto mine = json(get("/api/v1/leaderboard/getTop100", game(e)))["userData"][0];
  EXPECT_EQ(mine["rank"], 0) << "practice runs do not rank";

  const auto guest = json(get("/api/v1/leaderboard-guest/getTop100"));
  ASSERT_TRUE(guest.is_array());
  ASSERT_EQ(guest.size(), 3u);
  EXPECT_EQ(guest[1]["name"], "Ann");
  EXPECT_FALSE(guest[0].contains("id"));
  EXPECT_FALSE(guest[0].contains("wallet"));
}

TEST_P(Leaderboard, AnImpossibleRunIsKeptFlaggedAndNeverRanks) {
  const Session s = signIn("fast@example.com");
  const auto me = [&] { return json(get("/api/v1/leaderboard/getTop100", game(s)))["userData"][0]; };
  ASSERT_FALSE(run(s, "11", "100").contains("error"));
  // 22 units/s for 100 s are 2,200 units, so a mile is 200. The 11.5 miles below would need 2,300
  // units, or 23 units/s.
  EXPECT_EQ(me()["distance"], 11) << "100 s at 22 units/s reach 11 miles";
  ASSERT_FALSE(run(s, "11.5", "100").contains("error"));
  EXPECT_EQ(me()["distance"], 11);
  EXPECT_EQ(me()["rank"], 1);
}

TEST_P(Leaderboard, ALiveRunRanksOnlyWhenASpentLifeAndTheClockBackIt) {
  const Session s = signIn("claims@example.com");
  const auto me = [&] { return json(get("/api/v1/leaderboard/getTop100", game(s)))["userData"][0]; };

  // report() alone neither spends a life nor moves the clock, which lets each claim below break
  // one condition at a time.
  report(s, "1", "60");
  EXPECT_EQ(me()["rank"], 0) << "no life spent";
  spendLife(s);
  now += 10'000;
  // 3000 miles in 604,800 s is about 1 unit/s, so speed cannot be the reason; only 10 s have
  // passed since the life was spent.
  report(s, "3000", "604800");
  EXPECT_EQ(me()["rank"], 0) << "longer than the time since the life was spent";
  // 20 units/s over exactly the 10 s that passed would be fine, but the flagged report before it
  // has already used up the life.
  report(s, "1", "10");
  EXPECT_EQ(me()["rank"], 0) << "that life's run was already reported";

  spendLife(s);
  now += 60'000;
  // Claims 64 s when 60 have passed, at 18.75 units/s.
  report(s, "6", "64");
  EXPECT_EQ(me()["rank"], 1) << "within the few seconds of slack";
  spendLife(s);
  now += 100'000;
  // 2,400 units in 100 s is 24 units/s, so the best distance stays at 6.
  report(s, "12", "100");
  EXPECT_EQ(me()["distance"], 6) << "faster than the top speed";
}

TEST(Ranking, RanksByDistanceThenTimeThenIdAndFollowsReplacements) {
  Ranking ranking;
  // Entries are id, distance and time. 3 leads by distance, 2 and 4 tie on both values, and 1
  // comes last because it reached 5.0 later.
  ranking.replaceAll({{1, 5.0, 100}, {2, 5.0, 50}, {3, 9.0, 200}, {4, 5.0, 50}});
  EXPECT_EQ(ranking.rankOf(3), 1);
  EXPECT_EQ(ranking.rankOf(2), 2);
  EXPECT_EQ(ranking.rankOf(4), 3) << "same distance and time: the lower id first";
  EXPECT_EQ(ranking.rankOf(1), 4);
  EXPECT_EQ(ranking.rankOf(99), 0);
  // Replaces the entry of id 1, which moves from fourth to first and pushes 3 down to second.
  ranking.set({1, 10.0, 300});
  EXPECT_EQ(ranking.rankOf(1), 1);
  EXPECT_EQ(ranking.rankOf(3), 2);
  EXPECT_EQ(ranking.size(), 4u) << "a replaced entry leaves no trace";
}

TEST_P(Leaderboard, VersionInfoNamesTheCurrentVersionPerPlatform) {
  const auto reply = get("/api/v2/general/version");
  ASSERT_EQ(reply->status, 200);
  // Compares the whole object, so an additional key in the answer fails too.
  EXPECT_EQ(json(reply), (nlohmann::json{{"android", "1.0.0"}, {"ios", "1.0.0"}}));
}

PETRUN_SERVICE_SUITE(Leaderboard);

}  // namespace
}  // namespace petrun::service::test
