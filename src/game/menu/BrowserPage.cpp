/*
 * Hands addresses to the system browser and, when that fails, logs it and tells the player on the
 * message bar. Every failure goes through sayNoBrowserFor, whose wording depends on whether there
 * was an address at all.
 */
#include "game/menu/BrowserPage.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/device/UrlOpener.h"
#include "engine/services/Log.h"
#include "game/menu/MesgBar.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void sayNoBrowserFor(std::string_view address) {
  GameDataManager::log().warning(address.empty() ? std::string("No address is set for this page")
                                                 : "No browser opened " + std::string(address));
  if (MesgBar* bar = MesgBar::instance()) {
    bar->show(address.empty() ? std::string("This page is not available") : "No browser could be opened for " + std::string(address),
              true);
  }
}

bool openInBrowser(engine::Engine& engine, std::string_view address) {
  engine::UrlOpener* opener = engine.services().find<engine::UrlOpener>();
  // The order matters: the opener is called only with an address to open and after the null check.
  if (address.empty() || opener == nullptr || !opener->openUrl(address)) {
    sayNoBrowserFor(address);
    return false;
  }
  return true;
}

bool openStoreLink(engine::Engine& engine) { return openInBrowser(engine, GameDataManager::settings().storeLinkURL); }

}  // namespace petrun::game
