/*
 * Turns slot and track numbers into calls on audio sources and runs the music, with one current
 * track and at times a second one fading out. Music requests reach startTrack, which records the
 * track as wanted, gives its source a clip and plays it. If the library has no clip yet, that
 * record lets update start the track later through adoptClips. update also moves a crossing on,
 * and fadingOut_ is non-null only while one runs. A crossing is ended before another track becomes
 * current.
 */
#include "game/audio/SoundManager.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "game/audio/SoundLibrary.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

SoundManager::SoundManager() {
  // play() schedules and cancels the reset under this same name.
  registerInvokable("resetPitch", [this] { pitch_ = 1.0f; });
}

void SoundManager::setLibrary(SoundLibrary* library) {
  library_ = library;
  // Takes what the library already holds at once, without waiting for a poll to report news.
  adoptClips();
}

void SoundManager::update() {
  if (library_ != nullptr && instance() == this && library_->poll()) adoptClips();
  if (fadingOut_ != nullptr) stepCrossFade(time().unscaledDeltaTime());
}

void SoundManager::adoptClips() {
  if (library_ == nullptr) return;
  for (std::size_t slot = 0; slot < sounds_.size(); ++slot) {
    engine::AudioSource* source = sounds_[slot];
    // A source that already has samples or a clip is left alone, so repeated calls are harmless to
    // it; a slot whose clip is still empty is tried again on the next call.
    if (source->loaded() || source->clip() != nullptr) continue;
    if (SoundLibrary::Clip clip = library_->effect(static_cast<int>(slot))) {
      source->setClip(std::move(clip));
      source->preload();
    }
  }
  // Comes after the loop, which still has to fetch the clips from the library.
  library_->releaseEffects();
  engine::AudioSource* current = currentBackgroundSounds_;
  // bgWanted_ keeps a late clip from starting music that was stopped in the meantime. Looping was
  // already set by startTrack, so play() is enough here.
  if (bgWanted_ && current != nullptr && !current->loaded() && current->clip() == nullptr) {
    if (SoundLibrary::Clip clip = library_->track(currentTrack_)) {
      current->setClip(std::move(clip));
      current->play();
      handOver(*current, currentTrack_);
    }
  }
}

// With the menu (6) current, the library keeps {0} once the source is loaded, and {6, 0} before
// that.
void SoundManager::handOver(engine::AudioSource& source, int track) {
  if (library_ == nullptr) return;
  source.preload();
  // Until the device holds the track (it may not be made yet), the library keeps it too.
  if (source.loaded()) library_->keepTracks({followingTrack(track)});
  else library_->keepTracks({track, followingTrack(track)});
}

bool SoundManager::soundOff() { return engine().preferences().getInt(GameDataManager::soundTogglePrefKey) != 0; }

engine::AudioSource* SoundManager::effect(int slot) const {
  SoundManager* service = instance();
  // Looks in the registered service's list, not in this object's. The negative check must come
  // before the cast, which would turn -1 into a huge index.
  if (service == nullptr || slot < 0 || slot >= static_cast<int>(service->sounds_.size())) return nullptr;
  return service->sounds_[static_cast<std::size_t>(slot)];
}

// A first rising effect plays at 1.05 and a second one within the delay at 1.10. The climb counts
// even when the slot has no source, but not while sound is off.
void SoundManager::play(int slot, bool loop, bool rising) {
  if (soundOff()) return;
  engine::AudioSource* source = effect(slot);
  if (rising) {
    pitch_ += kPitchStep;
    if (source != nullptr) source->setPitch(pitch_);
    // Cancelling the pending reset restarts the delay, so it runs from the last rising effect and
    // not from the first.
    cancelInvoke("resetPitch");
    invoke("resetPitch", kPitchResetDelay);
  }
  // A non-null source implies a registered instance, so the dereference after it holds.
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
    // Brings the current source back to full volume and lets the fading one go before the track
    // changes.
    finishCrossFade();
    // Only the playing track has a copy in the audio device (a few megabytes each), and only the
    // next one's samples stay in the library.
    if (currentBackgroundSounds_ != nullptr && currentBackgroundSounds_ != source) releaseTrack(*currentBackgroundSounds_);
    startTrack(*source, track);
  }
  // With sound off the music still runs, only muted, so mute(false) can bring it back.
  if (currentBackgroundSounds_ != nullptr) currentBackgroundSounds_->setMute(soundOff());
}

