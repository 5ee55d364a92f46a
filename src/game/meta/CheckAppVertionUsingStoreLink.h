#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace petrun::engine {
class GameObject;
class HttpClient;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// Reads the version shown on the app's public store page and offers the update when it differs
/// from this app's version text.
///
/// Responsible for fetching the page once, when first activated (nothing when the address is
/// empty or no HTTP client was given), finding the version after "Current Version", writing
/// "Vr. " + store version + " | " + app version to `txt`, and showing `updatePopup` when the two
/// texts differ in any character. A page that cannot be fetched or holds no version changes
/// nothing.
class CheckAppVertionUsingStoreLink final : public engine::Component {
  PETRUN_COMPONENT(CheckAppVertionUsingStoreLink)
 public:
  /// Largest store page read, in bytes: a public web page can be larger than any service reply.
  static constexpr std::size_t kMaxPageBytes = 8u << 20;

  CheckAppVertionUsingStoreLink(engine::HttpClient* http, std::string storePageUrl)
      : http_(http), storePageUrl_(std::move(storePageUrl)) {}

  void start() override;
  void readStoreVersion(const std::string& pageUrl);
  void onStorePage(const std::string& page);
  void updateHandler();

  engine::GameObject* updatePopup = nullptr;
  engine::Text* txt = nullptr;

 private:
  engine::HttpClient* http_;
  std::string storePageUrl_;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace petrun::game
