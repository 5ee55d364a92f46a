#pragma once

#include "game/meta/WebViewPanel.h"

namespace petrun::engine {
class Text;
}

namespace petrun::game {

/// A page panel with a heading, laid out in canvas units: its margins are scaled to screen
/// pixels by the height of the canvas tagged "OverlayCanvas".
///
/// Responsible for filling its content and heading and opening the page once, when it is first
/// activated (not on every enabling), and removing the view when it is destroyed.
class WebViewPanelCustom final : public WebViewPanel {
  PETRUN_COMPONENT(WebViewPanelCustom)
 public:
  static inline const std::string kOverlayCanvasTag = "OverlayCanvas";

  void onEnable() override {}
  void start() override;

  engine::Text* heading = nullptr;

 protected:
  engine::WebViewMargins pageMargins(float screenHeight, float frameHeight, float y) const override;

 private:
  /// The height of the "OverlayCanvas" in canvas units; the reference height when there is none.
  float overlayCanvasHeight() const;
};

}  // namespace petrun::game
