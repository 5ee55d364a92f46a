// Fills a service database with players who have ranked runs, and prints game tokens of the
// first TOKENS of them, one a line, for load runs:
// petrun-service-seed --db sqlite:PATH|postgresql://... --players N [--tokens TOKENS]
#include <iostream>
#include <vector>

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
  int tokens = 1;
  cli.add_option("--players", players, "how many players")->capture_default_str();
  cli.add_option("--tokens", tokens, "game tokens to print, of as many players")->capture_default_str();
  CLI11_PARSE(cli, argc, argv);

  Storage storage(makeDatabaseFactory(database), 1);
  const int64_t now = systemMillis();
  constexpr int kPerTransaction = 500;
  std::vector<int64_t> ids;
  for (int first = 0; first < players; first += kPerTransaction) {
    storage.transaction(true, [&](StorageSession& s) {
      for (int i = first; i < std::min(players, first + kPerTransaction); ++i) {
        const int64_t id = s.playerForEmail("player" + std::to_string(i) + "@bench.example", now, 3);
        s.rankIfBetter(id, static_cast<double>((i * 7919) % 5000) / 10.0, now + i);
        if (static_cast<int>(ids.size()) < tokens) ids.push_back(id);
      }
    });
  }
  storage.transaction(true, [&](StorageSession& s) {
    for (const int64_t id : ids) {
      const std::string token = crypto::randomHex(32);
      s.saveToken(crypto::sha256Hex(token), TokenKind::Game, id, "bench" + std::to_string(id), now + 24 * 3'600'000LL, 1);
      std::cout << token << "\n";
    }
  });
  // Fresh statistics, and no dead rows left from the inserts and the ranking updates.
  const auto db = makeDatabaseFactory(database)->open();
  db->executeScript(database.starts_with("sqlite:") ? "ANALYZE" : "VACUUM ANALYZE");
  return 0;
}
