#pragma once

#include <nlohmann/json.hpp>

namespace petrun::engine {

class Engine;
class GameObject;

/// The scene tree as JSON, for scripted runs and for debugging.
///
/// Per object: name, tag, activeSelf, activeInHierarchy, the component type names, local and
/// world position, local scale, and where present the text of a Text or InputField and the fill
/// amount of an Image; then its children. The dump holds the active scene's name, the frame
/// count, the roots of the active scene ("objects") and of the persistent scene ("persistent").
nlohmann::ordered_json dumpObject(const GameObject& object);
nlohmann::ordered_json dumpScenes(Engine& engine);

}  // namespace petrun::engine
