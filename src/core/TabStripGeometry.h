#pragma once
// The tab strip's size in points: root pixels at a scale of 1, twice as many at a scale of 2.
namespace corvane::TabStripGeometry {

inline constexpr double height = 40;
inline constexpr double gap = 3;  // between the strip's bottom edge and the group's top edge
inline constexpr double minimumWidth = 280;

// In root pixels at a scale: the room a group leaves above itself for its strip.
inline constexpr double reservedHeight(double rootPixelsPerPoint) { return (height + gap) * rootPixelsPerPoint; }

}  // namespace corvane::TabStripGeometry
