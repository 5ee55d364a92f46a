/*
 * Looks up the Text beside it once at start, then rewrites it on each update from the app's frame
 * count and real time.
 */
#include "game/meta/FPS.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "protocol/PlayerJson.h"

namespace petrun::game {

void FPS::start() { fpsText = getComponent<engine::Text>(); }

void FPS::update() {
  if (fpsText == nullptr) return;
  fpsText->setText(averageRateText(time().frameCount(), time().realtimeSinceStartup()));
}

std::string FPS::averageRateText(long long frames, float seconds) {
  // Keeps the division away from zero; later, 300 frames in 5 seconds give 60.
  if (seconds <= 0.0f) return "0";
  return protocol::player_json::formatFloat(static_cast<float>(frames) / seconds);
}

}  // namespace petrun::game
