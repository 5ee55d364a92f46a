/*
 * Sends a valid typed name to the service and changes the local profile only after a reply of 200.
 * OnSaveName checks the text and either shakes the input or posts the request. The reply comes
 * back through onNameSaved, which closes the panel or leaves it open for another try.
 */
#include "game/meta/WalletNamePanel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/audio/SoundManager.h"
#include "game/menu/MesgBar.h"
#include "game/meta/PanelPopIn.h"
#include "game/net/ServiceFailure.h"
#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"
#include "protocol/PlayerJson.h"

namespace petrun::game {

void WalletNamePanel::awake() {
  if (saveButton) saveButton->addListener([this] { OnSaveName(); });
  // Read once, before a shake has moved the input, so shake can bring it back to its true place.
  if (userName) restX_ = userName->transform().localPosition().x;
}

void WalletNamePanel::onEnable() { popInPanel(gameObject()); }

void WalletNamePanel::OnSaveName() {
  if (!userName) return;
  if (!GameDataManager::IsValidName(userName->text())) {
    shake();
    return;
  }
  if (SoundManager* sound = SoundManager::instance()) sound->playBubblePopSound();
  WebServiceManager* web = WebServiceManager::instance();
  if (!web) return;
  web->APIRequest("GS", "profile/updatePlayerData", RequestMethod::Post,
                  {{"isinitialized", true}, {"name", userName->text()}},
                  [this, alive = std::weak_ptr<int>(lifetime_)](const std::string& text, int64_t code) {
                    if (!alive.expired()) onNameSaved(text, code);
                  },
                  nullptr, RequestOptions::carrying(Auth::Game));
}

void WalletNamePanel::shake() {
  engine::GameObject& input = userName->gameObject();
  engine::Tweens& tweens = engine().tweens();
  tweens.cancel(input);  // a shake in progress starts again from the input's place
  // Only y is taken from here, as x may be partway through the cancelled shake.
  const engine::Vec2 at = input.transform().localPosition();
  input.transform().setLocalPosition({restX_ + kShakeOffset, at.y});
  tweens.moveLocalX(input, restX_, kShakeSeconds).setEase(engine::Ease::easeOutElastic);
}

void WalletNamePanel::onNameSaved(const std::string& text, int64_t code) {
  // A refused token, or a name the service did not take (the pipeline shows its error), keeps
  // the panel open with the name unsaved; a name another player holds is said so.
  if (text == "Invalid Token") return;
  if (code != 200) {
    const std::string words = refusalText(text);
    MesgBar* bar = MesgBar::instance();
    if (bar && !words.empty()) bar->show(words, true);
    return;
  }
  protocol::PlayerData& data = GameDataManager::GetPlayerData();
  data.name = userName->text();
  data.isinitialized = true;
  // Both fields are set before the profile is written out, so the JSON handed over carries the new
  // name.
  GameDataManager::ApplyServerProfile(protocol::player_json::write(data));
  gameObject().setActive(false);
}

}  // namespace petrun::game
