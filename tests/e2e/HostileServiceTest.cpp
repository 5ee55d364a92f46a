// Journeys of the real petrun binary through every flow that talks to the service, with a peer in
// front of a real petrun-service that misbehaves on the flow's route: the connection dropped, a
// reply far slower than the game waits, garbage, a truncated body, a body of megabytes, wrongly
// typed JSON and error statuses. Each journey must end normally, with no frame held up by the
// network, the flow's message shown, and the stored profile kept as the flow promises.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/ServiceApp.h"
#include "engine/services/FileIO.h"
#include "engine/services/Resources.h"
#include "game/hud/GameOver.h"
#include "storage/SqliteDatabase.h"
#include "storage/Storage.h"
#include "support/HostileHttpsPeer.h"
#include "support/ProcessRun.h"
#include "support/SceneDumpJson.h"
#include "support/TempDir.h"
#include "support/LoopbackServiceOptions.h"
#include "support/TestCertificate.h"

namespace {
using petrun::engine::readTextFile;
using petrun::engine::writeFileAtomically;
using petrun::test::Behaviour;
using petrun::test::dumpedObject;
using petrun::test::dumpedText;
using petrun::test::Misbehaviour;
using namespace std::chrono_literals;

constexpr const char* kSecret = "e2e-client-secret-0123456789abcd";
constexpr const char* kEmail = "zoe@example.com";
constexpr const char* kMessage = "MesgBar/SafeArea/Bar/Holder/Text";
/// How long the game waits for a reply in these journeys; the slow peer answers after 20 s.
constexpr int kRequestTimeoutMs = 8000;
/// A frame that waited for the slow reply would last the whole request time; this bound leaves
/// room for a frame that builds a scene or syncs a file on a loaded machine (seen: 2.2 s).
constexpr int kStalledFrameMs = 3000;

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

/// What a misbehaviour is to the game: no reply at all, a reply it cannot use, a refusal, or a
/// token refused again after the pipeline signed in anew (the request then fails as with no reply).
enum class Outcome { Transport, Unusable, Refused, TokenRefused };

struct Hostility {
  const char* name;
  Behaviour behaviour;
  Outcome outcome;
  /// What the message bar shows for a transport failure (in the player's words).
  const char* transportText = "";
};

constexpr const char* kKept = " Your progress is kept on this device.";

const std::string kWrongTypes =
    R"({"data":{"access_token":7,"refresh_token":null},"auth_token":["x"],"coins":{"n":1},"lives":"three",)"
    R"("inventory":[1,2],"name":{"first":"Z"},"currentTime":"soon","nextlifetime":null,"message":5,)"
    R"("error":{"code":"ERR"},"android":{"v":"9.9"},"ios":[9],"data2":[[[]]]})";

const std::vector<Hostility>& hostilities() {
  static const std::vector<Hostility> table = {
      {"Dropped", {Misbehaviour::Dropped}, Outcome::Transport, "^Lost the connection to the game service\\."},
      {"Slow", {Misbehaviour::Slow, 200, "", 20s}, Outcome::Transport, "^The game service is too slow to answer\\."},
      {"Truncated", {Misbehaviour::Truncated}, Outcome::Transport, "^Lost the connection to the game service\\."},
      {"Garbage", {Misbehaviour::Garbage}, Outcome::Unusable},
      {"Oversized", {Misbehaviour::Oversized}, Outcome::Transport, "^Lost the connection to the game service\\."},
      {"WrongTypes", {Misbehaviour::Reply, 200, kWrongTypes}, Outcome::Unusable},
      {"Status500", {Misbehaviour::Reply, 500, R"({"error":"ERR_INTERNAL","message":"Internal error"})"}, Outcome::Refused},
      {"Status502", {Misbehaviour::Reply, 502, "<html><body>Bad Gateway</body></html>"}, Outcome::Refused},
      {"Status401", {Misbehaviour::Reply, 401, R"({"error":"ERR_UNAUTHORIZED"})"}, Outcome::Refused},
      {"InvalidToken", {Misbehaviour::Reply, 200, "Invalid Token"}, Outcome::TokenRefused},
  };
  return table;
}

/// What the service holds of the player once a later start of the game, with the service in
/// reach, has delivered what the journey left waiting.
struct Delivered {
  int64_t coins = -1;  ///< whole coins
  int64_t lives = -1;
  int64_t magnets = -1;
  int64_t runs = -1;   ///< runs logged
  bool journalEmpty = false;
};
/// Whether a route carries the game token, so that "Invalid Token" asks for a new one.
bool isGameRoute(const std::string& route) {
  return route.starts_with("/api/v1/") && route != "/api/v1/auth/login" && !route.starts_with("/api/v1/leaderboard-guest/");
}

/// The stored profile before and after a journey, the last dump, and what the peer was asked.
struct Journey {
  const Hostility& hostility;
  nlohmann::json before;
  nlohmann::json after;
  nlohmann::json dump;
  int routeRequests = 0;
  Delivered delivered{};
  bool gameRoute = true;

