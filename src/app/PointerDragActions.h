#pragma once
// What a drag that follows the pointer reports: where it began, each place the pointer moved to,
// and where the button was let go, or none when Escape cancelled it. Points are X root pixels.
// The widget dragged holds the pointer for the whole drag, so it sees every move itself.
#include <functional>
#include <optional>

#include "core/Geometry.h"

namespace corvane {

struct PointerDragActions {
    std::function<void(Point)> onBegin;
    std::function<void(Point)> onMove;
    std::function<void(std::optional<Point> releasedAt)> onEnd;
};

}  // namespace corvane
