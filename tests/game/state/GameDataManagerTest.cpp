/*
 * These tests run the statically held player profile against a fresh temporary folder and check
 * what ends up in memory, in the profile file and in the log. Before a fixture test the manager is
 * bound to the fixture's folder, resources, log and preferences, and afterwards to empty values.
 * The loading tests put a profile file in place first and then call EnsureLoaded, which reads it.
 * Others change the profile through the returned reference or the journal and compare the getters.
 * The helper tests at the end use static functions that need no binding.
 */
#include "game/state/GameDataManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/FileIO.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/PlayerJson.h"
#include "support/TempDir.h"

using petrun::engine::readTextFile;
using petrun::engine::writeFileAtomically;
using petrun::game::GameDataManager;

namespace {
class GameDataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink keeps its own copy of each line, because the view it receives need not outlive the
    // call.
    log.addSink([this](auto, std::string_view line) { lines.emplace_back(line); });
    GameDataManager::bind({dir.path(), &resources, &log, &preferences, {}});
  }
  // SetUp handed over addresses of fixture members, so the manager is bound to empty values before
  // those members are destroyed.
  void TearDown() override { GameDataManager::bind({}); }

  std::string profileFile() const { return readTextFile(GameDataManager::PlayerDataFilePath()).value_or("<none>"); }
  bool logged(std::string_view text) const {
    for (const auto& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Declared before preferences, whose initialiser already uses this folder; members are built in
  // the order of declaration.
  petrun::test::TempDir dir;
  petrun::engine::Resources resources{PETRUN_RESOURCE_DIR};
  petrun::engine::Log log;
  petrun::engine::Preferences preferences{dir / "preferences.json"};
  std::vector<std::string> lines;
};
}  // namespace

TEST_F(GameDataManagerTest, FirstStartWritesTheDefaultProfileUnchanged) {
  const std::string defaults = resources.loadText("Data/PlayerData").value();
  GameDataManager::EnsureLoaded();
  // The comparison is on the text, so a profile parsed and written again with other spacing or key
  // order would fail here.
  EXPECT_EQ(profileFile(), defaults);
  EXPECT_FALSE(logged("playerJSON: ")) << "the profile is logged with the debug setting only";
  EXPECT_EQ(GameDataManager::GetEmail(), "") << "a fresh install has nobody signed in";
  EXPECT_EQ(GameDataManager::playerAttributes->selectedPlayer, 0);
}

TEST_F(GameDataManagerTest, DamagedProfileIsMovedAsideAndTheDefaultProfileIsUsed) {
  // The JSON stops after "selectedPlayer":, so it cannot be parsed although the email before it
  // looks complete.
  writeFileAtomically(GameDataManager::PlayerDataFilePath(), R"({"email":"ann@example.com","selectedPlayer":)");
  GameDataManager::EnsureLoaded();
  EXPECT_EQ(GameDataManager::GetEmail(), "");
  // The damaged text must survive to the last character under the new name, so that nothing of the
  // player's is lost when the default takes its place.
  EXPECT_EQ(readTextFile(dir / "PlayerData.JSON.damaged"), R"({"email":"ann@example.com","selectedPlayer":)");
  EXPECT_EQ(profileFile(), resources.loadText("Data/PlayerData").value());
  EXPECT_TRUE(logged("[E] profile file is damaged"));
}

TEST_F(GameDataManagerTest, AnUnreadableProfileIsNeverReplacedByTheDefault) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file; run as another user to see this case";
  writeFileAtomically(GameDataManager::PlayerDataFilePath(), R"({"email":"ann@example.com"})");
  // The file still exists but cannot be opened, which has to be told apart from a first start,
  // where writing the default is right.
  std::filesystem::permissions(GameDataManager::PlayerDataFilePath(), std::filesystem::perms::none);
  EXPECT_THROW(GameDataManager::EnsureLoaded(), std::runtime_error);
  // The rights come back before the comparison, since profileFile has to read the same file.
  std::filesystem::permissions(GameDataManager::PlayerDataFilePath(), std::filesystem::perms::owner_all);
  EXPECT_EQ(profileFile(), R"({"email":"ann@example.com"})");
}

