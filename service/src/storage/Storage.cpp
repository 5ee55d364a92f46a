#include "storage/Storage.h"

#include "storage/Migrations.h"

namespace petrun::service {

namespace {
constexpr const char* kProfileColumns =
    "id, email, name, isinitialized, coins_cents, magnet, snail, shield, "
    "distance, lives, life_anchor_ms, last_lives_ms, lives_seen, earned_cents, earned_at_ms";

Profile readProfile(const SqlRow& row) {
  Profile p;
  p.id = row.integer(0);
  p.email = row.text(1).value_or("");
  p.name = row.text(2);
  p.isinitialized = row.integer(3) != 0;
  p.coinsCents = row.integer(4);
  p.inventory = {row.integer(5), row.integer(6), row.integer(7)};
  p.distance = row.real(8);
  p.lives = row.integer(9);
  p.lifeAnchorMs = row.integer(10);
  p.lastLivesMs = row.integer(11);
  p.livesSeen = row.integer(12);
  p.earnedCents = row.integer(13);
  p.earnedAtMs = row.integer(14);
  return p;
}

SqlValue nullable(const std::optional<std::string>& text) {
  return text ? SqlValue(*text) : SqlValue(std::monostate{});
}

RankedRow readRanked(const SqlRow& row, int64_t rank) {
  return RankedRow{rank, row.integer(0), row.text(1), row.isNull(2) ? 0.0 : row.real(2), row.integer(3),
                   row.text(4).value_or("")};
}
}  // namespace

std::string StorageSession::lockSuffix() const { return write_ ? db_.dialect().forUpdate : std::string(); }

std::optional<CodeRecord> StorageSession::code(const std::string& email) {
  const SqlRows rows =
      db_.query("SELECT email, salt, hash, expires_ms, failures FROM codes WHERE email = $1" + lockSuffix(), {email});
  if (rows.empty()) return std::nullopt;
  const SqlRow& r = rows.front();
  return CodeRecord{r.text(0).value_or(""), r.text(1).value_or(""), r.text(2).value_or(""), r.integer(3),
                    r.integer(4)};
}

void StorageSession::saveCode(const CodeRecord& code) {
  db_.query(
      "INSERT INTO codes (email, salt, hash, expires_ms, failures) VALUES ($1, $2, $3, $4, $5) "
      "ON CONFLICT (email) DO UPDATE SET salt = excluded.salt, hash = excluded.hash, "
      "expires_ms = excluded.expires_ms, failures = excluded.failures",
      {code.email, code.salt, code.hash, code.expiresMs, code.failures});
}

void StorageSession::deleteCode(const std::string& email) { db_.query("DELETE FROM codes WHERE email = $1", {email}); }

int64_t StorageSession::playerForEmail(const std::string& email, int64_t nowMs, int64_t lives) {
  db_.query(
      "INSERT INTO players (email, lives, lives_seen, life_anchor_ms, last_lives_ms, created_ms) "
      "VALUES ($1, $2, $2, $3, $3, $3) "
      "ON CONFLICT (email) DO NOTHING",
      {email, lives, nowMs});
  return db_.query("SELECT id FROM players WHERE email = $1", {email}).at(0).integer(0);
}

std::optional<Profile> StorageSession::profile(int64_t playerId) {
  const SqlRows rows =
      db_.query(std::string("SELECT ") + kProfileColumns + " FROM players WHERE id = $1" + lockSuffix(), {playerId});
  if (rows.empty()) return std::nullopt;
  Profile p = readProfile(rows.front());
  for (const SqlRow& row :
       db_.query("SELECT cents, granted_ms FROM grants WHERE player_id = $1 ORDER BY granted_ms, id", {playerId})) {
    p.owed.push_back(Grant{row.integer(0), row.integer(1)});
  }
  return p;
}

void StorageSession::saveProfile(const Profile& p) {
  db_.query(
      "UPDATE players SET name = $2, isinitialized = $3, coins_cents = $4, magnet = $5, snail = $6, shield = $7, "
      "distance = $8, lives = $9, life_anchor_ms = $10, last_lives_ms = $11, lives_seen = $12, earned_cents = $13, "
      "earned_at_ms = $14 WHERE id = $1",
      {p.id, nullable(p.name), int64_t{p.isinitialized ? 1 : 0}, p.coinsCents, p.inventory.magnet, p.inventory.snail,
       p.inventory.shield, p.distance, p.lives, p.lifeAnchorMs, p.lastLivesMs, p.livesSeen, p.earnedCents,
       p.earnedAtMs});
  db_.query("DELETE FROM grants WHERE player_id = $1", {p.id});
  for (const Grant& grant : p.owed) {
    db_.query("INSERT INTO grants (player_id, cents, granted_ms) VALUES ($1, $2, $3)",
              {p.id, grant.cents, grant.grantedMs});
  }
}

void StorageSession::saveToken(const std::string& hash, TokenKind kind, int64_t playerId, int64_t expiresMs) {
  db_.query("INSERT INTO tokens (hash, kind, player_id, expires_ms) VALUES ($1, $2, $3, $4)",
            {hash, static_cast<int64_t>(kind), playerId, expiresMs});
}

std::optional<StorageSession::TokenOwner> StorageSession::token(const std::string& hash, TokenKind kind,
                                                                int64_t nowMs) {
  const SqlRows rows = db_.query(
      "SELECT t.player_id, p.email FROM tokens t JOIN players p ON p.id = t.player_id "
      "WHERE t.hash = $1 AND t.kind = $2 AND t.expires_ms > $3",
      {hash, static_cast<int64_t>(kind), nowMs});
  if (rows.empty()) return std::nullopt;
  return TokenOwner{rows.front().integer(0), rows.front().text(1).value_or("")};
}

std::optional<int64_t> StorageSession::takeToken(const std::string& hash, TokenKind kind, int64_t nowMs) {
  const SqlRows rows = db_.query(
      "DELETE FROM tokens WHERE hash = $1 AND kind = $2 AND expires_ms > $3 RETURNING player_id",
      {hash, static_cast<int64_t>(kind), nowMs});
  if (rows.empty()) return std::nullopt;
  return rows.front().integer(0);
}

void StorageSession::saveRun(const RunRecord& run) {
  db_.query(
      "INSERT INTO runs (player_id, coins, level, distance, powerups, duration, type, flagged, created_ms) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
      {run.playerId, run.coins, run.level, run.distance, run.powerups, run.duration, run.type,
       int64_t{run.flagged ? 1 : 0}, run.createdMs});
}

void StorageSession::rankIfBetter(int64_t playerId, double distance, int64_t atMs) {
  db_.query(
      "UPDATE players SET ranked_distance = $2, ranked_at_ms = $3 "
      "WHERE id = $1 AND (ranked_distance IS NULL OR ranked_distance < $2)",
      {playerId, distance, atMs});
}

std::vector<RankedRow> StorageSession::top(int limit) {
  const SqlRows rows = db_.query(
      "SELECT id, name, ranked_distance, coins_cents, email FROM players WHERE ranked_distance IS NOT NULL "
      "ORDER BY ranked_distance DESC, ranked_at_ms ASC, id ASC LIMIT $1",
      {int64_t{limit}});
  std::vector<RankedRow> out;
  out.reserve(rows.size());
  for (const SqlRow& row : rows) out.push_back(readRanked(row, static_cast<int64_t>(out.size()) + 1));
  return out;
}

std::optional<RankedRow> StorageSession::ownRow(int64_t playerId) {
  const SqlRows rows = db_.query(
      "SELECT id, name, ranked_distance, coins_cents, email, ranked_at_ms FROM players WHERE id = $1", {playerId});
  if (rows.empty()) return std::nullopt;
  const SqlRow& me = rows.front();
  if (me.isNull(2)) return readRanked(me, 0);
  // Counts the rows ahead along the ranking index: distance first, then who reached it first.
  const SqlRows ahead = db_.query(
      "SELECT COUNT(*) FROM players WHERE ranked_distance IS NOT NULL AND (ranked_distance > $1 OR "
      "(ranked_distance = $1 AND (ranked_at_ms < $2 OR (ranked_at_ms = $2 AND id < $3))))",
      {me.real(2), me.integer(5), playerId});
  return readRanked(me, ahead.at(0).integer(0) + 1);
}

void StorageSession::saveClaim(int64_t playerId, int64_t amountCents, int64_t atMs) {
  db_.query("INSERT INTO claims (player_id, amount_cents, created_ms) VALUES ($1, $2, $3)",
            {playerId, amountCents, atMs});
}

void StorageSession::purgeExpired(int64_t nowMs) {
  db_.query("DELETE FROM codes WHERE expires_ms <= $1", {nowMs});
  db_.query("DELETE FROM tokens WHERE expires_ms <= $1", {nowMs});
}

// ---- pool --------------------------------------------------------------------------------------

Storage::Storage(std::unique_ptr<DatabaseFactory> factory, std::size_t poolSize)
    : factory_(std::move(factory)), poolSize_(poolSize < 1 ? 1 : poolSize) {
  std::unique_ptr<Database> first = factory_->open();
  schemaVersion_ = migrate(*first);
  idle_.push_back(std::move(first));
  open_ = 1;
}

Storage::~Storage() = default;

Storage::Lease::Lease(Storage& storage) : storage_(storage) {
  std::unique_lock lock(storage_.mutex_);
  storage_.available_.wait(lock, [&] { return !storage_.idle_.empty() || storage_.open_ < storage_.poolSize_; });
  if (!storage_.idle_.empty()) {
    db_ = std::move(storage_.idle_.back());
    storage_.idle_.pop_back();
    return;
  }
  ++storage_.open_;
  lock.unlock();
  try {
    db_ = storage_.factory_->open();
  } catch (...) {
    const std::lock_guard relock(storage_.mutex_);
    --storage_.open_;
    storage_.available_.notify_one();
    throw;
  }
}

Storage::Lease::~Lease() {
  const std::lock_guard lock(storage_.mutex_);
  if (db_) storage_.idle_.push_back(std::move(db_));
  else --storage_.open_;
  storage_.available_.notify_one();
}

}  // namespace petrun::service
