#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/audio/SoundBank.h"

namespace petrun::test {

/// A bank of the game's shape (every slot and track, with the game's names) with a few samples
/// per clip, each clip different.
inline game::SoundBank smallBank() {
  const auto clip = [](const std::string& name, float step) {
    std::vector<float> samples;
    for (int i = 0; i < 40; ++i) samples.push_back(std::sin(step * static_cast<float>(i)) * 0.8f);
    samples.push_back(1.5f);  // out of range: stored as full scale, as the device plays it
    return std::make_shared<const engine::AudioClip>(name, std::move(samples), game::SoundBank::kSampleRate);
  };
  std::vector<game::SoundBank::Clip> effects;
  std::vector<game::SoundBank::Clip> music;
  for (int i = 0; i < game::SoundBank::kEffectCount; ++i) effects.push_back(clip(game::SoundBank::effectName(i), 0.1f * static_cast<float>(i + 1)));
  for (int i = 0; i < game::SoundBank::kTrackCount; ++i) music.push_back(clip(game::SoundBank::trackName(i), 0.05f * static_cast<float>(i + 1)));
  return game::SoundBank(std::move(effects), std::move(music));
}

}  // namespace petrun::test
