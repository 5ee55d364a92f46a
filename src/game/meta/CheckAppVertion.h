#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/SceneSingleton.h"

namespace petrun::engine {
class GameObject;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// Asks the service which app version is current and offers the update when this one is older.
///
/// Responsible for sending "general/version" once, when first activated, without the busy
/// indicator (the menu stays usable while the answer is awaited, and never comes for a silent
/// service), comparing the app's version with the one for this platform (`VersionInfo::isOlder`:
/// decimal numbers as numbers, dotted versions part by part), and showing `updatePopup` when the
/// app's is lower, whenever the answer comes; `updateHandler` opens the store link. A reply of the
/// wrong shape is dropped. One per main menu; `updatePopup` is also opened from outside (a session
/// refused as outdated).
class CheckAppVertion final : public engine::SceneSingleton<CheckAppVertion> {
  PETRUN_COMPONENT(CheckAppVertion)
 public:
  void start() override;

  void onVersionResponse(const std::string& text, int64_t code);
  void updateHandler();

  engine::GameObject* updatePopup = nullptr;
  engine::Text* txt = nullptr;

 private:
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace petrun::game
