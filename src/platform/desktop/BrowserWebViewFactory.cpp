/*
 * Makes browser-backed web views that share one page file, registry and log.
 */
#include "platform/desktop/BrowserWebViewFactory.h"

#include "platform/desktop/BrowserWebView.h"

namespace petrun::platform {

BrowserWebViewFactory::BrowserWebViewFactory(std::filesystem::path pageFile, const engine::ServiceRegistry& services,
                                             engine::Log* log)
    : pageFile_(std::move(pageFile)), services_(services), log_(log) {}

// Every view gets the same page file, so HTML loaded by one replaces another's.
std::unique_ptr<engine::WebView> BrowserWebViewFactory::create() {
  return std::make_unique<BrowserWebView>(pageFile_, services_, log_);
}

}  // namespace petrun::platform
