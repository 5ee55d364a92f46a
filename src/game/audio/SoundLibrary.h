#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/audio/SoundBank.h"
#include "game/audio/SoundBankCache.h"

namespace petrun::engine {
class Log;
}

namespace petrun::game {

/// The game's sounds as the sound service asks for them.
///
/// Responsible for the effect clips, and for a music track's samples being in memory only while
/// the track is kept (the playing one and the next): the others are read from the kept bank file
/// ("sound-bank.bin") when asked for, ahead of time on a worker thread. When the file is missing,
/// damaged or made from another recipe, the bank is made on the worker instead (the kept tracks
/// first, then the effects, then the other tracks), each clip handed over as it is made and
/// written to the new file, which replaces the old one once every clip is in; a clip not made yet
/// is null, so it stays silent. A track whose record turns out damaged when it is read is never
/// played: the bank is made again. The worker's results reach the main thread in poll(). Main
/// thread only (the worker is internal).
class SoundLibrary {
 public:
  using Clip = SoundBank::Clip;

  /// Every clip of `bank` in memory for good; nothing is read, made or let go.
  explicit SoundLibrary(SoundBank bank);
  /// The bank kept in `file` (the effects read now), or made on the worker when the file cannot be
  /// used. `keep` are the tracks kept from the start (the first to be played). `log` may be null.
  SoundLibrary(std::filesystem::path file, std::vector<int> keep, engine::Log* log);
  /// Stops the worker; a bank still being made is abandoned and the old file left as it was.
  ~SoundLibrary();
  SoundLibrary(const SoundLibrary&) = delete;
  SoundLibrary& operator=(const SoundLibrary&) = delete;

  int effectCount() const { return static_cast<int>(effectNames_.size()); }
  int trackCount() const { return static_cast<int>(trackNames_.size()); }
  const std::string& effectName(int slot) const { return effectNames_.at(static_cast<std::size_t>(slot)); }
  const std::string& trackName(int track) const { return trackNames_.at(static_cast<std::size_t>(track)); }

  /// The effect's clip; null while it is being made.
  Clip effect(int slot);
  /// Lets go of the effect clips once the device holds its copies; effect() reads them again.
  void releaseEffects();
  /// The track's clip: a kept one at once, another read now (or waited for while it is read
  /// ahead, a few milliseconds at most). Null while the bank is made and the track is not made
  /// yet, and when the track's record is damaged (then it arrives through poll() once made).
  Clip track(int track);
  /// The tracks whose samples stay in memory; the others are let go (a source that plays one keeps
  /// its own reference), and kept ones not in memory are read ahead on the worker.
  void keepTracks(const std::vector<int>& tracks);
  /// Takes over what the worker made or read and logs its warnings; true when a clip arrived since
  /// the last poll (also one taken over while waiting in track() or finishWork()). Once a frame;
  /// does not allocate when nothing arrived.
  bool poll();
  /// Waits until the worker has nothing left to do and takes over what it did (tests and tools).
  void finishWork();
  /// Whether the bank is being made.
  bool making() const { return making_; }

 private:
  struct Arrival {
    int effect = -1;
    int track = -1;
    Clip clip;
  };
  /// What the worker reports besides clips: the end of making the bank, a damaged track.
  struct Shared {
    std::deque<std::function<void()>> jobs;
    std::vector<Arrival> arrivals;
    std::vector<std::string> warnings;
    /// The tracks kept, as the worker sees them while it makes the bank.
    std::vector<bool> kept;
    bool busy = false;
    bool stopping = false;
    bool damaged = false;
    /// Set when making the bank ended: the written file's index, or nullopt when it was not written.
    std::optional<std::optional<SoundBankCache::Index>> made;
  };

  void post(std::function<void()> job);
  void work();
  /// Starts making the bank on the worker, with `reason` logged unless the file is just missing.
  void makeAgain(const std::string& reason);
  void make();
  /// Reads the track ahead (or, without a usable file, makes it) on the worker.
  void fetchAhead(int track);
  /// Takes over the worker's results (main thread).
  void absorb();
  void adopt(std::optional<SoundBankCache::Index> index);
  bool kept(int track) const;

  std::filesystem::path file_;
  engine::Log* log_ = nullptr;
  /// False for a library built from a bank in memory.
  bool fromFile_ = false;
  std::vector<std::string> effectNames_;
  std::vector<std::string> trackNames_;
  std::vector<Clip> effects_;
  std::vector<Clip> tracks_;
  /// Where each track is in the file; empty while there is no file to read (being made, unwritable).
  std::vector<std::uint64_t> trackOffsets_;
  std::vector<bool> fetching_;
  bool making_ = false;
  /// A clip was taken over since the last poll().
  bool arrived_ = false;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  Shared shared_;
  std::atomic<bool> news_{false};
  std::thread worker_;
};

}  // namespace petrun::game
