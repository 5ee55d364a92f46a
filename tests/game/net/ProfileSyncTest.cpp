#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/net/UrlEncoding.h"
#include "game/net/ProfileSync.h"
#include "support/LoopbackServiceFixture.h"

namespace {

using petrun::game::GameDataManager;
using petrun::game::ProfileSync;
using petrun::protocol::Inventory;
using petrun::test::CallRecord;

class ProfileSyncTest : public petrun::test::LoopbackServiceFixture {
 protected:
  void SetUp() override {
    LoopbackServiceFixture::SetUp();
    manager();
    for (const char* path : {"/api/v1/profile/updatePlayerData", "/api/v1/profile/addPlayerCoins"}) server.script(path, 200, "{}");
  }

};

TEST_F(ProfileSyncTest, OfflineEveryOperationFailsAndUndoesItsLocalChange) {
  struct Case {
    const char* name;
    int lives;
    std::function<void(CallRecord&)> operation;
    int expectedLives;
    std::string expectedCoins;
  };
  const Case cases[] = {
      {"AddCoins", 2, [](CallRecord& c) { ProfileSync::AddCoins(12.5f, c.onSuccess(), c.onFail()); }, 2, "100"},
      {"AddCoinsAndLives", 2, [](CallRecord& c) { ProfileSync::AddCoinsAndLives(-30, c.onSuccess(), c.onFail(), 1); }, 2, "100"},
      {"SaveRunResult", 2, [](CallRecord& c) { ProfileSync::SaveRunResult(15, 80, c.onSuccess(), c.onFail()); }, 2, "100"},
      {"AddLives", 2, [](CallRecord& c) { ProfileSync::AddLives(-1, c.onSuccess(), c.onFail()); }, 2, "100"},
      {"AddLives at 0 lives", 0, [](CallRecord& c) { ProfileSync::AddLives(-1, c.onSuccess(), c.onFail()); }, 0, "100"},
      {"BuyPowerUp", 2, [](CallRecord& c) { ProfileSync::BuyPowerUp(2, "shield", c.onSuccess(), c.onFail()); }, 2, "100"},
  };
  server.stop();
  network.up = false;
  // A practice or guest run makes GetCoins() read 0; the rollback must still restore the balance.
  for (const char* flag : {"live", "practice", "guest"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in a " + flag + " run");
      GameDataManager::isPractice = std::string_view(flag) == "practice";
      GameDataManager::isGuest = std::string_view(flag) == "guest";
      signIn(c.lives);
      mesgBar->hide();
      CallRecord calls;
      c.operation(calls);
      poll();
      EXPECT_EQ(calls.failures, std::vector<std::string>{"notDone"});
      EXPECT_TRUE(calls.successes.empty());
      EXPECT_EQ(mesgBar->text(), "Internet connection is required");
      const auto stored = storedProfile();
      EXPECT_EQ(stored.PlayerData->lives, c.expectedLives);
      EXPECT_EQ(stored.PlayerData->coins, c.expectedCoins);
      EXPECT_EQ(stored.PlayerData->inventory, (Inventory{1, 1, 1}));
    }
  }
}

TEST_F(ProfileSyncTest, OfflineRollbackKeepsChangesMadeMeanwhile) {
  signIn();
  server.stop();
  network.up = false;
  CallRecord calls;
  int changes = 0;
  const auto listening = GameDataManager::profileChanged().connect([&] {
    ++changes;
    EXPECT_EQ(GameDataManager::GetPlayerData().coins, "490") << "raised after the rollback";
  });
  ProfileSync::AddCoins(10, calls.onSuccess(), calls.onFail());
  GameDataManager::GetPlayerData().coins = "500";  // e.g. a profile reply arrived in between
  poll();
  EXPECT_EQ(storedProfile().PlayerData->coins, "490");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(logged("coinToSave -= 10"));
}

TEST_F(ProfileSyncTest, OperationsSendTheirFields) {
  signIn(2, "100", {1, 2, 3});
  CallRecord calls;
  ProfileSync::AddCoins(12.5f, calls.onSuccess(), calls.onFail());
  ProfileSync::AddCoinsAndLives(-30, calls.onSuccess(), calls.onFail(), 1);
  ProfileSync::SaveRunResult(15, 80, calls.onSuccess(), calls.onFail());
  poll();
  std::vector<std::string> bodies;  // the requests run in parallel, so they may arrive in any order
  for (const auto& r : server.requestsTo("/api/v1/profile/updatePlayerData")) bodies.push_back(r.body);
  std::sort(bodies.begin(), bodies.end());
  const std::vector<std::string> expected{
      "coins=112.5", "coins=82.5&lives=3",
      "lives=3&distance=80&inventory=" + petrun::engine::percentEncode(R"({"magnet":1,"snail":2,"shield":3})")};
  EXPECT_EQ(bodies, expected);
  const auto coins = server.requestsTo("/api/v1/profile/addPlayerCoins");
  ASSERT_EQ(coins.size(), 1u);
  EXPECT_EQ(coins[0].body, "coins=15");
  EXPECT_EQ(storedProfile().PlayerData->coins, "97.5");
  EXPECT_EQ(calls.successes.size(), 4u);
}

TEST_F(ProfileSyncTest, SpendingALifeAtZeroSendsZero) {
  signIn(0);
  CallRecord calls;
  ProfileSync::AddLives(-1, calls.onSuccess(), calls.onFail());
  EXPECT_EQ(storedProfile().PlayerData->lives, 0);
  poll();
  const auto updates = server.requestsTo("/api/v1/profile/updatePlayerData");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].param("lives"), "0");
}

