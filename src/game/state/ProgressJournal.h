#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "game/state/JournalEntry.h"

namespace petrun::engine {
class Log;
}

namespace petrun::game {

/// The changes the player made that the service has not acknowledged yet, kept in one file of
/// the data folder ("Journal.JSON").
///
/// Responsible for: writing the whole file (atomically, synced) with each new entry before the
/// change is sent or shown, keeping the entries in the order they were made, removing an entry
/// once the service has acknowledged or refused it, and sharing the file with another game
/// process on the same folder: each write first reads the file under a lock, so an entry the
/// other process added joins in order and one it removed is gone. A damaged file is moved aside
/// (".damaged") and the journal starts empty. When the file cannot be written the entries stay in
/// memory and `writeFailed` is told why; they are still sent. Main thread only.
class ProgressJournal {
 public:
  using WriteFailed = std::function<void(const std::string& why)>;

  ProgressJournal(std::filesystem::path file, engine::Log* log, WriteFailed writeFailed);

  /// Keeps the entry and writes the file before returning.
  void add(JournalEntry entry);
  /// Forgets the entry (acknowledged or refused) and writes the file.
  void remove(const std::string& id);
  /// Reads the file again for the entries another process added or removed meanwhile.
  void reload();

  /// The entries of that account, oldest first; none for an empty account.
  std::vector<JournalEntry> pendingFor(std::string_view account) const;
  bool isPending(const std::string& id) const;

  /// Raised after entries were added or removed (by this process or, seen at a reload, another).
  engine::Event<>& changed() { return changed_; }

  /// A new entry id: 32 hex digits from the system's random source.
  static std::string newId();

 private:
  struct Slot {
    JournalEntry entry;
    bool written = false;  ///< this process saw it in the file or wrote it there
  };

  /// Reads the file; false (and nothing merged) when it is missing or unreadable.
  bool mergeFromFile();
  void write();
  bool holds(const std::string& id) const;

  std::filesystem::path file_;
  std::filesystem::path lockFile_;
  engine::Log* log_;
  WriteFailed writeFailed_;
  std::vector<Slot> slots_;
  /// Ids this process removed: an older copy of the file that still holds them does not bring them back.
  std::set<std::string> removed_;
  engine::Event<> changed_;
};

}  // namespace petrun::game
