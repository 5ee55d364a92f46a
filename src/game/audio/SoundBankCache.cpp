/*
 * Turns a sound bank into one checksummed byte string and back, refusing a file whose layout or
 * checksums don't hold. The encode functions write a header and then one record per clip, in the
 * field order that readIndex() and recordAt() take apart at fixed offsets. readIndex() walks the
 * records once, loads the effects and only notes where each track starts; readTrack() later opens
 * the file again and loads one track from such an offset. read() chains the two. No state is kept
 * between calls, so an offset is good only for the file it came from.
 */
#include "game/audio/SoundBankCache.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/services/FileIO.h"

namespace petrun::game {

namespace {

constexpr char kMagic[8] = {'P', 'R', 'S', 'N', 'D', 'B', 'K', '2'};
/// Magic, recipe key, sample rate, effect and track counts, then the header's checksum.
constexpr std::size_t kHeaderSize = sizeof kMagic + 8 + 4 + 4 + 4 + 8;
/// A clip's name is short; a longer length field is damage, not a name.
constexpr std::uint32_t kLongestName = 256;

/// FNV-1a over 8-byte words (the tail zero-padded): fast enough for megabytes at start-up.
std::uint64_t checksum(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t at = 0; at < bytes.size(); at += 8) {
    // Zeroed for each word so that a short tail leaves known bytes: the header's 28 checked bytes
    // give three full words and one with 4 bytes of data.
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

template <class T>
T get(std::string_view bytes, std::size_t at) {
  T value{};
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

/// Appends the checksum of everything in `out` from `from` on.
void sealFrom(std::string& out, std::size_t from) { put(out, checksum(std::string_view(out).substr(from))); }

/// Whether the last 8 bytes of `bytes` are the checksum of the rest.
bool sealed(std::string_view bytes) {
  // Needs at least 8 bytes, or the subtraction wraps; callers pass the 36-byte header or a record,
  // which has 20 bytes at the least.
  const std::string_view body = bytes.substr(0, bytes.size() - sizeof(std::uint64_t));
  return get<std::uint64_t>(bytes, body.size()) == checksum(body);
}

/// A clip record's place in the file: which clip it is (effect slots first, then tracks), its name
/// and its size in bytes, checksum included.
struct RecordInfo {
  std::uint32_t id = 0;
  std::string name;
  std::uint32_t samples = 0;
  std::uint64_t size = 0;
};

/// Reads `count` bytes at `offset`; false when the file ends before.
bool readAt(std::ifstream& in, std::uint64_t offset, std::size_t count, std::string& out) {
  out.resize(count);
  // An earlier read past the end leaves the stream failed, and seekg() would then do nothing, so
  // the state is reset first.
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(out.data(), static_cast<std::streamsize>(count));
  return in.gcount() == static_cast<std::streamsize>(count);
}

/// The record starting at `offset`, when it lies wholly inside a file of `fileSize` bytes.
std::optional<RecordInfo> recordAt(std::ifstream& in, std::uint64_t offset, std::uint64_t fileSize) {
  std::string field;
  if (!readAt(in, offset, 2 * sizeof(std::uint32_t), field)) return std::nullopt;
  RecordInfo info;
  info.id = get<std::uint32_t>(field, 0);
  const auto nameLength = get<std::uint32_t>(field, 4);
  // The length is bounded before it sizes a read, so a damaged field can't ask for gigabytes.
  if (nameLength > kLongestName || !readAt(in, offset + 8, nameLength + sizeof(std::uint32_t), field)) return std::nullopt;
  info.name = field.substr(0, nameLength);
  info.samples = get<std::uint32_t>(field, nameLength);
  // Summed in 64 bits so that a huge sample count can't wrap. A 4-letter name with 100 samples
  // gives 8 + 4 + 4 + 200 + 8 = 224 bytes.
  info.size = 8ull + nameLength + 4ull + 2ull * info.samples + 8ull;
  // Checked before clipAt() allocates the record, so no count read from the file can make that
  // buffer larger than the file itself.
  if (offset + info.size > fileSize) return std::nullopt;
  return info;
}

/// The clip of a whole record (checksum included), when its checksum holds.
std::optional<SoundBank::Clip> parseRecord(std::string_view record, const RecordInfo& info, int sampleRate) {
  // recordAt() took the lengths as it found them; the checksum is what confirms them, so it comes
  // before the samples are copied.
  if (!sealed(record)) return std::nullopt;
  const std::size_t samplesAt = 8 + info.name.size() + 4;
  std::vector<std::int16_t> pcm(info.samples);
  std::memcpy(pcm.data(), record.data() + samplesAt, pcm.size() * sizeof(std::int16_t));
  return std::make_shared<const engine::AudioClip>(info.name, std::move(pcm), sampleRate);
}

/// Reads and checks the clip of the record at `offset`.
std::optional<SoundBank::Clip> clipAt(std::ifstream& in, std::uint64_t offset, const RecordInfo& info) {
  std::string record;
  if (!readAt(in, offset, static_cast<std::size_t>(info.size), record)) return std::nullopt;
  return parseRecord(record, info, SoundBank::kSampleRate);
}

std::uint64_t fileSize(std::ifstream& in) {
  in.seekg(0, std::ios::end);
  // tellg() gives -1 on failure, which becomes 0 and so fails the callers' size checks. The
  // position is left at the end; readAt() seeks to an absolute place each time.
  const std::streamoff size = in.tellg();
  return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

}  // namespace

std::string SoundBankCache::encodeHeader(std::uint64_t recipeKey, std::uint32_t effectCount, std::uint32_t trackCount) {
  std::string out(kMagic, sizeof kMagic);
  put(out, recipeKey);
  put(out, static_cast<std::uint32_t>(SoundBank::kSampleRate));
  put(out, effectCount);
  put(out, trackCount);
  sealFrom(out, 0);
  return out;
}

std::string SoundBankCache::encodeClip(std::uint32_t id, const engine::AudioClip& clip) {
  std::string out;
  out.reserve(20 + clip.name().size() + clip.pcm().size() * sizeof(std::int16_t));
  put(out, id);
  put(out, static_cast<std::uint32_t>(clip.name().size()));
  out += clip.name();
  put(out, static_cast<std::uint32_t>(clip.pcm().size()));
  out.append(reinterpret_cast<const char*>(clip.pcm().data()), clip.pcm().size() * sizeof(std::int16_t));
  sealFrom(out, 0);
  return out;
}

std::string SoundBankCache::encode(const SoundBank& bank, std::uint64_t recipeKey) {
  std::string out = encodeHeader(recipeKey, static_cast<std::uint32_t>(bank.effects().size()),
                                 static_cast<std::uint32_t>(bank.music().size()));
  // Ids run on from effects into tracks: with 25 effects and 7 tracks they take 0 to 24 and 25 to
  // 31.
  std::uint32_t id = 0;
  for (const auto& clip : bank.effects()) out += encodeClip(id++, *clip);
  for (const auto& clip : bank.music()) out += encodeClip(id++, *clip);
  return out;
}

std::optional<SoundBankCache::Index> SoundBankCache::readIndex(const std::filesystem::path& file, std::string* reason) {
  const auto refuse = [reason](const char* why) -> std::optional<Index> {
    if (reason) *reason = why;
    return std::nullopt;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return refuse("missing");
  const std::uint64_t size = fileSize(in);
  std::string header;
  if (size < kHeaderSize || !readAt(in, 0, kHeaderSize, header) || header.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) {
    return refuse("not a sound bank");
  }
  // The magic comes first, to tell a foreign file from a damaged one, then the checksum, so that a
  // damaged key or count isn't reported as another recipe.
  if (!sealed(header)) return refuse("damaged");
  const auto key = get<std::uint64_t>(header, 8);
  const auto rate = get<std::uint32_t>(header, 16);
  const auto effectCount = get<std::uint32_t>(header, 20);
  const auto trackCount = get<std::uint32_t>(header, 24);
  if (key != SoundBank::recipeKey() || rate != SoundBank::kSampleRate || effectCount != SoundBank::kEffectCount ||
      trackCount != SoundBank::kTrackCount) {
    return refuse("made from another recipe");
  }
  Index index;
  index.effects.resize(effectCount);
  index.trackNames.resize(trackCount);
  index.trackOffsets.resize(trackCount);
  std::vector<bool> seen(effectCount + trackCount, false);
  std::uint64_t offset = kHeaderSize;
  for (std::uint32_t i = 0; i < effectCount + trackCount; ++i) {
    const std::optional<RecordInfo> info = recordAt(in, offset, size);
    // As many records are read as there are ids, and no id may be out of range or repeat, so
    // passing the loop means each clip was found exactly once.
    if (!info || info->id >= seen.size() || seen[info->id]) return refuse("damaged");
    seen[info->id] = true;
    if (info->id < effectCount) {
      std::optional<SoundBank::Clip> clip = clipAt(in, offset, *info);
      if (!clip) return refuse("damaged");
      index.effects[info->id] = std::move(*clip);
    } else {
      // Id 27 with 25 effects is track 2. Its samples are skipped here; readTrack() checks them.
      index.trackNames[info->id - effectCount] = info->name;
      index.trackOffsets[info->id - effectCount] = offset;
    }
    offset += info->size;
  }
  if (offset != size) return refuse("damaged");
  return index;
}

std::optional<SoundBank::Clip> SoundBankCache::readTrack(const std::filesystem::path& file, std::uint64_t offset,
                                                         const std::string& name, std::string* reason) {
  const auto refuse = [reason](const char* why) -> std::optional<SoundBank::Clip> {
    if (reason) *reason = why;
    return std::nullopt;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return refuse("missing");
  const std::optional<RecordInfo> info = recordAt(in, offset, fileSize(in));
  // The offset comes from an earlier readIndex(), so the name confirms that the expected clip
  // still starts there.
  if (!info || info->name != name) return refuse("damaged");
  std::optional<SoundBank::Clip> clip = clipAt(in, offset, *info);
  if (!clip) return refuse("damaged");
  return clip;
}

std::optional<SoundBank> SoundBankCache::read(const std::filesystem::path& file, std::string* reason) {
  std::optional<Index> index = readIndex(file, reason);
  if (!index) return std::nullopt;
  std::vector<SoundBank::Clip> music;
  for (std::size_t track = 0; track < index->trackOffsets.size(); ++track) {
    std::optional<SoundBank::Clip> clip = readTrack(file, index->trackOffsets[track], index->trackNames[track], reason);
    if (!clip) return std::nullopt;
    music.push_back(std::move(*clip));
  }
  return SoundBank(std::move(index->effects), std::move(music));
}

bool SoundBankCache::write(const std::filesystem::path& file, const SoundBank& bank, std::string* reason) {
  try {
    // Encoding happens inside the try too, so running out of memory is reported like a failed
    // write.
    engine::writeFileAtomically(file, encode(bank));
    return true;
  } catch (const std::exception& error) {
    if (reason) *reason = error.what();
    return false;
  }
}

}  // namespace petrun::game
