/*
 * Maps a pointer position in a screen area to a snap layout. selection tests corners and the top
 * and bottom edges first, in a fixed order. Only when none of them applies does sideRegion choose
 * one of five layouts by the pointer's distance from the nearer side. The middle fifth of the
 * width gives nothing.
 */
#include "ScreenSnapPolicy.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane::ScreenSnapPolicy {

namespace {

constexpr double cornerFraction = 0.2;
constexpr double bandWidth = 0.08;  // of the area's width, per step towards the middle
constexpr std::array<GroupLayout, 5> leftSide{GroupLayout::leftQuarter, GroupLayout::leftThird, GroupLayout::left,
                                              GroupLayout::leftTwoThirds, GroupLayout::leftThreeQuarters};
constexpr std::array<GroupLayout, 5> rightSide{GroupLayout::rightQuarter, GroupLayout::rightThird, GroupLayout::right,
                                               GroupLayout::rightTwoThirds, GroupLayout::rightThreeQuarters};

std::optional<GroupLayout> sideRegion(Point p, const Rect& s) {
    const double f = (p.x - s.minX()) / s.width();
    auto pick = [](const std::array<GroupLayout, 5>& side, double distanceFromEdge) {
        // Each band is 8% of the width. At f = 0.1 the index is floor(0.1 / 0.08) = 1, which picks
        // leftThird; at 0.35 the index is 4. Anything further in is capped at 4, so the index
        // never leaves the array.
        return side[static_cast<std::size_t>(std::min(std::floor(distanceFromEdge / bandWidth), 4.0))];
    };
    if (f < 0.4) return pick(leftSide, f);
    if (f > 0.6) return pick(rightSide, 1 - f);
    return std::nullopt;
}

}  // namespace

std::optional<GroupLayout> selection(Point p, const Rect& s) {
    // Edges count as inside. An empty area is rejected here, before sideRegion divides by its
    // width.
    if (s.isEmpty() || p.x < s.minX() || p.x > s.maxX() || p.y < s.minY() || p.y > s.maxY()) return std::nullopt;
    const bool inLeft = p.x <= s.minX() + cornerFraction * s.width();
    const bool inRight = p.x >= s.maxX() - cornerFraction * s.width();
    // The top and bottom edge bands are 8% of the smaller side, at most 64. A 1920×1080 area gets
    // min(86.4, 64) = 64.
    const double edge = std::min(0.08 * std::min(s.width(), s.height()), 64.0);

    // A point in the top fifth is a corner only near a side. Otherwise it falls through to the
    // top-edge fill test, or on to the side regions.
    if (p.y <= s.minY() + cornerFraction * s.height() && (inLeft || inRight))
        return inLeft ? GroupLayout::topLeft : GroupLayout::topRight;
    // In the bottom fifth away from the corners, only the thin edge band gives bottom. The rest of
    // that fifth skips the fill test and goes to the side regions.
    if (p.y >= s.maxY() - cornerFraction * s.height()) {
        if (inLeft) return GroupLayout::bottomLeft;
        if (inRight) return GroupLayout::bottomRight;
        if (p.y >= s.maxY() - edge) return GroupLayout::bottom;
    } else if (p.y <= s.minY() + edge) {
        return GroupLayout::fill;
    }
    return sideRegion(p, s);
}

}  // namespace corvane::ScreenSnapPolicy
