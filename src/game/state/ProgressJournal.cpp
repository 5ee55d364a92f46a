/*
 * Keeps the journal in memory as slots and brings them in line with the file under a lock shared
 * between processes. Adding or removing changes the slots first, then write merges the file's
 * current content and replaces the file, and only then is the change event raised. The written
 * flag and the set of removed ids let a merge tell a new entry from one that was dropped
 * elsewhere.
 */
#include "game/state/ProgressJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

#include "engine/services/FileIO.h"
#include "engine/services/Log.h"

namespace petrun::game {

namespace {

/// Holds an exclusive lock on the journal's lock file while it lives; without a lock file (a
/// read-only folder) it holds nothing, and nothing else can write there either.
class FileLock {
 public:
  // Locks a file of its own because the journal file itself can be renamed away by a merge.
  // Close-on-exec keeps a started program from inheriting the descriptor and holding the lock on.
  explicit FileLock(const std::filesystem::path& file)
      : descriptor_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    // Waits until the other holder lets go.
    if (descriptor_ >= 0) ::flock(descriptor_, LOCK_EX);
  }
  ~FileLock() {
    if (descriptor_ >= 0) ::close(descriptor_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int descriptor_;
};

std::filesystem::path freeDamagedName(const std::filesystem::path& file) {
  std::filesystem::path candidate = file.string() + ".damaged";
  // Earlier damaged copies are kept: the next ones become ".damaged.1", ".damaged.2" and so on.
  for (int n = 1; std::filesystem::exists(candidate); ++n) candidate = file.string() + ".damaged." + std::to_string(n);
  return candidate;
}

}  // namespace

// lockFile_ is built from file_, so file_ must stay declared first. "Journal.JSON" gets
// ".Journal.JSON.lock" beside it.
ProgressJournal::ProgressJournal(std::filesystem::path file, engine::Log* log, WriteFailed writeFailed)
    : file_(std::move(file)), lockFile_(file_.parent_path() / ("." + file_.filename().string() + ".lock")), log_(log),
      writeFailed_(std::move(writeFailed)) {
  const FileLock lock(lockFile_);
  mergeFromFile();
}

std::string ProgressJournal::newId() {
  static std::random_device source;
  std::array<char, 33> text{};
  // Each part writes 8 digits and a terminator that the next part overwrites; the last lands at
  // index 32.
  for (int part = 0; part < 4; ++part) std::snprintf(text.data() + part * 8, 9, "%08x", source());
  return std::string(text.data(), 32);
}

bool ProgressJournal::holds(const std::string& id) const {
  return std::any_of(slots_.begin(), slots_.end(), [&](const Slot& slot) { return slot.entry.id == id; });
}

// The caller must hold the FileLock. Taking a second one here would wait forever, since the lock
// belongs to each separate open of the file.
bool ProgressJournal::mergeFromFile() {
  const auto text = engine::readTextFile(file_);
  if (!text) return false;
  std::vector<JournalEntry> onFile;
  try {
    onFile = journal_json::read(*text);
  } catch (const JournalFormatError& error) {
    std::error_code ignored;
    const auto aside = freeDamagedName(file_);
    std::filesystem::rename(file_, aside, ignored);
    if (log_) log_->error("journal file is damaged (" + std::string(error.what()) + "), moved aside to " + aside.filename().string());
    return false;
  }
  const auto onDisk = [&](const std::string& id) {
    return std::any_of(onFile.begin(), onFile.end(), [&](const JournalEntry& e) { return e.id == id; });
  };
  // An entry that was in the file and is gone was acknowledged by another process.
  std::erase_if(slots_, [&](const Slot& slot) { return slot.written && !onDisk(slot.entry.id); });
  for (JournalEntry& entry : onFile) {
    if (!holds(entry.id) && !removed_.contains(entry.id)) slots_.push_back({std::move(entry), true});
  }
  // Stable, so entries made in the same millisecond keep their order.
  std::stable_sort(slots_.begin(), slots_.end(),
                   [](const Slot& a, const Slot& b) { return a.entry.createdMs < b.entry.createdMs; });
  return true;
}

void ProgressJournal::write() {
  const FileLock lock(lockFile_);
  // Merged under the same lock as the write; otherwise an entry added by another process in
  // between would be overwritten.
  mergeFromFile();
  std::vector<JournalEntry> entries;
  entries.reserve(slots_.size());
  for (const Slot& slot : slots_) entries.push_back(slot.entry);
  try {
    engine::writeFileAtomically(file_, journal_json::write(entries));
    // Set only after a successful write. An entry still unwritten is missing from the file for
    // that reason, and the next merge must not take it for acknowledged.
    for (Slot& slot : slots_) slot.written = true;
  } catch (const std::exception& error) {
    if (log_) log_->error(std::string("journal not written, the changes stay in memory: ") + error.what());
    if (writeFailed_) writeFailed_(error.what());
  }
}

void ProgressJournal::add(JournalEntry entry) {
  const std::string line = "journal: " + entry.id + " " + std::string(journal_json::kindName(entry.kind)) + " kept";
  slots_.push_back({std::move(entry), false});
  write();
  if (log_) log_->info(line);
  changed_.emit();
}

void ProgressJournal::remove(const std::string& id) {
  // Recorded before the write, whose merge still finds the id in the file and would bring it back.
  removed_.insert(id);
  std::erase_if(slots_, [&](const Slot& slot) { return slot.entry.id == id; });
  write();
  changed_.emit();
}

void ProgressJournal::reload() {
  std::vector<std::string> before;
  for (const Slot& slot : slots_) before.push_back(slot.entry.id);
  {
    // The scope ends the lock before the event is raised, so a listener may add or remove entries
    // without blocking on it.
    const FileLock lock(lockFile_);
    mergeFromFile();
  }
  std::vector<std::string> after;
  for (const Slot& slot : slots_) after.push_back(slot.entry.id);
  if (after != before) changed_.emit();
}

std::vector<JournalEntry> ProgressJournal::pendingFor(std::string_view account) const {
  std::vector<JournalEntry> entries;
  if (account.empty()) return entries;
  for (const Slot& slot : slots_) {
    if (slot.entry.account == account) entries.push_back(slot.entry);
  }
  return entries;
}

bool ProgressJournal::isPending(const std::string& id) const { return holds(id); }

}  // namespace petrun::game
