#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/SoundBank.h"

namespace petrun::game {

/// The rendered sound bank kept as a file in the data folder, so that start-up reads it instead of
/// synthesising it, and a music track is read from it when its turn comes.
///
/// Responsible for the file's format and its checks: a header (magic, the bank's recipe key,
/// sample rate, clip counts) with its own 64-bit checksum, then every clip as a record (its id:
/// effect slot, or effect count + track; name, sample count, 16-bit samples: what the audio device
/// is given anyway) followed by the record's checksum, so that one track can be read and checked
/// without reading the others. Records may come in any order (the first start writes them in the
/// order it makes them), each clip exactly once. A file that
/// is missing, short, damaged, or made from another recipe is never played: the caller makes the
/// bank again and replaces the file. Pure functions of the file; safe on any thread.
class SoundBankCache {
 public:
  /// The cache's name in the data folder.
  static constexpr const char* kFileName = "sound-bank.bin";

  /// A kept file whose header and layout were checked: the effects read (and checked), and where
  /// each music track's record starts.
  struct Index {
    std::vector<SoundBank::Clip> effects;
    std::vector<std::string> trackNames;
    /// Byte offset of each track's record, by track.
    std::vector<std::uint64_t> trackOffsets;
  };

  /// The file's effects and the layout of its tracks (their samples are checked when read); nullopt
  /// with the reason when the file is missing, not a bank, damaged or made from another recipe.
  static std::optional<Index> readIndex(const std::filesystem::path& file, std::string* reason = nullptr);
  /// The track whose record starts at `offset`, checked against its own checksum and name.
  static std::optional<SoundBank::Clip> readTrack(const std::filesystem::path& file, std::uint64_t offset,
                                                  const std::string& name, std::string* reason = nullptr);
  /// The whole bank with every clip checked, or nullopt with the reason it was refused.
  static std::optional<SoundBank> read(const std::filesystem::path& file, std::string* reason = nullptr);
  /// Writes the bank in one atomic replace; false (and `reason`) when the file cannot be written.
  static bool write(const std::filesystem::path& file, const SoundBank& bank, std::string* reason = nullptr);
  /// The file's content for a bank.
  static std::string encode(const SoundBank& bank, std::uint64_t recipeKey = SoundBank::recipeKey());

  /// The file's first bytes: header and header checksum.
  static std::string encodeHeader(std::uint64_t recipeKey, std::uint32_t effectCount, std::uint32_t trackCount);
  /// One clip's record with its checksum; `id` is the effect slot, or the effect count plus the track.
  static std::string encodeClip(std::uint32_t id, const engine::AudioClip& clip);
};

}  // namespace petrun::game
