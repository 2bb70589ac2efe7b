/*
 * Places a group's tab strip above the group's frame at the screen's scale and decides when the
 * strip hides.
 */
#include "TabStripVisibilityPolicy.h"

#include <algorithm>

namespace corvane::TabStripVisibilityPolicy {

Rect frame(const Rect& above, double rootPixelsPerPoint) {
    using namespace TabStripGeometry;
    const double s = rootPixelsPerPoint;
    // Example: at scale 2 above a 400-wide group at y 500, the strip gets y = 500 − 86 = 414,
    // width max(400, 560) = 560 and height 80.
    return {above.minX(), above.minY() - reservedHeight(s), std::max(above.width(), minimumWidth * s), height * s};
}

bool shouldAutoHide(const Rect& tabStripFrame, const Rect& focusedWindowFrame, bool focusedWindowBelongsToGroup) {
    return !focusedWindowBelongsToGroup && tabStripFrame.intersects(focusedWindowFrame);
}

}  // namespace corvane::TabStripVisibilityPolicy
