/*
 * Opens the how-to-play address in the browser, while hiding closes an in-app page and removes the
 * web view from this object's scene, even when no page object is set.
 */
#include "game/meta/HowToPlayScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/menu/BrowserPage.h"
#include "game/meta/WebViewObject.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void HowToPlayScreen::showHowToPlay() { openInBrowser(engine(), GameDataManager::settings().howToPlayURL); }

void HowToPlayScreen::hideHowToPlay() {
  if (howToPlayWebview) howToPlayWebview->setActive(false);
  WebViewObject::destroyIn(gameObject().scene());
}

}  // namespace petrun::game
