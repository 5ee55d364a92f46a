/*
 * Taps the HUD's power-up buttons in practice and live runs and checks where the shown count comes
 * from, what a tap spends and how long its consequences last. A button draws on two stocks: the
 * pool picked up during the run, held in GameDataManager statics, and in a live run also the
 * player's inventory, whose use goes to the journal. An accepted tap starts a 10 s effect and a 25
 * s lock-out, and both stand still while the run is paused or over. The stocks are filled before
 * the first frames run.
 */
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/services/FileIO.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hud/PauseUIPanel.h"
#include "game/run/Hero.h"
#include "protocol/PlayerJson.h"

namespace petrun::game {
namespace {

class PowerUpButtonTest : public testing::Test {
 protected:
  /// A live run of a signed-in player with this inventory and run pool of magnets.
  void startLive(int inventoryMagnets, int poolMagnets) {
    world.signIn(3, {inventoryMagnets, 0, 0});
    start(poolMagnets);
  }
  // Writes the magnet pool but leaves the shield and snail pools as they are, so a test may set
  // those beforehand. The run mode also has to be chosen before this call.
  void start(int poolMagnets) {
    GameDataManager::localMagnet = poolMagnets;
    world.frames(2);
    world.holdCountdown();
  }
  PowerUpButton& magnet() { return *world.hud().magnetBtn; }
  PowerUpButton& shield() { return *world.hud().shieldBtn; }
  /// The magnets of the inventory the journal holds as used.
  int journaledMagnets() {
    int used = 0;
    for (const JournalEntry& entry : GameDataManager::journal().pendingFor("ann@example.com")) {
      // Matching on the run id keeps entries of other runs out of the count.
      if (entry.kind == ChangeKind::UsePowerUp && entry.item == "magnet" && entry.runId == world.manager().runId) ++used;
    }
    return used;
  }

