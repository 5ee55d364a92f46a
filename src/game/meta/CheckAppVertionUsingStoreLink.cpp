#include "game/meta/CheckAppVertionUsingStoreLink.h"

#include <regex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/services/Log.h"
#include "engine/ui/Text.h"
#include "game/meta/CheckAppVertion.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    pieces.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

}  // namespace

void CheckAppVertionUsingStoreLink::start() {
  if (!storePageUrl_.empty() && http_) readStoreVersion(storePageUrl_);
}

void CheckAppVertionUsingStoreLink::readStoreVersion(const std::string& pageUrl) {
  engine::HttpRequest request;
  request.url = pageUrl;
  http_->send(std::move(request), [this, alive = std::weak_ptr<int>(lifetime_)](const engine::HttpReply& reply) {
    if (alive.expired() || reply.failure != engine::TransportFailure::None || reply.status != 200) return;
    onStorePage(reply.body);
  });
}

std::optional<std::string> CheckAppVertionUsingStoreLink::storeVersion(std::string_view page) {
  static const std::regex entry(R"(Current Version.+?>([\d.]+)<\/span>)");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(page.begin(), page.end(), match, entry)) return std::nullopt;
  const std::vector<std::string> pieces = split(match[0].str(), '>');
  if (pieces.size() < 2) return std::nullopt;
  return split(pieces[pieces.size() - 2], '<').front();
}

void CheckAppVertionUsingStoreLink::onStorePage(const std::string& page) {
  GameDataManager::log().info(page);
  const std::optional<std::string> version = storeVersion(page);
  if (!version) return;
  const std::string& appVersion = GameDataManager::settings().appVersion;
  if (txt) txt->setText("Vr. " + *version + " | " + appVersion);
  if (*version != appVersion && updatePopup) updatePopup->setActive(true);
}

void CheckAppVertionUsingStoreLink::updateHandler() { openStoreLink(engine()); }

}  // namespace petrun::game
