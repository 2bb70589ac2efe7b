#pragma once
// Keeping a group on screen when one of its members refused to shrink to the group frame.
#include "Geometry.h"

namespace corvane::GroupScreenFitPolicy {

// Where to put a group's top-left so that a member that kept a size larger than the group frame
// still fits `visibleFrame`: shift left/up only as far as needed, never past the visible frame's
// top-left; the group frame's own origin when everything fits.
Point fittedOrigin(const Rect& groupFrame, Size largestMemberSize, const Rect& visibleFrame);

}  // namespace corvane::GroupScreenFitPolicy
