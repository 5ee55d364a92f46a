#include "game/meta/CheckAppVertion.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/UrlOpener.h"
#include "engine/services/Log.h"
#include "game/meta/VersionInfo.h"
#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void openStoreLink(engine::Engine& engine) {
  const std::string& address = GameDataManager::settings().storeLinkURL;
  engine::UrlOpener* opener = engine.services().find<engine::UrlOpener>();
  if (address.empty() || !opener) {
    GameDataManager::log().warning("No store link to open");
    return;
  }
  opener->openUrl(address);
}

void CheckAppVertion::start() {
  WebServiceManager* web = WebServiceManager::instance();
  if (!web) return;
  web->APIRequest("WithoutAuth", "general/version", RequestMethod::Get, {},
                  [this, alive = std::weak_ptr<int>(lifetime_)](const std::string& text, int64_t code) {
                    if (!alive.expired()) onVersionResponse(text, code);
                  },
                  nullptr);
}

void CheckAppVertion::onVersionResponse(const std::string& text, int64_t) {
  VersionInfo info;
  try {
    info = VersionInfo::read(text);
  } catch (const std::exception& error) {
    GameDataManager::log().warning(std::string("Version reply dropped: ") + error.what());
    return;
  }
  const std::string& appVersion = GameDataManager::settings().appVersion;
  const std::string platform = GameDataManager::GetPlatform();
  GameDataManager::log().info(info.android + " | " + appVersion + " " + platform);
  GameDataManager::log().info(info.ios + " | " + appVersion + " " + platform);
  localAppVersion = VersionInfo::parseVersion(appVersion);
  if (platform == "android") {
    apiAppVersion = VersionInfo::parseVersion(info.android);
  } else if (platform == "ios") {
    apiAppVersion = VersionInfo::parseVersion(info.ios);
  } else {
    return;
  }
  if (localAppVersion < apiAppVersion && updatePopup) updatePopup->setActive(true);
}

void CheckAppVertion::updateHandler() { openStoreLink(engine()); }

}  // namespace petrun::game
