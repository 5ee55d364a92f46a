/*
 * Simulates playback without sound by tracking how far each voice has got in its buffer. Only a
 * buffer's duration is kept, not its samples. Nothing runs in the background: isPlaying and apply
 * call advance, which moves the position by the clock time since the last update. Buffers and
 * voices draw ids from one counter, so no id names both.
 */
#include "engine/audio/NullAudioDevice.h"

#include <chrono>

#include "engine/audio/AudioClip.h"

namespace petrun::engine {

namespace {

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

NullAudioDevice::NullAudioDevice() : NullAudioDevice(steadySeconds) {}

NullAudioDevice::NullAudioDevice(Clock clock) : clock_(std::move(clock)) {}

AudioBufferId NullAudioDevice::createBuffer(const AudioClip& clip) {
  AudioBufferId id = nextId_++;
  bufferDurations_[id] = clip.duration();
  return id;
}

void NullAudioDevice::destroyBuffer(AudioBufferId buffer) {
  // Resetting the voices first keeps advance from looking up a duration that is gone.
  for (auto& [id, voice] : voices_) {
    if (voice.buffer == buffer) voice = Voice{};
  }
  bufferDurations_.erase(buffer);
}

AudioVoiceId NullAudioDevice::createVoice() {
  AudioVoiceId id = nextId_++;
  voices_[id] = Voice{};
  return id;
}

void NullAudioDevice::destroyVoice(AudioVoiceId voice) { voices_.erase(voice); }

void NullAudioDevice::play(AudioVoiceId id, AudioBufferId buffer, const VoiceSettings& settings) {
  Voice* voice = findVoice(id);
  if (voice == nullptr || !bufferDurations_.contains(buffer)) return;
  *voice = Voice{buffer, settings, true, 0.0, clock_()};
}

void NullAudioDevice::apply(AudioVoiceId id, const VoiceSettings& settings) {
  Voice* voice = findVoice(id);
  if (voice == nullptr) return;
  // Time so far must be counted at the old pitch. With a 10 s buffer, 4 s at pitch 1 leaves 6 s,
  // which at pitch 2 lasts 3 s more.
  advance(*voice);
  voice->settings = settings;
}

void NullAudioDevice::stop(AudioVoiceId id) {
  if (Voice* voice = findVoice(id)) voice->playing = false;
}

bool NullAudioDevice::isPlaying(AudioVoiceId id) {
  Voice* voice = findVoice(id);
  if (voice == nullptr) return false;
  advance(*voice);
  return voice->playing;
}

void NullAudioDevice::advance(Voice& voice) {
  double now = clock_();
  if (voice.playing) {
    voice.position += (now - voice.lastUpdate) * voice.settings.pitch;
    // A looping voice's position keeps growing past the duration, so turning loop off later ends
    // it at the next advance.
    if (!voice.settings.loop && voice.position >= bufferDurations_.at(voice.buffer)) voice.playing = false;
  }
  voice.lastUpdate = now;
}

NullAudioDevice::Voice* NullAudioDevice::findVoice(AudioVoiceId id) {
  auto found = voices_.find(id);
  return found == voices_.end() ? nullptr : &found->second;
}

}  // namespace petrun::engine
