#pragma once

namespace petrun::engine {
class AudioDevice;
class Scene;
}  // namespace petrun::engine

namespace petrun::game {

class SoundLibrary;
class SoundManager;

/// Builds the sound service in `scene`: a root object "SoundManager" with one audio source per
/// effect slot (children of "Effects") and per music track (children of "Music"), named after the
/// library's clips, and the SoundManager component wired to them and to the library. The effects
/// the library holds are handed to the device at once (the library lets go of them); the music is
/// set when a track plays. The first one built becomes the persistent service on its first frame;
/// later ones get no clips and destroy themselves then. The device and the library must outlive
/// the scene objects.
SoundManager& buildSoundService(engine::Scene& scene, engine::AudioDevice& device, SoundLibrary& library);

}  // namespace petrun::game
