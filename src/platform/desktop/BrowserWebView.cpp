/*
 * Shows pages by handing their address to the system browser; HTML text first becomes a file and
 * then takes the same path through loadUrl.
 */
#include "platform/desktop/BrowserWebView.h"

#include <exception>
#include <string>

#include "engine/core/ServiceRegistry.h"
#include "engine/device/UrlOpener.h"
#include "engine/services/FileIO.h"
#include "engine/services/Log.h"

namespace petrun::platform {

BrowserWebView::BrowserWebView(std::filesystem::path pageFile, const engine::ServiceRegistry& services, engine::Log* log)
    : pageFile_(std::move(pageFile)), services_(services), log_(log) {}

void BrowserWebView::report(const engine::WebViewCallback& callback, const std::string& text) const {
  if (callback) callback(text);
}

void BrowserWebView::loadUrl(std::string_view url) {
  const std::string address(url);
  engine::UrlOpener* opener = services_.find<engine::UrlOpener>();
  // A missing opener and a refused address end alike, in onError with the address.
  if (opener == nullptr || !opener->openUrl(address)) {
    report(def_.onError, address);
    return;
  }
  report(def_.onStarted, address);
  report(def_.onLoaded, address);
}

// The base address is ignored. A failed write reports the file's path to onError, and the browser
// is not asked.
void BrowserWebView::loadHtml(std::string_view html, std::string_view) {
  try {
    engine::writeFileAtomically(pageFile_, html);
  } catch (const std::exception& error) {
    if (log_) log_->warning(std::string("Cannot write the page file: ") + error.what());
    report(def_.onError, pageFile_.string());
    return;
  }
  // The path is made absolute because a file address has no working directory to start from.
  loadUrl("file://" + std::filesystem::absolute(pageFile_).string());
}

}  // namespace petrun::platform
