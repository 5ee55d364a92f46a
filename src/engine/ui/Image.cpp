/*
 * Clamps the fill amount, so 1.3 is stored as 1.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace petrun::engine {

void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

}  // namespace petrun::engine
