// Fills a service database with players who have ranked runs, and prints a game token of one of
// them for load runs: petrun-service-seed --db sqlite:PATH|postgresql://... --players N
#include <iostream>

#include <CLI/CLI.hpp>

#include "core/Clock.h"
#include "core/Crypto.h"
#include "storage/Storage.h"

int main(int argc, char** argv) {
  using namespace petrun::service;
  CLI::App cli{"petrun-service-seed: players with ranked runs for load runs"};
  std::string database;
  int players = 10'000;
  cli.add_option("--db", database, "sqlite:PATH or postgresql://...")->required();
  cli.add_option("--players", players, "how many players")->capture_default_str();
  CLI11_PARSE(cli, argc, argv);

  Storage storage(makeDatabaseFactory(database), 1);
  const int64_t now = systemMillis();
  constexpr int kPerTransaction = 500;
  int64_t last = 0;
  for (int first = 0; first < players; first += kPerTransaction) {
    last = storage.transaction(true, [&](StorageSession& s) {
      int64_t id = 0;
      for (int i = first; i < std::min(players, first + kPerTransaction); ++i) {
        id = s.playerForEmail("player" + std::to_string(i) + "@bench.example", now, 3);
        s.rankIfBetter(id, static_cast<double>((i * 7919) % 5000) / 10.0, now + i);
      }
      return id;
    });
  }
  const std::string token = crypto::randomHex(32);
  storage.transaction(true, [&](StorageSession& s) {
    s.saveToken(crypto::sha256Hex(token), TokenKind::Game, last, "bench", now + 24 * 3'600'000LL, 1);
  });
  // Fresh statistics, and no dead rows left from the inserts and the ranking updates.
  const auto db = makeDatabaseFactory(database)->open();
  db->executeScript(database.starts_with("sqlite:") ? "ANALYZE" : "VACUUM ANALYZE");
  std::cout << token << "\n";
  return 0;
}
