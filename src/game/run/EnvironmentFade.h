#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace petrun::engine {
class GameObject;
class SpriteRenderer;
}  // namespace petrun::engine

namespace petrun::game {

class GroundSkin;

/// The change from one environment's look to the next (on the camera's object).
///
/// Responsible for blending, over half a second of scaled time after the shown background changes,
/// from the last environment's look to the new one's: the sky's colour and the ground's pictures
/// cross-fade; the last background, kept beside the player, fades out into the sky over the first
/// half and the new one fades in over the second, so the two backgrounds' large pictures are
/// never drawn (nor held) at once. Between changes it keeps the sky at the shown environment's
/// colour.
class EnvironmentFade final : public engine::Component {
  PETRUN_COMPONENT(EnvironmentFade)

 public:
  static constexpr float kSeconds = 0.5f;

  /// Sky colours by environment index 0..5.
  std::vector<engine::Color> skyColours;
  GroundSkin* ground = nullptr;

  /// After the camera rig has placed the shown background this frame.
  void lateUpdate() override;
  /// Environment index (0..5) fading out now; -1 when no change is under way.
  int fadingEnvironment() const { return fading_; }

 private:
  void startFade(int from);
  void endFade();
  void showFade(float shown);
  engine::GameObject* background(int environment) const;
  /// The pictures of a background's layers (its children's tiles) into `out`.
  void collectSprites(engine::GameObject& background, std::vector<engine::SpriteRenderer*>& out) const;

  int shown_ = -1;
  int fading_ = -1;
  float elapsed_ = 0.0f;
  std::vector<engine::SpriteRenderer*> outgoing_;
  std::vector<engine::SpriteRenderer*> incoming_;
};

}  // namespace petrun::game
