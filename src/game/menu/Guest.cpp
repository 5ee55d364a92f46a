/*
 * Sets the guest flag before calling the menu, because guestLoginProceed reads it to hide the
 * practice button and lives.
 */
#include "game/menu/Guest.h"

#include "game/audio/SoundManager.h"
#include "game/menu/MainMenu.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void Guest::GuestLogin() {
  GameDataManager::isGuest = true;
  if (SoundManager* sound = SoundManager::instance()) sound->playBubblePopSound();
  if (MainMenu* menu = MainMenu::instance()) menu->guestLoginProceed();
}

}  // namespace petrun::game
