#pragma once

#include <filesystem>
#include <string_view>

#include "engine/device/WebView.h"

namespace petrun::engine {
class Log;
class ServiceRegistry;
}  // namespace petrun::engine

namespace petrun::platform {

/// One page shown in the system browser (made by BrowserWebViewFactory).
///
/// Responsible for opening addresses and HTML pages through the engine's UrlOpener and reporting
/// the outcome on the callbacks it was initialised with; scripts cannot reach the browser and are
/// dropped. Main thread only.
class BrowserWebView final : public engine::WebView {
 public:
  BrowserWebView(std::filesystem::path pageFile, const engine::ServiceRegistry& services, engine::Log* log);

  void init(engine::WebViewDef def) override { def_ = std::move(def); }
  void setMargins(engine::WebViewMargins margins) override { margins_ = margins; }
  void setVisibility(bool visible) override { visible_ = visible; }
  void loadUrl(std::string_view url) override;
  void loadHtml(std::string_view html, std::string_view baseUrl) override;
  void evaluateJs(std::string_view) override {}

  engine::WebViewMargins margins() const { return margins_; }
  bool visible() const { return visible_; }

 private:
  void report(const engine::WebViewCallback& callback, const std::string& text) const;

  std::filesystem::path pageFile_;
  const engine::ServiceRegistry& services_;
  engine::Log* log_;
  engine::WebViewDef def_;
  engine::WebViewMargins margins_;
  bool visible_ = false;
};

}  // namespace petrun::platform
