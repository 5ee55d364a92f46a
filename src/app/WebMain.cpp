// petrun in a browser: the game's entry point when built with Emscripten. main() builds the game
// and returns; the browser's animation frames then run it, one engine frame each.
#include <chrono>
#include <iostream>
#include <memory>
#include <string>

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/script/SceneDump.h"
#include "engine/ui/RectTransform.h"
#include "platform/web/PageRuntime.h"

namespace {

/// The running game; it lives as long as the page (the browser's event loop outlives main).
std::unique_ptr<petrun::app::App> game;
std::string lastAnswer;

bool frame() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  if (!game->runFrame()) {
    game->finish();
    petrun::platform::page::ended();
    return false;
  }
  const double workMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  petrun::platform::page::frameDrawn(game->engine().scenes().activeScene().name(), workMs);
  return true;
}

}  // namespace

// Automation hooks for tests and tools driving the page (Module.ccall): what a scripted run's
// dump holds, and where an object's rectangle is on the canvas. Each answer stays valid until the
// next call.
extern "C" {

/// The scene tree as JSON text (see engine::dumpScenes).
EMSCRIPTEN_KEEPALIVE const char* petrun_dump() {
  lastAnswer = game ? petrun::engine::dumpScenes(game->engine()).dump() : "null";
  return lastAnswer.c_str();
}

/// {"active": bool, "x", "y", "w", "h"} of the object at `path` (drawable pixels, origin top
/// left), or null when there is no such object with a rectangle.
EMSCRIPTEN_KEEPALIVE const char* petrun_locate(const char* path) {
  nlohmann::json answer;
  petrun::engine::GameObject* object = game ? game->engine().scenes().find(path) : nullptr;
  const auto* rect = object ? object->getComponent<petrun::engine::RectTransform>() : nullptr;
  if (rect != nullptr) {
    const auto area = rect->screenRect();
    answer = {{"active", object->activeInHierarchy()}, {"x", area.x}, {"y", area.y}, {"w", area.w}, {"h", area.h}};
  }
  lastAnswer = answer.dump();
  return lastAnswer.c_str();
}
}

int main(int argc, char** argv) {
  auto parsed = petrun::app::parseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  // The page's layout sizes the canvas. Asked for a window size no layout gives, SDL takes the
  // canvas's size from the page, and follows it when the page resizes it.
  parsed.options->windowWidth = 1;
  parsed.options->windowHeight = 1;
  try {
    game = std::make_unique<petrun::app::App>(*parsed.options);
  } catch (const std::exception& error) {
    std::cerr << "petrun: " << error.what() << '\n';
    return 1;
  }
  petrun::platform::page::runEveryAnimationFrame(frame);
  return 0;
}
