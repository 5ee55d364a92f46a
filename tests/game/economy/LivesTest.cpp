/*
 * Tests buying lives and the countdown to the next free one, from the tap on an offer to the
 * request the service receives. The panel tests hold the service clock at a fixed time and move it
 * by hand, so the countdown text is exact, while engine frames drive the ticks. Answers come from
 * a scripted loopback server, whose list of requests shows what was sent and, as often, that
 * nothing was. The last test runs the lives display against a service that keeps naming a life
 * already due, and counts how often it asks.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hud/LivesGadget.h"
#include "game/economy/LivesItem.h"
#include "game/economy/PurchaseLivesPanel.h"
#include "game/scenes/EconomyPanels.h"
#include "game/state/ServerClock.h"
#include "support/LoopbackServiceFixture.h"

namespace {

using petrun::game::GameDataManager;
using petrun::game::ServerClock;

/// The lives panel as the menu builds it, a service clock held still, and a scripted service.
class LivesPanelTest : public petrun::test::LoopbackServiceFixture {
 protected:
  void SetUp() override {
    LoopbackServiceFixture::SetUp();
    // The clock stands still however many frames run, so a countdown changes only when a test sets
    // a later time.
    ServerClock::instance().setDeviceClock([] { return kNow; });
    manager();
    auto& canvas = engine.scenes().activeScene().createObject("Canvas");
    canvas.addComponent<petrun::engine::Canvas>();
    panel = petrun::game::buildEconomyPanels(canvas).lives;
  }
  void TearDown() override {
    // The clock is a single shared object that outlives the fixture, so the fixed time must not
    // stay behind for later tests.
    ServerClock::instance().setDeviceClock(nullptr);
    LoopbackServiceFixture::TearDown();
  }
  // The player data is complete before the panel becomes active, because the panel shows the
  // counts and the timer on opening. The seconds become milliseconds after kNow; a negative number
  // names a life already due.
  void open(int lives, std::string coins, double nextLifeInSeconds) {
    signIn(lives, std::move(coins));
    GameDataManager::GetPlayerData().nextlifetime = static_cast<int64_t>(kNow + nextLifeInSeconds * 1000);
    panel->gameObject().setActive(true);
    engine.runFrames(1);
  }
  std::string timer() const { return panel->TimerText->text(); }
  // The checked at() turns a missing offer into an exception rather than a read past the array.
  petrun::game::LivesItem& offer(std::size_t i) const { return *panel->buttonArray.at(i); }

  static constexpr double kNow = 1.75e12;
  petrun::game::PurchaseLivesPanel* panel = nullptr;
};

TEST_F(LivesPanelTest, FullLivesReadFullWithoutATickAndFewerCountDownToTheNextLife) {
  open(3, "500", 845);
  EXPECT_EQ(timer(), "Full ");
  EXPECT_FALSE(panel->NextLifeCaption->activeSelf()) << "no \"Next free life in\" over \"Full\"";
  EXPECT_FALSE(panel->isInvoking("tick"));
  EXPECT_EQ(panel->LifeText->text(), "3");
  panel->gameObject().setActive(false);

  // 845 s are 14 minutes and 5 seconds.
  open(2, "500", 845);
  EXPECT_EQ(timer(), "00 hr 14 min 05 sec") << "shown on opening, before the first tick";
  EXPECT_TRUE(panel->NextLifeCaption->activeSelf());
  // One second later on the service clock; the 61 frames after it, just over a second, let one
  // tick read the new time.
  ServerClock::instance().setDeviceClock([] { return kNow + 1000.0; });
  engine.runFrames(61);
  EXPECT_EQ(timer(), "00 hr 14 min 04 sec");
  EXPECT_TRUE(panel->isInvoking("tick"));
  EXPECT_TRUE(server.requests().empty()) << "the panel never fetches on its own";
}

TEST_F(LivesPanelTest, ANextLifeInThePastShowsZeroOnTheNextTickThenADash) {
  // The life was due 30 s ago. The zero named in the title is gone by now: what is checked is the
  // final dash, with the tick stopped and nothing fetched.
  open(2, "500", -30);
  engine.runFrames(61);
  EXPECT_EQ(timer(), "-");
  EXPECT_FALSE(panel->isInvoking("tick"));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(LivesPanelTest, TheCapAndTheBalanceAreTestedBeforeAnythingIsSent) {
  struct Case {
    int lives;
    std::string coins;
    std::size_t offer;
    std::string message;
    bool shaken;
  };
  // One life costs 150 coins. The cap gives a message as well as a shake, a lack of coins only the
  // shake.
  const Case cases[] = {
      {3, "1000", 0, "You can only have three LIVES at a time", true},  // enough coins, but full
      {2, "1000", 1, "You can only have three LIVES at a time", true},  // 2 + 2 passes the cap
      {2, "149", 0, "", true},                                          // 1 coin short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lives);
    // Hiding the bar and running 1.5 s keeps a message from the case before from being taken for
    // this one's.
    mesgBar->hide();
    engine.runFrames(90);
    open(c.lives, c.coins, 600);
    auto& button = offer(c.offer).buyButton->gameObject();
    const float restX = button.transform().localPosition().x;
    // The colour follows the coins alone: with three lives and 1000 coins the button is still
    // orange, although the tap is refused.
    EXPECT_EQ(offer(c.offer).buttonBg->sprite(), GameDataManager::GetCoins() < offer(c.offer).itemCost ? "button_gray" : "button_orange");
    offer(c.offer).onTap();
    EXPECT_EQ(mesgBar->isShown() ? mesgBar->text() : "", c.message);
    EXPECT_EQ(button.transform().localPosition().x != restX, c.shaken);
    // Gives a request sent by mistake the chance to arrive before the list is found empty.
    poll();
    EXPECT_TRUE(server.requests().empty());
    panel->gameObject().setActive(false);
  }
}

TEST_F(LivesPanelTest, ALifeBoughtIsOneChangeAndARefusedOneShowsTheServicesCountsAgain) {
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted);
    mesgBar->hide();
    engine.runFrames(90);
    open(2, "150", 600);
    // What the service will answer. For a refused purchase it stays a copy of the present state, 2
    // lives and 150 coins, so the counts shown afterwards must be unchanged.
    petrun::protocol::PlayerData after = GameDataManager::GetPlayerData();
    if (accepted) {
      after.lives = 3;
      after.coins = "0";
      after.nextlifetime = 0;
    }
    server.script("/api/v2/auth/check", 200, "{}");
    server.script("/api/v1/profile/getPlayerData", 200, petrun::protocol::player_json::write(after));
    server.script("/api/v1/profile/buyLives", accepted ? 200 : 400,
                  accepted ? petrun::protocol::player_json::write(after) : R"({"error":"ERR_LIVES"})");
    // The server keeps its requests through both passes, so the second pass already starts with
    // one purchase in the list.
    const std::size_t before = server.requestsTo("/api/v1/profile/buyLives").size();
    offer(0).onTap();
    poll();
    const auto bought = server.requestsTo("/api/v1/profile/buyLives");
    ASSERT_EQ(bought.size(), before + 1);
    // The number of lives bought, not the new total of 3.
    EXPECT_EQ(bought.back().param("lives"), "1");
    EXPECT_TRUE(server.requestsTo("/api/v1/profile/updatePlayerData").empty());
    EXPECT_EQ(GameDataManager::GetLives(), accepted ? 3 : 2);
    EXPECT_FLOAT_EQ(GameDataManager::GetCoins(), accepted ? 0.0f : 150.0f);
    EXPECT_EQ(panel->LifeText->text(), accepted ? "3" : "2");
    EXPECT_EQ(mesgBar->isShown() ? mesgBar->text() : "", accepted ? "" : "Purchase failed, please try again");
    if (accepted) {
      EXPECT_EQ(timer(), "Full ") << "the full count stops the countdown";
      EXPECT_EQ(offer(0).buttonBg->sprite(), "button_gray");
    }
    panel->gameObject().setActive(false);
  }
}

/// The lives display against a service whose profile keeps naming a next life in the past (its
/// clock far ahead, or lives out of range): the display asks again no sooner than every 10 s.
class LivesDueTest : public petrun::test::LoopbackServiceFixture {
 protected:
  void TearDown() override {
    ServerClock::instance().setDeviceClock(nullptr);
    LoopbackServiceFixture::TearDown();
  }
};

TEST_F(LivesDueTest, AServiceThatKeepsNamingAPastLifeIsAskedAtMostOnceInTenSeconds) {
  const struct {
    int lives;
    double serviceAheadMs;
  } cases[] = {{-5, 0.0}, {1, 4.1e12 - 1.75e12}};  // lives out of range; a service clock in 2100
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lives);
    ServerClock::instance().setDeviceClock([] { return 1.75e12; });
    // The time of the last fetch is static. Left from the case before, it would hold back the
    // first request of this one and upset the count.
    GameDataManager::livesFetchedAt.reset();
    signIn(c.lives);
    petrun::protocol::PlayerData held = GameDataManager::GetPlayerData();
    held.currentTime = static_cast<int64_t>(1.75e12 + c.serviceAheadMs);
    // The next life is due a minute before the service's own time, and every answer repeats the
    // same profile, so fetching never settles it. Only the ten-second limit keeps the display from
    // asking again at once.
    held.nextlifetime = held.currentTime - 60'000;
    server.script("/api/v1/profile/getPlayerData", 200, petrun::protocol::player_json::write(held));
    manager();
    auto& gadgetObject = engine.scenes().activeScene().createObject("LivesGadget");
    auto& gadget = gadgetObject.addComponent<petrun::game::LivesGadget>();
    gadget.TimerText = &gadgetObject.addComponent<petrun::engine::Text>();
    const auto fetches = [&] { return server.requestsTo("/api/v1/profile/getPlayerData").size(); };
    const std::size_t before = fetches();
    // 2100 frames: after the request at 31 s the next would come at 41 s, past the end, so exactly
    // four fit.
    for (int frame = 0; frame < 35 * 60; ++frame) {  // 35 s
      engine.runFrames(1);
      if (http.inFlight() > 0) poll();
    }
    EXPECT_EQ(fetches() - before, 4u) << "asked at 1, 11, 21 and 31 s";
    EXPECT_EQ(gadget.TimerText->text(), "00:00:00");
    // The frame after destroy lets the object go before the next case; two displays at once could
    // both ask and spoil its count.
    gadgetObject.destroy();
    engine.runFrames(1);
  }
}

}  // namespace
