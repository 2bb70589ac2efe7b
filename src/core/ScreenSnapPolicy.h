#pragma once
// The layout offered under the pointer while a window or tab strip is dragged: corners and the
// bottom edge pick quarters and the bottom half, the top edge fills, and towards a side edge
// the region narrows. Never `top`, `center` or `restore`.
#include <optional>

#include "Geometry.h"
#include "GroupLayout.h"

namespace corvane::ScreenSnapPolicy {

// Nothing for an empty area, a point outside it (its edges count as inside), or the middle band.
std::optional<GroupLayout> selection(Point p, const Rect& screenArea);

}  // namespace corvane::ScreenSnapPolicy