  /// What the misbehaviour is on this route: "Invalid Token" is a reply like any other where no
  /// game token was sent.
  Outcome outcome() const {
    return hostility.outcome == Outcome::TokenRefused && !gameRoute ? Outcome::Unusable : hostility.outcome;
  }
  bool transport() const { return outcome() == Outcome::Transport; }
  /// The request ended in its failure callback: the flow's local change is undone.
  bool failed() const { return transport() || outcome() == Outcome::TokenRefused; }
  /// The message bar's text (the last message; it stays after the bar slid away).
  std::string message() const { return dumpedText(nlohmann::json{{"objects", dump["persistent"]}}, kMessage); }
  static double coins(const nlohmann::json& profile) {
    const auto& data = profile["PlayerData"];
    return data.is_object() && data["coins"].is_string() ? std::stod(data["coins"].get<std::string>()) : -1;
  }
  static int lives(const nlohmann::json& profile) {
    const auto& data = profile["PlayerData"];
    return data.is_object() && data["lives"].is_number() ? data["lives"].get<int>() : -1;
  }
  static int owned(const nlohmann::json& profile, const char* powerUp) {
    const auto& data = profile["PlayerData"];
    return data.is_object() && data["inventory"].is_object() ? data["inventory"][powerUp].get<int>() : -1;
  }
  bool active(const std::string& path) const {
    const nlohmann::json* object = dumpedObject(dump, path);
    return object != nullptr && (*object)["activeInHierarchy"].get<bool>();
  }
};

/// The player a flow starts with.
struct Player {
  bool signedIn = true;
  int coins = 400;
  int lives = 3;
  bool named = true;
};

struct Flow {
  const char* name;
  Player player;
  std::string route;  ///< the path that misbehaves
  int fromRequest;    ///< the first request to it that misbehaves (earlier ones in the journey are served)
  std::string script; ///< from the start of the game to the moment of the check; ends with a dump to {OUT}/end.json
  std::function<void(const Journey&)> check;
  /// Changes the stored profile an earlier start left, before the journey.
  std::function<void(nlohmann::json&)> prepare = {};
  /// The journey's changes wait in the journal: a later start with the service in reach
  /// delivers them, and `check` sees what the service then holds (`Journey::delivered`).
  bool delivers = false;
};

/// The common end of a journey: time for a reply ({SETTLE} seconds: longer than the game waits for
/// the slow one), then the dump.
std::string settleAndDump(const std::string& extra = "") {
  return "wait {SETTLE}\ndump {OUT}/end.json\n" + extra + "quit\n";
}

/// The stored profile still belongs to the signed-in player with the coins and lives of `before`.
void expectKept(const Journey& j) {
  EXPECT_EQ(j.after.value("email", nlohmann::json()), j.before["email"]);
  EXPECT_EQ(Journey::coins(j.after), Journey::coins(j.before));
  EXPECT_EQ(Journey::lives(j.after), Journey::lives(j.before));
  EXPECT_TRUE(j.after["data"].is_object() && j.after["data"]["refresh_token"].is_string()) << j.after.dump();
}

/// No reply of the misbehaving route was an acknowledgement: the change still waits, and the
/// later start delivers it once.
void expectDeliveredOnce(const Journey& j, int64_t coins, int64_t lives, int64_t magnets, int64_t runs) {
  EXPECT_TRUE(j.delivered.journalEmpty) << "nothing waits once the service was in reach";
  EXPECT_EQ(j.delivered.coins, coins);
  EXPECT_EQ(j.delivered.lives, lives);
  EXPECT_EQ(j.delivered.magnets, magnets);
  EXPECT_EQ(j.delivered.runs, runs);
}

std::vector<Flow> flows() {
  const std::string menu = "Canvas/SafeArea/";
  const std::string shop = "Canvas/ShopUIPanel/Window/";
  const std::string lives = "Canvas/PurchaseLivesPanel/Window/";
  const std::string board = "Canvas/LeaderBoardUIPanel/Window/";
  const std::string claim = "Canvas/ClaimPanel/Window/";
  return {
      {"StartUpSessionCheck", {}, "/api/v2/auth/check", 1, "expect-scene MainMenu 10\n" + settleAndDump(),
       [](const Journey& j) { expectKept(j); }},
      {"StartUpTokenRenewal", {}, "/api/v2/auth/refresh", 1, "expect-scene MainMenu 10\n" + settleAndDump(),
       [](const Journey& j) {
         // None of these is the service refusing the sign-in: the player stays signed in.
         expectKept(j);
         EXPECT_EQ(dumpedText(j.dump, "Canvas/SafeArea/Coins/Text"), "400") << "the stored balance is shown";
         EXPECT_FALSE(j.active("Canvas/LoginPanel"));
         EXPECT_NE(j.message(), "Session Expired");
         if (j.outcome() == Outcome::Refused) {
           EXPECT_EQ(j.message(), std::string(j.hostility.behaviour.status == 401 ? "The game service turned the request down."
                                                                                : "The game service is busy right now.") +
                                      kKept);
         }
       },
       [](nlohmann::json& stored) { stored["data"]["access_token"] = "expired-access-token"; }},
      {"StartUpGameSignIn", {}, "/api/v1/auth/login", 1, "expect-scene MainMenu 10\n" + settleAndDump(),
       [](const Journey& j) { expectKept(j); }},
      {"ProfileSync", {}, "/api/v1/profile/getPlayerData", 1, "expect-scene MainMenu 10\n" + settleAndDump(),
       [](const Journey& j) {
         expectKept(j);
         EXPECT_EQ(dumpedText(j.dump, "Canvas/SafeArea/Coins/Text"), "400") << "the stored balance is shown";
       }},
      {"VersionCheck", {.signedIn = false}, "/api/v2/general/version", 1,
       "expect-active Canvas/LoginPanel 10\n" + settleAndDump(),
       [](const Journey& j) {
         EXPECT_FALSE(j.active("Canvas/UpdatePopup")) << "no update is offered on a reply that names no version";
         EXPECT_TRUE(j.active("Canvas/LoginPanel"));
       }},
      {"RequestCode", {.signedIn = false}, "/api/v2/auth/login", 1,
       "expect-active Canvas/LoginPanel 10\n"
       "type Canvas/LoginPanel/Window/Email " + std::string(kEmail) + "\n"
       "click Canvas/LoginPanel/Window/SendButton\n" + settleAndDump(),
       [](const Journey& j) {
         if (j.outcome() == Outcome::Refused) {
           EXPECT_EQ(j.message(), j.hostility.behaviour.status == 401
                                      ? "The game service turned the request down. Please try again."
                                      : "The game service is busy right now. Please try again.");
         }
         if (j.outcome() != Outcome::Unusable) {
           EXPECT_FALSE(j.active("Canvas/OTPPanel")) << "no code was sent";
           EXPECT_TRUE(j.active("Canvas/LoginPanel"));
         }
       }},
      {"EnterCode", {.signedIn = false}, "/api/v2/auth/authenicate", 1,
       "expect-active Canvas/LoginPanel 10\n"
       "type Canvas/LoginPanel/Window/Email " + std::string(kEmail) + "\n"
       "click Canvas/LoginPanel/Window/SendButton\n"
       "type Canvas/OTPPanel/Window/Code @file:outbox/" + std::string(kEmail) + ".txt\n"
       "click Canvas/OTPPanel/Window/SubmitButton\n" + settleAndDump("click Canvas/OTPPanel/Window/CloseButton\n"
                                                                   "expect-active Canvas/LoginPanel\n"),
       [](const Journey& j) {
         if (!j.failed()) {
           const bool busy = j.outcome() == Outcome::Refused && j.hostility.behaviour.status >= 500;
           EXPECT_EQ(j.message(), busy ? "The game service is busy right now. Please try again."
                                       : "Authenicate code may be wrong or expired");
         }
         EXPECT_TRUE(j.active("Canvas/OTPPanel")) << "the code can be entered again";
         EXPECT_TRUE(j.after.value("email", nlohmann::json()).is_null() || j.after["email"] == "") << j.after.dump();
       }},
      {"RunStartSpendsALife", {}, "/api/v1/profile/spendLife", 1,
       "expect-text " + menu + "Coins/Text 400 10\n"
       "click " + menu + "PlayButton\n"
       "expect-scene Gameplay 10\n"
       "expect-text Countdown/Text GO 10\n"
       "wait 2\n"
       "click GameplayUI/SafeArea/PauseButton\n" + settleAndDump(),  // paused: the run cannot end while the reply is awaited
       [](const Journey& j) {
         EXPECT_EQ(j.dump["scene"], "Gameplay") << "the run does not wait for the service";
         EXPECT_EQ(dumpedText(j.dump, "GameplayUI/SafeArea/Lives/Heart/Count"), "2") << "the life shows spent";
         expectDeliveredOnce(j, 400, 2, 0, 0);
       },
       {}, true},
      {"RunEndSavesTheResult", {}, "/api/v1/profile/addRun", 1,
       "expect-text " + menu + "Coins/Text 400 10\n"
       "click " + menu + "PlayButton\n"
       "expect-active GameOverPanel 120\n" + settleAndDump(),
       [](const Journey& j) {
         EXPECT_EQ(dumpedText(j.dump, "GameOverPanel/SafeArea/Panel/PopupWin/Hint"), petrun::game::GameOver::kKept)
             << "never \"saved\" before the service has the run";
         const int earned = std::stoi(dumpedText(j.dump, "GameOverPanel/SafeArea/Panel/Figures/CoinsFigure/Value"));
         expectDeliveredOnce(j, 400 + earned, 2, 0, 1);
       },
       {}, true},
      {"RunEndSessionCheck", {}, "/api/v2/auth/check", 3,
       "expect-text " + menu + "Coins/Text 400 10\n"
       "click " + menu + "PlayButton\n"
       "expect-active GameOverPanel 120\n" + settleAndDump(),
       [](const Journey& j) {
         const int earned = std::stoi(dumpedText(j.dump, "GameOverPanel/SafeArea/Panel/Figures/CoinsFigure/Value"));
         expectDeliveredOnce(j, 400 + earned, 2, 0, 1);
       },
       {}, true},
      {"ShopPurchase", {}, "/api/v1/profile/buyItem", 1,
       "expect-text " + menu + "Coins/Text 400 10\n"
       "click " + menu + "ShopBtn\n"
       "click " + shop + "Items/Item0/BuyButton\n" + settleAndDump("click " + shop + "CloseButton\n"),
       [](const Journey& j) {
         EXPECT_EQ(dumpedText(j.dump, "Canvas/ShopUIPanel/Window/Owned/Magnet/Count"), "1") << "shown bought";
         expectDeliveredOnce(j, 300, 3, 1, 0);
       },
       {}, true},
      {"LivesPurchase", {.lives = 2}, "/api/v1/profile/buyLives", 1,
       "expect-text " + menu + "Coins/Text 400 10\n"
       "wait 4\n"
       "click " + menu + "LifeBtn\n"
       "click " + lives + "Offer1/BuyButton\n" + settleAndDump("click " + lives + "CloseButton\n"),
       [](const Journey& j) {
         EXPECT_EQ(dumpedText(j.dump, "Canvas/PurchaseLivesPanel/Window/Heart/LifeText"), "3") << "shown bought";
         expectDeliveredOnce(j, 250, 3, 0, 0);
       },
       {}, true},
      {"LeaderboardSignedIn", {}, "/api/v1/leaderboard/getTop100", 1,
       "expect-text " + menu + "Coins/Text 400 10\n"
       "click " + menu + "LeaderBoardBtn\n" + settleAndDump("click " + board + "CloseButton\n"),
       [](const Journey& j) { expectKept(j); }},
      {"LeaderboardGuest", {.signedIn = false}, "/api/v1/leaderboard-guest/getTop100", 1,
       "expect-active Canvas/LoginPanel 10\n"
       "click Canvas/LoginPanel/Window/GuestButton\n"
       "click " + menu + "LeaderBoardBtn\n" + settleAndDump("click " + board + "CloseButton\n"),
       [](const Journey& j) { EXPECT_TRUE(j.active("Canvas/LeaderBoardUIPanel")); }},
      {"RewardClaim", {.coins = 5200}, "/api/v1/rewards/updateUserRewards", 1,
       "expect-text " + menu + "Coins/Text 5200 10\n"
       "click " + menu + "ClaimBtn\n"
       "click " + claim + "ClaimButton\n" + settleAndDump("click " + claim + "CloseButton\n"),
       [](const Journey& j) {
         EXPECT_EQ(Journey::coins(j.after), 5200) << "no reward was granted: the coins stay";
       }},
      {"NameChange", {.named = false}, "/api/v1/profile/updatePlayerData", 1,
       "expect-active Canvas/UserNamePanel 10\n"
       "type Canvas/UserNamePanel/Window/NameInput Zoe_1\n"
       "click Canvas/UserNamePanel/Window/SaveButton\n" + settleAndDump(),
       [](const Journey& j) {
         if (j.outcome() == Outcome::Unusable) return;  // taken as saved
         EXPECT_TRUE(j.active("Canvas/UserNamePanel")) << "the name was not saved: the panel stays for another try";
         const auto& name = j.after["PlayerData"]["name"];
         EXPECT_TRUE(name.is_null() || name == "") << name;
       }},
  };
}

class HostileService : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {
 protected:
  void SetUp() override {
    petrun::service::ServiceOptions options =
        petrun::test::loopbackServiceOptions(dir.path(), database(), certificate, resources, kSecret);
    service = std::make_unique<petrun::service::ServiceApp>(std::move(options), serviceLog);
    ASSERT_TRUE(service->bind("127.0.0.1", 0));
    serving = std::thread([this] { service->serve(); });
    while (!service->running()) std::this_thread::sleep_for(1ms);
  }
  void TearDown() override {
    peer.reset();
    service->stop();
    serving.join();
  }

