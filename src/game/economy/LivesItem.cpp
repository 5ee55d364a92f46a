#include "game/economy/LivesItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/economy/BuyButton.h"
#include "game/menu/MesgBar.h"
#include "game/menu/Shake.h"
#include "game/net/ProfileSync.h"
#include "game/net/Session.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void LivesItem::start() { buy_button::bind(buyButton, cost, itemCost, [this] { onTap(); }); }

void LivesItem::onEnable() { checkLivesPool(); }

void LivesItem::checkLivesPool() { buy_button::showAffordability(buttonBg, itemCost, buttonBgOrange, buttonBgGray); }

void LivesItem::refuse() {
  if (SoundManager* sound = SoundManager::instance()) sound->playFalseSound();
  shake(buyButton != nullptr ? &buyButton->gameObject() : nullptr);
}

bool LivesItem::overCap() {
  if (GameDataManager::GetLives() + lives <= kMaxLives) return false;
  if (MesgBar* bar = MesgBar::instance()) bar->show("You can only have three LIVES at a time", true);
  shake(buyButton != nullptr ? &buyButton->gameObject() : nullptr);
  return true;
}

void LivesItem::onTap() {
  if (overCap()) return;
  if (GameDataManager::GetCoins() < static_cast<float>(itemCost)) {
    refuse();
    return;
  }
  if (SoundManager* sound = SoundManager::instance()) sound->playBubblePopSound();
  Session* session = Session::instance();
  if (session == nullptr) return;
  // A refused sign-in is shown by the menu, which hears it from the session.
  session->whenValid(lifetime_.guard([this](const SessionResult& result) {
    if (result.valid()) buyLife();
  }));
}

void LivesItem::buyLife() {
  // The panel was closed while the session check or the profile was awaited: no purchase.
  if (!isActiveAndEnabled()) return;
  // A life regained meanwhile may have filled the lives up: paying then would buy nothing.
  if (overCap()) return;
  if (GameDataManager::GetCoins() < static_cast<float>(itemCost)) {
    refuse();
    return;
  }
  // Journaled and shown at once; a refusal by the service is told by the message bar.
  ProfileSync::BuyLives(lives, itemCost);
}

}  // namespace petrun::game
