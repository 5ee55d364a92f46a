#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

/// Shows one of a platform's item layouts at a time.
///
/// Responsible for the list of layouts (all hidden when it wakes) and for swapping the one shown.
class PlatformItemRandomization final : public engine::Component {
  PETRUN_COMPONENT(PlatformItemRandomization)

 public:
  std::vector<engine::GameObject*> Chunks;
  engine::GameObject* previousChunk = nullptr;

  void awake() override;
  /// Hides the layout shown before and shows Chunks[index]; `environment` is not used.
  void ChunksUpdate(int environment, int index);
  /// Hides the layout shown, until the next ChunksUpdate shows one.
  void hideShown();
};

}  // namespace petrun::game
