#pragma once
// A press on a tab becomes a drag only once the pointer has travelled far enough, so a slightly
// shaky click still selects the tab.
#include <cmath>

#include "Geometry.h"

namespace corvane::TabDragInitiationPolicy {

inline constexpr double minimumDistance = 8;

inline bool shouldBeginDrag(Point from, Point to) { return std::hypot(to.x - from.x, to.y - from.y) >= minimumDistance; }

}  // namespace corvane::TabDragInitiationPolicy
