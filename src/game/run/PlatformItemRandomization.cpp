/*
 * Hides all layouts on waking, then hides the previous one before showing the next, so that two
 * layouts never overlap through a swap.
 */
#include "game/run/PlatformItemRandomization.h"

#include "engine/core/GameObject.h"

namespace petrun::game {

void PlatformItemRandomization::awake() {
  for (engine::GameObject* chunk : Chunks) chunk->setActive(false);
}

void PlatformItemRandomization::ChunksUpdate(int /*environment*/, int index) {
  hideShown();
  // With an index out of range, such as 0 for an empty list, no layout is shown.
  if (index < 0 || index >= static_cast<int>(Chunks.size())) return;
  previousChunk = Chunks[static_cast<std::size_t>(index)];
  previousChunk->setActive(true);
}

void PlatformItemRandomization::hideShown() {
  if (previousChunk) previousChunk->setActive(false);
}

}  // namespace petrun::game
