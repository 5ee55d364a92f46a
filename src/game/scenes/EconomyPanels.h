#pragma once

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

class PurchaseLivesPanel;
class ShopUIPanel;

struct EconomyPanels {
  ShopUIPanel* shop = nullptr;
  PurchaseLivesPanel* lives = nullptr;
};

/// Builds the two inactive economy pop-ups under the menu canvas:
/// "ShopUIPanel" (Window/Coins/Text, a row per catalogue entry Window/Items/Item0.. with Name,
/// MagnetIcon, ShieldIcon, SnailIcon and BuyButton/Cost, the owned counts
/// Window/Owned/{Magnet,Shield,Snail}/Count, Window/CloseButton) and "PurchaseLivesPanel"
/// (Window/Heart/LifeText, Window/TimerText, offers Window/Offer1 (1 life, 150 coins) and
/// Window/Offer2 (2 lives, 280 coins) with Lives and BuyButton/Cost, Window/CloseButton).
EconomyPanels buildEconomyPanels(engine::GameObject& canvas);

}  // namespace petrun::game
