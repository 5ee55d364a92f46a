/*
 * Freezes game time while the pause panel is active and offers the ways out of it. onEnable()
 * saves the time scale and sets it to 0; onResume() puts the saved value back and lets onClose()
 * shrink the panel and deactivate it, while restarting or going home sets the scale to 1 and loads
 * another scene. showHolder() swaps the buttons for the leave question, and closing_ and
 * openedThisFrame_ keep key presses from acting at the wrong moment.
 */
#include "game/hud/PauseUIPanel.h"

#include "engine/core/Engine.h"
#include "engine/services/Preferences.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/hud/RunSubmission.h"
#include "game/run/GameplayManager.h"
#include "game/run/RunPowerUps.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {

SoundManager* sound() { return SoundManager::instance(); }

}  // namespace

void PauseUIPanel::start() {
  engine::Preferences& prefs = engine().preferences();
  // Both preferences store 0 for on and 1 for off, so a player who never touched a switch sees it
  // on.
  showSwitch(SoundImage, prefs.getInt(GameDataManager::soundTogglePrefKey, 0) == 0, soundOnSprite, soundOffSprite);
  showSwitch(VibrationImage, prefs.getInt(GameDataManager::vibrationKey, 0) == 0, vibrationOnSprite, vibrationOffSprite);
}

void PauseUIPanel::onEnable() {
  if (auto* s = sound()) s->playBubbleClickSound2();
  // The scale has to be read before it is zeroed, or a resume would bring back 0 and leave the
  // game standing.
  previousTimeScale = time().timeScale();
  time().setTimeScale(0.0f);
  closing_ = false;
  openedThisFrame_ = true;
  showHolder(false);
  engine::GameObject& scaled = panel ? *panel : gameObject();
  // A close tween left over from an earlier showing would deactivate the panel when it completes,
  // and a finished one leaves the scale at kClosedScale; both are undone here.
  engine().tweens().cancel(scaled);
  scaled.transform().setLocalScale({1.0f, 1.0f});
}

void PauseUIPanel::onDisable() {
  if (auto* s = sound()) s->playBackSound();
}

void PauseUIPanel::update() {
  if (openedThisFrame_ || closing_) return;
  const engine::Input& input = engine().input();
  if (!input.keyPressed("Escape") && !input.keyPressed(engine::Input::kControllerStart)) return;
  // With the leave question up, the key goes back one step to the buttons; only from there does it
  // resume the run.
  if (AlertHolder && AlertHolder->activeSelf()) {
    onBackBtnHandler();
  } else {
    onResume();
  }
}

// Cleared after the frame's updates, so the key press that opened the panel is no longer reported
// when update() starts listening.
void PauseUIPanel::lateUpdate() { openedThisFrame_ = false; }

void PauseUIPanel::onResume() {
  time().setTimeScale(previousTimeScale);
  if (auto* s = sound()) s->playBubblePopSound2();
  onClose();
}

// A second call during the shrink does nothing, so only one tween and one deactivation are
// started.
void PauseUIPanel::onClose() {
  if (closing_) return;
  closing_ = true;
  engine::GameObject& scaled = panel ? *panel : gameObject();
  // Unscaled, so a panel closed while time still stands (a resume to a time scale of 0) goes.
  engine()
      .tweens()
      .scale(scaled, {kClosedScale, kClosedScale}, kCloseSeconds)
      .setEase(engine::Ease::easeInBack)
      .setUnscaled(true)
      .onComplete([this] { gameObject().setActive(false); });
}

// No result is submitted here, and isPractice is kept, so the new run is of the same kind.
void PauseUIPanel::onRestart() {
  time().setTimeScale(1.0f);
  clearRunPowerUps();
  if (auto* s = sound()) s->playBubblePopSound2();
  engine().scenes().loadScene("Gameplay");
}

void PauseUIPanel::onQuit() {
  if (GameDataManager::isPractice) {
    onProceedToHome();
    return;
  }
  showHolder(true);
}

void PauseUIPanel::onBackBtnHandler() { showHolder(false); }

void PauseUIPanel::showHolder(bool alert) {
  if (PauseHolder) PauseHolder->setActive(!alert);
  if (AlertHolder) AlertHolder->setActive(alert);
  auto* frame = panel ? panel->getComponent<engine::RectTransform>() : nullptr;
  const float height = alert ? alertHeight : pauseHeight;
  if (frame && height > 0.0f) frame->setSizeDelta({frame->sizeDelta().x, height});
}

void PauseUIPanel::onProceedToHome() {
  // A live run left from here is submitted as a finished one: its coins, distance and duration
  // so far. A practice run left early earns and logs nothing.
  if (!GameDataManager::isPractice) submitRunResult();
  time().setTimeScale(1.0f);
  if (auto* s = sound()) s->playBubblePopSound2();
  clearRunPowerUps();
  GameDataManager::isPractice = false;
  GameDataManager::SceneToLoad = "MainMenu";
  engine().scenes().loadScene("Loader");
}

void PauseUIPanel::OnSoundBtnClicked() {
  engine::Preferences& prefs = engine().preferences();
  // Example: a stored 0 means on, so a click writes 1, shows the off sprite and calls mute(true).
  const bool wasOn = prefs.getInt(GameDataManager::soundTogglePrefKey, 0) == 0;
  prefs.setInt(GameDataManager::soundTogglePrefKey, wasOn ? 1 : 0);
  showSwitch(SoundImage, !wasOn, soundOnSprite, soundOffSprite);
  if (auto* s = sound()) s->mute(wasOn);
}

void PauseUIPanel::OnVibrationBtnClicked() {
  engine::Preferences& prefs = engine().preferences();
  const bool wasOff = prefs.getInt(GameDataManager::vibrationKey, 0) != 0;
  prefs.setInt(GameDataManager::vibrationKey, wasOff ? 0 : 1);
  showSwitch(VibrationImage, wasOff, vibrationOnSprite, vibrationOffSprite);
}

// Does nothing unless a run is live. Hiding and showing go through activation, so onEnable() stops
// time again on each showing.
void PauseUIPanel::visibility(bool show) {
  const GameplayManager* manager = GameplayManager::instance();
  if (manager && manager->gameplayState) gameObject().setActive(show);
}

// A height left at 0 means none was set, and the frame then keeps its size; the width is kept in
// either case.
void PauseUIPanel::showSwitch(engine::Image* icon, bool on, const std::string& onSprite, const std::string& offSprite) {
  if (icon) icon->setSprite(on ? onSprite : offSprite);
}

}  // namespace petrun::game
