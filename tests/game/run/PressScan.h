#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "RunFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "game/run/CameraManager.h"
#include "game/run/LevelLoader.h"
#include "game/run/RunView.h"
#include "game/scenes/TrackBuilder.h"

namespace petrun::test {

/// How forgiving one hazard is at one speed, measured by playing it: a press (a hop) is made at
/// every frame from the moment the hazard's picture comes into view, each time in a fresh run that
/// is the same up to that press, and the latest press after which the hero still gets past is found.
struct PressWindow {
  /// Seconds from the hazard coming into view to the last press that still clears it; negative
  /// when no press does.
  float seconds = -1.0f;
  /// Seconds from coming into view until the hazard is met when nobody presses.
  float toContact = 0.0f;
};

/// Measures `hazard` (a layout holding one obstacle or one rolling obstacle, positions on a platform)
/// at `speed` metres per second. The layout is placed on the start platform's open stretch, where
/// the hero meets the hazard between x 45 and 70.
class PressScan {
 public:
  PressScan(game::ChunkDef hazard, int speed) : hazard_(std::move(hazard)), speed_(speed) {}

  PressWindow measure() {
    const Run dry = run(std::nullopt);
    if (!dry.seenAt || !dry.diedAt) return {};
    PressWindow window{-1.0f, static_cast<float>(*dry.diedAt - *dry.seenAt) / 60.0f};
    // The last useful press comes a few frames before the contact: start there and walk to it.
    int frame = std::max(*dry.seenAt, *dry.diedAt - 5);
    if (run(frame).cleared) {
      while (frame < *dry.diedAt && run(frame + 1).cleared) ++frame;
    } else {
      do {
        --frame;
      } while (frame >= *dry.seenAt && !run(frame).cleared);
      if (frame < *dry.seenAt) return window;
    }
    window.seconds = static_cast<float>(frame - *dry.seenAt) / 60.0f;
    return window;
  }

 private:
  struct Run {
    std::optional<int> seenAt;
    std::optional<int> diedAt;
    bool cleared = false;
  };

  /// One run from the start, pressing at frame `pressAt` (none: no press at all).
  Run run(std::optional<int> pressAt) {
    RunWorld world(1);
    world.frames(1);
    world.manager().speed = speed_;
    const game::TrackDef track = *game::LevelLoader::load(world.engine->resources()).track;
    engine::GameObject& layout = world.scene().createObject("ScannedHazard");
    layout.transform().setPosition({layoutX(), track.platformY});
    game::TrackBuilder(world.scene(), track).layout(layout, hazard_, "snow", nullptr);
    engine::GameObject* hazard = layout.findChild(hazard_.rollers.empty() ? "Obstacle" : "Roller");
    const engine::GameObject* picture = hazard ? hazard->findChild("Picture") : nullptr;
    if (!picture) return {};
    const auto& sprite = *picture->getComponent<engine::SpriteRenderer>();
    Run result;
    game::GameplayManager* manager = &world.manager();
    for (int frame = 0; frame < 60 * 12; ++frame) {
      if (pressAt && frame == *pressAt) world.engine->input().pressPointer({640.0f, 360.0f});
      if (pressAt && frame == *pressAt + 4) world.engine->input().releasePointer();
      world.frames(1);
      if (!manager->gameplayState) {
        result.diedAt = frame;
        return result;
      }
      const float left = picture->transform().position().x - sprite.size().x / 2.0f;
      const game::RunView view = game::runView(*game::CameraManager::instance()->camera());
      if (!result.seenAt && picture->activeInHierarchy() && left <= view.right()) result.seenAt = frame;
      // Past it: the hazard is well behind the hero, or a rolling one has been put away.
      const bool behind = picture->transform().position().x < world.heroX() - 3.0f;
      if (result.seenAt && (behind || !hazard->activeInHierarchy())) {
        result.cleared = true;
        return result;
      }
    }
    return result;
  }

  /// Where the layout's origin goes so the hazard is met on the start platform's open stretch.
  float layoutX() const {
    if (!hazard_.rollers.empty()) {
      const game::RollerDef& roller = hazard_.rollers.front();
      // One that waits in sight is seen standing at its start; a hidden one appears when launched.
      return roller.waits ? 50.0f - roller.startX : 30.0f - roller.launchX;
    }
    return 55.0f - hazard_.obstacles.front().x;
  }

  game::ChunkDef hazard_;
  int speed_;
};

}  // namespace petrun::test
