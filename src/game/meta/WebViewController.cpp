/*
 * Creates a web view on start and connects its events before a page is asked for. Once the page
 * has loaded, a script makes it report its browser's user-agent text.
 */
#include "game/meta/WebViewController.h"

#include "engine/core/GameObject.h"
#include "engine/device/WebView.h"
#include "game/meta/WebViewObject.h"
#include "game/meta/WebViewPanel.h"

namespace petrun::game {

void WebViewController::start() {
  WebViewObject* owner = WebViewObject::create(gameObject().scene());
  // Without a view `webViewObject` stays null and nothing is loaded.
  if (!owner) return;
  webViewObject = &owner->view();
  engine::WebViewDef def;
  def.onLoaded = [this](const std::string& message) { onPageLoaded(message); };
  def.onStarted = [](const std::string& text) { logWebViewEvent("CallOnStarted", text); };
  def.onHooked = [](const std::string& text) { logWebViewEvent("CallOnHooked", text); };
  webViewObject->init(std::move(def));
  webViewObject->setMargins({5, 350, 5, 0, false});
  webViewObject->setVisibility(true);
  // `Url` is read once, here, so it must be set before start.
  if (Url.starts_with("http")) webViewObject->loadUrl(spacesEncoded(Url));
}

void WebViewController::onPageLoaded(const std::string& message) {
  logWebViewEvent("CallOnLoaded", message);
  if (webViewObject) webViewObject->evaluateJs("Bridge.call('ua=' + navigator.userAgent)");
}

}  // namespace petrun::game
