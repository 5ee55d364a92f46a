/*
 * Copies a live SQLite database into a new file using SQLite's backup API. The copy goes to a
 * ".partial" file beside the target, is synced, and only then renamed over the target, so a reader
 * of the target sees the old backup or the whole new one. Failures found by its own checks are
 * thrown as DatabaseError.
 */
#include "ops/Backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include <sqlite3.h>

#include "storage/Database.h"

namespace petrun::service {

namespace {
using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// SQLite can hand back a handle even when opening fails, so it gets its owner before the status is
// checked; the handle also supplies the error text.
Connection open(const std::filesystem::path& path, int flags) {
  sqlite3* db = nullptr;
  const int status = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  Connection connection(db, sqlite3_close);
  if (status != SQLITE_OK) {
    throw DatabaseError("cannot open " + path.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
  }
  return connection;
}

/// Syncs the file's contents to the disk.
void sync(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    if (fd >= 0) ::close(fd);
    throw DatabaseError("cannot sync " + path.string());
  }
  ::close(fd);
}
}  // namespace

void backupDatabase(const std::string& address, const std::filesystem::path& target) {
  if (!address.starts_with("sqlite:")) {
    throw DatabaseError("backup copies a sqlite: database; for PostgreSQL use pg_dump (docs/service.md)");
  }
  // Drops the 7 characters of "sqlite:", so "sqlite:/data/a.db" gives "/data/a.db".
  const std::filesystem::path source = address.substr(7);
  if (!std::filesystem::exists(source)) throw DatabaseError("no database at " + source.string());
  const std::filesystem::path partial = target.string() + ".partial";
  // A leftover from an interrupted run must not be opened as the destination.
  std::filesystem::remove(partial);
  {
    // The source is only read; it stays in WAL mode for the service.
    const Connection from = open(source, SQLITE_OPEN_READWRITE);
    sqlite3_busy_timeout(from.get(), 10'000);
    const Connection to = open(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* copy = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (!copy) throw DatabaseError(std::string("cannot start the backup: ") + sqlite3_errmsg(to.get()));
    // All pages in one step, under one read transaction of the source: one consistent snapshot.
    const int stepped = sqlite3_backup_step(copy, -1);
    // Finish must follow the step whatever its result, since it releases the backup object.
    const int finished = sqlite3_backup_finish(copy);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
      const std::string why = sqlite3_errmsg(to.get());
      std::filesystem::remove(partial);
      throw DatabaseError("the backup failed: " + why);
    }
  }
  // Both connections are closed by now, and the contents must reach the disk before the rename
  // makes them the backup.
  sync(partial);
  std::filesystem::rename(partial, target);
  // Syncing the directory makes the rename itself durable; a bare "a.db" has an empty parent,
  // hence ".".
  sync(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path());
}

}  // namespace petrun::service
