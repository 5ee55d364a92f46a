/*
 * Bridges the game and the page's Module.petrunPage object. Each EM_JS function is a JavaScript
 * body callable from C++, and the functions in the page namespace wrap them, converting strings
 * and results between C++ objects and the module's memory. The frame loop instead goes through
 * Emscripten's main loop, which holds a heap copy of the frame function until that function
 * returns false.
 */
#include "platform/web/PageRuntime.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

// The + 1 leaves room for the terminating zero, which lengthBytesUTF8 does not count. The caller
// owns the malloc'd buffer; dataFolder frees it after copying the text.
EM_JS(char*, petrun_page_data_folder, (), {
  const folder = Module.petrunPage.dataFolder;
  const size = lengthBytesUTF8(folder) + 1;
  const buffer = _malloc(size);
  stringToUTF8(folder, buffer, size);
  return buffer;
});

// HEAPF32 is indexed in floats, so the byte address is divided by 4. `out` must have room for
// four.
EM_JS(void, petrun_page_safe_area, (int width, int height, float* out), {
  const area = Module.petrunPage.safeArea(width, height);
  for (let i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = area[i];
});

EM_JS(void, petrun_page_frame_drawn, (const char* scene, double workMs), {
  Module.petrunPage.frameDrawn(UTF8ToString(scene), workMs);
});

EM_JS(void, petrun_page_ended, (), { Module.petrunPage.ended(); });

namespace petrun::platform::page {

namespace {

// After the delete the callable is gone, so the loop is cancelled in the same step and nothing may
// use `frame` afterwards.
void runFrame(void* frame) {
  auto* callable = static_cast<std::function<bool()>*>(frame);
  if (!(*callable)()) {
    emscripten_cancel_main_loop();
    delete callable;
  }
}

}  // namespace

std::filesystem::path dataFolder() {
  char* text = petrun_page_data_folder();
  std::filesystem::path folder(text);
  std::free(text);
  return folder;
}

engine::PixelRect safeArea(engine::PixelSize screen) {
  float area[4] = {};
  petrun_page_safe_area(screen.width, screen.height, area);
  return {area[0], area[1], area[2], area[3]};
}

void runEveryAnimationFrame(std::function<bool()> frame) {
  // Owned by the browser's main loop until the frame function ends it. 0 frames per second:
  // the browser's animation frames pace the loop.
  auto* owned = new std::function<bool()>(std::move(frame));
  emscripten_set_main_loop_arg(runFrame, owned, 0, false);
}

// UTF8ToString reads up to a zero byte, which a string_view need not have; the copy supplies it.
void frameDrawn(std::string_view scene, double workMilliseconds) {
  const std::string name(scene);
  petrun_page_frame_drawn(name.c_str(), workMilliseconds);
}

void ended() { petrun_page_ended(); }

}  // namespace petrun::platform::page
