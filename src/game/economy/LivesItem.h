#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "game/menu/Lifetime.h"

namespace petrun::engine {
class Button;
class Image;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// One offer of the lives panel: a number of lives for a price in coins.
///
/// Responsible for the offer's price and button look (orange when the balance reaches the
/// price, gray otherwise) and for buying: the cap of three lives ("You can only have three
/// LIVES at a time") and the balance shown are tested before anything is sent; then the session
/// check, the cap and balance tested again, and the purchase journaled as one change
/// (`ProfileSync::BuyLives`, shown at once) that the service prices and grants with its payment.
/// The references are set by the builder; replies after the offer is gone are dropped.
class LivesItem final : public engine::Component {
  PETRUN_COMPONENT(LivesItem)

 public:
  static constexpr int32_t kMaxLives = 3;

  void start() override;
  void onEnable() override;

  void onTap();
  void checkLivesPool();


  engine::Text* cost = nullptr;
  engine::Button* buyButton = nullptr;
  engine::Image* buttonBg = nullptr;
  std::string buttonBgOrange = "button_orange";
  std::string buttonBgGray = "button_gray";
  int32_t itemCost = 150;  ///< price in coins
  int32_t lives = 1;       ///< lives granted

 private:
  /// Shows the cap message and shakes when the offer would pass three lives.
  bool overCap();
  void refuse();
  void buyLife();

  Lifetime lifetime_;
};

}  // namespace petrun::game
