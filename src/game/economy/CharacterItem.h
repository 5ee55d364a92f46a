#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace petrun::engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// One row of a hero list: the hero's name, thumbnail ("Thumbnails/" + name) and select button.
///
/// Responsible for showing whether its hero is the chosen one (tick mark, `selected` button
/// sprite and "SELECTED", else `unSelected` and "SELECT") and for calling its action with its
/// index when tapped. The references are set by the builder.
class CharacterItem final : public engine::Component {
  PETRUN_COMPONENT(CharacterItem)

 public:
  static constexpr const char* kThumbnailFolder = "Thumbnails/";

  void start() override;

  void UpdateItem(const std::string& heroName, int32_t index, std::function<void(int32_t)> action);
  void onTap();

  engine::GameObject* TickMark = nullptr;
  engine::Text* nameText = nullptr;
  engine::Image* thumbNail = nullptr;
  engine::Button* btn = nullptr;
  engine::Image* buttonImage = nullptr;
  engine::Text* buttonText = nullptr;
  std::string selected = "button_green";
  std::string unSelected = "button_orange";
  std::function<void(int32_t)> onTapItem;
  int32_t itemIndex = 0;
};

}  // namespace petrun::game
