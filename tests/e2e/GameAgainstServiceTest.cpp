// The game's own request pipeline and profile operations against a real petrun-service.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "api/ServiceApp.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/FileIO.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Resources.h"
#include "game/menu/MesgBar.h"
#include "game/menu/WaitingLoader.h"
#include "game/net/ProfileSync.h"
#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"
#include "game/state/PlayerJson.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/OpenSslCertificateReader.h"
#include "support/TempDir.h"
#include "support/TestCertificate.h"

namespace {
using petrun::game::GameDataManager;
using petrun::game::ProfileSync;
using petrun::game::RequestMethod;

constexpr const char* kSecret = "e2e-client-secret-0123456789abcd";
constexpr const char* kEmail = "ann@example.com";

class GameAgainstService : public ::testing::Test {
 protected:
  void SetUp() override {
    petrun::engine::writeFileAtomically(dir / "cert.pem", certificate.pem());
    petrun::engine::writeFileAtomically(dir / "key.pem", certificate.keyPem());
    petrun::service::ServiceOptions options;
    options.database = "sqlite:" + (dir / "service.sqlite").string();
    options.cert = dir / "cert.pem";
    options.key = dir / "key.pem";
    options.clientSecret = kSecret;
    options.outbox = dir / "outbox";
    options.shopCatalogueJson = resources.loadText("Data/ShopData").value();
    options.clock = [this] { return petrun::service::systemMillis() + playedMs.load(); };
    service = std::make_unique<petrun::service::ServiceApp>(std::move(options), serviceLog);
    ASSERT_TRUE(service->bind("127.0.0.1", 0));
    serving = std::thread([this] { service->serve(); });
    while (!service->running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const std::string root = "https://127.0.0.1:" + std::to_string(service->port());
    petrun::game::Settings settings;
    settings.baseURLGS = root + "/api/v1/";
    settings.baseURLAuth = root + "/api/v2/auth/";
    settings.baseURLWithoutAuth = root + "/api/v2/";
    settings.clientSecret = kSecret;
    settings.pinnedPublicKey = certificate.publicKeyHex();
    GameDataManager::bind({dir / "game", &resources, &gameLog, &preferences, nullptr, settings});
    engine.addFrameHook([this] { http.poll(); });
    auto& services = engine.scenes().activeScene().createObject("Services");
    services.addComponent<petrun::game::WaitingLoader>();
    mesgBar = &services.addComponent<petrun::game::MesgBar>();
    web = &services.addComponent<petrun::game::WebServiceManager>(petrun::game::WebServiceManagerDef{&http, &reader});
    engine.runFrames(1);
  }

  void TearDown() override {
    GameDataManager::bind({});
    service->stop();
    serving.join();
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

  /// One request through the pipeline; returns the status and body of the reply.
  std::pair<int64_t, std::string> request(const std::string& base, const std::string& path,
                                          petrun::game::RequestParameters parameters, const std::string& bearer = "") {
    std::pair<int64_t, std::string> reply{0, ""};
    web->APIRequest(base, path, RequestMethod::Post, std::move(parameters),
                    [&](const std::string& body, int64_t status) { reply = {status, body}; },
                    [&](const std::string& text) { reply = {-1, text}; }, true, bearer);
    settle();
    return reply;
  }

  /// Signs in the way the login panel and the main menu do: code, authenticate, game login.
  void signIn() {
    ASSERT_EQ(request("Auth", "login", {{"email", std::string(kEmail)}, {"platform", std::string("android")},
                                        {"version", std::string("1.0.0")}})
                  .first,
              200);
    const std::string code = petrun::engine::readTextFile(dir / "outbox" / (std::string(kEmail) + ".txt"))->substr(0, 6);
    const auto [status, body] = request("Auth", "authenicate", {{"email", std::string(kEmail)}, {"token", code}});
    ASSERT_EQ(status, 200) << body;
    GameDataManager::playerAttributes = petrun::game::player_json::readPlayerAttributes(body);
    GameDataManager::SetEmail(kEmail);
    const auto login = request("GS", "auth/login",
                               {{"client_id", std::string("game")}, {"client_secret", std::string(kSecret)},
                                {"email", std::string(kEmail)}},
                               GameDataManager::playerAttributes->authData->access_token.value_or(""));
    ASSERT_EQ(login.first, 200) << login.second;
    GameDataManager::SetAuthTokenFromLogin(login.second);
  }

  petrun::test::TempDir dir;
  petrun::test::TestCertificate certificate;
  petrun::engine::Resources resources{PETRUN_RESOURCE_DIR};
  petrun::engine::Log gameLog;
  petrun::service::ServiceLog serviceLog;
  std::unique_ptr<petrun::service::ServiceApp> service;
  std::thread serving;
  petrun::engine::Preferences preferences{dir / "preferences.json"};
  petrun::platform::CurlHttpClient http;
  petrun::platform::OpenSslCertificateReader reader;
  petrun::engine::Engine engine{petrun::engine::EngineDef{.dataFolder = dir.path(), .resourceRoot = PETRUN_RESOURCE_DIR, .log = &gameLog}};
  petrun::game::MesgBar* mesgBar = nullptr;
  petrun::game::WebServiceManager* web = nullptr;
  std::atomic<int64_t> playedMs{0};  ///< moves the service's clock ahead of the real one
};
}  // namespace

TEST_F(GameAgainstService, SignInFetchTheProfileSpendALifeAndKeepTheRunsCoins) {
  signIn();
  ASSERT_FALSE(GameDataManager::GetAuthToken().empty());

  bool sessionValid = false;
  ProfileSync::CheckSession([&] { sessionValid = true; }, [](bool) { FAIL() << "session refused"; });
  settle();
  EXPECT_TRUE(sessionValid);

  ProfileSync::FetchPlayerData();
  settle();
  EXPECT_EQ(GameDataManager::GetLives(), 3) << "a new player starts with full lives";

  ProfileSync::AddLives(-1, nullptr, nullptr);
  settle();
  playedMs += 10'000;  // the run lasts ten seconds on the service's clock: the coins are earned in time
  ProfileSync::SaveRunCoins(40, nullptr, nullptr, 0);
  settle();
  ProfileSync::FetchPlayerData();
  settle();
  EXPECT_EQ(GameDataManager::GetLives(), 2);
  EXPECT_FLOAT_EQ(GameDataManager::GetCoins(), 40.0f);
  EXPECT_GT(GameDataManager::GetNextLifeTime(), GameDataManager::GetServerTime()) << "a life is on its way back";
  EXPECT_FALSE(mesgBar->isShown()) << mesgBar->text();
}

TEST_F(GameAgainstService, AnExpiredGameTokenIsRenewedOnceAndTheRequestRepeated) {
  signIn();
  GameDataManager::playerAttributes->AuthToken = "no-longer-valid";
  ProfileSync::FetchPlayerData();
  settle();
  EXPECT_NE(GameDataManager::GetAuthToken(), "no-longer-valid") << "the pipeline signed in again";
  EXPECT_EQ(GameDataManager::GetLives(), 3) << "the repeated fetch applied the profile";
}
