/*
 * Formats with two decimals and then trims the text; a NaN or infinite distance reads as zero.
 */
#include "game/meta/DistanceText.h"

#include <cmath>
#include <cstdio>

namespace petrun::game {

std::string distanceText(float miles) {
  if (!std::isfinite(miles)) return "0 mi";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(miles));
  std::string text = buffer;
  // The decimal point stops the trim: 100.00 becomes "100." and keeps its whole zeros.
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  // -0.001 prints as "-0.00" and is trimmed to "-0".
  if (text == "-0") text = "0";
  return text + " mi";
}

}  // namespace petrun::game
