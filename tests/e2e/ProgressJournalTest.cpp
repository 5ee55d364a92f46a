// Journeys of the real petrun binary against the real petrun-service (a process of its own, on
// loopback, on SQLite) on the bad days of a player's progress: the service killed during a run
// and started again on the same database, a run left through the pause panel, every write lost
// once on the way, one account on two devices and two game processes on one data folder, a data
// folder that fills up or cannot be written, and the game killed at random moments with writes
// still on their way. What the service's database holds afterwards is the measure.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/FileIO.h"
#include "engine/services/Resources.h"
#include "game/hud/GameOver.h"
#include "game/menu/PendingChangesNote.h"
#include "storage/SqliteDatabase.h"
#include "storage/Storage.h"
#include "support/ChildProcess.h"
#include "support/HostileHttpsPeer.h"
#include "support/ProcessRun.h"
#include "support/SceneDumpJson.h"
#include "support/TempDir.h"
#include "support/TestCertificate.h"

namespace {
using petrun::engine::readTextFile;
using petrun::engine::writeFileAtomically;
using petrun::test::Behaviour;
using petrun::test::ChildProcess;
using petrun::test::dumpedText;
using petrun::test::Misbehaviour;
using namespace std::chrono_literals;

constexpr const char* kSecret = "e2e-client-secret-0123456789abcd";
constexpr const char* kEmail = "zoe@example.com";
// Prefixes of object paths in the scene dumps and scripts. kMenu and kResults end in a slash so
// that a child's path can be appended; kMessage is a complete path.
constexpr const char* kMenu = "Canvas/SafeArea/";
constexpr const char* kResults = "GameOverPanel/SafeArea/Panel/";
constexpr const char* kMessage = "MesgBar/SafeArea/Bar/Holder/Text";
// Compared for equality with the text on the message bar, so a change to the game's wording has to
// be repeated here.
constexpr const char* kStorageNotice = "Progress cannot be kept on this device: its storage is full or read-only.";
/// The routes of the changes the journal sends.
const std::vector<std::string> kChangeRoutes{"/api/v1/profile/spendLife", "/api/v1/profile/usePowerUp",
                                             "/api/v1/profile/buyItem", "/api/v1/profile/buyLives",
                                             "/api/v1/profile/addRun"};

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

/// A port on loopback that nothing listens on at this moment.
int freePort() {
  // Binding to port 0 makes the kernel pick a free port, and getsockname reads back which one.
  // Closing the probe releases it again, so the number is meant to be used at once and not stored
  // for later.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

// A completed connect shows only that something listens on the port; no TLS handshake or request
// is made. The probe is closed straight away.
bool accepts(int port) {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return connected;
}

/// What the service's database holds of the player.
struct Held {
  // The database counts in cents and held() divides by 100, so 40'050 cents read as 400. The -1
  // marks a player who was not found, which a balance of 0 could not express.
  int64_t coins = -1;  ///< whole coins
  int64_t lives = -1;
  int64_t magnets = -1;
  double best = -1;        ///< best distance of the profile, miles
  double ranked = -1;      ///< leaderboard distance; -1 when not ranked
  // A list and not a set, so that a run logged twice shows up as two entries.
  std::vector<std::string> runIds;  ///< of the logged runs, in order
  int64_t runCoins = 0;    ///< coins of the live runs logged
  // A journal entry's id is the key its change is sent under, which lets a test match the entries
  // it saw with the changes the service applied.
  std::set<std::string> keys;       ///< idempotency keys of the changes applied
};

// One temporary folder holds the files of both processes: certificate, settings, database,
// scripts, dumps and the games' data folders. The usual order is seedPlayer, startService, signIn,
// since signIn waits for the name that seedPlayer stores. A peer is put in front of the service
// only after that.
class ProgressJourneys : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFileAtomically(dir / "cert.pem", certificate.pem());
    writeFileAtomically(dir / "key.pem", certificate.keyPem());
    writeFileAtomically(dir / "client-secret", kSecret);
    // An empty configuration is written because startService always passes the file. A test with
    // settings of its own overwrites it before it starts the service.
    serviceConfig(nlohmann::json::object());
  }
  void TearDown() override {
    // The peer forwards to the service, so it goes first. service is null when a test was skipped
    // or failed before starting it.
    peer.reset();
    if (service) service->stop();
  }

  std::string database() const { return (dir / "service.sqlite").string(); }

  void serviceConfig(const nlohmann::json& config) { writeFileAtomically(dir / "service.json", config.dump()); }