  std::string database() const { return (dir / "service.sqlite").string(); }

  void seedPlayer(const Player& player) {
    petrun::service::Storage storage(std::make_unique<petrun::service::SqliteDatabaseFactory>(database()), 1);
    storage.transaction(true, [&](petrun::service::StorageSession& session) {
      auto profile = *session.profile(session.playerForEmail(kEmail, nowMs(), player.lives));
      profile.coinsCents = int64_t{player.coins} * 100;
      if (player.named) profile.name = "Zoe";
      session.saveProfile(profile);
    });
  }

  /// Points the game at `port` (the service itself or the peer in front of it).
  void writeSettings(int port) {
    const std::string root = "https://127.0.0.1:" + std::to_string(port);
    const nlohmann::json settings{{"baseURLGS", root + "/api/v1/"},
                                  {"baseURLAuth", root + "/api/v2/auth/"},
                                  {"baseURLWithoutAuth", root + "/api/v2/"},
                                  {"clientSecret", kSecret},
                                  {"pinnedPublicKey", certificate.publicKeyHex()},
                                  {"sslPinning", true},
                                  {"storeLinkURL", ""},
                                  {"requestTimeoutMs", kRequestTimeoutMs}};
    writeFileAtomically(dir / "settings.json", settings.dump());
  }

