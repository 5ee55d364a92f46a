/*
 * Builds a JSON snapshot of the running scenes by walking the object tree depth first.
 * dumpScenes() starts from the roots of the active and the persistent scene, and dumpObject()
 * calls itself for the children. Keys keep the order in which they are assigned here, because the
 * JSON type is the ordered one.
 */
#include "engine/script/SceneDump.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace petrun::engine {

namespace {
// Gives a two-element array, [x, y].
nlohmann::ordered_json point(Vec2 value) { return {value.x, value.y}; }

nlohmann::ordered_json dumpRoots(const Scene& scene) {
  auto roots = nlohmann::ordered_json::array();
  for (const GameObject* root : scene.roots()) {
    // Objects already marked for destruction are left out along with their whole subtree;
    // dumpObject() applies the same rule to children.
    if (!root->isDestroying()) roots.push_back(dumpObject(*root));
  }
  return roots;
}
}  // namespace

nlohmann::ordered_json dumpObject(const GameObject& object) {
  nlohmann::ordered_json out;
  out["name"] = object.name();
  out["tag"] = object.tag();
  out["activeSelf"] = object.activeSelf();
  out["activeInHierarchy"] = object.activeInHierarchy();
  auto types = nlohmann::ordered_json::array();
  for (const auto& component : object.components()) types.push_back(component->typeName());
  out["components"] = std::move(types);
  out["localPosition"] = point(object.transform().localPosition());
  out["position"] = point(object.transform().position());
  out["scale"] = point(object.transform().localScale());
  if (const auto* text = object.getComponent<Text>()) out["text"] = text->text();
  // Uses the same key as the Text above, so on an object with both components the field's content
  // replaces the label's.
  if (const auto* field = object.getComponent<InputField>()) out["text"] = field->text();
  if (const auto* image = object.getComponent<Image>()) {
    // An image without a sprite name gets no "sprite" key, so readers must treat the key as
    // optional.
    if (!image->sprite().empty()) out["sprite"] = image->sprite();
    if (image->type() == Image::Type::Filled) out["fillAmount"] = image->fillAmount();
  }
  auto children = nlohmann::ordered_json::array();
  for (const GameObject* child : object.children()) {
    if (!child->isDestroying()) children.push_back(dumpObject(*child));
  }
  out["children"] = std::move(children);
  return out;
}

nlohmann::ordered_json dumpScenes(Engine& engine) {
  nlohmann::ordered_json out;
  out["scene"] = engine.scenes().activeScene().name();
  out["frame"] = engine.time().frameCount();
  out["objects"] = dumpRoots(engine.scenes().activeScene());
  out["persistent"] = dumpRoots(engine.scenes().persistentScene());
  return out;
}

}  // namespace petrun::engine
