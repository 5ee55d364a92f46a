#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "support/RecordingRenderDevice.h"

namespace petrun::test {

/// An engine with one canvas on a recording device, and helpers to place elements and to
/// press and release the pointer as a player would.
struct UiTestScene {
  explicit UiTestScene(engine::PixelSize screen = {1920, 1080}) : device(screen) {
    canvas = &scene().createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
  }

  engine::Scene& scene() { return engine.scenes().activeScene(); }

  /// A child of `parent` (the canvas when null) with a fixed-size rectangle.
  engine::GameObject& element(const std::string& name, engine::Vec2 position, engine::Vec2 size,
                              engine::GameObject* parent = nullptr, engine::Vec2 anchor = {0.5f, 0.5f},
                              engine::Vec2 pivot = {0.5f, 0.5f}) {
    engine::GameObject& object = scene().createObject(name, parent != nullptr ? parent : canvas);
    auto& rect = object.addComponent<engine::RectTransform>();
    rect.setAnchor(anchor);
    rect.setPivot(pivot);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(position);
    return object;
  }

  void frame() { engine.runFrames(1); }
  void press(engine::Vec2 at) {
    engine.input().pressPointer(at);
    frame();
  }
  void moveTo(engine::Vec2 at) {
    engine.input().movePointer(at);
    frame();
  }
  void release() {
    engine.input().releasePointer();
    frame();
  }
  void click(engine::Vec2 at) {
    press(at);
    release();
  }
  void draw() { render.draw(engine); }

  engine::Engine engine;
  RecordingRenderDevice device;
  engine::UiEventSystem ui{engine, [this] { return device.outputSize(); }};
  engine::RenderSystem render{device};
  engine::GameObject* canvas = nullptr;
};

}  // namespace petrun::test
