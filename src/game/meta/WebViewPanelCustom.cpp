/*
 * Shows a web page in a frame that stands below a heading. Once the heading is set and the page
 * opened, pageMargins() turns the frame's place in canvas units into pixel margins, scaled by the
 * canvas height found in the scene.
 */
#include "game/meta/WebViewPanelCustom.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace petrun::game {

namespace {

const engine::GameObject* findTagged(const engine::GameObject& object, const std::string& tag) {
  if (object.compareTag(tag)) return &object;
  for (const engine::GameObject* child : object.children()) {
    if (const auto* found = findTagged(*child, tag)) return found;
  }
  return nullptr;
}

}  // namespace

void WebViewPanelCustom::start() {
  content = "content";
  if (heading) heading->setText("heading");
  reopen();
}

float WebViewPanelCustom::overlayCanvasHeight() const {
  for (const engine::GameObject* root : gameObject().scene().roots()) {
    const engine::GameObject* overlay = findTagged(*root, kOverlayCanvasTag);
    if (!overlay) continue;
    // A height of 0 is passed over because pageMargins() divides by the result.
    if (const auto* rect = overlay->getComponent<engine::RectTransform>(); rect && rectHeight(*rect) > 0) return rectHeight(*rect);
    break;
  }
  return engine::Canvas::kReferenceResolution.y;
}

engine::WebViewMargins WebViewPanelCustom::pageMargins(float screenHeight, float frameHeight, float y) const {
  const float canvasHeight = overlayCanvasHeight();
  const float k = screenHeight / canvasHeight;
  // Example without the heading space: canvas 1000, frame 600, y 50 and screen 2000 give h 200 and
  // k 2, so top 300 and bottom 500.
  const float h = (canvasHeight - frameHeight) * 0.5f;
  return {0, static_cast<int>(k * (h - y + kHeadingSpace)), 0, static_cast<int>(k * (y + h)), false};
}

}  // namespace petrun::game
