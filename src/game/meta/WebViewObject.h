#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/device/WebView.h"

namespace petrun::engine {
class Scene;
}

namespace petrun::game {

/// Owns the one web view laid over the game, on a root object named "WebViewObject".
///
/// Responsible for the view's lifetime: the view goes with its object. `create` makes the
/// object in a scene with a view from the app's web-view facility; `destroyIn` destroys the one
/// found by name. The page components never keep more than one.
class WebViewObject final : public engine::Component {
  PETRUN_COMPONENT(WebViewObject)
 public:
  static inline const std::string kObjectName = "WebViewObject";

  explicit WebViewObject(std::unique_ptr<engine::WebView> view) : view_(std::move(view)) {}

  engine::WebView& view() { return *view_; }
  void onDestroy() override { view_.reset(); }

  /// A new "WebViewObject" root in `scene`; null when the app provides no web views.
  static WebViewObject* create(engine::Scene& scene);
  /// Destroys the scene's "WebViewObject" (at the end of the frame; its view at once).
  static void destroyIn(engine::Scene& scene);

 private:
  std::unique_ptr<engine::WebView> view_;
};

}  // namespace petrun::game
