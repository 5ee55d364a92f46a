#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace petrun::engine {
class Button;
class Image;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// The reward-claim pop-up: how far the coin balance is from the claim amount, and the claim.
///
/// Responsible for the progress bar and the counting coin text on every opening, the claim
/// button's look, the claim request once the balance reaches `targetCoins` (the account e-mail
/// in the query, percent-encoded), and showing the balance the service left (it pays the claim out
/// of it) after it answered "Success"; any other answer leaves the coins and says on the message
/// bar that the reward was not claimed. The references are set by the builder before it wakes.
class ClaimPanel final : public engine::Component {
  PETRUN_COMPONENT(ClaimPanel)
 public:
  /// Seconds the bar and the coin text take to count up.
  static constexpr float kProgressSeconds = 0.5f;
  /// The coin chime's sound slot, played with a rising pitch after a claim.
  static constexpr int kClaimSoundSlot = 23;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  void OnClaimButtonClick();
  void showProgress(float from);
  void updateClaimButton();
  void onClaimResponse(const std::string& text, int64_t code);
  void onCoinsDeducted();

  engine::Text* cointText = nullptr;
  engine::Image* fillBarImage = nullptr;
  engine::Button* claimButton = nullptr;  ///< its Image shows claimAble or nonClaimAble
  engine::Button* closeButton = nullptr;
  std::string claimAble;     ///< sprite
  std::string nonClaimAble;  ///< sprite
  float targetCoins = 5000;

 private:
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace petrun::game
