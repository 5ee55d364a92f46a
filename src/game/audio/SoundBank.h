#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/audio/MusicComposer.h"

namespace petrun::game {

/// Every sound the game plays, made by the game's own synthesiser.
///
/// Responsible for the 25 effect clips (by slot: 0 blip, 1 collect, 2 level change, 3 second
/// coin, 4 dead, 5/6 bubble on/off, 7/8 magnet on/off, 9 back, 10 hit, 11 jump, 12 ground,
/// 13 air, 14 popup, 15/18 hard clicks, 16/19 bubble clicks, 17/20 bubble pops, 21 false,
/// 22 click, 23 chime, 24 new score) and the 7 looping music tracks (0..5 the environment themes
/// Snow, Desert, Jungle, City, Factory, Space; 6 the menu theme). Making them is deterministic and
/// takes a fraction of a second, so it happens on the first start only (see SoundLibrary).
class SoundBank {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;
  static constexpr int kEffectCount = 25;
  static constexpr int kTrackCount = 7;
  static constexpr int kSampleRate = 44100;

  /// Raised whenever the synthesiser, the composer or a recipe changes what they render, so that
  /// sound banks kept from before are made again.
  static constexpr std::uint32_t kRecipeVersion = 1;

  /// The game's own clips.
  static SoundBank make();
  /// One of the game's effects or music tracks, made alone (as make() makes it); any thread.
  static Clip makeEffect(int slot);
  static Clip makeTrack(int track);
  /// The names of the clips makeEffect() and makeTrack() make, known without making them.
  static std::string effectName(int slot);
  static std::string trackName(int track);
  /// A hash of what make() renders from: the recipe version, the sample rate, the effects' names
  /// and levels, and each theme's name, tempo, length, key and seed.
  static std::uint64_t recipeKey();
  /// Any clips, by slot and by track (tests use small ones).
  SoundBank(std::vector<Clip> effects, std::vector<Clip> music) : effects_(std::move(effects)), music_(std::move(music)) {}
  /// The theme of each music track, by track index.
  static std::vector<ThemeDef> themes();

  const std::vector<Clip>& effects() const { return effects_; }
  const std::vector<Clip>& music() const { return music_; }

 private:
  std::vector<Clip> effects_;
  std::vector<Clip> music_;
};

}  // namespace petrun::game
