#pragma once

#include "storage/Database.h"

namespace petrun::service {

/// Brings the schema to the newest version, one numbered step at a time, in one transaction.
/// Returns the schema version now in place. Safe to run from several processes at once.
int migrate(Database& db);

}  // namespace petrun::service
