/*
 * Holds the game's clips and brings in absent ones through one worker thread that runs queued jobs
 * in order. The main thread owns the clip, offset and fetching tables; the worker leaves its
 * results in shared_, guarded by mutex_, and raises news_. poll() sees that flag and calls
 * absorb(), which moves the results into the tables. At the start the bank file either gives an
 * index to adopt(), which fetches the kept tracks, or makeAgain() queues make(), whose end leads
 * to adopt() as well. The worker's results stay out of sight until absorb() runs.
 */
#include "game/audio/SoundLibrary.h"

#include <fstream>
#include <utility>

#include "engine/services/Log.h"

namespace petrun::game {

// Each pointer must be set, since its name is read here. fromFile_ stays false, which turns off
// reading, releasing and fetching in the other methods.
SoundLibrary::SoundLibrary(SoundBank bank) : effects_(bank.effects()), tracks_(bank.music()) {
  for (const Clip& clip : effects_) effectNames_.push_back(clip->name());
  for (const Clip& clip : tracks_) trackNames_.push_back(clip->name());
  fetching_.assign(tracks_.size(), false);
  shared_.kept.assign(tracks_.size(), true);
}

SoundLibrary::SoundLibrary(std::filesystem::path file, std::vector<int> keep, engine::Log* log)
    : file_(std::move(file)), log_(log), fromFile_(true) {
  for (int slot = 0; slot < SoundBank::kEffectCount; ++slot) effectNames_.push_back(SoundBank::effectName(slot));
  for (int track = 0; track < SoundBank::kTrackCount; ++track) trackNames_.push_back(SoundBank::trackName(track));
  effects_.resize(effectNames_.size());
  tracks_.resize(trackNames_.size());
  fetching_.assign(trackNames_.size(), false);
  shared_.kept.assign(trackNames_.size(), false);
  for (int track : keep) shared_.kept.at(static_cast<std::size_t>(track)) = true;
  std::string reason;
  if (std::optional<SoundBankCache::Index> index = SoundBankCache::readIndex(file_, &reason)) {
    effects_ = std::move(index->effects);
    adopt(std::move(index));
  } else {
    makeAgain(reason);
  }
}

SoundLibrary::~SoundLibrary() {
  {
    // Set under the lock so that the worker can't miss the wake between testing its condition and
    // going to sleep. The join must come before the members go, as jobs use them.
    std::lock_guard lock(mutex_);
    shared_.stopping = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

SoundLibrary::Clip SoundLibrary::effect(int slot) {
  const auto at = static_cast<std::size_t>(slot);
  // A slot is null after releaseEffects(); one readIndex() restores all slots, so the next calls
  // find theirs. Empty offsets mean there is no file to read.
  if (effects_.at(at) == nullptr && fromFile_ && !trackOffsets_.empty()) {
    if (std::optional<SoundBankCache::Index> index = SoundBankCache::readIndex(file_)) effects_ = std::move(index->effects);
  }
  return effects_[at];
}

void SoundLibrary::releaseEffects() {
  if (!fromFile_) return;
  for (Clip& clip : effects_) clip.reset();
}

SoundLibrary::Clip SoundLibrary::track(int track) {
  const auto at = static_cast<std::size_t>(track);
  if (tracks_.at(at) != nullptr || !fromFile_) return tracks_[at];
  if (making_) return nullptr;  // a kept track arrives as soon as it is made
  if (trackOffsets_.empty()) {
    fetchAhead(track);  // no file to read: made on the worker
    return nullptr;
  }
  if (fetching_[at]) {
    // Waiting drains the whole queue, and taking over the results can start a new making of the
    // bank, hence the second look at making_. A track no longer kept is dropped on arrival and is
    // read directly below.
    finishWork();
    if (tracks_[at] != nullptr || making_) return tracks_[at];
  }
  std::string reason;
  if (std::optional<Clip> clip = SoundBankCache::readTrack(file_, trackOffsets_[at], trackNames_[at], &reason)) {
    if (kept(track)) tracks_[at] = *clip;
    return *clip;
  }
  makeAgain(reason);
  return nullptr;
}

void SoundLibrary::keepTracks(const std::vector<int>& tracks) {
  if (!fromFile_) return;
  {
    std::lock_guard lock(mutex_);
    shared_.kept.assign(trackNames_.size(), false);
    for (int track : tracks) shared_.kept.at(static_cast<std::size_t>(track)) = true;
  }
  // Without a file (it could not be written) every track made stays: nothing to read it back from.
  const bool canReadBack = making_ || !trackOffsets_.empty();
  for (std::size_t track = 0; track < tracks_.size(); ++track) {
    if (canReadBack && !kept(static_cast<int>(track))) tracks_[track].reset();
  }
  // While the bank is made, make() looks at the kept flags before handing over each track, and
  // adopt() fetches the kept ones still absent at the end.
  if (making_) return;
  for (int track : tracks) fetchAhead(track);
}

bool SoundLibrary::poll() {
  if (news_.load()) absorb();
  return std::exchange(arrived_, false);
}

void SoundLibrary::absorb() {
  // Cleared before the results are taken: a result added in between only causes one empty round
  // later, while clearing afterwards could wipe the flag of a result not yet taken.
  news_ = false;
  std::vector<Arrival> arrivals;
  std::vector<std::string> warnings;
  std::optional<std::optional<SoundBankCache::Index>> made;
  bool damaged = false;
  {
    // Only swaps happen under the lock; adopt() and makeAgain() below lock mutex_ themselves and
    // would deadlock if it were held.
    std::lock_guard lock(mutex_);
    arrivals.swap(shared_.arrivals);
    warnings.swap(shared_.warnings);
    made.swap(shared_.made);
    damaged = std::exchange(shared_.damaged, false);
  }
  if (log_) {
    for (const std::string& warning : warnings) log_->warning(warning);
  }
  for (Arrival& arrival : arrivals) {
    if (arrival.effect >= 0) {
      effects_[static_cast<std::size_t>(arrival.effect)] = std::move(arrival.clip);
      arrived_ = true;
      continue;
    }
    const auto at = static_cast<std::size_t>(arrival.track);
    fetching_[at] = false;
    if (arrival.clip != nullptr && (making_ || trackOffsets_.empty() || kept(arrival.track))) {
      tracks_[at] = std::move(arrival.clip);
      arrived_ = true;
    }
  }
  // Comes after the arrivals, so that adopt() doesn't fetch tracks that just came in. The outer
  // optional says that making ended, the inner one whether there is a file to read.
  if (made) adopt(std::move(*made));
  if (damaged && !making_) makeAgain("damaged");
}

void SoundLibrary::finishWork() {
  {
    std::unique_lock lock(mutex_);
    // A job leaves the queue before it runs, so an empty queue alone doesn't mean the work is
    // done.
    idle_.wait(lock, [this] { return shared_.jobs.empty() && !shared_.busy; });
  }
  absorb();
}

void SoundLibrary::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    shared_.jobs.push_back(std::move(job));
  }
  if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
  wake_.notify_one();
}

void SoundLibrary::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return shared_.stopping || !shared_.jobs.empty(); });
    if (shared_.stopping) return;
    std::function<void()> job = std::move(shared_.jobs.front());
    shared_.jobs.pop_front();
    shared_.busy = true;
    lock.unlock();
    job();
    lock.lock();
    shared_.busy = false;
    if (shared_.jobs.empty()) idle_.notify_all();
  }
}

