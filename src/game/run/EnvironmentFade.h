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
/// from the last environment's look to the new one's: the sky's colour, the last background kept
/// beside the player above the new one while it fades out, and the ground's last pictures fading
/// out over the new ones. Between changes it keeps the sky at the shown environment's colour.
class EnvironmentFade final : public engine::Component {
  PETRUN_COMPONENT(EnvironmentFade)

 public:
  static constexpr float kSeconds = 0.5f;

  /// Sky colours by environment index 0..5.
  std::vector<engine::Color> skyColours;
  /// Sorting orders of a fading background's layers, far to near: above every layer of the new
  /// background, below everything in front of the backgrounds.
  std::vector<int> fadingOrders;
  GroundSkin* ground = nullptr;

  /// After the camera rig has placed the shown background this frame.
  void lateUpdate() override;
  /// Environment index (0..5) fading out now; -1 when no change is under way.
  int fadingEnvironment() const { return fading_; }

 private:
  /// A sprite of the fading background with the order it has when shown.
  struct Layered {
    engine::SpriteRenderer* sprite;
    int order;
  };
  void startFade(int from);
  void endFade();
  void showFade(float shown);
  engine::GameObject* background(int environment) const;

  int shown_ = -1;
  int fading_ = -1;
  float elapsed_ = 0.0f;
  std::vector<Layered> fadingSprites_;
};

}  // namespace petrun::game