  /// The player on the service before any game has seen it.
  void seedPlayer(int coins, int lives, int magnets = 0) {
    petrun::service::Storage storage(std::make_unique<petrun::service::SqliteDatabaseFactory>(database()), 1);
    storage.transaction(true, [&](petrun::service::StorageSession& session) {
      auto profile = *session.profile(session.playerForEmail(kEmail, nowMs(), lives));
      // 400 coins are stored as 40'000 cents. The value is widened before the multiplication, so a
      // large count cannot overflow an int.
      profile.coinsCents = int64_t{coins} * 100;
      profile.inventory.magnet = magnets;
      // signIn waits for exactly this name on the menu's name plate.
      profile.name = "Zoe";
      session.saveProfile(profile);
    });
  }

  /// Starts petrun-service on the database (again, after a kill: a port of its own each time).
  void startService() {
    // After a restart, settings.json still names the old port until gameSettings is called again,
    // which deliverWaiting does.
    servicePort = freePort();
    service = std::make_unique<ChildProcess>(
        std::vector<std::string>{PETRUN_SERVICE_BINARY, "--listen", "127.0.0.1:" + std::to_string(servicePort),
                                 "--admin-listen", "127.0.0.1:0", "--cert",
                                 (dir / "cert.pem").string(), "--key", (dir / "key.pem").string(), "--db",
                                 "sqlite:" + database(), "--client-secret-file", (dir / "client-secret").string(),
                                 "--otp-outbox", (dir / "outbox").string(), "--config", (dir / "service.json").string()},
        dir / "service.out");
    // Waits at least 5 s, 500 tries of 10 ms, but gives up at once with the service's output if
    // the process has ended. A failed ASSERT leaves only this method, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    for (int tries = 0; tries < 500 && !accepts(servicePort); ++tries) {
      ASSERT_FALSE(service->ended()) << readTextFile(dir / "service.out").value_or("");
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(accepts(servicePort));
  }

  /// Points the games at `port`: the service, or a peer in front of it.
  void gameSettings(int port) {
    // All three base URLs share one root, so changing the port moves all of the game's traffic.
    // The pinned key fits a peer too, because the peer is given the same certificate. The timeout
    // of 8 s outlasts the 4 s for which one test holds a reply back.
    const std::string root = "https://127.0.0.1:" + std::to_string(port);
    writeFileAtomically(dir / "settings.json", nlohmann::json{{"baseURLGS", root + "/api/v1/"},
                                                              {"baseURLAuth", root + "/api/v2/auth/"},
                                                              {"baseURLWithoutAuth", root + "/api/v2/"},
                                                              {"clientSecret", kSecret},
                                                              {"pinnedPublicKey", certificate.publicKeyHex()},
                                                              {"sslPinning", true},
                                                              {"storeLinkURL", ""},
                                                              {"requestTimeoutMs", 8000}}
                                                   .dump());
  }

  std::vector<std::string> gameCommand(const std::string& script, const std::string& data, bool paced,
                                       const std::vector<std::string>& extra = {}) {
    // The counter gives each start a script file of its own, such as "phone-3.script". Two games
    // on the same data folder would otherwise overwrite each other's script.
    const std::filesystem::path file = dir / (data + "-" + std::to_string(++scripts) + ".script");
    // The braces are escaped because a regular expression reads them as a repeat count.
    writeFileAtomically(file, std::regex_replace(script, std::regex("\\{OUT\\}"), dir.path().string()));
    std::vector<std::string> command{PETRUN_BINARY, "--headless", "--data-dir", (dir / data).string(), "--config",
                                     (dir / "settings.json").string(), "--script", file.string(), "--seed", "7",
                                     "--max-frames", "40000", "--window", "480x270"};
    // Without this a headless game runs ahead of the wall clock. Scripts whose waits must cover
    // real network delays or retries need it; the plain sign-in does without.
    if (paced) command.push_back("--paced");
    command.insert(command.end(), extra.begin(), extra.end());
    return command;
  }

  /// Plays a script to its end; the script may use {OUT} for the test folder.
  petrun::test::ProcessResult play(const std::string& script, const std::string& data = "data", bool paced = true,
                                   const std::vector<std::string>& extra = {}) {
    // Blocks until the game has exited. A test that has to act during the run starts a
    // ChildProcess with gameCommand instead.
    return petrun::test::runProcess(gameCommand(script, data, paced, extra));
  }

  /// Signs the player in on the data folder through the service itself, as an earlier start did.
  void signIn(const std::string& data = "data") {
    // Points the settings straight at the service, so a test that wants a peer in between calls
    // gameSettings again afterwards. The code typed into the form is read from the file that the
    // service leaves in its outbox folder.
    gameSettings(servicePort);
    const auto result = play("expect-active Canvas/LoginPanel 60\n"
                             "type Canvas/LoginPanel/Window/Email " + std::string(kEmail) + "\n"
                             "click Canvas/LoginPanel/Window/SendButton\n"
                             "expect-active Canvas/OTPPanel 60\n"
                             "type Canvas/OTPPanel/Window/Code @file:outbox/" + std::string(kEmail) + ".txt\n"
                             "click Canvas/OTPPanel/Window/SubmitButton\n"
                             "expect-text Canvas/SafeArea/NamePlate/Text Zoe 60\n"
                             "wait 1\n"
                             "quit\n",
                             data, false);
    ASSERT_EQ(result.exitCode, 0) << result.output;
  }

