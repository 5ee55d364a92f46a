#pragma once

#include <filesystem>
#include <string>

namespace petrun::service {

/// Copies the service's database while the service runs: a consistent snapshot as of the start
/// of the copy, holding every write committed before it, with writers going on meanwhile (the
/// copy only reads). Written beside `target` and renamed over it once whole and synced, so a
/// failed copy leaves no half file. Only SQLite (a "sqlite:PATH" address); throws
/// DatabaseError for another address (PostgreSQL: pg_dump) or when the copy fails.
void backupDatabase(const std::string& address, const std::filesystem::path& target);

}  // namespace petrun::service
