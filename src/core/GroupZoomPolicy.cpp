#include "GroupZoomPolicy.h"

#include <algorithm>
#include <cmath>

namespace corvane::GroupZoomPolicy {

namespace {
constexpr double minimumHeight = 180;
// Each edge within a few pixels: openbox keeps a maximised window's border just off the screen,
// and the first read after maximising may still add the decoration it had before.
constexpr double maximizedEdgeTolerance = 8;
}  // namespace

bool coversVisibleFrame(const Rect& frame, const Rect& visible) {
    return std::abs(frame.minX() - visible.minX()) <= maximizedEdgeTolerance &&
           std::abs(frame.minY() - visible.minY()) <= maximizedEdgeTolerance &&
           std::abs(frame.maxX() - visible.maxX()) <= maximizedEdgeTolerance &&
           std::abs(frame.maxY() - visible.maxY()) <= maximizedEdgeTolerance;
}

bool mayBeHalfwayMaximized(const Rect& frame, const Rect& visible) {
    // Each step starts at the top: the height first, or the move there.
    return !coversVisibleFrame(frame, visible) && std::abs(frame.minY() - visible.minY()) <= maximizedEdgeTolerance;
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

GroupZoomTransition adoptWindowFrame(const Rect& observedFrame, const Rect& currentFrame, const Rect& visibleFrame,
                                     double reservedHeight, const std::optional<Rect>& restoreFrame) {
    if (coversVisibleFrame(observedFrame, visibleFrame)) {
        const Rect maximized = maximizedContentFrame(visibleFrame, reservedHeight);
        // The window manager's maximise again on a group it maximised: the group's maximised
        // members carry no maximised state, so the title bar's control maximises where the user
        // means to restore.
        if (restoreFrame && currentFrame.isApproximatelyEqual(maximized, 1)) return {*restoreFrame, std::nullopt};
        return {maximized, restoreFrame ? restoreFrame : currentFrame};
    }
    const double top = visibleFrame.minY() + reservedHeight;
    if (observedFrame.minY() >= top) return {observedFrame, restoreFrame};
    const double height = std::max(std::min(observedFrame.height(), visibleFrame.maxY() - top), minimumHeight);
    return {{observedFrame.minX(), top, observedFrame.width(), height}, restoreFrame};
}

}  // namespace corvane::GroupZoomPolicy