  /// A start that delivers what waits: the service in reach, a few seconds on the menu.
  void deliverWaiting(const std::string& data = "data") {
    // Dropping the peer takes its faults out of the way, so whatever is still in the journal meets
    // a service that answers normally. The settings keep pointing at the service after this call.
    peer.reset();
    gameSettings(servicePort);
    const auto result = play("expect-scene MainMenu 20\nwait 5\nquit\n", data);
    ASSERT_EQ(result.exitCode, 0) << result.output;
  }

  Held held() {
    Held h;
    // Reads the database file over a connection of its own, so the result does not depend on what
    // the service or the game reports.
    auto db = petrun::service::SqliteDatabaseFactory(database()).open();
    const auto player = db->query("SELECT id, coins_cents, lives, magnet, distance, ranked_distance FROM players WHERE email = $1",
                                  {std::string(kEmail)});
    if (player.empty()) return h;
    const int64_t id = player[0].integer(0);
    h.coins = player[0].integer(1) / 100;
    h.lives = player[0].integer(2);
    h.magnets = player[0].integer(3);
    h.best = player[0].real(4);
    // An unranked player has a null here; -1 keeps that apart from a rank with distance 0.
    h.ranked = player[0].isNull(5) ? -1.0 : player[0].real(5);
    // Runs of every type add their id, but only live ones add coins, because the tests compare the
    // sum with the balance.
    for (const auto& run : db->query("SELECT run_id, coins, type FROM runs WHERE player_id = $1 ORDER BY id", {id})) {
      h.runIds.push_back(run.text(0).value_or(""));
      if (run.text(2) == "live") h.runCoins += run.integer(1);
    }
    for (const auto& key : db->query("SELECT key FROM request_keys WHERE player_id = $1", {id})) {
      h.keys.insert(key.text(0).value_or(""));
    }
    return h;
  }

  /// The journal a game left in a data folder.
  nlohmann::json journal(const std::string& data = "data") const {
    // A missing file counts as an empty journal. A file that is there but cannot be parsed gives a
    // discarded value instead, and asking that for "entries" throws, so a damaged journal does not
    // pass for an empty one.
    return nlohmann::json::parse(readTextFile(dir / data / "Journal.JSON").value_or(R"({"entries":[]})"), nullptr, false);
  }
  nlohmann::json dump(const std::string& name) const {
    return nlohmann::json::parse(readTextFile(dir / name).value_or("{}"), nullptr, false);
  }
  static std::string message(const nlohmann::json& dumped) {
    // The message bar is listed under "persistent", while dumpedText searches "objects", so the
    // list is wrapped under the name it expects. The dump must have a "persistent" member, as a
    // lookup on a const value does not add one.
    return dumpedText(nlohmann::json{{"objects", dumped["persistent"]}}, kMessage);
  }

  // Declared first and so destroyed last: the peer and the service are gone before their folder is
  // removed.
  petrun::test::TempDir dir;
  petrun::test::TestCertificate certificate;
  std::unique_ptr<ChildProcess> service;
  int servicePort = 0;
  std::unique_ptr<petrun::test::HostileHttpsPeer> peer;
  int scripts = 0;
};

// Waiting for 400 coins makes sure that the profile is shown before Play is clicked, so the player
// must have been seeded with that balance. The dump doubles as a signal: its file appears two
// seconds after GO, and tests watch for it to kill the service or fill the disk in mid-run.
std::string runThenDump(const std::string& name) {
  return "expect-text " + std::string(kMenu) + "Coins/Text 400 20\n"
         "click " + kMenu + "PlayButton\n"
         "expect-scene Gameplay 20\n"
         "expect-text Countdown/Text GO 20\n"
         "wait 2\n"
         "dump {OUT}/" + name + "\n";
}

// ---- the service gone during a live run, and the run left through the pause panel ------------

struct Ending {
  const char* name;
  bool leaves;         ///< left through pause -> QUIT -> LEAVE rather than to the end
  bool serviceKilled;  ///< the service is killed two seconds into the run
};

class RunEndings : public ProgressJourneys, public ::testing::WithParamInterface<Ending> {};

