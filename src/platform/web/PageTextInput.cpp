#include "platform/web/PageTextInput.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiEventSystem.h"

EM_JS(void, petrun_page_text_editing, (int editing), { Module.petrunPage.textEditing(editing !== 0); });

namespace {
/// The one the page's calls reach; set while it lives.
petrun::platform::PageTextInput* current = nullptr;
}  // namespace

// The page's calls (Module.ccall) from its hidden field's events.
extern "C" {
/// Whether a touch at drawable pixel (x, y), origin top left, lands on a game input field.
EMSCRIPTEN_KEEPALIVE int petrun_input_field_at(float x, float y) { return current && current->inputFieldAt(x, y) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void petrun_text_typed(const char* utf8) {
  if (current) current->typed(utf8);
}
/// An editing key by the engine's name: "Backspace" or "Return".
EMSCRIPTEN_KEEPALIVE void petrun_text_key(const char* name) {
  if (current) current->key(name);
}
}

namespace petrun::platform {

PageTextInput::PageTextInput(engine::UiEventSystem& ui) : ui_(ui) { current = this; }

PageTextInput::~PageTextInput() {
  if (current == this) current = nullptr;
}

void PageTextInput::update() {
  const bool editing = ui_.focusedField() != nullptr;
  if (editing == editing_) return;
  editing_ = editing;
  petrun_page_text_editing(editing ? 1 : 0);
}

bool PageTextInput::inputFieldAt(float x, float y) {
  const engine::GameObject* hit = ui_.raycast({x, y});
  return hit != nullptr && hit->getComponentInParent<engine::InputField>() != nullptr;
}

void PageTextInput::typed(const char* utf8) { ui_.textInput(utf8); }

void PageTextInput::key(const char* name) { ui_.keyDown(name); }

}  // namespace petrun::platform
