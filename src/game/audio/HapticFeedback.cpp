/*
 * Turns a kind name into one device impact, after looking up the haptics facility and the
 * vibration preference.
 */
#include "game/audio/HapticFeedback.h"

#include "engine/core/Engine.h"
#include "engine/device/Haptics.h"
#include "engine/services/Preferences.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void HapticFeedback::playHaptic(engine::Engine& engine, std::string_view kind) {
  engine::Haptics* haptics = engine.services().find<engine::Haptics>();
  // The pointer is tested first, so the preference is read only when there is something to play
  // on.
  if (!haptics || engine.preferences().getInt(GameDataManager::vibrationKey) != 0) return;
  if (kind == "MEDIUM") haptics->impact(engine::HapticImpact::Medium);
  else if (kind == "HARD") haptics->impact(engine::HapticImpact::Heavy);
  else if (kind == "LIGHT") haptics->impact(engine::HapticImpact::Light);
}

}  // namespace petrun::game
