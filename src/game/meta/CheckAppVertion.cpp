/*
 * Asks the service for the current app versions when the component starts and opens the update
 * pop-up if this app is older than its platform's version. The request goes out without the busy
 * indicator, and a missing web service or an unreadable reply leaves the pop-up as it was. The
 * pop-up's button leads to the store page.
 */
#include "game/meta/CheckAppVertion.h"

#include <exception>
#include <string_view>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/Log.h"
#include "game/menu/BrowserPage.h"
#include "game/meta/VersionInfo.h"
#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void CheckAppVertion::start() {
  WebServiceManager* web = WebServiceManager::instance();
  if (!web) return;
  RequestOptions options;
  options.showLoader = false;  // the menu stays usable while the check waits
  web->APIRequest("WithoutAuth", "general/version", RequestMethod::Get, {},
                  [this, alive = std::weak_ptr<int>(lifetime_)](const std::string& text, int64_t code) {
                    // The reply may arrive after this component is gone; the weak pointer has then
                    // expired, and `this` must not be used.
                    if (!alive.expired()) onVersionResponse(text, code);
                  },
                  nullptr, std::move(options));
}

// The status is ignored: a reply counts if VersionInfo can read its text, and is logged and
// dropped if reading throws.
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
  std::string_view current;
  if (platform == "android") {
    current = info.android;
  } else if (platform == "ios") {
    current = info.ios;
  } else {
    // Other platforms have no version to compare with, so they never get the pop-up.
    return;
  }
  if (VersionInfo::isOlder(appVersion, current) && updatePopup) updatePopup->setActive(true);
}

void CheckAppVertion::updateHandler() { openStoreLink(engine()); }

}  // namespace petrun::game
