#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkReachability.h"
#include "engine/services/FileIO.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Resources.h"
#include "game/menu/MesgBar.h"
#include "game/menu/WaitingLoader.h"
#include "game/net/JournalCourier.h"
#include "game/net/Session.h"
#include "game/net/WebServiceManager.h"
#include "game/scenes/PersistentServices.h"
#include "game/state/GameDataManager.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/OpenSslCertificateReader.h"
#include "protocol/PlayerJson.h"
#include "support/LoopbackHttpsServer.h"
#include "support/TempDir.h"
#include "support/TestCertificate.h"

namespace petrun::test {

/// A device network that a test switches off.
struct SwitchableNetwork final : engine::NetworkReachability {
  bool up = true;
  bool isReachable(std::string_view) const override { return up; }
};

/// The game's web service pipeline against a real loopback HTTPS service: GameDataManager bound
/// to a temp data folder, settings whose three bases point at the server and whose pin is the
/// server's key, the message bar, the busy indicator, a WebServiceManager over libcurl with
/// the player's profile credentials and a device network the test can switch off, and the
/// journal's courier.
/// They live as persistent components of a headless engine whose frame hook polls the HTTP
/// client; poll() runs frames until nothing is in flight.
class LoopbackServiceFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { serverCert = std::make_unique<TestCertificate>(); }
  static void TearDownTestSuite() { serverCert.reset(); }

  void SetUp() override {
    log.addSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    game::GameDataManager::bind({dir.path(), &resources, &log, &preferences, settings()});
    engine.addFrameHook([this] { http.poll(); });
    auto& services = engine.scenes().activeScene().createObject("Services");
    waitingLoader = &services.addComponent<game::WaitingLoader>();
    mesgBar = &services.addComponent<game::MesgBar>();
    engine.runFrames(1);
  }
  void TearDown() override { game::GameDataManager::bind({}); }

  virtual game::Settings settings() const {
    game::Settings s;
    s.appVersion = "1.0.0";
    s.baseURLGS = server.url("/api/v1/");
    s.baseURLAuth = server.url("/api/v2/auth/");
    s.baseURLWithoutAuth = server.url("/api/v2/");
    s.clientSecret = "0123456789abcdef0123456789abcdef";
    s.pinnedPublicKey = serverCert->publicKeyHex();
    s.sslPinning = true;
    s.debug = false;
    return s;
  }

  /// Binds the game data manager again with other settings (before manager() is first called).
  void rebind(const game::Settings& other) {
    game::GameDataManager::bind({dir.path(), &resources, &log, &preferences, other});
  }

  /// What the app's builder hands the manager, over this fixture's backends.
  game::WebServiceManagerDef webDef() {
    return {&http, &reader, &network, &playerSession(), game::GameDataManager::settings(), &log};
  }

  /// The player's session (made on first use), whose credentials the manager sends.
  game::Session& playerSession() {
    if (!session) {
      session = &engine.scenes().activeScene().createObject("Session").addComponent<game::Session>(sessionDef());
      game::connectSessionFeedback(*session, *mesgBar);
    }
    return *session;
  }
  /// How the session retries; a test may shorten the waits.
  virtual game::SessionDef sessionDef() const { return {}; }

  /// Creates the manager and the journal's courier beside it, as the app's builder does (after
  /// the test has adjusted the profile or settings).
  game::WebServiceManager& manager() {
    if (!web) {
      web = &engine.scenes().activeScene().createObject("WebServiceManager").addComponent<game::WebServiceManager>(webDef());
      game::connectWebFeedback(*web, *waitingLoader, *mesgBar);
      courier = &engine.scenes().activeScene().createObject("JournalCourier").addComponent<game::JournalCourier>();
      courier->sessionLink = playerSession().confirmed().connect([this] { courier->flush(); });
      game::connectProgressNotices(courier, *mesgBar);
      engine.runFrames(1);
    }
    return *web;
  }

  /// A signed-in player with game and auth tokens, the given lives, coins and inventory.
  void signIn(int lives = 2, std::string coins = "100", protocol::Inventory inventory = {1, 1, 1}) {
    auto& attributes = game::GameDataManager::playerAttributes;
    game::GameDataManager::EnsureLoaded();
    attributes->email = "ann@example.com";
    attributes->AuthToken = "game-token-1";
    attributes->authData = protocol::AuthData{"access-1", "refresh-1"};
    protocol::PlayerData data;
    data.id = "7";
    data.lives = lives;
    data.coins = std::move(coins);
    data.inventory = inventory;
    data.distance = 50;
    attributes->PlayerData = data;
    game::GameDataManager::SavePlayerAttributes();
  }

  void poll() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (http.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
      engine.runFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(http.inFlight(), 0u) << "requests still in flight after 10 s";
  }

  bool logged(std::string_view text) const {
    for (const auto& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  /// The profile as stored in the file (what survives a restart).
  protocol::PlayerAttributes storedProfile() const {
    return protocol::player_json::readPlayerAttributes(
        engine::readTextFile(game::GameDataManager::PlayerDataFilePath()).value_or("{}"));
  }

  static inline std::unique_ptr<TestCertificate> serverCert;
  TempDir dir;
  LoopbackHttpsServer server{*serverCert};
  engine::Resources resources{PETRUN_RESOURCE_DIR};
  engine::Log log;
  engine::Preferences preferences{dir / "preferences.json"};
  std::vector<std::string> lines;
  platform::CurlHttpClient http;
  platform::OpenSslCertificateReader reader;
  SwitchableNetwork network;
  // Declared after what its components use, so it is destroyed first.
  engine::Engine engine{engine::EngineDef{.fixedFrameTime = 1.0f / 60.0f, .maxFrameTime = 0.1f, .dataFolder = dir.path(),
                                          .resourceRoot = PETRUN_RESOURCE_DIR, .log = &log}};
  game::WaitingLoader* waitingLoader = nullptr;
  game::MesgBar* mesgBar = nullptr;
  game::Session* session = nullptr;
  game::WebServiceManager* web = nullptr;
  game::JournalCourier* courier = nullptr;
};

/// Records a request's callbacks.
struct CallRecord {
  std::vector<std::pair<std::string, int64_t>> successes;
  std::vector<std::string> failures;

  game::OnSuccess onSuccess() {
    return [this](const std::string& body, int64_t status) { successes.emplace_back(body, status); };
  }
  game::OnFail onFail() {
    return [this](const std::string& text) { failures.push_back(text); };
  }
};

}  // namespace petrun::test
