#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "game/audio/SoundBank.h"

namespace petrun::engine {
class Log;
}

namespace petrun::game {

/// The rendered sound bank kept as a file in the data folder, so that start-up reads it instead of
/// synthesising it.
///
/// Responsible for the file's format and its checks: a header (magic, the bank's recipe key,
/// sample rate, clip counts), every clip (name, sample count, 16-bit samples: what the audio device
/// is given anyway), then a 64-bit checksum of everything before it. A file that is missing, short,
/// damaged, or made from another recipe is never played: the bank is synthesised again and the file
/// rewritten (in one atomic replace).
class SoundBankCache {
 public:
  /// The cache's name in the data folder.
  static constexpr const char* kFileName = "sound-bank.bin";

  /// The bank from `file` when it is sound and current, else a new one (written back to `file`).
  static SoundBank loadOrMake(const std::filesystem::path& file, engine::Log* log);
  /// The file's bank, or nullopt with the reason it was refused.
  static std::optional<SoundBank> read(const std::filesystem::path& file, std::string* reason = nullptr);
  /// Writes the bank; false (and `reason`) when the file cannot be written.
  static bool write(const std::filesystem::path& file, const SoundBank& bank, std::string* reason = nullptr);
  /// The file's content for a bank.
  static std::string encode(const SoundBank& bank, std::uint64_t recipeKey = SoundBank::recipeKey());
};

}  // namespace petrun::game
