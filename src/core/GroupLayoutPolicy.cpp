#include "GroupLayoutPolicy.h"

#include <algorithm>
#include <utility>

namespace corvane::GroupLayoutPolicy {

namespace {

// Horizontal and vertical extents as fractions of the visible frame, from its left and top edges.
struct Fractions {
    double left, right, top, bottom;
};

Fractions fractions(GroupLayout layout) {
    constexpr double third = 1.0 / 3, twoThirds = 2.0 / 3;
    switch (layout) {
        case GroupLayout::left: return {0, 0.5, 0, 1};
        case GroupLayout::right: return {0.5, 1, 0, 1};
        case GroupLayout::top: return {0, 1, 0, 0.5};
        case GroupLayout::bottom: return {0, 1, 0.5, 1};
        case GroupLayout::topLeft: return {0, 0.5, 0, 0.5};
        case GroupLayout::topRight: return {0.5, 1, 0, 0.5};
        case GroupLayout::bottomLeft: return {0, 0.5, 0.5, 1};
        case GroupLayout::bottomRight: return {0.5, 1, 0.5, 1};
        case GroupLayout::leftTwoThirds: return {0, twoThirds, 0, 1};
        case GroupLayout::rightThird: return {twoThirds, 1, 0, 1};
        case GroupLayout::leftThird: return {0, third, 0, 1};
        case GroupLayout::rightTwoThirds: return {third, 1, 0, 1};
        case GroupLayout::leftThreeQuarters: return {0, 0.75, 0, 1};
        case GroupLayout::rightQuarter: return {0.75, 1, 0, 1};
        case GroupLayout::leftQuarter: return {0, 0.25, 0, 1};
        case GroupLayout::rightThreeQuarters: return {0.25, 1, 0, 1};
        case GroupLayout::fill:
        case GroupLayout::center:
        case GroupLayout::restore: break;
    }
    return {0, 1, 0, 1};
}

// Start and length of the part [from, to] of a span: the whole span; a half, half the length from
// its start or its middle; else the difference of the part's two edges.
std::pair<double, double> range(double start, double length, double from, double to) {
    if (from == 0 && to == 1) return {start, length};
    if (from == 0.5 || to == 0.5) return {from == 0 ? start : start + length * 0.5, length * 0.5};
    const double begin = start + from * length;
    return {begin, (start + to * length) - begin};
}

Rect region(GroupLayout layout, const Rect& visibleFrame) {
    const auto f = fractions(layout);
    const auto [x, width] = range(visibleFrame.minX(), visibleFrame.width(), f.left, f.right);
    const auto [y, height] = range(visibleFrame.minY(), visibleFrame.height(), f.top, f.bottom);
    return {x, y, width, height};
}

}  // namespace

GroupZoomTransition transition(GroupLayout layout, const Rect& currentFrame, const Rect& visibleFrame,
                               double reservedHeight, const std::optional<Rect>& restoreFrame) {
    if (layout == GroupLayout::restore) return {restoreFrame.value_or(currentFrame), std::nullopt};

    const Rect r = region(layout, visibleFrame);
    const double reserved = std::min(r.height(), std::max(reservedHeight, 0.0));
    const Rect t{r.minX(), r.minY() + reserved, r.width(), r.height() - reserved};
    Rect target = t;
    if (layout == GroupLayout::center) {
        // The strip-plus-window block, at the window's size capped to the region, centred in it.
        const double w = std::min(t.width(), currentFrame.width());
        const double h = std::min(t.height(), currentFrame.height());
        target = {r.midX() - w / 2, reserved + r.midY() - (reserved + h) / 2, w, h};
    }
    return {target, restoreFrame.value_or(currentFrame)};
}

}  // namespace corvane::GroupLayoutPolicy
