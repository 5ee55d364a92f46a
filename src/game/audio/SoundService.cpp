/*
 * Creates the object tree of audio sources and wires it to a SoundManager component. The sources
 * are made first, in index order, then given to the manager as two lists, and the library comes
 * last. That order matters because setLibrary at once fills the effect sources it finds in the
 * manager.
 */
#include "game/audio/SoundService.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/audio/SoundLibrary.h"
#include "game/audio/SoundManager.h"

namespace petrun::game {

namespace {

// The name getter is passed as a member pointer, so one loop serves both effects and tracks. A
// source's position in the result is the slot or track number SoundManager looks it up by.
std::vector<engine::AudioSource*> addSources(engine::Scene& scene, engine::GameObject& parent, engine::AudioDevice& device,
                                             int count, const std::string& (SoundLibrary::*name)(int) const,
                                             const SoundLibrary& library) {
  std::vector<engine::AudioSource*> sources;
  for (int i = 0; i < count; ++i) {
    sources.push_back(&scene.createObject((library.*name)(i), &parent).addComponent<engine::AudioSource>(device));
  }
  return sources;
}

}  // namespace

SoundManager& buildSoundService(engine::Scene& scene, engine::AudioDevice& device, SoundLibrary& library) {
  // A later copy destroys itself on its first frame: it needs no samples.
  const bool copy = SoundManager::instance() != nullptr;
  engine::GameObject& root = scene.createObject("SoundManager");
  auto effects = addSources(scene, scene.createObject("Effects", &root), device, library.effectCount(),
                            &SoundLibrary::effectName, library);
  auto music = addSources(scene, scene.createObject("Music", &root), device, library.trackCount(),
                          &SoundLibrary::trackName, library);
  auto& manager = root.addComponent<SoundManager>();
  manager.setSounds(std::move(effects));
  manager.setBackgroundSounds(std::move(music));
  if (!copy) manager.setLibrary(&library);
  return manager;
}

}  // namespace petrun::game
