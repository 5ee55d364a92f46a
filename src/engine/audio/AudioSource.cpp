/*
 * Drives one device voice and one device buffer, both created lazily by play and held as ids where
 * 0 means none. Setters store their value and push the combined settings to the voice, while play
 * sends them afresh, so changes made before the first play still count.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace petrun::engine {

AudioSource::~AudioSource() { release(); }

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
  // Setting the same clip again does not interrupt it. Null always goes on, because after preload
  // clip_ is null while the buffer still exists.
  if (clip != nullptr && clip == clip_) return;
  unload();
  clip_ = std::move(clip);
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  applySettings();
}

void AudioSource::setPitch(float pitch) {
  pitch_ = pitch;
  applySettings();
}

void AudioSource::setMute(bool mute) {
  mute_ = mute;
  applySettings();
}

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  applySettings();
}

void AudioSource::play() {
  // After preload the buffer alone is enough to play.
  if (!clip_ && buffer_ == 0) return;
  if (voice_ == 0) voice_ = device_.createVoice();
  if (buffer_ == 0) buffer_ = device_.createBuffer(*clip_);
  device_.play(voice_, buffer_, settings());
}

void AudioSource::preload() {
  if (!clip_) return;
  if (buffer_ == 0) buffer_ = device_.createBuffer(*clip_);
  if (buffer_ != 0) clip_.reset();
}

void AudioSource::stop() { device_.stop(voice_); }

void AudioSource::unload() {
  stop();
  device_.destroyBuffer(buffer_);
  buffer_ = 0;
}

bool AudioSource::isPlaying() { return device_.isPlaying(voice_); }

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { release(); }

void AudioSource::release() {
  device_.destroyVoice(voice_);
  device_.destroyBuffer(buffer_);
  // Zeroed ids let the destructor call this again after onDestroy, as the device ignores id 0.
  voice_ = 0;
  buffer_ = 0;
}

}  // namespace petrun::engine
