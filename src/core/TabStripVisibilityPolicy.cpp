#include "TabStripVisibilityPolicy.h"

#include <algorithm>

namespace corvane::TabStripVisibilityPolicy {

Rect frame(const Rect& above, double stripHeight, double gap, double rootPixelsPerPoint) {
    const double s = rootPixelsPerPoint;
    return {above.minX(), above.minY() - (stripHeight + gap) * s, std::max(above.width(), minimumWidth * s), stripHeight * s};
}

bool shouldAutoHide(const Rect& tabStripFrame, const Rect& focusedWindowFrame, bool focusedWindowBelongsToGroup) {
    return !focusedWindowBelongsToGroup && tabStripFrame.intersects(focusedWindowFrame);
}

}  // namespace corvane::TabStripVisibilityPolicy
