/*
 * Plays clips through OpenAL, with sources as voices and buffers as clip data. The static openers
 * build the device and its context and hand both to the object, which releases them in its
 * destructor. OpenAL calls act on whichever context is current, so the buffer and voice methods go
 * through makeCurrent() first. Id 0 means failure from the create methods and is ignored by the
 * others, as are ids that OpenAL does not know. The two id sets record what is still to be
 * deleted.
 */
#include "platform/openal/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/services/Log.h"

namespace petrun::platform {

// Plain handles without a destructor of their own; ~OpenAlAudioDevice() releases them.
struct OpenAlAudioDevice::Native {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  /// Set on loopback devices only.
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

namespace {

/// OpenAL refuses a pitch of zero or below; the smallest rate it is handed instead.
constexpr float kMinimumPitch = 0.001f;

/// The game plays no effect sends (no reverb, no echo zones); without them each of the library's
/// voices, all allocated with the context, is smaller (about 0.75 MB less in all).
constexpr ALCint kAuxiliarySends = 0;

void applySettings(ALuint source, const engine::VoiceSettings& settings) {
  alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_PITCH, std::max(settings.pitch, kMinimumPitch));
  alSourcef(source, AL_GAIN, std::max(settings.gain, 0.0f));
}

// Returns a context that is already current, or nullptr with no context left behind. The device
// stays open in both cases, so closing it after a failure is the caller's task.
ALCcontext* createCurrentContext(ALCdevice* device, const ALCint* attributes) {
  ALCcontext* context = alcCreateContext(device, attributes);
  if (context != nullptr && alcMakeContextCurrent(context) == ALC_TRUE) return context;
  if (context != nullptr) alcDestroyContext(context);
  return nullptr;
}

}  // namespace

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::open(const std::string& deviceName) {
  // A null name asks OpenAL for its default device.
  ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (device == nullptr) return nullptr;
  // Attributes are key and value pairs, and the last 0 ends the list.
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, kAuxiliarySends, 0};
  ALCcontext* context = createCurrentContext(device, attributes);
  // An OpenAL without the effects extension (a browser's) refuses the auxiliary-send attribute.
  if (context == nullptr) context = createCurrentContext(device, nullptr);
  if (context == nullptr) {
    alcCloseDevice(device);
    return nullptr;
  }
  return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(std::make_unique<Native>(Native{device, context})));
}

std::unique_ptr<engine::AudioDevice> OpenAlAudioDevice::openOrSilent(engine::Log* log, const std::string& deviceName) {
  if (auto device = open(deviceName)) return device;
  if (log != nullptr) log->warning("Audio: no OpenAL output device could be opened; the game runs silent");
  return std::make_unique<engine::NullAudioDevice>();
}

// The extension's functions are looked up at run time, so a library without them gives nullptr
// here instead of failing to link. A set renderSamples is also what marks the finished device as
// loopback.
std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::openLoopback(int sampleRate) {
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return nullptr;
  auto openLoopbackDevice =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (openLoopbackDevice == nullptr || renderSamples == nullptr) return nullptr;

  ALCdevice* device = openLoopbackDevice(nullptr);
  if (device == nullptr) return nullptr;
  // The output format is fixed to stereo floats because renderLoopback() counts two floats to a
  // frame; changing it here means changing the division there.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, sampleRate, ALC_MAX_AUXILIARY_SENDS, kAuxiliarySends, 0};
  ALCcontext* context = createCurrentContext(device, attributes);
  if (context == nullptr) {
    alcCloseDevice(device);
    return nullptr;
  }
  return std::unique_ptr<OpenAlAudioDevice>(
      new OpenAlAudioDevice(std::make_unique<Native>(Native{device, context, renderSamples})));
}

OpenAlAudioDevice::OpenAlAudioDevice(std::unique_ptr<Native> native) : native_(std::move(native)) {}

// The order matters: sources go before buffers, since a buffer still attached to a source cannot
// be deleted, and both go before the context that owns them. The device can only be closed after
// its context is destroyed.
OpenAlAudioDevice::~OpenAlAudioDevice() {
  if (makeCurrent()) {
    for (ALuint voice : voices_) alDeleteSources(1, &voice);
    for (ALuint buffer : buffers_) alDeleteBuffers(1, &buffer);
  }
  // A context should not be current while it is destroyed. Another device's context, if that is
  // the current one, is left in place.
  if (alcGetCurrentContext() == native_->context) alcMakeContextCurrent(nullptr);
  alcDestroyContext(native_->context);
  alcCloseDevice(native_->device);
}