  test::HudWorld world;
};

TEST_F(PowerUpButtonTest, TheRunPoolIsSpentBeforeTheInventoryWhoseUseIsJournaledAtTheTap) {
  startLive(3, 2);
  EXPECT_EQ(magnet().countTxt->text(), "5");
  // With 2 in the pool and 3 in the inventory the button starts at 5. Taps one and two empty the
  // pool, so the inventory stays at 3 and nothing is journaled. The third tap takes the inventory
  // to 2 and leaves one journal entry, 3 - 2.
  const std::pair<const char*, int> afterTaps[] = {{"4", 3}, {"3", 3}, {"2", 2}};
  for (const auto& [shown, inventory] : afterTaps) {
    magnet().magnetActivate();
    EXPECT_EQ(magnet().countTxt->text(), shown);
    EXPECT_EQ(GameDataManager::GetInventoryCount("magnet"), inventory);
    EXPECT_EQ(journaledMagnets(), 3 - inventory);
    // Waits out the lock-out with 0.1 s to spare, otherwise the next tap of the loop would be
    // ignored.
    world.seconds(PowerUpButton::kFreezeSeconds + 0.1f);
  }
  EXPECT_EQ(GameDataManager::localMagnet, 0);
  EXPECT_EQ(world.hud().powerUpUsed.magnet, 3);
}

TEST_F(PowerUpButtonTest, APracticeRunCountsAndSpendsOnlyThePickedUpPool) {
  world.signIn(3, {4, 0, 4});
  GameDataManager::isPractice = true;
  start(1);
  // The inventory's 4 magnets stay out of a practice run: the button shows 1, not 5, and the tap
  // below leaves the 4 untouched.
  EXPECT_EQ(magnet().countTxt->text(), "1");
  EXPECT_EQ(shield().countTxt->text(), "0");
  magnet().magnetActivate();
  EXPECT_EQ(magnet().countTxt->text(), "0");
  EXPECT_EQ(GameDataManager::GetInventoryCount("magnet"), 4);
  EXPECT_TRUE(Hero::instance()->magnetOn());
}

TEST_F(PowerUpButtonTest, ATapAtZeroShakesAndChangesNothingEvenDuringAnotherEffect) {
  startLive(0, 1);
  magnet().magnetActivate();
  world.seconds(PowerUpButton::kFreezeSeconds + 0.1f);  // the lock-out is over, the magnet's effect too
  magnet().magnetActivate();  // count 0 now
  // The rest position is read before the tap, because the refusal moves the button 30 units at
  // once and lets it swing back within a second.
  const float rest = shield().transform().localPosition().x;
  shield().shildActivate();  // shield count 0 as well
  EXPECT_FALSE(shield().isFreez);
  EXPECT_FALSE(shield().shieldActivateFlag);
  EXPECT_EQ(world.hud().powerUpUsed.shield, 0);
  EXPECT_EQ(world.hud().powerUpUsed.magnet, 1);
  EXPECT_NEAR(shield().transform().localPosition().x, rest + 30.0f, 1e-3f) << "the refusal shakes the button";
  world.seconds(1.0f);
  EXPECT_NEAR(shield().transform().localPosition().x, rest, 1e-3f);
}

TEST_F(PowerUpButtonTest, ATapDuringTheLockOutIsIgnoredAndTheLockEndsAfter25Seconds) {
  startLive(0, 3);
  magnet().magnetActivate();
  // At 11 s the 10 s effect is over but the 25 s lock still holds, so the next tap leaves the
  // count at 2. The 15 s added further down bring the clock to 26 s, past the lock, and a tap is
  // accepted again.
  world.seconds(PowerUpButton::kEffectSeconds + 1.0f);
  EXPECT_FALSE(magnet().magnetActivateFlag) << "the effect lasts 10 s";
  EXPECT_FALSE(Hero::instance()->magnetOn());
  magnet().magnetActivate();
  EXPECT_EQ(magnet().count, 2) << "locked: nothing spent";
  EXPECT_EQ(world.hud().powerUpUsed.magnet, 1);
  world.seconds(PowerUpButton::kFreezeSeconds - PowerUpButton::kEffectSeconds);
  EXPECT_FALSE(magnet().isFreez);
  EXPECT_FLOAT_EQ(magnet().freezProgressImage->fillAmount(), 0.0f);
  magnet().magnetActivate();
  EXPECT_EQ(magnet().count, 1);
}

TEST_F(PowerUpButtonTest, PauseHoldsBothFillsAndResumeContinuesThem) {
  // Set ahead of startLive, which overwrites the magnet pool alone, so this one shield is what the
  // button can spend.
  GameDataManager::localShield = 1;
  startLive(0, 0);
  shield().shildActivate();
  world.seconds(4.0f);
  const float effect = shield().fillGreen->fillAmount();
  const float lock = shield().freezProgressImage->fillAmount();
  // After 4 s the effect has 6 of its 10 s left, a fill of 0.6, and the lock 21 of its 25 s, a
  // fill of 0.84.
  EXPECT_NEAR(effect, 0.6f, 0.01f);
  EXPECT_NEAR(lock, 1.0f - 4.0f / 25.0f, 0.01f);
  world.hud().pauseBtnHandler();
  world.frames(1);
  const float pausedEffect = shield().fillGreen->fillAmount();
  const float pausedLock = shield().freezProgressImage->fillAmount();
  EXPECT_NEAR(pausedEffect, effect, 0.01f);
  world.seconds(5.0f);
  EXPECT_FLOAT_EQ(shield().fillGreen->fillAmount(), pausedEffect);
  EXPECT_FLOAT_EQ(shield().freezProgressImage->fillAmount(), pausedLock);
  world.hud().pausePopup->getComponent<PauseUIPanel>()->onResume();
  world.seconds(2.0f);
  // 4 s before the pause and 2 s after it make 6 of 10 s, hence 0.4. Had the 5 paused seconds
  // counted, the effect would have ended at 10 s and the shield would be off.
  EXPECT_NEAR(shield().fillGreen->fillAmount(), 0.4f, 0.01f);
  EXPECT_TRUE(Hero::instance()->shieldOn());
}

TEST_F(PowerUpButtonTest, TheRunEndingDuringAnEffectLeavesItOnAndTheFillsWhereTheyStood) {
  startLive(0, 1);
  magnet().magnetActivate();
  world.seconds(3.0f);
  world.manager().showGameOverPanel(true);
  const float effect = magnet().fillGreen->fillAmount();
  // 3 s and 12 s make 15 s, well beyond the 10 s effect, so a magnet that is still on shows that
  // its timer stopped with the run.
  world.seconds(12.0f);
  EXPECT_TRUE(Hero::instance()->magnetOn());
  EXPECT_TRUE(magnet().magnetActivateFlag);
  EXPECT_FLOAT_EQ(magnet().fillGreen->fillAmount(), effect);
  EXPECT_TRUE(magnet().isFreez);
}

TEST_F(PowerUpButtonTest, TheSnailSlowsTheRunForTenSecondsAndRestoresItsSpeed) {
  GameDataManager::isPractice = true;
  GameDataManager::localSnail = 1;
  start(0);
  // A speed picked by the test, so the final check proves that the value found at the tap comes
  // back and not some default.
  world.manager().speed = 18;
  world.hud().showSnailBtn();
  world.frames(1);
  world.hud().snailBtn->snailActivate();
  EXPECT_EQ(world.manager().speed, world.manager().speeds.snail);
  EXPECT_TRUE(world.hud().magnetBtn->isFreez) << "every shown button is locked";
  EXPECT_EQ(world.manager().powerUpConsumCount, 1);
  world.seconds(PowerUpButton::kEffectSeconds + 0.1f);
  EXPECT_EQ(world.manager().speed, 18);
}

}  // namespace
}  // namespace petrun::game
