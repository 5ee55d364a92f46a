/*
 * Keeps the anchored position solely in the object's transform, so moving either moves both.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Transform.h"

namespace petrun::engine {

Vec2 RectTransform::anchoredPosition() const { return transform().localPosition(); }

void RectTransform::setAnchoredPosition(Vec2 position) { transform().setLocalPosition(position); }

}  // namespace petrun::engine
