#pragma once

#include <string>

namespace petrun::game {

/// A distance in miles as the run shows it: at least one integer digit, at most two decimals,
/// rounded, trailing zeros dropped ("0", "3.5", "12.26"); `withUnit` appends " mi".
std::string formatMiles(float miles, bool withUnit = true);

}  // namespace petrun::game
