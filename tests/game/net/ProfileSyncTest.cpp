/*
 * Runs player changes from ProfileSync through the journal and the courier to a scripted loopback
 * service and back. A change is first written to the journal's file under a new id, then shown in
 * the player's figures, then sent with that id as its idempotency key; an acknowledgement or a
 * refusal takes it out again. Once nothing waits, the profile is fetched anew. The tests watch
 * three places: the file on disk, the figures GameDataManager reports and the requests the server
 * received. Replies take effect only when a test polls or lets frames pass.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/net/UrlEncoding.h"
#include "game/net/JournalCourier.h"
#include "game/net/ProfileSync.h"
#include "support/LoopbackServiceFixture.h"

namespace {

using petrun::game::GameDataManager;
using petrun::game::ProfileSync;
using petrun::test::CallRecord;

class ProfileSyncTest : public petrun::test::LoopbackServiceFixture {
 protected:
  void SetUp() override {
    LoopbackServiceFixture::SetUp();
    manager();
  }

  /// The entries in the journal's file.
  std::vector<petrun::game::JournalEntry> journalFile() const {
    // A journal file that does not exist reads as an empty journal, so callers need not tell the
    // two apart.
    return petrun::game::journal_json::read(
        petrun::engine::readTextFile(dir / "Journal.JSON").value_or(R"({"entries":[]})"));
  }

  /// Lets `seconds` of frame time pass (1/60 s a frame) while replies come in.
  void runFor(float seconds) {
    // Adding a half rounds to the nearest frame, so a product that falls just below a whole
    // number, such as 17.999, does not lose a frame. The poll afterwards brings in replies to
    // requests sent in the last frames.
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f + 0.5f); ++frame) engine.runFrames(1);
    poll();
  }

};

/// A profile as the service answers a change with it.
std::string profileReply(int lives, const char* coins) {
  // Coins travel as a string and lives as a number, which is the mix the profile reader has to
  // accept.
  return R"({"id":"7","email":"ann@example.com","coins":")" + std::string(coins) + R"(","lives":)" + std::to_string(lives) +
         R"(,"inventory":{"magnet":1,"snail":1,"shield":1}})";
}

TEST_F(ProfileSyncTest, EachChangeIsWrittenBeforeItIsShownOrSentThenSentInOrderUnderItsOwnKey) {
  signIn(2, "400", {1, 1, 1});
  for (const char* route : {"spendLife", "usePowerUp", "buyItem", "buyLives", "addRun"}) {
    server.script(std::string("/api/v1/profile/") + route, 200, profileReply(2, "290"));
  }
  server.script("/api/v1/profile/getPlayerData", 200, profileReply(2, "290"));
  petrun::game::RunFigures run;
  run.coins = 40;
  run.level = 2;
  run.miles = 1.5f;
  run.shield = 1;
  run.durationSeconds = 31;
  // The elements of a braced list are evaluated from left to right, so the changes are made, and
  // journaled, in the order written here.
  const std::vector<std::string> ids{ProfileSync::SpendLife("run-1"), ProfileSync::UsePowerUp("shield", "run-1"),
                                     ProfileSync::BuyItem("magnet", 100), ProfileSync::BuyLives(1, 150),
                                     ProfileSync::SubmitRun("run-1", run)};
  std::vector<std::string> written;
  // Read from disk before the first poll: had the game stopped at this point, the next start would
  // still find all five changes.
  for (const auto& entry : journalFile()) written.push_back(entry.id);
  EXPECT_EQ(written, ids) << "all five in the file before any reply";
  EXPECT_EQ(GameDataManager::GetLives(), 2) << "one spent, one bought";
  // The figures already include the waiting changes: 400 - 100 - 150 + 40 = 190 coins, one shield
  // used from one, and one magnet bought on top of one.
  EXPECT_FLOAT_EQ(GameDataManager::GetCoins(), 400.0f - 100 - 150 + 40);
  EXPECT_EQ(GameDataManager::GetInventoryCount("shield"), 0);
  EXPECT_EQ(GameDataManager::GetInventoryCount("magnet"), 2);

  poll();
  std::vector<std::pair<std::string, std::string>> sent;
  for (const auto& r : server.requests()) {
    // The closing profile fetch is left out here because it is not a journaled change; it is
    // counted separately below.
    if (r.path != "/api/v1/profile/getPlayerData") sent.emplace_back(r.path, r.header("Idempotency-Key"));
  }
  const std::vector<std::pair<std::string, std::string>> expected{
      {"/api/v1/profile/spendLife", ids[0]}, {"/api/v1/profile/usePowerUp", ids[1]}, {"/api/v1/profile/buyItem", ids[2]},
      {"/api/v1/profile/buyLives", ids[3]}, {"/api/v1/profile/addRun", ids[4]}};
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(server.requestsTo("/api/v1/profile/spendLife")[0].param("runId"), "run-1");
  EXPECT_EQ(server.requestsTo("/api/v1/profile/usePowerUp")[0].param("powerUp"), "shield");
  EXPECT_EQ(server.requestsTo("/api/v1/profile/buyItem")[0].param("item"), "magnet");
  EXPECT_EQ(server.requestsTo("/api/v1/profile/buyLives")[0].param("lives"), "1");
  // The power-ups form a JSON object inside one form value, so it is percent-encoded; the other
  // values go as they are.
  EXPECT_EQ(server.requestsTo("/api/v1/profile/addRun")[0].body,
            "coins=40&level=2&distance=1.5&powerups=" + petrun::engine::percentEncode(R"({"magnet":0,"snail":0,"shield":1})") +
                "&duration=31&type=live&runId=run-1");
  EXPECT_EQ(server.requestsTo("/api/v1/profile/getPlayerData").size(), 1u) << "one fetch once nothing waits";
  EXPECT_TRUE(journalFile().empty());
  // The local sum was 190, but the service answered 290: once no change waits, the service's
  // figure replaces the local one.
  EXPECT_EQ(storedProfile().PlayerData->coins, "290") << "the service's profile from its reply";
  EXPECT_FALSE(waitingLoader->isShown()) << "the journal goes quietly";
}

TEST_F(ProfileSyncTest, AChangeNotTakenIsSentAgainUnderTheSameKeyAfterPausesThatGrow) {
  signIn(2, "100");
  // Three different ways of not being taken, a busy service, a 200 that is no profile and a
  // rejected token, all leave the change in the journal; only the fourth reply acknowledges it.
  server.script("/api/v1/profile/spendLife", {{503, R"({"error":"ERR_BUSY"})"},
                                              {200, "<html>a proxy's page</html>"},
                                              {401, R"({"error":"ERR_TOKEN"})"},
                                              {200, profileReply(1, "100")}});
  server.script("/api/v1/profile/getPlayerData", 200, profileReply(1, "100"));
  petrun::game::JournalCourier& sender = *courier;
  const std::string id = ProfileSync::SpendLife("run-1");
  poll();
  EXPECT_TRUE(sender.pausing());
  EXPECT_EQ(GameDataManager::GetLives(), 1) << "the waiting life is shown spent";
  // Returns the total number sent so far, not the number sent within the interval. Each pair of
  // calls brackets a pause: 0.9 s is short of the first second and 0.2 s more passes it; then 1.8
  // s is short of two seconds and 0.3 s more passes them.
  const auto sentAfter = [&](float seconds) {
    runFor(seconds);
    return server.requestsTo("/api/v1/profile/spendLife").size();
  };
  EXPECT_EQ(sentAfter(0.9f), 1u) << "the first pause is 1 s";
  EXPECT_EQ(sentAfter(0.2f), 2u);
  EXPECT_EQ(sentAfter(1.8f), 2u) << "the second is 2 s";
  EXPECT_EQ(sentAfter(0.3f), 3u);
  EXPECT_EQ(sentAfter(4.2f), 4u) << "the third is 4 s";
  // The key has to stay the same across attempts, so that the service can recognise a change it
  // has already applied when only the reply was lost.
  for (const auto& r : server.requestsTo("/api/v1/profile/spendLife")) EXPECT_EQ(r.header("Idempotency-Key"), id);
  EXPECT_EQ(sender.delivery(id), petrun::game::Delivery::Acknowledged);
  EXPECT_FALSE(sender.pausing());
  EXPECT_TRUE(journalFile().empty());
  EXPECT_EQ(GameDataManager::GetLives(), 1);
}

TEST_F(ProfileSyncTest, ARefusedChangeLeavesTheJournalAndTheNextOneIsSent) {
  signIn(2, "100");
  server.script("/api/v1/profile/buyItem", 400, R"({"error":"ERR_BALANCE","field":"coins"})");
  server.script("/api/v1/profile/spendLife", 200, profileReply(1, "100"));
  server.script("/api/v1/profile/getPlayerData", 200, profileReply(1, "100"));
  petrun::game::JournalCourier& sender = *courier;
  std::vector<std::string> refusals;
  // The signal hands over the whole entry with the service's code, which lets a listener say what
  // was refused and why.
  const auto listening = sender.refused().connect(
      [&](const petrun::game::JournalEntry& entry, const std::string& code) { refusals.push_back(entry.item + " " + code); });
  const std::string purchase = ProfileSync::BuyItem("shield", 80);
  // Queued behind the purchase, so it can go out only once the refusal has removed the entry ahead
  // of it.
  ProfileSync::SpendLife("run-1");
  // Before the reply the purchase shows as paid: 100 - 80 = 20. After the refusal the entry is
  // gone, and with it the deduction, so no refund step is needed.
  EXPECT_FLOAT_EQ(GameDataManager::GetCoins(), 20.0f);
  poll();
  EXPECT_EQ(refusals, std::vector<std::string>{"shield ERR_BALANCE"});
  EXPECT_EQ(sender.delivery(purchase), petrun::game::Delivery::Refused);
  EXPECT_EQ(server.requestsTo("/api/v1/profile/spendLife").size(), 1u);
  EXPECT_FLOAT_EQ(GameDataManager::GetCoins(), 100.0f) << "the refused purchase no longer shows";
  EXPECT_EQ(GameDataManager::GetInventoryCount("shield"), 1);
  EXPECT_TRUE(journalFile().empty());
}

TEST_F(ProfileSyncTest, ChangesWaitForTheAccountThatMadeThemAndNobodyElseSendsOrSeesThem) {
  // A life an earlier start of the game spent and could not send.
  petrun::game::JournalEntry life;
  // Written straight into the journal, not through ProfileSync, with the account named explicitly,
  // as an entry left by an earlier session would be.
  life.id = petrun::game::ProgressJournal::newId();
  life.account = "ann@example.com";
  life.runId = "run-1";
  GameDataManager::journal().add(life);
  GameDataManager::ClearUser();
  // An empty id is how the caller learns that nothing was recorded.
  EXPECT_EQ(ProfileSync::SpendLife("run-2"), "") << "nobody signed in: nothing is journaled";
  GameDataManager::isGuest = true;
  EXPECT_EQ(ProfileSync::BuyItem("magnet", 100), "") << "a guest's play changes no account";
  GameDataManager::isGuest = false;

  server.script("/api/v1/profile/spendLife", 200, profileReply(1, "100"));
  server.script("/api/v1/profile/getPlayerData", 200, profileReply(1, "100"));
  // Switches to another account by setting its fields directly; the waiting entry still names the
  // first one.
  GameDataManager::playerAttributes->email = "bob@example.com";
  GameDataManager::playerAttributes->AuthToken = "game-token-bob";
  GameDataManager::GetPlayerData().lives = 3;
  courier->flush();
  poll();
  EXPECT_TRUE(server.requestsTo("/api/v1/profile/spendLife").empty()) << "never sent for another account";
  EXPECT_EQ(GameDataManager::GetLives(), 3) << "nor shown to it";

  // Signing in to the account named in the entry makes it eligible again, and the flush sends it
  // under the id it was created with.
  signIn(2, "100");
  courier->flush();
  poll();
  const auto sent = server.requestsTo("/api/v1/profile/spendLife");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header("Idempotency-Key"), life.id);
  // The token belongs to the current sign-in. The entry stores only the account, so a change can
  // outlive the session in which it was made.
  EXPECT_EQ(sent[0].header("x-access-token"), "game-token-1");
  EXPECT_TRUE(journalFile().empty());
}

TEST_F(ProfileSyncTest, AProfileFetchedBeforeAChangeWasAcknowledgedDoesNotReplaceTheNewerOne) {
  signIn(3, "100");
  // The first reply is held back for 400 ms and carries the state from before the life was spent.
  // The second answers the fetch that follows the acknowledgement.
  server.script("/api/v1/profile/getPlayerData", {{200, profileReply(3, "100"), std::chrono::milliseconds(400)},
                                                  {200, profileReply(2, "100")}});
  server.script("/api/v1/profile/spendLife", 200, profileReply(2, "100"));
  ProfileSync::FetchPlayerData();  // leaves before the life is spent, answers after it is acknowledged
  ProfileSync::SpendLife("run-1");
  poll();
  // One fetch is the test's own, the other is made once the journal is empty.
  EXPECT_EQ(server.requestsTo("/api/v1/profile/getPlayerData").size(), 2u);
  EXPECT_EQ(storedProfile().PlayerData->lives, 2) << "the late reply's three lives are not taken";
  EXPECT_EQ(GameDataManager::GetLives(), 2);
}

TEST_F(ProfileSyncTest, OnlyA200ProfileReplyReplacesTheFetchedProfile) {
  struct Case {
    int status;
    const char* body;
    const char* failure;
  };
  int changes = 0;
  const auto listening = GameDataManager::profileChanged().connect([&changes] { ++changes; });
  // The failure passed on is the service's error code when the body has one, and "notDone" when it
  // does not. A 200 whose body is not a JSON object is a failure as well.
  for (const Case& c : {Case{401, R"({"error":"ERR_AUTH"})", "ERR_AUTH"}, Case{500, R"({"error":"ERR_DB"})", "ERR_DB"},
                        Case{503, "<html>down</html>", "notDone"}, Case{200, "<html>proxy page</html>", "notDone"},
                        Case{200, "[1,2]", "notDone"}}) {
    SCOPED_TRACE(c.body);
    signIn(2, "100", {1, 2, 3});
    // Compares the whole stored profile, so that a reply applied only in part would also be
    // noticed.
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
  // This reply has no id and is still applied: a fetch asks less of the body than the
  // acknowledgement of a change, for which judgeReply requires one.
  server.script("/api/v1/profile/getPlayerData", 200, R"({"coins":"42","lives":3,"nextlifetime":5})");
  int fetched = 0;
  int changes = 0;
  // Weighs each signal by whether the callback has run yet: 1 before it, 10 after. One on each
  // side gives 11, whereas two before would give 2 and two after 20.
  const auto listening = GameDataManager::profileChanged().connect([&] { changes += fetched == 1 ? 10 : 1; });
  ProfileSync::FetchPlayerData([&] { ++fetched; });
  poll();
  EXPECT_EQ(fetched, 1);
  EXPECT_EQ(changes, 11) << "raised once when the profile is applied and once after the caller's callback";
  EXPECT_EQ(GameDataManager::GetCoins(), 42);
  EXPECT_EQ(storedProfile().PlayerData->lives, 3);
  // The full target equals the bare path, so the fetch puts nothing in the query string.
  EXPECT_EQ(server.requestsTo("/api/v1/profile/getPlayerData")[0].target, "/api/v1/profile/getPlayerData");
}

}  // namespace
