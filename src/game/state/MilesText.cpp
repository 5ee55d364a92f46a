/*
 * Rounds to hundredths before printing, then trims the text from its end.
 */
#include "game/state/MilesText.h"

#include <cmath>
#include <cstdio>

namespace petrun::game {

std::string formatMiles(float miles, bool withUnit) {
  const double hundredths = std::round(static_cast<double>(miles) * 100.0);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", hundredths / 100.0);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  // The point stops the zero trimming, so "10.00" becomes "10", not "1".
  if (text.back() == '.') text.pop_back();
  // A tiny negative such as -0.001 prints as "-0.00".
  if (text == "-0") text = "0";
  return withUnit ? text + " mi" : text;
}

}  // namespace petrun::game
