/*
 * Fetches one store page, pulls a version text out of it and compares that with the app's own.
 * start sends the request, the reply callback drops failures, and onStorePage updates the label
 * and the popup.
 */
#include "game/meta/CheckAppVertionUsingStoreLink.h"

#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/services/Log.h"
#include "engine/ui/Text.h"
#include "game/menu/BrowserPage.h"
#include "game/meta/StorePageVersion.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void CheckAppVertionUsingStoreLink::start() {
  if (!storePageUrl_.empty() && http_) readStoreVersion(storePageUrl_);
}

void CheckAppVertionUsingStoreLink::readStoreVersion(const std::string& pageUrl) {
  engine::HttpRequest request;
  request.url = pageUrl;
  request.maxReplyBytes = kMaxPageBytes;
  // The weak pointer expires with `lifetime_`, so a reply arriving after this component is
  // destroyed returns before it touches `this`.
  http_->send(std::move(request), [this, alive = std::weak_ptr<int>(lifetime_)](const engine::HttpReply& reply) {
    if (alive.expired() || reply.failure != engine::TransportFailure::None || reply.status != 200) return;
    onStorePage(reply.body);
  });
}

void CheckAppVertionUsingStoreLink::onStorePage(const std::string& page) {
  GameDataManager::log().info(page);
  const std::optional<std::string> version = storePageVersion(page);
  if (!version) return;
  const std::string& appVersion = GameDataManager::settings().appVersion;
  if (txt) txt->setText("Vr. " + *version + " | " + appVersion);
  // Plain text inequality, not an ordering: "1.2" against "1.2.0" opens the popup, and so does a
  // store version lower than the app's.
  if (*version != appVersion && updatePopup) updatePopup->setActive(true);
}

void CheckAppVertionUsingStoreLink::updateHandler() { openStoreLink(engine()); }

}  // namespace petrun::game