// Skips the switch when the context is already current, which makes it cheap enough to call at the
// start of each operation.
bool OpenAlAudioDevice::makeCurrent() const {
  return alcGetCurrentContext() == native_->context || alcMakeContextCurrent(native_->context) == ALC_TRUE;
}

bool OpenAlAudioDevice::isLoopback() const { return native_->renderSamples != nullptr; }

void OpenAlAudioDevice::renderLoopback(std::span<float> interleavedStereo) {
  if (!isLoopback()) return;
  // OpenAL counts frames, not floats: a span of 960 floats asks for 480 frames.
  native_->renderSamples(native_->device, interleavedStereo.data(), static_cast<ALCsizei>(interleavedStereo.size() / 2));
}

engine::AudioBufferId OpenAlAudioDevice::createBuffer(const engine::AudioClip& clip) {
  if (!makeCurrent()) return 0;
  // The error state is sticky and other calls here leave it unread, so it is cleared first;
  // otherwise an old error would make this buffer look failed.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const std::vector<std::int16_t>& pcm = clip.pcm();
  // The size is in bytes, two per sample: 1000 samples are passed as 2000.
  alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
               clip.sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    // If generating the name already failed, buffer is still 0, which OpenAL accepts for deletion
    // and ignores.
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers_.insert(buffer);
  return buffer;
}

void OpenAlAudioDevice::destroyBuffer(engine::AudioBufferId buffer) {
  if (buffer == 0 || !makeCurrent() || alIsBuffer(buffer) != AL_TRUE) return;
  // AL refuses to delete a buffer that a source still holds, so detach it first.
  for (ALuint voice : voices_) {
    // Voices that have finished are covered too, because a stopped source keeps its buffer
    // attached.
    ALint attached = 0;
    alGetSourcei(voice, AL_BUFFER, &attached);
    if (static_cast<ALuint>(attached) != buffer) continue;
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
  }
  alDeleteBuffers(1, &buffer);
  buffers_.erase(buffer);
}

engine::AudioVoiceId OpenAlAudioDevice::createVoice() {
  if (!makeCurrent()) return 0;
  // Cleared for the same reason as in createBuffer(), so that the check below sees only
  // alGenSources.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  // No rolloff means that distance never lowers the gain.
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  voices_.insert(source);
  return source;
}

void OpenAlAudioDevice::destroyVoice(engine::AudioVoiceId voice) {
  if (voice == 0 || !makeCurrent() || alIsSource(voice) != AL_TRUE) return;
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, 0);
  alDeleteSources(1, &voice);
  voices_.erase(voice);
}

// Restarts the voice from the beginning of the buffer, even if it was already playing. The stop
// comes first because OpenAL refuses to swap the buffer of a playing or paused source, and the
// settings go in before the start so that the first samples already use them.
void OpenAlAudioDevice::play(engine::AudioVoiceId voice, engine::AudioBufferId buffer,
                             const engine::VoiceSettings& settings) {
  if (voice == 0 || buffer == 0 || !makeCurrent() || alIsSource(voice) != AL_TRUE) return;
  alSourceStop(voice);
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
  applySettings(voice, settings);
  alSourcePlay(voice);
}

// Changes a voice in place, without restarting it.
void OpenAlAudioDevice::apply(engine::AudioVoiceId voice, const engine::VoiceSettings& settings) {
  if (voice == 0 || !makeCurrent() || alIsSource(voice) != AL_TRUE) return;
  applySettings(voice, settings);
}

void OpenAlAudioDevice::stop(engine::AudioVoiceId voice) {
  if (voice == 0 || !makeCurrent() || alIsSource(voice) != AL_TRUE) return;
  alSourceStop(voice);
}

// True only in the playing state, so a voice that was never started or has run out gives false. A
// looping voice stays true until it is stopped.
bool OpenAlAudioDevice::isPlaying(engine::AudioVoiceId voice) {
  if (voice == 0 || !makeCurrent() || alIsSource(voice) != AL_TRUE) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

}  // namespace petrun::platform
