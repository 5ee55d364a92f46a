#pragma once

#include <string>

#include "game/state/JournalEntry.h"

namespace petrun::game {

/// The figures of the run in this scene: coins, level, miles, activations per power-up,
/// duration and whether it is a practice run.
RunFigures runFigures();

/// Journals the result of the run in this scene, once: a live run always (its coins and distance
/// are credited), a practice run of a signed-in player when it lasted more than 1 s (it is only
/// logged); nothing for a guest. Returns the entry's id ("" when nothing was journaled).
std::string submitRunResult();

}  // namespace petrun::game
