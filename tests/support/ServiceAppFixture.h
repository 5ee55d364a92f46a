#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "api/ServiceApp.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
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
#include "storage/Storage.h"
#include "support/LoopbackServiceOptions.h"
#include "support/TempDir.h"
#include "support/TestCertificate.h"

namespace petrun::test {

/// A real petrun-service on loopback (SQLite in a temporary folder, codes delivered to an outbox
/// folder) and the game's request pipeline pinned to its key: GameDataManager bound to a game
/// data folder, the message bar, the busy indicator, a WebServiceManager over libcurl and the
/// journal's courier in a headless engine whose frame hook polls the client.
class ServiceAppFixture : public ::testing::Test {
 protected:
  static constexpr const char* kSecret = "e2e-client-secret-0123456789abcd";

  /// Lets a test change the service's configuration before it starts.
  virtual void configure(service::ServiceConfig&) {}

  void SetUp() override {
    service::ServiceOptions options =
        loopbackServiceOptions(dir.path(), (dir / "service.sqlite").string(), certificate, resources, kSecret);
    options.clock = [this] { return service::systemMillis() + serviceClockAheadMs.load(); };
    configure(options.config);
    service = std::make_unique<service::ServiceApp>(std::move(options), serviceLog);
    ASSERT_TRUE(service->bind("127.0.0.1", 0));
    serving = std::thread([this] { service->serve(); });
    while (!service->running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    bindGame(gameSettings());
    engine.addFrameHook([this] { http.poll(); });
    session = &engine.scenes().activeScene().createObject("Session").addComponent<game::Session>();
    auto& services = engine.scenes().activeScene().createObject("Services");
    auto& indicator = services.addComponent<game::WaitingLoader>();
    mesgBar = &services.addComponent<game::MesgBar>();
    web = &services.addComponent<game::WebServiceManager>(
        game::WebServiceManagerDef{&http, &reader, nullptr, session, gameSettings(), &gameLog});
    game::connectWebFeedback(*web, indicator, *mesgBar);
    courier = &services.addComponent<game::JournalCourier>();
    courier->sessionLink = session->confirmed().connect([this] { courier->flush(); });
    game::connectSessionFeedback(*session, *mesgBar);
    engine.runFrames(1);
  }

  void TearDown() override {
    engine.scenes().unloadAll();
    game::GameDataManager::bind({});
    service->stop();
    serving.join();
  }

  /// "https://127.0.0.1:PORT" of the running service.
  std::string serviceRoot() const { return "https://127.0.0.1:" + std::to_string(service->port()); }

  /// The game's settings for this service.
  game::Settings gameSettings() const {
    const std::string root = serviceRoot();
    game::Settings settings;
    settings.baseURLGS = root + "/api/v1/";
    settings.baseURLAuth = root + "/api/v2/auth/";
    settings.baseURLWithoutAuth = root + "/api/v2/";
    settings.clientSecret = kSecret;
    settings.pinnedPublicKey = certificate.publicKeyHex();
    return settings;
  }
  /// Binds the game data manager again (the profile file stays; it is read on first use).
  void bindGame(const game::Settings& settings) {
    game::GameDataManager::bind({dir / "game", &resources, &gameLog, &preferences, settings});
  }

  /// Runs frames until nothing is in flight (the service answers on its own threads).
  void settle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    do {
      engine.runFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (http.inFlight() > 0 && std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(http.inFlight(), 0u);
  }

  /// One POST through the pipeline with the session's credential of `auth`; returns the status
  /// and body of the reply.
  std::pair<int64_t, std::string> request(const std::string& base, const std::string& path,
                                          game::RequestParameters parameters, game::Auth auth = game::Auth::Game) {
    std::pair<int64_t, std::string> reply{0, ""};
    web->APIRequest(base, path, game::RequestMethod::Post, std::move(parameters),
                    [&](const std::string& body, int64_t status) { reply = {status, body}; },
                    [&](const std::string& text) { reply = {-1, text}; }, game::RequestOptions::carrying(auth));
    settle();
    return reply;
  }

  /// Signs `email` in the way the login panel and the code panel do: code, authenticate, then
  /// the session's game sign-in; the profile file then holds the new tokens.
  void signIn(const std::string& email) {
    ASSERT_EQ(request("Auth", "login",
                      {{"email", email}, {"platform", std::string("android")},
                       {"version", game::GameDataManager::settings().appVersion}},
                      game::Auth::None)
                  .first,
              200);
    const std::string code = engine::readTextFile(dir / "outbox" / (email + ".txt"))->substr(0, 6);
    const auto [status, body] = request("Auth", "authenicate", {{"email", email}, {"token", code}}, game::Auth::None);
    ASSERT_EQ(status, 200) << body;
    ASSERT_TRUE(session->signIn(email, body));
    settle();
    ASSERT_FALSE(session->token(game::Auth::Game).empty()) << "the session signed in to the game service";
  }

  /// Coins already on the service for `email` (as if earned in earlier play), written to its
  /// storage directly: the service credits coins only for time played since a life was spent.
  void grantCoins(const std::string& email, int coins) {
    service::Storage storage(service::makeDatabaseFactory("sqlite:" + (dir / "service.sqlite").string()), 1);
    storage.transaction(true, [&](service::StorageSession& db) {
      service::Profile profile = *db.profile(db.playerForEmail(email, service::systemMillis(), 3));
      profile.coinsCents += int64_t{coins} * 100;
      db.saveProfile(profile);
    });
  }


  /// The coins of `email` on the service, in hundredths, read from its storage.
  int64_t serviceCents(const std::string& email) {
    service::Storage storage(service::makeDatabaseFactory("sqlite:" + (dir / "service.sqlite").string()), 1);
    return storage.transaction(true, [&](service::StorageSession& db) {
      return db.profile(db.playerForEmail(email, service::systemMillis(), 3))->coinsCents;
    });
  }

  /// Moves the service's clock ahead of the real one (time played, as the service sees it).
  std::atomic<int64_t> serviceClockAheadMs{0};
  TempDir dir;
  TestCertificate certificate;
  engine::Resources resources{PETRUN_RESOURCE_DIR};
  engine::Log gameLog;
  service::ServiceLog serviceLog;
  std::unique_ptr<service::ServiceApp> service;
  std::thread serving;
  engine::Preferences preferences{dir / "preferences.json"};
  platform::CurlHttpClient http;
  platform::OpenSslCertificateReader reader;
  engine::Engine engine{engine::EngineDef{.dataFolder = dir.path(), .resourceRoot = PETRUN_RESOURCE_DIR, .log = &gameLog}};
  game::Session* session = nullptr;
  game::MesgBar* mesgBar = nullptr;
  game::WebServiceManager* web = nullptr;
  game::JournalCourier* courier = nullptr;
};

}  // namespace petrun::test