  /// Plays a script headless at the pace of the wall clock, so its waits are real seconds however
  /// loaded the machine (the service answers in real time); `paced` off runs frames flat out.
  petrun::test::ProcessResult play(const std::string& script, bool paced = true) {
    writeFileAtomically(dir / "journey.script", std::regex_replace(script, std::regex("\\{OUT\\}"), dir.path().string()));
    std::vector<std::string> command{PETRUN_BINARY, "--headless", "--data-dir", (dir / "data").string(), "--config",
                                     (dir / "settings.json").string(), "--script", (dir / "journey.script").string(),
                                     "--seed", "7", "--max-frames", "30000", "--window", "480x270"};
    if (paced) command.push_back("--paced");
    return petrun::test::runProcess(command);
  }

  nlohmann::json storedProfile() const {
    return nlohmann::json::parse(readTextFile(dir / "data" / "PlayerData.JSON").value_or("{}"), nullptr, false);
  }

  /// A start of the game with the service in reach, then what the service holds of the player.
  Delivered deliverWaiting() {
    peer.reset();
    writeSettings(service->port());
    const auto result = play("expect-scene MainMenu 10\nwait 4\nquit\n");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    Delivered delivered;
    const auto journal = nlohmann::json::parse(readTextFile(dir / "data" / "Journal.JSON").value_or("{}"), nullptr, false);
    delivered.journalEmpty = journal.is_object() && journal["entries"].is_array() && journal["entries"].empty();
    auto db = petrun::service::SqliteDatabaseFactory(database()).open();
    const auto rows = db->query("SELECT coins_cents, lives, magnet, id FROM players WHERE email = $1", {std::string(kEmail)});
    if (rows.empty()) return delivered;
    delivered.coins = rows[0].integer(0) / 100;
    delivered.lives = rows[0].integer(1);
    delivered.magnets = rows[0].integer(2);
    delivered.runs = db->query("SELECT COUNT(*) FROM runs WHERE player_id = $1", {rows[0].integer(3)}).at(0).integer(0);
    return delivered;
  }

