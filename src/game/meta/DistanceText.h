#pragma once

#include <string>

namespace petrun::game {

/// A distance in miles as it is shown: at most two decimals, trailing zeros dropped, then " mi"
/// ("3.5 mi", "12 mi", "0 mi").
std::string distanceText(float miles);

}  // namespace petrun::game
