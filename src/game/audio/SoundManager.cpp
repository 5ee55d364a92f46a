#include "game/audio/SoundManager.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

SoundManager::SoundManager() {
  registerInvokable("resetPitch", [this] { pitch_ = 1.0f; });
}

bool SoundManager::soundOff() { return engine().preferences().getInt(GameDataManager::soundTogglePrefKey) != 0; }

engine::AudioSource* SoundManager::effect(int slot) const {
  SoundManager* service = instance();
  if (service == nullptr || slot < 0 || slot >= static_cast<int>(service->sounds_.size())) return nullptr;
  return service->sounds_[static_cast<std::size_t>(slot)];
}

void SoundManager::play(int slot, bool loop, bool rising) {
  if (soundOff()) return;
  engine::AudioSource* source = effect(slot);
  if (rising) {
    pitch_ += kPitchStep;
    if (source != nullptr) source->setPitch(pitch_);
    cancelInvoke("resetPitch");
    invoke("resetPitch", kPitchResetDelay);
  }
  if (source == nullptr || instance()->sounds_.size() < 2) return;
  source->setLoop(loop);
  source->play();
}

void SoundManager::stop(int slot) {
  if (engine::AudioSource* source = effect(slot)) source->stop();
}

engine::AudioSource* SoundManager::backgroundTrack(int track) {
  SoundManager* service = instance();
  if (service == nullptr || service->backgroundSounds_.empty()) return nullptr;
  if (track < 0 || track >= static_cast<int>(service->backgroundSounds_.size())) {
    engine().log().warning("SoundManager: there is no music track " + std::to_string(track));
    return nullptr;
  }
  return service->backgroundSounds_[static_cast<std::size_t>(track)];
}

void SoundManager::playBg(int track) {
  if (engine::AudioSource* source = backgroundTrack(track)) {
    // Only the playing track keeps a copy in the audio device (each is a few megabytes).
    if (currentBackgroundSounds_ != nullptr && currentBackgroundSounds_ != source) currentBackgroundSounds_->unload();
    currentBackgroundSounds_ = source;
    source->setLoop(true);
    source->play();
    isPlayBgPlaying_ = true;
  }
  if (currentBackgroundSounds_ != nullptr) currentBackgroundSounds_->setMute(soundOff());
}

void SoundManager::stopBgSound() {
  if (currentBackgroundSounds_ == nullptr) return;
  currentBackgroundSounds_->setPitch(1.0f);
  currentBackgroundSounds_->stop();
}

void SoundManager::playBgSound() {
  stopBgSound();
  playBg(kRunTrack);
}

void SoundManager::playMenuBgSound() {
  stopBgSound();
  playBg(kMenuTrack);
}

void SoundManager::changeBgSound(int currentPlatformId) {
  if (currentBackgroundSounds_ != nullptr) currentBackgroundSounds_->stop();
  playBg(currentPlatformId - 1);
}

void SoundManager::mute(bool muted) {
  if (currentBackgroundSounds_ != nullptr) currentBackgroundSounds_->setMute(muted);
}

void SoundManager::bgSoundSpeedSlow(bool slow) { startRoutine(bgPitchRamp(slow ? kSlowPitch : 1.0f)); }

engine::Routine SoundManager::bgPitchRamp(float target) {
  const bool slowing = target < 1.0f;
  float value = slowing ? 1.0f : kRestoreStartPitch;
  while (slowing ? value > target : value < target) {
    value += slowing ? -time().deltaTime() : time().deltaTime();
    if (currentBackgroundSounds_ != nullptr) currentBackgroundSounds_->setPitch(value);
    co_await engine::nextFrame();
  }
}

}  // namespace petrun::game
