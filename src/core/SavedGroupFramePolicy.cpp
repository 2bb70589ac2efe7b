/*
 * Turns a saved group frame into one that can be applied. Every coordinate is first made a finite
 * whole number, then an area is chosen for the frame, and finally the size and then the origin are
 * clamped into that area.
 */
#include "SavedGroupFramePolicy.h"

#include <algorithm>
#include <cmath>

namespace corvane::SavedGroupFramePolicy {

namespace {

// Far beyond any screen yet small enough that sums of two values stay exact enough and finite.
constexpr double coordinateBound = 1e9;
// X positions are 16-bit signed and sizes 16-bit unsigned.
const Rect wholeCoordinateRange{0, 0, 32767, 32767};

// Whole pixels, as X has them.
double finite(double v) { return std::isnan(v) ? 0 : std::round(std::clamp(v, -coordinateBound, coordinateBound)); }

double overlap(const Rect& a, const Rect& b) {
    if (!a.intersects(b)) return 0;
    const Rect shared = intersection(a, b);
    return shared.width() * shared.height();
}

const Rect& areaFor(const Rect& wish, const std::vector<Rect>& areas) {
    if (areas.empty()) return wholeCoordinateRange;
    const Point centre{wish.midX(), wish.midY()};
    for (const auto& a : areas)
        if (a.contains(centre)) return a;
    const auto most = std::max_element(areas.begin(), areas.end(),
                                       [&](const Rect& a, const Rect& b) { return overlap(wish, a) < overlap(wish, b); });
    // max_element returns an area even when no area overlaps the wish at all, so a zero overlap
    // falls back to the first (primary) area.
    return overlap(wish, *most) > 0 ? *most : areas.front();
}

double fitted(double origin, double extent, double areaMin, double areaExtent) {
    return std::clamp(origin, areaMin, areaMin + areaExtent - extent);
}

}  // namespace

Rect usable(const Rect& wish, const std::vector<Rect>& areas) {
    // Rounding and bounding come first, so NaN, infinities and fractional values never reach the
    // area choice or the clamps.
    const Rect bounded{finite(wish.minX()), finite(wish.minY()), finite(wish.width()), finite(wish.height())};
    const Rect& area = areaFor(bounded, areas);
    // The lower bound is the smaller of the minimum size and the area, so the clamp range is never
    // inverted. On a 1920-wide area a 3000-wide wish gets 1920 and a 50-wide one gets 200; on a
    // 150-wide area any width gets 150.
    const double width = std::clamp(bounded.width(), std::min(minimumSize.width, area.width()), area.width());
    const double height = std::clamp(bounded.height(), std::min(minimumSize.height, area.height()), area.height());
    // Because width and height never exceed the area, fitted's upper bound is never below the
    // area's minimum, and the frame ends inside the area.
    return {fitted(bounded.minX(), width, area.minX(), area.width()), fitted(bounded.minY(), height, area.minY(), area.height()),
            width, height};
}

}  // namespace corvane::SavedGroupFramePolicy
