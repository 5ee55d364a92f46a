#pragma once

#include <string>

#include "engine/core/Component.h"

namespace petrun::engine {
class WebView;
}

namespace petrun::game {

/// A plain page without a frame of its own.
///
/// Responsible for making the web view once, when first activated, with fixed margins (5 px at
/// the sides, 350 px from the top), and loading `Url` in it (only an address starting with
/// "http", its spaces sent as "%20"); it logs the view's start, hook and load events.
class WebViewController final : public engine::Component {
  PETRUN_COMPONENT(WebViewController)
 public:
  void start() override;
  void onPageLoaded(const std::string& message);

  std::string Url;
  engine::WebView* webViewObject = nullptr;
};

}  // namespace petrun::game
