#include "game/audio/SoundBankCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/services/FileIO.h"
#include "engine/services/Log.h"

namespace petrun::game {

namespace {

constexpr char kMagic[8] = {'P', 'R', 'S', 'N', 'D', 'B', 'K', '1'};

/// FNV-1a over 8-byte words (the tail zero-padded): fast enough for megabytes at start-up.
std::uint64_t checksum(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t at = 0; at < bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, std::min<std::size_t>(8, bytes.size() - at));
    hash = (hash ^ word) * 1099511628211ull;
  }
  return hash;
}

template <class T>
void put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

/// Reads the file's fields in order; any read past the end fails the whole parse.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  template <class T>
  bool get(T& value) {
    if (bytes_.size() - at_ < sizeof value) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool take(std::size_t count, std::string_view& out) {
    if (bytes_.size() - at_ < count) return false;
    out = bytes_.substr(at_, count);
    at_ += count;
    return true;
  }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

void putClip(std::string& out, const engine::AudioClip& clip) {
  put(out, static_cast<std::uint32_t>(clip.name().size()));
  out += clip.name();
  put(out, static_cast<std::uint32_t>(clip.pcm().size()));
  for (std::int16_t sample : clip.pcm()) put(out, sample);
}

std::optional<SoundBank::Clip> getClip(Reader& in, int sampleRate) {
  std::uint32_t nameLength = 0;
  std::uint32_t count = 0;
  std::string_view name;
  std::string_view pcm;
  if (!in.get(nameLength) || !in.take(nameLength, name) || !in.get(count) ||
      !in.take(static_cast<std::size_t>(count) * sizeof(std::int16_t), pcm)) {
    return std::nullopt;
  }
  std::vector<std::int16_t> samples(count);
  for (std::uint32_t i = 0; i < count; ++i) std::memcpy(&samples[i], pcm.data() + i * sizeof samples[i], sizeof samples[i]);
  return std::make_shared<const engine::AudioClip>(std::string(name), std::move(samples), sampleRate);
}

}  // namespace

std::string SoundBankCache::encode(const SoundBank& bank, std::uint64_t recipeKey) {
  std::string out(kMagic, sizeof kMagic);
  put(out, recipeKey);
  put(out, static_cast<std::uint32_t>(SoundBank::kSampleRate));
  put(out, static_cast<std::uint32_t>(bank.effects().size()));
  put(out, static_cast<std::uint32_t>(bank.music().size()));
  for (const auto& clip : bank.effects()) putClip(out, *clip);
  for (const auto& clip : bank.music()) putClip(out, *clip);
  put(out, checksum(out));
  return out;
}

std::optional<SoundBank> SoundBankCache::read(const std::filesystem::path& file, std::string* reason) {
  const auto refuse = [reason](const char* why) -> std::optional<SoundBank> {
    if (reason) *reason = why;
    return std::nullopt;
  };
  const std::optional<std::string> bytes = engine::readTextFile(file);
  if (!bytes) return refuse("missing");
  const std::string_view all(*bytes);
  if (all.size() < sizeof kMagic + sizeof(std::uint64_t) || all.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) {
    return refuse("not a sound bank");
  }
  const std::string_view body = all.substr(0, all.size() - sizeof(std::uint64_t));
  std::uint64_t stored = 0;
  std::memcpy(&stored, all.data() + body.size(), sizeof stored);
  if (stored != checksum(body)) return refuse("damaged");
  Reader in(body.substr(sizeof kMagic));
  std::uint64_t key = 0;
  std::uint32_t rate = 0;
  std::uint32_t effectCount = 0;
  std::uint32_t trackCount = 0;
  if (!in.get(key) || !in.get(rate) || !in.get(effectCount) || !in.get(trackCount)) return refuse("damaged");
  if (key != SoundBank::recipeKey() || rate != SoundBank::kSampleRate || effectCount != SoundBank::kEffectCount ||
      trackCount != SoundBank::kTrackCount) {
    return refuse("made from another recipe");
  }
  std::vector<SoundBank::Clip> effects;
  std::vector<SoundBank::Clip> music;
  for (std::uint32_t i = 0; i < effectCount + trackCount; ++i) {
    std::optional<SoundBank::Clip> clip = getClip(in, static_cast<int>(rate));
    if (!clip) return refuse("damaged");
    (i < effectCount ? effects : music).push_back(std::move(*clip));
  }
  if (!in.atEnd()) return refuse("damaged");
  return SoundBank(std::move(effects), std::move(music));
}

bool SoundBankCache::write(const std::filesystem::path& file, const SoundBank& bank, std::string* reason) {
  try {
    engine::writeFileAtomically(file, encode(bank));
    return true;
  } catch (const std::exception& error) {
    if (reason) *reason = error.what();
    return false;
  }
}

SoundBank SoundBankCache::loadOrMake(const std::filesystem::path& file, engine::Log* log) {
  std::string reason;
  if (std::optional<SoundBank> cached = read(file, &reason)) return std::move(*cached);
  if (log && reason != "missing") log->warning("Sound bank cache " + file.filename().string() + " " + reason + ": made again");
  SoundBank bank = SoundBank::make();
  if (!write(file, bank, &reason) && log) log->warning("Sound bank cache not written: " + reason);
  return bank;
}

}  // namespace petrun::game
