#pragma once

#include <filesystem>
#include <memory>

#include "engine/device/WebView.h"

namespace petrun::engine {
class Log;
class ServiceRegistry;
}  // namespace petrun::engine

namespace petrun::platform {

/// The desktop's web views: a desktop game has no view to lay over itself, so pages open in the
/// system browser.
///
/// Responsible for making views that hand an address to the engine's UrlOpener (looked up when
/// a page is loaded, so a front end made later serves) and write an HTML text to `pageFile`
/// (atomically) to open it as a file address. Margins and visibility are kept, not applied; a
/// view reports started and loaded once the browser took the address, an error otherwise.
class BrowserWebViewFactory final : public engine::WebViewFactory {
 public:
  BrowserWebViewFactory(std::filesystem::path pageFile, const engine::ServiceRegistry& services, engine::Log* log = nullptr);

  std::unique_ptr<engine::WebView> create() override;

 private:
  std::filesystem::path pageFile_;
  const engine::ServiceRegistry& services_;
  engine::Log* log_;
};

}  // namespace petrun::platform
