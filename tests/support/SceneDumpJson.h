#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace petrun::test {

/// The object of a script's `dump` at a path of names joined by "/" from a scene root; null when
/// there is none. Where names repeat among siblings, the last one is taken.
inline const nlohmann::json* dumpedObject(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* level = &dump["objects"];
  const nlohmann::json* found = nullptr;
  std::size_t from = 0;
  while (from <= path.size()) {
    const std::size_t slash = std::min(path.find('/', from), path.size());
    const std::string name = path.substr(from, slash - from);
    found = nullptr;
    for (const auto& object : *level) {
      if (object["name"] == name) found = &object;
    }
    if (found == nullptr) return nullptr;
    level = &(*found)["children"];
    from = slash + 1;
  }
  return found;
}

/// The text the dumped object at `path` shows; empty when it has none or is not there.
inline std::string dumpedText(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* object = dumpedObject(dump, path);
  return object != nullptr && object->contains("text") ? (*object)["text"].get<std::string>() : "";
}

}  // namespace petrun::test