TEST_F(GameDataManagerTest, ProfileLogLineMasksTokens) {
  petrun::game::Settings debug;
  debug.debug = true;
  // Binds a second time, over the binding from SetUp, because the settings are passed in with it
  // and only these have debug on.
  GameDataManager::bind({dir.path(), &resources, &log, &preferences, debug});
  writeFileAtomically(GameDataManager::PlayerDataFilePath(),
                      R"({"AuthToken":"gs-secret-token","data":{"access_token":"acc-secret","refresh_token":"ref-secret"}})");
  GameDataManager::EnsureLoaded();
  // Four characters of each token stay visible: "gs-secret-token" shows as "gs-s...". The nested
  // tokens under "data" are masked the same way.
  EXPECT_TRUE(logged(R"(playerJSON: {"AuthToken":"gs-s...","data":{"access_token":"acc-...","refresh_token":"ref-..."}})"));
  EXPECT_FALSE(logged("secret"));
  // Masking touches the log line only; the profile in memory keeps the whole token.
  EXPECT_EQ(GameDataManager::playerAttributes->AuthToken, "gs-secret-token");
}

TEST_F(GameDataManagerTest, AMemberOfTheWrongFormLosesOnlyItselfAndTheFileIsTheOwnersAlone) {
  // Four members have the wrong form: "lives" is a word, "shield" is text, "refresh_token" is an
  // object and "PowerUps" is a list. The text "40" for coins is the right form.
  writeFileAtomically(GameDataManager::PlayerDataFilePath(),
                      R"({"selectedPlayer":1,"AuthToken":"gs-1","email":"ann@example.com",)"
                      R"("PlayerData":{"coins":"40","lives":"three","name":"Ann","inventory":{"magnet":2,"shield":"x"}},)"
                      R"("data":{"access_token":"acc-1","refresh_token":{"r":1}},"PowerUps":[1]})");
  // The file starts with mode 0644, so the check further down shows that loading narrows it to
  // 0600.
  std::filesystem::permissions(GameDataManager::PlayerDataFilePath(), std::filesystem::perms::owner_read |
                                   std::filesystem::perms::owner_write | std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
  GameDataManager::EnsureLoaded();
  const auto& loaded = *GameDataManager::playerAttributes;
  EXPECT_EQ(loaded.email, "ann@example.com") << "the sign-in stays";
  EXPECT_EQ(loaded.selectedPlayer, 1) << "the hero choice stays";
  EXPECT_EQ(loaded.AuthToken, "gs-1");
  EXPECT_EQ(loaded.authData, (petrun::protocol::AuthData{"acc-1", std::nullopt}));
  EXPECT_EQ(loaded.PlayerData->coins, "40");
  EXPECT_EQ(loaded.PlayerData->name, "Ann");
  EXPECT_EQ(loaded.PlayerData->lives, 0) << "the bad member falls back to its default";
  // Within the inventory, too, only the bad count is dropped: magnet keeps its 2 while shield
  // becomes 0.
  EXPECT_EQ(loaded.PlayerData->inventory, (petrun::protocol::Inventory{2, 0, 0}));
  EXPECT_FALSE(loaded.PowerUps);
  // The log must give the path to each dropped member, so a nested one such as "shield" is named
  // with its parents.
  for (const char* member : {R"(PlayerData.member "lives")", R"(PlayerData.inventory.member "shield")",
                             R"(data.member "refresh_token")", R"(member "PowerUps")"}) {
    EXPECT_TRUE(logged(std::string("[E] profile file: ") + member)) << member;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "PlayerData.JSON.damaged")) << "nothing was set aside";
  const auto mode = [](const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
  };
  EXPECT_EQ(mode(GameDataManager::PlayerDataFilePath()), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
      << "a profile an earlier version left readable for all is made the owner's";
  // With the old file gone, the next save has to create one, so its mode comes from the writing
  // code and not from a file already narrowed.
  std::filesystem::remove(GameDataManager::PlayerDataFilePath());
  GameDataManager::SetSelectedPlayer(0);
  EXPECT_EQ(mode(GameDataManager::PlayerDataFilePath()), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
      << "and every write keeps it so";
}

// The getters lay the journal's waiting entries over the service's profile in order, without
// changing that profile. Entries count only for the signed-in account, and practice runs are left
// out.
TEST_F(GameDataManagerTest, ShownValuesAreTheServicesProfileWithTheSignedInPlayersWaitingChanges) {
  using petrun::game::ChangeKind;
  using petrun::game::JournalEntry;
  GameDataManager::SetEmail("ann@example.com");
  auto& service = GameDataManager::GetPlayerData();
  service.coins = "500";
  service.lives = 1;
  service.distance = 2.0f;
  service.inventory = petrun::protocol::Inventory{1, 0, 0};
  // The counter lives in the lambda, hence mutable. It gives ids e1, e2 and so on, with createdMs
  // rising alike, so the entries have a definite order.
  auto entry = [n = 0](ChangeKind kind, std::string account = "ann@example.com") mutable {
    JournalEntry e;
    e.id = "e" + std::to_string(++n);
    e.account = std::move(account);
    e.createdMs = n;
    e.kind = kind;
    return e;
  };
  auto& journal = GameDataManager::journal();
  JournalEntry life = entry(ChangeKind::SpendLife);
  journal.add(life);
  journal.add(entry(ChangeKind::SpendLife));  // a second life spent on a device that had one: not below 0
  for (int used = 0; used < 2; ++used) {  // two magnets used where the service holds one: not below 0
    JournalEntry magnet = entry(ChangeKind::UsePowerUp);
    magnet.item = "magnet";
    journal.add(magnet);
  }
  JournalEntry shield = entry(ChangeKind::BuyItem);
  shield.item = "shield";
  shield.price = 150;
  journal.add(shield);
  JournalEntry lives = entry(ChangeKind::BuyLives);
  lives.lives = 2;
  lives.price = 280;
  journal.add(lives);
  // The run's 33 coins are added to the balance, but its miles are compared with the stored
  // distance: 3.5 beats 2.0 and replaces it, and the two are not summed to 5.5.
  JournalEntry live = entry(ChangeKind::RunResult);
  live.run = {.coins = 33, .miles = 3.5f};
  journal.add(live);
  JournalEntry practice = entry(ChangeKind::RunResult);
  practice.run = {.coins = 1000, .miles = 9.0f, .practice = true};
  journal.add(practice);
  // The snail belongs to another account, so it must change neither Ann's inventory nor her coins.
  JournalEntry other = entry(ChangeKind::BuyItem, "bob@example.com");
  other.item = "snail";
  other.price = 300;
  journal.add(other);

  // Worked out: 500 - 150 for the shield - 280 for the lives + 33 from the live run = 103.
  EXPECT_FLOAT_EQ(GameDataManager::GetCoins(), 500.0f - 150 - 280 + 33) << "the practice run and Bob's purchase count not";
  // The floor applies at each step and not to the sum: 1, then 0, then still 0, then 2. Summing
  // first would give 1 - 2 + 2 = 1.
  EXPECT_EQ(GameDataManager::GetLives(), 2) << "1 - 1 (not below 0) + 2 bought";
  EXPECT_EQ(GameDataManager::GetInventoryCount("magnet"), 0);
  EXPECT_EQ(GameDataManager::GetInventoryCount("shield"), 1);
  EXPECT_EQ(GameDataManager::GetInventoryCount("snail"), 0);
  EXPECT_FLOAT_EQ(GameDataManager::GetDistance(), 3.5f);
  EXPECT_EQ(GameDataManager::GetPlayerData().coins, "500") << "the service's profile itself is left as it came";

  // A profile reply that comes late (it left the service before the life was spent) cannot give it back.
  journal.remove(lives.id);
  // The purchase had to leave the journal first; with it still waiting, its 2 lives would be added
  // again and the result would be 3.
  ASSERT_TRUE(GameDataManager::ApplyServerProfile(R"({"id":"7","coins":"500","lives":3})"));
  EXPECT_EQ(GameDataManager::GetLives(), 1) << "3 as the late reply says, minus the two lives spent meanwhile";

  GameDataManager::ClearUser();
  EXPECT_EQ(GameDataManager::GetInventoryCount("shield"), 0) << "after a sign-out the former player's changes wait unseen";
}

// An unknown power-up name counts as 0, and adding to it is ignored without an error.
TEST_F(GameDataManagerTest, RunCountersAndUnknownPowerUps) {
  EXPECT_EQ(GameDataManager::GetInventoryCount("rocket"), 0);
  GameDataManager::AddRunPowerUp(2, "shield");
  GameDataManager::AddRunPowerUp(5, "rocket");
  EXPECT_EQ(GameDataManager::GetRunPowerUpCount("shield"), 2);
  EXPECT_EQ(GameDataManager::GetRunPowerUpCount("rocket"), 0);
}

TEST_F(GameDataManagerTest, CoinsAreZeroInPracticeWithoutTouchingTheProfile) {
  GameDataManager::GetPlayerData().coins = "12.5";
  EXPECT_FLOAT_EQ(GameDataManager::GetCoins(), 12.5f);
  GameDataManager::isPractice = true;
  EXPECT_EQ(GameDataManager::GetCoins(), 0.0f);
  EXPECT_EQ(GameDataManager::GetPlayerData().coins, "12.5");
  // Practice is switched off again so that the zero below can only come from the text "lots",
  // which is not a number.
  GameDataManager::isPractice = false;
  GameDataManager::GetPlayerData().coins = "lots";
  EXPECT_EQ(GameDataManager::GetCoins(), 0.0f);
}

TEST_F(GameDataManagerTest, SignOutClearsThePlayerAndDeletingForgetsTheProfile) {
  GameDataManager::SetEmail("ann@example.com");
  auto& data = GameDataManager::GetPlayerData();
  data.email = "ann@example.com";
  data.coins = "40";
  data.name = "Ann";
  data.lives = 2;
  GameDataManager::ClearUser();
  // Reads the stored file and not the memory, so this also proves that signing out saved the
  // cleared profile.
  const auto stored = petrun::protocol::player_json::readPlayerAttributes(profileFile());
  EXPECT_EQ(stored.email, "");
  EXPECT_EQ(stored.PlayerData->name, "");
  EXPECT_EQ(stored.PlayerData->coins, "0");
  EXPECT_EQ(stored.PlayerData->lives, 0);

  // Deleting goes further than signing out: both the file and the value in memory are gone, where
  // ClearUser leaves an emptied profile.
  GameDataManager::DeletePlayerAttributes();
  EXPECT_EQ(profileFile(), "<none>");
  EXPECT_FALSE(GameDataManager::playerAttributes.has_value());
}

TEST_F(GameDataManagerTest, ServerProfileReplacesThePlayerDataAndAnUnreadableReplyKeepsIt) {
  int changes = 0;
  const auto listening = GameDataManager::profileChanged().connect([&changes] { ++changes; });
  EXPECT_TRUE(GameDataManager::ApplyServerProfile(R"({"name":"Ann","coins":"30","lives":3,"currentTime":1000})"));
  EXPECT_EQ(GameDataManager::GetPlayerData().name, "Ann");
  EXPECT_EQ(GameDataManager::GetLives(), 3);
  EXPECT_EQ(changes, 1);
  // A gateway's HTML page stands for a reply that is not JSON. It returns false, sends no change
  // signal and leaves Ann's data in place.
  EXPECT_FALSE(GameDataManager::ApplyServerProfile("<html>502 Bad Gateway</html>"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(GameDataManager::GetPlayerData().name, "Ann");
  EXPECT_TRUE(logged("[E] profile reply not read"));
}

TEST(GameDataManagerHelpers, EmailValidation) {
  // An address may stand anywhere in the text, as the whole sentence shows, but one without a name
  // or without a dotted ending is refused, as is the one-letter domain e.com.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"ann@example.com", true},
      {" ann@example.com", true},
      {"mail me at Ann.Lee@Example.org please", true},
      {"ann@e.com", false},
      {"ann@example", false},
      {"@example.com", false},
      {"", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(GameDataManager::IsValidEmail(text), valid) << text;
}

TEST(GameDataManagerHelpers, NameValidationAndFormatting) {
  EXPECT_TRUE(GameDataManager::IsValidName("Ann_Lee-2 x"));
  EXPECT_FALSE(GameDataManager::IsValidName(""));
  EXPECT_FALSE(GameDataManager::IsValidName("Robert'); DROP TABLE"));
  // The dots appear from 18 characters on, even when nothing is cut, as with exactly 18 letters.
  // The last case counts characters and not bytes: 19 characters take 24 bytes in UTF-8, and 18
  // are kept. Its leading accented letter stays small, while "ann" becomes "Ann".
  const std::vector<std::pair<std::optional<std::string_view>, std::string>> cases = {
      {std::nullopt, ""},
      {"", ""},
      {"ann", "Ann"},
      {"abcdefghijklmnopq", "Abcdefghijklmnopq"},             // 17 letters
      {"abcdefghijklmnopqr", "Abcdefghijklmnopqr..."},        // 18 letters
      {"abcdefghijklmnopqrstuv", "Abcdefghijklmnopqr..."},
      {"\xC3\xA9lodie-\xC3\xA9lodie-\xC3\xA9lo\xC3\xA9\xC3\xA9",  // 19 characters, cut on a character
       "\xC3\xA9lodie-\xC3\xA9lodie-\xC3\xA9lo\xC3\xA9..."},
  };
  for (const auto& [text, formatted] : cases) EXPECT_EQ(GameDataManager::FormatName(text), formatted);
}

