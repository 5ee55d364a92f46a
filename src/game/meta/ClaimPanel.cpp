#include "game/meta/ClaimPanel.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/net/UrlEncoding.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/menu/AnimateValue.h"
#include "game/menu/MesgBar.h"
#include "game/meta/ClaimReply.h"
#include "game/meta/PanelPopIn.h"
#include "game/net/ProfileSync.h"
#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {

constexpr const char* kInvalidToken = "Invalid Token";

/// The account e-mail as the claim's query value: every byte that could end the value or change
/// the request ("&", "#", "=", "%", spaces, ...) percent-encoded; letters, digits, "-", "_", ".",
/// "~", "@" and "+" go as they are, so a service comparing the value as sent still recognises an
/// ordinary address.
std::string walletQueryValue(std::string_view email) { return engine::percentEncode(email, "@+"); }

}  // namespace

void ClaimPanel::awake() {
  if (claimButton) claimButton->addListener([this] { OnClaimButtonClick(); });
  if (closeButton) closeButton->addListener([this] { gameObject().setActive(false); });
}

void ClaimPanel::onEnable() {
  popInPanel(gameObject());
  showProgress(0);
  updateClaimButton();
}

void ClaimPanel::onDisable() {
  if (SoundManager* sound = SoundManager::instance()) sound->playClickSound();
}

void ClaimPanel::showProgress(float from) {
  const float balance = GameDataManager::GetCoins();
  AnimateValue(*this, from, balance / targetCoins, kProgressSeconds, nullptr, fillBarImage);
  AnimateValue(*this, from, balance, kProgressSeconds, cointText, nullptr);
}

void ClaimPanel::updateClaimButton() {
  if (!claimButton) return;
  if (auto* look = claimButton->getComponent<engine::Image>()) {
    look->setSprite(GameDataManager::GetCoins() < targetCoins ? nonClaimAble : claimAble);
  }
}

void ClaimPanel::OnClaimButtonClick() {
  if (GameDataManager::GetCoins() < targetCoins) return;
  WebServiceManager* web = WebServiceManager::instance();
  if (!web) return;
  const std::string path = "rewards/updateUserRewards?wallet=" + walletQueryValue(GameDataManager::GetEmail());
  web->APIRequest("GS", path, RequestMethod::Post, {{"coins", targetCoins}},
                  [this, alive = std::weak_ptr<int>(lifetime_)](const std::string& text, int64_t code) {
                    if (!alive.expired()) onClaimResponse(text, code);
                  },
                  nullptr, RequestOptions::carrying(Auth::Game));
}

void ClaimPanel::onClaimResponse(const std::string& text, int64_t) {
  if (text == kInvalidToken) return;  // the pipeline signs in again and says so if it cannot
  if (claimReplyMessage(text) != "Success") {
    if (MesgBar* bar = MesgBar::instance()) bar->show(claimRefusalText(text), true);
    return;
  }
  if (SoundManager* sound = SoundManager::instance()) sound->play(kClaimSoundSlot, false, true);
  // The service paid the claim out of the balance: its profile shows what is left.
  ProfileSync::FetchPlayerData([this, alive = std::weak_ptr<int>(lifetime_)] {
    if (!alive.expired()) onCoinsDeducted();
  });
}

void ClaimPanel::onCoinsDeducted() {
  if (gameObject().activeInHierarchy()) showProgress(0);
  GameDataManager::profileChanged().emit();
  updateClaimButton();
}

}  // namespace petrun::game
