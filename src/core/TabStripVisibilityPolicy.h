#pragma once
// Where a group's tab strip sits, and when it must step aside for the window the user works in.
#include "Geometry.h"

namespace corvane::TabStripVisibilityPolicy {

inline constexpr double minimumWidth = 280;

// The band `gap` above the group's top edge, `stripHeight` high; a narrow group's strip grows to
// the right. Lengths are points, `rootPixelsPerPoint` of the screen's scale each.
Rect frame(const Rect& above, double stripHeight, double gap, double rootPixelsPerPoint = 1);

// A strip never floats over a focused ungrouped window; over a grouped one it stays.
bool shouldAutoHide(const Rect& tabStripFrame, const Rect& focusedWindowFrame, bool focusedWindowBelongsToGroup);

}  // namespace corvane::TabStripVisibilityPolicy