  /// A player signed in through the service itself, as an earlier start of the game left them.
  void signInFirst(const Player& player) {
    seedPlayer(player);
    writeSettings(service->port());
    // Flat out, with waits of game time long enough for a loaded machine's replies.
    const auto result = play("expect-active Canvas/LoginPanel 60\n"
                             "type Canvas/LoginPanel/Window/Email " + std::string(kEmail) + "\n"
                             "click Canvas/LoginPanel/Window/SendButton\n"
                             "expect-active Canvas/OTPPanel 60\n"
                             "type Canvas/OTPPanel/Window/Code @file:outbox/" + kEmail + ".txt\n"
                             "click Canvas/OTPPanel/Window/SubmitButton\n"
                             "expect-text Canvas/SafeArea/Coins/Text " + std::to_string(player.coins) + " 60\n"
                             "quit\n",
                             false);
    ASSERT_EQ(result.exitCode, 0) << result.output;
  }

  petrun::test::TempDir dir;
  petrun::test::TestCertificate certificate;
  petrun::engine::Resources resources{PETRUN_RESOURCE_DIR};
  petrun::service::ServiceLog serviceLog;
  std::unique_ptr<petrun::service::ServiceApp> service;
  std::thread serving;
  std::unique_ptr<petrun::test::HostileHttpsPeer> peer;
};

TEST_P(HostileService, TheFlowSurvivesTheMisbehavingRoute) {
  const Flow flow = flows()[std::get<0>(GetParam())];
  const Hostility& hostility = hostilities()[std::get<1>(GetParam())];
  if (flow.player.signedIn) {
    ASSERT_NO_FATAL_FAILURE(signInFirst(flow.player));
  } else {
    seedPlayer(flow.player);
  }
  if (flow.prepare) {
    nlohmann::json stored = storedProfile();
    flow.prepare(stored);
    writeFileAtomically(dir / "data" / "PlayerData.JSON", stored.dump());
  }
  const nlohmann::json before = storedProfile();
  peer = std::make_unique<petrun::test::HostileHttpsPeer>(certificate, service->port());
  Behaviour behaviour = hostility.behaviour;
  behaviour.fromRequest = flow.fromRequest;
  peer->misbehave(flow.route, behaviour);
  writeSettings(peer->port());

  const bool slow = hostility.behaviour.kind == Misbehaviour::Slow;  // the game gives up first
  const auto result = play(std::regex_replace(flow.script, std::regex("\\{SETTLE\\}"), slow ? "9.5" : "2"));
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::string asked;
  for (const auto& path : peer->requestedPaths()) asked += path + " ";
  SCOPED_TRACE("asked for: " + asked);
  Journey journey{hostility, before, storedProfile(), nlohmann::json::parse(readTextFile(dir / "end.json").value_or("{}")),
                  peer->requestsTo(flow.route), {}, isGameRoute(flow.route)};
  ASSERT_GE(journey.routeRequests, flow.fromRequest) << "the journey reached the misbehaving route";
  if (flow.delivers) journey.delivered = deliverWaiting();
  ASSERT_FALSE(journey.after.is_discarded()) << "the stored profile is whole";
  EXPECT_LT(journey.dump["state"]["longestFrameMs"].get<int>(), kStalledFrameMs) << "a frame waited for the network";
  if (journey.transport()) {
    EXPECT_TRUE(std::regex_search(journey.message(), std::regex(hostility.transportText))) << journey.message();
  }
  flow.check(journey);
  EXPECT_FALSE(HasFailure()) << "the journey's output:\n" << result.output << "\nthe stored profile: " << journey.after.dump()
                             << "\nthe message shown: " << journey.message();
}

/// The whole service out of reach at start-up, for a signed-in player and for one signing in.
TEST_F(HostileService, WithTheServiceOutOfReachTheStoredPlayerIsShownAndSigningInSaysWhy) {
  struct Down {
    const char* name;
    std::function<void(petrun::test::HostileHttpsPeer&)> apply;
    const char* transportText;
  };
  const std::vector<Down> downs = {
      {"nothing listening", [](petrun::test::HostileHttpsPeer& p) { p.stopListening(); }, "^Can't reach the game service\\."},
      {"closed on accept", [](petrun::test::HostileHttpsPeer& p) { p.misbehaveEverywhere({Misbehaviour::ClosedOnAccept}); },
       "^(No secure connection to the game service|Lost the connection to the game service)\\."},
  };
  ASSERT_NO_FATAL_FAILURE(signInFirst({}));
  const nlohmann::json before = storedProfile();
  for (const auto& down : downs) {
    SCOPED_TRACE(down.name);
    peer = std::make_unique<petrun::test::HostileHttpsPeer>(certificate, service->port());
    down.apply(*peer);
    writeSettings(peer->port());
    const auto result = play("expect-scene MainMenu 10\n"
                             "expect-text Canvas/SafeArea/Coins/Text 400 10\n"
                             "wait 1\n"
                             "dump {OUT}/end.json\n"
                             "quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Hostility hostility{down.name, {}, Outcome::Transport, down.transportText};
    Journey journey{hostility, before, storedProfile(), nlohmann::json::parse(readTextFile(dir / "end.json").value_or("{}")), 0, {}};
    EXPECT_TRUE(std::regex_search(journey.message(), std::regex(down.transportText))) << journey.message();
    expectKept(journey);
    EXPECT_LT(journey.dump["state"]["longestFrameMs"].get<int>(), kStalledFrameMs);
  }

  // Nobody stored: the code request fails and says why; the sign-in panel stays.
  std::filesystem::remove(dir / "data" / "PlayerData.JSON");
  for (const auto& down : downs) {
    SCOPED_TRACE(std::string("signing in, ") + down.name);
    peer = std::make_unique<petrun::test::HostileHttpsPeer>(certificate, service->port());
    down.apply(*peer);
    writeSettings(peer->port());
    const auto result = play("expect-active Canvas/LoginPanel 10\n"
                             "type Canvas/LoginPanel/Window/Email " + std::string(kEmail) + "\n"
                             "click Canvas/LoginPanel/Window/SendButton\n"
                             "wait 2\n"
                             "dump {OUT}/end.json\n"
                             "click Canvas/LoginPanel/Window/GuestButton\n"
                             "expect-text Canvas/SafeArea/NamePlate/Text Guest\n"
                             "quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Hostility hostility{down.name, {}, Outcome::Transport, down.transportText};
    Journey journey{hostility, {}, storedProfile(), nlohmann::json::parse(readTextFile(dir / "end.json").value_or("{}")), 0, {}};
    EXPECT_TRUE(std::regex_search(journey.message(), std::regex(down.transportText))) << journey.message();
    EXPECT_TRUE(journey.active("Canvas/LoginPanel"));
    EXPECT_FALSE(journey.active("Canvas/OTPPanel"));
  }
}

/// The renewal at start-up answered badly for a while: the player stays signed in meanwhile and
/// is signed in for real once the service answers again, without doing anything.
TEST_F(HostileService, ARenewalThatFailsForAWhileLeavesThePlayerSignedInOnceTheServiceIsBack) {
  struct Bad {
    const char* name;
    Behaviour behaviour;  ///< on the first requests to "refresh"
    const char* shown;    ///< what the player is told meanwhile
  };
  const auto through = [](Behaviour behaviour, int last) {
    behaviour.throughRequest = last;
    return behaviour;
  };
  const std::vector<Bad> bads = {
      {"503", through({Misbehaviour::Reply, 503, R"({"error":"ERR_BUSY"})"}, 2), "The game service is busy right now."},
      {"429", through({Misbehaviour::Reply, 429, R"({"error":"ERR_RATE_LIMIT"})"}, 2), "The game service is busy right now."},
      {"dropped connection", through({Misbehaviour::Dropped}, 1), "Lost the connection to the game service."},
      // The service rotated the tokens, but its reply never arrived.
      {"lost reply", through({Misbehaviour::LostReply}, 1), "Lost the connection to the game service."},
  };
  ASSERT_NO_FATAL_FAILURE(signInFirst({}));
  for (const Bad& bad : bads) {
    SCOPED_TRACE(bad.name);
    nlohmann::json stored = storedProfile();
    stored["data"]["access_token"] = "expired-access-token";
    writeFileAtomically(dir / "data" / "PlayerData.JSON", stored.dump());
    peer = std::make_unique<petrun::test::HostileHttpsPeer>(certificate, service->port());
    peer->misbehave("/api/v2/auth/refresh", bad.behaviour);
    writeSettings(peer->port());
    // Retries come 2 s and then 4 s after a failure: the third attempt is answered.
    const auto result = play("expect-scene MainMenu 10\n"
                             "expect-text Canvas/SafeArea/Coins/Text 400 10\n"
                             "wait 1\n"
                             "dump {OUT}/meanwhile.json\n"
                             "wait 9\n"
                             "dump {OUT}/end.json\n"
                             "quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Hostility hostility{bad.name, bad.behaviour, Outcome::Refused};
    const Journey meanwhile{hostility, {}, {}, nlohmann::json::parse(readTextFile(dir / "meanwhile.json").value_or("{}"))};
    EXPECT_EQ(meanwhile.message(), std::string(bad.shown) + kKept);
    EXPECT_FALSE(meanwhile.active("Canvas/LoginPanel")) << "still signed in while the service cannot answer";
    const Journey end{hostility, {}, storedProfile(), nlohmann::json::parse(readTextFile(dir / "end.json").value_or("{}"))};
    EXPECT_EQ(end.after["email"], kEmail);
    EXPECT_NE(end.after["data"]["access_token"], "expired-access-token") << "renewed once the service answered";
    EXPECT_NE(end.message(), "Session Expired");
    EXPECT_FALSE(end.active("Canvas/LoginPanel"));
    EXPECT_GE(peer->requestsTo("/api/v1/auth/login"), 1) << "then signed in to the game service";
    EXPECT_GE(peer->requestsTo("/api/v1/profile/getPlayerData"), 1) << "and the profile fetched";
    EXPECT_EQ(dumpedText(end.dump, "Canvas/SafeArea/NamePlate/Text"), "Zoe");
  }
  // And the next start, straight to the service, finds the sign-in as it was left.
  peer.reset();
  writeSettings(service->port());
  const auto again = play("expect-scene MainMenu 10\n"
                          "expect-text Canvas/SafeArea/NamePlate/Text Zoe 10\n"
                          "wait 2\n"
                          "dump {OUT}/again.json\n"
                          "quit\n");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  const Journey next{hostilities()[0], {}, storedProfile(), nlohmann::json::parse(readTextFile(dir / "again.json").value_or("{}"))};
  EXPECT_NE(next.message(), "Session Expired");
  EXPECT_EQ(next.after["email"], kEmail);
}

std::string caseName(const ::testing::TestParamInfo<HostileService::ParamType>& info) {
  return std::string(flows()[std::get<0>(info.param)].name) + "_" + hostilities()[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(EveryFlowAndMisbehaviour, HostileService,
                         ::testing::Combine(::testing::Range<std::size_t>(0, flows().size()),
                                            ::testing::Range<std::size_t>(0, hostilities().size())),
                         caseName);

}  // namespace
