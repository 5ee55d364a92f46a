/*
 * Drives the service's profile and reward endpoints over HTTP, as a game client would, and checks
 * the profile read back afterwards. A case signs in, sets up a balance or lives, sends changes as
 * form posts and compares status, error code and profile. The clock now is shared with the service
 * and moved by hand, so refills, earning limits and grace periods are reached without waiting.
 * Steps build on what earlier ones left in the account, so their order and amounts hang together.
 * Two cases also send from several threads to show that simultaneous changes keep the counts
 * right.
 */
#include <functional>
#include <future>
#include <set>

#include "support/ServiceFixture.h"

namespace petrun::service::test {
namespace {

class Profiles : public ServiceFixture {
  void configure(ServiceConfig& c) override { c.gameTokenTtlMs = 24 * 3'600'000; }  // the tests move the clock by hours
};

// In milliseconds, the unit of now and of the times in the profile.
constexpr int64_t kMinute = 60'000;

// The balance travels as a JSON string, and get throws if it comes as a number, so a comparison
// through this helper checks the type too. The key must be present, as operator[] on a const
// object requires it.
std::string coins(const nlohmann::json& profile) { return profile["coins"].get<std::string>(); }

/// A change as the game's journal sends it: the game token and the change's idempotency key.
httplib::Headers keyed(const Session& s, const std::string& key) {
  return {{"x-access-token", s.game}, {"Idempotency-Key", key}};
}

/// The profile without its clock reading, to compare two readings of it.
nlohmann::json timeless(nlohmann::json profile) {
  // The parameter is a copy, so the caller's own profile keeps its currentTime.
  profile.erase("currentTime");
  return profile;
}

// Follows the lives from 3 down to 1 and back: spent at minutes 0 and 5, returned at minutes 20
// and 40.
TEST_P(Profiles, LivesComeBackOneAtATimeOnTheServiceClock) {
  const Session s = signIn("lives@example.com");
  auto p = profile(s);
  EXPECT_EQ(p["lives"], 3);
  EXPECT_EQ(p["nextlifetime"], 0) << "full lives have no countdown";
  EXPECT_EQ(p["currentTime"], now.load());

  const int64_t spent = now;
  ASSERT_EQ(update(s, {{"lives", "2"}}), 200);
  now += 5 * kMinute;
  ASSERT_EQ(update(s, {{"lives", "1"}}), 200);
  p = profile(s);
  EXPECT_EQ(p["lives"], 1);
  // The life spent at minute 5 does not restart the running period: the next one is due at minute
  // 20, not 25.
  EXPECT_EQ(p["nextlifetime"], spent + 20 * kMinute) << "the period started when the first life was spent";
  EXPECT_EQ(p["lastlivestime"], spent + 5 * kMinute);

  // Exactly at the due time the life is already back, and the next period runs from that moment,
  // which becomes lastlivestime.
  now = spent + 20 * kMinute;
  p = profile(s);
  EXPECT_EQ(p["lives"], 2);
  EXPECT_EQ(p["nextlifetime"], spent + 40 * kMinute);
  EXPECT_EQ(p["lastlivestime"], spent + 20 * kMinute);

  // By minute 95 four periods of 20 have passed, but the second one fills the lives and the rest
  // add nothing.
  now = spent + 95 * kMinute;
  p = profile(s);
  EXPECT_EQ(p["lives"], 3) << "never above three";
  EXPECT_EQ(p["nextlifetime"], 0);
  EXPECT_EQ(p["currentTime"], now.load());
}

// A count is read against the last one the game sent or was shown, not against the service's own.
// The service's count goes 3, 2, 2, 1, then 2 by refill, then 1, 1 and finally 0.
TEST_P(Profiles, AStaleLivesCountSpendsOnlyWhatTheGameUsed) {
  const Session s = signIn("stale@example.com");
  const int64_t spent = now;
  ASSERT_EQ(update(s, {{"lives", "2"}}), 200);  // run start
  ASSERT_EQ(update(s, {{"lives", "2"}}), 200);  // run end repeats the count
  ASSERT_EQ(update(s, {{"lives", "1"}}), 200);
  now = spent + 20 * kMinute;  // a life came back while the game still holds 1
  // From the game's 1 to 0 is one life used, so the service's 2 becomes 1. Taken as an absolute
  // value, the 0 would wipe out the refilled life.
  ASSERT_EQ(update(s, {{"lives", "0"}}), 200);
  // The repeat differs by nothing from the last count sent, so it spends nothing.
  ASSERT_EQ(update(s, {{"lives", "0"}}), 200);
  // This read matters to the steps below: it shows the game a count of 1, so the next 0 is a fresh
  // spend and not another repeat.
  auto p = profile(s);
  EXPECT_EQ(p["lives"], 1) << "the regenerated life survives the stale count";
  EXPECT_EQ(p["nextlifetime"], spent + 40 * kMinute);

  ASSERT_EQ(update(s, {{"lives", "0"}}), 200) << "spends the life the profile reply showed";
  p = profile(s);
  EXPECT_EQ(p["lives"], 0);
  // Spending a life while a period runs leaves the end of that period where it was.
  EXPECT_EQ(p["nextlifetime"], spent + 40 * kMinute);
}

// The coins field of the same request pays for a raise: what the inventory gains has to be covered
// by what the balance drops.
TEST_P(Profiles, AnAbsoluteInventoryRaiseMustCarryItsPriceInTheSameRequest) {
  const Session s = signIn("absolute@example.com");
  grantCoins(s, 1000);
  const auto unpaid = post("/api/v1/profile/updatePlayerData", {{"inventory", R"({"magnet":1,"snail":0,"shield":0})"}}, game(s));
  EXPECT_EQ(unpaid->status, 400);
  EXPECT_EQ(json(unpaid)["error"], "ERR_INVENTORY_UNPAID");
  // 850 pays only 150 of the 300 due. The next request pays in full, as 1000 - 300 = 700.
  EXPECT_EQ(update(s, {{"inventory", R"({"magnet":0,"snail":0,"shield":2})"}, {"coins", "850"}}), 400) << "two shields cost 300";
  ASSERT_EQ(update(s, {{"inventory", R"({"magnet":0,"snail":0,"shield":2})"}, {"coins", "700"}}), 200);
  // Time passes to show that shields already paid for are not charged again later.
  now += 2 * kMinute;
  auto p = profile(s);
  EXPECT_EQ(coins(p), "700");
  EXPECT_EQ(p["inventory"]["shield"], 2);
  EXPECT_EQ(p["inventory"]["magnet"], 0);
}

// Writes the earlier state straight into the database, then lets profile reads settle it: an
// overdue grant is taken from the balance, a recent one waits for the game's own deduction.
TEST_P(Profiles, GrantsAnEarlierVersionLeftUnpaidAreCollectedOnlyAfterTheirGracePeriod) {
  const Session s = signIn("grants@example.com");
  grantCoins(s, 1000);
  const int64_t id = std::stoll(profile(s)["id"].get<std::string>());
  {
    // Opened beside the running service on the same database; the inner scope closes it before the
    // service is asked again.
    Storage storage(makeDatabaseFactory(databaseAddress()), 1);
    storage.transaction(true, [&](StorageSession& db) {
      Profile p = *db.profile(id);
      // Amounts are in hundredths of a coin: 10'000 is the 100 coins of a magnet, 15'000 the 150
      // of a shield.
      p.owed = {Grant{10'000, now - kMinute}, Grant{15'000, now - 1'000}};  // a magnet long ago, a shield just now
      db.saveProfile(p);
    });
  }
  EXPECT_EQ(coins(profile(s)), "900") << "the magnet is overdue, the shield is not";
  // 900 - 150 = 750 settles the shield. If it stayed owed, the balance two minutes later would be
  // 600.
  ASSERT_EQ(update(s, {{"coins", "750"}}), 200) << "the game deducts the shield from the balance shown";
  now += 2 * kMinute;
  EXPECT_EQ(coins(profile(s)), "750");
}

// Repeats three kinds of request fifty times at once: an absolute state, a keyed purchase and
// unkeyed earnings. The first two must count once, the last fifty times.
TEST_P(Profiles, FiftyConcurrentIdenticalRequestsNeitherDoubleSpendNorLoseUpdates) {
  const Session s = signIn("busy@example.com");
  grantCoins(s, 1000);
  // Sends one request from fifty threads and returns how many replies were 200 and how many
  // different replies there were.
  const auto concurrently = [&](const std::string& path, const httplib::Params& form, const httplib::Headers& headers) {
    std::vector<std::future<std::string>> replies;
    for (int i = 0; i < 50; ++i) {
      // launch::async starts a thread per call, where the default policy could run them one after
      // another inside get. The captured references stay valid because all replies are collected
      // before the lambda returns.
      replies.push_back(std::async(std::launch::async, [&] {
        const auto reply = post(path, form, headers);
        // The result is empty when no response came, so it is tested before use; such a failure
        // then shows up as a distinct text.
        return reply ? std::to_string(reply->status) + " " + reply->body : std::string("no reply");
      }));
    }
    std::set<std::string> distinct;
    int ok = 0;
    for (auto& reply : replies) {
      const std::string text = reply.get();
      ok += text.starts_with("200 ") ? 1 : 0;
      distinct.insert(text);
    }
    return std::make_pair(ok, distinct.size());
  };

  // The first request to arrive buys the magnet for 100. For the others, inventory and balance
  // already are as sent, so they change nothing and still succeed.
  EXPECT_EQ(concurrently("/api/v1/profile/updatePlayerData",
                         {{"inventory", R"({"magnet":1,"snail":0,"shield":0})"}, {"coins", "900"}}, game(s))
                .first,
            50);
  // All fifty requests share this key, so the replies have to be identical as well, hence the
  // expected single distinct text.
  httplib::Headers once = game(s);
  once.emplace("Idempotency-Key", "one-shield");
  EXPECT_EQ(concurrently("/api/v1/profile/buyItem", {{"item", "shield"}}, once), std::make_pair(50, std::size_t{1}))
      << "one purchase, fifty identical replies";
  // A spent life starts the time that earnings are measured by; without it even 10 coins would be
  // refused.
  spendLife(s);
  now += kMinute;  // a minute of play earns up to 960 coins
  // The fifty requests ask for 500 coins in all, which fits under the 960. They carry no key, so
  // each is an earning of its own.
  EXPECT_EQ(concurrently("/api/v1/profile/addPlayerCoins", {{"coins", "10"}}, game(s)).first, 50);
  const auto p = profile(s);
  // 1000 - 100 - 150 + 500 = 1250.
  EXPECT_EQ(coins(p), "1250") << "one magnet and one shield paid once, fifty earnings of 10 all kept";
  EXPECT_EQ(p["inventory"]["magnet"], 1);
  EXPECT_EQ(p["inventory"]["shield"], 1);
}

// The coins field states the new balance: a higher value is refused, and a lower one pays for what
// the same request adds.
TEST_P(Profiles, CoinsMayOnlyGoDownAndLivesMustBePaidFor) {
  const Session s = signIn("coins@example.com");
  grantCoins(s, 200);
  // 200.5 is a well-formed amount but half a coin above the balance, so the error is about the
  // balance and not the field.
  auto bad = post("/api/v1/profile/updatePlayerData", {{"coins", "200.5"}}, game(s));
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(json(bad)["error"], "ERR_BALANCE");

  ASSERT_EQ(update(s, {{"lives", "2"}}), 200);
  bad = post("/api/v1/profile/updatePlayerData", {{"lives", "3"}}, game(s));
  EXPECT_EQ(json(bad)["error"], "ERR_LIVES_UNPAID");
  bad = post("/api/v1/profile/updatePlayerData", {{"lives", "3"}, {"coins", "100"}}, game(s));
  EXPECT_EQ(json(bad)["error"], "ERR_LIVES_UNPAID") << "100 paid, 150 due";
  // Four lives are more than the maximum, and offering the whole balance does not change that.
  EXPECT_EQ(update(s, {{"lives", "4"}, {"coins", "0"}}), 400);
  // 200 - 150 leaves 50, which pays for one life in full.
  ASSERT_EQ(update(s, {{"lives", "3"}, {"coins", "50"}}), 200);
  now += 2 * kMinute;
  const auto p = profile(s);
  EXPECT_EQ(p["lives"], 3);
  EXPECT_EQ(coins(p), "50");
}

// Play earns up to 16 coins a second since the last spent life, for 30 minutes at the longest, and
// what was already earned since then is subtracted.
TEST_P(Profiles, EarningsAreBoundByTheTimePlayedSinceTheLastSpentLife) {
  const Session s = signIn("earner@example.com");
  const auto addCoins = [&](int amount) {
    return post("/api/v1/profile/addPlayerCoins", {{"coins", std::to_string(amount)}}, game(s));
  };
  // value falls back to an empty text when the reply holds no error, so a success counts as not
  // refused.
  const auto refused = [&](int amount) { return json(addCoins(amount)).value("error", "") == "ERR_EARNINGS"; };
  now += 3'600'000;
  EXPECT_TRUE(refused(1)) << "a new account that spent no life has nothing to earn, however long it waits";

  spendLife(s);
  now += 10'000;
  EXPECT_TRUE(refused(161)) << "ten seconds of play bring at most 160 coins";
  EXPECT_EQ(addCoins(100)->status, 200);
  // 100 + 61 = 161, one more than ten seconds allow. The 60 that follow fill the limit exactly.
  EXPECT_TRUE(refused(61)) << "what was earned counts against the same run";
  EXPECT_EQ(addCoins(60)->status, 200);

  now += 2 * 3'600'000LL;
  // 30 minutes allow 1800 * 16 = 28'800 coins, of which 160 are used, and the chunks add up to the
  // remaining 28'640. They are split because a single request may bring no more than 10'000.
  for (const int chunk : {10'000, 10'000, 8'640}) EXPECT_EQ(addCoins(chunk)->status, 200);
  EXPECT_TRUE(refused(1)) << "one life brings no more than 30 minutes of play";

  // A new life resets both the time played and the amount earned, even though the last run's limit
  // was used up.
  spendLife(s);
  EXPECT_TRUE(refused(1)) << "the next run starts from nothing";
  now += 1'000;
  EXPECT_EQ(addCoins(16)->status, 200);
  // 28'800 from the first life and 16 from the second.
  EXPECT_EQ(coins(profile(s)), "28816");
}

// Inventory sent with a run result may shrink but not grow, and a reported best distance counts
// only as far as a stored run reaches.
TEST_P(Profiles, RunResultsMayOnlyUseUpPowerUpsAndTheBestDistanceOnlyRises) {
  const Session s = signIn("run@example.com");
  grantCoins(s, 1000);
  // Two magnets at 100 each, so that one can be used up below.
  ASSERT_EQ(update(s, {{"inventory", R"({"magnet":2,"snail":0,"shield":0})"}, {"coins", "800"}}), 200);

  // The snail rises from 0 to 1 in a request that also reports lives and distance. That gives
  // ERR_INVENTORY, not the unpaid error that a raise sent alone gets.
  const auto raised = post("/api/v1/profile/updatePlayerData",
                           {{"lives", "2"}, {"distance", "3.5"}, {"inventory", R"({"magnet":2,"snail":1,"shield":0})"}},
                           game(s));
  EXPECT_EQ(json(raised)["error"], "ERR_INVENTORY");
  // Reporting earned coins cannot bring a third magnet along either.
  EXPECT_EQ(post("/api/v1/profile/addPlayerCoins", {{"coins", "5"}, {"inventory", R"({"magnet":3,"snail":0,"shield":0})"}},
                 game(s))->status, 400);
  ASSERT_EQ(update(s, {{"distance", "2"}}), 200) << "the field is still taken";
  EXPECT_EQ(profile(s)["distance"], 0) << "no stored run backs a best distance";
  // An older game logs its run, then reports its best: no higher than the stored run.
  ASSERT_EQ(post("/api/v1/profile/addRun",
                 {{"coins", "0"}, {"level", "1"}, {"distance", "3.5"}, {"powerups", R"({"magnet":1,"snail":0,"shield":0})"},
                  {"duration", "100"}, {"type", "live"}},
                 game(s))->status, 200);
  // The claimed best is cut to the stored 3.5 instead of being refused, and the rest of the
  // request, a life and a magnet used, still applies.
  ASSERT_EQ(update(s, {{"lives", "2"}, {"distance", "999999.9"}, {"inventory", R"({"magnet":1,"snail":0,"shield":0})"}}), 200);
  EXPECT_EQ(profile(s)["distance"], 3.5);
  // A shorter distance is accepted as well and leaves the best as it is.
  ASSERT_EQ(update(s, {{"distance", "1.25"}}), 200);
  const auto p = profile(s);
  EXPECT_EQ(p["distance"], 3.5);
  EXPECT_EQ(p["inventory"]["magnet"], 1);
  EXPECT_EQ(p["lives"], 2);
}

// A claim takes exactly 5000 coins and must name the caller's own address as the wallet. The
// refusals leave the 6000 untouched, as the 1000 left after the one paid claim shows.
TEST_P(Profiles, AClaimNeedsTheCallersOwnWalletAndTheClaimAmount) {
  const Session s = signIn("claim+pet@example.com");
  const Session other = signIn("other@example.com");
  grantCoins(s, 6000);
  const std::string path = "/api/v1/rewards/updateUserRewards?wallet=";
  auto reply = post(path + other.email, {{"coins", "5000"}}, game(s));
  EXPECT_EQ(reply->status, 403);
  EXPECT_EQ(json(reply)["error"], "ERR_WALLET");
  // A right wallet does not help the wrong caller: the address has to be that of the token's own
  // account.
  EXPECT_EQ(json(post(path + s.email, {{"coins", "5000"}}, game(other)))["error"], "ERR_WALLET");
  EXPECT_EQ(json(post(path + s.email, {{"coins", "100"}}, game(s)))["error"], "ERR_CLAIM_AMOUNT");
  // Rounding to hundredths could turn this into 5000 and let it pass, so it has to be refused as a
  // malformed amount.
  const auto fraction = post(path + s.email, {{"coins", "4999.995"}}, game(s));
  EXPECT_EQ(fraction->status, 400);
  EXPECT_EQ(json(fraction).value("field", ""), "coins") << fraction->body;
  // Wallet and amount are both right here, so the empty balance of this account decides.
  EXPECT_EQ(json(post(path + other.email, {{"coins", "5000"}}, game(other)))["error"], "ERR_BALANCE");

  // Letter case is ignored, and the plus sign is kept rather than read as a space.
  reply = post(path + "Claim+Pet@example.com", {{"coins", "5000"}}, game(s));
  ASSERT_EQ(reply->status, 200) << reply->body;
  EXPECT_EQ(json(reply)["message"], "Success");
  EXPECT_EQ(coins(profile(s)), "1000") << "the claim is paid out of the balance at once";
  EXPECT_EQ(json(post(path + s.email, {{"coins", "5000"}}, game(s)))["error"], "ERR_BALANCE");
  // Such a game sends 6000 - 5000 = 1000. That equals the balance already reduced, so the claim is
  // not deducted twice.
  ASSERT_EQ(update(s, {{"coins", "1000"}}), 200) << "an older game's own deduction from its balance takes nothing more";
  now += 2 * kMinute;
  EXPECT_EQ(coins(profile(s)), "1000");
}

// The address itself holds a percent sign, so the query text can be meant as written or as
// encoded. Both readings have to find the account without matching a different address.
TEST_P(Profiles, TheWalletIsTheAccountAddressAsWrittenOrPercentEncoded) {
  const Session s = signIn("pay%41+x@example.com");
  grantCoins(s, 10'000);
  const std::string path = "/api/v1/rewards/updateUserRewards?wallet=";
  // Decoding the account's own address would give payA+x, which is a different address and must
  // not match.
  EXPECT_EQ(json(post(path + "payA+x@example.com", {{"coins", "5000"}}, game(s)))["error"], "ERR_WALLET");
  // 15'000 in all pays for the three claims below, as the refused one took nothing.
  grantCoins(s, 5000);
  // As an older game sent it, as the game encodes it ("+" and "@" kept), and encoded throughout.
  for (const char* sent : {"Pay%41+X@example.com", "pay%2541+x@example.com", "pay%2541%2Bx%40example.com"}) {
    const auto reply = post(path + sent, {{"coins", "5000"}}, game(s));
    EXPECT_EQ(reply->status, 200) << sent << ": " << reply->body;
  }
}

// Sends malformed values one at a time, expects a 400 that names the faulty field, and at the end
// compares the whole profile with the one read before.
TEST_P(Profiles, HostileInputIsRefusedWith400AndChangesNothing) {
  const Session s = signIn("hostile@example.com");
  grantCoins(s, 500);
  // This leaves 499.99. It is a real change, so it has to come before the snapshot below.
  ASSERT_EQ(update(s, {{"coins", "499.990"}}), 200) << "zeros past the hundredths are no fraction of one";
  const auto before = profile(s);
  // path is the part after /api/v1/profile/, and field is the name that the reply must give as the
  // cause.
  struct Case {
    const char* path;
    httplib::Params form;
    const char* field;
  };
  const std::string big(20'000, 'a');
  // An empty form is refused too, with one expected field named, such as coins. Params keeps
  // duplicate names, so lives can be sent twice; that is refused rather than one of the values
  // being picked.
  const std::vector<Case> cases{
      {"updatePlayerData", {{"name", "x'); DROP TABLE players;--"}}, "name"},
      {"updatePlayerData", {{"name", "Ünïcode"}}, "name"},
      {"updatePlayerData", {{"name", std::string(25, 'n')}}, "name"},
      {"updatePlayerData", {{"coins", "abc"}}, "coins"},
      {"updatePlayerData", {{"coins", "-1"}}, "coins"},
      {"updatePlayerData", {{"coins", "1e3"}}, "coins"},
      {"updatePlayerData", {{"coins", "nan"}}, "coins"},
      {"updatePlayerData", {{"coins", "0.005"}}, "coins"},
      {"addPlayerCoins", {{"coins", "1.001"}}, "coins"},
      {"updatePlayerData", {{"lives", "1.5"}}, "lives"},
      {"updatePlayerData", {{"lives", "2"}, {"lives", "1"}}, "lives"},
      {"updatePlayerData", {{"distance", "inf"}}, "distance"},
      {"updatePlayerData", {{"inventory", "[1,2,3]"}}, "inventory"},
      {"updatePlayerData", {{"inventory", R"({"magnet":-1,"snail":0,"shield":0})"}}, "inventory"},
      {"updatePlayerData", {{"inventory", R"({"magnet":"1","snail":0,"shield":0})"}}, "inventory"},
      {"updatePlayerData", {{"isinitialized", "yes"}}, "isinitialized"},
      {"updatePlayerData", {}, "coins"},
      {"addPlayerCoins", {}, "coins"},
      {"addPlayerCoins", {{"coins", "10001"}}, "coins"},
      {"addRun", {{"coins", "1"}, {"level", "1"}, {"distance", "1"}, {"powerups", "{}"}, {"duration", "60"}, {"type", "live"}},
       "powerups"},
      {"addRun", {{"coins", "1"}, {"level", "1"}, {"distance", "1"}, {"duration", "60"}, {"type", "live"}}, "powerups"},
      {"addRun",
       {{"coins", "1"}, {"level", "1"}, {"distance", "1"}, {"powerups", R"({"magnet":0,"snail":0,"shield":0})"},
        {"duration", "60"}, {"type", "live' OR 1=1"}},
       "type"},
      {"addRun",
       {{"coins", "1"}, {"level", "1"}, {"distance", "1"}, {"powerups", R"({"magnet":0,"snail":0,"shield":0})"},
        {"duration", "60"}, {"type", "live"}, {"runId", "run 1'--"}},
       "runId"},
      {"spendLife", {{"runId", std::string(65, 'r')}}, "runId"},
      {"usePowerUp", {}, "powerUp"},
      {"usePowerUp", {{"powerUp", "laser"}}, "powerUp"},
      {"buyItem", {}, "item"},
      {"buyItem", {{"item", "laser"}}, "item"},
      {"buyLives", {{"lives", "0"}}, "lives"},
      {"buyLives", {{"lives", "1"}, {"lives", "1"}}, "lives"},
  };
  for (const Case& c : cases) {
    const auto reply = post(std::string("/api/v1/profile/") + c.path, c.form, game(s));
    // Stops at the first unexpected status, since the checks below read the body as an error
    // reply.
    ASSERT_EQ(reply->status, 400) << c.path << " " << reply->body;
    const auto body = json(reply);
    EXPECT_TRUE(body["error"].get<std::string>().starts_with("ERR_")) << reply->body;
    EXPECT_EQ(body.value("field", ""), c.field) << reply->body;
  }
  // The key is a header but is reported like a form field, under the header's name. If one of
  // these requests got through it would spend a life, which the final comparison would show.
  for (const std::string& key : {std::string("two words"), std::string(129, 'k')}) {
    const auto reply = post("/api/v1/profile/spendLife", {}, keyed(s, key));
    EXPECT_EQ(reply->status, 400) << key;
    EXPECT_EQ(json(reply).value("field", ""), "Idempotency-Key") << reply->body;
  }
  // The size of the body stops this request before the rule for names applies, hence an error of
  // its own.
  const auto oversize = post("/api/v1/profile/updatePlayerData", {{"name", big}}, game(s));
  EXPECT_EQ(oversize->status, 400);
  EXPECT_EQ(json(oversize)["error"], "ERR_BODY_TOO_LARGE");
  const auto sqlEmail = requestCode("a'; DELETE FROM players;--@example.com");
  EXPECT_EQ(sqlEmail->status, 400);
  EXPECT_EQ(json(sqlEmail)["field"], "email");

  auto after = profile(s);
  // currentTime is a clock reading and no part of the player's state, so it is evened out before
  // the comparison.
  after["currentTime"] = before["currentTime"];
  EXPECT_EQ(after, before);
}

// A name is stored trimmed but otherwise as typed, while the check for duplicates ignores letter
// case and treats a run of spaces as one.
TEST_P(Profiles, NamesFollowTheGamesRuleTrimmedAndAreOnePlayersEach) {
  const Session s = signIn("name@example.com");
  const Session other = signIn("other@example.com");
  ASSERT_EQ(update(s, {{"isinitialized", "True"}, {"name", "  Player_1 a-b "}}), 200);
  const auto p = profile(s);
  EXPECT_EQ(p["name"], "Player_1 a-b");
  EXPECT_EQ(p["isinitialized"], true);
  // Stored with two spaces inside, so the refusal of the single-spaced form below shows that runs
  // of spaces compare as one.
  ASSERT_EQ(update(other, {{"name", "Top  Dog"}}), 200);

  const struct {
    // A std::string and not a pointer, because one of the names holds a zero byte; its length is
    // given explicitly so that it does not end there.
    std::string name;
    int status;
    const char* error;
  } cases[] = {
      {"a.b", 400, "ERR_FIELD"},
      {"", 400, "ERR_FIELD"},
      {"   ", 400, "ERR_FIELD"},
      {std::string("nul\0x", 5), 400, "ERR_FIELD"},
      {"esc\x1b[2J", 400, "ERR_FIELD"},
      {"line\r\nbreak", 400, "ERR_FIELD"},
      {"del\x7f", 400, "ERR_FIELD"},
      {"top dog", 409, "ERR_NAME_TAKEN"},
      {" TOP   DOG ", 409, "ERR_NAME_TAKEN"},
  };
  // Malformed names get 400 and taken ones 409, and both replies point to name as the field.
  for (const auto& c : cases) {
    const auto reply = post("/api/v1/profile/updatePlayerData", {{"name", c.name}}, game(s));
    EXPECT_EQ(reply->status, c.status) << c.name << ": " << reply->body;
    EXPECT_EQ(json(reply).value("error", ""), c.error) << c.name;
    EXPECT_EQ(json(reply).value("field", ""), "name") << c.name;
  }
  EXPECT_EQ(profile(s)["name"], "Player_1 a-b") << "a refused name changes nothing";
  // This compares equal to the name the player already holds, and a player must not collide with
  // himself. The new spelling is stored, both spaces included.
  ASSERT_EQ(update(s, {{"name", "player_1  A-B"}}), 200) << "the player's own name in other letters";
  EXPECT_EQ(profile(s)["name"], "player_1  A-B");

  ASSERT_EQ(update(other, {{"name", "Underdog"}}), 200);
  EXPECT_EQ(update(s, {{"name", "Top Dog"}}), 200) << "a name given up is free again";
  // The former holder now meets the same refusal, in other letters.
  EXPECT_EQ(update(other, {{"name", "top dog"}}), 409);
}

// Checking that a name is free and taking it must act as one step: a gap between the two would let
// more than one of these players through.
TEST_P(Profiles, OfPlayersClaimingOneNameAtOnceOneGetsIt) {
  std::vector<Session> players;
  for (int i = 0; i < 6; ++i) players.push_back(signIn("racer" + std::to_string(i) + "@example.com"));
  std::vector<std::future<int>> claims;
  for (const Session& s : players) {
    // The task holds its own copy of the session and runs on a thread of its own, so the claims
    // can overlap.
    claims.push_back(std::async(std::launch::async, [&, s] { return update(s, {{"name", "Racer"}}); }));
  }
  std::multiset<int> statuses;
  for (auto& claim : claims) statuses.insert(claim.get());
  // One 200 and five 409 account for all six claims, so none of them failed in another way.
  EXPECT_EQ(statuses.count(200), 1u);
  EXPECT_EQ(statuses.count(409), players.size() - 1);
}

// Sends each change twice under its key, in the order of a game. The changes depend on one
// another: the magnet is bought before it is used, and the life is spent before the run earns
// coins and before a life is bought back.
TEST_P(Profiles, EachChangeUnderAnIdempotencyKeyIsAppliedOnceAndItsReplyRepeated) {
  const Session s = signIn("once@example.com");
  grantCoins(s, 1000);
  struct Change {
    const char* path;
    httplib::Params form;
    const char* key;
    // Checks the profile that the change itself replies with, before any further read.
    std::function<void(const nlohmann::json&)> expect;
  };
  const std::vector<Change> changes{
      {"buyItem", {{"item", "magnet"}}, "k-buy", [](const nlohmann::json& p) { EXPECT_EQ(p["inventory"]["magnet"], 1); }},
      {"usePowerUp", {{"powerUp", "magnet"}, {"runId", "r-1"}}, "k-use",
       [](const nlohmann::json& p) { EXPECT_EQ(p["inventory"]["magnet"], 0); }},
      {"spendLife", {{"runId", "r-1"}}, "k-life", [](const nlohmann::json& p) { EXPECT_EQ(p["lives"], 2); }},
      {"addRun",
       {{"coins", "40"}, {"level", "1"}, {"distance", "0.5"}, {"powerups", R"({"magnet":1,"snail":0,"shield":0})"},
        {"duration", "20"}, {"type", "live"}, {"runId", "r-1"}},
       "k-run",
       [](const nlohmann::json& p) {
         // 1000 - 100 for the magnet + 40 from the run. The loop moves the clock 30 seconds after
         // spendLife, which allows up to 480 coins, so the 40 are accepted.
         EXPECT_EQ(coins(p), "940");
         EXPECT_EQ(p["distance"], 0.5);
       }},
      {"buyLives", {{"lives", "1"}}, "k-lives",
       [](const nlohmann::json& p) {
         EXPECT_EQ(p["lives"], 3);
         // 940 - 150 for one life.
         EXPECT_EQ(coins(p), "790");
       }},
      {"updatePlayerData", {{"name", "Once"}}, "k-name", [](const nlohmann::json& p) { EXPECT_EQ(p["name"], "Once"); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.path);
    const std::string path = std::string("/api/v1/profile/") + change.path;
    const auto first = post(path, change.form, keyed(s, change.key));
    ASSERT_EQ(first->status, 200) << first->body;
    change.expect(json(first));
    // Read before the clock moves and without currentTime, which will differ in the later reading.
    // The few minutes the whole loop adds are too short for a life to come back.
    const auto applied = timeless(profile(s));
    now += 30'000;  // the repeat comes later, as a retry would
    const auto again = post(path, change.form, keyed(s, change.key));
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(again->body, first->body) << "the stored reply, word for word";
    EXPECT_EQ(timeless(profile(s)), applied) << "applied once";
  }

  const auto before = timeless(profile(s));
  // k-buy was first used for a magnet. The same key with another form is an error, neither a
  // repeat of the old reply nor a new purchase.
  const auto reused = post("/api/v1/profile/buyItem", {{"item", "shield"}}, keyed(s, "k-buy"));
  EXPECT_EQ(reused->status, 422);
  EXPECT_EQ(json(reused)["error"], "ERR_KEY_REUSED");
  EXPECT_EQ(timeless(profile(s)), before) << "a key used for another request changes nothing";

  const Session other = signIn("other-once@example.com");
  grantCoins(other, 100);
  EXPECT_EQ(post("/api/v1/profile/buyItem", {{"item", "magnet"}}, keyed(other, "k-buy"))->status, 200)
      << "keys belong to the player who used them";
  EXPECT_EQ(profile(other)["inventory"]["magnet"], 1);

  const Session poor = signIn("poor-once@example.com");
  EXPECT_EQ(json(post("/api/v1/profile/buyItem", {{"item", "magnet"}}, keyed(poor, "k-poor")))["error"], "ERR_BALANCE");
  // With 500 coins the purchase could now succeed, so a second ERR_BALANCE has to be the stored
  // answer.
  grantCoins(poor, 500);
  EXPECT_EQ(json(post("/api/v1/profile/buyItem", {{"item", "magnet"}}, keyed(poor, "k-poor")))["error"], "ERR_BALANCE")
      << "a refused change stays refused under its key";
  EXPECT_EQ(profile(poor)["inventory"]["magnet"], 0);

  // Two identical requests without a key take the lives from 3 to 1.
  ASSERT_EQ(post("/api/v1/profile/spendLife", {}, game(s))->status, 200);
  ASSERT_EQ(post("/api/v1/profile/spendLife", {}, game(s))->status, 200);
  EXPECT_EQ(profile(s)["lives"], 1) << "without a key every request is a change of its own";
}

// Two sessions of one account send single changes in turn. A change says what happened and not
// what the result should be, so neither device needs to know the other's latest counts.
TEST_P(Profiles, ChangesApplyToTheServicesOwnCountsSoDevicesNeverOverwriteEachOther) {
  const Session phone = signIn("two@example.com");
  // The same address as the phone's, so both tokens belong to one player.
  const Session tablet = signIn("two@example.com");
  grantCoins(phone, 400);
  // Reduces a reply to OK or its error code; a failure without a code shows as a question mark.
  const auto change = [&](const Session& device, const std::string& path, const httplib::Params& form) {
    const auto reply = post("/api/v1/profile/" + path, form, game(device));
    return reply->status == 200 ? std::string("OK") : json(reply).value("error", "?");
  };
  EXPECT_EQ(change(phone, "spendLife", {}), "OK");
  EXPECT_EQ(change(tablet, "spendLife", {}), "OK");
  auto p = profile(phone);
  EXPECT_EQ(p["lives"], 1) << "each device's life spent";

  EXPECT_EQ(change(phone, "buyItem", {{"item", "shield"}}), "OK");
  EXPECT_EQ(change(tablet, "buyItem", {{"item", "shield"}}), "OK");
  EXPECT_EQ(change(tablet, "buyItem", {{"item", "shield"}}), "ERR_BALANCE") << "100 left, a shield costs 150";
  EXPECT_EQ(change(phone, "usePowerUp", {{"powerUp", "shield"}}), "OK");
  EXPECT_EQ(change(tablet, "usePowerUp", {{"powerUp", "shield"}}), "OK");
  // Two shields were bought and two used across both devices, which leaves none for a third use.
  EXPECT_EQ(change(tablet, "usePowerUp", {{"powerUp", "shield"}}), "ERR_INVENTORY");
  EXPECT_EQ(change(phone, "spendLife", {}), "OK");
  // All three lives are gone, and the clock has not moved, so none has come back.
  EXPECT_EQ(change(tablet, "spendLife", {}), "ERR_NO_LIFE");

  grantCoins(phone, 500);
  EXPECT_EQ(change(phone, "buyLives", {{"lives", "2"}}), "OK") << "the offer of two lives";
  // With 2 lives held, two more would make four. The purchase is refused as a whole rather than
  // cut to the one life that still fits, which the next request buys.
  EXPECT_EQ(change(tablet, "buyLives", {{"lives", "2"}}), "ERR_LIVES") << "never above three";
  EXPECT_EQ(change(tablet, "buyLives", {{"lives", "1"}}), "OK");
  p = profile(tablet);
  EXPECT_EQ(p["lives"], 3);
  // The pair costs 280 where two single lives would cost 300: 400 + 500 - 300 - 280 - 150 = 170.
  EXPECT_EQ(coins(p), "170") << "400 + 500 granted - 2 shields - 280 for two lives - 150 for one";
  EXPECT_EQ(p["inventory"]["shield"], 0);
}

// For a live run with an id, coins, best distance and leaderboard entry appear together or, when
// the result is refused, not at all.
TEST_P(Profiles, ARunResultWithItsIdIsCreditedLoggedAndRankedInOneChange) {
  const Session s = signIn("runs@example.com");
  ASSERT_EQ(update(s, {{"name", "Runner"}}), 200);
  const auto run = [&](const char* runId, const char* type, const char* coinsEarned, const char* miles) {
    return post("/api/v1/profile/addRun",
                {{"coins", coinsEarned}, {"level", "2"}, {"distance", miles},
                 {"powerups", R"({"magnet":0,"snail":0,"shield":0})"}, {"duration", "20"}, {"type", type}, {"runId", runId}},
                game(s));
  };
  const auto ranked = [&] { return json(get("/api/v1/leaderboard/getTop100", game(s)))["leaderboardDataList"]; };

  ASSERT_EQ(post("/api/v1/profile/spendLife", {{"runId", "a"}}, game(s))->status, 200);
  EXPECT_EQ(json(run("a", "live", "1000", "0.5"))["error"], "ERR_EARNINGS") << "no time has passed since the life";
  EXPECT_TRUE(ranked().empty()) << "a refused result is not logged either";
  now += 30'000;
  // The same id is accepted now, so the refused attempt did not use it up. 30 seconds allow 480
  // coins, well above the 50 asked for.
  const auto credited = run("a", "live", "50", "0.5");
  ASSERT_EQ(credited->status, 200) << credited->body;
  EXPECT_EQ(coins(json(credited)), "50") << "the reply is the profile with the run's coins";
  EXPECT_EQ(json(credited)["distance"], 0.5);
  ASSERT_EQ(ranked().size(), 1u);
  EXPECT_EQ(ranked()[0]["distance"], 0.5);

  // Two miles would beat the best of 0.5, and 70 coins would still fit the earning limit, so it is
  // the type that keeps both from counting.
  ASSERT_EQ(run("b", "practice", "70", "2")->status, 200);
  auto p = profile(s);
  EXPECT_EQ(coins(p), "50") << "a practice run earns nothing";
  EXPECT_EQ(p["distance"], 0.5);

  // Sent without a runId, the 70 coins are not credited, and the reply is a plain success.
  const auto old = post("/api/v1/profile/addRun",
                        {{"coins", "70"}, {"level", "1"}, {"distance", "1"},
                         {"powerups", R"({"magnet":0,"snail":0,"shield":0})"}, {"duration", "20"}, {"type", "live"}},
                        game(s));
  EXPECT_EQ(json(old)["success"], "OK") << "without a run id only the log, as older games expect";
  EXPECT_EQ(coins(profile(s)), "50");
}

// Two players do the same things at the same clock times, one of them with an impossible run. The
// replies have to match, and the leaderboard alone shows the difference.
TEST_P(Profiles, AFlaggedRunIsAnsweredWordForWordAsAnUnflaggedOne) {
  const Session fair = signIn("fair@example.com");
  const Session forger = signIn("forger@example.com");
  ASSERT_EQ(update(fair, {{"name", "Fair"}}), 200);
  ASSERT_EQ(update(forger, {{"name", "Forger"}}), 200);
  // The reply as sent, but for the player's own id, address and name.
  const auto ownerless = [](const httplib::Result& reply) {
    // ordered_json keeps the fields in the order they were sent, so a different order would show
    // as a difference too. Erasing a key that is absent does nothing, so shorter replies pass
    // through as well.
    auto body = nlohmann::ordered_json::parse(reply->body);
    for (const char* own : {"id", "email", "name"}) body.erase(own);
    return body.dump();
  };
  const auto run = [&](const Session& s, const char* seconds, std::optional<std::string> runId) {
    httplib::Params form{{"coins", "0"}, {"level", "1"}, {"distance", "0.5"},
                         {"powerups", R"({"magnet":0,"snail":0,"shield":0})"}, {"duration", seconds}, {"type", "live"}};
    // Without an id the field is left out altogether, not sent empty.
    if (runId) form.emplace("runId", *runId);
    return post("/api/v1/profile/addRun", form, game(s));
  };
  const auto ranked = [&] {
    std::set<std::string> names;
    const auto board = json(get("/api/v1/leaderboard/getTop100", game(fair)));
    for (const auto& row : board["leaderboardDataList"]) {
      names.insert(row["name"].get<std::string>());
    }
    return names;
  };

  // The empty text selects the round without a run id.
  for (const char* runId : {"journal", ""}) {
    const std::optional<std::string> id = *runId ? std::optional<std::string>(runId) : std::nullopt;
    // Both spend a life at the same moment, so lives and countdown agree in the two replies. The
    // two rounds use two of the three lives.
    for (const Session* s : {&fair, &forger}) ASSERT_EQ(post("/api/v1/profile/spendLife", {}, game(*s))->status, 200);
    now += 30'000;
    const auto honest = run(fair, "20", id);
    const auto forged = run(forger, "0.1", id);  // half a mile in a tenth of a second
    SCOPED_TRACE(id ? "with a run id" : "without a run id");
    ASSERT_EQ(honest->status, 200) << honest->body;
    EXPECT_EQ(forged->status, 200);
    EXPECT_EQ(ownerless(forged), ownerless(honest));
    EXPECT_EQ(json(forged).count("flagged"), 0u) << forged->body;
    // ranked returns a set, so Fair counts once even with two runs stored, and Forger must be
    // missing after both rounds.
    EXPECT_EQ(ranked(), std::set<std::string>{"Fair"}) << "the forged run was flagged all the same";
  }
}

PETRUN_SERVICE_SUITE(Profiles);

}  // namespace
}  // namespace petrun::service::test
