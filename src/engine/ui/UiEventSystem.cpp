/*
 * Finds what lies under the pointer by walking the laid-out canvases, and turns pointer edges,
 * wheel turns and keys into calls on the controls found. Raycasts, press clearing and focus
 * changes share one path, forEachElement, which walks the elements anew each time. A press marks a
 * control; the later release looks the control up again and clicks it if the mark is still there,
 * so clearing the mark in between, as a scroll drag does, prevents the click.
 */
#include "engine/ui/UiEventSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/device/Clipboard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace petrun::engine {
namespace {

bool isRaycastTarget(GameObject& object) {
  const Image* image = object.getComponent<Image>();
  if (image != nullptr && image->enabled() && image->raycastTarget()) return true;
  const Text* text = object.getComponent<Text>();
  return text != nullptr && text->enabled() && text->raycastTarget();
}

bool isOverlay(GameObject& object) {
  const Image* image = object.getComponent<Image>();
  return image != nullptr && image->overlay();
}

}  // namespace

UiEventSystem::UiEventSystem(Engine& engine, std::function<PixelSize()> screenSize, bool routeEachFrame)
    : engine_(engine), screenSize_(std::move(screenSize)) {
  engine_.input().setPointerOverUiQuery([this] { return isPointerOverUi(); });
  if (routeEachFrame) frameHook_ = engine_.addFrameHook([this] { routePointer(); });
}

UiEventSystem::~UiEventSystem() {
  // Both callbacks capture this, so they must go before the object does; a hook id of 0 means none
  // was installed.
  if (frameHook_ != 0) engine_.removeFrameHook(frameHook_);
  engine_.input().setPointerOverUiQuery(nullptr);
}

// visit must not start another walk: canvases_ is handed out for refilling on each walk and would
// change under the running loop.
template <class F>
void UiEventSystem::forEachElement(F&& visit) {
  Canvas::collect(engine_, canvases_);
  const PixelSize screen = screenSize_();
  for (Canvas* canvas : canvases_) UiLayout::walk(*canvas, screen, visit);
}

GameObject* UiEventSystem::raycast(Vec2 pixels) {
  GameObject* hit = nullptr;
  forEachElement([&](const UiElement& element) {
    if (!element.rect.contains(pixels.x, pixels.y)) return;
    if (element.clip && !element.clip->contains(pixels.x, pixels.y)) return;
    if (!isRaycastTarget(element.object)) return;
    if (isOverlay(element.object)) {
      // hit is still what lies beneath this overlay; returning here leaves it as the result.
      const Selectable* below = controlAt(hit);
      if (below != nullptr && below->reachableUnderOverlays()) return;
    }
    // Elements come in drawing order, so the last one to get here is the topmost.
    hit = &element.object;
  });
  return hit;
}

bool UiEventSystem::isPointerOverUi() { return raycast(engine_.input().pointerPosition()) != nullptr; }

// A control that refuses the pointer yields null; no control further up is tried.
Selectable* UiEventSystem::controlAt(GameObject* hit) {
  if (hit == nullptr) return nullptr;
  Selectable* control = hit->getComponentInParent<Selectable>();
  return control != nullptr && control->acceptsPointer() ? control : nullptr;
}

void UiEventSystem::routePointer() {
  Input& input = engine_.input();
  if (input.pointerDown()) {
    const Vec2 at = input.pointerPosition();
    GameObject* hit = raycast(at);
    Selectable* control = controlAt(hit);
    // The cast gives null for no control or another kind, which ends editing in every field
    // walked.
    focusOnly(dynamic_cast<InputField*>(control));
    if (control != nullptr) control->press();
    if (hit != nullptr) {
      if (ScrollList* list = hit->getComponentInParent<ScrollList>(); list != nullptr && list->isActiveAndEnabled()) {
        list->beginPointerPress(at);
      }
    }
  }
  if (input.pointerUp()) {
    Selectable* control = controlAt(raycast(input.pointerPosition()));
    // Read before endAllPresses clears it; the click comes last, so its handler runs when that
    // walk is over.
    const bool clicked = control != nullptr && control->pressed();
    endAllPresses();
    if (clicked) control->click();
  }
}

void UiEventSystem::endAllPresses() {
  forEachElement([](const UiElement& element) {
    if (Selectable* control = element.object.getComponent<Selectable>()) control->cancelPress();
  });
}

void UiEventSystem::focusOnly(InputField* field) {
  forEachElement([field](const UiElement& element) {
    InputField* other = element.object.getComponent<InputField>();
    if (other != nullptr && other != field) other->unfocus();
  });
  if (field != nullptr) field->focus();
}

// If several fields were focused, the last one walked would win.
InputField* UiEventSystem::focusedField() {
  InputField* focused = nullptr;
  forEachElement([&](const UiElement& element) {
    InputField* field = element.object.getComponent<InputField>();
    if (field != nullptr && field->focused() && field->isActiveAndEnabled()) focused = field;
  });
  return focused;
}

void UiEventSystem::textInput(std::string_view utf8) {
  if (InputField* field = focusedField()) field->typeText(utf8);
}

void UiEventSystem::keyDown(std::string_view name) {
  InputField* field = focusedField();
  if (field == nullptr) return;
  if (name == "Backspace") field->backspace();
  if (name == "Return" || name == "Enter") field->submit();
  if (name == "Ctrl+V") paste();
}

void UiEventSystem::paste() {
  InputField* field = focusedField();
  Clipboard* clipboard = engine_.services().find<Clipboard>();
  if (field == nullptr || clipboard == nullptr) return;
  // Codes copied from a mail often carry the line end or spaces around them.
  std::string text = clipboard->text();
  // For a space, AB12 and a line end, first is 1 and last is 4, so four characters are typed; text
  // of nothing but blanks leaves first at npos and types an empty view.
  const auto first = text.find_first_not_of(" \t\r\n");
  const auto last = text.find_last_not_of(" \t\r\n");
  field->typeText(first == std::string::npos ? std::string_view{} : std::string_view(text).substr(first, last - first + 1));
}

void UiEventSystem::wheel(float notches) {
  GameObject* hit = raycast(engine_.input().pointerPosition());
  if (hit == nullptr) return;
  if (ScrollList* list = hit->getComponentInParent<ScrollList>(); list != nullptr && list->isActiveAndEnabled()) {
    list->wheel(notches);
  }
}

}  // namespace petrun::engine
