/*
 * Asks the shared SoundManager, when there is one, for the menu theme.
 */
#include "game/menu/MenuMusic.h"

#include "game/audio/SoundManager.h"

namespace petrun::game {

void MenuMusic::start() {
  if (SoundManager* sound = SoundManager::instance()) sound->playMenuBgSound();
}

}  // namespace petrun::game
