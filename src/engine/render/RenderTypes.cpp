/*
 * Clamps the overlap's extents at zero, so rectangles that lie apart give an empty result instead
 * of a negative width or height.
 */
#include "engine/render/RenderTypes.h"

#include <algorithm>

namespace petrun::engine {

PixelRect PixelRect::intersection(const PixelRect& o) const {
  const float left = std::max(x, o.x);
  const float top = std::max(y, o.y);
  const float w2 = std::max(0.0f, std::min(right(), o.right()) - left);
  const float h2 = std::max(0.0f, std::min(bottom(), o.bottom()) - top);
  return {left, top, w2, h2};
}

}  // namespace petrun::engine
