#pragma once
// When the badge of the focused ungrouped window shows: only with the pointer close to it, and
// never changing while a mouse button is held, so it neither vanishes under its own drag nor
// appears under another drag passing over it.
#include "Geometry.h"

namespace corvane::WindowBadgeVisibilityPolicy {

inline constexpr double horizontalReach = 24;
inline constexpr double verticalReach = 8;

inline bool shouldShow(Point pointer, const Rect& badgeFrame, bool wasVisible, bool isMouseDown) {
    if (isMouseDown) return wasVisible;
    const Rect reach{badgeFrame.minX() - horizontalReach, badgeFrame.minY() - verticalReach,
                     badgeFrame.width() + 2 * horizontalReach, badgeFrame.height() + 2 * verticalReach};
    return reach.contains(pointer);
}

}  // namespace corvane::WindowBadgeVisibilityPolicy
