/*
 * Plays haptic kinds by name through the engine's haptics service and checks which impacts a
 * recording one receives.
 */
#include "game/audio/HapticFeedback.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/services/Preferences.h"
#include "game/state/GameDataManager.h"
#include "support/RecordingHaptics.h"
#include "support/TempDir.h"

namespace {

using petrun::engine::HapticImpact;
using petrun::game::GameDataManager;
using petrun::game::HapticFeedback;

TEST(HapticFeedback, KindsPlayTheirPresetUnlessVibrationIsOff) {
  petrun::test::TempDir dir;
  petrun::engine::Engine engine{petrun::engine::EngineDef{.dataFolder = dir.path()}};
  HapticFeedback::playHaptic(engine, "HARD");  // no facility provided: nothing to play on, no failure

  petrun::test::RecordingHaptics haptics;
  engine.services().provide<petrun::engine::Haptics>(&haptics);
  // Five calls give three impacts: "SOFT" has no preset, and names are case-sensitive, so "hard"
  // plays nothing.
  for (const char* kind : {"LIGHT", "MEDIUM", "HARD", "SOFT", "hard"}) HapticFeedback::playHaptic(engine, kind);
  EXPECT_EQ(haptics.impacts, (std::vector{HapticImpact::Light, HapticImpact::Medium, HapticImpact::Heavy}));

  // A stored 1 means vibration is off.
  engine.preferences().setInt(GameDataManager::vibrationKey, 1);
  HapticFeedback::playHaptic(engine, "HARD");
  EXPECT_EQ(haptics.impacts.size(), 3u);
  // The recorder is destroyed before the engine, which must not keep pointing at it.
  engine.services().provide<petrun::engine::Haptics>(nullptr);
}

}  // namespace