// The seeded player has 400 coins and three lives. Starting the run spends a life while the
// service still answers, so after a kill only the run's result can be left in the journal. With
// the service restarted and the rest delivered, the database must look the same for each ending.
TEST_P(RunEndings, TheRunReachesTheServiceOnceItIsInReach) {
  const Ending ending = GetParam();
  seedPlayer(400, 3);
  ASSERT_NO_FATAL_FAILURE(startService());
  ASSERT_NO_FATAL_FAILURE(signIn());
  const std::string leave = "click GameplayUI/SafeArea/PauseButton\n"
                            "expect-active PausePanel/SafeArea/Panel/PauseHolder 5\n"
                            "click PausePanel/SafeArea/Panel/PauseHolder/QuitButton\n"
                            "expect-active PausePanel/SafeArea/Panel/AlertHolder 5\n"
                            "click PausePanel/SafeArea/Panel/AlertHolder/YesButton\n";
  // The player has no best distance yet, so the first result is a record and its pop-up has to be
  // passed before the card with the hint.
  const std::string toTheEnd = "expect-active GameOverPanel 120\n"
                               "wait 3\n"
                               "dump {OUT}/results.json\n"
                               "click " + std::string(kResults) + "PopupNewRecord/NextButton\n"
                               "expect-active " + kResults + "PopupWin 5\n"
                               "wait 1\n"
                               "screenshot {OUT}/results.png\n"
                               "dump {OUT}/card.json\n"
                               "click " + kResults + "PopupWin/QuitButton\n";
  // Runs beside the test so that the service can be killed in the middle. The extra second after
  // the dump gives the test time to notice the file and do so before the script goes on.
  ChildProcess game(gameCommand(runThenDump("two-seconds-in.json") + "wait 1\n" + (ending.leaves ? leave : toTheEnd) +
                                    "expect-scene MainMenu 20\n"
                                    "wait 2\n"
                                    "dump {OUT}/menu.json\n"
                                    "screenshot {OUT}/menu.png\n"
                                    "quit\n",
                                "data", true),
                    dir / "game.out");
  ASSERT_TRUE(petrun::test::waitForFile(dir / "two-seconds-in.json", 60s)) << readTextFile(dir / "game.out").value_or("");
  if (ending.serviceKilled) service->kill();
  ASSERT_EQ(game.wait(), 0) << readTextFile(dir / "game.out").value_or("");

  // Read after the game has exited, so nothing writes to the journal any more.
  const auto waiting = journal()["entries"];
  if (!ending.leaves) {
    const std::string note = dumpedText(dump("card.json"), std::string(kResults) + "PopupWin/Hint");
    EXPECT_EQ(note, ending.serviceKilled ? petrun::game::GameOver::kKept : petrun::game::GameOver::kSaved);
  }
  // Stays at -1 when no result was left waiting. Otherwise it remembers the coins in the journal,
  // to be compared with what the service logs later.
  int64_t runCoins = -1;
  if (ending.serviceKilled) {
    ASSERT_EQ(waiting.size(), 1u) << waiting.dump() << ": the life reached the service before it went, the run did not";
    EXPECT_EQ(waiting[0]["kind"], "runResult");
    runCoins = waiting[0]["run"]["coins"].get<int64_t>();
    EXPECT_EQ(dumpedText(dump("menu.json"), std::string(kMenu) + "PendingNote/Text"), petrun::game::PendingChangesNote::waitingText(1));
    ASSERT_NO_FATAL_FAILURE(startService());  // the same database, a new process
    deliverWaiting();
  } else {
    EXPECT_TRUE(waiting.empty()) << waiting.dump();
  }
  EXPECT_TRUE(journal()["entries"].empty());
  const Held h = held();
  ASSERT_EQ(h.runIds.size(), 1u) << "the run is logged, once";
  if (runCoins >= 0) {
    EXPECT_EQ(h.runCoins, runCoins);
  }
  if (!ending.leaves) {
    // The figure shown to the player and the coins in the service's log must agree.
    EXPECT_EQ(h.runCoins, std::stoll(dumpedText(dump("results.json"), std::string(kResults) + "Figures/CoinsFigure/Value")));
  }
  EXPECT_EQ(h.coins, 400 + h.runCoins) << "its coins reached the balance";
  EXPECT_GT(h.best, 0.0);
  // With a single run, the best and the ranked distance are the same value. An unranked player
  // would give -1 here and fail.
  EXPECT_DOUBLE_EQ(h.ranked, h.best) << "its distance reached the leaderboard";
  EXPECT_EQ(h.lives, 2);
  // One key for each change applied; a resend under a new key would make it three.
  EXPECT_EQ(h.keys.size(), 2u) << "the life and the run";
}

