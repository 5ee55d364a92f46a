#include "game/meta/HowToPlayScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/UrlOpener.h"
#include "engine/services/Log.h"
#include "game/meta/WebViewObject.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void HowToPlayScreen::showHowToPlay() {
  const std::string& address = GameDataManager::settings().howToPlayURL;
  engine::UrlOpener* opener = engine().services().find<engine::UrlOpener>();
  if (address.empty() || !opener) {
    GameDataManager::log().warning("No how-to-play page to open");
    return;
  }
  opener->openUrl(address);
}

void HowToPlayScreen::hideHowToPlay() {
  if (howToPlayWebview) howToPlayWebview->setActive(false);
  WebViewObject::destroyIn(gameObject().scene());
}

}  // namespace petrun::game
