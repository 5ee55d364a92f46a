#include "storage/Migrations.h"

#include <string>
#include <vector>

namespace petrun::service {

namespace {
struct Migration {
  int version;
  const char* sql;  ///< "{ID}" stands for the dialect's identity column
};

// Append new steps at the end; never edit a step that has shipped.
const std::vector<Migration>& migrations() {
  static const std::vector<Migration> kSteps{
      {1, R"(
CREATE TABLE players (
  id {ID},
  email TEXT NOT NULL UNIQUE,
  name TEXT,
  isinitialized INTEGER NOT NULL DEFAULT 0,
  coins_cents BIGINT NOT NULL DEFAULT 0,
  owed_cents BIGINT NOT NULL DEFAULT 0,
  owed_since_ms BIGINT NOT NULL DEFAULT 0,
  magnet BIGINT NOT NULL DEFAULT 0,
  snail BIGINT NOT NULL DEFAULT 0,
  shield BIGINT NOT NULL DEFAULT 0,
  distance DOUBLE PRECISION NOT NULL DEFAULT 0,
  lives BIGINT NOT NULL,
  life_anchor_ms BIGINT NOT NULL,
  last_lives_ms BIGINT NOT NULL,
  ranked_distance DOUBLE PRECISION,
  ranked_at_ms BIGINT,
  created_ms BIGINT NOT NULL
);
CREATE INDEX players_ranking ON players (ranked_distance DESC, ranked_at_ms, id)
  WHERE ranked_distance IS NOT NULL;
CREATE TABLE codes (
  email TEXT PRIMARY KEY,
  salt TEXT NOT NULL,
  hash TEXT NOT NULL,
  expires_ms BIGINT NOT NULL,
  failures BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE tokens (
  hash TEXT PRIMARY KEY,
  kind BIGINT NOT NULL,
  player_id BIGINT NOT NULL REFERENCES players (id),
  expires_ms BIGINT NOT NULL
);
CREATE INDEX tokens_expiry ON tokens (expires_ms);
CREATE TABLE runs (
  id {ID},
  player_id BIGINT NOT NULL REFERENCES players (id),
  coins BIGINT NOT NULL,
  level BIGINT NOT NULL,
  distance DOUBLE PRECISION NOT NULL,
  powerups TEXT NOT NULL,
  duration DOUBLE PRECISION NOT NULL,
  type TEXT NOT NULL,
  flagged INTEGER NOT NULL,
  created_ms BIGINT NOT NULL
);
CREATE INDEX runs_player ON runs (player_id, created_ms);
CREATE TABLE claims (
  id {ID},
  player_id BIGINT NOT NULL REFERENCES players (id),
  amount_cents BIGINT NOT NULL,
  created_ms BIGINT NOT NULL
);
)"},
      {2, R"(
ALTER TABLE players ADD COLUMN lives_seen BIGINT NOT NULL DEFAULT 0;
UPDATE players SET lives_seen = lives;
)"},
      {3, R"(
ALTER TABLE players ADD COLUMN earned_cents BIGINT NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN earned_at_ms BIGINT NOT NULL DEFAULT 0;
)"},
      {4, R"(
CREATE TABLE grants (
  id {ID},
  player_id BIGINT NOT NULL REFERENCES players (id),
  cents BIGINT NOT NULL,
  granted_ms BIGINT NOT NULL
);
CREATE INDEX grants_player ON grants (player_id, granted_ms);
INSERT INTO grants (player_id, cents, granted_ms)
  SELECT id, owed_cents, owed_since_ms FROM players WHERE owed_cents > 0;
ALTER TABLE players DROP COLUMN owed_cents;
ALTER TABLE players DROP COLUMN owed_since_ms;
)"},
      {5, R"(
ALTER TABLE tokens ADD COLUMN signin TEXT;
ALTER TABLE tokens ADD COLUMN used INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tokens ADD COLUMN issued BIGINT NOT NULL DEFAULT 0;
UPDATE tokens SET signin = hash;
CREATE INDEX tokens_signin ON tokens (signin, kind, issued);
CREATE TABLE rate_counts (
  key TEXT PRIMARY KEY,
  window_start_ms BIGINT NOT NULL,
  count BIGINT NOT NULL,
  last_ms BIGINT NOT NULL
);
CREATE INDEX rate_counts_window ON rate_counts (window_start_ms);
ALTER TABLE codes ADD COLUMN last_failure_ms BIGINT NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN life_spent_ms BIGINT NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN live_run_open INTEGER NOT NULL DEFAULT 0;
UPDATE players SET earned_cents = 0;
CREATE INDEX players_ranked_at ON players (ranked_at_ms) WHERE ranked_distance IS NOT NULL;
)"},
      // No query reads runs by player, and the index cost every stored run a write at a random
      // place (the largest part of the write-ahead log under load).
      {6, R"(
DROP INDEX runs_player;
)"},
      // Operations: why a run was flagged, players hidden from the leaderboard (the change time
      // lets every process follow it), and the audit of admin commands.
      {7, R"(
ALTER TABLE runs ADD COLUMN flag_reason TEXT;
CREATE INDEX runs_flagged ON runs (created_ms) WHERE flagged = 1;
ALTER TABLE players ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN board_changed_ms BIGINT NOT NULL DEFAULT 0;
CREATE INDEX players_board_changed ON players (board_changed_ms);
CREATE TABLE admin_audit (
  id {ID},
  at_ms BIGINT NOT NULL,
  actor TEXT NOT NULL,
  command TEXT NOT NULL,
  target TEXT NOT NULL,
  detail TEXT NOT NULL,
  reason TEXT NOT NULL
);
)"},
      // A refresh token presented again shortly after its first use gets the same successor; a
      // code has its requester's and everyone else's wrong guesses counted apart.
      {8, R"(
ALTER TABLE tokens ADD COLUMN used_ms BIGINT NOT NULL DEFAULT 0;
ALTER TABLE tokens ADD COLUMN successor TEXT;
ALTER TABLE codes ADD COLUMN requester TEXT NOT NULL DEFAULT '';
ALTER TABLE codes ADD COLUMN shared_failures BIGINT NOT NULL DEFAULT 0;
ALTER TABLE codes DROP COLUMN last_failure_ms;
)"},
      // Replies of changes made under an idempotency key, answered again to a repeat of the request.
      {9, R"(
CREATE TABLE request_keys (
  player_id BIGINT NOT NULL REFERENCES players (id),
  key TEXT NOT NULL,
  fingerprint TEXT NOT NULL,
  status BIGINT NOT NULL,
  body TEXT NOT NULL,
  created_ms BIGINT NOT NULL,
  PRIMARY KEY (player_id, key)
);
CREATE INDEX request_keys_created ON request_keys (created_ms);
ALTER TABLE runs ADD COLUMN run_id TEXT;
)"},
      // The longest stored live run of each player, the most a profile's best distance may be
      // raised to; taken from the runs once (the runs have no index by player).
      {10, R"(
ALTER TABLE players ADD COLUMN run_best_miles DOUBLE PRECISION NOT NULL DEFAULT 0;
CREATE TABLE run_bests AS SELECT player_id, MAX(distance) AS miles FROM runs WHERE type = 'live' GROUP BY player_id;
CREATE UNIQUE INDEX run_bests_player ON run_bests (player_id);
UPDATE players SET run_best_miles = COALESCE((SELECT miles FROM run_bests WHERE run_bests.player_id = players.id), 0);
DROP TABLE run_bests;
)"},
      // Display names held, by their key (core/Validation's nameKey: trimmed, spaces collapsed,
      // lower case), one holder each. Of the players who already shared a name the first holds
      // it; the others keep theirs as it is.
      {11, R"(
CREATE TABLE player_names (
  name_key TEXT PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players (id)
);
CREATE INDEX player_names_player ON player_names (player_id);
INSERT INTO player_names (name_key, player_id)
  SELECT name_key, MIN(id) FROM (
    SELECT id, LOWER(TRIM(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(name,
      '  ', ' '), '  ', ' '), '  ', ' '), '  ', ' '), '  ', ' '), '  ', ' '))) AS name_key
    FROM players WHERE name IS NOT NULL) named
  WHERE name_key <> '' GROUP BY name_key;
)"},
  };
  return kSteps;
}

std::string withDialect(std::string sql, const SqlDialect& dialect) {
  const std::string marker = "{ID}";
  for (auto at = sql.find(marker); at != std::string::npos; at = sql.find(marker, at)) {
    sql.replace(at, marker.size(), dialect.identityColumn);
  }
  return sql;
}
}  // namespace

int migrate(Database& db) {
  db.begin(true);
  try {
    if (!db.dialect().migrationLock.empty()) db.query(db.dialect().migrationLock);
    db.executeScript("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
    const SqlRows rows = db.query("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    int current = static_cast<int>(rows.at(0).integer(0));
    for (const Migration& step : migrations()) {
      if (step.version <= current) continue;
      db.executeScript(withDialect(step.sql, db.dialect()));
      db.query("INSERT INTO schema_version (version) VALUES ($1)", {int64_t{step.version}});
      current = step.version;
    }
    db.commit();
    return current;
  } catch (...) {
    db.rollback();
    throw;
  }
}

}  // namespace petrun::service