// The last argument builds the test names, which must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(ServiceGoneOrNot, RunEndings,
                         ::testing::Values(Ending{"DiesWithTheServiceKilled", false, true},
                                           Ending{"LeftWithTheServiceKilled", true, true},
                                           Ending{"LeftWithTheServiceInReach", true, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---- every write lost once on the way --------------------------------------------------------

struct LostOnce {
  const char* name;
  Behaviour behaviour;
};

class EveryWriteOnce : public ProgressJourneys, public ::testing::WithParamInterface<LostOnce> {};

// The script touches each of the five routes once: it buys a magnet and a life, spends a life by
// starting a run, uses the magnet and reports the result. Each first request goes wrong, so the
// game has to send each change again.
TEST_P(EveryWriteOnce, LandsExactlyOnceAsIfNothingHadGoneWrong) {
  seedPlayer(400, 2);
  ASSERT_NO_FATAL_FAILURE(startService());
  ASSERT_NO_FATAL_FAILURE(signIn());
  peer = std::make_unique<petrun::test::HostileHttpsPeer>(certificate, servicePort);
  for (const std::string& route : kChangeRoutes) {
    Behaviour once = GetParam().behaviour;
    // Limits the fault to the first request on the route; the second one gets through. It is set
    // on a copy, as the test parameter is const.
    once.throughRequest = 1;
    peer->misbehave(route, once);
  }
  // The sign-in went past the peer, so its counts start with the game played below.
  gameSettings(peer->port());
  const std::string shop = "Canvas/ShopUIPanel/Window/";
  const std::string lives = "Canvas/PurchaseLivesPanel/Window/";
  // The four seconds after each purchase leave room for the failed request and its repeat.
  const auto result = play("expect-text " + std::string(kMenu) + "Coins/Text 400 20\n"
                           "click " + kMenu + "ShopBtn\n"
                           "click " + shop + "Items/Item0/BuyButton\n"
                           "wait 4\n"
                           "click " + shop + "CloseButton\n"
                           "click " + kMenu + "LifeBtn\n"
                           "click " + lives + "Offer1/BuyButton\n"
                           "wait 4\n"
                           "click " + lives + "CloseButton\n"
                           "click " + kMenu + "PlayButton\n"
                           "expect-scene Gameplay 20\n"
                           "expect-text Countdown/Text GO 20\n"
                           "wait 1.2\n"
                           "click GameplayUI/SafeArea/MagnetButton\n"
                           "expect-active GameOverPanel 120\n"
                           "wait 6\n"
                           "dump {OUT}/results.json\n"
                           "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // Counted before deliverWaiting, which destroys the peer and its counts with it.
  for (const std::string& route : kChangeRoutes) EXPECT_EQ(peer->requestsTo(route), 2) << route << ": once lost, once taken";
  deliverWaiting();
  const Held h = held();
  const int64_t earned = std::stoll(dumpedText(dump("results.json"), std::string(kResults) + "Figures/CoinsFigure/Value"));
  EXPECT_EQ(dumpedText(dump("results.json"), std::string(kResults) + "Figures/PowerUps/Value"), "1");
  // 400 less 100 for the magnet and 150 for the life leaves 150 plus the run's coins. A magnet
  // charged twice would leave 50 plus the coins.
  EXPECT_EQ(h.coins, 400 - 100 - 150 + earned) << "the magnet, the life and the run's coins, each once";
  EXPECT_EQ(h.lives, 2) << "2, one bought, one spent";
  EXPECT_EQ(h.magnets, 0) << "one bought, one used";
  EXPECT_EQ(h.runIds.size(), 1u);
  EXPECT_EQ(h.keys.size(), 5u);
}

// The three cases differ in what the service may have seen. With LostReply the change can already
// be applied when the game sends it again, so only its key keeps it from counting twice.
INSTANTIATE_TEST_SUITE_P(Misbehaviours, EveryWriteOnce,
                         ::testing::Values(LostOnce{"Dropped", {Misbehaviour::Dropped}},
                                           LostOnce{"Status503", {Misbehaviour::Reply, 503, R"({"error":"ERR_BUSY"})"}},
                                           LostOnce{"LostReply", {Misbehaviour::LostReply}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---- one account, two devices; two games on one data folder --------------------------------

TEST_F(ProgressJourneys, EachDeviceAndEachGameOnOneFolderSpendsALifeOfItsOwn) {
  seedPlayer(400, 3);
  ASSERT_NO_FATAL_FAILURE(startService());
  ASSERT_NO_FATAL_FAILURE(signIn("phone"));
  ASSERT_NO_FATAL_FAILURE(signIn("tablet"));  // both have seen three lives
  // The devices play one after the other, so the count goes from 3 to 2 to 1. The tablet starts
  // with a stored count of three that the phone has already made out of date.
  for (const char* device : {"phone", "tablet"}) {
    const auto result = play(runThenDump(std::string(device) + ".json") + "quit\n", device);
    ASSERT_EQ(result.exitCode, 0) << device << result.output;
  }
  EXPECT_EQ(held().lives, 1) << "a life on each device";

  // Two games on the phone's folder at once, each starting a live run.
  {
    // Puts the count back to three directly in the database while the service runs. The phone does
    // not know of it until it fetches the profile, hence the delivery start that follows.
    petrun::service::Storage storage(std::make_unique<petrun::service::SqliteDatabaseFactory>(database()), 1);
    storage.transaction(true, [&](petrun::service::StorageSession& session) {
      auto profile = *session.profile(session.playerForEmail(kEmail, nowMs(), 3));
      profile.lives = 3;
      session.saveProfile(profile);
    });
  }
  ASSERT_NO_FATAL_FAILURE(deliverWaiting("phone"));  // the phone sees the three lives again
  std::vector<std::future<petrun::test::ProcessResult>> games;
  for (const char* name : {"first.json", "second.json"}) {
    // Built on this thread, because gameCommand changes the script counter. The lambda takes a
    // finished copy of the command and shares nothing with the test.
    const auto command = gameCommand(runThenDump(name) + "wait 2\nquit\n", "phone", true);
    // The explicit policy gives each game a thread at once. A deferred start would run them one by
    // one inside get(), and they would never share the folder at the same time.
    games.push_back(std::async(std::launch::async, [command] { return petrun::test::runProcess(command); }));
  }
  for (auto& game : games) {
    const auto result = game.get();
    ASSERT_EQ(result.exitCode, 0) << result.output;
  }
  // Three lives less one for each game. If both had spent the same life, two would be left.
  EXPECT_EQ(held().lives, 1) << "two live runs, two lives";
  EXPECT_TRUE(journal("phone")["entries"].empty());
}

// ---- what a run spends stays spent --------------------------------------------------------

TEST_F(ProgressJourneys, APowerUpUsedInALiveRunStaysUsedWhenTheGameIsClosedMidRun) {
  seedPlayer(400, 3, 1);
  ASSERT_NO_FATAL_FAILURE(startService());
  ASSERT_NO_FATAL_FAILURE(signIn());
  // The badge must reach 0 before the script quits, which shows that the magnet was really used
  // and not just clicked in vain.
  const auto result = play(runThenDump("running.json") +
                           "click GameplayUI/SafeArea/MagnetButton\n"
                           "expect-text GameplayUI/SafeArea/MagnetButton/Badge/Count 0 2\n"
                           "wait 1\n"
                           "quit\n");  // closed mid-run: the run never reaches its results
  ASSERT_EQ(result.exitCode, 0) << result.output;
  ASSERT_NO_FATAL_FAILURE(deliverWaiting());
  const Held h = held();
  EXPECT_EQ(h.magnets, 0) << "the magnet used does not come back";
  EXPECT_EQ(h.lives, 2);
  EXPECT_TRUE(h.runIds.empty()) << "an unfinished run has no result";
}

TEST_F(ProgressJourneys, AProfileReplyThatComesLateCannotGiveBackTheLifeTheRunSpent) {
  seedPlayer(400, 3);
  ASSERT_NO_FATAL_FAILURE(startService());
  ASSERT_NO_FATAL_FAILURE(signIn());
  peer = std::make_unique<petrun::test::HostileHttpsPeer>(certificate, servicePort);
  // The held reply still says three lives, as it is read before the run spends one. It arrives 4 s
  // later, when the game already counts two.
  Behaviour late{Misbehaviour::Late, 200, "", 4s};
  late.throughRequest = 1;  // the menu's fetch at the start: read before the run, answered while it is on
  peer->misbehave("/api/v1/profile/getPlayerData", late);
  gameSettings(peer->port());
  // The 400 coins come from the data folder filled at sign-in, as the fetch is still held. The
  // waits of 1 s and 3 s together with the countdown outlast the 4 s, so the late reply has
  // arrived by the time of the dump.
  const auto result = play("expect-text " + std::string(kMenu) + "Coins/Text 400 20\n"
                           "wait 1\n"  // the menu's fetch has been read by the service, its reply held
                           "click " + kMenu + "PlayButton\n"
                           "expect-text Countdown/Text GO 20\n"
                           "wait 3\n"
                           "dump {OUT}/late.json\n"
                           "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // Without a fetch through the peer there would be no late reply, and the test would prove
  // nothing.
  ASSERT_GE(peer->requestsTo("/api/v1/profile/getPlayerData"), 1);
  EXPECT_EQ(dumpedText(dump("late.json"), "GameplayUI/SafeArea/Lives/Heart/Count"), "2") << "the run's life stays spent";
  EXPECT_EQ(held().lives, 2);
}

// ---- a data folder that fills up or cannot be written ---------------------------------------

/// Runs the game with its data folder on a filesystem of its own (2 MiB of memory, made and
/// removed with a mount namespace); `prepare` runs in the shell before the game, with $DATA the
/// folder. Skips when this machine cannot make one.
class SmallDisk : public ProgressJourneys {
 protected:
  void SetUp() override {
    ProgressJourneys::SetUp();
    // Tries the same kind of mount in a throwaway namespace, which vanishes with its shell. A skip
    // raised in SetUp keeps the test body from running.
    if (std::system("unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt' >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "no mount namespace here (unshare -rm): the small filesystem cannot be made";
    }
    // Only a mount point. The filesystem exists inside the game's namespace alone, so what the
    // game writes there is gone for the test afterwards; results have to be dumped to {OUT}, which
    // lies outside.
    std::filesystem::create_directories(dir / "small");
  }
  petrun::test::ProcessResult playOnSmallDisk(const std::string& mountOptions, const std::string& prepare,
                                              const std::string& script) {
    std::string line;
    // The whole command travels as one string through sh -c, so each word is quoted to survive
    // spaces and special characters.
    for (const std::string& word : gameCommand(script, "small", true)) line += petrun::test::shellQuoted(word) + " ";
    const std::string data = petrun::test::shellQuoted((dir / "small").string());
    // exec replaces the shell with the game, so the exit code and the output that come back are
    // the game's own.
    return petrun::test::runProcess({"unshare", "-rm", "sh", "-c",
                                     "DATA=" + data + "; mount -t tmpfs -o " + mountOptions + " tmpfs \"$DATA\" && " + prepare +
                                         " exec " + line});
  }
};

TEST_F(SmallDisk, AFolderThatFillsUpDuringALiveRunPlaysOnToTheResults) {
  seedPlayer(400, 3);
  ASSERT_NO_FATAL_FAILURE(startService());
  ASSERT_NO_FATAL_FAILURE(signIn());
  const std::string signedIn = petrun::test::shellQuoted((dir / "data").string());
  // This file lies outside the small filesystem, so it is visible to the waiting shell loop and
  // can be written whatever space is left there. Once the script has dumped it, two seconds into
  // the run, cat writes zeros until the 2 MiB are used up.
  const std::string full = petrun::test::shellQuoted((dir / "full.json").string());
  const auto result = playOnSmallDisk(
      "size=2m",
      "cp " + signedIn + "/PlayerData.JSON " + signedIn + "/preferences.json \"$DATA\"/ && "
      "( while [ ! -e " + full + " ]; do sleep 0.05; done; cat /dev/zero > \"$DATA\"/filler 2>/dev/null; true ) &",
      runThenDump("full.json") +
          "expect-active GameOverPanel 120\n"
          "wait 3\n"
          "dump {OUT}/full-results.json\n"
          "screenshot {OUT}/full-results.png\n"
          "click " + std::string(kResults) + "PopupNewRecord/NextButton\n"
          "click " + kResults + "PopupWin/QuitButton\n"
          "expect-scene MainMenu 20\n"
          "wait 2\n"
          "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("the data folder cannot be written"), std::string::npos) << "the disk did fill up";
  const auto results = dump("full-results.json");
  EXPECT_EQ(message(results), kStorageNotice);
  // The full disk does not keep the result from the service: the card reports it as saved although
  // the message bar says that nothing can be kept on the device.
  EXPECT_EQ(dumpedText(results, std::string(kResults) + "PopupWin/Hint"), petrun::game::GameOver::kSaved)
      << "delivered from memory";
  const Held h = held();
  EXPECT_EQ(h.runIds.size(), 1u);
  EXPECT_EQ(h.coins, 400 + h.runCoins);
}

// No player is seeded, because a guest needs no account. The mount is read-only from the start, so
// the game cannot create even its first file.
TEST_F(SmallDisk, AGuestPlaysFromAnEmptyReadOnlyFolder) {
  ASSERT_NO_FATAL_FAILURE(startService());
  gameSettings(servicePort);
  const auto result = playOnSmallDisk("ro,size=64k", "",
                                      "expect-active Canvas/LoginPanel 20\n"
                                      "click Canvas/LoginPanel/Window/GuestButton\n"
                                      "expect-text Canvas/SafeArea/NamePlate/Text Guest\n"
                                      "dump {OUT}/read-only-menu.json\n"
                                      "click Canvas/SafeArea/PlayButton\n"
                                      "expect-scene Gameplay 20\n"
                                      "expect-active GameOverPanel 120\n"
                                      "expect-active " + std::string(kResults) + "PopupWinGuest 5\n"
                                      "dump {OUT}/read-only-results.json\n"
                                      "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(message(dump("read-only-menu.json")), kStorageNotice) << "said once, from the start";
}

// ---- the game killed at random moments with writes on their way ----------------------------

TEST_F(ProgressJourneys, TwoHundredKillsWithWritesPendingLoseNothingAndDoubleNothing) {
  constexpr int kKills = 200;
  // Headless runs pass game time faster than the clock: the service must not hold back the
  // coins of a run for that, and a life comes back at once, so that every start can play.
  serviceConfig({{"runSlackMs", 86'400'000}, {"earningsRefillCentsPerSecond", 100'000'000}, {"lifePeriodMs", 1}});
  // Starting from 0 coins makes the final balance equal to the coins of the logged runs. Each
  // start uses one magnet at most, so 1000 cannot run out in 200 starts.
  seedPlayer(0, 3, 1000);
  ASSERT_NO_FATAL_FAILURE(startService());
  ASSERT_NO_FATAL_FAILURE(signIn());
  peer = std::make_unique<petrun::test::HostileHttpsPeer>(certificate, servicePort);
  // Holding each change for 150 ms makes it likely that a kill falls between sending a change and
  // hearing its answer, the moment when an entry could be lost or doubled.
  for (const std::string& route : kChangeRoutes) peer->misbehave(route, {Misbehaviour::Slow, 200, "", 150ms});
  gameSettings(peer->port());

  // The fixed seed draws the same delays each time with the same standard library, though what the
  // game is doing when a kill lands still depends on the machine.
  std::mt19937 random(20261230);
  // Frames of 0.1 s take a start through its run to the results in well under a second.
  std::uniform_int_distribution<int> killAfterMs(50, 900);
  // Both sources are needed: the log also names entries that were delivered and removed before the
  // kill, while the journal shows what was still waiting. Keyed by id, an entry that several
  // starts see counts once.
  std::map<std::string, std::string> made;  // id -> kind of every entry a game wrote: from its log, or seen in the journal after a kill
  const std::regex kept("journal: ([0-9a-f]{32}) ([a-zA-Z]+) kept");
  for (int start = 0; start < kKills; ++start) {
    const std::filesystem::path log = dir / ("kill-" + std::to_string(start) + ".log");
    {
      // Starts straight in a live run and skips the menu, so that even short lifetimes reach the
      // writes. It always uses the same data folder, so each start inherits the journal that the
      // last kill left behind.
      ChildProcess game(gameCommand("expect-text Countdown/Text GO 30\n"
                                    "click GameplayUI/SafeArea/MagnetButton\n"
                                    "expect-active GameOverPanel 300\n"
                                    "wait 2\n"
                                    "quit\n",
                                    "data", false,
                                    {"--scene", "Gameplay", "--live-run", "--fixed-dt", "0.1", "--log-file", log.string()}),
                        dir / "kills.out");
      std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
      game.kill();
    }
    // Kept in a variable because the loop refers into it; iterating over journal()["entries"]
    // directly would leave a reference into a destroyed temporary. The game is dead by now, so the
    // file stays as it is.
    const nlohmann::json left = journal();
    for (const auto& entry : left["entries"]) made[entry["id"].get<std::string>()] = entry["kind"].get<std::string>();
    // A game killed before it opened its log leaves no file, which counts as no lines. A line cut
    // off before its last word does not match the pattern and is passed over.
    const std::string lines = readTextFile(log).value_or("");
    for (std::sregex_iterator it(lines.begin(), lines.end(), kept), end; it != end; ++it) made[(*it)[1]] = (*it)[2];
    std::filesystem::remove(log);
  }
  std::map<std::string, int> kinds;
  for (const auto& [id, kind] : made) ++kinds[kind];
  for (const auto& [kind, count] : kinds) RecordProperty(kind, count);
  // If a kind had never been written, the counts compared below would agree at zero without
  // testing anything.
  for (const char* kind : {"spendLife", "usePowerUp", "runResult"}) {
    EXPECT_GT(kinds[kind], 0) << kind << ": the kills left no time for it";
  }
  // Also removes the slow peer, so this one start can send all that is left during its five
  // seconds on the menu.
  ASSERT_NO_FATAL_FAILURE(deliverWaiting());

  EXPECT_TRUE(journal()["entries"].empty());
  const Held h = held();
  std::vector<std::string> lost;
  for (const auto& [id, kind] : made) {
    // The id of a journal entry is looked up among the keys that the service has applied.
    if (!h.keys.contains(id)) lost.push_back(id + " " + kind);
  }
  EXPECT_TRUE(lost.empty()) << lost.size() << " changes never reached the service, the first " << (lost.empty() ? "" : lost.front());
  // Together with the empty list of lost entries, equal sizes mean that the two sets of ids are
  // the same.
  EXPECT_EQ(h.keys.size(), made.size()) << "nothing the games did not make";
  const std::set<std::string> distinctRuns(h.runIds.begin(), h.runIds.end());
  EXPECT_EQ(distinctRuns.size(), h.runIds.size()) << "no run logged twice";
  EXPECT_EQ(static_cast<int>(h.runIds.size()), kinds["runResult"]) << "every result logged once";
  EXPECT_EQ(h.coins, h.runCoins) << "every run's coins credited once";
  // With 180 magnets used, for example, 820 must be left: one use sent twice but applied twice
  // would give 819, a lost one 821. Lives are not compared, as they come back within a millisecond
  // here.
  EXPECT_EQ(h.magnets, 1000 - kinds["usePowerUp"]) << "every magnet used taken once";
}

}  // namespace
