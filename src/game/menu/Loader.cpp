/*
 * Plays the loading screen's tweens and, after a delay, runs the routine that loads
 * GameDataManager::SceneToLoad and reports its progress each frame. SceneToLoad must be set before
 * this scene starts, since start() already prepares that scene and the routine reads the name
 * again.
 */
#include "game/menu/Loader.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {
constexpr float kBackgroundScale = 1.1f;
constexpr float kBackgroundSeconds = 10.0f;
constexpr float kLogoPopSeconds = 1.0f;
constexpr float kLogoPulseScale = 0.9f;
constexpr float kLogoPulseSeconds = 10.0f;
}  // namespace

void Loader::awake() {
  // invoke() in start() finds the method by this string, so the two names must stay the same.
  registerInvokable("startLoading", [this] { startLoading(); });
}

void Loader::start() {
  engine::Tweens& tweens = engine().tweens();
  if (bg != nullptr) tweens.scale(*bg, {kBackgroundScale, kBackgroundScale}, kBackgroundSeconds);
  if (logo != nullptr) {
    // The pulse begins only when the pop has ended, so the two tweens do not both drive the logo's
    // scale.
    tweens.scale(*logo, {1.0f, 1.0f}, kLogoPopSeconds).setEase(engine::Ease::easeOutBack).onComplete([this] { pulseLogo(); });
  }
  invoke("startLoading", kLoadDelay);
  // The scene to come has its first frame's art made while this screen shows.
  engine().scenes().prepareScene(GameDataManager::SceneToLoad);
}

std::string Loader::progressText(float progress) {
  return "Loading " + std::to_string(std::lround(progress * 100.0f)) + "%";
}

// Uses `logo` without a check because it is reached only from the branch in start() that tested
// it.
void Loader::pulseLogo() {
  engine().tweens().scale(*logo, {kLogoPulseScale, kLogoPulseScale}, kLogoPulseSeconds);
}

void Loader::startLoading() { startRoutine(loadSceneAsync()); }

engine::Routine Loader::loadSceneAsync() {
  const engine::AsyncSceneLoad& operation = engine().scenes().loadSceneAsync(GameDataManager::SceneToLoad);
  while (!operation.isDone()) {
    showProgress(operation.progress());
    co_await engine::nextFrame();
  }
  // A completed load has replaced this scene by now; only a failed one comes back here.
  if (operation.failed()) engine().log().error("Loader: scene \"" + operation.sceneName() + "\" did not load");
}

void Loader::showProgress(float progress) {
  if (txt != nullptr) txt->setText(progressText(progress));
  if (bar != nullptr) bar->setFillAmount(progress);
}

}  // namespace petrun::game
