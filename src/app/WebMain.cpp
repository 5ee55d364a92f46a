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
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/sdl/SdlFrontend.h"
#include "platform/web/PageRuntime.h"
#include "platform/web/PageTextInput.h"

namespace {

/// The running game; it lives as long as the page (the browser's event loop outlives main).
std::unique_ptr<petrun::app::App> game;
std::unique_ptr<petrun::platform::PageTextInput> typing;
std::string lastAnswer;

bool frame() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  if (!game->runFrame()) {
    game->finish();
    petrun::platform::page::ended();
    return false;
  }
  typing->update();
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

/// The object at `path` (as scripts name it): {"active": bool, "x", "y", "w", "h" (its rectangle
/// in drawable pixels, origin top left; UI objects only), "text" (of a Text or InputField)}, or
/// null when there is no such object.
EMSCRIPTEN_KEEPALIVE const char* petrun_probe(const char* path) {
  using namespace petrun::engine;
  nlohmann::json answer;
  if (GameObject* object = game ? game->engine().scenes().find(path) : nullptr) {
    answer["active"] = object->activeInHierarchy();
    if (const auto* rect = object->getComponent<RectTransform>()) {
      const PixelRect area = rect->screenRect();
      answer.update({{"x", area.x}, {"y", area.y}, {"w", area.w}, {"h", area.h}});
    }
    if (const auto* text = object->getComponent<Text>()) answer["text"] = text->text();
    if (const auto* field = object->getComponent<InputField>()) answer["text"] = field->text();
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
    typing = std::make_unique<petrun::platform::PageTextInput>(game->frontend().ui());
  } catch (const std::exception& error) {
    std::cerr << "petrun: " << error.what() << '\n';
    return 1;
  }
  petrun::platform::page::runEveryAnimationFrame(frame);
  return 0;
}