void SoundManager::startTrack(engine::AudioSource& source, int track) {
  currentBackgroundSounds_ = &source;
  currentTrack_ = track;
  bgWanted_ = true;
  // The clip may come back null; the track number and bgWanted_ set above then let adoptClips
  // finish the start.
  if (library_ != nullptr && !source.loaded() && source.clip() == nullptr) source.setClip(library_->track(track));
  source.setLoop(true);
  source.play();
  handOver(source, track);
  isPlayBgPlaying_ = true;
}

// With a library the clip can be fetched again, so it is dropped. Without one nothing here could
// supply it again, so the source is only unloaded.
void SoundManager::releaseTrack(engine::AudioSource& source) {
  if (library_ != nullptr) source.setClip(nullptr);
  else source.unload();
}

void SoundManager::stepCrossFade(float seconds) {
  crossFadeElapsed_ += seconds;
  // After 0.125 s of a 0.5 s crossing, rise is 0.25: the old track is at 0.75 and the new one at
  // 0.25. A long frame is capped at 1 and ends the crossing.
  const float rise = std::min(1.0f, crossFadeElapsed_ / kCrossFadeSeconds);
  fadingOut_->setVolume(1.0f - rise);
  if (currentBackgroundSounds_ != nullptr) currentBackgroundSounds_->setVolume(rise);
  if (rise >= 1.0f) finishCrossFade();
}

void SoundManager::finishCrossFade() {
  if (fadingOut_ == nullptr) return;
  engine::AudioSource& old = *fadingOut_;
  fadingOut_ = nullptr;
  old.stop();
  // playBg sets no volume, so a source left at 0 would be silent the next time it plays.
  old.setVolume(1.0f);
  if (&old != currentBackgroundSounds_) releaseTrack(old);
  if (currentBackgroundSounds_ != nullptr) currentBackgroundSounds_->setVolume(1.0f);
}

void SoundManager::stopBgSound() {
  finishCrossFade();
  // Without this, a clip arriving later would start the stopped music.
  bgWanted_ = false;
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
  // Platform ids start at 1 and tracks at 0, so id 3 means track 2.
  engine::AudioSource* next = backgroundTrack(currentPlatformId - 1);
  engine::AudioSource* old = currentBackgroundSounds_;
  if (next == nullptr) {
    if (old != nullptr) old->stop();
    return;
  }
  // Nothing playing to cross from: the new track simply starts.
  if (old == nullptr || old == next || !old->isPlaying()) {
    if (old != nullptr) old->stop();
    playBg(currentPlatformId - 1);
    return;
  }
  // Leaves a single fading source. Going back to A during a crossing from A to B stops and
  // releases A, then starts it anew while B fades.
  finishCrossFade();
  fadingOut_ = old;
  crossFadeElapsed_ = 0.0f;
  next->setVolume(0.0f);
  startTrack(*next, currentPlatformId - 1);
  // This path does not go through playBg, so the sound preference has to be applied here.
  next->setMute(soundOff());
}

void SoundManager::mute(bool muted) {
  if (currentBackgroundSounds_ != nullptr) currentBackgroundSounds_->setMute(muted);
}

void SoundManager::bgSoundSpeedSlow(bool slow) { startRoutine(bgPitchRamp(slow ? kSlowPitch : 1.0f)); }

// The pitch moves by 1 per second of game time: slowing from 1 to 0.7 takes about 0.3 s, restoring
// from 0.5 to 1 about 0.5 s. The current source is looked up on each frame, so a ramp carries over
// to a newly started track.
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
