#pragma once

#include <string>

#include "engine/device/UrlOpener.h"
#include "engine/device/WebView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/scenes/MetaPanels.h"
#include "game/scenes/UiBuild.h"
#include "support/LoopbackServiceFixture.h"

namespace petrun::test {

/// The main menu's meta panels built under a canvas of a headless engine whose web pipeline
/// talks to a loopback service; the browser and the web views only record what they were given.
class MetaPanelsFixture : public LoopbackServiceFixture {
 protected:
  void SetUp() override {
    LoopbackServiceFixture::SetUp();
    engine.services().provide<engine::UrlOpener>(&browser);
    engine.services().provide<engine::WebViewFactory>(&webViews);
  }
  void TearDown() override {
    engine.services().provide<engine::UrlOpener>(nullptr);
    engine.services().provide<engine::WebViewFactory>(nullptr);
    LoopbackServiceFixture::TearDown();
  }

  /// Builds the panels (after the test scripted the service and the profile) and lets the
  /// version check's request finish.
  game::MetaPanels& build() {
    manager();
    engine::GameObject& canvas = game::ui_build::canvas(engine.scenes().activeScene(), "Canvas");
    panels = game::buildMetaPanels(canvas);
    engine.runFrames(1);
    poll();
    return panels;
  }

  void open(engine::GameObject* panel) {
    panel->setActive(true);
    engine.runFrames(1);
    poll();
  }
  void close(engine::GameObject* panel) {
    panel->setActive(false);
    engine.runFrames(1);
  }
  static engine::GameObject& child(engine::GameObject* panel, const std::string& path) {
    engine::GameObject* found = panel->findChild(path);
    if (!found) throw std::runtime_error("no " + path + " under " + panel->name());
    return *found;
  }
  void click(engine::GameObject* panel, const std::string& path) {
    child(panel, path).getComponent<engine::Button>()->click();
    engine.runFrames(1);
    poll();
  }
  static std::string text(engine::GameObject* panel, const std::string& path) {
    return child(panel, path).getComponent<engine::Text>()->text();
  }
  static std::string sprite(engine::GameObject* panel, const std::string& path) {
    return child(panel, path).getComponent<engine::Image>()->sprite();
  }

  engine::RecordingUrlOpener browser;
  engine::RecordingWebViewFactory webViews;
  game::MetaPanels panels;
};

}  // namespace petrun::test
