#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace petrun::engine {
class Button;
class InputField;
}  // namespace petrun::engine

namespace petrun::game {

/// The name pop-up shown while the account has no display name.
///
/// Responsible for checking the typed name (a shake of the input when it is refused), storing
/// it on the service and then in the local profile, closing once the service accepted it and
/// saying so when another player holds the name.
/// It has no close control: it stays until a save succeeds. References set by the builder.
class WalletNamePanel final : public engine::Component {
  PETRUN_COMPONENT(WalletNamePanel)
 public:
  /// Units the input jumps to the right when a name is refused, and the seconds it takes back.
  static constexpr float kShakeOffset = 30.0f;
  static constexpr float kShakeSeconds = 0.7f;

  void awake() override;
  void onEnable() override;

  void OnSaveName();
  void onNameSaved(const std::string& text, int64_t code);

  engine::InputField* userName = nullptr;
  engine::Button* saveButton = nullptr;

 private:
  void shake();

  float restX_ = 0.0f;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace petrun::game
