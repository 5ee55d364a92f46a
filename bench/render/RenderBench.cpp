// Drawing cost of one busy frame at 1280 x 720 with the software renderer (SDL's dummy video
// driver): three wrapping background layers (the far one opaque), 200 sprites and 30 UI
// elements with text, through the same render pass the game uses; and the same frames drawn
// with plain SDL calls (the calls the device made, replayed), to show what the engine adds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/sdl/SdlDrawCall.h"
#include "platform/sdl/SdlRenderDevice.h"
#include "platform/sdl/SdlVideo.h"

namespace petrun {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

struct BusyScene {
  BusyScene()
      : video(platform::SdlVideoDef{.width = 1280, .height = 720, .headless = true}),
        device(video.renderer(), platform::SdlRenderDeviceDef{.spriteFolders = {std::string(PETRUN_RESOURCE_DIR) + "/sprites"}}),
        render(device) {
    engine::Scene& scene = engine.scenes().activeScene();
    camera = &scene.createObject("Camera");
    camera->addComponent<engine::Camera>();
    // Each layer is 20 x 10 world units (1440 x 720 pixels), drawn twice side by side.
    const char* layers[] = {"snow_bg_far", "snow_bg_mid", "snow_bg_near"};
    for (int layer = 0; layer < 3; ++layer) {
      for (int copy = 0; copy < 2; ++copy) {
        GameObject& object = scene.createObject(layers[layer], camera);
        object.transform().setLocalPosition({-6.0f + 20.0f * static_cast<float>(copy), 0.0f});
        auto& sprite = object.addComponent<engine::SpriteRenderer>(layers[layer], Vec2{20.0f, 10.0f});
        sprite.setSortingOrder(-10 + layer);
        sprite.setOpaque(layer == 0);
        backgrounds[layer * 2 + copy] = &object;
      }
    }
    const char* art[] = {"coin_0", "coin_1", "coin_2", "snow_obstacle_0", "marlo_run_0", "bubble_magnet", "snow_particle"};
    for (int i = 0; i < 200; ++i) {
      GameObject& object = scene.createObject("Sprite");
      object.transform().setPosition({-8.5f + 0.085f * static_cast<float>(i), -3.5f + static_cast<float>(i % 7)});
      const float size = i % 7 == 4 ? 2.0f : 0.7f;
      object.addComponent<engine::SpriteRenderer>(art[i % 7], Vec2{size, size}).setSortingOrder(i % 3);
    }
    GameObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    for (int i = 0; i < 10; ++i) {
      GameObject& button = uiElement(scene, canvas, {-800.0f + 170.0f * static_cast<float>(i), 440.0f}, {150, 110});
      button.addComponent<engine::Image>("panel").setSliced(24);
      GameObject& icon = uiElement(scene, button, {0, 10}, {70, 70});
      icon.addComponent<engine::Image>("icon_coin");
      GameObject& label = uiElement(scene, button, {0, -35}, {150, 40});
      auto& text = label.addComponent<engine::Text>(std::to_string(100 * i) + " mi", 30.0f);
      text.setOutline(Color::bytes(58, 42, 74), 2.0f);
    }
  }

  GameObject& uiElement(engine::Scene& scene, GameObject& parent, Vec2 at, Vec2 size) {
    GameObject& object = scene.createObject("UI", &parent);
    auto& rect = object.addComponent<engine::RectTransform>();
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(at);
    return object;
  }

  engine::Engine engine;
  platform::SdlVideo video;
  platform::SdlRenderDevice device;
  engine::RenderSystem render;
  GameObject* camera = nullptr;
  GameObject* backgrounds[6] = {};
};

/// The layers scroll at their own speeds, wrapping every 20 units, as a parallax background does.
void scrollLayers(BusyScene& scene, float scroll) {
  for (int i = 0; i < 6; ++i) {
    const float speed = 0.25f * static_cast<float>(i / 2 + 1);
    const float offset = std::fmod(scroll * speed, 20.0f);
    scene.backgrounds[i]->transform().setLocalPosition({-6.0f + 20.0f * static_cast<float>(i % 2) - offset, 0.0f});
  }
}

void BM_DrawBusyFrame(benchmark::State& state) {
  BusyScene scene;
  scene.engine.runFrames(1);
  scene.render.draw(scene.engine);  // rasterises every sprite and text once
  float scroll = 0.0f;
  double pixels = 0.0;
  for (auto _ : state) {
    scroll += 0.05f;
    scrollLayers(scene, scroll);
    scene.render.draw(scene.engine);
    pixels += static_cast<double>(scene.device.pixelsFilledLastFrame());
  }
  state.counters["sprites"] = scene.render.spritesDrawn();
  // A count, the same on any machine: pixels filled per frame, in screens of 1280 x 720.
  state.counters["screens_filled"] = pixels / static_cast<double>(state.iterations()) / (1280.0 * 720.0);
}
BENCHMARK(BM_DrawBusyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

/// Each iteration draws a frame through the engine, logging the device's SDL calls, then makes
/// those very calls again with plain SDL (same textures, rectangles, blend modes and tints, same
/// renderer) and presents. Side by side, so a busy machine slows both alike. engine_to_raw is the
/// ratio of the median frame times.
void BM_DrawBusyFrameBesideRawSdl(benchmark::State& state) {
  BusyScene scene;
  scene.engine.runFrames(1);
  scene.render.draw(scene.engine);
  std::vector<platform::SdlDrawCall> calls;
  calls.reserve(1024);
  std::vector<double> engineMs;
  std::vector<double> rawMs;
  float scroll = 0.0f;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    scroll += 0.05f;
    scrollLayers(scene, scroll);
    calls.clear();
    scene.device.setDrawLog(&calls);
    const auto start = Clock::now();
    scene.render.draw(scene.engine);
    const auto drawn = Clock::now();
    scene.device.setDrawLog(nullptr);
    platform::SdlDrawCall::replay(scene.video.renderer(), calls);
    SDL_RenderPresent(scene.video.renderer());
    const auto replayed = Clock::now();
    engineMs.push_back(std::chrono::duration<double, std::milli>(drawn - start).count());
    rawMs.push_back(std::chrono::duration<double, std::milli>(replayed - drawn).count());
  }
  const double engine = median(engineMs);
  const double raw = median(rawMs);
  state.counters["engine_ms"] = engine;
  state.counters["raw_ms"] = raw;
  state.counters["engine_to_raw"] = engine / raw;
  state.counters["sdl_calls"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_DrawBusyFrameBesideRawSdl)->Unit(benchmark::kMillisecond)->MinTime(4.0)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace petrun

BENCHMARK_MAIN();
