#pragma once

#include <string>

#include "engine/core/Component.h"

namespace petrun::engine {
class Text;
}

namespace petrun::game {

/// An on-screen frame-rate counter.
///
/// Responsible for showing, every frame, the average frame rate of the whole run so far: the
/// frames begun since the app started divided by the real seconds since then (not the rate of
/// the last frame). The text is the one on its own object.
class FPS final : public engine::Component {
 public:
  PETRUN_COMPONENT(FPS)

  void start() override;
  void update() override;

  /// The average rate as shown: shortest float text ("60", "59.5"); "0" before any time passed.
  static std::string averageRateText(long long frames, float seconds);

  engine::Text* fpsText = nullptr;
};

}  // namespace petrun::game
