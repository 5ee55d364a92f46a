/*
 * Sends coins it touches flying to a point near the camera rig; the sound and the score wait for
 * onCoinArrived.
 */
#include "game/run/Magnet.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/audio/SoundManager.h"
#include "game/run/CameraManager.h"
#include "game/run/Coin.h"
#include "game/run/GameplayManager.h"
#include "game/run/RunTags.h"

namespace petrun::game {

void Magnet::onTriggerEnter(engine::Collider2D& other) {
  if (!other.gameObject().compareTag(run_tags::kCoin)) return;
  Coin* coin = other.gameObject().getComponent<Coin>();
  if (!coin) return;
  // Switched off before the flight, so this collider sets off no further contacts.
  if (coin->boxCollider2D) coin->boxCollider2D->setEnabled(false);
  const auto* rig = CameraManager::instance();
  const engine::Vec2 camera = rig ? rig->transform().position() : transform().position();
  // The target is fixed at contact: with the rig at (50, 2) the coin heads for (49, 1).
  coin->flyTo({camera.x - 1.0f, camera.y - 1.0f}, 0.2f, *this);
}

void Magnet::onCoinArrived(Coin& coin) {
  if (auto* sound = SoundManager::instance()) sound->playCollectSound();
  if (auto* manager = GameplayManager::instance()) manager->updateScore();
  coin.rise(0.1f);
}

}  // namespace petrun::game
