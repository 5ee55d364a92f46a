#include "game/audio/SoundService.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundManager.h"

namespace petrun::game {

namespace {

std::vector<engine::AudioSource*> addSources(engine::Scene& scene, engine::GameObject& parent, engine::AudioDevice& device,
                                             const std::vector<SoundBank::Clip>& clips) {
  std::vector<engine::AudioSource*> sources;
  for (const SoundBank::Clip& clip : clips) {
    auto& source = scene.createObject(clip->name(), &parent).addComponent<engine::AudioSource>(device);
    source.setClip(clip);
    sources.push_back(&source);
  }
  return sources;
}

}  // namespace

SoundManager& buildSoundService(engine::Scene& scene, engine::AudioDevice& device, const SoundBank& bank) {
  engine::GameObject& root = scene.createObject("SoundManager");
  auto effects = addSources(scene, scene.createObject("Effects", &root), device, bank.effects());
  auto music = addSources(scene, scene.createObject("Music", &root), device, bank.music());
  auto& manager = root.addComponent<SoundManager>();
  manager.setSounds(std::move(effects));
  manager.setBackgroundSounds(std::move(music));
  return manager;
}

}  // namespace petrun::game
