#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace petrun::engine {

/// Called with one text: a page message, an error, an address.
using WebViewCallback = std::function<void(const std::string&)>;

/// How a web view reports what happens in it; any callback may be empty.
struct WebViewDef {
  WebViewCallback onMessage;
  bool transparent = false;
  std::string userAgent;  ///< empty: the view's own
  WebViewCallback onError;
  WebViewCallback onHttpError;
  WebViewCallback onLoaded;
  bool alternativeEngine = false;
  WebViewCallback onStarted;
  WebViewCallback onHooked;
};

/// Margins of a web view from the screen's edges, in screen pixels.
struct WebViewMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool relative = false;
  bool operator==(const WebViewMargins&) const = default;
};

/// A page view laid over the game. Callbacks run on the main thread and must not destroy the view.
class WebView {
 public:
  virtual ~WebView() = default;
  virtual void init(WebViewDef def) = 0;
  virtual void setMargins(WebViewMargins margins) = 0;
  virtual void setVisibility(bool visible) = 0;
  virtual void loadUrl(std::string_view url) = 0;
  /// `baseUrl` empty: none.
  virtual void loadHtml(std::string_view html, std::string_view baseUrl) = 0;
  virtual void evaluateJs(std::string_view script) = 0;
};

/// Makes web views; the system's facility behind them.
class WebViewFactory {
 public:
  virtual ~WebViewFactory() = default;
  virtual std::unique_ptr<WebView> create() = 0;
};

/// A web view that only records what it was told: tests.
class RecordingWebView final : public WebView {
 public:
  void init(WebViewDef def) override { def_ = std::move(def); }
  void setMargins(WebViewMargins margins) override { margins_ = margins; }
  void setVisibility(bool visible) override { visible_ = visible; }
  void loadUrl(std::string_view url) override { urls_.emplace_back(url); }
  void loadHtml(std::string_view html, std::string_view) override { html_.emplace_back(html); }
  void evaluateJs(std::string_view script) override { scripts_.emplace_back(script); }

  const WebViewDef& def() const { return def_; }
  WebViewMargins margins() const { return margins_; }
  bool visible() const { return visible_; }
  const std::vector<std::string>& urls() const { return urls_; }
  const std::vector<std::string>& html() const { return html_; }
  const std::vector<std::string>& scripts() const { return scripts_; }

 private:
  WebViewDef def_;
  WebViewMargins margins_;
  bool visible_ = false;
  std::vector<std::string> urls_, html_, scripts_;
};

/// Makes recording web views and keeps a pointer to the latest (valid while it lives).
class RecordingWebViewFactory final : public WebViewFactory {
 public:
  std::unique_ptr<WebView> create() override {
    auto view = std::make_unique<RecordingWebView>();
    last_ = view.get();
    ++created_;
    return view;
  }
  RecordingWebView* last() const { return last_; }
  int created() const { return created_; }

 private:
  RecordingWebView* last_ = nullptr;
  int created_ = 0;
};

}  // namespace petrun::engine
