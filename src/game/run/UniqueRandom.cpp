/*
 * Draws a random entry from a bag and removes it, so a changed max counts only once the bag has
 * run out.
 */
#include "game/run/UniqueRandom.h"

#include "engine/core/Random.h"

namespace petrun::game {

int UniqueRandom::Range(int /*min*/, int max) {
  if (rno.empty()) {
    for (int i = 0; i < max; ++i) rno.push_back(i);
  }
  // Still empty when max is 0 or less, and there is then nothing to draw from.
  if (rno.empty()) return 0;
  const auto position = static_cast<std::size_t>(random_.range(0, static_cast<int>(rno.size())));
  const int value = rno[position];
  rno.erase(rno.begin() + static_cast<std::ptrdiff_t>(position));
  return value;
}

}  // namespace petrun::game
