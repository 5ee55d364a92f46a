#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"
#include "game/run/UniqueRandom.h"

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

class GameplayManager;
class PlatformItemRandomization;

/// Lays the endless track.
///
/// Responsible for placing the next platform ahead whenever the hero passes the middle of the
/// newest one; it cycles the six environments (three regular platforms, then a merge platform
/// into the next environment) and switches background, particles and spawn lists at the change
/// trigger.
///
/// No platform is created or destroyed during a run: the same scene objects are moved forward and
/// their item layouts swapped. A platform left two placements behind the newest is put away (its
/// layout hidden, or the platform itself when its items are its own) until it is placed again, so
/// what the hero has passed costs no updates or bodies.
class PlatformManager final : public engine::SceneSingleton<PlatformManager> {
  PETRUN_COMPONENT(PlatformManager)

 public:
  using Objects = std::vector<engine::GameObject*>;

  int currentPlatformCount = 0;
  int currentPlatformTotal = 3;
  /// Environment of the platforms being placed: 1 Snow, 2 Desert, 3 Jungle, 4 City, 5 Factory, 6 Space.
  int currentPlatformID = 1;
  /// Environment changes the hero has passed.
  int enviromentCount = 0;
  /// Raised by the change trigger after `enviromentCount` has been raised and the level board
  /// updated (the HUD's level effect listens).
  engine::Event<> levelChanged;
  /// Raised when the merge platform into an environment is queued, with that environment's index
  /// (0..5); the switch to it comes when the hero meets that platform's change trigger.
  engine::Event<int> mergeQueued;
  int lap = 1;
  /// Environment index (0..5) the next change trigger switches to.
  int platformParallaxIndex = 0;
  Objects currentPlatforms;
  /// One per environment; entries may be null.
  Objects platformsParticles;
  Objects platformsSnow, platformsDesert, platformsJungle, platformsCity, platformsFactory, platformsSpace;
  engine::GameObject* platformParallaxInHierarchy = nullptr;
  Objects platformsParallax;
  /// Entry k leads into environment k+1 (entry 5 back to Snow).
  Objects mergePlatforms;
  GameplayManager* gameplayManager = nullptr;
  int count = 0;
  float platformWidth = 200.0f;
  float platformWidthHalf = 100.0f;
  /// World y of every placed platform.
  float platformY = -3.7f;
  int currentPlatformsIndex = 1;
  engine::GameObject* currentPlatform = nullptr;
  engine::GameObject* levelBoardOnStart = nullptr;
  /// The platform the run starts on, never placed again.
  engine::GameObject* startPlatform = nullptr;
  std::unique_ptr<UniqueRandom> uniqueRandom;
  PlatformItemRandomization* platformItemRandomization = nullptr;

  void awake() override;
  void start() override;
  void lateUpdate() override;

  /// Places the next platform when the hero has passed the middle of the newest one.
  void spawnStep(float heroX);
  void queueMergePlatform(int id);
  void changePlatformsParallax();
  void showEnvironmentParticles(int index);
  /// Environment index (0..5) of the background shown now; -1 while none is.
  int shownEnvironment() const;

 private:
  const Objects& environmentPlatforms(int index) const;
  void putAway(engine::GameObject& platform);

  /// The platforms placed one and two placements before the newest.
  engine::GameObject* placedBefore_ = nullptr;
  engine::GameObject* placedTwoBefore_ = nullptr;
};

}  // namespace petrun::game