void SoundLibrary::makeAgain(const std::string& reason) {
  if (log_ && reason != "missing") log_->warning("Sound bank cache " + file_.filename().string() + " " + reason + ": made again");
  making_ = true;
  trackOffsets_.clear();
  post([this] { make(); });
}

void SoundLibrary::make() {
  const auto effectCount = static_cast<std::uint32_t>(effectNames_.size());
  const auto trackCount = static_cast<std::uint32_t>(trackNames_.size());
  // The kept tracks (the first to be played) first, then the effects, then the other tracks.
  std::vector<std::uint32_t> order;
  {
    std::lock_guard lock(mutex_);
    // With 25 effects and tracks 0 and 3 kept, the ids go 25, 28, then 0 to 24, then 26, 27, 29,
    // 30, 31.
    for (std::uint32_t track = 0; track < trackCount; ++track) {
      if (shared_.kept[track]) order.push_back(effectCount + track);
    }
    for (std::uint32_t slot = 0; slot < effectCount; ++slot) order.push_back(slot);
    for (std::uint32_t track = 0; track < trackCount; ++track) {
      if (!shared_.kept[track]) order.push_back(effectCount + track);
    }
  }
  std::filesystem::path part = file_;
  part += ".making";
  std::error_code error;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
  std::ofstream out(part, std::ios::binary | std::ios::trunc);
  bool writing = static_cast<bool>(out);
  std::string why = "cannot create " + part.filename().string();
  if (writing) out << SoundBankCache::encodeHeader(SoundBank::recipeKey(), effectCount, trackCount);
  for (std::uint32_t id : order) {
    {
      // Checked between clips, so that the destructor doesn't wait for the whole bank.
      std::lock_guard lock(mutex_);
      if (shared_.stopping) break;
    }
    const bool effect = id < effectCount;
    const int index = static_cast<int>(effect ? id : id - effectCount);
    Clip clip = effect ? SoundBank::makeEffect(index) : SoundBank::makeTrack(index);
    if (writing) {
      const std::string record = SoundBankCache::encodeClip(id, *clip);
      writing = static_cast<bool>(out.write(record.data(), static_cast<std::streamsize>(record.size())));
      if (!writing) why = "cannot write " + part.filename().string();
    }
    std::lock_guard lock(mutex_);
    // Without a file to read it back from, every track is handed over and kept.
    if (effect || shared_.kept[static_cast<std::size_t>(index)] || !writing) {
      shared_.arrivals.push_back({effect ? index : -1, effect ? -1 : index, std::move(clip)});
      news_ = true;
    }
  }
  // Closing flushes the last bytes, so a full disk may show only now; fail() is therefore tested
  // after it and before the rename.
  out.close();
  std::optional<SoundBankCache::Index> index;
  {
    std::lock_guard lock(mutex_);
    if (shared_.stopping) writing = false;
  }
  if (writing && !out.fail()) {
    std::filesystem::rename(part, file_, error);
    if (error) why = error.message();
    else index = SoundBankCache::readIndex(file_, &why);
  }
  if (!index) std::filesystem::remove(part, error);
  std::lock_guard lock(mutex_);
  if (!index && !shared_.stopping) shared_.warnings.push_back("Sound bank cache not written: " + why);
  shared_.made.emplace(std::move(index));
  news_ = true;
}

