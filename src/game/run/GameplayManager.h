#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"
#include "game/state/ProgressJournal.h"
#include "protocol/RunSpeeds.h"

namespace petrun::engine {
class GameObject;
class Text;
class Transform;
}  // namespace petrun::engine

namespace petrun::game {

class Hero;

/// The run's referee.
///
/// Responsible for whether the run is live, its scroll speed, its coins, power-ups used and
/// duration; it raises the speed at speed triggers, slows it for the snail and ends the run.
///
/// A run ends in two steps: at once everything stops (speed 0, run not live) and `runEnded` is
/// raised; one second of scaled time later `gameOverDue` is raised for the results panel.
class GameplayManager final : public engine::SceneSingleton<GameplayManager> {
  PETRUN_COMPONENT(GameplayManager)

 public:
  /// The speeds of the level data: initial, the upgrade steps, where upgrades stop, the snail's.
  /// Set by the scene builder before the first frame.
  protocol::RunSpeeds speeds;
  Hero* hero = nullptr;
  /// World units per second of the camera rig and the background; 0 freezes the run.
  int speed = 10;
  int initialSpeed = 10;
  /// The speed to restore when the snail ends.
  int previousSpeed = 0;
  engine::Text* scoreText = nullptr;
  int pointsObs = 0;
  int powerUpConsumCount = 0;
  /// Seconds the run has been live and moving (scaled time).
  float durationTime = 0.0f;
  /// Full-screen fog image the camera fades.
  engine::GameObject* fog = nullptr;
  engine::Text* logText = nullptr;
  bool gameplayState = false;
  engine::Transform* heroTransform = nullptr;
  /// The run's id: its life, the power-ups used in it and its result carry it to the service.
  std::string runId = ProgressJournal::newId();
  /// The run's result is in the journal (journaled once: at the results, or when it was left).
  bool resultJournaled = false;

  /// Raised once when the run stops, after speed and state are set; listeners stop whatever
  /// would still change the run (the power-up countdowns). Must not destroy the manager.
  engine::Event<> runEnded;
  /// Raised 1 s of scaled time after the run stopped: time to show the results.
  engine::Event<> gameOverDue;

  void awake() override;
  void start() override;
  void update() override;

  void updateScore();
  void speedUpgrade();
  void activateSnail(bool on);
  /// Ends the run; the flag is kept for callers and changes nothing.
  void showGameOverPanel(bool show);
  void openGameOverPopup();

  /// World units per second the run scrolls at this frame: the live manager's speed, 0 without one.
  /// The rig, the hero's pacing, the background and the built-in player read it here.
  static float currentSpeed();

  int getPoints() const { return pointsObs; }
  engine::Transform* getHeroTransform() const { return heroTransform; }
};

}  // namespace petrun::game
