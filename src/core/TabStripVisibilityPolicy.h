#pragma once
// Where a group's tab strip sits, and when it must step aside for the window the user works in.
#include "Geometry.h"
#include "TabStripGeometry.h"

namespace corvane::TabStripVisibilityPolicy {

// The strip's band in the room above the group's top edge; a narrow group's strip grows to the
// right. `rootPixelsPerPoint` is the screen's scale.
Rect frame(const Rect& above, double rootPixelsPerPoint = 1);

// A strip never floats over a focused ungrouped window; over a grouped one it stays.
bool shouldAutoHide(const Rect& tabStripFrame, const Rect& focusedWindowFrame, bool focusedWindowBelongsToGroup);

}  // namespace corvane::TabStripVisibilityPolicy
