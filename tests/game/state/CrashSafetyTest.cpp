// Kills a process at random moments while it rewrites the profile, the journal and the
// preferences, and checks that each file is always one whole version: the old content or the new,
// never torn, never lost.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Resources.h"
#include "game/state/GameDataManager.h"
#include "support/TempDir.h"

using petrun::game::GameDataManager;

namespace {

constexpr int kKills = 200;
const std::string kVersionKey = "version-under-test";

// Every version k of the files carries k in two places far apart (the distance and the length of
// a text), so a file mixing two versions is told apart from a whole one.
std::size_t profilePadding(int k) { return static_cast<std::size_t>(k % 2'000) * 7; }
// Neighbouring versions differ in length even where the sequence starts over: version 2,999 has
// 14,995 characters of padding here and version 3,000 has none. The three files use different
// periods and factors, so version 2,500 gives 3,500 characters in the profile, 12,500 here and
// 1,500 in a journal entry.
std::size_t preferencePadding(int k) { return static_cast<std::size_t>(k % 3'000) * 5; }
std::size_t journalPadding(int k) { return static_cast<std::size_t>(k % 1'000) * 3; }
constexpr int kKeptEntries = 3;
constexpr const char* kAccount = "crash@example.com";

// The definition keeps pointers to the three arguments, so they must live until something else is
// bound.
void bindTo(const std::filesystem::path& dir, const petrun::engine::Resources& resources, petrun::engine::Log& log,
            petrun::engine::Preferences& preferences) {
  petrun::game::GameDataManagerDef def;
  def.dataFolder = dir;
  def.resources = &resources;
  def.log = &log;
  def.preferences = &preferences;
  GameDataManager::bind(std::move(def));
}

/// The child: rewrites the files as fast as it can, each pass one version further: the journal
/// entries of `kKeptEntries` passes before and earlier removed, an entry added (the pass's
/// number as its id), the profile, and the preferences.
[[noreturn]] void writeForever(const std::filesystem::path& dir) {
  petrun::engine::Resources resources{PETRUN_RESOURCE_DIR};
  petrun::engine::Log log;
  petrun::engine::Preferences preferences{dir / "preferences.json"};
  bindTo(dir, resources, log, preferences);
  const auto kept = GameDataManager::journal().pendingFor(kAccount);
  const int lastEntry = kept.empty() ? 0 : std::stoi(kept.back().id);
  // Continues one past the higher of the two stored numbers. The journal is written before the
  // profile, so a kill between them can leave the journal at 41 and the profile at 40. The next
  // pass is then 42, and no id is added twice or skipped.
  for (int k = std::max(static_cast<int>(GameDataManager::GetDistance()), lastEntry) + 1;; ++k) {
    for (const auto& old : GameDataManager::journal().pendingFor(kAccount)) {
      // In pass 10 the entries up to 7 go, so 8 and 9 remain and the new one makes three.
      if (std::stoi(old.id) <= k - kKeptEntries) GameDataManager::journal().remove(old.id);
    }
    petrun::game::JournalEntry entry;
    entry.id = std::to_string(k);
    entry.account = kAccount;
    entry.createdMs = k;
    entry.kind = petrun::game::ChangeKind::BuyItem;
    entry.item = std::string(journalPadding(k), 'j');
    GameDataManager::journal().add(entry);
    GameDataManager::GetPlayerData().name = std::string(profilePadding(k), 'n');
    GameDataManager::GetPlayerData().distance = static_cast<float>(k);
    GameDataManager::SavePlayerAttributes();
    preferences.setString(kVersionKey, std::to_string(k) + ":" + std::string(preferencePadding(k), 'p'));
  }
}

// Looks at the names directly inside `dir` and counts those containing `part` anywhere.
int countEntries(const std::filesystem::path& dir, std::string_view part) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().find(part) != std::string::npos) ++count;
  }
  return count;
}

}  // namespace

TEST(CrashSafety, ProfileJournalAndPreferencesStayWholeWhenTheWriterIsKilled) {
  petrun::test::TempDir dir;
  // A fixed seed gives the same series of delays in each run. The exact point of each kill still
  // depends on how the child is scheduled.
  std::mt19937 random(20261230);
  std::uniform_int_distribution<int> delayMicros(200, 40000);
  int lastProfile = 0, lastPreference = 0, lastEntry = 0, mostLeftBehind = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never comes back from this call, so the checks below run in the parent alone.
    if (child == 0) writeForever(dir.path());
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // The files are read only after the child has ended, so nothing is still writing to them.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer must still have been running";

    petrun::engine::Resources resources{PETRUN_RESOURCE_DIR};
    petrun::engine::Log log;
    int errors = 0;
    log.addSink([&](petrun::engine::LogLevel level, std::string_view) { errors += level == petrun::engine::LogLevel::Error; });
    // Created after the sink is attached, so an error while loading the file is counted too.
    petrun::engine::Preferences preferences{dir / "preferences.json", &log};
    bindTo(dir.path(), resources, log, preferences);

    const int profile = static_cast<int>(GameDataManager::GetDistance());
    ASSERT_GE(profile, lastProfile) << "kill " << kill << ": an older profile came back";
    // Distance 0 means that no profile has been written yet, so there is no padding to compare.
    if (profile > 0) {
      ASSERT_EQ(GameDataManager::GetPlayerData().name.value_or("").size(), profilePadding(profile))
          << "kill " << kill << ": the profile mixes two versions";
    }
    // The fallback stands for version 0 with no padding, so the checks below also hold before the
    // first write.
    const std::string stored = preferences.getString(kVersionKey, "0:");
    const std::size_t colon = stored.find(':');
    ASSERT_NE(colon, std::string::npos) << "kill " << kill << ": " << stored.substr(0, 40);
    const int counter = std::stoi(stored.substr(0, colon));
    ASSERT_GE(counter, lastPreference) << "kill " << kill << ": older preferences came back";
    // Version 12 is stored as "12:" and 60 characters. The total of 63 less the colon's position 2
    // and less 1 gives 60, which is 12 times 5.
    ASSERT_EQ(stored.size() - colon - 1, preferencePadding(counter))
        << "kill " << kill << ": the preferences mix two versions";
    const auto entries = GameDataManager::journal().pendingFor(kAccount);
    ASSERT_LE(entries.size(), static_cast<std::size_t>(kKeptEntries + 1)) << "kill " << kill << ": removed entries came back";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const int id = std::stoi(entries[i].id);
      ASSERT_EQ(entries[i].item.size(), journalPadding(id)) << "kill " << kill << ": entry " << id << " is torn";
      if (i > 0) {
        // Ids must rise by exactly one, so a lost entry in the middle shows up as a gap.
        ASSERT_EQ(id, std::stoi(entries[i - 1].id) + 1) << "kill " << kill << ": an entry is missing";
      }
    }
    if (!entries.empty()) {
      ASSERT_GE(std::stoi(entries.back().id), lastEntry) << "kill " << kill << ": an older journal came back";
      lastEntry = std::stoi(entries.back().id);
    }
    ASSERT_EQ(errors, 0) << "kill " << kill << ": a file could not be read";
    ASSERT_EQ(countEntries(dir.path(), ".damaged"), 0);
    lastProfile = profile;
    lastPreference = counter;
    // The highest count is kept because later writers clear such files, so the count after the
    // last kill alone could be zero.
    mostLeftBehind = std::max(mostLeftBehind, countEntries(dir.path(), ".tmp"));
    // The bound objects are local to this round, so the manager lets go of them before they are
    // destroyed.
    GameDataManager::bind({});
  }
  // Without these checks the test would also pass if no file had ever been written.
  EXPECT_GT(lastProfile, 0) << "the writer never got a profile written: the kills came too early";
  EXPECT_GT(lastPreference, 0);
  EXPECT_GT(lastEntry, 0);
  // Killed writers leave their temporaries behind; the next whole write clears those of dead processes.
  EXPECT_GT(mostLeftBehind, 0) << "no write was ever cut short";
  petrun::engine::Resources resources{PETRUN_RESOURCE_DIR};
  petrun::engine::Log log;
  petrun::engine::Preferences preferences{dir / "preferences.json", &log};
  bindTo(dir.path(), resources, log, preferences);
  // The profile, the preferences and the journal are each written once here, so leftovers of all
  // three can be cleared before the count.
  GameDataManager::SavePlayerAttributes();
  preferences.setInt("written-after-the-kills", 1);
  petrun::game::JournalEntry after;
  after.id = "after-the-kills";
  after.account = kAccount;
  GameDataManager::journal().add(after);
  EXPECT_EQ(countEntries(dir.path(), ".tmp"), 0);
  GameDataManager::bind({});
}