void SoundLibrary::fetchAhead(int track) {
  const auto at = static_cast<std::size_t>(track);
  if (tracks_[at] != nullptr || fetching_[at]) return;
  fetching_[at] = true;
  if (trackOffsets_.empty()) {
    post([this, track] {
      Clip clip = SoundBank::makeTrack(track);
      std::lock_guard lock(mutex_);
      shared_.arrivals.push_back({-1, track, std::move(clip)});
      news_ = true;
    });
    return;
  }
  // Offset and name are copied into the job because the main thread may clear trackOffsets_ before
  // it runs.
  post([this, track, offset = trackOffsets_[at], name = trackNames_[at]] {
    std::string reason;
    std::optional<Clip> clip = SoundBankCache::readTrack(file_, offset, name, &reason);
    std::lock_guard lock(mutex_);
    // A null clip is sent too, since the arrival is what clears fetching_.
    shared_.arrivals.push_back({-1, track, clip ? std::move(*clip) : nullptr});
    if (!clip) shared_.damaged = true;
    news_ = true;
  });
}

void SoundLibrary::adopt(std::optional<SoundBankCache::Index> index) {
  making_ = false;
  // Without an index the offsets stay empty, and fetchAhead() then makes the kept tracks instead
  // of reading them.
  if (index) trackOffsets_ = std::move(index->trackOffsets);
  for (std::size_t track = 0; track < tracks_.size(); ++track) {
    if (kept(static_cast<int>(track))) fetchAhead(static_cast<int>(track));
  }
}

bool SoundLibrary::kept(int track) const {
  std::lock_guard lock(mutex_);
  return shared_.kept.at(static_cast<std::size_t>(track));
}

}  // namespace petrun::game
