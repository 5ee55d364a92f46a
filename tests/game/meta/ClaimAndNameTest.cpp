/*
 * Exercises two menu panels against a scripted loopback service: claiming a reward for 5000 coins
 * and saving a player name. In both, the service has the final word: the local profile changes
 * after a confirmed reply and stays as it was after a refusal or a malformed answer. The tests
 * script the replies, build and open the panel, click, then compare the requests sent, the stored
 * profile and the message bar. The loops build the panels once and reuse them, closing the panel
 * between cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "game/meta/ClaimPanel.h"
#include "game/state/GameDataManager.h"
#include "game/meta/MetaPanelsFixture.h"

namespace {

using petrun::game::GameDataManager;

class ClaimPanelTest : public petrun::test::MetaPanelsFixture {
 protected:
  // The base fixture has to be set up before its server is used. With the profile save scripted to
  // succeed, a test that finds no such request knows that the panel did not send one.
  void SetUp() override {
    MetaPanelsFixture::SetUp();
    server.script("/api/v1/profile/updatePlayerData", 200, "{}");
  }
  petrun::engine::GameObject* claim() const { return panels.claimPanel; }
  float fill() const { return child(claim(), "Window/Bar/Fill").getComponent<petrun::engine::Image>()->fillAmount(); }
  std::size_t claims() const { return server.requestsTo("/api/v1/rewards/updateUserRewards").size(); }
  void waitProgress() { engine.runFrames(40); }  // 0.67 s: the 0.5 s count has ended
};

TEST_F(ClaimPanelTest, BelowTheClaimAmountTheButtonIsGreyAndSendsNothing) {
  signIn(2, "4999");
  build();
  open(claim());
  waitProgress();
  EXPECT_EQ(sprite(claim(), "Window/ClaimButton"), "button_gray");
  // 4999 / 5000 is 0.9998. The tolerance of 0.0001 is narrow enough to tell that from a full bar.
  EXPECT_NEAR(fill(), 4999.0f / 5000.0f, 1e-4f);
  EXPECT_EQ(text(claim(), "Window/CoinText"), "4999");
  click(claim(), "Window/ClaimButton");
  EXPECT_EQ(claims(), 0u);
}

TEST_F(ClaimPanelTest, AConfirmedClaimShowsWhatTheServiceLeftOfTheBalance) {
  signIn(2, "7000");
  server.script("/api/v1/rewards/updateUserRewards", 200, R"({"message":"Success"})");
  // Prepares the profile the service reports after the claim: 7000 - 5000 = 2000 coins. The panel
  // has to show this fetched balance.
  petrun::protocol::PlayerData paid = GameDataManager::GetPlayerData();
  paid.coins = "2000";
  server.script("/api/v1/profile/getPlayerData", 200, petrun::protocol::player_json::write(paid));
  build();
  open(claim());
  waitProgress();
  EXPECT_EQ(sprite(claim(), "Window/ClaimButton"), "button_green");
  // 7000 / 5000 would be 1.4, but the fill stops at 1.
  EXPECT_FLOAT_EQ(fill(), 1.0f) << "more than the amount fills the bar";
  click(claim(), "Window/ClaimButton");
  poll();
  waitProgress();
  const auto sent = server.requestsTo("/api/v1/rewards/updateUserRewards");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "/api/v1/rewards/updateUserRewards?wallet=ann@example.com");
  EXPECT_EQ(sent[0].body, "coins=5000");
  // 2000 / 5000 = 0.4. The balance is below the claim amount again, so the button turns grey too.
  EXPECT_NEAR(fill(), 0.4f, 1e-6f);
  EXPECT_EQ(text(claim(), "Window/CoinText"), "2000");
  EXPECT_EQ(sprite(claim(), "Window/ClaimButton"), "button_gray");
  EXPECT_EQ(storedProfile().PlayerData->coins, "2000");
  EXPECT_TRUE(server.requestsTo("/api/v1/profile/updatePlayerData").empty()) << "the service paid the claim itself";
}

// A status of 200 is not enough: an error text, a wrong JSON shape, a null message and a refused
// token all leave the 5000 coins in place. ERR_BALANCE gets a message of its own.
TEST_F(ClaimPanelTest, AClaimNotConfirmedChangesNothingAndSaysSo) {
  const struct {
    int status;
    const char* reply;
    const char* shown;  ///< on the message bar; the pipeline speaks for a refused token
  } cases[] = {
      {403, R"({"success":null,"error":"ERR_WALLET","field":"wallet"})", "The reward could not be claimed"},
      {403, R"({"error":"ERR_BALANCE"})", "Your coins on the service do not reach a reward yet"},
      {200, R"({"message":"ERR_WALLET"})", "The reward could not be claimed"},
      {200, "[]", "The reward could not be claimed"},
      {200, R"({"message":null})", "The reward could not be claimed"},
      {200, "Invalid Token", "The game service turned the request down. Your progress is kept on this device."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    signIn(2, "5000");
    mesgBar->hide();
    // After hide() the bar gets 1.5 s to clear, so the message of the previous case cannot be
    // taken for this one's.
    engine.runFrames(90);
    // Queued twice, so a repeated attempt would meet the same answer.
    server.script("/api/v1/rewards/updateUserRewards", {{c.status, c.reply}, {c.status, c.reply}});
    if (!panels.claimPanel) build();
    open(claim());
    click(claim(), "Window/ClaimButton");
    poll();
    EXPECT_EQ(GameDataManager::GetCoins(), 5000.0f);
    EXPECT_TRUE(server.requestsTo("/api/v1/profile/updatePlayerData").empty());
    EXPECT_EQ(mesgBar->isShown() ? mesgBar->text() : "", c.shown);
    close(claim());
  }
}

TEST_F(ClaimPanelTest, TheWalletValueCannotChangeTheRequest) {
  signIn(2, "5000");
  // The address doubles as the wallet value and is filled with characters that mean something in a
  // URL. Unescaped, "&" would start a second parameter and "#" would cut the query short; the
  // expected target shows them as %26 and %23, while "+" and "@" stay as they are.
  GameDataManager::SetEmail("a&coins=1#b%c d+e@example.com");
  server.script("/api/v1/rewards/updateUserRewards", 200, R"({"message":"nope"})");
  build();
  open(claim());
  click(claim(), "Window/ClaimButton");
  const auto sent = server.requestsTo("/api/v1/rewards/updateUserRewards");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "/api/v1/rewards/updateUserRewards?wallet=a%26coins%3D1%23b%25c%20d+e@example.com");
  EXPECT_EQ(sent[0].param("wallet"), "a&coins=1#b%c d e@example.com") << "one query value (this test server reads \"+\" as a space)";
  EXPECT_EQ(sent[0].body, "coins=5000");
}

class NamePanelTest : public petrun::test::MetaPanelsFixture {
 protected:
  petrun::engine::GameObject* names() const { return panels.userNamePanel; }
  petrun::engine::InputField& input() const { return *child(names(), "Window/NameInput").getComponent<petrun::engine::InputField>(); }
  float inputX() const { return child(names(), "Window/NameInput").transform().localPosition().x; }
};

TEST_F(NamePanelTest, ARefusedNameShakesTheInputAndSendsNothing) {
  signIn();
  build();
  open(names());
  // Read once before the loop, so a shake that ended slightly off would show up instead of
  // becoming the next case's rest position.
  const float restX = inputX();
  // An empty name, a non-ASCII letter, a dot, an at sign and a tab are refused. The next test
  // shows that letters, digits, underscore, space and hyphen pass.
  for (const char* name : {"", "Jos\xC3\xA9", "ann.b", "ann@x", "tab\tname"}) {
    SCOPED_TRACE(name);
    input().setText(name);
    click(names(), "Window/SaveButton");
    EXPECT_GT(inputX(), restX + 20.0f) << "pushed to the right";
    engine.runFrames(60);  // 1 s: the 0.7 s shake has settled
    EXPECT_FLOAT_EQ(inputX(), restX);
  }
  EXPECT_TRUE(server.requestsTo("/api/v1/profile/updatePlayerData").empty());
  EXPECT_TRUE(names()->activeSelf());
}

TEST_F(NamePanelTest, AnAcceptedNameIsSavedOnTheServiceThenLocallyAndClosesThePanel) {
  for (const char* name : {"Player_1", "a b-c"}) {
    SCOPED_TRACE(name);
    signIn();
    server.script("/api/v1/profile/updatePlayerData", 200, R"({"message":"ok"})");
    if (!panels.userNamePanel) build();
    int refreshes = 0;
    const auto connection = GameDataManager::profileChanged().connect([&refreshes] { ++refreshes; });
    open(names());
    input().setText(name);
    click(names(), "Window/SaveButton");
    const auto sent = server.requestsTo("/api/v1/profile/updatePlayerData");
    ASSERT_FALSE(sent.empty());
    // The last request is the one to look at, since more than one save may have been sent.
    EXPECT_EQ(sent.back().param("name"), name);
    EXPECT_EQ(sent.back().param("isinitialized"), "True");
    EXPECT_EQ(storedProfile().PlayerData->name, name);
    EXPECT_FALSE(names()->activeSelf());
    EXPECT_GE(refreshes, 1) << "the menu hears about the new name";
  }
}

TEST_F(NamePanelTest, ANameTheServiceDidNotTakeKeepsThePanelOpen) {
  const struct {
    int status;
    const char* body;
    const char* shown;  ///< on the message bar; the pipeline speaks for a refused token
  } cases[] = {
      {200, "Invalid Token", "The game service turned the request down. Your progress is kept on this device."},
      {400, R"({"error":"ERR_FIELD","field":"name"})", ""},
      {409, R"({"error":"ERR_NAME_TAKEN","field":"name"})", "That name is taken"},
  };
  for (const auto& [status, body, shown] : cases) {
    SCOPED_TRACE(body);
    signIn();
    mesgBar->hide();
    engine.runFrames(90);
    server.script("/api/v1/profile/updatePlayerData", {{status, body}});
    // Signing in is refused as well, so a fresh login could not rescue the save after the token
    // was turned down.
    server.script("/api/v1/auth/login", 200, "Invalid Token");
    if (!panels.userNamePanel) build();
    open(names());
    input().setText("Player_1");
    click(names(), "Window/SaveButton");
    poll();
    EXPECT_TRUE(names()->activeSelf());
    // The typed name must not reach the stored profile, which had none before the attempt.
    EXPECT_EQ(storedProfile().PlayerData->name, std::nullopt);
    // An empty expectation means the bar stays hidden, as for the ERR_FIELD reply.
    EXPECT_EQ(mesgBar->isShown() ? mesgBar->text() : "", shown);
    close(names());
  }
}

}  // namespace
