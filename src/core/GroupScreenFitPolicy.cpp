/*
 * Computes where a group goes to stay visible: an origin shifted up or left so an oversized member
 * fits, and a frame moved into a visible frame when the group's centre lies on no screen.
 */
#include "GroupScreenFitPolicy.h"

#include <algorithm>

namespace corvane::GroupScreenFitPolicy {

namespace {

// Never moves towards the far edge: a group already before the visible start stays where it is.
double fitted(double origin, double extent, double visibleMin, double visibleMax) {
    // Example: origin 900, extent 400, visible 0 to 1200: max(800, 0) is 800 and min(900, 800) is
    // 800, a shift of 100; an extent wider than the span pins to visibleMin.
    return std::min(origin, std::max(visibleMax - extent, visibleMin));
}

}  // namespace

Point fittedOrigin(const Rect& groupFrame, Size largestMemberSize, const Rect& visibleFrame) {
    return {fitted(groupFrame.minX(), largestMemberSize.width, visibleFrame.minX(), visibleFrame.maxX()),
            fitted(groupFrame.minY(), largestMemberSize.height, visibleFrame.minY(), visibleFrame.maxY())};
}

std::optional<Rect> relocatedFrame(const Rect& groupFrame, const std::vector<Rect>& screens, const Rect& visibleFrame,
                                   double reservedHeight) {
    const Point middle{groupFrame.midX(), groupFrame.midY()};
    // An empty screen list yields nothing rather than counting the group as off-screen.
    if (screens.empty() || std::any_of(screens.begin(), screens.end(), [&](const Rect& s) { return s.contains(middle); }))
        return std::nullopt;
    // Capping the band at the visible height keeps the height below non-negative and the clamp
    // bounds ordered, as the width cap does horizontally.
    const double top = visibleFrame.minY() + std::min(reservedHeight, visibleFrame.height());
    const double width = std::min(groupFrame.width(), visibleFrame.width());
    const double height = std::min(groupFrame.height(), visibleFrame.maxY() - top);
    return Rect{std::clamp(groupFrame.minX(), visibleFrame.minX(), visibleFrame.maxX() - width),
                std::clamp(groupFrame.minY(), top, visibleFrame.maxY() - height), width, height};
}

}  // namespace corvane::GroupScreenFitPolicy
