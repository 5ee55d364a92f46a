/*
 * These tests cover the journal of waiting player changes: its JSON form, sharing one file between
 * two journals, and what happens when the file is damaged or cannot be written. Entries are built
 * by entryOf, added or removed through a journal, and looked up by account or id. Two journals on
 * the same path play two running games, and a third one built later plays a restart.
 */
#include "game/state/ProgressJournal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/FileIO.h"
#include "engine/services/Log.h"
#include "support/TempDir.h"

namespace petrun::game {
namespace {

// Fills only the fields common to all kinds; a caller adds those its kind needs, such as item and
// price for a purchase.
JournalEntry entryOf(ChangeKind kind, int64_t createdMs, std::string account = "ann@example.com") {
  JournalEntry entry;
  entry.id = ProgressJournal::newId();
  entry.account = std::move(account);
  entry.createdMs = createdMs;
  entry.kind = kind;
  return entry;
}

// Comparing ids in sequence checks the order of the entries as well as which ones are present.
std::vector<std::string> idsOf(const std::vector<JournalEntry>& entries) {
  std::vector<std::string> ids;
  for (const JournalEntry& entry : entries) ids.push_back(entry.id);
  return ids;
}

TEST(JournalForm, EveryKindReadsBackAsWrittenAndABadFileNamesTheField) {
  JournalEntry life = entryOf(ChangeKind::SpendLife, 1);
  life.runId = "r-1";
  JournalEntry use = entryOf(ChangeKind::UsePowerUp, 2);
  use.runId = "r-1";
  use.item = "shield";
  JournalEntry item = entryOf(ChangeKind::BuyItem, 3);
  item.item = "magnet";
  item.price = 100;
  JournalEntry lives = entryOf(ChangeKind::BuyLives, 4);
  lives.lives = 2;
  lives.price = 280;
  JournalEntry run = entryOf(ChangeKind::RunResult, 5);
  run.runId = "r-1";
  run.run = {.coins = 42, .level = 3, .miles = 3.25f, .magnet = 1, .snail = 0, .shield = 1, .durationSeconds = 61, .practice = false};
  const std::vector<JournalEntry> entries{life, use, item, lives, run};
  // Whole entries are compared, so a field that is written but not read back, or the reverse,
  // fails here.
  EXPECT_EQ(journal_json::read(journal_json::write(entries)), entries);
  EXPECT_EQ(ProgressJournal::newId().size(), 32u);
  EXPECT_NE(ProgressJournal::newId(), ProgressJournal::newId());

  // The message leads to the spot by list index and field name. The last case shows that a
  // purchase without a price is refused, not taken as free.
  const std::pair<const char*, const char*> bad[] = {
      {"[]", "not a JSON object"},
      {R"({"entries":{}})", "entries: missing or not a list"},
      {R"({"entries":[{"id":"a","account":"b","createdMs":1,"kind":"gift"}]})", "entries[0].kind: unknown \"gift\""},
      {R"({"entries":[{"id":"a","account":"b","createdMs":"soon","kind":"spendLife","runId":"r"}]})", "entries[0].createdMs: wrong type"},
      {R"({"entries":[{"id":"a","account":"b","createdMs":1,"kind":"buyItem","item":"magnet"}]})", "entries[0].price: missing"},
  };
  for (const auto& [text, why] : bad) {
    try {
      journal_json::read(text);
      // Reached only if read did not throw; without it, accepted bad text would pass unnoticed.
      ADD_FAILURE() << "read: " << text;
    } catch (const JournalFormatError& error) {
      EXPECT_EQ(std::string(error.what()), why);
    }
  }
}

TEST(ProgressJournal, TwoGamesOnOneFolderKeepEachOthersEntriesInTheOrderTheyWereMade) {
  test::TempDir dir;
  engine::Log log;
  const auto file = dir / "Journal.JSON";
  ProgressJournal first(file, &log, nullptr);
  ProgressJournal second(file, &log, nullptr);
  const JournalEntry a = entryOf(ChangeKind::SpendLife, 10);
  const JournalEntry b = entryOf(ChangeKind::SpendLife, 20);
  const JournalEntry c = entryOf(ChangeKind::SpendLife, 30);
  first.add(a);
  second.add(b);  // the second game never saw `a`: it reads the file before it writes
  ProgressJournal restarted(file, &log, nullptr);
  // A new journal sees only what is on disk, so both entries must have been saved and neither
  // writer overwrote the other's.
  EXPECT_EQ(idsOf(restarted.pendingFor("ann@example.com")), (std::vector<std::string>{a.id, b.id}));

  second.remove(a.id);  // acknowledged by the second game
  // The first journal had `a` in memory from its own add. Writing that old list back would revive
  // the removed entry, so add has to start from the file's content.
  first.add(c);
  first.reload();
  EXPECT_EQ(idsOf(first.pendingFor("ann@example.com")), (std::vector<std::string>{b.id, c.id}))
      << "what the other game removed stays removed";
  // An empty account, as when nobody is signed in, matches no entries.
  EXPECT_TRUE(first.pendingFor("").empty());
  EXPECT_TRUE(first.pendingFor("bob@example.com").empty());
}

TEST(ProgressJournal, ADamagedFileIsSetAsideAndAFolderThatCannotBeWrittenKeepsTheEntriesInMemory) {
  test::TempDir dir;
  engine::Log log;
  // The text breaks off inside the first entry; the journal must start empty and keep this text
  // under the .damaged name.
  engine::writeFileAtomically(dir / "Journal.JSON", R"({"entries":[{"id":)");
  ProgressJournal damaged(dir / "Journal.JSON", &log, nullptr);
  EXPECT_TRUE(damaged.pendingFor("ann@example.com").empty());
  EXPECT_EQ(engine::readTextFile(dir / "Journal.JSON.damaged"), R"({"entries":[{"id":)");

  // A regular file in the place of a parent folder makes every write below it fail, whatever the
  // user's rights are.
  engine::writeFileAtomically(dir / "blocked", "a file where the folder should be");
  std::vector<std::string> failures;
  ProgressJournal unwritable(dir / "blocked" / "Journal.JSON", &log,
                             [&](const std::string& why) { failures.push_back(why); });
  const JournalEntry life = entryOf(ChangeKind::SpendLife, 1);
  unwritable.add(life);
  // A failed save is reported through the callback and does not throw, so the caller can carry on
  // with the entry it holds.
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_TRUE(unwritable.isPending(life.id)) << "kept in memory, and still to be sent";
  unwritable.remove(life.id);
  EXPECT_FALSE(unwritable.isPending(life.id));
}

}  // namespace
}  // namespace petrun::game
