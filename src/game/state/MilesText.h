#pragma once

#include <string>

namespace petrun::game {

/// A distance in miles as every display shows it (the HUD, the results, the leaderboard): at least
/// one integer digit, at most two decimals, rounded half away from zero (0.125 is "0.13"),
/// trailing zeros dropped ("0", "3.5", "12.26"); `withUnit` appends " mi".
std::string formatMiles(float miles, bool withUnit = true);

}  // namespace petrun::game
