/*
 * Supplies the fixed tuning of the hero and the looks of the environments. Both are function-local
 * statics, built on the first call and then shared by constant reference, so a caller that needs a
 * variant has to copy first, as the camera builder does with the particle styles.
 */
#include "game/scenes/RunLooks.h"

namespace petrun::game {

const HeroTuning& heroTuning() {
  // The values are the member defaults written in `HeroTuning`, so the hero is tuned there and not
  // here.
  static const HeroTuning tuning;
  return tuning;
}

const std::array<EnvironmentLook, 6>& environmentLooks() {
  using engine::Color;
  // The row's position is the environment's index: the camera and track builders pair row e with
  // the track's environment e, and the platform lists follow the same order. Moving a row would
  // give an environment another's sky, particles and object names. Velocities are ranges per axis:
  // snow falls at 0.6 to 1.3, while the factory's particles rise at 0.7 to 2. Fields a row omits,
  // such as the twinkle of the first four, keep the defaults of `AmbientStyleDef`, and those given
  // must follow its declaration order. The sprite is left out because its name comes from the
  // track.
  static const std::array<EnvironmentLook, 6> looks = {
      EnvironmentLook{"Snow", Color::bytes(200, 225, 245),
                      {.count = 40, .minSize = 0.2f, .maxSize = 0.42f, .minVelocity = {-0.7f, -1.3f},
                       .maxVelocity = {-0.2f, -0.6f}, .swaySpeed = 0.5f, .minSwayHz = 0.3f, .maxSwayHz = 0.7f,
                       .spin = 60.0f, .minAlpha = 0.8f, .maxAlpha = 1.0f, .runShare = 0.45f}},
      EnvironmentLook{"Desert", Color::bytes(250, 215, 160),
                      {.count = 30, .minSize = 0.3f, .maxSize = 0.55f, .minVelocity = {-4.0f, -0.35f},
                       .maxVelocity = {-2.2f, 0.15f}, .swaySpeed = 0.3f, .minSwayHz = 1.0f, .maxSwayHz = 2.0f,
                       .spin = 200.0f, .minAlpha = 0.6f, .maxAlpha = 0.9f, .runShare = 0.55f}},
      EnvironmentLook{"Jungle", Color::bytes(150, 210, 160),
                      {.count = 16, .minSize = 0.32f, .maxSize = 0.52f, .minVelocity = {-1.1f, -1.0f},
                       .maxVelocity = {-0.3f, -0.45f}, .swaySpeed = 1.1f, .minSwayHz = 0.25f, .maxSwayHz = 0.5f,
                       .spin = 110.0f, .minAlpha = 0.85f, .maxAlpha = 1.0f, .runShare = 0.55f}},
      EnvironmentLook{"City", Color::bytes(160, 180, 210),
                      {.count = 12, .minSize = 0.9f, .maxSize = 1.7f, .minVelocity = {-0.6f, 0.05f},
                       .maxVelocity = {-0.2f, 0.3f}, .swaySpeed = 0.15f, .minSwayHz = 0.1f, .maxSwayHz = 0.25f,
                       .spin = 12.0f, .minAlpha = 0.2f, .maxAlpha = 0.4f, .runShare = 0.4f}},
      EnvironmentLook{"Factory", Color::bytes(150, 140, 130),
                      {.count = 26, .minSize = 0.2f, .maxSize = 0.38f, .minVelocity = {-0.9f, 0.7f},
                       .maxVelocity = {0.6f, 2.0f}, .swaySpeed = 0.5f, .minSwayHz = 1.5f, .maxSwayHz = 3.0f,
                       .spin = 240.0f, .minAlpha = 0.85f, .maxAlpha = 1.0f, .twinkleDepth = 0.5f,
                       .minTwinkleHz = 4.0f, .maxTwinkleHz = 8.0f, .runShare = 0.6f}},
      EnvironmentLook{"Space", Color::bytes(20, 20, 50),
                      {.count = 26, .minSize = 0.16f, .maxSize = 0.36f, .minVelocity = {-0.35f, -0.06f},
                       .maxVelocity = {-0.1f, 0.06f}, .spin = 8.0f, .minAlpha = 0.75f, .maxAlpha = 1.0f,
                       .twinkleDepth = 0.6f, .minTwinkleHz = 0.4f, .maxTwinkleHz = 1.4f, .runShare = 0.1f}},
  };
  return looks;
}

}  // namespace petrun::game