TEST_F(ProfileSyncTest, RunCoinsBelowTheBestDistanceOnlyAddCoins) {
  signIn(2, "100", {1, 0, 2});
  CallRecord calls;
  ProfileSync::SaveRunCoins(12.5f, calls.onSuccess(), calls.onFail(), 10);
  poll();
  EXPECT_TRUE(server.requestsTo("/api/v1/profile/updatePlayerData").empty());
  const auto coins = server.requestsTo("/api/v1/profile/addPlayerCoins");
  ASSERT_EQ(coins.size(), 1u);
  EXPECT_EQ(coins[0].param("coins"), "12.5");
  EXPECT_EQ(coins[0].param("inventory"), R"({"magnet":1,"snail":0,"shield":2})");
  EXPECT_EQ(storedProfile().PlayerData->coins, "112.5");

  ProfileSync::SaveRunCoins(1, calls.onSuccess(), calls.onFail(), 60);
  poll();
  const auto updates = server.requestsTo("/api/v1/profile/updatePlayerData");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].param("distance"), "60");
  EXPECT_EQ(GameDataManager::GetDistance(), 50) << "callers raise the best distance themselves";
  EXPECT_EQ(calls.successes.size(), 3u);
}

TEST_F(ProfileSyncTest, BuyingPowerUpsChangesTheLocalCountOnlyAfterTheReply) {
  signIn(2, "100", {0, 0, 1});
  CallRecord calls;
  ProfileSync::BuyPowerUp(2, "shield", calls.onSuccess(), calls.onFail());
  EXPECT_EQ(GameDataManager::GetInventoryCount("shield"), 1);
  poll();
  const auto updates = server.requestsTo("/api/v1/profile/updatePlayerData");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].param("inventory"), R"({"magnet":0,"snail":0,"shield":3})");
  EXPECT_EQ(storedProfile().PlayerData->inventory->shield, 3);
  EXPECT_EQ(calls.successes.size(), 1u);
  EXPECT_TRUE(logged("[E] playerAttributes.PlayerData.inventory.shield = 1"));
}

TEST_F(ProfileSyncTest, ARefusedPowerUpGrantLeavesTheLocalInventoryAndReportsTheStatus) {
  signIn(2, "100", {0, 0, 1});
  server.script("/api/v1/profile/updatePlayerData", 400, R"({"error":"ERR_INVENTORY"})");
  CallRecord calls;
  ProfileSync::BuyPowerUp(2, "shield", calls.onSuccess(), calls.onFail());
  poll();
  EXPECT_EQ(GameDataManager::GetInventoryCount("shield"), 1);
  EXPECT_EQ(storedProfile().PlayerData->inventory->shield, 1);
  ASSERT_EQ(calls.successes.size(), 1u) << "the caller hears the refusal and its status";
  EXPECT_EQ(calls.successes[0].second, 400);
}

TEST_F(ProfileSyncTest, OnlyA200ProfileReplyReplacesTheFetchedProfile) {
  struct Case {
    int status;
    const char* body;
    const char* failure;
  };
  int changes = 0;
  const auto listening = GameDataManager::profileChanged().connect([&changes] { ++changes; });
  for (const Case& c : {Case{401, R"({"error":"ERR_AUTH"})", "ERR_AUTH"}, Case{500, R"({"error":"ERR_DB"})", "ERR_DB"},
                        Case{503, "<html>down</html>", "notDone"}, Case{200, "<html>proxy page</html>", "notDone"},
                        Case{200, "[1,2]", "notDone"}}) {
    SCOPED_TRACE(c.body);
    signIn(2, "100", {1, 2, 3});
    const auto before = storedProfile();
    server.script("/api/v1/profile/getPlayerData", c.status, c.body);
    int fetched = 0;
    CallRecord calls;
    ProfileSync::FetchPlayerData([&] { ++fetched; }, calls.onFail());
    poll();
    EXPECT_EQ(fetched, 0);
    EXPECT_EQ(calls.failures, std::vector<std::string>{c.failure});
    EXPECT_EQ(storedProfile(), before);
    EXPECT_EQ(GameDataManager::GetCoins(), 100);
  }
  EXPECT_EQ(changes, 0);
}

TEST_F(ProfileSyncTest, FetchedProfileReplacesTheLocalOneAndInvalidTokenIsNotRead) {
  signIn();
  server.script("/api/v1/profile/getPlayerData", 200, R"({"coins":"42","lives":3,"nextlifetime":5})");
  int fetched = 0;
  int changes = 0;
  const auto listening = GameDataManager::profileChanged().connect([&] { changes += fetched == 1 ? 10 : 1; });
  ProfileSync::FetchPlayerData([&] { ++fetched; });
  poll();
  EXPECT_EQ(fetched, 1);
  EXPECT_EQ(changes, 11) << "raised once when the profile is applied and once after the caller's callback";
  EXPECT_EQ(GameDataManager::GetCoins(), 42);
  EXPECT_EQ(storedProfile().PlayerData->lives, 3);
  EXPECT_EQ(server.requestsTo("/api/v1/profile/getPlayerData")[0].target, "/api/v1/profile/getPlayerData");
}

}  // namespace
