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

constexpr const char* kEmail = "ann@example.com";

class GameAgainstService : public petrun::test::ServiceAppFixture {
 protected:
  void signIn() { ServiceAppFixture::signIn(kEmail); }
};
}  // namespace

TEST_F(GameAgainstService, SignInFetchTheProfileSpendALifeAndKeepTheRunsCoins) {
  signIn();
  bool sessionValid = false;
  session->whenValid([&](const petrun::game::SessionResult& result) { sessionValid = result.valid(); });
  settle();
  EXPECT_TRUE(sessionValid);

  ProfileSync::FetchPlayerData();
  settle();
  EXPECT_EQ(GameDataManager::GetLives(), 3) << "a new player starts with full lives";

  ProfileSync::AddLives(-1, nullptr, nullptr);
  settle();
  serviceClockAheadMs += 10'000;  // the run lasts ten seconds on the service's clock: the coins are earned in time
  ProfileSync::SaveRunCoins(40, nullptr, nullptr, 0);
  settle();
  ProfileSync::FetchPlayerData();
  settle();
  EXPECT_EQ(GameDataManager::GetLives(), 2);
  EXPECT_FLOAT_EQ(GameDataManager::GetCoins(), 40.0f);
  EXPECT_GT(GameDataManager::GetNextLifeTime(), GameDataManager::GetServerTime()) << "a life is on its way back";
  EXPECT_FALSE(mesgBar->isShown()) << mesgBar->text();
}

TEST_F(GameAgainstService, AnExpiredGameTokenIsRenewedOnceAndTheRequestRepeated) {
  signIn();
  GameDataManager::playerAttributes->AuthToken = "no-longer-valid";
  ProfileSync::FetchPlayerData();
  settle();
  EXPECT_NE(session->token(Auth::Game), "no-longer-valid") << "the session signed in again";
  EXPECT_EQ(GameDataManager::GetLives(), 3) << "the repeated fetch applied the profile";
}
