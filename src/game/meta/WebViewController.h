#pragma once

#include <string>

#include "engine/core/Component.h"

namespace petrun::engine {
class WebView;
}

namespace petrun::game {

/// A plain page: a web view with fixed margins (5 px at the sides, 350 px from the top) that
/// loads `Url` once, when first activated; only an address starting with "http" is loaded.
class WebViewController final : public engine::Component {
  PETRUN_COMPONENT(WebViewController)
 public:
  void start() override;
  void onPageLoaded(const std::string& message);

  std::string Url;
  engine::WebView* webViewObject = nullptr;
};

}  // namespace petrun::game
