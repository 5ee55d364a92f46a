// The game's own request pipeline and profile operations against a real petrun-service.
#include <gtest/gtest.h>

#include "game/net/ProfileSync.h"
#include "game/net/Session.h"
#include "game/state/GameDataManager.h"
#include "support/ServiceAppFixture.h"

namespace {
using petrun::game::Auth;
using petrun::game::GameDataManager;
using petrun::game::ProfileSync;

// The journal is looked up by this same address below, so the sign-in and the pending check
// concern one player.
constexpr const char* kEmail = "ann@example.com";

class GameAgainstService : public petrun::test::ServiceAppFixture {
 protected:
  // Hides the fixture's one-argument version, so the base call must be qualified: an unqualified
  // signIn(kEmail) would find only this overload and not compile.
  void signIn() { ServiceAppFixture::signIn(kEmail); }
};
}  // namespace

TEST_F(GameAgainstService, SignInFetchTheProfileSpendALifeAndKeepTheRunsCoinsAndDistance) {
  signIn();
  bool sessionValid = false;
  // The callback writes to a local by reference, so settle() has to run before the flag is read.
  session->whenValid([&](const petrun::game::SessionResult& result) { sessionValid = result.valid(); });
  settle();
  EXPECT_TRUE(sessionValid);

  ProfileSync::FetchPlayerData();
  settle();
  EXPECT_EQ(GameDataManager::GetLives(), 3) << "a new player starts with full lives";

  // The same run id goes to SubmitRun below, which ties the life spent to the run's result.
  ProfileSync::SpendLife("run-1");
  settle();
  serviceClockAheadMs += 10'000;  // the run lasts ten seconds on the service's clock: the coins are earned in time
  petrun::game::RunFigures run;
  run.coins = 40;
  run.miles = 0.5f;
  // Nine seconds fits inside the ten the service's clock was moved on.
  run.durationSeconds = 9;
  ProfileSync::SubmitRun("run-1", run);
  settle();
  EXPECT_TRUE(GameDataManager::journal().pendingFor(kEmail).empty()) << "both changes acknowledged";
  // One life spent from three leaves 2; the balance is compared as text.
  EXPECT_EQ(GameDataManager::GetPlayerData().lives, 2) << "the service's own profile";
  EXPECT_EQ(GameDataManager::GetPlayerData().coins, "40");
  EXPECT_FLOAT_EQ(GameDataManager::GetDistance(), 0.5f);
  EXPECT_GT(GameDataManager::GetNextLifeTime(), GameDataManager::GetServerTime()) << "a life is on its way back";
  EXPECT_FALSE(mesgBar->isShown()) << mesgBar->text();
}

TEST_F(GameAgainstService, AnExpiredGameTokenIsRenewedOnceAndTheRequestRepeated) {
  signIn();
  // Overwrites just the game token after a good sign-in, so the fetch starts with a token the
  // service refuses.
  GameDataManager::playerAttributes->AuthToken = "no-longer-valid";
  ProfileSync::FetchPlayerData();
  settle();
  EXPECT_NE(session->token(Auth::Game), "no-longer-valid") << "the session signed in again";
  EXPECT_EQ(GameDataManager::GetLives(), 3) << "the repeated fetch applied the profile";
}
