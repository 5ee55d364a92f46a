#pragma once

#include <memory>
#include <span>
#include <string>
#include <unordered_set>

#include "engine/audio/AudioDevice.h"

namespace petrun::engine {
class Log;
}

namespace petrun::platform {

/// The audio device over OpenAL Soft: one AL buffer per clip, one AL source per voice.
///
/// Responsible for opening an output device (or a loopback device that renders into memory),
/// keeping its context current for every call, and converting clips to 16-bit buffers. Sources
/// are head-relative at the listener, so a voice plays its mono clip centred and unattenuated.
class OpenAlAudioDevice final : public engine::AudioDevice {
 public:
  /// The named (or, for an empty name, the default) output device; nullptr when none opens.
  static std::unique_ptr<OpenAlAudioDevice> open(const std::string& deviceName = "");
  /// `open`, and a silent `NullAudioDevice` with a warning in `log` (may be null) when it fails.
  static std::unique_ptr<engine::AudioDevice> openOrSilent(engine::Log* log, const std::string& deviceName = "");
  /// A device without output that renders float stereo at `sampleRate` into memory through
  /// `renderLoopback`; nullptr when the loopback extension is missing.
  static std::unique_ptr<OpenAlAudioDevice> openLoopback(int sampleRate);

  ~OpenAlAudioDevice() override;
  OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
  OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

  /// Loopback devices only: mixes the next frames into `interleavedStereo` (2 floats a frame)
  /// and advances every voice by that much time.
  void renderLoopback(std::span<float> interleavedStereo);
  bool isLoopback() const;

  engine::AudioBufferId createBuffer(const engine::AudioClip& clip) override;
  void destroyBuffer(engine::AudioBufferId buffer) override;
  engine::AudioVoiceId createVoice() override;
  void destroyVoice(engine::AudioVoiceId voice) override;
  void play(engine::AudioVoiceId voice, engine::AudioBufferId buffer, const engine::VoiceSettings& settings) override;
  void apply(engine::AudioVoiceId voice, const engine::VoiceSettings& settings) override;
  void stop(engine::AudioVoiceId voice) override;
  bool isPlaying(engine::AudioVoiceId voice) override;

 private:
  /// The AL device, context and loopback entry point, kept out of this header.
  struct Native;

  explicit OpenAlAudioDevice(std::unique_ptr<Native> native);
  /// Makes this device's context the current one; false when it cannot be made current.
  bool makeCurrent() const;

  std::unique_ptr<Native> native_;
  std::unordered_set<engine::AudioVoiceId> voices_;
  std::unordered_set<engine::AudioBufferId> buffers_;
};

}  // namespace petrun::platform
