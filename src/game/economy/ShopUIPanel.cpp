/*
 * Builds the shop's rows from the catalogue and carries a purchase from a row's tap to the
 * profile. The tap reaches buyItem through the action given to the row, waits for the session
 * check and ends in grant, which tests the panel and the balance again before buying. Purchases
 * and profile changes both refresh the panel through showOwned and showBalance.
 */
#include "game/economy/ShopUIPanel.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/Log.h"
#include "engine/services/Resources.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/economy/ShopItem.h"
#include "game/menu/AnimateValue.h"
#include "game/menu/PopIn.h"
#include "game/net/ProfileSync.h"
#include "game/net/Session.h"
#include "game/state/GameDataManager.h"
#include "protocol/PlayerJson.h"

namespace petrun::game {

namespace {
constexpr engine::Vec2 kOpenScale{0.8f, 0.8f};

void showCount(engine::Text* text, std::string_view powerUp) {
  if (text != nullptr) text->setText(std::to_string(GameDataManager::GetInventoryCount(powerUp)));
}
}  // namespace

void ShopUIPanel::awake() {
  // An acknowledged or refused purchase changes what the panel shows.
  profileChanged_ = GameDataManager::profileChanged().connect([this] {
    // A hidden panel can skip this: onEnable reads the coins and counts again, and each row checks
    // its price when it is enabled.
    if (!gameObject().activeInHierarchy()) return;
    showOwned();
    showBalance();
  });
}

void ShopUIPanel::start() { loadCatalogue(); }

void ShopUIPanel::loadCatalogue() {
  engine::Log& log = engine().log();
  const auto text = engine().resources().loadText(kCatalogue);
  try {
    // A resource without text is parsed as an empty string, so it is logged and ends the loading
    // just like a malformed catalogue. No rows are made then.
    shopData = parseShopData(text.value_or(""));
  } catch (const std::invalid_argument& error) {
    log.error(std::string(kCatalogue) + ": " + error.what());
    return;
  }
  log.info("shopData");
  if (!shopData.ShopItems.empty()) log.info(shopData.ShopItems.front().name);
  if (!ShopItemPrefab || ItemConatainer == nullptr) return;
  for (const ShopItemData& entry : shopData.ShopItems) {
    ShopItem& row = ShopItemPrefab(*ItemConatainer);
    shopItemArray.push_back(&row);
    row.UpdateUI(entry, [this](const ShopItemData& item) { buyItem(item); });
  }
}

void ShopUIPanel::onEnable() {
  if (CoinText != nullptr) CoinText->setText(protocol::player_json::formatFloat(GameDataManager::GetCoins()));
  showOwned();
  popIn(gameObject(), kOpenScale);
}

void ShopUIPanel::onDisable() {
  if (gameObject().isDestroying()) return;  // the scene is going, not the player closing the panel
  if (SoundManager* sound = SoundManager::instance()) sound->playClickSound();
}

void ShopUIPanel::BackBtnClick() { gameObject().setActive(false); }

void ShopUIPanel::updateCoin() {
  // The count starts from the number on screen, since the profile may already hold the new
  // balance. With 300 shown and 250 left after a purchase, the text runs from 300 to 250.
  oldValue = shownWholeNumber(CoinText);
  // Listeners are told even when the panel is hidden; only the animation needs it active.
  coinsChanged_.emit();
  if (gameObject().activeInHierarchy()) {
    AnimateValue(*this, static_cast<float>(oldValue), GameDataManager::GetCoins(), kCountSeconds, CoinText, nullptr);
  }
}

void ShopUIPanel::showOwned() {
  showCount(magnet, GameDataManager::Magnet);
  showCount(snail, GameDataManager::Snail);
  showCount(shield, GameDataManager::Shield);
}

void ShopUIPanel::showBalance() {
  updateCoin();
  for (ShopItem* row : shopItemArray) row->checkCoinPool();
}

// The item is captured by value below, because the reply can come after this call has returned and
// the caller's reference has ended.
void ShopUIPanel::buyItem(const ShopItemData& item) {
  // The negated test also refuses a NaN balance. At zero coins even an entry that costs 0 goes no
  // further.
  if (!(GameDataManager::GetCoins() > 0)) return;
  if (!isSellable(item.shortCode)) return;
  Session* session = Session::instance();
  if (session == nullptr) return;
  // A refused sign-in is shown by the menu, which hears it from the session.
  session->whenValid(lifetime_.guard([this, item](const SessionResult& result) {
    if (result.valid()) grant(item);
  }));
}

void ShopUIPanel::grant(const ShopItemData& item) {
  // The shop was closed while the session check or the profile was awaited: no purchase.
  if (!isActiveAndEnabled()) return;
  // The balance may have dropped since the tap. With 100 coins and two quick taps on a price of
  // 60, the first purchase leaves 40 and the second stops here.
  if (GameDataManager::GetCoins() < static_cast<float>(item.cost)) return;
  // One change, granted and paid together by the service; shown at once.
  ProfileSync::BuyItem(item.shortCode, item.cost);
  showOwned();
  showBalance();
}

}  // namespace petrun::game
