#include "GroupZoomPolicy.h"

#include <algorithm>

namespace corvane::GroupZoomPolicy {

namespace {
constexpr double minimumHeight = 180;
}

Rect maximizedContentFrame(const Rect& visibleFrame, double reservedHeight) {
    return {visibleFrame.minX(), visibleFrame.minY() + reservedHeight, visibleFrame.width(),
            std::max(visibleFrame.height() - reservedHeight, minimumHeight)};
}

GroupZoomTransition toggle(const Rect& currentFrame, const Rect& maximizedFrame, const std::optional<Rect>& restoreFrame) {
    if (restoreFrame) return {*restoreFrame, std::nullopt};
    return {maximizedFrame, currentFrame};
}

GroupZoomTransition move(const Rect& currentFrame, Point to, const std::optional<Rect>& restoreFrame) {
    return {{to, currentFrame.size}, restoreFrame};
}

}  // namespace corvane::GroupZoomPolicy
