/*
 * Makes and removes the object that owns the web view, which is found again by its name among the
 * scene's root objects.
 */
#include "game/meta/WebViewObject.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace petrun::game {

WebViewObject* WebViewObject::create(engine::Scene& scene) {
  engine::WebViewFactory* factory = scene.engine().services().find<engine::WebViewFactory>();
  if (!factory) return nullptr;
  auto view = factory->create();
  if (!view) return nullptr;
  return &scene.createObject(kObjectName).addComponent<WebViewObject>(std::move(view));
}

void WebViewObject::destroyIn(engine::Scene& scene) {
  for (engine::GameObject* root : scene.roots()) {
    if (root->name() != kObjectName || root->isDestroying()) continue;
    // The object lives on until the frame ends, so its view goes now, before a new one can be laid
    // over the game.
    if (auto* owner = root->getComponent<WebViewObject>()) owner->view_.reset();
    root->destroy();
  }
}

}  // namespace petrun::game
