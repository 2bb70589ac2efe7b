/*
 * Turns successive pointer translations into resize or zoom-toggle actions, keeping the dragging
 * state between calls.
 */
#include "GroupZoomResizeGesture.h"

#include <algorithm>
#include <cmath>

namespace corvane {

GroupZoomResizeGesture::Action GroupZoomResizeGesture::update(Size translation, bool ended) {
    // Dragging sticks once either axis reaches 6 points, even if the pointer comes back; only an
    // ended call clears it.
    if (std::max(std::abs(translation.width), std::abs(translation.height)) >= threshold) isDragging = true;
    Action action;
    if (isDragging)
        action = {Kind::resize, translation, ended};
    else if (ended)
        action.kind = Kind::toggleZoom;
    if (ended) isDragging = false;
    return action;
}

}  // namespace corvane
