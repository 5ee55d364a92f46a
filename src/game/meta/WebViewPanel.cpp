/*
 * Shows a page in a web view that is rebuilt on each enabling. Reopening clears the old view
 * first, then creates one, connects its events, places it and loads `content`. The view belongs to
 * its WebViewObject and the panel keeps only a plain pointer, so reset clears both together.
 */
#include "game/meta/WebViewPanel.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/Display.h"
#include "engine/services/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/menu/BrowserPage.h"
#include "game/meta/WebViewObject.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

std::string spacesEncoded(std::string address) {
  // The search goes on behind the three inserted characters: "a b c" becomes "a%20b%20c".
  for (std::size_t at = address.find(' '); at != std::string::npos; at = address.find(' ', at + 3)) address.replace(at, 1, "%20");
  return address;
}

void logWebViewEvent(const char* name, const std::string& text) {
  GameDataManager::log().info(std::string(name) + "[" + text + "]");
}

float rectHeight(const engine::RectTransform& rect) {
  return rect.rectSize().y > 0 ? rect.rectSize().y : rect.sizeDelta().y;
}

void WebViewPanel::onEnable() { reopen(); }

void WebViewPanel::onDestroy() { reset(); }

void WebViewPanel::reset() {
  // The object is found by name in the scene, so a view opened by another component goes too.
  WebViewObject::destroyIn(gameObject().scene());
  webViewObject = nullptr;
}

void WebViewPanel::reopen() {
  reset();
  openPage();
}

void WebViewPanel::backButtonHandler() {
  reset();
  gameObject().destroy();
}

float WebViewPanel::screenHeight() const {
  if (const auto* display = engine().services().find<engine::Display>()) return static_cast<float>(display->screenSize().height);
  return engine::Canvas::kReferenceResolution.y;
}

engine::WebViewMargins WebViewPanel::pageMargins(float screenHeight, float frameHeight, float y) const {
  // `h` is the gap above and below a centred frame. Screen 1920, frame 1200 and y 100 give 360, so
  // the top margin is 360 - 100 + 180 = 440 and the bottom one 460. That leaves 1020 for the page:
  // the frame less its heading.
  const float h = (screenHeight - frameHeight) * 0.5f;
  return {0, static_cast<int>(h - y + kHeadingSpace), 0, static_cast<int>(y + h), false};
}

void WebViewPanel::openPage() {
  const float y = parantTrans ? parantTrans->transform().localPosition().y : 0.0f;
  const float frameHeight = parantTrans ? rectHeight(*parantTrans) : 0.0f;
  WebViewObject* owner = WebViewObject::create(gameObject().scene());
  if (!owner) return;
  webViewObject = &owner->view();
  // Handlers that use the panel check this first, since a view event may arrive after the panel is
  // gone; the others capture nothing.
  const std::weak_ptr<int> alive = lifetime_;
  engine::WebViewDef def;
  def.onMessage = [this, alive](const std::string& message) { if (!alive.expired()) onPageMessage(message); };
  def.onError = [](const std::string& text) {
    logWebViewEvent("CallOnError", text);
    sayNoBrowserFor(text);
  };
  def.onLoaded = [this, alive](const std::string& message) { if (!alive.expired()) onPageLoaded(message); };
  def.onStarted = [](const std::string& text) { logWebViewEvent("CallOnStarted", text); };
  def.onHooked = [](const std::string& text) { logWebViewEvent("CallOnHooked", text); };
  // The handlers go in before the load, so its first events are not missed.
  webViewObject->init(std::move(def));
  webViewObject->setMargins(pageMargins(screenHeight(), frameHeight, y));
  webViewObject->setVisibility(true);
  if (content.starts_with("http") || content.starts_with("file")) {
    webViewObject->loadUrl(spacesEncoded(content));
  } else {
    webViewObject->loadHtml(content, "");
  }
}

void WebViewPanel::onPageMessage(const std::string& message) {
  // Empty messages stop here and do not reach the listeners.
  if (!message.empty()) onCallback_.emit(message);
}

void WebViewPanel::onPageLoaded(const std::string& message) {
  logWebViewEvent("CallOnLoaded", message);
  if (webViewObject) webViewObject->evaluateJs("Bridge.call('ua=' + navigator.userAgent)");
}

}  // namespace petrun::game
