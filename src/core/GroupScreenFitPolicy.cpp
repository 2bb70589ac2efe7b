#include "GroupScreenFitPolicy.h"

#include <algorithm>

namespace corvane::GroupScreenFitPolicy {

namespace {

// Never moves towards the far edge: a group already before the visible start stays where it is.
double fitted(double origin, double extent, double visibleMin, double visibleMax) {
    return std::min(origin, std::max(visibleMax - extent, visibleMin));
}

}  // namespace

Point fittedOrigin(const Rect& groupFrame, Size largestMemberSize, const Rect& visibleFrame) {
    return {fitted(groupFrame.minX(), largestMemberSize.width, visibleFrame.minX(), visibleFrame.maxX()),
            fitted(groupFrame.minY(), largestMemberSize.height, visibleFrame.minY(), visibleFrame.maxY())};
}

}  // namespace corvane::GroupScreenFitPolicy
