/*
 * Shrinks the panel at once and leaves its growth to the engine's tweens, so the call returns
 * before the animation has run.
 */
#include "game/meta/PanelPopIn.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace petrun::game {

void popInPanel(engine::GameObject& panel) {
  constexpr float kStartScale = 0.8f;
  constexpr float kSeconds = 0.15f;
  panel.transform().setLocalScale({kStartScale, kStartScale});
  panel.engine().tweens().scale(panel, {1.0f, 1.0f}, kSeconds).setEase(engine::Ease::easeOutBack);
}

}  // namespace petrun::game
