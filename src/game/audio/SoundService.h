#pragma once

namespace petrun::engine {
class AudioDevice;
class Scene;
}  // namespace petrun::engine

namespace petrun::game {

class SoundBank;
class SoundManager;

/// Builds the sound service in `scene`: a root object "SoundManager" with one audio source per
/// effect slot (children of "Effects") and per music track (children of "Music"), the bank's
/// clips set on them, and the SoundManager component wired to them. The first one built
/// becomes the persistent service on its first frame; later ones destroy themselves then.
/// The device and the bank's clips must outlive the scene objects.
SoundManager& buildSoundService(engine::Scene& scene, engine::AudioDevice& device, const SoundBank& bank);

}  // namespace petrun::game
