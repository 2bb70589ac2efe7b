#include "TabStripVisibilityPolicy.h"

#include <algorithm>

namespace corvane::TabStripVisibilityPolicy {

Rect frame(const Rect& above, double stripHeight, double gap) {
    return {above.minX(), above.minY() - stripHeight - gap, std::max(above.width(), minimumWidth), stripHeight};
}

bool shouldAutoHide(const Rect& tabStripFrame, const Rect& focusedWindowFrame, bool focusedWindowBelongsToGroup) {
    return !focusedWindowBelongsToGroup && tabStripFrame.intersects(focusedWindowFrame);
}

}  // namespace corvane::TabStripVisibilityPolicy
